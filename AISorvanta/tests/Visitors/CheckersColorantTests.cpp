// The colorant checks: inks a layer may not use and the other inks counted meanwhile, more than one ink in a
// layer, inks outside a set, and inks at zero tint.
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/tests/Visitors/CheckerTestSupport.h"

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AISorvanta::Visitors::Checkers;

namespace {

// The colour table handed to fixture, which the spot names in the art below refer to. Registration
// carries the registration flag alone, while Both carries it together with the spot flag.
std::string const kColors = R"([
    {"name": "Gold", "flags": "spot", "cmyk": [0, 0.2, 0.8, 0]},
    {"name": "Silver", "flags": "spot", "gray": 0.4},
    {"name": "Registration", "flags": "registration", "cmyk": [1, 1, 1, 1]},
    {"name": "Both", "flags": "spot+registration", "cmyk": [1, 1, 1, 1]}
])";

using Counts = std::vector<std::pair<std::string, std::uint32_t>>;

// Most used first, as the report actors read the sorted colorants.
Counts mostUsedFirst(SortedColorants const& sorted)
{
    Counts counts;
    // Sorted colorants hold the count in first and the name in second, so walking them backwards
    // yields the largest count first, and among equal counts the greater name first.
    for (auto entry = sorted.rbegin(); entry != sorted.rend(); ++entry) counts.emplace_back(entry->second, entry->first);
    return counts;
}

// Copies the counts in the container's own iteration order, which the expectations below give as
// ascending names, for example Cyan, Magenta, Silver.
Counts inNameOrder(ColorantCounts const& counts) { return Counts(counts.begin(), counts.end()); }

} // namespace

TEST(SortedColorants, MostUsedFirstPutsGreaterNamesFirstAmongEqualCounts)
{
    struct Row {
        ColorantCounts counts;
        Counts mostUsedFirst;
    };
    // Each row pairs unsorted counts with the expected order. In the last row Gamma and Alpha
    // share count 2 and come out Gamma first, and beta precedes Beta because a lowercase letter
    // compares greater than an uppercase one.
    std::vector<Row> const rows{
        {{}, {}},
        {{{"Gold", 3}, {"Silver", 1}}, {{"Gold", 3}, {"Silver", 1}}},
        {{{"Gold", 1}, {"Silver", 3}}, {{"Silver", 3}, {"Gold", 1}}},
        {{{"Alpha", 1}, {"Beta", 1}}, {{"Beta", 1}, {"Alpha", 1}}},
        {{{"Alpha", 2}, {"Beta", 1}, {"Gamma", 2}, {"beta", 1}}, {{"Gamma", 2}, {"Alpha", 2}, {"beta", 1}, {"Beta", 1}}},
    };
    for (Row const& row : rows) EXPECT_EQ(mostUsedFirst(sortColorantCounts(row.counts)), row.mostUsedFirst);
}

TEST_F(CheckerTest, SingleColorantCountsEachLayerOnItsOwn)
{
    // Layer "two" (varnish) paints Gold on a, b and the text run, and Silver on b's stroke. Layer
    // "one" (gloss) uses Gold alone, and "none" is not examined, so its Silver never shows.
    load(fixture({stepLayer("two", R"([
                      {"type": "path", "id": "a", "fill": {"spot": "Gold"}},
                      {"type": "path", "id": "b", "fill": {"spot": "Gold"}, "stroke": {"spot": "Silver"}},
                      {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Gold"}, "fillOn": true}]]}
                  ])", "varnish"),
                  stepLayer("one", R"([{"type": "path", "id": "c", "fill": {"spot": "Gold"}}])", "gloss"),
                  stepLayer("none", R"([{"type": "path", "id": "d", "fill": {"spot": "Silver"}}])")},
                 kColors));
    auto checker = std::make_unique<CheckSingleColorantInLayer>();
    // A raw pointer is kept before ownership moves into walk, so the callback can read the
    // checker's state at the moment a layer is reported.
    CheckSingleColorantInLayer* reading = checker.get();
    std::vector<Counts> reported;
    // The callback runs at each reported layer, here only "two", since "one" holds a single
    // colorant. The counts read then are Gold 3 (a, b and the run) and Silver 1 (b's stroke).
    Acts const acts = walk(std::move(checker), [&](AIPluginCore::Layer&) {
        reported.push_back(mostUsedFirst(reading->getSortedColorants()));
        EXPECT_EQ(inNameOrder(reading->getColorants()), (Counts{{"Gold", 3}, {"Silver", 1}}));
    });
    EXPECT_EQ(acts, (Acts{"layer two"}));
    EXPECT_EQ(reported, (std::vector<Counts>{{{"Gold", 3}, {"Silver", 1}}}));
}

TEST_F(CheckerTest, ColorantsNotUsedFindsTheLayerAndCountsTheOtherInksItMeets)
{
    load(fixture(
        {stepLayer("mixed", R"([
             {"type": "path", "id": "found", "fill": {"spot": "Gold"}},
             {"type": "path", "id": "found-fill", "fill": {"spot": "Gold"}, "stroke": {"spot": "Silver"}},
             {"type": "path", "id": "other", "fill": {"spot": "Silver"}, "stroke": {"cmyk": [0, 0, 0, 1]}},
             {"type": "path", "id": "cyan", "stroke": {"cmyk": [1, 0, 0, 0]}, "fill": "none"},
             {"type": "path", "id": "both", "fill": {"gradient": [{"spot": "Gold"}, {"spot": "Silver"}]}},
             {"type": "placed", "id": "logo", "bounds": [0, 10, 10, 0], "content": {"spots": ["Gold"]}},
             {"type": "placed", "id": "plain-logo", "bounds": [0, 10, 10, 0], "content": {"process": [0, 1, 0, 0]}},
             {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Gold"}, "fillOn": true},
                                                    {"text": "!", "fill": {"spot": "Gold"}, "fillOn": false}]]}
         ])", "varnish"),
         stepLayer("only-found", R"([{"type": "path", "id": "g", "fill": {"spot": "Gold"}}])", "gloss"),
         stepLayer("clean", R"([{"type": "path", "id": "s", "fill": {"spot": "Silver"}}])", "varnish"),
         stepLayer("none", R"([{"type": "path", "id": "n", "fill": {"spot": "Gold"}}])")},
        kColors));
    // The first set holds the ink the layers may not use; names in the second set are left out of
    // the counts.
    auto checker = std::make_unique<CheckColorantsNotUsedInLayers>(std::set<std::string>{"Gold"},
                                                                   std::set<std::string>{"Black"});
    CheckColorantsNotUsedInLayers* reading = checker.get();
    std::vector<Counts> counted;
    // The callback runs only at layer acts, twice here, so counted gets one entry per reported
    // layer.
    Acts const acts = walk(std::move(checker), [&](AIPluginCore::Layer&) {
        counted.push_back(inNameOrder(reading->getUsedColorants()));
        // Each used colorant appears once in the sorted form, so both views have the same size.
        EXPECT_EQ(mostUsedFirst(reading->getSortedUsedColorants()).size(), reading->getUsedColorants().size());
    });
    // Objects are reported in art order, and each layer after its own objects. The run "!" has its
    // fill off and is not reported, "clean" holds no Gold, and "none" is not examined. Counts for
    // "mixed" are Cyan from the stroke of "cyan", Magenta from the process content of plain-logo,
    // and Silver from other's fill plus the stop of "both". They are empty for "only-found", so
    // nothing carries over from "mixed".
    EXPECT_EQ(acts, (Acts{"path found", "path found-fill", "path both", "placed logo", "run t 0-2", "layer mixed",
                          "path g", "layer only-found"}));
    // The stroke of "found-fill" is not looked at; "both" counts its other stop; black is ignored.
    EXPECT_EQ(counted, (std::vector<Counts>{{{"Cyan", 1}, {"Magenta", 1}, {"Silver", 2}}, {}}));
}

TEST_F(CheckerTest, OtherColorantsAcceptsObjectsUsingInksOutsideTheAllowedSet)
{
    // Only "inks" (varnish) is examined, so the Silver path in "none" is never reported.
    load(fixture({stepLayer("inks", R"([
                      {"type": "path", "id": "gold", "fill": {"spot": "Gold"}},
                      {"type": "path", "id": "gold-silver", "fill": {"spot": "Gold"}, "stroke": {"spot": "Silver"}},
                      {"type": "path", "id": "unpainted", "bounds": [0, 1, 1, 0]},
                      {"type": "placed", "id": "gold-logo", "bounds": [0, 10, 10, 0], "content": {"spots": ["Gold"]}},
                      {"type": "placed", "id": "cyan-logo", "bounds": [0, 10, 10, 0], "content": {"process": [1, 0, 0, 0]}},
                      {"type": "foreign", "id": "empty-chart", "bounds": [0, 10, 10, 0]},
                      {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Silver"}, "fillOn": true}]]}
                  ])", "varnish"),
                  stepLayer("none", R"([{"type": "path", "id": "n", "fill": {"spot": "Silver"}}])")},
                 kColors));
    // With Gold alone allowed, the reported objects are those with another ink: gold-silver for
    // its Silver stroke, cyan-logo for its process content, and the Silver run. unpainted and
    // empty-chart carry no ink and pass.
    EXPECT_EQ(walk(std::make_unique<CheckOtherColorantsInLayer>(std::string("Gold"))),
              (Acts{"path gold-silver", "placed cyan-logo", "run t 0-2"}));
    // Allowing every ink the layer uses reports nothing.
    EXPECT_EQ(walk(std::make_unique<CheckOtherColorantsInLayer>(std::set<std::string>{"Gold", "Silver", "Cyan"})),
              Acts{});
    // An empty set allows no ink, so every object carrying ink is reported, Gold ones included,
    // while unpainted and empty-chart still pass.
    EXPECT_EQ(walk(std::make_unique<CheckOtherColorantsInLayer>(std::set<std::string>{})),
              (Acts{"path gold", "path gold-silver", "placed gold-logo", "placed cyan-logo", "run t 0-2"}));
}

TEST_F(CheckerTest, MinimumColorantValueFindsZeroTintsInLayersOfOneArtType)
{
    // Only "areas" (gloss) is examined; "any" is a varnish layer, so its zero tint is never
    // reported.
    load(fixture({stepLayer("areas", R"([
                      {"type": "path", "id": "full-spot", "fill": {"spot": "Gold", "tint": 1}},
                      {"type": "path", "id": "empty-spot", "fill": {"spot": "Gold", "tint": 0}},
                      {"type": "path", "id": "trace-black", "fill": {"cmyk": [0, 0, 0, 0.00004]}},
                      {"type": "path", "id": "light-black", "fill": {"cmyk": [0.5, 0, 0, 0.0001]}},
                      {"type": "path", "id": "zero-stroke", "fill": {"spot": "Gold", "tint": 1},
                       "stroke": {"spot": "Silver", "tint": 0}},
                      {"type": "text", "id": "t", "lines": [[{"text": "Hi", "stroke": {"spot": "Gold", "tint": 0},
                                                              "strokeOn": true}]]}
                  ])", "gloss"),
                  stepLayer("any", R"([{"type": "path", "id": "any", "fill": {"spot": "Gold", "tint": 0}}])", "varnish")},
                 kColors));
    // With minimum 0 and strict off, four items are reported. These are the zero-tint fill,
    // trace-black (every component within 0.00004 of zero), zero-stroke for its zero-tint stroke
    // even though its fill is full, and the run with a zero-tint stroke. light-black, which also
    // carries cyan at 0.5, passes, as does full-spot.
    EXPECT_EQ(walk(std::make_unique<CheckMinimumColorantValueInLayer>(0.0, false)),
              (Acts{"path empty-spot", "path trace-black", "path zero-stroke", "run t 0-2"}));
}

TEST_F(CheckerTest, MinimumColorantValueStrictIsBelowTheMinimumLessItsTolerance)
{
    // No colour table is passed, since only process values are used here.
    load(fixture({stepLayer("areas", R"([
                      {"type": "path", "id": "below", "fill": {"cmyk": [0.4994, 0, 0, 0]}},
                      {"type": "path", "id": "within", "fill": {"cmyk": [0.4996, 0, 0, 0]}},
                      {"type": "path", "id": "at", "fill": {"cmyk": [0.5, 0, 0, 0]}}
                  ])", "gloss")}));
    // With strict on, 0.4994 lies 0.0006 below the minimum and is reported, while 0.4996 lies
    // 0.0004 below and is not. The tolerance therefore falls between those two distances.
    EXPECT_EQ(walk(std::make_unique<CheckMinimumColorantValueInLayer>(0.5, true)), (Acts{"path below"}));
    // With strict off, all three are reported, including the one exactly at the minimum.
    EXPECT_EQ(walk(std::make_unique<CheckMinimumColorantValueInLayer>(0.5, false)),
              (Acts{"path below", "path within", "path at"}));
}
