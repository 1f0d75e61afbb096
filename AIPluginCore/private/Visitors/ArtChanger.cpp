/*
 * Holds a pointer to the running visitor from beginVisiting to endVisiting, so actions taken
 * during a walk can reach it; outside a walk the pointer is null.
 */
#include "AIPluginCore/ArtChanger.h"

namespace Nimbrel::AIPluginCore::Visitors::Actors {

void ArtChanger::beginVisiting(DocumentPtr& document, ArtVisitor& visitor)
{
    ArtActor::beginVisiting(document, visitor);
    mVisitor = &visitor;
}

void ArtChanger::endVisiting(DocumentPtr& document, ArtVisitor& visitor)
{
    mVisitor = nullptr;
    ArtActor::endVisiting(document, visitor);
}

} // namespace Nimbrel::AIPluginCore::Visitors::Actors
