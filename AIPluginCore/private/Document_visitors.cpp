/*
 * Runs an art visitor over this document through ArtEnumerator, only while it is the host's front
 * document.
 */
#include "AIPluginCore/Document.h"

#include "AIPluginCore/ArtEnumerator.h"

namespace Nimbrel::AIPluginCore {

void Document::acceptArtVisitor(DocumentPtr& self, Visitors::ArtVisitor& visitor)
{
    if (!checkIfCurrentDocument("acceptArtVisitor", true)) return;
    Visitors::ArtEnumerator().enumerate(self, visitor);
}

} // namespace Nimbrel::AIPluginCore
