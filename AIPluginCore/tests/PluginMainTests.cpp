// The entry point and the plug-in's message routing, with the test plug-in linked into the test program.
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/SuitesManager.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "AIPluginCore/tests/TestPlugin/TestPlugin.h"
#include "HostSDK/AllSuites.h"
#include "HostSim/Notifiers.h"
#include "HostSim/User.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/tests/Support/LogCapture.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"

#include <log4cxx/level.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Nimbrel;
using namespace Nimbrel::Testing;

namespace {

// RecordingPlugin's handlers answer this code, so a reply of kHandled shows the override ran
// rather than the base plug-in.
constexpr ASErr kHandled = HOSTSDK_FOUR_CHAR('T', 'E', 'S', 'T');

// Big enough for every record, zeroed.
struct AnyMessage {
    SPMessageData d;
    // Pads past the common SPMessageData head, so a handler that reads its larger record type
    // stays inside this zeroed object.
    char rest[256];
};

// Records every handler it reaches, and answers kHandled or, in throwing mode, throws.
class RecordingPlugin : public TestPlugin {
public:
    using TestPlugin::TestPlugin;
    // Static, so the test can read and clear it without holding the instance; it is cleared before
    // each route.
    static inline std::vector<std::string> sReached;
    // Switched by the test for each pass and reset at its end, because static state outlives a
    // test.
    static inline bool sThrow = false;

// Each expansion overrides one handler for its message type and records its own name through
// #method stringizing.
#define RECORD(method, Message)                                                                          \
    ASErr method(Message const&) override { return reach(#method); }
    RECORD(unloadPlugin, SPInterfaceMessage)
    RECORD(reloadPlugin, SPInterfaceMessage)
    RECORD(acquireProperty, SPPropertiesMessage)
    RECORD(releaseProperty, SPPropertiesMessage)
    RECORD(goAction, DoActionMessage)
    RECORD(getFilterParameters, AIFilterMessage)
    RECORD(goFilter, AIFilterMessage)
    RECORD(pluginGroupNotify, AIPluginGroupMessage)
    RECORD(pluginGroupUpdate, AIPluginGroupMessage)
    RECORD(getFileFormatParameters, AIFileFormatMessage)
    RECORD(goFileFormat, AIFileFormatMessage)
    RECORD(checkFileFormat, AIFileFormatMessage)
    RECORD(fileFormatUpdate, AIUpdateFileFormatMessage)
    RECORD(setFileFormatParameters, DoActionMessage)
    RECORD(editTool, AIToolMessage)
    RECORD(trackToolCursor, AIToolMessage)
    RECORD(toolMouseDown, AIToolMessage)
    RECORD(toolMouseDrag, AIToolMessage)
    RECORD(toolMouseUp, AIToolMessage)
    RECORD(selectTool, AIToolMessage)
    RECORD(deselectTool, AIToolMessage)
    RECORD(reselectTool, AIToolMessage)
    RECORD(decreaseDiameter, AIToolMessage)
    RECORD(increaseDiameter, AIToolMessage)
    RECORD(editLiveEffectParameters, AILiveEffectEditParamMessage)
    RECORD(goLiveEffect, AILiveEffectGoMessage)
    RECORD(liveEffectInterpolate, AILiveEffectInterpParamMessage)
    RECORD(liveEffectGetInputType, AILiveEffectInputTypeMessage)
    RECORD(liveEffectConvertColorSpace, AILiveEffectConvertColorMessage)
    RECORD(liveEffectScaleParameters, AILiveEffectScaleParamMessage)
    RECORD(liveEffectAdjustColors, AILiveEffectAdjustColorsMessage)
    RECORD(liveEffectHandleMerge, AILiveEffectHandleMergeMessage)
    RECORD(goClipboard, AIClipboardMessage)
    RECORD(canCopyClipboard, AIClipboardMessage)
    RECORD(cloneClipboard, AIClipboardMessage)
    RECORD(disposeClipboard, AIClipboardMessage)
    RECORD(workspaceWrite, AIWorkspaceMessage)
    RECORD(workspaceRestore, AIWorkspaceMessage)
    RECORD(workspaceDefault, AIWorkspaceMessage)
#undef RECORD
    bool purge() override { return reach("purge") == kHandled; }

private:
    // The name is pushed before any throw, so the handler counts as reached in throwing mode too;
    // the name also becomes the exception text.
    static ASErr reach(char const* handler)
    {
        sReached.push_back(handler);
        if (sThrow) throw std::runtime_error(handler);
        return kHandled;
    }
};

struct Route {
    char const* caller;
    char const* selector;
    // The handler the message reaches ("" for none), and the default answer of the base plug-in.
    char const* handler;
    // What the base TestPlugin's message() answers for this pair when called directly.
    ASErr defaultAnswer;
};

// A handler of "" means no RecordingPlugin override is reached. The last four rows pair an unknown
// caller or selector, and each of them answers kUnhandledMsgErr.
Route const kRoutes[] = {
    {"SP Access", "Unload", "unloadPlugin", kUnimplementedErr},
    {"SP Access", "Reload", "reloadPlugin", kUnimplementedErr},
    {"SP Interface", "About", "", kNoErr},
    {"SP Cache", "Plug-in Purge", "purge", kNoErr},
    {"SP Properties", "Acquire", "acquireProperty", kUnhandledMsgErr},
    {"SP Properties", "Release", "releaseProperty", kUnhandledMsgErr},
    {"AI Notifier", "AI Notify", "", kUnhandledMsgErr},
    {"AI Timer", "AI Go", "", kUnhandledMsgErr},
    {"Action Manager", "Do Action", "goAction", kNoErr},
    {"AI Menu", "AI Go", "", kUnhandledMsgErr},
    {"AI Annotation", "AI Draw", "", kUnhandledMsgErr},
    {"AI Filter", "AI Get Parameters", "getFilterParameters", kUnhandledMsgErr},
    {"AI Filter", "AI Go", "goFilter", kUnhandledMsgErr},
    {"AI Plugin Group", "AI Notify Edits", "pluginGroupNotify", kUnhandledMsgErr},
    {"AI Plugin Group", "AI Update", "pluginGroupUpdate", kUnhandledMsgErr},
    {"AI File Format", "AI Get Parameters", "getFileFormatParameters", kUnhandledMsgErr},
    {"AI File Format", "AI Go", "goFileFormat", kUnhandledMsgErr},
    {"AI File Format", "AI Check", "checkFileFormat", kUnhandledMsgErr},
    {"AI File Format", "AI Update AI140", "fileFormatUpdate", kUnhandledMsgErr},
    {"AI File Format", "Do Action", "setFileFormatParameters", kUnhandledMsgErr},
    {"AI Tool", "AI Edit Options", "editTool", kUnhandledMsgErr},
    {"AI Tool", "AI Track Cursor", "trackToolCursor", kUnhandledMsgErr},
    {"AI Tool", "AI Mouse Down", "toolMouseDown", kUnhandledMsgErr},
    {"AI Tool", "AI Mouse Drag", "toolMouseDrag", kUnhandledMsgErr},
    {"AI Tool", "AI Mouse Up", "toolMouseUp", kUnhandledMsgErr},
    {"AI Tool", "AI Select", "selectTool", kUnhandledMsgErr},
    {"AI Tool", "AI Deselect", "deselectTool", kUnhandledMsgErr},
    {"AI Tool", "AI Reselect", "reselectTool", kNoErr},
    {"AI Tool", "AI Decrease Diameter", "decreaseDiameter", kNoErr},
    {"AI Tool", "AI Increase Diameter", "increaseDiameter", kNoErr},
    {"AI Live Effect", "AI Live Effect Edit Parameters", "editLiveEffectParameters", kUnhandledMsgErr},
    {"AI Live Effect", "AI Live Effect Go Live", "goLiveEffect", kUnhandledMsgErr},
    {"AI Live Effect", "AI Live Effect Interpolate Parameters", "liveEffectInterpolate", kUnhandledMsgErr},
    {"AI Live Effect", "AI Live Effect Input Type", "liveEffectGetInputType", kUnhandledMsgErr},
    {"AI Live Effect", "AI Live Effect Convert Color Space", "liveEffectConvertColorSpace", kUnhandledMsgErr},
    {"AI Live Effect", "AI Live Effect Scale Parameters", "liveEffectScaleParameters", kUnhandledMsgErr},
    {"AI Live Effect", "AI Live Effect Adjust Colors", "liveEffectAdjustColors", kUnhandledMsgErr},
    {"AI Live Effect", "AI Live Effect Handle Merge", "liveEffectHandleMerge", kUnhandledMsgErr},
    {"AI Clipboard", "AI Go", "goClipboard", kUnhandledMsgErr},
    {"AI Clipboard", "AI Can Copy", "canCopyClipboard", kUnhandledMsgErr},
    {"AI Clipboard", "AI Clone", "cloneClipboard", kUnhandledMsgErr},
    {"AI Clipboard", "AI Dispose", "disposeClipboard", kUnhandledMsgErr},
    {"Workspace Manager", "Write Workspace", "workspaceWrite", kUnhandledMsgErr},
    {"Workspace Manager", "Restore Workspace", "workspaceRestore", kUnhandledMsgErr},
    {"Workspace Manager", "Default Workspace", "workspaceDefault", kUnhandledMsgErr},
    // Callers and selectors outside the table.
    {"No Such Caller", "AI Go", "", kUnhandledMsgErr},
    {"AI Filter", "AI Mouse Down", "", kUnhandledMsgErr},
    {"AI Menu", "AI Nothing", "", kUnhandledMsgErr},
    {"SP Interface", "No Such Selector", "", kUnhandledMsgErr},
};

// The host's answer for a plug-in answer: "!MSG" becomes 0, anything else is passed on.
ASErr hostAnswer(ASErr answer) { return answer == kUnhandledMsgErr ? kNoErr : answer; }

// The only log line expected, and only for the routes whose answer is kUnimplementedErr, which are
// the Access Unload and Reload rows.
std::string const kUnimplementedLine = "ERROR error " + std::to_string(kUnimplementedErr);

} // namespace

TEST_F(PluginInHost, RoutesEveryCallerAndSelectorToItsHandlerOrDefaultAnswer)
{
    // The plug-in is started once, and every route is then sent to that same object.
    ASSERT_EQ(plugin.startup(), kNoErr);
    for (Route const& route : kRoutes) {
        SCOPED_TRACE(std::string(route.caller) + "/" + route.selector);
        AnyMessage message{};
        // The message carries the plug-in's own reference, as a host-sent message would.
        message.d.self = plugin.getRef();
        // A direct call to the object, bypassing the entry point and the host's translation of the
        // answer.
        EXPECT_EQ(object()->message(route.caller, route.selector, &message), route.defaultAnswer);
        // The capture starts after the direct call, so it counts only the lines logged by the host
        // send.
        LogCapture const log(AIPluginCore::getLogger());
        // Here the host translates the answer. For example, AI Notify's kUnhandledMsgErr arrives
        // as 0, while Unload's kUnimplementedErr is passed on unchanged.
        EXPECT_EQ(plugin.send(route.caller, route.selector, &message), hostAnswer(route.defaultAnswer));
        // Every answer other than 0 and "!MSG" is logged as a signed decimal number.
        EXPECT_EQ(log.count(kUnimplementedLine), route.defaultAnswer == kUnimplementedErr ? 1u : 0u);
    }
    EXPECT_TRUE(host.escapedExceptions().empty());
}

TEST_F(PluginInHost, EveryHandlerIsReachedAndNoExceptionOfOneReachesTheHost)
{
    // The maker is set before startup, because the object is allocated during start-up.
    gAllocatePlugin = [](SPMessageData const& data) -> AIPluginCore::Plugin* { return new RecordingPlugin(data); };
    ASSERT_EQ(plugin.startup(), kNoErr);
    // Both passes use the one RecordingPlugin started above; only the static flag changes between
    // them.
    for (bool throwing : {false, true}) {
        RecordingPlugin::sThrow = throwing;
        for (Route const& route : kRoutes) {
            SCOPED_TRACE(std::string(route.caller) + "/" + route.selector + (throwing ? " throwing" : ""));
            RecordingPlugin::sReached.clear();
            AnyMessage message{};
            LogCapture const log(AIPluginCore::getLogger());
            ASErr const answer = plugin.send(route.caller, route.selector, &message);
            std::string const handler = route.handler;
            // Routes without a handler answer 0 in both passes, since reach is never called and
            // nothing is thrown.
            if (handler.empty()) {
                EXPECT_TRUE(RecordingPlugin::sReached.empty());
                EXPECT_EQ(answer, kNoErr);
                continue;
            }
            // ASSERT is used because sReached[0] is read next. A failure here ends the whole test,
            // not only this route.
            ASSERT_EQ(RecordingPlugin::sReached.size(), 1u);
            EXPECT_EQ(RecordingPlugin::sReached[0], handler);
            if (throwing) {
                // The thrown exception is caught inside the plug-in and logged once, and the send
                // answers kUnhandledMsgErr.
                EXPECT_EQ(answer, kUnhandledMsgErr);
                EXPECT_EQ(log.count("ERROR unhandled exception"), 1u);
            } else {
                // purge returns true because reach answered kHandled, and the message layer turns
                // that into kCachesFlushedResponse.
                EXPECT_EQ(answer, handler == "purge" ? kCachesFlushedResponse : kHandled);
            }
        }
    }
    // Reset so later tests in the process do not start in throwing mode.
    RecordingPlugin::sThrow = false;
    EXPECT_TRUE(host.escapedExceptions().empty());
}

TEST_F(PluginInHost, StartsUpInTheOrderOfItsStepsAndShutsDownReleasingEverySuite)
{
    // The bundle's resources are answered as native paths.
    requireNativePath(folder.path());
    std::filesystem::path const configuration = folder / "logging.properties";
    // Start-up is expected to load this file, which sets the nimbrel.bundletest logger to WARN;
    // that level is checked below.
    writeFileBytes(configuration, "log4j.logger.nimbrel.bundletest=WARN\n");
    // The capture starts before startup so the start-up debug line is counted.
    LogCapture const log(AIPluginCore::getLogger());
    ASSERT_EQ(plugin.startup(), kNoErr);

    // The suites: the seven basic ones, then the import table, each once, in table order.
    std::vector<std::string> acquired;
    // Failed acquisitions and the Access suite are left out, so only the basic and import-table
    // suites are listed.
    for (auto const& entry : host.suites().log())
        if (entry.kind == HostSim::SuiteRegistry::LogEntry::kAcquire && entry.result == kNoErr &&
            entry.name != kSPAccessSuite)
            acquired.push_back(entry.name);
    // 6 + 121 = 127 entries: the seven basic suites minus the Access suite, then the 121
    // import-table entries.
    ASSERT_EQ(acquired.size(), 6u + 121u);
    EXPECT_EQ(acquired[0], kSPPluginsSuite);
    EXPECT_EQ(acquired[5], kAIFoldersSuite);
    EXPECT_EQ(acquired[6], kAIAnnotatorSuite);
    // Index 6 + 33 is the 34th import-table entry.
    EXPECT_EQ(acquired[6 + 33], kSPBlocksSuite);
    EXPECT_EQ(acquired.back(), kATEArrayComposerEngineSuite);

    // Name, started notifier, set-up notifier, lock, package, log configuration.
    EXPECT_EQ(plugin.getHostName(), kTestPluginName);
    auto const started = host.service<HostSim::Notifiers>().getNotifiers(kAIApplicationStartedNotifier);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, "NimbrelTest App Started Notifier");
    auto const setup = host.service<HostSim::Notifiers>().getNotifiers(kAICSXSPlugPlugSetupCompleteNotifier);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].name, "Register Event Notify");
    EXPECT_EQ(object()->getLockCount(), 2);
    EXPECT_EQ(plugin.getAccessCount(), 1);
    auto const resources = SystemCore::PackageManager::getInstance()->getResourcePaths(
        "resource.txt", SystemCore::PackageManager::kTopOnly);
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].getOSPath(SystemCore::OSFilePath::kPOSIXPath),
              (bundle / "Contents" / "Resources" / "resource.txt").string());
    EXPECT_EQ(log4cxx::Logger::getLogger("nimbrel.bundletest")->getLevel(), log4cxx::Level::getWarn());
    // The bundle path is logged with a trailing slash.
    EXPECT_EQ(log.count("DEBUG Startup Plugin NimbrelTest from " + bundle.string() + "/"), 1u);
    // "AI Application Started Notifier" reached postStartupPlugin, which wrote the greeting.
    EXPECT_EQ(std::get<std::string>(host.service<HostSim::Preferences>().values.at({"Nimbrel", "Test/greeting"})),
              kTestGreeting);

    EXPECT_EQ(plugin.shutdown(), kNoErr);
    EXPECT_EQ(plugin.getGlobals(), nullptr);
    // Every suite acquired at start-up has been released, both by the host's count and by
    // SuitesManager's count.
    EXPECT_EQ(host.suites().totalCount(), 0);
    EXPECT_EQ(AIPluginCore::SuitesManager::sAcquiredCount, 0);
    EXPECT_EQ(sAIUnicodeString, nullptr);
    // The host access reference taken by the constructor stays held.
    EXPECT_EQ(plugin.getAccessCount(), 1);
    EXPECT_EQ(log.count("DEBUG Shutdown Plugin NimbrelTest"), 1u);
    // Start-up and shut-down called nothing the simulated host leaves unimplemented.
    EXPECT_TRUE(host.notImplementedCalls().empty());
    EXPECT_TRUE(host.contextViolations().empty());
}

TEST_F(PluginInHost, WithoutAnObjectMessagesAnswerZero)
{
    // Before start-up, and when allocation fails.
    EXPECT_EQ(send<SPInterfaceMessage>("SP Access", "Reload"), kNoErr);
    EXPECT_EQ(send<SPInterfaceMessage>("SP Interface", "Shutdown"), kNoErr);
    // A maker that returns null makes start-up answer kOutOfMemoryErr and leaves no object behind.
    gAllocatePlugin = [](SPMessageData const&) -> AIPluginCore::Plugin* { return nullptr; };
    EXPECT_EQ(plugin.startup(), kOutOfMemoryErr);
    EXPECT_EQ(plugin.getGlobals(), nullptr);
    EXPECT_EQ(send<AIMenuMessage>("AI Menu", "AI Go"), kNoErr);
}

TEST_F(PluginInHost, ARefusedSuiteEndsStartUpAndReleasesEverySuiteAcquiredBeforeIt)
{
    // The host refuses this suite at this version, so acquiring it fails during start-up.
    host.suites().refuse(kAILayerSuite, kAILayerSuiteVersion);
    EXPECT_EQ(plugin.startup(), kSuiteNotFoundErr);
    EXPECT_EQ(plugin.getGlobals(), nullptr);
    EXPECT_EQ(host.suites().totalCount(), 0);
    int acquiredBefore = 0;
    for (auto const& entry : host.suites().log())
        if (entry.kind == HostSim::SuiteRegistry::LogEntry::kAcquire && entry.result == kNoErr &&
            entry.name != kSPAccessSuite)
            ++acquiredBefore;
    // Six basic suites besides the Access suite, and the 22 import entries before "AI Layer Suite".
    EXPECT_EQ(acquiredBefore, 6 + 22);
    // After the failed start-up there is no object, so the shut-down message answers 0.
    EXPECT_EQ(send<SPInterfaceMessage>("SP Interface", "Shutdown"), kNoErr);
    // Start-up stopped before naming the plug-in, because SetPluginName was never called.
    EXPECT_EQ(host.countCalls(kSPPluginsSuite, "SetPluginName"), 0u);
}

namespace {

// Throws after the base start-up (or shut-down) has run.
class ThrowingPlugin : public TestPlugin {
public:
    using TestPlugin::TestPlugin;
    // Static, because the instance is made through gAllocatePlugin and the test never holds it
    // before start-up.
    static inline bool sThrowAtStartup = true;
    ASErr startupPlugin(SPInterfaceMessage const& message) override
    {
        // The base start-up runs in full and its result is ignored, so the suites are already
        // acquired when the throw happens.
        TestPlugin::startupPlugin(message);
        if (sThrowAtStartup) throw std::runtime_error("start-up failed");
        return kNoErr;
    }
    ASErr shutdownPlugin(SPInterfaceMessage const& message) override
    {
        // The base shut-down runs in full before the throw.
        TestPlugin::shutdownPlugin(message);
        throw std::runtime_error("shut-down failed");
    }
};

} // namespace

TEST_F(PluginInHost, AStartUpOrShutDownThatThrowsLeavesNoObjectAndNoSuiteBehind)
{
    gAllocatePlugin = [](SPMessageData const& data) -> AIPluginCore::Plugin* { return new ThrowingPlugin(data); };
    // The start-up pass runs first. Each pass begins with no object, because the pass before it
    // left none.
    for (bool atStartup : {true, false}) {
        SCOPED_TRACE(atStartup ? "start-up" : "shut-down");
        ThrowingPlugin::sThrowAtStartup = atStartup;
        LogCapture const log(AIPluginCore::getLogger());
        ASErr const startup = plugin.startup();
        if (!atStartup) {
            ASSERT_EQ(startup, kNoErr);
            // Start-up succeeds; the shut-down that throws answers kUnhandledMsgErr.
            EXPECT_EQ(plugin.shutdown(), kUnhandledMsgErr);
        } else {
            EXPECT_EQ(startup, kUnhandledMsgErr);
        }
        // Exactly one error line is logged in each pass, whichever step threw.
        EXPECT_EQ(log.count("ERROR unhandled exception"), 1u);
        EXPECT_EQ(plugin.getGlobals(), nullptr);
        EXPECT_EQ(host.suites().totalCount(), 0);
        // Later messages find no object.
        EXPECT_EQ(send<AIMenuMessage>("AI Menu", "AI Go"), kNoErr);
        EXPECT_EQ(send<SPInterfaceMessage>("SP Interface", "Shutdown"), kNoErr);
    }
    EXPECT_TRUE(host.escapedExceptions().empty());
}
