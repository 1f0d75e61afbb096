/*
 * Builds the panel test plug-in and the fixture that runs it in the simulated panel runtime. SetUp
 * empties the runtime, writes three extension manifests, installs makePanelTestPlugin as the maker
 * and starts the plug-in. PanelTestPlugin::startupPlugin then installs a TestAPI and creates the
 * layers and objects dialogs. The API's dispatcher gets the illustrator, localization and logging
 * groups plus a "test" group of three functions and one event. Counters on the dialogs and the API
 * record which hooks ran. TearDown pumps the runtime, shuts down, and expects no listeners,
 * faults, context violations or escaped exceptions left.
 */
#include "AIPluginCore/tests/PanelPluginSupport.h"

#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/Extenders/Illustrator.h"
#include "AIPluginCore/Extenders/Localization.h"
#include "AIPluginCore/Extenders/Logging.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Event.h"
#include "ExtenderCore/Exceptions.h"
#include "ExtenderCore/Function.h"
#include "HostSim/PanelRuntime.h"

namespace Nimbrel::Testing {
namespace {

using nlohmann::json;

// test.echo: answers {"text": the text it was given, "" without one}.
class Echo : public ExtenderCore::Function {
public:
    // The signature marks text optional, so a call without it still passes the check and gets the
    // default "" back.
    Echo() : Function("echo", "Answers its text") { addSignature("optional string text", ""); }
    json execute(json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                 SystemCore::TaskFace const& taskFace) override
    {
        checkParameters(parameters, dispatcher, taskFace);
        return {{"text", getStringParameter(parameters, "text", "")}};
    }
};

// test.fail: throws what its "kind" names: "std", "failure" (an execution failure), or anything at all.
class Fail : public ExtenderCore::Function {
public:
    Fail() : Function("fail", "Fails") { addSignature("string kind", ""); }
    json execute(json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                 SystemCore::TaskFace const& taskFace) override
    {
        checkParameters(parameters, dispatcher, taskFace);
        // No default is passed here, unlike Echo, because the signature declares kind as required.
        auto const kind = getStringParameter(parameters, "kind");
        if (kind == "std") throw std::runtime_error("boom");
        if (kind == "failure") throw ExtenderCore::Exceptions::ExecutionFailure();
        // Any other kind throws an int, which is neither a std::exception nor an ExtenderCore
        // exception.
        throw 42;
    }
};

// test.broken: answers a text that is not valid UTF-8.
class Broken : public ExtenderCore::Function {
public:
    Broken() : Function("broken", "Answers broken text") {}
    json execute(json const&, ExtenderCore::Dispatcher const&, SystemCore::TaskFace const&) override
    {
        // The literal is split so the "e" is not read as part of the \xFF hex escape; a 0xFF byte
        // never occurs in UTF-8.
        return {{"text", "caf\xFF" "e"}};
    }
};

// The panel event test.notice counts its calls on the API.
class Notice : public ExtenderCore::Event {
public:
    explicit Notice(TestAPI& api) : Event("notice", "Counts"), mAPI(api) {}
    // The count lands on the TestAPI that populated this group, because populateDispatcher passes
    // *this.
    void execute(json const&, ExtenderCore::Dispatcher const&, SystemCore::TaskFace const&) override { ++mAPI.notices; }

private:
    TestAPI& mAPI;
};

AIPluginCore::Plugin* makePanelTestPlugin(SPMessageData const& messageData) { return new PanelTestPlugin(messageData); }

} // namespace

bool TestDialog::changeModel(std::string const& change, json const& parameters, SystemCore::TaskFace const&)
{
    // Only the change "set" is accepted; any other name answers false and leaves the model as it
    // was.
    if (change != "set") return false;
    // The whole model is replaced, not merged, and is then pushed so the panel sees it.
    model = parameters;
    sendModelChanged();
    return true;
}

bool TestDialog::doAction(std::string const&, json const&, SystemCore::TaskFace const&)
{
    // Every action is accepted and does nothing.
    return true;
}

void TestDialog::onWindowOpened()
{
    ++opened;
    // The counter is raised first, then the base hook does its own work.
    DialogController::onWindowOpened();
}

void TestDialog::onWindowClosed()
{
    ++closed;
    // One entry per close, taken while the hook runs, so a test can tell whether the WindowReady
    // listener is still registered at that moment.
    readyListenersAtClose.push_back(HostSim::PanelRuntime::get().getListenerCount(AIPluginCore::kWindowReadyEventType));
}

void TestAPI::populateDispatcher(std::string const&, ExtenderCore::Dispatcher& dispatcher)
{
    // The extension ID is ignored, so every extension that asks gets the same groups; populated
    // counts the requests.
    ++populated;
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Illustrator>(getPlugin()));
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Localization>());
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Logging>());
    // Functions in this group are called as test.echo, test.fail and test.broken.
    auto test = std::make_unique<ExtenderCore::Group>("test");
    test->addFunction(std::make_unique<Echo>());
    test->addFunction(std::make_unique<Fail>());
    test->addFunction(std::make_unique<Broken>());
    test->addEvent(std::make_unique<Notice>(*this));
    dispatcher.addGroup(std::move(test));
}

ASErr PanelTestPlugin::startupPlugin(SPInterfaceMessage const& message)
{
    // The base start-up runs first; a nonzero error is returned at once, before any API or dialog
    // exists.
    if (ASErr error = TestPlugin::startupPlugin(message)) return error;
    setHostedAPI(std::make_shared<TestAPI>(*this));
    mLayers = std::make_unique<TestDialog>(*this, kLayersPanelID);
    mObjects = std::make_unique<TestDialog>(*this, kObjectsPanelID);
    return kNoErr;
}

TestAPI& PanelTestPlugin::api() const
{
    // This cast is only valid after startupPlugin has installed a TestAPI.
    return *static_cast<TestAPI*>(getHostedAPI());
}

void PanelPluginTest::SetUp()
{
    // Clears a flag an earlier test may have left set, so the assertion at the end shows that this
    // start-up set it.
    AIPluginCore::CEPExtensionController::setCSXSPlugPlugSetupComplete(false);
    auto& runtime = HostSim::PanelRuntime::get();
    runtime.reset();
    auto const manifests = folder / "Panels";
    std::filesystem::create_directories(manifests);
    // The IDs match kLayersPanelID, kObjectsPanelID and kAPIExtensionID. The objects manifest has
    // no type, and the API extension is invisible.
    writeFileBytes(manifests / "layers.json", R"({"id": "com.nimbrel.test.layers", "type": "panel", "page": "layers.html"})");
    writeFileBytes(manifests / "objects.json", R"({"id": "com.nimbrel.test.objects", "page": "objects.html"})");
    writeFileBytes(manifests / "api.json", R"({"id": "com.nimbrel.illustrator.NimbrelTest.api", "type": "invisible"})");
    // The runtime returns how many manifests it read; 3 means all three were installed.
    ASSERT_EQ(runtime.readManifests(manifests), 3u);
    // This must be set before startup, because the plug-in object is allocated during start-up.
    gAllocatePlugin = makePanelTestPlugin;
    ASSERT_EQ(plugin.startup(), kNoErr);
    ASSERT_TRUE(AIPluginCore::CEPExtensionController::isCSXSPlugPlugSetupComplete());
}

void PanelPluginTest::TearDown()
{
    auto& runtime = HostSim::PanelRuntime::get();
    // Queued runtime work runs before shut-down, so it cannot fire after the plug-in is gone.
    runtime.pump();
    // Shut-down is skipped when a test has already shut the plug-in down or start-up left no
    // object.
    if (plugin.getGlobals() != nullptr) {
        EXPECT_EQ(plugin.shutdown(), kNoErr);
    }
    for (char const* type : {AIPluginCore::kWindowReadyEventType, AIPluginCore::kWindowLoadedEventType,
                             AIPluginCore::kCallAPIFunctionEventType, AIPluginCore::kSendAPIEventEventType,
                             csxs::event::kExtensionUnloadedEventType, csxs::event::kWindowVisibilityChangedEventType})
        EXPECT_EQ(runtime.getListenerCount(type), 0u) << type << " still has listeners after shut-down";
    EXPECT_EQ(runtime.getFaults(), std::vector<std::string>{});
    EXPECT_EQ(host.contextViolations(), std::vector<std::string>{});
    EXPECT_EQ(host.escapedExceptions(), std::vector<std::string>{});
    // The reset comes after the checks, so the next test starts with an empty runtime.
    runtime.reset();
}

} // namespace Nimbrel::Testing
