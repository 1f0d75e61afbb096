// One host art object, wrapped so that an art walk can start at it. A plain value over the host handle.
// Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "HostSDK/AIDocumentTypes.h"

#include <memory>

namespace Nimbrel::AIPluginCore {

class Layer;

class Art {
public:
    explicit Art(AIArtHandle const& art) : mArt(art) {}

    bool operator==(Art const& other) const { return mArt == other.mArt; }
    AIArtHandle const& getAIArtHandle() const { return mArt; }
    AIArtHandle& getAIArtHandle() { return mArt; }

    // Walks this object (as one node, with its paint) while `document` is the current document; otherwise
    // logs at ERROR and does nothing.
    void acceptArtVisitor(std::shared_ptr<Art>& self, DocumentPtr& document, Visitors::ArtVisitor& visitor) const;
    // The same as if the object were in `layer`: beginVisitLayer, the walk when it answered 0, endVisitLayer.
    void acceptArtVisitor(std::shared_ptr<Art>& self, Layer& layer, DocumentPtr& document,
                          Visitors::ArtVisitor& visitor) const;

private:
    AIArtHandle mArt;
};

} // namespace Nimbrel::AIPluginCore
