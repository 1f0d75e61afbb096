// The menu item that shows a panel window, with a window controller whose loading is recorded.
#include "AIPluginCore/CEPWindowController.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/WindowMenuItem.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSim/Registrations.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <memory>

using namespace Nimbrel;
using namespace Nimbrel::AIPluginCore;
using namespace Nimbrel::Testing;

namespace {

// Window controller whose loadExtension only counts its calls, so a test can see how often
// choosing the menu item loads the panel.
class RecordingWindow : public CEPWindowController {
public:
    RecordingWindow(Plugin& plugin) : CEPWindowController(plugin, "com.nimbrel.test.window") {}
    // Comma expression: increments loads, then reports success.
    PlugPlugErrorCode loadExtension() override { return ++loads, kPlugPlugErrorCode_success; }
    void onWindowOpened() override {}
    void onWindowClosed() override {}
    int loads = 0;
};

class WindowItems : public PluginInHost {
protected:
    WindowItems()
    {
        // The plug-in is started first so that getRef gives the reference the item's message
        // carries.
        EXPECT_EQ(plugin.startup(), kNoErr);
        message.d.self = plugin.getRef();
        // The window is driven by hand here, not by the panel runtime.
        CEPExtensionController::setCSXSPlugPlugSetupComplete(false);
    }

    SPInterfaceMessage message{};
    HostSim::Host::MessageScope scope{host};
};

} // namespace

TEST_F(WindowItems, ChoosingOpensAClosedOrHiddenWindowAndTheCheckMarkFollowsVisibility)
{
    auto window = std::make_shared<RecordingWindow>(*object());
    WindowMenuItem item(*object(), message, window, kNimbrelWindowsMenuGroup, "Panel");
    auto& menus = host.service<HostSim::Menus>();

    // The first choice loads the window; once handleWindowReady has run, choosing again leaves
    // loads at 1.
    EXPECT_EQ(menus.choose(host, "Panel"), kNoErr);
    EXPECT_EQ(window->loads, 1);
    window->handleWindowReady();
    EXPECT_EQ(menus.choose(host, "Panel"), kNoErr);
    EXPECT_EQ(window->loads, 1);
    EXPECT_EQ(menus.updateMenus(host), kNoErr);
    EXPECT_TRUE(item.hasCheckMark());

    // Hiding the window clears the check mark at the next update, and choosing then loads the
    // window a second time.
    window->handleAdobeWindowVisibilityChanged(false);
    EXPECT_EQ(menus.updateMenus(host), kNoErr);
    EXPECT_FALSE(item.hasCheckMark());
    EXPECT_EQ(menus.choose(host, "Panel"), kNoErr);
    EXPECT_EQ(window->loads, 2);
    EXPECT_EQ(item.getWindowController(), window);
}

TEST_F(WindowItems, WithoutAWindowTheItemSaysSoAndHandlesNothing)
{
    LogCapture const log(getLogger());
    // A null controller is logged once at construction; both handlers then answer
    // kUnhandledMsgErr, and choosing logs its own error.
    WindowMenuItem item(*object(), message, nullptr, kNimbrelWindowsMenuGroup, "No Panel");
    EXPECT_EQ(log.count("ERROR windows menu created without valid window controller"), 1u);
    AIMenuMessage menu{};
    EXPECT_EQ(item.goMenuItem(menu), kUnhandledMsgErr);
    EXPECT_EQ(log.count("ERROR no window controller -> cannot display window"), 1u);
    EXPECT_EQ(item.updateMenuItem(menu), kUnhandledMsgErr);
    EXPECT_FALSE(item.hasCheckMark());
}
