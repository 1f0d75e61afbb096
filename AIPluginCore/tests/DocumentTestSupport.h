// The test plug-in started in the simulated host, with the host's documents driven by scripted user actions and
// a document tracker of the plug-in listening to them. Suite calls of the tests run as if inside a host message.
// After each test, once its documents are closed, no dictionary or array of the host is alive: every reference
// the plug-in took was given back.
#pragma once

#include "AIPluginCore/Document.h"
#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Documents.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace Nimbrel::Testing {

class DocumentsInHost : public PluginInHost {
protected:
    DocumentsInHost();
    ~DocumentsInHost() override;

    // A new document made from a fixture (JSON text), current; tracked through the new-document notification.
    AIDocumentHandle load(std::string const& fixture);
    // The tracked Document of the current host document.
    AIPluginCore::DocumentPtr current();
    // The dictionaries and arrays alive in the host now.
    std::size_t liveContainers() const;

    AIPluginCore::Plugin& pluginObject() { return *object(); }

    HostSim::Host::MessageScope scope{host};
    HostSim::DocumentActions actions{host};
    HostSim::Documents& documents = host.service<HostSim::Documents>();
    SPInterfaceMessage message{};
    std::unique_ptr<AIPluginCore::DocumentTracker> tracker;
};

} // namespace Nimbrel::Testing
