// The paint pass of the walk: the order of fills, strokes and colours, and what is written back to the host.
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"

#include <functional>

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using AIPluginCore::Visitors::ArtEnumerator;
using AIPluginCore::Visitors::ArtVisitor;
using Lines = std::vector<std::string>;
using nlohmann::json;

namespace {

// Records the paint lines, and lets a test change the records it is given.
class Painting : public TraceVisitor {
public:
    using TraceVisitor::TraceVisitor;
    // Optional hooks. When set, the fill and stroke hooks supply the reply in place of
    // TraceVisitor's, while the colour hook may only change the colour and the changed flag.
    std::function<VisitReply(AIFillStyle&, bool&)> onFill;
    std::function<VisitReply(AIStrokeStyle&, bool&)> onStroke;
    std::function<void(AIColor&, bool&)> onColor;

    VisitReply visitFillStyle(AIFillStyle& fill, bool& changed) override
    {
        // The base runs first, so the trace records the style as it was before any hook changes
        // it.
        VisitReply const reply = TraceVisitor::visitFillStyle(fill, changed);
        return onFill ? onFill(fill, changed) : reply;
    }
    VisitReply visitStrokeStyle(AIStrokeStyle& stroke, bool& changed) override
    {
        VisitReply const reply = TraceVisitor::visitStrokeStyle(stroke, changed);
        return onStroke ? onStroke(stroke, changed) : reply;
    }
    VisitReply visitColor(AIColor& color, bool& changed) override
    {
        // The colour reply always comes from TraceVisitor, because onColor returns nothing.
        VisitReply const reply = TraceVisitor::visitColor(color, changed);
        if (onColor) onColor(color, changed);
        return reply;
    }
};

// Builds a CMYK colour with every other member zeroed by the value-initialisation.
AIColor fourColor(double c, double m, double y, double k)
{
    AIColor color{};
    color.kind = kFourColor;
    color.c.f = AIFourColorStyle{c, m, y, k};
    return color;
}

class PaintPass : public WalkHost {
protected:
    // The paint lines of a walk, and the object's form afterwards.
    Lines paint(Painting& visitor)
    {
        // The visitor writes into the trace member it was built with. The prefix test rfind(...,
        // 0) == 0 keeps only the fill, stroke and colour lines.
        ArtEnumerator().enumerate(noDocument, visitor);
        Lines lines;
        for (std::string const& line : trace)
            if (line.rfind("visitFill", 0) == 0 || line.rfind("visitStroke", 0) == 0 || line.rfind("visitColor", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // The first object of the first layer, as the host dumps it after the walk.
    json object() { return dump()["layers"][0]["art"][0]; }

    Lines trace;
};

TEST_F(PaintPass, AnArtStyleIsVisitedFromItsLastFieldToItsFirst)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "path", "id": "s", "appearance": [
      {"stroke": {"cmyk": [0, 0, 0, 1]}, "width": 2}, {"fill": {"gray": 0.5}}, {"fill": {"gray": 0.25}}]}]}]})");
    Painting visitor(*this, trace);
    // The appearance lists the stroke, then fill 0.5, then fill 0.25, and the walk takes them in
    // reverse, each style line followed by its colour.
    EXPECT_EQ(paint(visitor), (Lines{"visitFillStyle gray 0.25", "visitColor gray 0.25", "visitFillStyle gray 0.5",
                                     "visitColor gray 0.5", "visitStrokeStyle cmyk 0 0 0 1",
                                     "visitColor cmyk 0 0 0 1"}));
}

TEST_F(PaintPass, AChangedArtStyleFieldGivesTheObjectANewStyleAndAStopWritesNothing)
{
    std::string const fixture = R"({"layers": [{"name": "L", "art": [{"type": "path", "id": "s", "appearance": [
      {"stroke": {"cmyk": [0, 0, 0, 1]}, "width": 2}, {"fill": {"gray": 0.5}}]}]}]})";
    load(fixture);
    Painting changing(*this, trace);
    // Only grey colours change, to magenta, so the CMYK stroke keeps its colour.
    changing.onColor = [](AIColor& color, bool& changed) {
        if (color.kind == kGrayColor) {
            color = fourColor(0, 1, 0, 0);
            changed = true;
        }
    };
    paint(changing);
    // The changed fill is written back in its place in the appearance, and the stroke is left as
    // it was.
    EXPECT_EQ(object()["appearance"], json::parse(R"([{"stroke": {"cmyk": [0, 0, 0, 1]}, "width": 2},
                                                     {"fill": {"cmyk": [0, 1, 0, 0]}}])"));

    // The same change followed by a stop at the stroke: nothing reaches the object.
    load(fixture);
    Painting stopping(*this, trace);
    stopping.onColor = changing.onColor;
    // The stroke is reached after the fill in the reverse order, so kStop there comes after the
    // fill was already changed.
    stopping.onStroke = [](AIStrokeStyle&, bool&) { return ArtVisitor::kStop; };
    paint(stopping);
    // The stop discards the pending fill change: the fill is still gray 0.5.
    EXPECT_EQ(object()["appearance"][1]["fill"], json::parse(R"({"gray": 0.5})"));
}

TEST_F(PaintPass, AFillSetToNoneIsUnpaintedAndWrittenBack)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "path", "id": "a", "fill": {"gray": 1}, "stroke": {"gray": 0.5}}]}]})");
    Painting visitor(*this, trace);
    // Sets the fill to none, flags it changed and lets the walk go on.
    visitor.onFill = [](AIFillStyle& fill, bool& changed) {
        fill.color.kind = kNoneColor;
        changed = true;
        return ArtVisitor::kVisit;
    };
    // No colour line follows the fill: its colour is not visited once the hook has set it to none.
    // The stroke is still visited after it.
    EXPECT_EQ(paint(visitor), (Lines{"visitFillStyle gray 1", "visitStrokeStyle gray 0.5", "visitColor gray 0.5"}));
    // A fill written back as none is dropped from the dumped object.
    EXPECT_FALSE(object().contains("fill")) << object().dump();
    EXPECT_EQ(object()["stroke"], json::parse(R"({"gray": 0.5})"));
}

TEST_F(PaintPass, GradientStopsAreVisitedAsCopies)
{
    load(R"({"layers": [{"name": "L", "art": [
      {"type": "path", "id": "a", "fill": {"gradient": [{"gray": 0}, {"gradient": [{"rgb": [0, 1, 0]}, "pattern"]},
                                                        {"cmyk": [0, 0, 0, 1]}]}}]}]})");
    json const before = object();
    Painting visitor(*this, trace);
    visitor.onColor = [](AIColor& color, bool& changed) {
        color = fourColor(1, 1, 1, 1);
        changed = true;
    };
    // Stops are visited in order, and the nested gradient's rgb stop is visited as well. The
    // pattern stop gives no colour line.
    EXPECT_EQ(paint(visitor), (Lines{"visitFillStyle gradient", "visitColor gray 0", "visitColor rgb 0 1 0",
                                     "visitColor cmyk 0 0 0 1"}));
    // Every colour was replaced and flagged changed, yet the object is unchanged, because the
    // stops were copies.
    EXPECT_EQ(object(), before);
}

TEST_F(PaintPass, AGlyphRunsNewColourReachesTheTextWhenItsRunsEnd)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "text", "id": "t", "lines": [
      [{"text": "ab", "fillOn": true, "fill": {"gray": 1}, "strokeOn": true, "stroke": {"gray": 0.5}}]]}]}]})");
    Painting visitor(*this, trace);
    visitor.onColor = [](AIColor& color, bool& changed) {
        // Only the gray 1 fill is changed. The 0.5 stroke keeps its colour.
        if (color.c.g.gray == 1) {
            color = fourColor(0, 0, 1, 0);
            changed = true;
        }
    };
    paint(visitor);
    // After the walk the run holds the new fill, its untouched stroke and its text.
    json const run = object()["lines"][0][0];
    EXPECT_EQ(run["fill"], json::parse(R"({"cmyk": [0, 0, 1, 0]})")) << run.dump();
    EXPECT_EQ(run["stroke"], json::parse(R"({"gray": 0.5})")) << run.dump();
    EXPECT_EQ(run["text"], "ab");
}

} // namespace
