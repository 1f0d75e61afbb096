// Hands a colour to a visitor's visitColor: grey, four-colour, custom and three-colour colours directly, a
// gradient through the colours of its stops (recursively). Patterns, none and other kinds are not handed on.
// A stop colour is a copy: what the visitor changes in it is not written back into the gradient, although the
// answer tells that something changed. Host failures reading a gradient end the pass. Host main thread only.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

namespace Nimbrel::AIPluginCore::Visitors {

class ColorEnumerator {
public:
    // Whether any visitColor call set its changed flag.
    bool enumerate(AIColor& color, ArtVisitor& visitor);
};

} // namespace Nimbrel::AIPluginCore::Visitors
