// Which layers each checker examines, the stored step against the catalogue, and the order of the "Anywhere"
// layers.
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/tests/Visitors/CheckerTestSupport.h"

#include <functional>

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AISorvanta::Visitors::Checkers;
using AIPluginCore::Visitors::ArtVisitor;

namespace {

// A default-built reference, used only to construct the overlap checker in the table below, where
// just beginVisitLayer runs and no art is measured against it.
GetArtBoundingBox::NestedBoundsItem const kNoReference;

using Factory = std::function<std::unique_ptr<ArtChecker>()>;

template <typename Checker, typename... Arguments>
Factory make(Arguments... arguments)
{
    // The arguments are captured by value, so each row's factory can build a fresh checker with
    // the same arguments whenever it is called.
    return [=] { return std::make_unique<Checker>(arguments...); };
}

} // namespace

TEST_F(CheckerTest, EachCheckerExaminesTheLayersOfItsSteps)
{
    std::vector<std::string> const names{"none", "undefined", "varnish", "gloss", "die", "outside", "plain"};
    std::vector<std::string> layers;
    // One empty layer is made per name with the two-argument form of stepLayer. No art is needed,
    // since only the layer decision is tested.
    for (std::string const& name : names) layers.push_back(stepLayer(name, "[]"));
    load(fixture(layers));

    // The layers of the two "Anywhere" steps; five checkers in the table examine exactly these.
    std::vector<std::string> const anywhere{"varnish", "gloss"};
    struct Row {
        std::string checker;
        Factory factory;
        std::vector<std::string> walked;
    };
    // Each row names a checker, how to build it, and the layers, in document order, for which it
    // must answer kVisit. CheckCorrectPSConfiguration answers kSkip everywhere because it judges
    // the layer inside beginVisitLayer itself. CheckNoRegistrationColorInLayer visits every layer
    // but "none".
    std::vector<Row> const rows{
        {"CheckCorrectPSConfiguration", make<CheckCorrectPSConfiguration>(), {}},
        {"CheckColorantsNotUsedInLayers", make<CheckColorantsNotUsedInLayers>(std::set<std::string>{"Cyan"},
                                                                                std::set<std::string>{}),
         anywhere},
        {"CheckSingleColorantInLayer", make<CheckSingleColorantInLayer>(), anywhere},
        {"CheckOtherColorantsInLayer", make<CheckOtherColorantsInLayer>(std::string("Cyan")), anywhere},
        {"CheckMinimumColorantValueInLayer", make<CheckMinimumColorantValueInLayer>(0.0, false),
         {"gloss", "die", "plain"}},
        {"CheckNoKnockOutObjectsInLayers", make<CheckNoKnockOutObjectsInLayers>(), anywhere},
        {"CheckTransparencyInLayer", make<CheckTransparencyInLayer>(), anywhere},
        {"CheckStrokeOnlyInLayer", make<CheckStrokeOnlyInLayer>(), {"die"}},
        {"CheckFillOnlyInLayer", make<CheckFillOnlyInLayer>(), {"gloss"}},
        {"CheckNoClipPathsInLayer", make<CheckNoClipPathsInLayer>(), {"gloss", "die"}},
        {"CheckNoImagesInLayer", make<CheckNoImagesInLayer>(), {"gloss", "die"}},
        {"CheckNoPlacedInLayer", make<CheckNoPlacedInLayer>(), {"undefined", "gloss", "die"}},
        {"CheckNoRegistrationColorInLayer", make<CheckNoRegistrationColorInLayer>(),
         {"undefined", "varnish", "gloss", "die", "outside", "plain"}},
        {"CheckArtOverlapInLayer", [] { return std::make_unique<CheckArtOverlapInLayer>(kNoReference); },
         {"die", "outside"}},
    };
    for (Row const& row : rows) {
        // One checker instance is asked about all seven layers in turn, calling beginVisitLayer
        // directly rather than walking the document.
        std::unique_ptr<ArtChecker> const checker = row.factory();
        std::vector<std::string> walked;
        for (std::string const& name : names) {
            AIPluginCore::Layer layer = layerNamed(name);
            ArtVisitor::VisitReply const reply = checker->beginVisitLayer(layer);
            // Any reply other than kVisit or kSkip fails, and the message names the checker and
            // the layer.
            EXPECT_TRUE(reply == ArtVisitor::kVisit || reply == ArtVisitor::kSkip) << row.checker << " " << name;
            if (reply == ArtVisitor::kVisit) walked.push_back(name);
        }
        EXPECT_EQ(walked, row.walked) << row.checker;
    }
}

TEST(SecondClassName, NeedsSixBytesAndAnUnderscoreOrColonAsFifth)
{
    struct Row {
        std::string name;
        bool secondClass;
    };
    // The rows show the rule. "Abcd_e" is the shortest passing name: six characters with "_"
    // fifth. "Abcd_" fails at five characters, "Ab_cdef" has its underscore third, and "Abcde_"
    // has it sixth. "Test:Group" passes with a colon fifth.
    for (Row const& row : std::vector<Row>{{"GWGx_Primer", true},
                                           {"Test:Group", true},
                                           {"Abcd_e", true},
                                           {"Abcd_", false},
                                           {"Abc_", false},
                                           {"Ab_cdef", false},
                                           {"Abcde_", false},
                                           {"", false}})
        EXPECT_EQ(isSecondClassName(row.name), row.secondClass) << row.name;
}

TEST_F(CheckerTest, ConfigurationJudgesTheStoredStepAgainstTheCatalogue)
{
    // The first definition of group "Finish" in load order is "Gloss", which has no colorant.
    struct Row {
        std::string group, type, colorant;
        bool knownGroup, knownType, colorantCorrect, secondClass, reported;
    };
    // Only the first row, a known group and type with a matching colorant, goes unreported. Gloss
    // given a colorant, or Varnish left without one, makes colorant usage wrong. Matt_Finish, an
    // unknown type with no colorant, still counts as correct.
    std::vector<Row> const rows{
        {"Finish", "Varnish", "Varnish", true, true, true, false, false},
        {"Finish", "Varnish", "", true, true, false, false, true},
        {"Finish", "Gloss", "Gloss", true, true, false, false, true},
        {"Finish", "Matt_Finish", "", true, false, true, true, true},
        {"Finish", "Mat", "Mat", true, false, false, false, true},
        {"Test_Group12", "", "", false, false, false, true, true},
        {"Test_Group", "Type_Second", "", false, false, false, true, true},
        {"Test_Group", "Short", "", false, false, false, false, true},
        {"Test:Group", "Plain", "", false, false, false, false, true},
        {"Abcde", "", "", false, false, false, false, true},
        {"Abc_", "", "", false, false, false, false, true},
    };
    // In these rows the second-class answer follows the type's name when a type is given
    // (Type_Second and Matt_Finish yes; Short, Plain and Mat no). When the type is empty it
    // follows the group's name (Test_Group12 yes; Abcde and Abc_ no).
    for (Row const& row : rows) {
        nlohmann::json step{{"group", row.group}, {"type", row.type}};
        // An empty colorant in a row means the stored step has no colorant key at all.
        if (!row.colorant.empty()) step["colorant"] = row.colorant;
        load(fixture({nlohmann::json{{"name", "L"}, {"step", step}, {"art", nlohmann::json::array()}}.dump()}));
        CheckCorrectPSConfiguration checker;
        AIPluginCore::Layer layer = layerNamed("L");
        std::string const label = row.group + "/" + row.type + "/" + row.colorant;
        // The judgement happens in beginVisitLayer, which answers kSkip so no art is walked. The
        // getters then read its results, and checkLayerAfter answers whether the layer is
        // reported.
        EXPECT_EQ(checker.beginVisitLayer(layer), ArtVisitor::kSkip) << label;
        EXPECT_EQ(checker.getIsKnownGroup(), row.knownGroup) << label;
        EXPECT_EQ(checker.getIsKnownType(), row.knownType) << label;
        EXPECT_EQ(checker.getIsColorantUsageCorrect(), row.colorantCorrect) << label;
        EXPECT_EQ(checker.getUses2ndClassName(), row.secondClass) << label;
        EXPECT_EQ(checker.checkLayerAfter(layer), row.reported) << label;
    }
}

TEST_F(CheckerTest, ConfigurationReportsOnlyWrongStepsWithTheResultsOfTheirOwnLayer)
{
    // Layer "odd" stores group Finish with the unknown type Matt_Second. Layer "none" holds art
    // and a valid step and is not reported.
    load(fixture({R"({"name": "odd", "step": {"group": "Finish", "type": "Matt_Second"}, "art": []})",
                  stepLayer("none", R"([{"type": "path", "id": "p", "bounds": [0, 10, 10, 0]}])")}));
    std::vector<std::string> secondClassAtAct;
    std::unique_ptr<CheckCorrectPSConfiguration> checker = std::make_unique<CheckCorrectPSConfiguration>();
    CheckCorrectPSConfiguration* reading = checker.get();
    // Reading the flag at the act for "odd" shows that the results still belong to "odd", not to
    // the later layer "none".
    Acts const acts = walk(std::move(checker), [&](AIPluginCore::Layer&) {
        secondClassAtAct.push_back(reading->getUses2ndClassName() ? "second-class" : "first-class");
    });
    EXPECT_EQ(acts, (Acts{"layer odd"}));
    EXPECT_EQ(secondClassAtAct, (std::vector<std::string>{"second-class"}));
}

TEST_F(CheckerTest, LayerOrderReportsAnywhereLayersBelowOffendingLayers)
{
    // Each layer: name and the kind of its step ("varnish" and "gloss" are "Anywhere").
    using Stack = std::vector<std::pair<std::string, std::string>>;
    struct Row {
        Stack stack;
        Acts reported;
    };
    // Stacks are listed in document order, and the expectations treat an earlier layer as above a
    // later one. An Anywhere layer is reported when a none, outside or plain layer lies above it.
    // Undefined layers and other Anywhere layers above it do not count. In the last row, art sits
    // above A1 with an undefined layer between, and A1 is still reported.
    std::vector<Row> const rows{
        {{{"A1", "varnish"}, {"art", "none"}}, {}},
        {{{"art", "none"}, {"A1", "varnish"}}, {"layer A1"}},
        {{{"u", "undefined"}, {"A1", "varnish"}}, {}},
        {{{"A1", "varnish"}, {"G1", "gloss"}, {"art", "none"}}, {}},
        {{{"G1", "gloss"}, {"A1", "varnish"}, {"art", "none"}}, {}},
        {{{"o", "outside"}, {"A1", "varnish"}}, {"layer A1"}},
        {{{"A1", "varnish"}, {"art", "none"}, {"G1", "gloss"}}, {"layer G1"}},
        {{{"p", "plain"}, {"A1", "varnish"}, {"G1", "gloss"}}, {"layer A1", "layer G1"}},
        {{{"art", "none"}, {"u", "undefined"}, {"A1", "varnish"}}, {"layer A1"}},
    };
    for (Row const& row : rows) {
        std::vector<std::string> layers;
        std::string label;
        for (auto const& [name, kind] : row.stack) {
            layers.push_back(stepLayer(name, "[]", kind));
            label += name + " ";
        }
        load(fixture(layers));
        AIPluginCore::DocumentPtr walked = WalkHost::document();
        // The checker is given the document's own layer list, as getLayers returns it.
        auto checker = std::make_unique<CheckLayerOrder>(walked->getLayers(walked));
        CheckLayerOrder* reading = checker.get();
        std::vector<std::int32_t> directions;
        Acts const acts =
            walk(std::move(checker), [&](AIPluginCore::Layer&) { directions.push_back(reading->getReorderDirection()); });
        EXPECT_EQ(acts, row.reported) << label;
        EXPECT_EQ(directions, std::vector<std::int32_t>(row.reported.size(), 0)) << label;
    }
}

TEST_F(CheckerTest, LayerOrderNeverReportsALayerMissingFromItsList)
{
    load(fixture({stepLayer("art", "[]", "none"), stepLayer("A1", "[]", "varnish")}));
    AIPluginCore::DocumentPtr walked = WalkHost::document();
    std::vector<AIPluginCore::LayerPtr> layers = walked->getLayers(walked);
    // The assert confirms the list holds both layers before the last one, A1, is dropped. A1 would
    // otherwise be reported, as the second row above shows, but the checker reports nothing for a
    // layer absent from its list.
    ASSERT_EQ(layers.size(), 2u);
    layers.pop_back();
    EXPECT_EQ(walk(std::make_unique<CheckLayerOrder>(layers)), Acts{});
}
