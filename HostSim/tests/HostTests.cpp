/*
 * Tests the simulated host's plug-in lifecycle and the rules it applies to suite calls. The
 * fixture loads one plug-in whose entry point, fakeMain, forwards each message to the process-wide
 * sHandler. Each test sets that handler, so the test body plays the plug-in and inspects the
 * SPMessageData it is sent. The tests cover startup and the notifications it registers, error and
 * exception answers, calls refused outside a message or pushed context, bad handles, one-shot
 * injected failures and the one-host-at-a-time rule. The fixture destructor clears sHandler, since
 * each lambda captures the locals of its own test by reference.
 */
#include "HostSDK/AIContextSuite.h"
#include "HostSDK/AINotifierSuite.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/Notifiers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Nimbrel::HostSim;

namespace {

// A plug-in made of a function the test sets.
std::function<ASErr(std::string const&, std::string const&, void*)> sHandler;
// Entry point handed to loadPlugin. The char pointers bind to the handler's std::string const&
// parameters through temporaries, so the handler receives copies of caller and selector; with
// sHandler empty, the std::function call throws std::bad_function_call.
ASErr fakeMain(char* caller, char* selector, void* message) { return sHandler(caller, selector, message); }

// Looks up a suite through the basic suite carried in the message. It answers nullptr on any error
// from AcquireSuite, so a caller that dereferences the result without a check relies on the host
// admitting the call at that point.
template <typename Suite>
Suite const* acquire(SPMessageData const* data, char const* name, ASInt32 version)
{
    void const* table = nullptr;
    return data->basic->AcquireSuite(name, version, &table) == kNoErr ? static_cast<Suite const*>(table) : nullptr;
}

class HostWithPlugin : public ::testing::Test {
protected:
    // Drops the finished test's lambda, whose captured locals are gone, so nothing can call it
    // afterwards.
    ~HostWithPlugin() override { sHandler = nullptr; }

    Host host;
    // Declared after host because members are built in declaration order, so loadPlugin runs on a
    // fully constructed host.
    LoadedPlugin& plugin = host.loadPlugin("Fake", fakeMain, "/plugins/Fake.aip");
};

} // namespace

// Startup arrives with null globals, which the plug-in may set. The pointer it stores returns in
// every later message and through getGlobals. Notifiers added during startup are delivered after
// it succeeds, in the order they were added, each with caller AI Notifier and selector AI Notify.
TEST_F(HostWithPlugin, StartupSendsStartupThenTheStartedNotificationsAndKeepsGlobals)
{
    // Static so that its address can serve as the plug-in's globals pointer and stay valid across
    // messages.
    static int sGlobals = 0;
    std::vector<std::string> received;
    sHandler = [&](std::string const& caller, std::string const& selector, void* message) -> ASErr {
        auto* data = static_cast<SPMessageData*>(message);
        EXPECT_EQ(data->self, plugin.getRef());
        EXPECT_EQ(data->basic, host.basicSuite());
        if (selector == "Startup") {
            EXPECT_EQ(data->globals, nullptr);
            // Writing globals into the message is how the plug-in hands its globals pointer to the
            // host.
            data->globals = &sGlobals;
            auto const* notifiers = acquire<AINotifierSuite>(data, kAINotifierSuite, kAINotifierSuiteVersion);
            AINotifierHandle handle = nullptr;
            // Both registrations reuse handle, because the test checks only the deliveries and
            // never the handles.
            EXPECT_EQ(notifiers->AddNotifier(data->self, "started", kAIApplicationStartedNotifier, &handle), kNoErr);
            EXPECT_EQ(notifiers->AddNotifier(data->self, "setup", kAICSXSPlugPlugSetupCompleteNotifier, &handle),
                      kNoErr);
            received.push_back(caller + "/" + selector);
        } else {
            EXPECT_EQ(data->globals, &sGlobals);
            // In a notification, the same message pointer is read as an AINotifierMessage to get
            // the notifier type.
            auto* notification = static_cast<AINotifierMessage*>(message);
            received.push_back(caller + "/" + selector + "/" + notification->type);
        }
        return kNoErr;
    };
    EXPECT_EQ(plugin.startup(), kNoErr);
    EXPECT_TRUE(plugin.isStarted());
    EXPECT_EQ(plugin.getGlobals(), &sGlobals);
    // Notifications carry the host's type strings, not the names "started" and "setup" given at
    // registration.
    std::vector<std::string> const expected = {"SP Interface/Startup",
                                               "AI Notifier/AI Notify/AI Application Started Notifier",
                                               "AI Notifier/AI Notify/AI CSXS PlugPlug Setup Complete"};
    EXPECT_EQ(received, expected);
}

// A notifier registered by a startup that then fails is never notified. The counter stays at one,
// the Startup message itself, and the plug-in is not marked started.
TEST_F(HostWithPlugin, AFailedStartupSendsNoNotification)
{
    int messages = 0;
    sHandler = [&](std::string const&, std::string const&, void* message) -> ASErr {
        ++messages;
        auto* data = static_cast<SPMessageData*>(message);
        AINotifierHandle handle = nullptr;
        acquire<AINotifierSuite>(data, kAINotifierSuite, kAINotifierSuiteVersion)
            ->AddNotifier(data->self, "started", kAIApplicationStartedNotifier, &handle);
        return kOutOfMemoryErr;
    };
    EXPECT_EQ(plugin.startup(), kOutOfMemoryErr);
    EXPECT_FALSE(plugin.isStarted());
    EXPECT_EQ(messages, 1);
}

// An exception leaving the entry point is answered as kHostInternalErr and logged as
// caller/selector followed by the exception's what(). Here it is raised by the purge message.
TEST_F(HostWithPlugin, AnExceptionLeavingTheEntryPointIsRecordedAndAnsweredAsAnError)
{
    sHandler = [](std::string const&, std::string const&, void*) -> ASErr { throw std::runtime_error("boom"); };
    EXPECT_EQ(plugin.purge(), kHostInternalErr);
    ASSERT_EQ(host.escapedExceptions().size(), 1u);
    EXPECT_EQ(host.escapedExceptions()[0], "SP Cache/Plug-in Purge: boom");
}

// In strict mode, a suite call made outside any message and any pushed application context answers
// kHostNotReadyErr. Each such call is recorded as suite name/function. A push admits calls until
// its pop; with strict off, the call is still recorded but runs.
TEST_F(HostWithPlugin, CallsOutsideMessagesAndContextsAreRefusedWhenStrict)
{
    SPBasicSuite const& basic = *host.basicSuite();
    void const* table = nullptr;
    // Before any plug-in has been started, not even the basic suite answers.
    EXPECT_EQ(basic.AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion, &table), kHostNotReadyErr);

    AIContextSuite const* context = nullptr;
    AINotifierSuite const* notifiers = nullptr;
    // The tables are saved during startup so the test can call them after that message has ended.
    sHandler = [&](std::string const&, std::string const&, void* message) -> ASErr {
        auto* data = static_cast<SPMessageData*>(message);
        context = acquire<AIContextSuite>(data, kAIContextSuite, kAIContextSuiteVersion);
        notifiers = acquire<AINotifierSuite>(data, kAINotifierSuite, kAINotifierSuiteVersion);
        return kNoErr;
    };
    ASSERT_EQ(plugin.startup(), kNoErr);
    ASSERT_NE(notifiers, nullptr);

    AINotifierHandle handle = nullptr;
    // Startup has returned, so no message is active and no context is pushed.
    EXPECT_EQ(notifiers->AddNotifier(plugin.getRef(), "late", "T", &handle), kHostNotReadyErr);
    ASSERT_EQ(host.contextViolations().size(), 1u);
    EXPECT_EQ(host.contextViolations()[0], "AI Notifier Suite/AddNotifier");

    // Inside a pushed context the same call is admitted.
    AIAppContextHandle pushed = nullptr;
    ASSERT_EQ(context->PushAppContext(plugin.getRef(), &pushed), kNoErr);
    EXPECT_EQ(notifiers->AddNotifier(plugin.getRef(), "late", "T", &handle), kNoErr);
    EXPECT_EQ(context->PopAppContext(pushed), kNoErr);
    // A second pop of the same handle is refused, and the depth stays at zero rather than going
    // below.
    EXPECT_EQ(context->PopAppContext(pushed), kBadHandleErr);
    EXPECT_EQ(host.contextDepth(), 0);

    // Not strict: recorded, but admitted.
    host.setStrict(false);
    EXPECT_EQ(notifiers->AddNotifier(plugin.getRef(), "late", "T", &handle), kNoErr);
    // Only the non-strict call adds a record; the call admitted inside the pushed context added
    // none.
    EXPECT_EQ(host.contextViolations().size(), 2u);
}

TEST_F(HostWithPlugin, NullStaleAndForeignHandlesAreRefused)
{
    // The scope opens a message for its lifetime, so suite calls are admitted without running the
    // plug-in.
    Host::MessageScope const scope(host);
    void const* table = nullptr;
    ASSERT_EQ(host.basicSuite()->AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion, &table), kNoErr);
    auto const* notifiers = static_cast<AINotifierSuite const*>(table);
    AINotifierHandle handle = nullptr;
    // A null plug-in reference is refused before any notifier is made.
    EXPECT_EQ(notifiers->AddNotifier(nullptr, "n", "T", &handle), kBadHandleErr);
    ASSERT_EQ(notifiers->AddNotifier(plugin.getRef(), "n", "T", &handle), kNoErr);
    EXPECT_EQ(notifiers->SetNotifierActive(nullptr, false), kBadHandleErr);
    // A plug-in reference is no notifier handle.
    EXPECT_EQ(notifiers->SetNotifierActive(reinterpret_cast<AINotifierHandle>(plugin.getRef()), false),
              kBadHandleErr);
    EXPECT_EQ(notifiers->SetNotifierActive(handle, false), kNoErr);
    // An inactive notifier is not notified.
    int notified = 0;
    sHandler = [&](std::string const&, std::string const&, void*) -> ASErr { return ++notified, kNoErr; };
    // The only notifier of type T was set inactive, so notify reaches no plug-in and the handler
    // never runs.
    EXPECT_EQ(host.service<Notifiers>().notify(host, "T", nullptr), kNoErr);
    EXPECT_EQ(notified, 0);
}

// failNext arms one answer for one suite function. The failing call leaves handle null and is
// still counted, so countCalls reports both calls.
TEST_F(HostWithPlugin, AnInjectedFailureAnswersTheNextCallOnly)
{
    Host::MessageScope const scope(host);
    void const* table = nullptr;
    ASSERT_EQ(host.basicSuite()->AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion, &table), kNoErr);
    auto const* notifiers = static_cast<AINotifierSuite const*>(table);
    host.failNext(kAINotifierSuite, "AddNotifier", kRefusedErr);
    AINotifierHandle handle = nullptr;
    EXPECT_EQ(notifiers->AddNotifier(plugin.getRef(), "n", "T", &handle), kRefusedErr);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(notifiers->AddNotifier(plugin.getRef(), "n", "T", &handle), kNoErr);
    EXPECT_EQ(host.countCalls(kAINotifierSuite, "AddNotifier"), 2u);
}

// While one Host exists, constructing a second throws std::logic_error, and the first stays
// current.
TEST(Host, OnlyOneHostAtATimeAndBundlesMustHaveTheirLibrary)
{
    Host host;
    EXPECT_THROW(Host(), std::logic_error);
    // The bundle's name is its last step, whatever slashes and "." steps follow it.
    std::string const library = "cannot open plug-in /nonexistent/Missing.aip/Contents/MacOS/Missing: ";
    // Every spelling reduces to the bundle Missing.aip, so the library searched is
    // Contents/MacOS/Missing inside it. rfind at position 0 checks only that the message starts
    // with this prefix; the text after the colon is not compared.
    for (char const* bundle :
         {"/nonexistent/Missing.aip", "/nonexistent/Missing.aip/", "//nonexistent//Missing.aip//."}) {
        SCOPED_TRACE(bundle);
        try {
            host.loadBundle(bundle);
            ADD_FAILURE() << "loaded";
        } catch (std::runtime_error const& error) {
            EXPECT_EQ(std::string(error.what()).rfind(library, 0), 0u) << error.what();
        }
    }
    // The failed construction inside EXPECT_THROW left the current host unchanged.
    EXPECT_EQ(Host::current(), &host);
}
