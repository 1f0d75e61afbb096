/*
 * Drives the test plug-in's CEP window controllers through a simulated panel runtime. Events are
 * dispatched the way the panel or host would send them, and the runtime is pumped after each step.
 * The tests then check readiness, visibility, whether the extension is loaded, how often each
 * window opened and closed, and which model pushes reached the page. Further tests cover a failed
 * load, the removal of listeners, dialog IDs, and the exact JSON text of model pushes.
 */
#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/tests/PanelPluginSupport.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/SimPanel.h"
#include "HostSim/User.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

using HostSim::PanelRuntime;
using nlohmann::json;

// Sends one application-scoped event for host "ILST" through the runtime; a failed dispatch fails
// the test but returns only from this helper, so the caller's loop goes on.
void dispatch(char const* type, char const* extensionID, char const* data)
{
    csxs::event::Event const event{type, csxs::event::kEventScope_Application, "ILST", extensionID, data};
    ASSERT_EQ(PanelRuntime::get().dispatchEvent(&event), kPlugPlugErrorCode_success);
}

// Every step is something that happens to the layers window; a row is a sequence of them and what the window
// looks like afterwards.
struct WindowRow {
    // Step names separated by spaces, read in order; an unknown name fails the row.
    std::string steps;
    // Expected final readiness, visibility and loaded state; the runtime must agree with the
    // controller on loaded.
    bool ready, visible, loaded;
    // Expected counts of the controller's opened and closed calls, and of model pushes the page
    // received.
    int opened, closed, pushes;
};

// The rows read as rules. Ready events count only with the layers panel's exact ID. A visibility
// event before ready is ignored; after ready, only the exact texts "true" and "false" change
// visibility. Closing, unloading or removing listeners clears ready but keeps the last visibility,
// and a second close or unload counts nothing. A window that closes and becomes ready again opens
// and pushes a second time. Only the exact layers ID inside an unload event's XML unloads the
// window.
std::vector<WindowRow> const kWindowRows{
    {"", false, false, false, 0, 0, 0},
    {"ready", true, true, false, 1, 0, 1},
    {"ready ready", true, true, false, 1, 0, 1},
    {"ready loadedEvent", true, true, false, 1, 0, 1},
    {"readyOther readyNull readyPrefix", false, false, false, 0, 0, 0},
    {"visibleFalse ready", true, true, false, 1, 0, 1},
    {"visibleTrue", false, false, false, 0, 0, 0},
    {"ready visibleFalse", true, false, false, 1, 0, 1},
    {"ready visibleFalse visibleTrue", true, true, false, 1, 0, 1},
    {"ready visibleFalse visibleTRUE", true, false, false, 1, 0, 1},
    {"ready visibleFalse visible1", true, false, false, 1, 0, 1},
    {"ready visibleFalse visibleNull", true, false, false, 1, 0, 1},
    {"ready visibleFalseOther", true, true, false, 1, 0, 1},
    {"load", false, false, true, 0, 0, 0},
    {"load ready hide show", true, true, true, 1, 0, 1},
    {"load ready hide", true, false, true, 1, 0, 1},
    {"load ready close", false, true, false, 1, 1, 1},
    {"load ready hide close", false, false, false, 1, 1, 1},
    {"load ready close ready", true, true, false, 2, 1, 2},
    {"load close", false, false, false, 0, 0, 0},
    {"ready unload", false, true, false, 1, 1, 1},
    {"ready unload unload", false, true, false, 1, 1, 1},
    {"unload", false, false, false, 0, 0, 0},
    {"load ready unloadOther unloadPrefix unloadLonger unloadNoData unloadGarbled", true, true, true, 1, 0, 1},
    {"load ready unloadEvent", false, true, false, 1, 1, 1},
    {"ready remove", false, true, false, 1, 1, 1},
    {"remove", false, false, false, 0, 0, 0},
};

// Lets gtest print a failing row as its step text instead of raw bytes.
void PrintTo(WindowRow const& row, std::ostream* out)
{
    *out << '"' << row.steps << '"';
}

class WindowStates : public PanelPluginTest, public ::testing::WithParamInterface<WindowRow> {};

TEST_P(WindowStates, FollowReadyVisibleAndUnloaded)
{
    WindowRow const& row = GetParam();
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    auto& window = panelPlugin().layers();
    auto& runtime = PanelRuntime::get();
    std::istringstream steps(row.steps);
    // Each word is one step.
    for (std::string step; steps >> step;) {
        if (step == "ready") page.ready();
        else if (step == "readyOther") dispatch(AIPluginCore::kWindowReadyEventType, "com.nimbrel.test.elsewhere", nullptr);
        else if (step == "readyNull") dispatch(AIPluginCore::kWindowReadyEventType, nullptr, nullptr);
        else if (step == "readyPrefix") dispatch(AIPluginCore::kWindowReadyEventType, "com.nimbrel.test", nullptr);
        else if (step == "loadedEvent") page.loaded();
        else if (step == "visibleTrue") dispatch(csxs::event::kWindowVisibilityChangedEventType, kLayersPanelID, "true");
        else if (step == "visibleFalse") dispatch(csxs::event::kWindowVisibilityChangedEventType, kLayersPanelID, "false");
        else if (step == "visibleTRUE") dispatch(csxs::event::kWindowVisibilityChangedEventType, kLayersPanelID, "True");
        else if (step == "visible1") dispatch(csxs::event::kWindowVisibilityChangedEventType, kLayersPanelID, "1");
        else if (step == "visibleNull") dispatch(csxs::event::kWindowVisibilityChangedEventType, kLayersPanelID, nullptr);
        else if (step == "visibleFalseOther") dispatch(csxs::event::kWindowVisibilityChangedEventType, kObjectsPanelID, "false");
        else if (step == "show") EXPECT_EQ(runtime.setPanelVisible(kLayersPanelID, true), kPlugPlugErrorCode_success);
        else if (step == "hide") EXPECT_EQ(runtime.setPanelVisible(kLayersPanelID, false), kPlugPlugErrorCode_success);
        else if (step == "load") EXPECT_EQ(window.loadExtension(), kPlugPlugErrorCode_success);
        else if (step == "close") EXPECT_EQ(runtime.closePanel(kLayersPanelID), kPlugPlugErrorCode_success);
        else if (step == "unload") window.unloadExtension();
        else if (step == "unloadEvent")
            dispatch(csxs::event::kExtensionUnloadedEventType, nullptr,
                     "<ExtensionUnloadedEvent><Id>com.nimbrel.test.layers</Id></ExtensionUnloadedEvent>");
        else if (step == "unloadOther")
            dispatch(csxs::event::kExtensionUnloadedEventType, nullptr,
                     "<ExtensionUnloadedEvent><Id>com.nimbrel.test.objects</Id></ExtensionUnloadedEvent>");
        else if (step == "unloadPrefix")
            dispatch(csxs::event::kExtensionUnloadedEventType, nullptr,
                     "<ExtensionUnloadedEvent><Id>com.nimbrel.test.layer</Id></ExtensionUnloadedEvent>");
        else if (step == "unloadLonger")
            dispatch(csxs::event::kExtensionUnloadedEventType, nullptr,
                     "<ExtensionUnloadedEvent><Id>com.nimbrel.test.layers2</Id></ExtensionUnloadedEvent>");
        else if (step == "unloadNoData") dispatch(csxs::event::kExtensionUnloadedEventType, kLayersPanelID, nullptr);
        else if (step == "unloadGarbled")
            dispatch(csxs::event::kExtensionUnloadedEventType, nullptr,
                     "<ExtensionUnloadedEvent><Id>com.nimbrel.test.layers");
        else if (step == "remove") EXPECT_EQ(window.removeEventListeners(), kPlugPlugErrorCode_success);
        else FAIL() << "unknown step " << step;
        // Pumping after every step delivers whatever the step left pending before the next step
        // runs.
        runtime.pump();
    }
    EXPECT_EQ(window.isWindowReady(), row.ready);
    EXPECT_EQ(window.isWindowVisible(), row.visible);
    EXPECT_EQ(window.isExtensionLoaded(), row.loaded);
    EXPECT_EQ(runtime.isLoaded(kLayersPanelID), row.loaded);
    EXPECT_EQ(window.opened, row.opened);
    EXPECT_EQ(window.closed, row.closed);
    EXPECT_EQ(static_cast<int>(page.models().size()), row.pushes);
    // No step touches the objects window, so it must never open.
    EXPECT_EQ(panelPlugin().objects().opened, 0);
    if (row.steps.find("remove") != std::string::npos) {
        // The window closed while both windows' listeners were there, and then its own went.
        EXPECT_EQ(window.readyListenersAtClose, std::vector<std::size_t>(row.closed, 2));
        // Only the other window's ready listener is left.
        EXPECT_EQ(runtime.getListenerCount(AIPluginCore::kWindowReadyEventType), 1u);
    }
}

// Test names are the steps with spaces turned into underscores, or "nothing" for the empty row,
// because gtest names may contain neither spaces nor nothing.
INSTANTIATE_TEST_SUITE_P(Table, WindowStates, ::testing::ValuesIn(kWindowRows),
                         [](::testing::TestParamInfo<WindowRow> const& info) {
                             std::string name = info.param.steps.empty() ? "nothing" : info.param.steps;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST_F(PanelPluginTest, AFailedLoadOfAWindowIsReportedOnce)
{
    TestDialog missing(panelPlugin(), "com.nimbrel.test.missing");
    {
        HostSim::Host::MessageScope const inMessage(host); // as a menu item opens a panel
        // Inside a message, the failed load reaches the user as exactly one alert naming the
        // extension.
        EXPECT_EQ(missing.loadExtension(), kPlugPlugErrorCode_unknownExtension);
    }
    EXPECT_FALSE(missing.isExtensionLoaded());
    auto const& alerts = host.service<HostSim::User>().alerts;
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("com.nimbrel.test.missing"), std::string::npos) << alerts[0].text;
    // The API extension is no window: it reports nothing.
    EXPECT_EQ(panelPlugin().api().unloadExtension(), kPlugPlugErrorCode_extensionNotLoaded);
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(PanelPluginTest, RemovingListenersTriesEveryOneAndReportsAFailure)
{
    auto& window = panelPlugin().objects();
    auto& runtime = PanelRuntime::get();
    std::size_t const before = runtime.getListenerCount(AIPluginCore::kWindowReadyEventType);
    // The window's unload listener is already gone; the other three must still be removed.
    window.CEPExtensionController::removeEventListeners();
    // The first missing listener makes the answer listenerNotFound, but the remaining listeners
    // are still removed, as the lower ready-listener count shows.
    EXPECT_EQ(window.removeEventListeners(), kPlugPlugErrorCode_listenerNotFound);
    EXPECT_EQ(runtime.getListenerCount(AIPluginCore::kWindowReadyEventType), before - 1);
    // A second call finds nothing to remove and again answers listenerNotFound.
    EXPECT_EQ(window.removeEventListeners(), kPlugPlugErrorCode_listenerNotFound);
    // Registering again restores the original count, so the earlier removal was complete.
    EXPECT_EQ(window.registerCSXSEventListeners(), kPlugPlugErrorCode_success);
    EXPECT_EQ(runtime.getListenerCount(AIPluginCore::kWindowReadyEventType), before);
}

// "xxxxxxxx-xxxx-4xxx-Vxxx-xxxxxxxxxxxx": lowercase hexadecimal digits, version 4, variant V one of 8, 9, a, b.
bool isVersion4UUID(std::string const& text)
{
    // Checks the length first, then hyphens at positions 8, 13, 18 and 23 with lowercase hex
    // everywhere else, then the version digit at 14 and the variant at 19.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool const hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        bool const digit = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f');
        if (hyphen ? text[i] != '-' : !digit) return false;
    }
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

TEST_F(PanelPluginTest, DialogIDsAreStableVersion4UUIDsFoundExactly)
{
    auto& layers = panelPlugin().layers();
    auto& objects = panelPlugin().objects();
    // An unknown ID gives null rather than throwing.
    EXPECT_EQ(AIPluginCore::DialogController::getByDialogID(panelPlugin(), "no such dialog"), nullptr);
    std::string const layersID = layers.getDialogID();
    std::string const objectsID = objects.getDialogID();
    EXPECT_TRUE(isVersion4UUID(layersID)) << layersID;
    EXPECT_TRUE(isVersion4UUID(objectsID)) << objectsID;
    EXPECT_NE(layersID, objectsID);
    EXPECT_EQ(AIPluginCore::DialogController::getByDialogID(panelPlugin(), objectsID), &objects);
    std::string upper = layersID;
    // The cast to unsigned char keeps toupper defined for every byte.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Matching is exact: the upper-case form of a valid ID finds nothing.
    EXPECT_EQ(AIPluginCore::DialogController::getByDialogID(panelPlugin(), upper), nullptr);

    // The ID survives closing and reopening, and it is what the pushes carry.
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    page.ready();
    layers.unloadExtension();
    page.ready();
    EXPECT_EQ(layers.getDialogID(), layersID);
    ASSERT_EQ(page.models().size(), 2u);
    for (auto const& push : page.models()) EXPECT_EQ(push["data"]["dialogID"], layersID);
}

TEST_F(PanelPluginTest, ModelPushesAreCompactSortedUTF8Text)
{
    auto& layers = panelPlugin().layers();
    auto& runtime = PanelRuntime::get();
    // Keys are given out of order, and a string and an array hold non-ASCII text, so both sorting
    // and the UTF-8 output show in the text.
    layers.model = json{{"name", "Ebene \xC3\xBC" "ber"}, {"b", json::array({1, "\xE2\x9C\x93", 2.5})},
                        {"a", {{"z", true}, {"y", nullptr}}}};
    // Before the window opened the dialog has no ID yet: the push says so.
    runtime.clearDispatchLog();
    layers.sendModelChanged();
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    page.ready();
    auto const& log = runtime.getDispatchLog();
    std::vector<HostSim::PanelEvent> pushes;
    for (auto const& event : log)
        if (event.type == AIPluginCore::kDialogEventType) pushes.push_back(event);
    ASSERT_EQ(pushes.size(), 2u);
    // Keys sorted at every level, no spaces, and the UTF-8 characters written as they are rather
    // than escaped.
    std::string const model = R"({"a":{"y":null,"z":true},"b":[1,"✓",2.5],"name":"Ebene über"})";
    // The envelope is sorted too: data before event, and dialogID before model.
    EXPECT_EQ(pushes[0].data, R"({"data":{"dialogID":"","model":)" + model + R"(},"event":"modelChanged"})");
    EXPECT_EQ(pushes[1].data,
              R"({"data":{"dialogID":")" + layers.getDialogID() + R"(","model":)" + model + R"(},"event":"modelChanged"})");
    EXPECT_EQ(pushes[1].scope, csxs::event::kEventScope_Application);
    EXPECT_EQ(pushes[1].appId, "Illustrator-AIPluginCore");
    EXPECT_EQ(pushes[1].extensionId, kLayersPanelID);

    // A model that is no object is not pushed; one that cannot be made is logged, and the window still opens.
    for (json const& notAnObject : {json(nullptr), json::array({1})}) {
        layers.model = notAnObject;
        runtime.clearDispatchLog();
        layers.sendModelChanged();
        EXPECT_TRUE(runtime.getDispatchLog().empty()) << notAnObject;
    }
    auto& objects = panelPlugin().objects();
    // The objects window's model now fails to build; the window must become ready regardless.
    objects.failModel = true;
    HostSim::SimPanel objectsPage(kObjectsPanelID, kAPIExtensionID);
    objectsPage.ready();
    EXPECT_TRUE(objects.isWindowReady());
    // No push at all reaches the objects page.
    EXPECT_TRUE(objectsPage.models().empty());
}

} // namespace
} // namespace Nimbrel::Testing
