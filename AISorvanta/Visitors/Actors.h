// The plug-in's actors of check-and-act walks (CheckAndActArtVisitor): they change exactly what their
// operation says on the nodes their checker accepted, and nothing else.
// Text is never changed in place: glyph-run changes are queued on the walking visitor and applied when the
// text object's runs end. Host failures while reading paint leave the object unchanged; results of writing
// are not checked. Owned by the visitor they are handed to; host main thread only.
#pragma once

#include "AIPluginCore/ArtActor.h"
#include "AIPluginCore/ArtChanger.h"
#include "AIPluginCore/Color.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PaintStyle.h"
#include "AIPluginCore/PaintStyles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Visitors::Actors {

using AIPluginCore::Visitors::Actors::ArtActor;
using AIPluginCore::Visitors::Actors::ArtChanger;
using AIPluginCore::Visitors::ArtVisitor;

// Deletes paths, images and placed objects; with the delete-emptied flag also the groups and compound paths
// that end up empty. Text, glyph runs, foreign objects and plug-in art are never deleted. A layer's own group
// is never deleted, so a layer and its step survive the deletion of all of its art.
class DeleteObjects : public ArtActor {
public:
    explicit DeleteObjects(bool deleteEmptied);

    void endVisitGroup(AIArtHandle& group) override;
    void endVisitCompoundPath(AIArtHandle& art) override;
    void actOnPath(AIArtHandle& art) override;
    void actOnRaster(AIArtHandle& art) override;
    void actOnPlaced(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    void deleteIfEmpty(AIArtHandle art) const;

    bool mDeleteEmptied;
};

// Every colour record it acts on becomes the given colour.
class SetColor : public ArtChanger {
public:
    explicit SetColor(AIPluginCore::Color const& color);

    void actOnColor(AIColor& color, bool& changed) override;

private:
    AIPluginCore::Color mColor;
};

// Brings every ink (also inks at 0) of the fill and stroke colours of paths and glyph runs to a tint.
class SetColorantsTint : public ArtChanger {
public:
    enum Change : std::int32_t {
        // Every ink becomes exactly the tint (inks within 0.0001 of it are left).
        kSetTint = 0,
        // Inks below the tint are raised to it.
        kRaiseToTint = 1,
        // Inks above the tint are lowered to it.
        kLowerToTint = 2,
    };

    // `tint` is a fraction from 0 to 1; a change mode other than the three above changes nothing.
    SetColorantsTint(double tint, Change change);

    void actOnPath(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

    // Brings the inks of `color` to the tint; true when any ink was set.
    bool updateColor(AIPluginCore::Color& color) const;

private:
    double mTint;
    Change mChange;
};

// Repaints fills, strokes and colour records with one colorant: a process ink or a custom colour of the current
// document, at full tint or at the strongest ink amount of the colour it replaces. The colorant is looked up
// once per walk; a name that is neither a process ink nor a colour of the document repaints nothing (logged
// once per walk at WARN), so art is never left without paint.
class SetSingleColorant : public ArtChanger {
public:
    SetSingleColorant(std::string const& colorantName, bool fullTint);

    void beginVisiting(AIPluginCore::DocumentPtr& document, ArtVisitor& visitor) override;
    void endVisiting(AIPluginCore::DocumentPtr& document, ArtVisitor& visitor) override;
    void actOnPath(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;
    void actOnColor(AIColor& color, bool& changed) override;

private:
    // The colour replacing `old` (which may be `result` itself); false when the colorant resolves to no paint.
    bool replacement(AIPluginCore::Color const& old, AIPluginCore::Color& result);

    std::string mColorantName;
    bool mFullTint;
    // The colorant at full tint, resolved at the first use in a walk; no paint when it cannot be resolved.
    std::optional<AIPluginCore::Color> mResolved;
};

// Removes the strokes of paths and glyph runs, giving art that had no fill the replacement fill in the colour
// of the removed stroke. Clipping paths keep their paint.
class SetToFillOnly : public ArtChanger {
public:
    // `replacement` holds at least one paint style.
    explicit SetToFillOnly(AIPluginCore::PaintStyles replacement);

    void actOnPath(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    std::vector<AIPluginCore::PaintStyle> mReplacement;
};

// Removes the fills of paths and glyph runs, giving art that had no stroke the replacement stroke in the colour
// of the removed fill. Clipping paths keep their paint; stroke widths of text stay.
class SetToStrokeOnly : public ArtChanger {
public:
    // `replacement` holds at least one paint style.
    explicit SetToStrokeOnly(AIPluginCore::PaintStyles replacement);

    void actOnPath(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    std::vector<AIPluginCore::PaintStyle> mReplacement;
};

// Switches overprint off: fill and stroke records, and images.
class SetToKnockout : public ArtChanger {
public:
    SetToKnockout() = default;

    void actOnRaster(AIArtHandle& art) override;
    void actOnFillStyle(AIFillStyle& fill, bool& changed) override;
    void actOnStrokeStyle(AIStrokeStyle& stroke, bool& changed) override;
};

// Switches overprint on: painted fills and strokes of paths, images, and the fill and stroke overprint of
// glyph runs where the text assigns it.
class SetToOverprint : public ArtChanger {
public:
    SetToOverprint() = default;

    void actOnPath(AIArtHandle& art) override;
    void actOnRaster(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;
};

// Sets the blending mode to normal and the opacity to 100 % (opacities from 0.99999 up are left) on groups,
// images, placed objects, text and paths that are not clipping masks.
class ResetTransparency : public ArtChanger {
public:
    ResetTransparency() = default;

    void actOnGroup(AIArtHandle& group) override;
    void actOnPath(AIArtHandle& art) override;
    void actOnRaster(AIArtHandle& art) override;
    void actOnPlaced(AIArtHandle& art) override;
    void actOnText(AIArtHandle& art) override;
};

// At the end of the walk, moves its layer directly above the first layer that is ordinary (no step) or whose
// step is defined with an art positioning other than anywhere; nothing moves when there is none. Errors of
// Layer::reOrder reach the caller.
class ReorderProcessingStepLayer : public ArtActor {
public:
    // Kept for the caller's record; the layer always goes above the reference layer.
    enum Direction : std::int32_t {
        kUp = 0,
        kDown = 1,
    };

    ReorderProcessingStepLayer(AIPluginCore::Layer& layer, Direction direction);

    void endVisiting(AIPluginCore::DocumentPtr& document, ArtVisitor& visitor) override;

private:
    AIPluginCore::Layer mLayer;
    Direction mDirection;
};

} // namespace Nimbrel::AISorvanta::Visitors::Actors
