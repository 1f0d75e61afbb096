// The built plug-in bundle Sorvanta.aip loaded into the simulated host and started, with the host saving
// documents as layered PDF files, and the user's private temporary folder (where the plug-in writes its
// commands files) pointed into a temporary folder of the test. The plug-in is shut down when the test ends.
// A LinkedBundle is the built bundle seen through a temporary folder of links, whose Kelvorn a test replaces.
#pragma once

#include "HostSim/DocumentActions.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

// Every item of the built bundle is a link to the built one, but for the folders on the way to Kelvorn.
class LinkedBundle {
public:
    LinkedBundle();

    std::filesystem::path bundle() const { return mRoot / "Sorvanta.aip"; }
    // Makes Kelvorn a shell script of these lines (after "#!/bin/sh"); the built Kelvorn again; no Kelvorn.
    void setTool(std::string const& script) const;
    void useBuiltTool() const;
    void removeTool() const;

private:
    std::filesystem::path tool() const;

    TemporaryFolder mRoot;
};

// The names of the files in `folder`, sorted; none when it does not exist.
std::vector<std::string> fileNames(std::filesystem::path const& folder);

class BundleInHost : public ::testing::Test {
protected:
    explicit BundleInHost(std::filesystem::path const& bundle = SORVANTA_BUNDLE);
    ~BundleInHost() override;
    void SetUp() override;

    // The maker's folder of the plug-in's commands files.
    std::filesystem::path commandsFolder() const { return runtime / "Nimbrel"; }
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
