// A checker that accepts every colour (of fills, strokes and gradient stops), and, through its flag, every
// leaf object, text frame, text line and glyph run.
#pragma once

#include "AIPluginCore/ArtChecker.h"

namespace Nimbrel::AIPluginCore::Visitors::Checkers {

class AllColorsChecker : public ArtChecker {
public:
    AllColorsChecker() : ArtChecker(true) {}

    bool checkColor(AIColor const& color) override;
};

} // namespace Nimbrel::AIPluginCore::Visitors::Checkers
