// Walks a whole host document, or one art object, and calls a visitor (ArtVisitor) for every node it meets:
// the document's layers in the host's order (index 0, the topmost, first), the art of each layer through its
// own group (groups and sublayers, compound paths and their paths, leaves, text down to its glyph runs) and
// the paint of paths, compound paths, images and glyph runs (PaintStyleEnumerator). The visitor's answers
// decide what is entered, skipped or where the walk stops; the walk itself tests no visibility or lock.
//
// The walk keeps no lists of its own: it follows the host's sibling chain and fetches a node's next sibling
// before visiting the node, so a visitor may delete the node it is visiting (and nothing else: a deleted
// sibling is a stale handle, which fails the walk). An object deleted by its own visit gets no paint pass.
//
// Errors: every host failure of the walk itself (layers, art types, children, siblings) throws
// Exceptions::Exception and abandons the walk where it is (no end operation, no endVisiting). A text object
// whose text the host refuses is logged at WARN and passed over. Exceptions of the visitor climb unchanged.
// Host main thread only; made on the stack for one call.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

#include <memory>

namespace Nimbrel::AIPluginCore {

class Art;

namespace Visitors {

class ArtEnumerator {
public:
    // beginVisiting, every layer of the document, endVisiting (also after a stop).
    void enumerate(DocumentPtr& document, ArtVisitor& visitor);
    // beginVisiting, the object as one node with its paint, endVisiting. No layer operation is called.
    void enumerate(std::shared_ptr<Art>& art, DocumentPtr& document, ArtVisitor& visitor);
};

} // namespace Visitors
} // namespace Nimbrel::AIPluginCore
