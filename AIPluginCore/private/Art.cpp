/*
 * Lets a visitor walk an art object and everything below it, but only while its document is the
 * current one.
 */
#include "AIPluginCore/Art.h"

#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/Layer.h"

namespace Nimbrel::AIPluginCore {

void Art::acceptArtVisitor(std::shared_ptr<Art>& self, DocumentPtr& document, Visitors::ArtVisitor& visitor) const
{
    if (!document->checkIfCurrentDocument("acceptArtVisitor", true)) return;
    Visitors::ArtEnumerator().enumerate(self, document, visitor);
}

void Art::acceptArtVisitor(std::shared_ptr<Art>& self, Layer& layer, DocumentPtr& document,
                           Visitors::ArtVisitor& visitor) const
{
    if (!document->checkIfCurrentDocument("acceptArtVisitor", true)) return;
    // endVisitLayer runs even when the visitor declines the layer, so begin and end calls stay
    // paired.
    if (visitor.beginVisitLayer(layer) == Visitors::ArtVisitor::kVisit) Visitors::ArtEnumerator().enumerate(self, document, visitor);
    visitor.endVisitLayer(layer);
}

} // namespace Nimbrel::AIPluginCore
