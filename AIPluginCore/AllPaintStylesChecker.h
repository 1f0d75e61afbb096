// A checker that accepts every fill and stroke, and, through its flag, every leaf object, text frame, text
// line and glyph run.
#pragma once

#include "AIPluginCore/ArtChecker.h"

namespace Nimbrel::AIPluginCore::Visitors::Checkers {

class AllPaintStylesChecker : public ArtChecker {
public:
    AllPaintStylesChecker() : ArtChecker(true) {}

    bool checkFillStyle(AIFillStyle const& fill) override;
    bool checkStrokeStyle(AIStrokeStyle const& stroke) override;
};

} // namespace Nimbrel::AIPluginCore::Visitors::Checkers
