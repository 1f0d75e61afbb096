/*
 * Tests of the plug-in in the simulated host, driven through its panel page and its windows menu.
 * The `WindowsInBundle` fixture reads the last model pushed to a panel and keeps the dialog ID
 * that came with it, and each panel call sends that ID back, so `lastModel` must run before the
 * first `call`. The first test sets a step, runs a preflight and sends an unknown change through
 * panel calls, then checks what the document stores and what the panel is shown. The second test
 * chooses the third menu item of the windows group and counts the copies it makes.
 */
#include "AISorvanta/tests/BundleInHost.h"

#include "HostSim/PanelRuntime.h"
#include "HostSim/Registrations.h"
#include "HostSim/SimPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

using nlohmann::json;

constexpr char kAPIExtension[] = "com.nimbrel.illustrator.NimbrelSorvanta.api";
constexpr char kLayerPanel[] = "com.nimbrel.illustrator.sorvanta.processingsteps";
// The menu group whose items `windowItems` reads; the tests take its third item as the erasor
// command.
constexpr char kWindowsGroup[] = "NimbrelWindowsGroup";

// A die line layer with its step, artwork without one, and a varnish layer with art in process colours.
json const kCarton = {
    {"page", {200, 200}},
    {"artboards", {{{"name", "Front"}, {"rect", {0, 200, 200, 0}}}}},
    {"layers",
     {{{"name", "Die line"},
       {"step", {{"group", "Structural"}, {"type", "Cutting"}}},
       {"art", {{{"type", "path"}, {"id", "die"}, {"bounds", {10, 190, 190, 10}}, {"stroke", {{"cmyk", {0, 1, 0, 0}}}}}}}},
      {{"name", "Varnish"},
       {"step", {{"group", "Varnish"}, {"type", ""}}},
       {"art", {{{"type", "path"}, {"id", "gloss"}, {"bounds", {20, 180, 180, 20}}, {"fill", {{"cmyk", {0, 0, 0.3, 0}}}}}}}},
      {{"name", "Artwork"},
       {"art", {{{"type", "path"}, {"id", "art"}, {"bounds", {0, 200, 200, 0}}, {"fill", {{"cmyk", {0.5, 0, 0, 0}}}}}}}}}}};

class WindowsInBundle : public BundleInHost {
protected:
    // The model of the last push to the layer panel; the dialog ID it came with in `dialogID`.
    json lastModel(HostSim::SimPanel const& panel)
    {
        // Pumping first delivers the pushes still queued, so the newest model is read rather than
        // an older one.
        HostSim::PanelRuntime::get().pump();
        // No push yet gives a null model and leaves `dialogID` as it was.
        if (panel.models().empty()) return nullptr;
        dialogID = panel.models().back()["data"]["dialogID"];
        return panel.models().back()["data"]["model"];
    }
    json call(HostSim::SimPanel& panel, char const* function, json parameters)
    {
        // Every call carries the dialog ID of the last model read; without it the call would not
        // name the open dialog.
        parameters["dialogID"] = dialogID;
        std::optional<json> const answer = panel.call(function, parameters);
        // An unanswered call gives null, so the checks on `answer["success"]` fail rather than
        // throw.
        return answer ? *answer : json();
    }
    std::vector<HostSim::Menus::Item> windowItems() { return host.service<HostSim::Menus>().getItems(kWindowsGroup); }

    std::string dialogID;
};

TEST_F(WindowsInBundle, TheLayerPanelSetsStepsAndPreflightsThroughPanelCalls)
{
    AIDocumentHandle const document = actions.open(kCarton);
    HostSim::SimPanel panel(kLayerPanel, kAPIExtension);
    panel.ready();
    json model = lastModel(panel);
    ASSERT_EQ(model["document"], (json{{"valid", true}})) << model;
    ASSERT_EQ(model["layers"].size(), 3u);

    // In kCarton's order, layer 2 is "Artwork", the layer that starts without a step, so the group
    // set here is new.
    json answer = call(panel, "dialog.changeModel",
                       {{"change", "setProcessingStepsGroup"}, {"parameters", {{"layerName", "Artwork"}, {"group", "White"}}}});
    EXPECT_EQ(answer["success"], true) << answer;
    json const stored = actions.dump(document)["layers"][2]["step"];
    EXPECT_EQ(stored["group"], "White");
    EXPECT_EQ(lastModel(panel)["layers"][2]["processingSteps"]["group"], "White");

    answer = call(panel, "dialog.doAction", {{"action", "preflight"}, {"parameters", json::object()}});
    EXPECT_EQ(answer["success"], true) << answer;
    model = lastModel(panel);
    ASSERT_TRUE(model.contains("preflight")) << model;
    EXPECT_TRUE(model["preflight"]["reportID"].is_string());
    // Any of the four severities passes; the test only requires that one was given.
    std::vector<std::string> const severities = {"Error", "Warning", "Info", "Ok"};
    EXPECT_NE(std::find(severities.begin(), severities.end(), model["preflight"]["severity"]), severities.end());

    // "renameLayer" is not a change the panel knows, so it fails with exactly one message of type
    // "Unknown change".
    answer = call(panel, "dialog.changeModel", {{"change", "renameLayer"}, {"parameters", json::object()}});
    EXPECT_EQ(answer["success"], false);
    EXPECT_EQ(answer["error"], "Execution Failure");
    ASSERT_EQ(answer["messages"].size(), 1u) << answer;
    EXPECT_EQ(answer["messages"][0]["type"], "Unknown change");

    // Without a document a step change answers without change.
    actions.close(document);
    // Closing the document pushes a model whose document is marked not valid.
    EXPECT_EQ(lastModel(panel)["document"], (json{{"valid", false}}));
    std::size_t const pushes = panel.models().size();
    answer = call(panel, "dialog.changeModel",
                  {{"change", "setProcessingStepsGroup"}, {"parameters", {{"layerName", "Artwork"}, {"group", "White"}}}});
    EXPECT_EQ(answer["success"], true) << answer;
    // The push count before and after shows that the change answered success but pushed no new
    // model.
    EXPECT_EQ(panel.models().size(), pushes);
    EXPECT_TRUE(host.escapedExceptions().empty());
}

TEST_F(WindowsInBundle, CreateErasorObjectsTwiceGivesTwoCopySetsInOneLayer)
{
    auto& menus = host.service<HostSim::Menus>();
    std::vector<HostSim::Menus::Item> const items = windowItems();
    ASSERT_EQ(items.size(), 3u);
    std::string const erasor = items[2].text;
    // Menus are refreshed before each read, because the enabled state only changes on an update.
    auto erasorEnabled = [&] {
        EXPECT_EQ(menus.updateMenus(host), kNoErr);
        return windowItems()[2].enabled;
    };
    EXPECT_FALSE(erasorEnabled());

    AIDocumentHandle const document = actions.open(kCarton);
    EXPECT_TRUE(erasorEnabled());
    std::size_t const layers = actions.dump(document)["layers"].size();
    // "art" lies on the step-less Artwork layer, so choosing the item adds no layer.
    actions.selectArt(document, {"art"});
    EXPECT_EQ(menus.choose(host, erasor), kNoErr);
    EXPECT_EQ(actions.dump(document)["layers"].size(), layers) << "art without step makes no erasor layer";

    actions.selectArt(document, {"die", "gloss", "art"});
    EXPECT_EQ(menus.choose(host, erasor), kNoErr);
    EXPECT_EQ(menus.choose(host, erasor), kNoErr);
    json const after = actions.dump(document);
    // Two choices add only one layer: the second puts its copies into the layer the first made.
    ASSERT_EQ(after["layers"].size(), layers + 1);
    std::size_t copies = 0;
    for (json const& layer : after["layers"])
        if (layer.value("dictionary", json::object()).value("Nimbrel", json::object()).value("ErasorForProcessingStepObjects", false)) {
            for (json const& art : layer["art"]) {
                ++copies;
                for (char const* paint : {"fill", "stroke"}) {
                    // Each painted fill or stroke of a copy must be CMYK all zero; an unpainted
                    // one is left out of the check.
                    if (art.contains(paint) && art[paint] != "none") {
                        EXPECT_EQ(art[paint], (json{{"cmyk", {0, 0, 0, 0}}})) << art;
                    }
                }
            }
        }
    // "die" and "gloss" are the two step objects, so two choices give 2 × 2 = 4 copies.
    EXPECT_EQ(copies, 4u) << "two sets of the two step objects";
    EXPECT_TRUE(host.escapedExceptions().empty());
}

} // namespace
} // namespace Nimbrel::Testing
