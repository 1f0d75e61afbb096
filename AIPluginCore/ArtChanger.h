// The base of every actor that changes art: remembers the walking visitor from beginVisiting to endVisiting,
// so that a changer's act operations (only called inside a walk) can queue text changes on it; glyph runs
// must not be changed while the walk still iterates over them.
#pragma once

#include "AIPluginCore/ArtActor.h"

namespace Nimbrel::AIPluginCore::Visitors::Actors {

class ArtChanger : public ArtActor {
public:
    void beginVisiting(DocumentPtr& document, ArtVisitor& visitor) override;
    void endVisiting(DocumentPtr& document, ArtVisitor& visitor) override;

protected:
    // The walking visitor; null outside a walk.
    ArtVisitor* getVisitor() const { return mVisitor; }

private:
    ArtVisitor* mVisitor = nullptr;
};

} // namespace Nimbrel::AIPluginCore::Visitors::Actors
