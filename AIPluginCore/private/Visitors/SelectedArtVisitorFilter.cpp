/*
 * Admits visible layers and selected art. Every leaf kind needs the kAIArtSelected attribute,
 * while groups and compound paths are entered according to their own CompoundMode. kEnterAll
 * enters any container, kFullySelected needs kAIArtFullySelected, and any other mode needs
 * kAIArtSelected. The default constructor enters all containers.
 */
#include "AIPluginCore/SelectedArtVisitorFilter.h"

#include "AIPluginCore/Layer.h"
#include "AIPluginCore/private/Visitors/WalkSupport.h"

namespace Nimbrel::AIPluginCore::Visitors {

SelectedArtVisitorFilter::SelectedArtVisitorFilter() : SelectedArtVisitorFilter(kEnterAll, kEnterAll) {}

SelectedArtVisitorFilter::SelectedArtVisitorFilter(CompoundMode groupMode, CompoundMode compoundPathMode)
    : ArtVisitorFilter(true), mGroupMode(groupMode), mCompoundPathMode(compoundPathMode)
{
}

bool SelectedArtVisitorFilter::enters(AIArtHandle const& art, CompoundMode mode) const
{
    if (mode == kEnterAll) return true;
    // Only the container's own attribute is read, not its children's.
    return Walk::hasUserAttribute(art, mode == kFullySelected ? kAIArtFullySelected : kAIArtSelected);
}

// A hidden layer is refused whatever its selection.
bool SelectedArtVisitorFilter::shouldVisitLayer(Layer const& layer) const { return layer.isVisible(); }

bool SelectedArtVisitorFilter::shouldVisitGroup(AIArtHandle const& group) const { return enters(group, mGroupMode); }

bool SelectedArtVisitorFilter::shouldVisitCompoundPath(AIArtHandle const& art) const
{
    return enters(art, mCompoundPathMode);
}

bool SelectedArtVisitorFilter::shouldVisitPath(AIArtHandle const& art) const
{
    // Each leaf is judged only by its own kAIArtSelected attribute.
    return Walk::hasUserAttribute(art, kAIArtSelected);
}

bool SelectedArtVisitorFilter::shouldVisitRaster(AIArtHandle const& art) const
{
    return Walk::hasUserAttribute(art, kAIArtSelected);
}

bool SelectedArtVisitorFilter::shouldVisitPlaced(AIArtHandle const& art) const
{
    return Walk::hasUserAttribute(art, kAIArtSelected);
}

bool SelectedArtVisitorFilter::shouldVisitForeign(AIArtHandle const& art) const
{
    return Walk::hasUserAttribute(art, kAIArtSelected);
}

bool SelectedArtVisitorFilter::shouldVisitPluginArt(AIArtHandle const& art) const
{
    return Walk::hasUserAttribute(art, kAIArtSelected);
}

bool SelectedArtVisitorFilter::shouldVisitUnknown(AIArtHandle const& art, short) const
{
    return Walk::hasUserAttribute(art, kAIArtSelected);
}

bool SelectedArtVisitorFilter::shouldVisitText(AIArtHandle const& art) const
{
    return Walk::hasUserAttribute(art, kAIArtSelected);
}

} // namespace Nimbrel::AIPluginCore::Visitors
