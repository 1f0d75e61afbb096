/*
 * Answers true for every fill and stroke style, so a paired actor acts on each one visited.
 */
#include "AIPluginCore/AllPaintStylesChecker.h"

namespace Nimbrel::AIPluginCore::Visitors::Checkers {

bool AllPaintStylesChecker::checkFillStyle(AIFillStyle const&) { return true; }

bool AllPaintStylesChecker::checkStrokeStyle(AIStrokeStyle const&) { return true; }

} // namespace Nimbrel::AIPluginCore::Visitors::Checkers
