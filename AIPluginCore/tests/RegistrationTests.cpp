// Notifiers, timers, menu items and annotators of a started plug-in against the simulated host.
#include "AIPluginCore/Annotator.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/MenuItem.h"
#include "AIPluginCore/Notifier.h"
#include "AIPluginCore/Timer.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSDK/AIAnnotatorSuite.h"
#include "HostSDK/AIMenuSuite.h"
#include "HostSDK/AINotifierSuite.h"
#include "HostSDK/AITimerSuite.h"
#include "HostSim/Notifiers.h"
#include "HostSim/Registrations.h"
#include "HostSim/User.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <log4cxx/logger.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Nimbrel;
using namespace Nimbrel::AIPluginCore;
using namespace Nimbrel::Testing;

namespace {

// A started test plug-in; the test body runs as inside a host message.
class Registrations : public PluginInHost {
protected:
    // Starts the plug-in before any test body runs, and points the message's self at it so every
    // registration made with this message belongs to the started plug-in.
    Registrations()
    {
        EXPECT_EQ(plugin.startup(), kNoErr);
        message.d.self = plugin.getRef();
    }

    Plugin& owner() { return *object(); }

    SPInterfaceMessage message{};
    // Names of the callbacks that the recording objects reach, in the order the host delivered
    // them; tests compare it against the expected sequence.
    std::vector<std::string> reached;
    HostSim::Host::MessageScope scope{host};
};

// Records each notification as "notify " followed by the message type, so a test can tell which
// type the host routed to it.
struct RecordingNotifier : Notifier {
    RecordingNotifier(Plugin& plugin, SPInterfaceMessage const& message, std::vector<std::string>& reached)
        : Notifier(plugin, message, "recording", "Test Type"), mReached(reached)
    {
    }
    ASErr notify(AINotifierMessage const& message) override
    {
        mReached.push_back(std::string("notify ") + message.type);
        return kNoErr;
    }
    // Holds a reference, so the fixture's vector must outlive the object; each recording type
    // below follows the same rule.
    std::vector<std::string>& mReached;
};

struct RecordingMenuItem : MenuItem {
    RecordingMenuItem(Plugin& plugin, SPInterfaceMessage const& message, std::string const& group,
                      std::vector<std::string>& reached)
        : MenuItem(plugin, message, group, "Recording \xE2\x9C\x93"), mReached(reached)
    {
    }
    // Each callback appends its name and returns kNoErr through the comma operator.
    ASErr goMenuItem(AIMenuMessage const&) override { return mReached.push_back("go"), kNoErr; }
    ASErr updateMenuItem(AIMenuMessage const&) override { return mReached.push_back("update"), kNoErr; }
    std::vector<std::string>& mReached;
};

// Asks for a 1000 ms period, which the timer test expects the host to hold as 60 ticks.
struct RecordingTimer : Timer {
    RecordingTimer(Plugin& plugin, SPInterfaceMessage const& message, std::vector<std::string>& reached)
        : Timer(plugin, message, "ticker", 1000), mReached(reached)
    {
    }
    ASErr fire(AITimerMessage const&) override { return mReached.push_back("fire"), kNoErr; }
    std::vector<std::string>& mReached;
};

struct RecordingAnnotator : Annotator {
    RecordingAnnotator(Plugin& plugin, SPInterfaceMessage const& message, std::vector<std::string>& reached)
        : Annotator(plugin, message), mReached(reached)
    {
    }
    ASErr drawAnnotation(AIAnnotatorMessage const&) override { return mReached.push_back("draw"), kNoErr; }
    ASErr invalidateAnnotation(AIAnnotatorMessage const&) override
    {
        return mReached.push_back("invalidate"), kNoErr;
    }
    std::vector<std::string>& mReached;
};

} // namespace

TEST_F(Registrations, NotifiersAreRoutedByHandleAndRegisteredOnce)
{
    auto notifier = std::make_unique<RecordingNotifier>(owner(), message, reached);
    ASSERT_NE(notifier->getAINotifierHandle(), nullptr);
    std::size_t const registered = owner().getNotifiers().size();
    // Constructing the notifier has already registered it with the host and with the plug-in, so
    // adding it again must leave the registry size unchanged.
    owner().addNotifier(notifier.get());
    EXPECT_EQ(owner().getNotifiers().size(), registered);

    // The simulated host routes the notification by type to the handle's notifier, which records
    // it.
    EXPECT_EQ(host.service<HostSim::Notifiers>().notify(host, "Test Type", nullptr), kNoErr);
    EXPECT_EQ(reached, std::vector<std::string>{"notify Test Type"});
    // Another selector is not handled.
    AINotifierMessage other{};
    other.notifier = notifier->getAINotifierHandle();
    // A known handle with a selector other than the notify one is answered with kUnhandledMsgErr
    // rather than dispatched.
    EXPECT_EQ(owner().message("AI Notifier", "AI Other", &other), kUnhandledMsgErr);

    AINotifierHandle const handle = notifier->getAINotifierHandle();
    // Destroying the notifier removes it from the plug-in's registry, bringing the size back to
    // what it was before construction.
    notifier.reset();
    EXPECT_EQ(owner().getNotifiers().size(), registered - 1);
    // The host registration stays; its message now finds no notifier.
    other.notifier = handle;
    EXPECT_EQ(owner().message("AI Notifier", "AI Notify", &other), kUnhandledMsgErr);
}

TEST_F(Registrations, TimersConvertTheirPeriodToTicksAndDeactivateWhenDestroyed)
{
    struct Row {
        unsigned long milliseconds;
        ASInt32 ticks;
    };
    // toTicks scales milliseconds to sixtieths of a second and drops the fraction: 17 ms gives 17
    // × 60 / 1000 = 1.02, so 1, while 16 ms gives 0.96, so 0; 2500 ms gives 150.
    for (Row const& row : {Row{1000, 60}, Row{10, 0}, Row{16, 0}, Row{17, 1}, Row{2500, 150}})
        EXPECT_EQ(Timer::toTicks(row.milliseconds), row.ticks) << row.milliseconds;

    auto timer = std::make_unique<RecordingTimer>(owner(), message, reached);
    auto& timers = host.service<HostSim::Timers>();
    // The host finds the timer by the name given at construction, and that handle must be the one
    // the timer kept.
    AITimerHandle const handle = timers.findTimer("ticker");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle, timer->getAITimerHandle());
    EXPECT_EQ(timers.timers.find(handle)->periodTicks, 60);
    EXPECT_EQ(timers.fire(host, handle), kNoErr);
    EXPECT_EQ(reached, std::vector<std::string>{"fire"});
    timer.reset();
    // Destruction deactivates the host's timer rather than removing it, since find still returns
    // the entry, and it empties the plug-in's timer registry.
    EXPECT_FALSE(timers.timers.find(handle)->active);
    EXPECT_TRUE(owner().getTimers().empty());
}

TEST_F(Registrations, MenuItemsLiveInTheirGroupsAndFollowTheHostsMessages)
{
    // The test plug-in made the two groups of the plug-in at start-up, each once, as "Nimbrel" submenus.
    auto& menus = host.service<HostSim::Menus>();
    // Asking again returns the group names made at start-up rather than making new groups.
    std::string const windows = MenuItem::getOrCreateNimbrelWindowsMenuGroup(owner(), message);
    EXPECT_EQ(windows, "NimbrelWindowsGroup");
    EXPECT_EQ(MenuItem::getOrCreateNimbrelInFileMenuGroup(owner(), message), "NimbrelInFileGroup");
    auto const palettes = menus.getItems("Tool Palettes");
    ASSERT_EQ(palettes.size(), 1u);
    EXPECT_EQ(palettes[0].text, "Nimbrel");
    EXPECT_EQ(menus.getItems("Place Document").size(), 1u);
    // Before this test adds anything, each group holds exactly one item: the test plug-in's Report
    // and Echo items.
    EXPECT_EQ(menus.getItems("NimbrelWindowsGroup").size(), 1u);
    EXPECT_EQ(menus.getItems("NimbrelInFileGroup").size(), 1u);
    EXPECT_TRUE(MenuItem::doesMenuGroupExist(owner(), "NimbrelInFileGroup"));
    // "Nimbrel" is only the submenu's text, not a group name, so the group query is false for it.
    EXPECT_FALSE(MenuItem::doesMenuGroupExist(owner(), "Nimbrel"));

    // Appended to the windows group, so it becomes that group's last item.
    auto item = std::make_unique<RecordingMenuItem>(owner(), message, windows, reached);
    ASSERT_NE(item->getAIMenuItemHandle(), nullptr);
    EXPECT_EQ(menus.getItems(windows).back().text, "Recording \xE2\x9C\x93");
    EXPECT_EQ(menus.choose(host, "Recording \xE2\x9C\x93"), kNoErr);
    EXPECT_EQ(menus.updateMenus(host), kNoErr);
    // Choosing the item sends go, and updating the menus sends update, each once.
    EXPECT_EQ(reached, (std::vector<std::string>{"go", "update"}));
    AIMenuMessage other{};
    other.menuItem = item->getAIMenuItemHandle();
    EXPECT_EQ(owner().message("AI Menu", "AI Other", &other), kUnhandledMsgErr);

    EXPECT_TRUE(item->isEnabled());
    item->enable(false);
    EXPECT_FALSE(item->isEnabled());
    // The host refuses to choose a disabled item.
    EXPECT_EQ(menus.choose(host, "Recording \xE2\x9C\x93"), kRefusedErr);
    EXPECT_FALSE(item->hasCheckMark());
    item->setCheckMark(true);
    EXPECT_TRUE(item->hasCheckMark());

    // Uninstalled: gone from the host, still registered; its queries answer false.
    item->unInstallAIMenuItem();
    EXPECT_EQ(item->getAIMenuItemHandle(), nullptr);
    EXPECT_EQ(menus.findItem("Recording \xE2\x9C\x93"), nullptr);
    EXPECT_FALSE(item->hasCheckMark());
    EXPECT_EQ(owner().getMenuItems().back(), item.get());
    item.reset();
    // Destroying the uninstalled item removes it from the registry, leaving the test plug-in's two
    // items.
    EXPECT_EQ(owner().getMenuItems().size(), 2u);

    // The destructor removes a host item that is still installed.
    auto second = std::make_unique<RecordingMenuItem>(owner(), message, windows, reached);
    second.reset();
    EXPECT_EQ(menus.findItem("Recording \xE2\x9C\x93"), nullptr);
}

TEST_F(Registrations, AnnotatorsAreActiveUntilUninstalledAndConvertToViewCoordinates)
{
    auto annotator = std::make_unique<RecordingAnnotator>(owner(), message, reached);
    AIAnnotatorHandle const handle = annotator->getAIAnnotatorHandle();
    ASSERT_NE(handle, nullptr);
    auto& annotators = host.service<HostSim::Annotators>();
    // The handle routes both selectors to the same annotator, in send order.
    EXPECT_EQ(annotators.send(host, handle, "AI Draw"), kNoErr);
    EXPECT_EQ(annotators.send(host, handle, "AI Invalidate"), kNoErr);
    EXPECT_EQ(reached, (std::vector<std::string>{"draw", "invalidate"}));

    auto& views = host.service<HostSim::DocumentViews>();
    views.origin = {100, 500};
    views.zoom = 2;
    AIRect view{};
    // With origin (100, 500) and zoom 2, x maps to (x − 100) × 2 and y to (500 − y) × 2: left 110
    // gives 20, top 480 gives 40, bottom 400 gives 200, and right 130.4 gives 60.8, rounded to 61.
    annotator->artworkCoordinatesToViewCoordinates({110, 480, 130.4, 400}, view);
    EXPECT_EQ(view.left, 20);
    EXPECT_EQ(view.top, 40);
    EXPECT_EQ(view.right, 61);
    EXPECT_EQ(view.bottom, 200);

    annotator->unInstallAIAnnotator();
    // Uninstalling deactivates the host's annotator but keeps it in the plug-in's registry until
    // the object is destroyed.
    EXPECT_FALSE(annotators.annotators.find(handle)->active);
    EXPECT_EQ(owner().getAnnotators().size(), 1u);
    annotator.reset();
    EXPECT_TRUE(owner().getAnnotators().empty());
}

TEST_F(Registrations, ARefusedRegistrationLeavesAnUnregisteredObjectSilently)
{
    struct Row {
        char const* suite;
        char const* function;
        // Counts the registry that the row's object would join.
        std::function<std::size_t(Plugin&)> registered;
        // Builds the object as a temporary, so it is destroyed before the count is compared; the
        // comparison therefore also covers its destructor.
        std::function<void()> make;
    };
    std::string const group = MenuItem::getOrCreateNimbrelWindowsMenuGroup(owner(), message);
    std::vector<Row> const rows = {
        {kAINotifierSuite, "AddNotifier", [](Plugin& p) { return p.getNotifiers().size(); },
         [&] { RecordingNotifier(owner(), message, reached); }},
        {kAITimerSuite, "AddTimer", [](Plugin& p) { return p.getTimers().size(); },
         [&] { RecordingTimer(owner(), message, reached); }},
        {kAIMenuSuite, "AddMenuItem", [](Plugin& p) { return p.getMenuItems().size(); },
         [&] { RecordingMenuItem(owner(), message, group, reached); }},
        // The item's text cannot be made.
        {kAIUnicodeStringSuite, "NewString", [](Plugin& p) { return p.getMenuItems().size(); },
         [&] { RecordingMenuItem(owner(), message, group, reached); }},
        {kAIAnnotatorSuite, "AddAnnotator", [](Plugin& p) { return p.getAnnotators().size(); },
         [&] { RecordingAnnotator(owner(), message, reached); }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.function);
        std::size_t const before = row.registered(owner());
        LogCapture const log(log4cxx::Logger::getLogger("com"));
        // Makes the host answer the next call of this suite function with kRefusedErr.
        host.failNext(row.suite, row.function, kRefusedErr);
        // On a refusal the constructor neither throws nor logs anything under the "com" logger.
        EXPECT_NO_THROW(row.make());
        EXPECT_EQ(row.registered(owner()), before);
        EXPECT_TRUE(log.lines().empty());
        // The refusal was the host's answer to the registration.
        ASSERT_FALSE(host.calls().empty());
        // Scans the whole host call record, because the refused function need not be the last call
        // that the construction made.
        bool refused = false;
        for (auto const& call : host.calls())
            refused = refused || (call.function == row.function && call.result == kRefusedErr);
        EXPECT_TRUE(refused);
    }
    // No recording object received a host message in any row.
    EXPECT_TRUE(reached.empty());
}

TEST_F(Registrations, ThePanelControllerAndDocumentTrackerGoBeforeTheRegistries)
{
    // When they go, the tracker and the panel API controller remove their notifiers from the plug-in's
    // registry, which must still be there.
    std::vector<bool> stillRegistered;
    // Runs as the deleter of each shared pointer: it records whether the notifier is still in its
    // plug-in's registry at that moment, then deletes it, which unregisters it.
    auto const unregister = [&stillRegistered](Notifier* notifier) {
        auto const& notifiers = notifier->getPlugin().getNotifiers();
        stillRegistered.push_back(std::find(notifiers.begin(), notifiers.end(), notifier) != notifiers.end());
        delete notifier;
    };
    Plugin& plugin = owner();
    auto* trackerNotifier = new RecordingNotifier(plugin, message, reached);
    auto* apiNotifier = new RecordingNotifier(plugin, message, reached);
    // The shared pointers hold null but keep their deleters, which std::shared_ptr still calls
    // when the plug-in lets go of them during shutdown.
    plugin.setDocumentTracker(
        std::shared_ptr<DocumentTracker>(nullptr, [=](DocumentTracker*) { unregister(trackerNotifier); }));
    plugin.setHostedAPI(std::shared_ptr<HostedAPI>(nullptr, [=](HostedAPI*) { unregister(apiNotifier); }));
    // this->plugin names the fixture's plug-in object, because the local reference named plugin
    // hides it.
    ASSERT_EQ(this->plugin.shutdown(), kNoErr);
    // Both notifiers were still registered when their owners went, so the registries outlived the
    // tracker and the controller.
    EXPECT_EQ(stillRegistered, (std::vector<bool>{true, true}));
}
