// The preflight's checkers: each answers, for the layers whose processing step concerns it, which layers or
// objects break one rule of the processing steps. The processing-step rule pairs each with a report actor; the
// fix actions, the selectors and the paint update pair several of them with changing or selecting actors.
// Every checker chooses its layers itself in beginVisitLayer, by the layer's processing step and that step's
// definition in the catalogue (InfoSet): a layer without a step is never examined, except by the layer-order
// check as the neighbour of an "Anywhere" layer.
// A checker lives for one walk and is owned by the visitor it was handed to. Host main thread only.
// A host query that fails makes the object pass (it is not accepted), with one exception: the overlap check
// throws Exceptions::Exception when the host cannot give an object's bounds or a path's clipping mark.
#pragma once

#include "AIPluginCore/ArtChecker.h"
#include "AIPluginCore/Document.h"
#include "AIPluginCore/GetArtBoundingBox.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Nimbrel::AISorvanta::Visitors::Checkers {

namespace Support {
struct PaintedColors;
}

using AIPluginCore::Layer;
using AIPluginCore::LayerPtr;
using AIPluginCore::Visitors::ArtVisitor;
using AIPluginCore::Visitors::GetArtBoundingBox;
using AIPluginCore::Visitors::Checkers::ArtChecker;

// Colorant counts: a colorant name and how many colours used it.
using ColorantCounts = std::map<std::string, std::uint32_t>;
// Colorant counts by count: ascending, the least used first and names of equal count in ascending byte
// order. Read backwards it lists the most used first, names of equal count in descending byte order.
using SortedColorants = std::multimap<std::uint32_t, std::string>;

// Counts by count, as described for SortedColorants.
SortedColorants sortColorantCounts(ColorantCounts const& counts);

// A name of at least six bytes whose fifth byte is '_' or ':'.
bool isSecondClassName(std::string const& name);

// ================================================================================================
// Layer-level checks
// ================================================================================================

// Whether the processing step stored in a layer names a defined step with a correct use of the colorant.
// Never walks art; the results describe the layer last begun and are read by the report actor at its end.
class CheckCorrectPSConfiguration : public ArtChecker {
public:
    CheckCorrectPSConfiguration();

    // Judges the layer's step and answers kSkip.
    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    void endVisitLayer(Layer& layer) override;
    // True when the step's group and type are not defined, or its colorant use is wrong.
    bool checkLayerAfter(Layer& layer) override;

    // Some definition has the step's group.
    bool getIsKnownGroup() const { return mIsKnownGroup; }
    // A definition has the step's group and type.
    bool getIsKnownType() const { return mIsKnownType; }
    // The step has a colorant exactly when its definition (or the group's first definition) has one.
    bool getIsColorantUsageCorrect() const { return mIsColorantUsageCorrect; }
    // Set only for steps whose group and type are not defined: an unknown type that is a second-class name,
    // or an unknown group that is one with an empty or second-class type. Kept from earlier layers otherwise.
    bool getUses2ndClassName() const { return mUses2ndClassName; }

private:
    bool mIsKnownGroup = true;
    bool mIsKnownType = true;
    bool mIsColorantUsageCorrect = true;
    bool mUses2ndClassName = false;
};

// Whether every "Anywhere" layer lies above all layers without a step and all layers with a defined step of
// another positioning (layers whose step has no definition do not count).
class CheckLayerOrder : public ArtChecker {
public:
    // The document's layers, topmost first; kept for the whole walk.
    explicit CheckLayerOrder(std::vector<LayerPtr> layers);
    ~CheckLayerOrder() override;

    // True for an "Anywhere" layer with an offending layer above it. A layer not in the list is never
    // reported.
    bool checkLayerAfter(Layer& layer) override;

    // The direction the report's reorder action gets; 0 in every reported case.
    std::int32_t getReorderDirection() const { return mReorderDirection; }

private:
    // Reads the steps of the list once, from the top down to the first offending layer, and where each layer
    // sits, so that each layer of the walk is answered without reading the layers above it again.
    void locateOffendingLayers();

    std::vector<LayerPtr> mLayers;
    std::int32_t mReorderDirection = 0;
    bool mLocated = false;
    // The index of the topmost offending layer; the list's size when there is none.
    std::size_t mTopmostOffending = 0;
    // Where each layer sits in the list (the last place of a layer listed twice).
    std::unordered_map<AILayerHandle, std::size_t> mPositions;
};

// ================================================================================================
// Colorant checks
// ================================================================================================

// Whether an "Anywhere" layer's art uses one of the colorants to find. The other colorants met, except the
// ones to ignore, are counted per colour for the layer at hand (emptied at each layer start); a path's stroke
// is not looked at once its fill was found wrong.
class CheckColorantsNotUsedInLayers : public ArtChecker {
public:
    // "All", "Black", "Cyan", "Magenta", "None", "Yellow".
    static std::set<std::string> const kForbiddenColorants;
    // "Black", "Cyan", "Magenta", "Yellow".
    static std::set<std::string> const kForbiddenProcessColorants;
    // "All", "None".
    static std::set<std::string> const kForbiddenSpecialColorants;

    CheckColorantsNotUsedInLayers(std::set<std::string> const& colorantsToFind,
                                  std::set<std::string> const& colorantsToIgnore);
    ~CheckColorantsNotUsedInLayers() override;

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    void endVisitLayer(Layer& layer) override;
    // True when the layer used a colorant to find.
    bool checkLayerAfter(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkRaster(AIArtHandle& art) override;
    bool checkPlaced(AIArtHandle& art) override;
    bool checkForeign(AIArtHandle& art) override;
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override;

    // The colorants to find.
    std::set<std::string> const& getCheckColorants() const { return mColorantsToFind; }
    // The colorants to ignore.
    std::set<std::string> const& getCantUseColorants() const { return mColorantsToIgnore; }
    // The other colorants of the current layer with their counts.
    ColorantCounts const& getUsedColorants() const { return mUsedColorants; }
    SortedColorants getSortedUsedColorants() const;

private:
    bool isFine(std::set<std::string> const& colorants);
    bool checkPainted(Support::PaintedColors const& colors);

    std::set<std::string> mColorantsToFind;
    std::set<std::string> mColorantsToIgnore;
    ColorantCounts mUsedColorants;
    bool mIsLayerCorrect = true;
};

// Whether an "Anywhere" layer's paths and glyph runs use more than one colorant; counts, per colour, the
// colorants of the layer at hand (emptied at each layer start). Accepts no object.
class CheckSingleColorantInLayer : public ArtChecker {
public:
    CheckSingleColorantInLayer();
    ~CheckSingleColorantInLayer() override;

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    // True when the layer's counts hold more than one colorant.
    bool checkLayerAfter(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override;

    ColorantCounts const& getColorants() const { return mColorants; }
    SortedColorants getSortedColorants() const;

private:
    void count(Support::PaintedColors const& colors);

    ColorantCounts mColorants;
};

// Accepts the objects of "Anywhere" layers that use a colorant outside the allowed set (with an empty set,
// every object that uses a colorant at all). Objects without colorants are never accepted.
class CheckOtherColorantsInLayer : public ArtChecker {
public:
    explicit CheckOtherColorantsInLayer(std::string const& colorant);
    explicit CheckOtherColorantsInLayer(std::set<std::string> const& colorants);
    ~CheckOtherColorantsInLayer() override;

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkRaster(AIArtHandle& art) override;
    bool checkPlaced(AIArtHandle& art) override;
    bool checkForeign(AIArtHandle& art) override;
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    bool usesOther(std::set<std::string> const& colorants) const;
    bool checkPainted(Support::PaintedColors const& colors) const;

    std::set<std::string> mAllowedColorants;
};

// Accepts the paths and glyph runs, in layers whose step's definition has art types other than "Any", whose
// painted fill (else stroke) has a lowest ink amount at the minimum: not strict, at most minimum + 0.00005;
// strict, below minimum - 0.0005.
class CheckMinimumColorantValueInLayer : public ArtChecker {
public:
    CheckMinimumColorantValueInLayer(double minimumValue, bool strict);

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    bool isZeroTint(AIColor const& color) const;
    bool checkPainted(Support::PaintedColors const& colors) const;

    double mMinimumValue;
    bool mStrict;
};

// ================================================================================================
// Paint and object-kind checks (stateless)
// ================================================================================================

// "Anywhere" layers: paths, rasters and glyph runs that paint without overprint.
class CheckNoKnockOutObjectsInLayers : public ArtChecker {
public:
    CheckNoKnockOutObjectsInLayers();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkRaster(AIArtHandle& art) override;
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override;
};

// "Anywhere" layers: groups and objects with an opacity below 0.99999 or a blending mode other than normal.
// An accepted group is still walked; an accepted text object's runs are not. Clipping paths are passed over.
class CheckTransparencyInLayer : public ArtChecker {
public:
    CheckTransparencyInLayer();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkGroupBefore(AIArtHandle& group) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkRaster(AIArtHandle& art) override;
    bool checkPlaced(AIArtHandle& art) override;
    bool checkTextBefore(AIArtHandle& art) override;
};

// "Strokes" layers: paths (not clipping paths) and glyph runs not painted by strokes only.
class CheckStrokeOnlyInLayer : public ArtChecker {
public:
    CheckStrokeOnlyInLayer();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override;
};

// "Areas" layers: paths (not clipping paths) and glyph runs that fail the fill rule: a path passes with one
// fill, one stroke, or one of each; a glyph run with fills only, or a fill followed by a stroke.
class CheckFillOnlyInLayer : public ArtChecker {
public:
    CheckFillOnlyInLayer();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override;
};

// "Strokes" and "Areas" layers: clipping paths.
class CheckNoClipPathsInLayer : public ArtChecker {
public:
    CheckNoClipPathsInLayer();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
};

// "Strokes" and "Areas" layers: every raster.
class CheckNoImagesInLayer : public ArtChecker {
public:
    CheckNoImagesInLayer();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkRaster(AIArtHandle& art) override;
};

// "Strokes" and "Areas" layers and layers whose step has no definition: every placed object.
class CheckNoPlacedInLayer : public ArtChecker {
public:
    CheckNoPlacedInLayer();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPlaced(AIArtHandle& art) override;
};

// Layers with any step: fill and stroke colours that are the registration colour (a custom colour whose
// flags are exactly the registration flag).
class CheckNoRegistrationColorInLayer : public ArtChecker {
public:
    CheckNoRegistrationColorInLayer();

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkColor(AIColor const& color) override;
};

// ================================================================================================
// Art overlap check
// ================================================================================================

class OverlapIndex;

// "OffBleedArea" layers: paths (not clipping paths), rasters, placed objects and text objects whose bounds
// (in millimetres) overlap the reference. Against a reference with nested items an object overlaps when it
// touches, along one chain of overlapping boxes from the root, the box of an item without nested items;
// touching edges overlap. A text object is measured and accepted as a whole.
class CheckArtOverlapInLayer : public ArtChecker {
public:
    // The reference is borrowed and must outlive the checker; it must not change while the checker lives.
    explicit CheckArtOverlapInLayer(GetArtBoundingBox::NestedBoundsItem const& reference);
    ~CheckArtOverlapInLayer() override;

    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override;
    bool checkPath(AIArtHandle& art) override;
    bool checkRaster(AIArtHandle& art) override;
    bool checkPlaced(AIArtHandle& art) override;
    bool checkTextBefore(AIArtHandle& art) override;

    // Whether a box in millimetres overlaps the reference.
    bool overlapsReference(GetArtBoundingBox::Box const& box) const;

private:
    bool measureAndTest(AIArtHandle art) const;

    GetArtBoundingBox::NestedBoundsItem const& mReference;
    // Built on first use.
    mutable std::unique_ptr<OverlapIndex> mIndex;
};

} // namespace Nimbrel::AISorvanta::Visitors::Checkers
