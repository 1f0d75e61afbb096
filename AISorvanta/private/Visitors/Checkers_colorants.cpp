// The colorant checks: inks a layer may not use, more than one ink in a layer, inks outside a set, and inks
// applied at (next to) zero tint.
#include "AISorvanta/Visitors/Checkers.h"

#include "AIPluginCore/Color.h"
#include "AIPluginCore/Layer.h"
#include "AISorvanta/private/Visitors/CheckerSupport.h"

namespace Nimbrel::AISorvanta::Visitors::Checkers {

using ArtMetadata::ProcessingSteps::Info;

namespace {

// True when the layer's stored step is positioned "Anywhere"; the three ink-set checkers walk only
// such layers.
bool isAnywhereLayer(Layer const& layer)
{
    return Support::isPositionedAt(Support::layerStep(layer), Info::ArtPositioning::Anywhere);
}

// Turns a yes/no answer into the visit reply, so a layer whose answer is no has its art skipped.
ArtVisitor::VisitReply walkWhen(bool condition) { return condition ? ArtVisitor::kVisit : ArtVisitor::kSkip; }

// The first painted colour (fill, then stroke) for which `test` answers true.
template <typename Test>
bool anyPaintedColor(Support::PaintedColors const& colors, Test test)
{
    // The test is short-circuited: the stroke is asked only when there is no fill or the fill
    // answered false. A test with side effects therefore sees the stroke only in that case; a test
    // that always answers false sees both.
    return (colors.fill && test(colors.fillColor)) || (colors.stroke && test(colors.strokeColor));
}

} // namespace

// Regroups name-to-count entries by their count, so callers can read the colorants in order of how
// often they were used.
SortedColorants sortColorantCounts(ColorantCounts const& counts)
{
    SortedColorants sorted;
    // A multimap puts an entry after the entries of equal count already there, so names of equal count
    // keep their byte order.
    for (auto const& [name, count] : counts) sorted.emplace(count, name);
    return sorted;
}

// ================================================================================================
// CheckColorantsNotUsedInLayers
// ================================================================================================

std::set<std::string> const CheckColorantsNotUsedInLayers::kForbiddenColorants{"Cyan", "Magenta", "Yellow",
                                                                                "Black", "All", "None"};
// The process and special sets split kForbiddenColorants in two; together they hold the same six
// names.
std::set<std::string> const CheckColorantsNotUsedInLayers::kForbiddenProcessColorants{"Cyan", "Magenta", "Yellow",
                                                                                       "Black"};
std::set<std::string> const CheckColorantsNotUsedInLayers::kForbiddenSpecialColorants{"All", "None"};

CheckColorantsNotUsedInLayers::CheckColorantsNotUsedInLayers(std::set<std::string> const& colorantsToFind,
                                                             std::set<std::string> const& colorantsToIgnore)
    : ArtChecker(false), mColorantsToFind(colorantsToFind), mColorantsToIgnore(colorantsToIgnore)
{
}

CheckColorantsNotUsedInLayers::~CheckColorantsNotUsedInLayers() = default;

ArtVisitor::VisitReply CheckColorantsNotUsedInLayers::beginVisitLayer(Layer& layer)
{
    // Both are reset at the start of every layer, also one that is then skipped, so after the walk
    // mUsedColorants holds only the counts of the last layer begun.
    mIsLayerCorrect = true;
    mUsedColorants.clear();
    return walkWhen(isAnywhereLayer(layer));
}

// Nothing is cleared here, so the counts stay readable after the layer ends.
void CheckColorantsNotUsedInLayers::endVisitLayer(Layer&) {}

// The layer is reported once any of its art used a colorant to find.
bool CheckColorantsNotUsedInLayers::checkLayerAfter(Layer&) { return !mIsLayerCorrect; }

// Counts the colorants that are neither to find nor to ignore; false when one is to find. Every colorant is
// looked at, also after one to find.
bool CheckColorantsNotUsedInLayers::isFine(std::set<std::string> const& colorants)
{
    bool fine = true;
    for (std::string const& colorant : colorants) {
        // For example, with Cyan to find and None to ignore, the colorants {Cyan, None, Spot1}
        // count Spot1 once and answer false.
        if (mColorantsToFind.count(colorant) != 0)
            fine = false;
        else if (mColorantsToIgnore.count(colorant) == 0)
            ++mUsedColorants[colorant];
    }
    // The flag only ever goes false inside a layer; it turns true again only at the next
    // beginVisitLayer.
    if (!fine) mIsLayerCorrect = false;
    return fine;
}

bool CheckColorantsNotUsedInLayers::checkPainted(Support::PaintedColors const& colors)
{
    // Reports the art when a painted colour has a colorant to find. Because of the short-circuit,
    // a stroke is neither tested nor counted once the fill has offended.
    return anyPaintedColor(colors, [this](AIColor const& color) { return !isFine(Support::colorantsOf(color)); });
}

bool CheckColorantsNotUsedInLayers::checkPath(AIArtHandle& art)
{
    Support::PaintedColors colors;
    // When the path's colours cannot be read, the art is not reported and nothing is counted.
    return Support::pathColors(art, colors) && checkPainted(colors);
}

bool CheckColorantsNotUsedInLayers::checkTextGlyphRun(ATE::IGlyphRun& run)
{
    Support::PaintedColors colors;
    return Support::runColors(run, colors) && checkPainted(colors);
}

// Images, placed and foreign art are judged by the colorants of their content rather than by a
// fill or stroke.
bool CheckColorantsNotUsedInLayers::checkRaster(AIArtHandle& art) { return !isFine(Support::contentColorantsOf(art)); }

bool CheckColorantsNotUsedInLayers::checkPlaced(AIArtHandle& art) { return !isFine(Support::contentColorantsOf(art)); }

bool CheckColorantsNotUsedInLayers::checkForeign(AIArtHandle& art) { return !isFine(Support::contentColorantsOf(art)); }

SortedColorants CheckColorantsNotUsedInLayers::getSortedUsedColorants() const
{
    // The sorted copy is built fresh on each call from the counts of the current layer.
    return sortColorantCounts(mUsedColorants);
}

// ================================================================================================
// CheckSingleColorantInLayer
// ================================================================================================

CheckSingleColorantInLayer::CheckSingleColorantInLayer() : ArtChecker(false) {}

CheckSingleColorantInLayer::~CheckSingleColorantInLayer() = default;

ArtVisitor::VisitReply CheckSingleColorantInLayer::beginVisitLayer(Layer& layer)
{
    // Counts are per layer and start empty at each layer.
    mColorants.clear();
    return walkWhen(isAnywhereLayer(layer));
}

// Counts distinct names, not uses: a fill in Cyan and a stroke in Spot1 give two names, so the
// layer is reported.
bool CheckSingleColorantInLayer::checkLayerAfter(Layer&) { return mColorants.size() > 1; }

void CheckSingleColorantInLayer::count(Support::PaintedColors const& colors)
{
    // The lambda always answers false, so both fill and stroke are counted.
    anyPaintedColor(colors, [this](AIColor const& color) {
        for (std::string const& colorant : Support::colorantsOf(color)) ++mColorants[colorant];
        return false;
    });
}

bool CheckSingleColorantInLayer::checkPath(AIArtHandle& art)
{
    Support::PaintedColors colors;
    if (Support::pathColors(art, colors)) count(colors);
    // Single art is never reported; the verdict is given for the whole layer in checkLayerAfter.
    return false;
}

bool CheckSingleColorantInLayer::checkTextGlyphRun(ATE::IGlyphRun& run)
{
    Support::PaintedColors colors;
    if (Support::runColors(run, colors)) count(colors);
    return false;
}

SortedColorants CheckSingleColorantInLayer::getSortedColorants() const { return sortColorantCounts(mColorants); }

// ================================================================================================
// CheckOtherColorantsInLayer
// ================================================================================================

CheckOtherColorantsInLayer::CheckOtherColorantsInLayer(std::string const& colorant)
    : ArtChecker(false), mAllowedColorants{colorant}
{
}

// The set of colorants that may appear; the single-name constructor makes a set of one.
CheckOtherColorantsInLayer::CheckOtherColorantsInLayer(std::set<std::string> const& colorants)
    : ArtChecker(false), mAllowedColorants(colorants)
{
}

CheckOtherColorantsInLayer::~CheckOtherColorantsInLayer() = default;

ArtVisitor::VisitReply CheckOtherColorantsInLayer::beginVisitLayer(Layer& layer)
{
    // Keeps no per-layer state, so nothing is reset here.
    return walkWhen(isAnywhereLayer(layer));
}

bool CheckOtherColorantsInLayer::usesOther(std::set<std::string> const& colorants) const
{
    // Art with no colorants never offends, while an empty allowed set makes any colorant offend.
    // With {Spot1} allowed, {Spot1, Cyan} offends because of Cyan.
    if (colorants.empty()) return false;
    if (mAllowedColorants.empty()) return true;
    for (std::string const& colorant : colorants)
        if (mAllowedColorants.count(colorant) == 0) return true;
    return false;
}

bool CheckOtherColorantsInLayer::checkPainted(Support::PaintedColors const& colors) const
{
    return anyPaintedColor(colors, [this](AIColor const& color) { return usesOther(Support::colorantsOf(color)); });
}

bool CheckOtherColorantsInLayer::checkPath(AIArtHandle& art)
{
    Support::PaintedColors colors;
    return Support::pathColors(art, colors) && checkPainted(colors);
}

bool CheckOtherColorantsInLayer::checkTextGlyphRun(ATE::IGlyphRun& run)
{
    Support::PaintedColors colors;
    return Support::runColors(run, colors) && checkPainted(colors);
}

bool CheckOtherColorantsInLayer::checkRaster(AIArtHandle& art) { return usesOther(Support::contentColorantsOf(art)); }

bool CheckOtherColorantsInLayer::checkPlaced(AIArtHandle& art) { return usesOther(Support::contentColorantsOf(art)); }

bool CheckOtherColorantsInLayer::checkForeign(AIArtHandle& art) { return usesOther(Support::contentColorantsOf(art)); }

// ================================================================================================
// CheckMinimumColorantValueInLayer
// ================================================================================================

CheckMinimumColorantValueInLayer::CheckMinimumColorantValueInLayer(double minimumValue, bool strict)
    : ArtChecker(false), mMinimumValue(minimumValue), mStrict(strict)
{
}

ArtVisitor::VisitReply CheckMinimumColorantValueInLayer::beginVisitLayer(Layer& layer)
{
    Support::LayerStep const step = Support::layerStep(layer);
    // Walks only layers whose step has a catalogue definition whose art types are not Any.
    return walkWhen(step.definition != nullptr && step.definition->getArtTypes() != Info::ArtTypes::Any);
}

bool CheckMinimumColorantValueInLayer::isZeroTint(AIColor const& color) const
{
    double const lowest =
        AIPluginCore::Color(color).getMinimumTint(AIPluginCore::Color::kColorantModeRegistrationAsSpot);
    // The strict form flags a tint more than 0.0005 below the minimum; the other flags a tint at
    // or just above it, within 0.00005. With a minimum of 0.05, strict flags 0.049 but not 0.0496.
    // With a minimum of 0, the other form flags 0.00004 but not 0.0001.
    return mStrict ? lowest < mMinimumValue - 0.0005 : lowest <= mMinimumValue + 0.00005;
}

bool CheckMinimumColorantValueInLayer::checkPainted(Support::PaintedColors const& colors) const
{
    // Flags the first painted colour, fill then stroke, whose lowest tint is too low.
    return anyPaintedColor(colors, [this](AIColor const& color) { return isZeroTint(color); });
}

bool CheckMinimumColorantValueInLayer::checkPath(AIArtHandle& art)
{
    Support::PaintedColors colors;
    return Support::pathColors(art, colors) && checkPainted(colors);
}

bool CheckMinimumColorantValueInLayer::checkTextGlyphRun(ATE::IGlyphRun& run)
{
    Support::PaintedColors colors;
    return Support::runColors(run, colors) && checkPainted(colors);
}

} // namespace Nimbrel::AISorvanta::Visitors::Checkers
