// The paints of one object or glyph run, in the order the host lists them: read from a path, compound path,
// colourised image or text glyph run, and applied back to it; and the ready-made paints the fixes apply.
// Reading answers an empty or shorter list when the host fails, writing answers false; nothing throws, apart
// from the text engine's classes (ATE::Exception).
// Host main thread only.
#pragma once

#include "AIPluginCore/PaintStyle.h"
#include "HostSDK/AIArtStyleSuite.h"
#include "HostSDK/ATEText.h"

#include <vector>

namespace Nimbrel::AIPluginCore {

class PaintStyles {
public:
    PaintStyles() = default;
    // A fill when the style's fill is painted, then a stroke when its stroke is painted.
    explicit PaintStyles(AIPathStyle const& style);
    // A path: the fields of its art style from the bottommost to the topmost (fills and strokes without paint
    // left out), or, without an art style, its path style; a compound path: its first path's; a colourised
    // image: one fill; anything else: nothing.
    explicit PaintStyles(AIArtHandle const& art);
    // The colours of the run's fill and stroke where they are assigned and on; these paints carry no overprint
    // and, for the stroke, the width 0.1 mm, whatever the text has.
    explicit PaintStyles(ATE::IGlyphRun& run);

    bool isPainting() const { return !mPaintStyles.empty(); }
    std::vector<PaintStyle>& getPaintStyles() { return mPaintStyles; }
    std::vector<PaintStyle> const& getPaintStyles() const { return mPaintStyles; }

    // One path style holding the list: nothing (nothing painted), one paint, or a fill followed by a stroke.
    // False for any other list (a stroke before a fill, two fills, more than two paints).
    bool getAIPathStyle(AIPathStyle& style) const;
    // Sets the list as the path style of a path, or of every path of a compound path. False when the list is
    // no path style, the object is of another kind, or the host refuses (a compound path answers true only
    // when every path took it).
    bool applyPaintStyles(AIArtHandle const& art) const;
    // Sets the colours and the on-or-off of fill and stroke of the list on the run's characters, keeping their
    // other features; overprint and stroke width are not carried to text. False when the list is no path
    // style or the host refuses a colour.
    bool applyPaintStyles(ATE::IGlyphRun& run) const;

    // A black (four-colour 0, 0, 0, 1) overprinting fill.
    static PaintStyles createBlackOverprintFill();
    // A black overprinting stroke `widthMm` millimetres wide.
    static PaintStyles createBlackOverprintStroke(double widthMm);
    static PaintStyles createFill(Color const& color, bool overprint);
    static PaintStyles createStroke(double widthMm, Color const& color, bool overprint);

private:
    void readArtStyle(AIArtStyleHandle style);

    std::vector<PaintStyle> mPaintStyles;
};

} // namespace Nimbrel::AIPluginCore
