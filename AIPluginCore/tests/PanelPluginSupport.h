// The test plug-in with panels, started in the simulated host with the simulated panel runtime: a panel API
// (the groups localization, logging, illustrator and a group "test" of small functions and one event) and two
// dialogs over test models. Each test gets a runtime with the three extensions installed from manifests; at its
// end the plug-in is shut down and the test fails when a listener let an exception out, called the host outside
// a pushed application context, or left a listener registered.
#pragma once

#include "AIPluginCore/DialogController.h"
#include "AIPluginCore/HostedAPI.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "AIPluginCore/tests/TestPlugin/TestPlugin.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

inline constexpr char kLayersPanelID[] = "com.nimbrel.test.layers";
inline constexpr char kObjectsPanelID[] = "com.nimbrel.test.objects";
inline constexpr char kAPIExtensionID[] = "com.nimbrel.illustrator.NimbrelTest.api";

// A dialog over a settable model that counts its hooks. changeModel "set" replaces the model and pushes it.
class TestDialog : public AIPluginCore::DialogController {
public:
    using DialogController::DialogController;

    nlohmann::json getModel() override
    {
        if (failModel) throw std::runtime_error("the model is broken");
        return model;
    }
    bool changeModel(std::string const& change, nlohmann::json const& parameters,
                     SystemCore::TaskFace const& taskFace) override;
    bool doAction(std::string const& action, nlohmann::json const& parameters,
                  SystemCore::TaskFace const& taskFace) override;
    void onWindowOpened() override;
    void onWindowClosed() override;

    nlohmann::json model = nlohmann::json::object();
    bool failModel = false;
    int opened = 0;
    int closed = 0;
    // How many WindowReady listeners the runtime had when onWindowClosed ran, each time.
    std::vector<std::size_t> readyListenersAtClose;
};

class TestAPI : public AIPluginCore::HostedAPI {
public:
    using HostedAPI::HostedAPI;
    void populateDispatcher(std::string const& extensionID, ExtenderCore::Dispatcher& dispatcher) override;

    int populated = 0;
    // Raised by the panel event "test.notice".
    int notices = 0;
};

class PanelTestPlugin : public TestPlugin {
public:
    using TestPlugin::TestPlugin;
    ASErr startupPlugin(SPInterfaceMessage const& message) override;

    TestAPI& api() const;
    TestDialog& layers() const { return *mLayers; }
    TestDialog& objects() const { return *mObjects; }

private:
    std::unique_ptr<TestDialog> mLayers;
    std::unique_ptr<TestDialog> mObjects;
};

class PanelPluginTest : public PluginInHost {
protected:
    void SetUp() override;
    void TearDown() override;

    PanelTestPlugin& panelPlugin() const { return *static_cast<PanelTestPlugin*>(object()); }
};

} // namespace Nimbrel::Testing
