// One paint of an object: a fill or a stroke, kept as a whole host path style of which the half that matters
// is the fill (for a fill) or the stroke (for a stroke); the other half holds whatever its source gave it.
// Stroke widths are millimetres at this interface and points in the host.
// A plain value; nothing here calls the host except through Color's comparisons of custom colours.
#pragma once

#include "AIPluginCore/Color.h"
#include "HostSDK/AIPathStyleSuite.h"

#include <cstdint>

namespace Nimbrel::AIPluginCore {

// Millimetres to points (72 / 25.4) and points to millimetres (25.4 / 72).
inline constexpr double kMillimetresToPoints = 2.834645669291339;
inline constexpr double kPointsToMillimetres = 0.35277777777777775;

class PaintStyle {
public:
    enum Operation : std::int32_t {
        kNone = 0,
        kFill = 1,
        kStroke = 2,
    };

    // Operation none.
    PaintStyle();
    // From the reset path style: a fill painted with the colour, or a stroke painted with the colour 0.1 mm
    // wide; for none the reset path style only.
    PaintStyle(Operation operation, Color const& color);
    // A copy of the style; a stroke clears the fill-painted flag, a fill the stroke-painted flag.
    PaintStyle(Operation operation, AIPathStyle const& style);
    // A fill or a stroke of the given style on the reset path style.
    explicit PaintStyle(AIFillStyle const& fill);
    explicit PaintStyle(AIStrokeStyle const& stroke);

    Operation getOperation() const { return mOperation; }
    // The fill colour of a fill, the stroke colour of a stroke, no paint otherwise.
    Color getColor() const;
    // Sets that colour; nothing for operation none.
    void setColor(Color const& color);
    // The fill's overprint for a fill, the stroke's for a stroke, false otherwise.
    bool getOverprint() const;
    // The stored stroke width in millimetres, whatever the operation.
    double getStrokeWidth() const;

    AIPathStyle const& getAIPathStyle() const { return mPathStyle; }
    // For a fill: copies the fill style and answers true; otherwise false.
    bool getAIFillStyle(AIFillStyle& fill) const;
    // For a stroke: copies the stroke style and answers true; otherwise false.
    bool getAIStrokeStyle(AIStrokeStyle& stroke) const;

    // The starting point of every style built here: nothing painted, no paint, no overprint, width 0, every
    // other value 0, resolution 800.
    static AIPathStyle resetPathStyle();

    // Equal: the same operation and the same colour (Color::operator==), strokes also the same width; overprint
    // is not compared. Gradient paints are therefore never equal.
    bool operator==(PaintStyle const& other) const;
    bool operator!=(PaintStyle const& other) const { return !(*this == other); }
    // By operation, then by colour (Color::operator<), strokes then by width. Ordered containers of paints rely
    // on this alone.
    bool operator<(PaintStyle const& other) const;

private:
    Operation mOperation;
    AIPathStyle mPathStyle;
};

} // namespace Nimbrel::AIPluginCore
