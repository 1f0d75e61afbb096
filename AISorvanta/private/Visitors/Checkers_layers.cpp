// The layer-level checks: the stored step against the catalogue, and the order of the "Anywhere" layers.
#include "AISorvanta/Visitors/Checkers.h"

#include "AIPluginCore/Layer.h"
#include "AISorvanta/private/Visitors/CheckerSupport.h"
#include "ArtMetadata/InfoSet.h"

namespace Nimbrel::AISorvanta::Visitors::Checkers {

using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;

// Needs at least six characters with '_' or ':' as the fifth: "ABCD_x" passes, but "ABC_de" and
// "ABCD_" do not.
bool isSecondClassName(std::string const& name)
{
    return name.size() >= 6 && (name[4] == '_' || name[4] == ':');
}

// ---- CheckCorrectPSConfiguration

CheckCorrectPSConfiguration::CheckCorrectPSConfiguration() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckCorrectPSConfiguration::beginVisitLayer(Layer& layer)
{
    ProcessingStep step;
    // A layer without a step counts as correct on every flag and is left alone.
    if (!layer.getProcessingStep(step)) {
        mIsKnownGroup = true;
        mIsKnownType = true;
        mIsColorantUsageCorrect = true;
        // Every branch answers kSkip, so no art is walked; the check is on the layer alone.
        return ArtVisitor::kSkip;
    }
    // All flags start false, and each branch raises those its match proves.
    mIsKnownGroup = false;
    mIsKnownType = false;
    mIsColorantUsageCorrect = false;
    bool const stepHasColorant = !step.getColorant().empty();
    InfoSet const& catalogue = InfoSet::getInstance();
    if (Info const* definition = catalogue.getInfo(step)) {
        mIsKnownGroup = true;
        mIsKnownType = true;
        // Colorant use is correct when the definition and the step either both name a colorant or
        // both name none.
        mIsColorantUsageCorrect = !definition->getColorant().empty() == stepHasColorant;
        return ArtVisitor::kSkip;
    }
    // Known group but unknown type: mIsKnownType stays false, so the layer is reported, and
    // colorant use is compared against the group's first type.
    std::vector<Info> const group = catalogue.getTypes(step.getGroup());
    if (!group.empty()) {
        mIsKnownGroup = true;
        mUses2ndClassName = isSecondClassName(step.getType());
        mIsColorantUsageCorrect = !group.front().getColorant().empty() == stepHasColorant;
        return ArtVisitor::kSkip;
    }
    // When neither group nor type is known, all three flags stay false.
    mUses2ndClassName = isSecondClassName(step.getGroup()) &&
                        (step.getType().empty() || isSecondClassName(step.getType()));
    return ArtVisitor::kSkip;
}

void CheckCorrectPSConfiguration::endVisitLayer(Layer&) {}

// An unknown group alone is not reported, because an unknown group also leaves the type unknown.
bool CheckCorrectPSConfiguration::checkLayerAfter(Layer&) { return !mIsKnownType || !mIsColorantUsageCorrect; }

// ---- CheckLayerOrder

CheckLayerOrder::CheckLayerOrder(std::vector<LayerPtr> layers) : ArtChecker(false), mLayers(std::move(layers)) {}

CheckLayerOrder::~CheckLayerOrder() = default;

void CheckLayerOrder::locateOffendingLayers()
{
    // Runs once, on first need. mLocated is never reset, so the layer list must not change during
    // the walk.
    mLocated = true;
    mTopmostOffending = mLayers.size();
    for (std::size_t index = 0; index < mLayers.size(); ++index) {
        if (mLayers[index] == nullptr) continue;
        mPositions[mLayers[index]->getAILayerHandle()] = index;
        // After the first offending layer is found, later layers only get their positions
        // recorded.
        if (mTopmostOffending != mLayers.size()) continue;
        Support::LayerStep const step = Support::layerStep(*mLayers[index]);
        bool const offending =
            !step.hasStep ||
            (step.definition != nullptr && step.definition->getArtPositioning() != Info::ArtPositioning::Anywhere);
        // Offending means no step at all, or a catalogued step not positioned "Anywhere". A step
        // without a definition does not offend.
        if (offending) mTopmostOffending = index;
    }
}

bool CheckLayerOrder::checkLayerAfter(Layer& layer)
{
    if (!Support::isPositionedAt(Support::layerStep(layer), Info::ArtPositioning::Anywhere)) return false;
    if (!mLocated) locateOffendingLayers();
    auto const position = mPositions.find(layer.getAILayerHandle());
    // An "Anywhere" layer is reported only when it comes after the first offending layer in the
    // list. With [A Anywhere, B without step, C Anywhere], the offending index is 1, so A at 0
    // passes and C at 2 is reported.
    if (position == mPositions.end() || mTopmostOffending >= position->second) return false;
    mReorderDirection = 0;
    return true;
}

} // namespace Nimbrel::AISorvanta::Visitors::Checkers
