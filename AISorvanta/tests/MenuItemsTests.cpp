/*
 * Checks the plug-in's three menu items in the Windows group of a simulated host: their order and
 * localised text, that "Create Erasor Objects" is enabled only while a document is open, that the
 * window items open their panels even without a document, and what the erasor command makes. Every
 * text is compared through `translated`, so the tests hold whatever the current translation says.
 * The erasor layer is recognised by a true flag under the "Nimbrel" entry of a layer's dictionary,
 * and two helpers split a dumped form on that flag. The erasor tests open kErasorForm, select art
 * and compare dumps taken before and after choosing the item.
 */
#include "AISorvanta/tests/WindowsInHost.h"

#include "AIPluginCore/MenuItem.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/ProcessingStepsLayer.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/Registrations.h"
#include "SystemCore/LocalizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// The key is looked up with the setup named after the plug-in's logger, so the expected texts
// follow the same translation.
std::string translated(char const* key)
{
    return SystemCore::LocalizationManager::getInstance().localize(key,
                                                                   SystemCore::LocalizationSetup(AISorvanta::kLoggerName));
}

// Art in a step layer, painted with overprint and transparency, and art in a layer without step.
json const kErasorForm = {
    {"page", {200, 200}},
    {"customColors", {{{"name", "Varnish"}, {"flags", "spot"}, {"cmyk", {0, 0, 0.2, 0}}}}},
    {"layers",
     {{{"name", "Varnish"},
       {"step", {{"group", "Varnish"}, {"type", "Gloss"}, {"colorant", "Varnish"}}},
       {"art",
        {{{"type", "path"}, {"id", "gloss"}, {"bounds", {10, 90, 90, 10}}, {"fill", {{"spot", "Varnish"}}},
          {"fillOverprint", true}, {"blend", {{"mode", 2}, {"opacity", 0.5}}}}}}},
      {{"name", "Art"},
       {"art", {{{"type", "path"}, {"id", "red"}, {"bounds", {0, 100, 100, 0}}, {"fill", {{"cmyk", {0, 1, 1, 0}}}}}}}}}}};

class MenuItemsTest : public WindowsInHost {
protected:
    HostSim::Menus& menus() { return host.service<HostSim::Menus>(); }
    // The layers of the document's form whose "dictionary" marks them as the erasor layer.
    std::vector<json> erasorLayers(AIDocumentHandle document)
    {
        // A layer with no dictionary, or no "Nimbrel" entry, or no mark, counts as not marked.
        std::vector<json> found;
        json const form = actions.dump(document);
        for (json const& layer : form["layers"])
            if (layer.value("dictionary", json::object())
                    .value("Nimbrel", json::object())
                    .value(AISorvanta::kErasorLayerMarkKey, false))
                found.push_back(layer);
        return found;
    }
    // The document's layers other than the erasor layer.
    json otherLayers(json const& form)
    {
        // This is the complement of erasorLayers, but applied to a form the caller has already
        // dumped.
        json layers = json::array();
        for (json const& layer : form["layers"])
            if (!layer.value("dictionary", json::object())
                     .value("Nimbrel", json::object())
                     .value(AISorvanta::kErasorLayerMarkKey, false))
                layers.push_back(layer);
        return layers;
    }
};

TEST_F(MenuItemsTest, ThreeItemsInTheWindowsGroupInOrder)
{
    Strings texts;
    for (auto const& item : menus().getItems(AIPluginCore::kNimbrelWindowsMenuGroup)) texts.push_back(item.text);
    EXPECT_EQ(texts, (Strings{translated("Layer Metadata"), translated("Processing Steps For Objects"),
                              translated("Create Erasor Objects")}));
    // The plug-in itself holds exactly three items, so the group holds no extra items beyond the
    // three checked above.
    EXPECT_EQ(sorvanta().getMenuItems().size(), 3u);
}

TEST_F(MenuItemsTest, TheErasorItemIsEnabledOnlyWithACurrentDocument)
{
    auto erasorEnabled = [&] {
        // The enabled state is read only after updateMenus, which is where the host recomputes it.
        EXPECT_EQ(menus().updateMenus(host), kNoErr);
        return menus().items.find(menus().findItem(translated("Create Erasor Objects")))->enabled;
    };
    EXPECT_FALSE(erasorEnabled());
    // While the item is disabled, choosing it is answered kRefusedErr.
    EXPECT_EQ(menus().choose(host, translated("Create Erasor Objects")), kRefusedErr);
    AIDocumentHandle const document = actions.open(kErasorForm);
    EXPECT_TRUE(erasorEnabled());
    actions.close(document);
    EXPECT_FALSE(erasorEnabled());
}

TEST_F(MenuItemsTest, TheWindowItemsOpenTheirPanelsAlsoWithoutDocument)
{
    auto& runtime = HostSim::PanelRuntime::get();
    // Choosing one window item loads only its own panel.
    EXPECT_EQ(menus().choose(host, translated("Layer Metadata")), kNoErr);
    EXPECT_TRUE(runtime.isLoaded(AISorvanta::kProcessingStepsWindowExtensionID));
    EXPECT_FALSE(runtime.isLoaded(AISorvanta::kProcessingStepsForObjectsWindowExtensionID));
    EXPECT_EQ(menus().choose(host, translated("Processing Steps For Objects")), kNoErr);
    EXPECT_TRUE(runtime.isLoaded(AISorvanta::kProcessingStepsForObjectsWindowExtensionID));
    openLayersPanel();
    ASSERT_FALSE(layersPushes().empty());
    // With no document open, the Layers panel is told the document is not valid.
    EXPECT_EQ(layersPushes().back()["data"]["model"], (json{{"document", {{"valid", false}}}}));
}

TEST_F(MenuItemsTest, CreateErasorObjectsTwiceGivesTwoWhiteKnockoutCopySetsInOneLayer)
{
    AIDocumentHandle const document = actions.open(kErasorForm);
    json const before = actions.dump(document);
    // Both objects are selected, but only "gloss" lies in a step layer.
    actions.selectArt(document, {"gloss", "red"});

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(menus().choose(host, translated("Create Erasor Objects")), kNoErr);
        json const after = actions.dump(document);
        // There is one layer more in both rounds, so the second round reuses the erasor layer.
        EXPECT_EQ(after["layers"].size(), before["layers"].size() + 1);
        // Selection state is stripped from both sides. Everything outside the erasor layer must
        // still equal the form before the first round.
        EXPECT_EQ(withoutSelection(otherLayers(after)), withoutSelection(before)["layers"])
            << "the selected objects keep their paint";
        auto const erasor = erasorLayers(document);
        ASSERT_EQ(erasor.size(), 1u);
        EXPECT_EQ(erasor[0]["name"], translated(AISorvanta::kErasorLayerNameKey));
        // Each round adds exactly one copy, that of "gloss": after round 1 there is 1 copy, after
        // round 2 there are 2.
        ASSERT_EQ(erasor[0]["art"].size(), static_cast<std::size_t>(round)) << "only art of step layers is copied";
        for (json const& copy : erasor[0]["art"]) {
            // Each copy is white in CMYK, without overprint, with the default blend mode and full
            // opacity.
            EXPECT_EQ(copy["fill"], (json{{"cmyk", {0, 0, 0, 0}}})) << copy;
            EXPECT_NE(copy.value("fillOverprint", false), true) << copy;
            json const blend = copy.value("blend", json::object());
            EXPECT_EQ(blend.value("mode", 0), 0) << copy;
            EXPECT_EQ(blend.value("opacity", 1.0), 1.0) << copy;
        }
    }
    EXPECT_EQ(host.escapedExceptions(), Strings{});
}

TEST_F(MenuItemsTest, CreateErasorObjectsForStepLessArtMakesNoLayer)
{
    AIDocumentHandle const document = actions.open(kErasorForm);
    json const before = actions.dump(document);
    // A step-less selection and an empty one both succeed with kNoErr, yet neither adds an erasor
    // layer.
    for (Strings const& selection : {Strings{"red"}, Strings{}}) {
        actions.selectArt(document, selection);
        EXPECT_EQ(menus().choose(host, translated("Create Erasor Objects")), kNoErr);
        EXPECT_EQ(withoutSelection(actions.dump(document))["layers"], withoutSelection(before)["layers"])
            << json(selection);
    }
}

} // namespace
} // namespace Nimbrel::Testing
