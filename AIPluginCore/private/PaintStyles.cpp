/*
 * Collects the fills and strokes of a path style, a piece of art or a text glyph run as a list of
 * PaintStyle, and writes such a list back onto paths, compound paths and glyph runs. Reading and
 * writing meet in getAIPathStyle, which folds the list into one host path style. It succeeds only
 * for an empty list, a single entry, or a fill followed by a stroke. Missing suites and host
 * errors end a step early: constructors keep the list as far as it got, and the apply calls answer
 * false.
 */
#include "AIPluginCore/PaintStyles.h"

#include "AIPluginCore/Colorant.h"
#include "HostSDK/AIATEPaintSuite.h"
#include "HostSDK/AIArtStyleParserSuite.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/AIRasterSuite.h"

#include <limits>

namespace Nimbrel::AIPluginCore {

namespace {

bool artType(AIArtHandle art, ASInt16& type)
{
    return sAIArt != nullptr && sAIArt->GetArtType(art, &type) == kNoErr;
}

bool pathStyle(AIArtHandle art, AIPathStyle& style)
{
    return sAIPathStyle != nullptr && sAIPathStyle->GetPathStyle(art, &style) == kNoErr;
}

// The parser's paint data, every entry unset.
AIArtStylePaintData unsetPaintData()
{
    AIArtStylePaintData data{};
    for (AIReal& value : data.values) value = std::numeric_limits<double>::max();
    return data;
}

// Gives the parser back on every way out.
class ParserGuard {
public:
    ParserGuard()
    {
        // A failed NewParser leaves mParser null, which get() reports and the destructor skips.
        if (sAIArtStyleParser != nullptr && sAIArtStyleParser->NewParser(&mParser) != kNoErr) mParser = nullptr;
    }
    ~ParserGuard()
    {
        if (mParser != nullptr) sAIArtStyleParser->DisposeParser(mParser);
    }
    // Copying is barred so that one parser is never disposed twice.
    ParserGuard(ParserGuard const&) = delete;
    ParserGuard& operator=(ParserGuard const&) = delete;

    AIStyleParser get() const { return mParser; }

private:
    AIStyleParser mParser = nullptr;
};

} // namespace

PaintStyles::PaintStyles(AIPathStyle const& style)
{
    // Fill goes before stroke, the order getAIPathStyle needs to merge the two.
    if (style.fillPaint) mPaintStyles.emplace_back(PaintStyle::kFill, style);
    if (style.strokePaint) mPaintStyles.emplace_back(PaintStyle::kStroke, style);
}

PaintStyles::PaintStyles(AIArtHandle const& art)
{
    ASInt16 type = 0;
    if (!artType(art, type)) return;
    AIPathStyle style{};
    switch (type) {
    case kAIRasterArt: {
        ASBoolean colorized = false;
        // Raster art counts only when it is colorized, and then only its fill is taken from the
        // path style.
        if (sAIRaster == nullptr || sAIRaster->IsColorized(art, &colorized) != kNoErr || !colorized) return;
        if (pathStyle(art, style)) mPaintStyles.emplace_back(PaintStyle::kFill, style);
        return;
    }
    case kAICompoundPathArt: {
        AIArtHandle child = nullptr;
        // A compound path takes the styles of its first child alone.
        if (sAIArt->GetArtFirstChild(art, &child) == kNoErr && child != nullptr) *this = PaintStyles(child);
        return;
    }
    case kAIPathArt: {
        AIArtStyleHandle artStyle = nullptr;
        // A path with an art style is read through the style parser, which can yield several fills
        // and strokes; a path without one uses its plain path style.
        if (sAIArtStyle != nullptr && sAIArtStyle->GetArtStyle(art, &artStyle) == kNoErr && artStyle != nullptr) {
            readArtStyle(artStyle);
        } else if (pathStyle(art, style)) {
            *this = PaintStyles(style);
        }
        return;
    }
    // Other art types leave the list empty.
    default: return;
    }
}

void PaintStyles::readArtStyle(AIArtStyleHandle artStyle)
{
    ParserGuard const parser;
    ASInt32 count = 0;
    // Any parser failure returns at once, keeping in the list the fields read so far.
    if (parser.get() == nullptr || sAIArtStyleParser->ParseStyle(parser.get(), artStyle) != kNoErr ||
        sAIArtStyleParser->CountPaintFields(parser.get(), &count) != kNoErr)
        return;
    // The bottommost field first.
    for (ASInt32 index = count - 1; index >= 0; --index) {
        AIParserPaintField field = nullptr;
        ASBoolean isFill = false;
        ASBoolean isStroke = false;
        if (sAIArtStyleParser->GetNthPaintField(parser.get(), index, &field) != kNoErr ||
            sAIArtStyleParser->IsFill(field, &isFill) != kNoErr ||
            sAIArtStyleParser->IsStroke(field, &isStroke) != kNoErr)
            return;
        // A field that is both fill and stroke adds its fill first; fields whose colour kind is
        // none are skipped.
        if (isFill) {
            AIFillStyle fill{};
            AIArtStylePaintData data = unsetPaintData();
            if (sAIArtStyleParser->GetFill(field, &fill, &data) != kNoErr) return;
            if (fill.color.kind != kNoneColor) mPaintStyles.emplace_back(fill);
        }
        if (isStroke) {
            AIStrokeStyle stroke{};
            AIArtStylePaintData data = unsetPaintData();
            if (sAIArtStyleParser->GetStroke(field, &stroke, &data) != kNoErr) return;
            if (stroke.color.kind != kNoneColor) mPaintStyles.emplace_back(stroke);
        }
    }
}

PaintStyles::PaintStyles(ATE::IGlyphRun& run)
{
    ATE::ICharFeatures const features = run.GetCharFeatures();
    bool const fill = features.GetFill();
    bool const stroke = features.GetStroke();
    if (!fill && !stroke) return;
    AIPathStyle style{};
    if (sAIATEPaint == nullptr || sAIATEPaint->GetAIPathStyle(features.GetRef(), &style) != kNoErr) return;
    // Only the colours are kept. The stroke gets the default width of PaintStyle's colour
    // constructor, not the run's own width, and overprint is dropped.
    if (fill) mPaintStyles.emplace_back(PaintStyle::kFill, Color(style.fill.color));
    if (stroke) mPaintStyles.emplace_back(PaintStyle::kStroke, Color(style.stroke.color));
}

bool PaintStyles::getAIPathStyle(AIPathStyle& style) const
{
    switch (mPaintStyles.size()) {
    // An empty list gives the reset style, which paints nothing. For example, [fill, stroke] gives
    // the stroke's style with the fill copied in, while [stroke, fill] or three entries give
    // false.
    case 0: style = PaintStyle::resetPathStyle(); return true;
    case 1: style = mPaintStyles.front().getAIPathStyle(); return true;
    case 2: {
        PaintStyle const& first = mPaintStyles[0];
        PaintStyle const& second = mPaintStyles[1];
        if (first.getOperation() != PaintStyle::kFill || second.getOperation() != PaintStyle::kStroke) return false;
        style = second.getAIPathStyle();
        style.fillPaint = true;
        style.fill = first.getAIPathStyle().fill;
        return true;
    }
    default: return false;
    }
}

bool PaintStyles::applyPaintStyles(AIArtHandle const& art) const
{
    ASInt16 type = 0;
    if (!artType(art, type)) return false;
    if (type == kAIPathArt) {
        AIPathStyle style{};
        return getAIPathStyle(style) && sAIPathStyle != nullptr && sAIPathStyle->SetPathStyle(art, &style) == kNoErr;
    }
    // Only paths and compound paths take styles; any other art type answers false.
    if (type != kAICompoundPathArt) return false;
    AIArtHandle child = nullptr;
    if (sAIArt->GetArtFirstChild(art, &child) != kNoErr) return false;
    bool applied = true;
    while (child != nullptr) {
        // The child is styled before applied is checked, so every child is tried even after one
        // fails. A compound path without children answers true.
        applied = applyPaintStyles(child) && applied;
        // A failing sibling query stops at once with false.
        if (sAIArt->GetArtSibling(child, &child) != kNoErr) return false;
    }
    return applied;
}

bool PaintStyles::applyPaintStyles(ATE::IGlyphRun& run) const
{
    AIPathStyle style{};
    if (!getAIPathStyle(style) || sAIATEPaint == nullptr) return false;
    ATE::ICharFeatures features = run.GetCharFeatures();
    ATEApplicationPaintRef paint = nullptr;
    // The fill and stroke flags are always written, so a half that is off clears any earlier local
    // fill or stroke of the run.
    if (style.fillPaint) {
        if (sAIATEPaint->GetATEApplicationPaint(&style.fill.color, &paint) != kNoErr) return false;
        features.SetFillColor(ATE::IApplicationPaint(paint));
    }
    features.SetFill(style.fillPaint);
    if (style.strokePaint) {
        if (sAIATEPaint->GetATEApplicationPaint(&style.stroke.color, &paint) != kNoErr) return false;
        features.SetStrokeColor(ATE::IApplicationPaint(paint));
    }
    features.SetStroke(style.strokePaint);
    // The features replace or extend the local character features over the run's whole range.
    run.GetCharacterRange().ReplaceOrAddLocalCharFeatures(features);
    return true;
}

PaintStyles PaintStyles::createFill(Color const& color, bool overprint)
{
    AIPathStyle style = PaintStyle::resetPathStyle();
    style.fillPaint = true;
    style.fill.color = color.getAIColor();
    style.fill.overprint = overprint;
    return PaintStyles(style);
}

PaintStyles PaintStyles::createStroke(double widthMm, Color const& color, bool overprint)
{
    AIPathStyle style = PaintStyle::resetPathStyle();
    style.strokePaint = true;
    style.stroke.color = color.getAIColor();
    style.stroke.overprint = overprint;
    // The width is given in millimetres and stored in points, the unit of
    // kDefaultStrokeWidthPoints in PaintStyle.
    style.stroke.width = widthMm * kMillimetresToPoints;
    return PaintStyles(style);
}

// Black at 1.0 with overprint on; the stroke form takes its width in millimetres, like
// createStroke.
PaintStyles PaintStyles::createBlackOverprintFill() { return createFill(Color(kBlack, 1.0), true); }

PaintStyles PaintStyles::createBlackOverprintStroke(double widthMm)
{
    return createStroke(widthMm, Color(kBlack, 1.0), true);
}

} // namespace Nimbrel::AIPluginCore
