#include "AISorvanta/tests/WindowsInHost.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/HostedAPI.h"
#include "AIPluginCore/MenuItem.h"
#include "HostSim/Registrations.h"

#include <gtest/gtest.h>

namespace Nimbrel::Testing {
namespace {

using nlohmann::json;

using SorvantaPluginWindows = WindowsInHost;

TEST_F(SorvantaPluginWindows, BothWindowsFollowTheCurrentDocumentOnlyWhenItChanges)
{
    AIDocumentHandle const first = actions.open(json{{"layers", {{{"name", "First"}}}}});
    openLayersPanel();
    openObjectsPanel();
    auto lastIDs = [&] {
        return std::make_pair(layersPushes().back()["data"]["model"].value("documentID", ""),
                              objectsPushes().back()["data"]["model"].value("documentID", ""));
    };
    std::string const firstID = currentDocument()->getID();
    EXPECT_EQ(lastIDs(), std::make_pair(firstID, firstID));

    AIDocumentHandle const second = actions.open(json{{"layers", {{{"name", "Second"}}}}});
    std::string const secondID = currentDocument()->getID();
    ASSERT_NE(secondID, firstID);
    EXPECT_EQ(lastIDs(), std::make_pair(secondID, secondID));
    EXPECT_EQ(layersPushes().back()["data"]["model"]["layers"], (json{{{"name", "Second"}, {"processingSteps", {{"group", ""}, {"type", ""}}}}}));

    // An edit of a document that is not the current one reaches neither window.
    std::size_t const layersBefore = layersPushes().size();
    std::size_t const objectsBefore = objectsPushes().size();
    actions.change(first);
    EXPECT_EQ(layersPushes().size(), layersBefore);
    EXPECT_EQ(objectsPushes().size(), objectsBefore);

    actions.activate(first);
    EXPECT_EQ(lastIDs(), std::make_pair(firstID, firstID));

    // Closing the last documents leaves both windows without one.
    actions.close(first);
    actions.close(second);
    EXPECT_EQ(layersPushes().back()["data"]["model"]["document"], (json{{"valid", false}}));
    EXPECT_EQ(objectsPushes().back()["data"]["model"]["document"], (json{{"valid", false}}));
    EXPECT_TRUE(sorvanta().getDocumentTracker()->getDocuments().empty()) << "a closed document came back";
}

TEST_F(SorvantaPluginWindows, AClosedPanelStillFollowsTheDocumentForItsNextOpening)
{
    actions.open(json{{"layers", {{{"name", "First"}}}}});
    openLayersPanel();
    layersWindow().unloadExtension();
    std::size_t const before = layersPushes().size();
    actions.open(json{{"layers", {{{"name", "Second"}}}}});
    // The window rebuilt its model and pushed it, though nobody listens while the panel is closed.
    EXPECT_EQ(layersWindow().getDocument(), currentDocument());
    EXPECT_EQ(layersPushes().size(), before + 1);
}

TEST_F(SorvantaPluginWindows, AfterThePanelsClosedMissingModelKeysReadAsEmpty)
{
    AIDocumentHandle const document = actions.open(
        json{{"layers", {{{"name", "Die"}, {"step", {{"group", "Legend"}, {"type", "Text"}}}}}}});
    json const before = actions.dump(document);
    openLayersPanel();
    openObjectsPanel();
    layersWindow().unloadExtension();
    objectsWindow().unloadExtension();
    ASSERT_EQ(layersWindow().getDocument(), currentDocument());

    // The layer window's emptied model has no layer entries: the layer is found, its entry is not.
    EXPECT_TRUE(layersWindow().changeModel("setProcessingStepsGroup", {{"layerName", "Die"}, {"group", "Structural"}},
                                           taskFace));
    EXPECT_EQ(takeMessageTypes(), std::vector<std::string>{"Model Layer not found"});
    EXPECT_EQ(actions.dump(document), before);

    // The objects window's emptied model has no "current" and no "change": both read as empty texts.
    EXPECT_TRUE(objectsWindow().changeModel("setChangeGroup", {{"group", "Structural"}}, taskFace));
    json const change = objectsWindow().getModel()["change"];
    EXPECT_EQ(change.value("group", ""), "Structural");
    EXPECT_EQ(change.value("type", ""), "Cutting");
    EXPECT_EQ(change.value("colorant", ""), "Cutting");
}


// A second start-up keeps what the first made and adds no second set of menu items; shut-down takes the panel
// API controller and the document tracker down, and leaves the windows and menu items to the destructor.
TEST_F(SorvantaPluginWindows, ASecondStartUpAddsNothingAndShutDownLeavesWindowsAndMenuItemsToTheDestructor)
{
    auto& menus = host.service<HostSim::Menus>();
    auto const hostItems = [&] { return menus.getItems(AIPluginCore::kNimbrelWindowsMenuGroup).size(); };
    ASSERT_EQ(hostItems(), 3u);
    AIPluginCore::HostedAPI* const api = sorvanta().getHostedAPI();
    AIPluginCore::DocumentTracker* const tracker = sorvanta().getDocumentTracker();
    ASSERT_NE(api, nullptr);
    ASSERT_NE(tracker, nullptr);
    auto const layers = sorvanta().getProcessingStepsWindow();
    auto const objects = sorvanta().getProcessingStepsForObjectsWindow();
    auto const items = sorvanta().getMenuItems();
    ASSERT_EQ(items.size(), 3u);
    // What the destructor releases: the windows and the menu items.
    auto const expectWindowsAndItemsKept = [&] {
        EXPECT_EQ(sorvanta().getProcessingStepsWindow(), layers);
        EXPECT_EQ(sorvanta().getProcessingStepsForObjectsWindow(), objects);
        EXPECT_EQ(sorvanta().getMenuItems(), items);
    };

    SPInterfaceMessage message{};
    message.d.self = plugin.getRef();
    message.d.globals = object();
    message.d.basic = host.basicSuite();
    ASSERT_EQ(sorvanta().startupPlugin(message), kNoErr);
    EXPECT_EQ(sorvanta().getHostedAPI(), api);
    EXPECT_EQ(sorvanta().getDocumentTracker(), tracker);
    expectWindowsAndItemsKept();
    EXPECT_EQ(hostItems(), 3u);

    ASSERT_EQ(sorvanta().shutdownPlugin(message), kNoErr);
    EXPECT_EQ(sorvanta().getHostedAPI(), nullptr);
    EXPECT_EQ(sorvanta().getDocumentTracker(), nullptr);
    expectWindowsAndItemsKept();
    EXPECT_EQ(object()->getMenuItems().size(), 3u) << "the items stay registered with the plug-in";
    EXPECT_EQ(hostItems(), 0u) << "the host no longer shows them";
}

} // namespace
} // namespace Nimbrel::Testing
