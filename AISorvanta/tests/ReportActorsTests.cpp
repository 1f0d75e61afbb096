/*
 * Tests the report actors that turn checker results into Trevalis alerts.
 * ReportToTrevalis::findLayerAlert is checked against a plain scan on lists that grow between
 * lookups. The per-object actors are driven through beginVisitLayer, their act callbacks and
 * endVisitLayer over fixture layers, and must raise one alert per layer name, and only from the
 * callbacks listed for them. The layer-level actors run behind their checkers inside a
 * CheckAndActArtVisitor over a document built from JSON. All results are compared as AlertView
 * rows through Testing::view, fixes and selectors included.
 */
#include "AISorvanta/Visitors/ReportActors.h"

#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/Layer.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/tests/PreflightTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Visitors::Actors {
namespace {

using Nimbrel::Testing::AlertView;
using Nimbrel::Trevalis::Alerts::Alert;
using Nimbrel::Trevalis::Alerts::AlertList;
using Nimbrel::Trevalis::Alerts::LayerAlert;
using Severity = Alert::Severity;

// The search as the alert list reads: the first LayerAlert of that type, severity and layer name.
std::shared_ptr<LayerAlert> scanForLayerAlert(AlertList const& alerts, std::string const& type, Severity severity,
                                              std::string const& layerName)
{
    // The walk goes from the front, so when several alerts match, the earliest one wins; this
    // order is the reference the actor's lookup must reproduce.
    for (auto const& alert : alerts) {
        // Plain Alert entries fail the cast and give null, so they are passed over even when their
        // type and severity match.
        auto layerAlert = std::dynamic_pointer_cast<LayerAlert>(alert);
        if (layerAlert && layerAlert->getType() == type && layerAlert->getSeverity() == severity &&
            layerAlert->getLayerName() == layerName)
            return layerAlert;
    }
    // Having no match, an empty list included, gives null, which findLayerAlert must then return
    // too.
    return nullptr;
}

// Lists that grow while an actor searches them, as during a walk, with alerts that differ from each other in
// one field only (type, severity, layer name by case or a blank, or class): the indexed search answers the
// very alert the scan of the list answers.
TEST(ReportToTrevalis, FindLayerAlertAnswersAsAScanOfTheGrowingList)
{
    // The small pools make repeated keys likely: 3 types × 3 severities × 5 names give 45 keys, so
    // many lookups find an alert added earlier in the round.
    std::vector<std::string> const types{"ALERT_PS_0002", "ALERT_PS_0005", "ALERT_PS_0015"};
    std::vector<Severity> const severities{Severity::Error, Severity::Warning, Severity::Info};
    // Names that differ only by case or by a trailing blank check that the lookup compares names
    // exactly, and the empty name is a key like any other.
    std::vector<std::string> const names{"", "Cutting", "cutting", "Cutting ", "White"};
    // A fixed seed makes every run draw the same sequence, so a failure reported with its round
    // and step can be reproduced.
    std::mt19937 random(20261214);
    auto pick = [&random](auto const& values) { return values[random() % values.size()]; };
    auto anyAlert = [&]() -> std::shared_ptr<Alert> {
        // About one draw in five is a plain Alert, which has no layer name and must never be
        // returned.
        if (random() % 5 == 0) return std::make_shared<Alert>(pick(types), pick(severities));
        return std::make_shared<LayerAlert>(pick(types), pick(severities), pick(names));
    };
    std::size_t found = 0;
    for (int round = 0; round < 300; ++round) {
        AlertList alerts;
        // Zero to five alerts exist before the actor is built, so its lookup must also cover
        // entries that were present at construction.
        for (unsigned before = random() % 6; before > 0; --before) alerts.push_back(anyAlert());
        // The actor is given the list the loop keeps appending to, and the assertions below rely
        // on it seeing those later alerts.
        ReportToTrevalis actor(alerts);
        for (int step = 0; step < 80; ++step) {
            // Roughly one step in three appends instead of looking up, so lookups are interleaved
            // with growth and each must account for alerts added since the previous one.
            if (random() % 3 == 0) {
                alerts.push_back(anyAlert());
                continue;
            }
            std::string const type = pick(types);
            Severity const severity = pick(severities);
            std::string const name = pick(names);
            auto const expected = scanForLayerAlert(alerts, type, severity, name);
            // Compares pointers, so the actor must return the very shared object the scan finds,
            // not an equal copy.
            ASSERT_EQ(actor.findLayerAlert(type, severity, name), expected)
                << "round " << round << ", step " << step << ": " << type << " " << static_cast<int>(severity)
                << " \"" << name << "\" in a list of " << alerts.size();
            found += expected != nullptr;
        }
    }
    // Both answers occur often enough to mean something.
    EXPECT_GT(found, 3000u);
    // There are about 300 × 80 × 2 / 3 = 16000 lookups, so staying below that bound means some
    // lookups must miss, while more than 3000 must hit.
    EXPECT_LT(found, 300u * 80u * 2u / 3u);
}

// The list starts with a plain Alert and ends with two equal LayerAlerts. The lookup must skip the
// Alert, match severity exactly, return the first duplicate (alerts[2], not alerts[3]) and tell
// "white" from "White".
TEST(ReportToTrevalis, FindLayerAlertPassesOverOtherClassesAndOtherSeverities)
{
    AlertList alerts{std::make_shared<Alert>("ALERT_PS_0002", Severity::Error),
                     std::make_shared<LayerAlert>("ALERT_PS_0002", Severity::Warning, "White"),
                     std::make_shared<LayerAlert>("ALERT_PS_0002", Severity::Error, "White"),
                     std::make_shared<LayerAlert>("ALERT_PS_0002", Severity::Error, "White")};
    ReportToTrevalis actor(alerts);
    EXPECT_EQ(actor.findLayerAlert("ALERT_PS_0002", Severity::Error, "White"), alerts[2]);
    EXPECT_EQ(actor.findLayerAlert("ALERT_PS_0002", Severity::Warning, "White"), alerts[1]);
    EXPECT_EQ(actor.findLayerAlert("ALERT_PS_0002", Severity::Info, "White"), nullptr);
    EXPECT_EQ(actor.findLayerAlert("ALERT_PS_0002", Severity::Error, "white"), nullptr);
}

// ---- Per-object report actors

enum class Trigger { Path, Raster, Placed, Foreign, PluginArt, Unknown, Text, GlyphRun, Group, Color };
// Every callback fire() can drive; the per-row loop runs all of them so that callbacks outside a
// row's set are shown to add nothing.
std::vector<Trigger> const kTriggers{Trigger::Path,    Trigger::Raster,   Trigger::Placed, Trigger::Foreign,
                                     Trigger::PluginArt, Trigger::Unknown, Trigger::Text,   Trigger::GlyphRun,
                                     Trigger::Group,   Trigger::Color};
// What reaches actOnAny.
std::set<Trigger> const kObjects{Trigger::Path,      Trigger::Raster,  Trigger::Placed, Trigger::Foreign,
                                 Trigger::PluginArt, Trigger::Unknown, Trigger::Text};

// Calls the single callback named by trigger with a null art handle, a default glyph run and a
// zeroed colour. The tests therefore rely on report actors recording the current layer without
// reading the art.
void fire(ReportWithLayerToTrevalis& actor, Trigger trigger)
{
    AIArtHandle art = nullptr;
    ATE::IGlyphRun run;
    AIColor color{};
    bool changed = false;
    switch (trigger) {
    case Trigger::Path: actor.actOnPath(art); break;
    case Trigger::Raster: actor.actOnRaster(art); break;
    case Trigger::Placed: actor.actOnPlaced(art); break;
    case Trigger::Foreign: actor.actOnForeign(art); break;
    case Trigger::PluginArt: actor.actOnPluginArt(art); break;
    case Trigger::Unknown: actor.actOnUnknown(art, 11); break;
    case Trigger::Text: actor.actOnText(art); break;
    case Trigger::GlyphRun: actor.actOnTextGlyphRun(run); break;
    case Trigger::Group: actor.actOnGroup(art); break;
    case Trigger::Color: actor.actOnColor(color, changed); break;
    }
    // Checked after every trigger, not only Color, since changed starts false and only actOnColor
    // is handed it.
    EXPECT_FALSE(changed) << "a report actor marked a colour as changed";
}

class ReportActors : public Testing::PreflightTest {
protected:
    // Layers named "White", "White" and "Varnish", topmost first.
    std::vector<AIPluginCore::LayerPtr> threeLayers()
    {
        // Two layers share the name "White" so that the tests can tell whether alerts are keyed by
        // layer name or by layer.
        AIPluginCore::DocumentPtr document =
            open({{"layers", {{{"name", "White"}}, {{"name", "White"}}, {{"name", "Varnish"}}}}});
        return document->getLayers(document);
    }
};

TEST_F(ReportActors, PerObjectActorsReportALayerNameOnceAndOnlyThroughTheirTriggers)
{
    using Maker = std::function<std::unique_ptr<ReportWithLayerToTrevalis>(AlertList&)>;
    // A templated lambda yields one factory per actor class, so rows of different classes fit in
    // one vector typed on the common base.
    auto make = []<typename Actor>() -> Maker {
        return [](AlertList& alerts) { return std::make_unique<Actor>(alerts); };
    };
    struct Row {
        Maker make;
        AlertView alert; // the alert of the layer "White"
        std::set<Trigger> triggers;
    };
    // The text-aware actors also react to glyph runs and the transparency actor also to groups;
    // the registration-colour actor reacts to colours only.
    std::set<Trigger> withRuns = kObjects;
    withRuns.insert(Trigger::GlyphRun);
    std::set<Trigger> withGroups = kObjects;
    withGroups.insert(Trigger::Group);
    std::vector<Row> const rows{
        {make.operator()<ReportPaintInteractionBetweenLayers>(),
         {"ALERT_PS_0002", "Error", "White", {"ACT_PS_0002"}, {"SEL_PS_0002"}}, withRuns},
        {make.operator()<ReportNonStrokedObjectsInLayer>(),
         {"ALERT_PS_0005", "Error", "White", {"ACT_PS_0003"}, {"SEL_PS_0005"}}, withRuns},
        {make.operator()<ReportNonFilledObjectsInLayer>(),
         {"ALERT_PS_0006", "Error", "White", {"ACT_PS_0005"}, {"SEL_PS_0004"}}, withRuns},
        {make.operator()<ReportImagesInLayer>(), {"ALERT_PS_0007", "Error", "White", {"ACT_PS_0006"}, {"SEL_PS_0006"}},
         kObjects},
        {make.operator()<ReportPlacedInLayer>(), {"ALERT_PS_0008", "Error", "White", {"ACT_PS_0007"}, {"SEL_PS_0007"}},
         kObjects},
        {make.operator()<ReportClipPathsInLayer>(),
         {"ALERT_PS_0009", "Error", "White", {"ACT_PS_0008"}, {"SEL_PS_0013"}}, kObjects},
        {make.operator()<ReportZeroTintColorantInLayer>(),
         {"ALERT_PS_0011", "Warning", "White", {"ACT_PS_0010"}, {"SEL_PS_0009"}}, withRuns},
        {make.operator()<ReportTransparencyInLayer>(),
         {"ALERT_PS_0012", "Error", "White", {"ACT_PS_0011"}, {"SEL_PS_0010"}}, withGroups},
        {make.operator()<ReportRegistrationColorInLayer>(),
         {"ALERT_PS_0014", "Error", "White", {"ACT_PS_0012"}, {"SEL_PS_0012"}}, {Trigger::Color}},
    };
    std::vector<AIPluginCore::LayerPtr> const layers = threeLayers();
    ASSERT_EQ(layers.size(), 3u);
    for (Row const& row : rows) {
        for (Trigger const trigger : kTriggers) {
            // The trace names the alert type and the trigger's enum value, because the same
            // expectations run once per row and trigger.
            SCOPED_TRACE(row.alert.type + ", trigger " + std::to_string(static_cast<int>(trigger)));
            AlertList alerts;
            // Each trigger gets a fresh list and actor, so alerts left by one trigger cannot
            // satisfy the expectations of another.
            std::unique_ptr<ReportWithLayerToTrevalis> const actor = row.make(alerts);
            // Three offending objects in the first "White", one in the second "White", one in "Varnish".
            for (std::size_t layer = 0; layer < layers.size(); ++layer) {
                actor->beginVisitLayer(*layers[layer]);
                // Firing three times in the first layer and once in the others means that repeated
                // objects within a layer must not add alerts.
                for (int object = layer == 0 ? 3 : 1; object > 0; --object) fire(*actor, trigger);
                actor->endVisitLayer(*layers[layer]);
            }
            // A trigger outside the row must leave the list empty, even after five firings over
            // three layers.
            if (row.triggers.count(trigger) == 0) {
                EXPECT_TRUE(alerts.empty());
                continue;
            }
            AlertView varnish = row.alert;
            varnish.layer = "Varnish";
            // Two alerts, in visiting order: the second "White" layer adds nothing to the alert
            // raised for the first, and "Varnish" gets its own.
            EXPECT_EQ(Testing::view(alerts), (std::vector<AlertView>{row.alert, varnish}));
        }
        // Every trigger in one layer (a text object and its glyph runs, say): still one alert.
        SCOPED_TRACE(row.alert.type + ", every trigger");
        AlertList alerts;
        std::unique_ptr<ReportWithLayerToTrevalis> const actor = row.make(alerts);
        actor->beginVisitLayer(*layers[0]);
        // The std::set yields the triggers in enum order. A single expected alert shows that the
        // actor deduplicates across different callbacks, not only across repeats of one callback.
        for (Trigger const trigger : row.triggers) fire(*actor, trigger);
        actor->endVisitLayer(*layers[0]);
        EXPECT_EQ(Testing::view(alerts), std::vector<AlertView>{row.alert});
    }
}

// After endVisitLayer the current name is empty, so art reached between layers is reported with ""
// as its layer.
TEST_F(ReportActors, ObjectsOutsideALayerAreReportedUnderTheEmptyName)
{
    std::vector<AIPluginCore::LayerPtr> const layers = threeLayers();
    ASSERT_FALSE(layers.empty());
    AlertList alerts;
    ReportImagesInLayer actor(alerts);
    actor.beginVisitLayer(*layers[0]);
    EXPECT_EQ(actor.getCurrentLayerName(), "White");
    actor.endVisitLayer(*layers[0]);
    EXPECT_EQ(actor.getCurrentLayerName(), "");
    fire(actor, Trigger::Raster);
    EXPECT_EQ(Testing::view(alerts),
              (std::vector<AlertView>{{"ALERT_PS_0007", "Error", "", {"ACT_PS_0006"}, {"SEL_PS_0006"}}}));
}

// ---- Layer-level report actors, behind their checkers

class LayerLevelReportActors : public Testing::PreflightTest {
protected:
    template <typename Checker, typename Actor, typename... Arguments>
    AlertList walk(nlohmann::json const& form, std::unique_ptr<Checker> checker, Arguments const&... arguments)
    {
        AIPluginCore::DocumentPtr document = open(form);
        AlertList alerts;
        // Moving the unique_ptr into the visitor hands over ownership without moving the checker
        // itself, so the reference the actor keeps still points at the checker the visitor runs.
        auto actor = std::make_unique<Actor>(alerts, *checker, arguments...);
        AIPluginCore::Visitors::CheckAndActArtVisitor visitor(std::move(checker), std::move(actor));
        document->acceptArtVisitor(document, visitor);
        return alerts;
    }
};

nlohmann::json spotPath(std::string const& spot)
{
    // A 10 × 10 path filled with the named spot, with fill overprint on; in the fixture only the
    // spot name differs from one such path to the next.
    return {{"type", "path"}, {"bounds", {0, 10, 10, 0}}, {"fill", {{"spot", spot}}}, {"fillOverprint", true}};
}

// A "White" layer whose art uses "Gold" three times, "Silver" and "Black" once each.
nlohmann::json const kThreeColorants = {
    {"layers",
     {{{"name", "White"},
       {"step", {{"group", "White"}}},
       {"art",
        {spotPath("Gold"), spotPath("Gold"), spotPath("Silver"), spotPath("Gold"),
         {{"type", "path"}, {"bounds", {0, 10, 10, 0}}, {"fill", {{"cmyk", {0, 0, 0, 1}}}}}}}}}}};

// Black is left out of the fixes but still gets a selector. Counts order both lists: Gold (3)
// first, then Silver and Black (1 each), with Silver before Black because "S" sorts after "B".
TEST_F(LayerLevelReportActors, SingleColorantOffersFixesOutsideTheExcludedSetAndSelectorsForAllMostUsedFirst)
{
    AlertList const alerts = walk<Checkers::CheckSingleColorantInLayer, ReportSingleColorantInLayer>(
        kThreeColorants, std::make_unique<Checkers::CheckSingleColorantInLayer>(), std::set<std::string>{"Black"});
    // Most used first; of equal counts the name greater in byte order first.
    EXPECT_EQ(Testing::view(alerts),
              (std::vector<AlertView>{{"ALERT_PS_0001",
                                       "Warning",
                                       "White",
                                       {"ACT_PS_0001 Gold", "ACT_PS_0001 Silver"},
                                       {"SEL_PS_0001 Gold", "SEL_PS_0001 Silver", "SEL_PS_0001 Black"}}}));
}

TEST_F(LayerLevelReportActors, ForbiddenColorantsOfferFixesForTheCountedOnesElseTheStandardColorant)
{
    using Checkers::CheckColorantsNotUsedInLayers;
    std::set<std::string> const black{"Black"};
    // The checker is built with a forbidden set {Black} and an empty second set. The fixes name
    // the counted colorants, most used first, and the selector names Black.
    AlertList const artwork = walk<CheckColorantsNotUsedInLayers, ReportColorantsUsedInLayers>(
        kThreeColorants, std::make_unique<CheckColorantsNotUsedInLayers>(black, std::set<std::string>{}));
    EXPECT_EQ(Testing::view(artwork), (std::vector<AlertView>{{"ALERT_PS_0003",
                                                               "Error",
                                                               "White",
                                                               {"ACT_PS_0001 Gold", "ACT_PS_0001 Silver"},
                                                               {"SEL_PS_0003a Black"}}}));
    // "Gold" and "Silver" ignored: nothing counted.
    AlertList const process = walk<CheckColorantsNotUsedInLayers, ReportProcessColorantsUsedInLayers>(
        kThreeColorants, std::make_unique<CheckColorantsNotUsedInLayers>(black, std::set<std::string>{"Gold", "Silver"}));
    // With Gold and Silver in the second set nothing is counted. The process actor then offers a
    // single fix, and its selector joins the four process colorant names with '+' in alphabetical
    // order.
    EXPECT_EQ(Testing::view(process),
              (std::vector<AlertView>{
                  {"ALERT_PS_0013", "Error", "White", {"ACT_PS_0004"}, {"SEL_PS_0011 Black+Cyan+Magenta+Yellow"}}}));
}

// Unlike the per-object actors, which raise one alert per layer name, this layer-level actor
// raises one per layer visited. An unrecognised step here gives an alert with no fixes and no
// selectors.
TEST_F(LayerLevelReportActors, TwoLayersOfOneNameGiveTwoAlerts)
{
    nlohmann::json const step = {{"group", "Mystery"}, {"type", "Box"}};
    AlertList const alerts = walk<Checkers::CheckCorrectPSConfiguration, ReportIncorrectPSConfiguration>(
        {{"layers", {{{"name", "Twice"}, {"step", step}}, {{"name", "Twice"}, {"step", step}}}}},
        std::make_unique<Checkers::CheckCorrectPSConfiguration>());
    AlertView const unknown{"ALERT_PS_0016", "Error", "Twice", {}, {}};
    EXPECT_EQ(Testing::view(alerts), (std::vector<AlertView>{unknown, unknown}));
}

} // namespace
} // namespace Nimbrel::AISorvanta::Visitors::Actors
