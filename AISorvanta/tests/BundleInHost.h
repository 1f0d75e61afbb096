// The built plug-in bundle Sorvanta.aip loaded into the simulated host and started, with the host saving
// documents as layered PDF files, and the user's private temporary folder (where the plug-in writes its
// commands file) pointed into a temporary folder of the test. The plug-in is shut down when the test ends.
#pragma once

#include "HostSim/DocumentActions.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace Nimbrel::Testing {

class BundleInHost : public ::testing::Test {
protected:
    BundleInHost();
    ~BundleInHost() override;
    void SetUp() override;

    // The commands file of the plug-in's post-processing.
    std::filesystem::path commandsFile() const { return runtime / "Nimbrel" / "commands.json"; }
    // The bytes the host writes for `document`, before any post-processing.
    std::string hostBytes(AIDocumentHandle document);

    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder{"XDG_RUNTIME_DIR", runtime.path().string()};
    HostSim::Host host;
    HostSim::LoadedPlugin& plugin;
    HostSim::DocumentActions actions{host};
};

} // namespace Nimbrel::Testing
