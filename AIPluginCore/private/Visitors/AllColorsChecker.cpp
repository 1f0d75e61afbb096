/*
 * Answers true for every color, so a paired actor acts on each color visited.
 */
#include "AIPluginCore/AllColorsChecker.h"

namespace Nimbrel::AIPluginCore::Visitors::Checkers {

bool AllColorsChecker::checkColor(AIColor const&) { return true; }

} // namespace Nimbrel::AIPluginCore::Visitors::Checkers
