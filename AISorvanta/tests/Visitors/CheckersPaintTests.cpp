// The paint and object-kind checks, object by object.
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/tests/Visitors/CheckerTestSupport.h"
#include "HostSDK/AIArtSuite.h"

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AISorvanta::Visitors::Checkers;

TEST_F(CheckerTest, KnockOutFindsPaintWithoutOverprint)
{
    // Runs are named by character range: ab 0-2, cd 2-4, ef 4-6, gh 6-8. Layer "none" is not
    // examined.
    load(fixture({stepLayer("varnish", R"([
                      {"type": "path", "id": "fill-knockout", "fill": {"cmyk": [0, 0, 0, 1]}},
                      {"type": "path", "id": "fill-overprint", "fill": {"cmyk": [0, 0, 0, 1]}, "fillOverprint": true},
                      {"type": "path", "id": "stroke-knockout", "fill": {"cmyk": [0, 0, 0, 1]}, "fillOverprint": true,
                       "stroke": {"gray": 1}},
                      {"type": "path", "id": "unpainted", "bounds": [0, 1, 1, 0]},
                      {"type": "raster", "id": "photo-knockout", "bounds": [0, 1, 1, 0], "overprint": false},
                      {"type": "raster", "id": "photo-overprint", "bounds": [0, 1, 1, 0], "overprint": true},
                      {"type": "text", "id": "t", "lines": [[
                          {"text": "ab", "fill": {"gray": 1}, "fillOn": true},
                          {"text": "cd", "fill": {"gray": 1}, "fillOn": true, "fillOverprint": true},
                          {"text": "ef", "stroke": {"gray": 1}, "strokeOn": true, "fill": {"gray": 1}, "fillOn": true,
                           "fillOverprint": true},
                          {"text": "gh", "fill": {"gray": 1}, "fillOn": false}]]}
                  ])"),
                  stepLayer("none", R"([{"type": "path", "id": "n", "fill": {"cmyk": [0, 0, 0, 1]}}])")}));
    // fill-knockout fills without overprint, stroke-knockout overprints its fill but not its
    // stroke, and photo-knockout has overprint off. Run ab knocks out its fill, and ef overprints
    // its fill but strokes without overprint. cd overprints and gh has its fill off, so both pass,
    // as do unpainted and photo-overprint.
    EXPECT_EQ(walk(std::make_unique<CheckNoKnockOutObjectsInLayers>()),
              (Acts{"path fill-knockout", "path stroke-knockout", "raster photo-knockout", "run t 0-2", "run t 4-6"}));
}

TEST_F(CheckerTest, TransparencyFindsGroupsAndObjectsButNotClippingPaths)
{
    // Opacity 0.99999 passes and 0.99998 is reported, so the cut lies between those two values.
    load(fixture({stepLayer("varnish", R"([
                      {"type": "path", "id": "just-opaque", "bounds": [0, 1, 1, 0], "blend": {"opacity": 0.99999}},
                      {"type": "path", "id": "faint", "bounds": [0, 1, 1, 0], "blend": {"opacity": 0.99998}},
                      {"type": "group", "id": "multiply", "blend": {"mode": 2}, "children": [
                          {"type": "path", "id": "inner", "bounds": [0, 1, 1, 0], "blend": {"opacity": 0.5}},
                          {"type": "path", "id": "inner-opaque", "bounds": [0, 1, 1, 0]}]},
                      {"type": "group", "id": "clipped", "children": [
                          {"type": "path", "id": "mask", "clip": true, "bounds": [0, 1, 1, 0], "blend": {"opacity": 0.5}},
                          {"type": "placed", "id": "screened", "bounds": [0, 1, 1, 0], "blend": {"mode": 1}}]},
                      {"type": "raster", "id": "photo", "bounds": [0, 1, 1, 0], "blend": {"opacity": 0.2}},
                      {"type": "text", "id": "faded", "blend": {"opacity": 0.5}, "lines": [[{"text": "ab"}]]},
                      {"type": "text", "id": "solid", "lines": [[{"text": "ab"}]]}
                  ])")}));
    // Group multiply is reported for blend mode 2, followed by its half-opaque child, while
    // inner-opaque passes. In the clipped group the mask passes despite opacity 0.5, while placed
    // art with blend mode 1 is reported. Text is reported as a whole object, "text faded", not by
    // run.
    EXPECT_EQ(walk(std::make_unique<CheckTransparencyInLayer>()),
              (Acts{"path faint", "group multiply", "path inner", "placed screened", "raster photo", "text faded"}));
}

TEST_F(CheckerTest, StrokeOnlyFindsArtNotPaintedByStrokesAlone)
{
    // A path with one stroke or with two strokes in its appearance passes. Three strokes fail, as
    // do a fill, a fill with a stroke, and no paint at all. The clipping mask passes.
    load(fixture({stepLayer("die", R"([
                      {"type": "path", "id": "stroked", "stroke": {"gray": 1}},
                      {"type": "path", "id": "filled", "fill": {"gray": 1}},
                      {"type": "path", "id": "filled-stroked", "fill": {"gray": 1}, "stroke": {"gray": 1}},
                      {"type": "path", "id": "unpainted", "bounds": [0, 1, 1, 0]},
                      {"type": "path", "id": "two-strokes", "appearance": [{"stroke": {"gray": 1}}, {"stroke": {"gray": 0.5}}]},
                      {"type": "path", "id": "three-strokes", "appearance": [{"stroke": {"gray": 1}},
                          {"stroke": {"gray": 0.5}}, {"stroke": {"gray": 0.2}}]},
                      {"type": "group", "id": "clipped", "children": [
                          {"type": "path", "id": "mask", "clip": true, "bounds": [0, 1, 1, 0]}]},
                      {"type": "text", "id": "t", "lines": [[
                          {"text": "ab", "stroke": {"gray": 1}, "strokeOn": true},
                          {"text": "cd", "fill": {"gray": 1}, "fillOn": true},
                          {"text": "ef"}]]}
                  ])")}));
    // Run ab, with its stroke on, passes. cd, filled, and ef, unpainted, are reported.
    EXPECT_EQ(walk(std::make_unique<CheckStrokeOnlyInLayer>()),
              (Acts{"path filled", "path filled-stroked", "path unpainted", "path three-strokes", "run t 2-4",
                    "run t 4-6"}));
}

TEST_F(CheckerTest, FillOnlyFindsArtFailingTheFillRule)
{
    // Paths pass with one fill, one stroke, or one fill and one stroke in either appearance order.
    // Two fills, two strokes or no paint fail, and the mask passes.
    load(fixture({stepLayer("gloss", R"([
                      {"type": "path", "id": "stroked", "stroke": {"gray": 1}},
                      {"type": "path", "id": "filled", "fill": {"gray": 1}},
                      {"type": "path", "id": "filled-stroked", "fill": {"gray": 1}, "stroke": {"gray": 1}},
                      {"type": "path", "id": "stroke-under-fill", "appearance": [{"fill": {"gray": 1}}, {"stroke": {"gray": 1}}]},
                      {"type": "path", "id": "two-fills", "appearance": [{"fill": {"gray": 1}}, {"fill": {"gray": 0.5}}]},
                      {"type": "path", "id": "two-strokes", "appearance": [{"stroke": {"gray": 1}}, {"stroke": {"gray": 0.5}}]},
                      {"type": "path", "id": "unpainted", "bounds": [0, 1, 1, 0]},
                      {"type": "group", "id": "clipped", "children": [
                          {"type": "path", "id": "mask", "clip": true, "bounds": [0, 1, 1, 0]}]},
                      {"type": "text", "id": "t", "lines": [[
                          {"text": "ab", "stroke": {"gray": 1}, "strokeOn": true},
                          {"text": "cd", "fill": {"gray": 1}, "fillOn": true},
                          {"text": "ef", "fill": {"gray": 1}, "fillOn": true, "stroke": {"gray": 1}, "strokeOn": true},
                          {"text": "gh"}]]}
                  ])")}));
    // Runs cd (fill) and ef (fill and stroke) pass. ab, with only a stroke, and gh, unpainted, are
    // reported.
    EXPECT_EQ(walk(std::make_unique<CheckFillOnlyInLayer>()),
              (Acts{"path two-fills", "path two-strokes", "path unpainted", "run t 0-2", "run t 6-8"}));
}

TEST_F(CheckerTest, ObjectKindChecksFindClippingPathsImagesAndPlacedArt)
{
    // Each layer gets a clipped group, a raster and a placed item, with ids ending in the layer's
    // name.
    std::string const art = R"([
        {"type": "group", "id": "clipped-@", "children": [
            {"type": "path", "id": "mask-@", "clip": true, "bounds": [0, 1, 1, 0]},
            {"type": "path", "id": "path-@", "bounds": [0, 1, 1, 0]}]},
        {"type": "raster", "id": "photo-@", "bounds": [0, 1, 1, 0]},
        {"type": "placed", "id": "logo-@", "bounds": [0, 1, 1, 0]}
    ])";
    auto artOf = [&](std::string const& layerName) { return stepLayer(layerName, named(art, layerName)); };
    load(fixture({artOf("varnish"), artOf("die"), artOf("gloss"), artOf("undefined"), artOf("none")}));
    // Neither varnish nor none is examined by any of the three checks. The clip and image checks
    // examine die and gloss, and the placed check adds undefined. The plain path inside the group
    // is never reported, only its mask.
    EXPECT_EQ(walk(std::make_unique<CheckNoClipPathsInLayer>()), (Acts{"path mask-die", "path mask-gloss"}));
    EXPECT_EQ(walk(std::make_unique<CheckNoImagesInLayer>()), (Acts{"raster photo-die", "raster photo-gloss"}));
    EXPECT_EQ(walk(std::make_unique<CheckNoPlacedInLayer>()),
              (Acts{"placed logo-die", "placed logo-gloss", "placed logo-undefined"}));
}

TEST_F(CheckerTest, ClippingMarkThatCannotBeReadMakesThePathPass)
{
    load(fixture({stepLayer("die", R"([{"type": "group", "id": "g", "children": [
                      {"type": "path", "id": "mask", "clip": true, "bounds": [0, 1, 1, 0]}]}])")}));
    // The failed read of the clipping mark makes the mask pass for that walk, where the overlap
    // check would throw.
    host.failNext(kAIArtSuite, "GetArtUserAttr", kBadParameterErr);
    EXPECT_EQ(walk(std::make_unique<CheckNoClipPathsInLayer>()), Acts{});
    // The next walk reads the mark and reports the mask, so the failure affected one walk only.
    EXPECT_EQ(walk(std::make_unique<CheckNoClipPathsInLayer>()), (Acts{"path mask"}));
}

TEST_F(CheckerTest, RegistrationColorIsTheCustomColourFlaggedRegistrationAlone)
{
    // Both carries the registration flag together with the spot flag, Gold carries the spot flag
    // alone.
    std::string const colors = R"([
        {"name": "Registration", "flags": "registration", "cmyk": [1, 1, 1, 1]},
        {"name": "Both", "flags": "spot+registration", "cmyk": [1, 1, 1, 1]},
        {"name": "Gold", "flags": "spot", "cmyk": [0, 0.2, 0.8, 0]}
    ])";
    load(fixture({stepLayer("undefined", R"([
                      {"type": "path", "id": "registration-fill", "fill": {"spot": "Registration"}},
                      {"type": "path", "id": "registration-stroke", "fill": {"spot": "Gold"},
                       "stroke": {"spot": "Registration"}},
                      {"type": "path", "id": "both", "fill": {"spot": "Both"}},
                      {"type": "path", "id": "black", "fill": {"cmyk": [1, 1, 1, 1]}},
                      {"type": "text", "id": "t", "lines": [[{"text": "ab", "fill": {"spot": "Registration"},
                                                              "fillOn": true}]]}
                  ])"),
                  stepLayer("none", R"([{"type": "path", "id": "n", "fill": {"spot": "Registration"}}])")},
                 colors));
    // Only Registration, flagged registration alone, is reported. Both passes, and so does black
    // made of full process values. A Registration stroke counts as much as a fill. These acts use
    // the "color" kind, and the text is named as a whole, "color t", not by run; "none" is not
    // examined.
    EXPECT_EQ(walk(std::make_unique<CheckNoRegistrationColorInLayer>()),
              (Acts{"color registration-fill", "color registration-stroke", "color t"}));
}
