// Paint styles read from and applied to the simulated host's paths, compound paths, art styles, images and
// glyph runs, compared through the document's form; the ready-made paints; and how paints compare.
#include "AIPluginCore/PaintStyles.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "HostSDK/AIArtStyleParserSuite.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AITextFrameSuite.h"
#include "HostSim/PaintState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using nlohmann::json;

// What a list holds, in order: "fill <kind>" or "stroke <kind> <width in points>", with " op" for overprint.
std::vector<std::string> summary(PaintStyles const& styles)
{
    std::vector<std::string> result;
    for (PaintStyle const& style : styles.getPaintStyles()) {
        std::string text = style.getOperation() == PaintStyle::kFill ? "fill " : "stroke ";
        text += std::to_string(style.getColor().getAIColor().kind);
        if (style.getOperation() == PaintStyle::kStroke) {
            AIStrokeStyle stroke{};
            EXPECT_TRUE(style.getAIStrokeStyle(stroke));
            text += " " + std::to_string(static_cast<int>(stroke.width * 1000 + 0.5));
        }
        if (style.getOverprint()) text += " op";
        result.push_back(text);
    }
    return result;
}

class PaintStylesInHost : public Testing::DocumentsInHost {
protected:
    AIArtHandle art(std::string const& id) { return actions.findArt(document, id); }
    json formOf(std::string const& id)
    {
        json found;
        std::function<void(json const&)> search = [&](json const& list) {
            for (json const& item : list) {
                if (item.value("id", "") == id) found = item;
                if (item.contains("children")) search(item["children"]);
            }
        };
        json const form = actions.dump(document);
        for (json const& layer : form["layers"]) search(layer["art"]);
        return found;
    }

    AIDocumentHandle document = nullptr;
};

TEST_F(PaintStylesInHost, PaintsAreReadAndAppliedBackThroughTheHost)
{
    document = load(R"({"customColors": [{"name": "Gold", "lab": [80, 0, 70], "flags": "spot"}],
      "layers": [{"name": "L", "art": [
        {"type": "path", "id": "fill", "fill": {"cmyk": [0, 0, 0, 1]}, "fillOverprint": true},
        {"type": "path", "id": "stroke", "stroke": {"spot": "Gold", "tint": 0.3}, "width": 1},
        {"type": "path", "id": "both", "fill": {"gray": 0.2}, "stroke": {"rgb": [1, 0, 0]}, "width": 2.5,
         "strokeOverprint": true},
        {"type": "path", "id": "styled", "fill": "none",
         "appearance": [{"stroke": {"gray": 1}, "width": 4}, {"fill": "none"}, {"fill": {"spot": "Gold"}}]},
        {"type": "path", "id": "fillOnTop",
         "appearance": [{"fill": {"gray": 1}}, {"stroke": {"gray": 0.5}}]},
        {"type": "compound", "id": "compound", "children": [
          {"type": "path", "id": "first", "fill": {"gray": 0.7}},
          {"type": "path", "id": "second", "stroke": {"gray": 0.1}}]},
        {"type": "raster", "id": "colorized", "space": "gray", "colorized": true, "fill": {"spot": "Gold"}},
        {"type": "raster", "id": "image", "space": "rgb", "fill": {"gray": 1}},
        {"type": "group", "id": "group", "fill": {"gray": 1}},
        {"type": "placed", "id": "placed"}]}]})");
    struct Row {
        char const* id;
        std::vector<std::string> paints;
        bool pathStyle;
    };
    std::vector<Row> const rows = {
        {"fill", {"fill 1 op"}, true},
        {"stroke", {"stroke 3 1000"}, true},
        {"both", {"fill 0", "stroke 5 2500 op"}, true},
        // The art style's fields from the bottommost up; a field without paint is left out.
        {"styled", {"fill 3", "stroke 0 4000"}, true},
        {"fillOnTop", {"stroke 0 1000", "fill 0"}, false},
        {"compound", {"fill 0"}, true},
        {"colorized", {"fill 3"}, true},
        {"image", {}, true},
        {"group", {}, true},
        {"placed", {}, true},
    };
    for (Row const& row : rows) {
        PaintStyles const styles(art(row.id));
        EXPECT_EQ(summary(styles), row.paints) << row.id;
        AIPathStyle style{};
        EXPECT_EQ(styles.getAIPathStyle(style), row.pathStyle) << row.id;
    }

    // Applying what was read leaves a path as it was.
    for (char const* id : {"fill", "stroke", "both"}) {
        json const before = formOf(id);
        EXPECT_TRUE(PaintStyles(art(id)).applyPaintStyles(art(id))) << id;
        EXPECT_EQ(formOf(id), before) << id;
    }
    // An art style read as a fill below a stroke is applied as that path style, replacing the art style.
    EXPECT_TRUE(PaintStyles(art("styled")).applyPaintStyles(art("styled")));
    EXPECT_EQ(formOf("styled"), json::parse(R"({"type": "path", "id": "styled", "fill": {"spot": "Gold"},
        "stroke": {"gray": 1}, "width": 4})"));
    EXPECT_FALSE(PaintStyles(art("fillOnTop")).applyPaintStyles(art("fillOnTop")));
    // A compound path is read through its first path and written to all of them.
    EXPECT_TRUE(PaintStyles::createBlackOverprintStroke(0.5).applyPaintStyles(art("compound")));
    for (char const* id : {"first", "second"})
        EXPECT_EQ(formOf(id), json::parse(std::string(R"({"type": "path", "id": ")") + id +
                                          R"(", "stroke": {"cmyk": [0, 0, 0, 1]}, "width": 1.4173228346456694,
                                            "strokeOverprint": true})"));
    // Only paths and compound paths take paint.
    EXPECT_FALSE(PaintStyles::createBlackOverprintFill().applyPaintStyles(art("colorized")));
    EXPECT_FALSE(PaintStyles::createBlackOverprintFill().applyPaintStyles(art("group")));
    EXPECT_EQ(host.service<HostSim::PaintState>().liveParsers(), 0u);
}

TEST_F(PaintStylesInHost, HostFailuresAnswerEmptyListsAndFalse)
{
    document = load(R"({"layers": [{"name": "L", "art": [
        {"type": "path", "id": "p", "fill": {"gray": 1}},
        {"type": "path", "id": "styled", "appearance": [{"stroke": {"gray": 1}}, {"fill": {"gray": 0.5}}]},
        {"type": "compound", "id": "c", "children": [{"type": "path", "id": "a"}, {"type": "path", "id": "b"}]}]}]})");
    host.failNext(kAIArtSuite, "GetArtType", kHostInternalErr);
    EXPECT_FALSE(PaintStyles(art("p")).isPainting());
    host.failNext(kAIArtSuite, "GetArtType", kHostInternalErr);
    EXPECT_FALSE(PaintStyles::createBlackOverprintFill().applyPaintStyles(art("p")));
    // A field the parser cannot read ends the list there; the parser is given back all the same.
    host.failNext(kAIArtStyleParserSuite, "GetStroke", kHostInternalErr);
    EXPECT_EQ(summary(PaintStyles(art("styled"))), (std::vector<std::string>{"fill 0"}));
    EXPECT_EQ(host.service<HostSim::PaintState>().liveParsers(), 0u);
    // A compound path answers false when one path refuses, and the others are still written.
    host.failNext(kAIPathStyleSuite, "SetPathStyle", kHostInternalErr);
    EXPECT_FALSE(PaintStyles::createBlackOverprintFill().applyPaintStyles(art("c")));
    EXPECT_TRUE(formOf("b").contains("fill"));
    EXPECT_FALSE(formOf("a").contains("fill"));

    AIArtHandle const gone = art("p");
    ASSERT_EQ(sAIArt->DisposeArt(gone), kNoErr);
    EXPECT_FALSE(PaintStyles(gone).isPainting());
    EXPECT_FALSE(PaintStyles::createBlackOverprintFill().applyPaintStyles(gone));
}

TEST_F(PaintStylesInHost, GlyphRunsGiveTheirColoursAndTakeColoursAndOnOff)
{
    document = load(R"({"layers": [{"name": "L", "art": [{"type": "text", "id": "t", "lines": [[
        {"text": "a", "fill": {"gray": 0.5}, "fillOn": true, "stroke": {"cmyk": [1, 0, 0, 0]}, "strokeOn": true,
         "strokeOverprint": true, "width": 3},
        {"text": "b", "fill": {"gray": 0.5}, "stroke": {"gray": 1}, "strokeOn": false}]]}]}]})");
    ATETextFrameRef ref = nullptr;
    ASSERT_EQ(sAITextFrame->GetATETextFrame(art("t"), &ref), kNoErr);
    ATE::ITextFrame const frame(ref);
    std::vector<ATE::IGlyphRun> runs;
    for (auto lines = frame.GetTextLinesIterator(); lines.IsNotDone(); lines.Next())
        for (auto each = lines.Item().GetVisualGlyphRunsIterator(); each.IsNotDone(); each.Next())
            runs.push_back(each.Item());
    ASSERT_EQ(runs.size(), 2u);

    // The text's stroke width and overprint are not taken: a 0.1 mm stroke without overprint.
    PaintStyles const first(runs[0]);
    EXPECT_EQ(summary(first), (std::vector<std::string>{"fill 0", "stroke 1 283"}));
    EXPECT_NEAR(first.getPaintStyles()[1].getStrokeWidth(), 0.1, 1e-12);
    // An unassigned fill and a stroke that is off give nothing.
    EXPECT_FALSE(PaintStyles(runs[1]).isPainting());

    // Applying sets colours and on-or-off, and keeps the run's other features and its range.
    EXPECT_TRUE(PaintStyles::createFill(Color("Black", 1), false).applyPaintStyles(runs[0]));
    EXPECT_TRUE(PaintStyles::createStroke(1, Color("Cyan", 0.5), false).applyPaintStyles(runs[1]));
    EXPECT_EQ(formOf("t")["lines"], json::parse(R"([[
        {"text": "a", "fill": {"cmyk": [0, 0, 0, 1]}, "fillOn": true, "stroke": {"cmyk": [1, 0, 0, 0]},
         "strokeOn": false, "strokeOverprint": true, "width": 3},
        {"text": "b", "fill": {"gray": 0.5}, "fillOn": false, "stroke": {"cmyk": [0.5, 0, 0, 0]},
         "strokeOn": true}]])"));
    EXPECT_EQ(runs[1].GetCharacterRange().GetStart(), 1);
    AIPathStyle twoFills{};
    PaintStyles fills = PaintStyles::createFill(Color("Black", 1), false);
    fills.getPaintStyles().push_back(fills.getPaintStyles().front());
    EXPECT_FALSE(fills.getAIPathStyle(twoFills));
    EXPECT_FALSE(fills.applyPaintStyles(runs[0]));
}

TEST(PaintStyle, ReadyMadePaintsAndWidthsInMillimetres)
{
    PaintStyles const stroke = PaintStyles::createBlackOverprintStroke(0.5);
    ASSERT_EQ(stroke.getPaintStyles().size(), 1u);
    AIPathStyle style{};
    ASSERT_TRUE(stroke.getAIPathStyle(style));
    EXPECT_EQ(style.stroke.width, 1.4173228346456694);
    EXPECT_TRUE(style.strokePaint);
    EXPECT_FALSE(style.fillPaint);
    EXPECT_TRUE(style.stroke.overprint);
    EXPECT_EQ(style.fill.color.kind, kNoneColor);
    EXPECT_EQ(style.resolution, 800);
    EXPECT_DOUBLE_EQ(stroke.getPaintStyles()[0].getStrokeWidth(), 0.5);

    PaintStyles const fill = PaintStyles::createBlackOverprintFill();
    ASSERT_TRUE(fill.getAIPathStyle(style));
    EXPECT_TRUE(style.fill.overprint);
    EXPECT_FALSE(style.strokePaint);
    EXPECT_EQ(style.fill.color.c.f.black, 1);
    EXPECT_FALSE(PaintStyles::createStroke(1.0, Color("Cyan", 1), false).getPaintStyles()[0].getOverprint());
    EXPECT_TRUE(PaintStyles::createFill(Color("Cyan", 1), true).getPaintStyles()[0].getOverprint());

    AIStrokeStyle onePoint{};
    onePoint.width = 1;
    EXPECT_EQ(PaintStyle(onePoint).getStrokeWidth(), 0.35277777777777775);
    AIFillStyle fillStyle{};
    EXPECT_FALSE(PaintStyle(onePoint).getAIFillStyle(fillStyle));
    EXPECT_EQ(PaintStyle().getColor().getAIColor().kind, kNoneColor);
}

TEST(PaintStyle, ComparisonIgnoresOverprintAndKeepsGradientPaintsApart)
{
    PaintStyle const plain(PaintStyle::kFill, Color("Cyan", 1));
    PaintStyle overprinting = PaintStyles::createFill(Color("Cyan", 1), true).getPaintStyles()[0];
    EXPECT_TRUE(plain == overprinting);
    EXPECT_TRUE(PaintStyle(PaintStyle::kStroke, Color("Cyan", 1)) < PaintStyles::createStroke(1, Color("Cyan", 1), false).getPaintStyles()[0]);
    EXPECT_TRUE(plain < PaintStyle(PaintStyle::kStroke, Color()));

    // Gradient paints are never equal, so a list that drops equal paints keeps both; an ordered set (which asks
    // only less-than) holds one, as it holds one of two equal paints.
    AIColor gradient{};
    gradient.kind = kGradient;
    PaintStyle const first(PaintStyle::kFill, Color(gradient));
    PaintStyle const second(PaintStyle::kFill, Color(gradient));
    std::vector<PaintStyle> list{first, second};
    std::vector<PaintStyle> distinct;
    for (PaintStyle const& paint : list)
        if (std::none_of(distinct.begin(), distinct.end(), [&](PaintStyle const& kept) { return kept == paint; }))
            distinct.push_back(paint);
    EXPECT_EQ(distinct.size(), 2u);
    EXPECT_FALSE(first < second);
    EXPECT_FALSE(second < first);
    EXPECT_EQ((std::set<PaintStyle>{first, second, plain}).size(), 2u);
}

} // namespace
} // namespace Nimbrel::AIPluginCore
