// Hands the fills and strokes of one object or glyph run, and their colours (ColorEnumerator), to a visitor,
// and writes back what the visitor changed: one path style, or one new art style, per object; for a glyph run
// one queued text change on the visitor, applied when the text object's runs end.
// Paths and groups are read through their art style when they have one (its paint fields from the last to
// the first), otherwise through their path style; a compound path is painted by its first path (an empty one
// has no paint); an image only when it is colourised, and then only its fill.
// Errors: a failing art type read throws Exceptions::Exception; other host failures end the pass with kStop
// and write nothing further. Host main thread only; made on the stack for one call.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

namespace Nimbrel::AIPluginCore::Visitors {

class PaintStyleEnumerator {
public:
    // The visitor's kStop ends the pass (nothing more is written back); an object without paint of its own
    // answers kSkip.
    ArtVisitor::VisitReply enumerate(AIArtHandle& art, ArtVisitor& visitor);
    void enumerate(ATE::IGlyphRun run, ArtVisitor& visitor);
};

} // namespace Nimbrel::AIPluginCore::Visitors
