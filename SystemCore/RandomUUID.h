// Random identifiers of plug-in objects that panels name (documents and the like).
#pragma once

#include <string>

namespace Nimbrel::AIPluginCore {

// A random version-4 UUID in the canonical lower-case text form of 36 characters (8-4-4-4-12 hexadecimal
// digits), from the operating system's random source.
std::string makeRandomUUID();

} // namespace Nimbrel::AIPluginCore
