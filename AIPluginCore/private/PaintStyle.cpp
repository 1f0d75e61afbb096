/*
 * Pairs one paint operation, which is fill, stroke or none, with a full host path style. The
 * operation picks which half the getters read and setColor writes. Equality and ordering look only
 * at the operation, the colour and, for strokes, the width.
 */
#include "AIPluginCore/PaintStyle.h"

namespace Nimbrel::AIPluginCore {

namespace {

// The width of a stroke made from a colour alone: 0.1 mm.
constexpr double kDefaultStrokeWidthPoints = 0.2834645669291339;

} // namespace

AIPathStyle PaintStyle::resetPathStyle()
{
    // Value-initialised so that every unset field is zero, with both colour kinds set to none so
    // that nothing paints until a constructor turns one half on.
    AIPathStyle style{};
    style.fill.color.kind = kNoneColor;
    style.stroke.color.kind = kNoneColor;
    style.resolution = 800;
    return style;
}

PaintStyle::PaintStyle() : mOperation(kNone), mPathStyle(resetPathStyle()) {}

// For kNone the reset style stays, with neither half painted.
PaintStyle::PaintStyle(Operation operation, Color const& color) : mOperation(operation), mPathStyle(resetPathStyle())
{
    if (operation == kFill) {
        mPathStyle.fillPaint = true;
        mPathStyle.fill.color = color.getAIColor();
    } else if (operation == kStroke) {
        mPathStyle.strokePaint = true;
        mPathStyle.stroke.color = color.getAIColor();
        mPathStyle.stroke.width = kDefaultStrokeWidthPoints;
    }
}

PaintStyle::PaintStyle(Operation operation, AIPathStyle const& style) : mOperation(operation), mPathStyle(style)
{
    // The other half's paint flag is cleared: a style that has both fill and stroke, taken as
    // kStroke, keeps only the stroke painted. kNone keeps both flags.
    if (operation == kStroke) mPathStyle.fillPaint = false;
    if (operation == kFill) mPathStyle.strokePaint = false;
}

PaintStyle::PaintStyle(AIFillStyle const& fill) : mOperation(kFill), mPathStyle(resetPathStyle())
{
    mPathStyle.fillPaint = true;
    mPathStyle.fill = fill;
}

PaintStyle::PaintStyle(AIStrokeStyle const& stroke) : mOperation(kStroke), mPathStyle(resetPathStyle())
{
    mPathStyle.strokePaint = true;
    mPathStyle.stroke = stroke;
}

Color PaintStyle::getColor() const
{
    if (mOperation == kFill) return Color(mPathStyle.fill.color);
    if (mOperation == kStroke) return Color(mPathStyle.stroke.color);
    return Color();
}

void PaintStyle::setColor(Color const& color)
{
    if (mOperation == kFill) mPathStyle.fill.color = color.getAIColor();
    if (mOperation == kStroke) mPathStyle.stroke.color = color.getAIColor();
}

bool PaintStyle::getOverprint() const
{
    if (mOperation == kFill) return mPathStyle.fill.overprint;
    if (mOperation == kStroke) return mPathStyle.stroke.overprint;
    return false;
}

// Always reads the stroke half, converted from points by kPointsToMillimetres, even for a fill.
double PaintStyle::getStrokeWidth() const { return mPathStyle.stroke.width * kPointsToMillimetres; }

bool PaintStyle::getAIFillStyle(AIFillStyle& fill) const
{
    if (mOperation != kFill) return false;
    fill = mPathStyle.fill;
    return true;
}

bool PaintStyle::getAIStrokeStyle(AIStrokeStyle& stroke) const
{
    if (mOperation != kStroke) return false;
    stroke = mPathStyle.stroke;
    return true;
}

bool PaintStyle::operator==(PaintStyle const& other) const
{
    if (mOperation != other.mOperation) return false;
    // Fills compare by colour only, so overprint and the other fields are ignored; two kNone
    // styles are equal.
    if (mOperation == kFill) return getColor() == other.getColor();
    if (mOperation == kStroke)
        return getColor() == other.getColor() && mPathStyle.stroke.width == other.mPathStyle.stroke.width;
    return true;
}

bool PaintStyle::operator<(PaintStyle const& other) const
{
    // Ordered by operation first, then colour, then stroke width, which matches operator== so the
    // two agree when the type is sorted.
    if (mOperation != other.mOperation) return mOperation < other.mOperation;
    if (mOperation == kFill) return getColor() < other.getColor();
    if (mOperation == kStroke) {
        Color const color = getColor();
        Color const otherColor = other.getColor();
        if (color < otherColor) return true;
        if (color > otherColor) return false;
        return mPathStyle.stroke.width < other.mPathStyle.stroke.width;
    }
    return false;
}

} // namespace Nimbrel::AIPluginCore
