/*
 * Walks the fill and stroke paint of one piece of art, or of one text glyph run, through an
 * ArtVisitor and then through ColorEnumerator for its colours. Whatever the visitor changed is
 * then written back. Walk::paintPass picks the source by art type: an art style parsed field by
 * field when the art has one, otherwise its path style; the first child of a compound path; or the
 * fill of a colourised image. A kStop ends the pass before any change reaches the art, and text
 * changes are queued on the visitor with pushTextChange rather than applied at once.
 */
#include "AIPluginCore/PaintStyleEnumerator.h"

#include "AIPluginCore/ColorEnumerator.h"
#include "AIPluginCore/private/Visitors/WalkSupport.h"
#include "HostSDK/AIATEPaintSuite.h"
#include "HostSDK/AIArtStyleParserSuite.h"
#include "HostSDK/AIRasterSuite.h"

#include <limits>

namespace Nimbrel::AIPluginCore::Visitors {
namespace {

using Reply = ArtVisitor::VisitReply;

bool painted(AIColor const& color) { return color.kind != kNoneColor; }

// The colour pass of a fill or stroke that the visitor answered `reply` for.
void visitColours(Reply reply, AIColor& color, ArtVisitor& visitor, bool& changed)
{
    // A callback that answers kSkip keeps the colours from being visited; changed is only ever
    // raised here, so earlier changes survive.
    if (reply == ArtVisitor::kVisit && painted(color)) changed |= ColorEnumerator().enumerate(color, visitor);
}

// Disposes of a parser however the pass ends.
class Parser {
public:
    Parser()
    {
        // A missing suite or a failed NewParser leaves the handle null, which visitArtStyle checks
        // before using it.
        if (sAIArtStyleParser == nullptr || sAIArtStyleParser->NewParser(&mParser) != kNoErr) mParser = nullptr;
    }
    ~Parser()
    {
        if (mParser != nullptr) sAIArtStyleParser->DisposeParser(mParser);
    }
    Parser(Parser const&) = delete;
    Parser& operator=(Parser const&) = delete;
    AIStyleParser get() const { return mParser; }

private:
    AIStyleParser mParser = nullptr;
};

// One paint field of an art style: visits its fill or stroke and writes it back into the field when changed.
// Answers kStop when the visitor stopped or the field cannot be read; `written` tells whether the field changed.
template <typename Style>
Reply visitField(AIParserPaintField field, ArtVisitor& visitor, bool& written,
                 ASErr (*get)(AIParserPaintField, Style*, AIArtStylePaintData*),
                 ASErr (*set)(AIParserPaintField, Style const*, AIArtStylePaintData const*),
                 Reply (ArtVisitor::*visit)(Style&, bool&))
{
    Style style{};
    AIArtStylePaintData data;
    // data goes back to set just as get left it, so only the style part of the field changes.
    for (AIReal& value : data.values) value = std::numeric_limits<AIReal>::max();
    if (get(field, &style, &data) != kNoErr) return ArtVisitor::kStop;
    // An unpainted field is passed over and does not stop the loop.
    if (!painted(style.color)) return ArtVisitor::kVisit;
    bool changed = false;
    Reply const reply = (visitor.*visit)(style, changed);
    if (reply == ArtVisitor::kStop) return ArtVisitor::kStop;
    visitColours(reply, style.color, visitor, changed);
    if (changed) {
        // written is raised only after the host has accepted the new field.
        if (set(field, &style, &data) != kNoErr) return ArtVisitor::kStop;
        written = true;
    }
    return ArtVisitor::kVisit;
}

// The fields from the last to the first; a new style is set on the art when any field changed.
Reply visitArtStyle(AIArtHandle& art, AIArtStyleHandle style, ArtVisitor& visitor)
{
    AIArtStyleParserSuite const& suite = *sAIArtStyleParser;
    Parser parser;
    ASInt32 count = 0;
    if (parser.get() == nullptr || suite.ParseStyle(parser.get(), style) != kNoErr ||
        suite.CountPaintFields(parser.get(), &count) != kNoErr)
        return ArtVisitor::kStop;
    bool written = false;
    for (ASInt32 index = count - 1; index >= 0; --index) {
        AIParserPaintField field = nullptr;
        if (suite.GetNthPaintField(parser.get(), index, &field) != kNoErr) return ArtVisitor::kStop;
        ASBoolean isFill = false;
        ASBoolean isStroke = false;
        // A failed IsFill or IsStroke just leaves that half of the field unvisited; both checks
        // run on every field.
        if (suite.IsFill(field, &isFill) == kNoErr && isFill &&
            visitField<AIFillStyle>(field, visitor, written, suite.GetFill, suite.SetFill,
                                    &ArtVisitor::visitFillStyle) == ArtVisitor::kStop)
            return ArtVisitor::kStop;
        if (suite.IsStroke(field, &isStroke) == kNoErr && isStroke &&
            visitField<AIStrokeStyle>(field, visitor, written, suite.GetStroke, suite.SetStroke,
                                      &ArtVisitor::visitStrokeStyle) == ArtVisitor::kStop)
            return ArtVisitor::kStop;
    }
    // Field changes live only in the parser until a new style is built from it and set on the art;
    // if CreateNewStyle fails, the art keeps its old style.
    if (written) {
        AIArtStyleHandle changed = nullptr;
        if (suite.CreateNewStyle(parser.get(), &changed) == kNoErr) sAIArtStyle->SetArtStyle(art, changed);
    }
    return ArtVisitor::kVisit;
}

// The fill or stroke of a path style; `unpaint` clears its painted flag when its colour became none.
template <typename Style>
Reply visitPathStylePart(Style& style, ASBoolean& paint, bool& changed, ArtVisitor& visitor,
                         Reply (ArtVisitor::*visit)(Style&, bool&))
{
    // An unpainted part is not shown to the visitor.
    if (!paint) return ArtVisitor::kVisit;
    Reply const reply = (visitor.*visit)(style, changed);
    if (reply == ArtVisitor::kStop) return ArtVisitor::kStop;
    visitColours(reply, style.color, visitor, changed);
    // The paint flag is only ever cleared here, never set, so an unpainted part stays unpainted.
    if (changed && !painted(style.color)) paint = false;
    return ArtVisitor::kVisit;
}

Reply visitPathStyle(AIArtHandle& art, ArtVisitor& visitor)
{
    AIPathStyle style{};
    if (sAIPathStyle == nullptr || sAIPathStyle->GetPathStyle(art, &style) != kNoErr) return ArtVisitor::kStop;
    bool changed = false;
    // The fill goes first, and if it stops, the stroke is never visited; both parts share changed,
    // so one SetPathStyle writes them together.
    if (visitPathStylePart(style.fill, style.fillPaint, changed, visitor, &ArtVisitor::visitFillStyle) ==
            ArtVisitor::kStop ||
        visitPathStylePart(style.stroke, style.strokePaint, changed, visitor, &ArtVisitor::visitStrokeStyle) ==
            ArtVisitor::kStop)
        return ArtVisitor::kStop;
    if (changed) sAIPathStyle->SetPathStyle(art, &style);
    return ArtVisitor::kVisit;
}

Reply visitStyled(AIArtHandle& art, ArtVisitor& visitor)
{
    AIArtStyleHandle style = nullptr;
    // The art style is used only when both suites exist and the art has a style; otherwise the
    // path style is read.
    if (sAIArtStyle != nullptr && sAIArtStyleParser != nullptr && sAIArtStyle->GetArtStyle(art, &style) == kNoErr &&
        style != nullptr)
        return visitArtStyle(art, style, visitor);
    return visitPathStyle(art, visitor);
}

// A colourised image: its fill only.
Reply visitRaster(AIArtHandle& art, ArtVisitor& visitor)
{
    ASBoolean colorized = false;
    if (sAIRaster == nullptr || sAIRaster->IsColorized(art, &colorized) != kNoErr) return ArtVisitor::kStop;
    // An uncolourised image has no paint to visit and answers kSkip, while a colourised one
    // without a fill answers kVisit.
    if (!colorized) return ArtVisitor::kSkip;
    AIPathStyle style{};
    if (sAIPathStyle == nullptr || sAIPathStyle->GetPathStyle(art, &style) != kNoErr) return ArtVisitor::kStop;
    if (!style.fillPaint) return ArtVisitor::kVisit;
    bool changed = false;
    Reply const reply = visitor.visitFillStyle(style.fill, changed);
    if (reply == ArtVisitor::kStop) return ArtVisitor::kStop;
    visitColours(reply, style.fill.color, visitor, changed);
    if (changed) sAIPathStyle->SetPathStyle(art, &style);
    return ArtVisitor::kVisit;
}

// The text paint of a colour; throws ATE::Exception when the host cannot convert it.
ATE::IApplicationPaint applicationPaint(AIColor const& color)
{
    ATEApplicationPaintRef paint = nullptr;
    ATE::Exception::check(sAIATEPaint->GetATEApplicationPaint(&color, &paint));
    return ATE::IApplicationPaint(paint);
}

} // namespace

ArtVisitor::VisitReply Walk::paintPass(AIArtHandle& art, short type, ArtVisitor& visitor)
{
    switch (type) {
    case kAIGroupArt:
    case kAIPathArt:
        return visitStyled(art, visitor);
    case kAICompoundPathArt: {
        // A compound path is painted by its first path.
        AIArtHandle child = nullptr;
        // A compound path with no children, or a failed lookup, answers kVisit with nothing
        // visited; otherwise the first child goes through the whole pass by its own type.
        if (sAIArt->GetArtFirstChild(art, &child) != kNoErr || child == nullptr) return ArtVisitor::kVisit;
        return PaintStyleEnumerator().enumerate(child, visitor);
    }
    case kAIRasterArt:
        return visitRaster(art, visitor);
    default:
        // Any other type is reported and answers kSkip.
        warnUnknownArtType(type);
        return ArtVisitor::kSkip;
    }
}

ArtVisitor::VisitReply PaintStyleEnumerator::enumerate(AIArtHandle& art, ArtVisitor& visitor)
{
    return Walk::paintPass(art, Walk::artType(art), visitor);
}

void PaintStyleEnumerator::enumerate(ATE::IGlyphRun run, ArtVisitor& visitor)
{
    ATE::ICharFeatures features = run.GetCharFeatures();
    bool const fillOn = features.GetFill();
    bool const strokeOn = features.GetStroke();
    // Text with neither fill nor stroke on, or whose path style cannot be read, returns without
    // visiting anything.
    if (!fillOn && !strokeOn) return;
    AIPathStyle style{};
    if (sAIATEPaint == nullptr || sAIATEPaint->GetAIPathStyle(features.GetRef(), &style) != kNoErr) return;

    bool changed = false;
    // The fill goes first, then the stroke, sharing one changed flag; a kStop on either returns
    // before anything is queued, even a fill change already made.
    for (bool const fill : {true, false}) {
        if (!(fill ? fillOn : strokeOn)) continue;
        AIColor& color = fill ? style.fill.color : style.stroke.color;
        Reply const reply =
            fill ? visitor.visitFillStyle(style.fill, changed) : visitor.visitStrokeStyle(style.stroke, changed);
        if (reply == ArtVisitor::kStop) return;
        visitColours(reply, color, visitor, changed);
    }
    if (!changed) return;
    // Only the parts that were on are written back, each converted to text paint by
    // applicationPaint.
    if (fillOn) {
        features.SetFillColor(applicationPaint(style.fill.color));
        features.SetFill(style.fillPaint);
    }
    if (strokeOn) {
        features.SetStrokeColor(applicationPaint(style.stroke.color));
        features.SetStroke(style.strokePaint);
    }
    // Applied when the text object's runs end: the walk is still iterating over this text.
    visitor.pushTextChange(run.GetCharacterRange(), features);
}

} // namespace Nimbrel::AIPluginCore::Visitors
