// Random identifiers of objects that other programs and panels name (documents, dialogs, alerts).
#pragma once

#include <string>

namespace Nimbrel::SystemCore {

// A random version-4 UUID in the canonical lower-case text form of 36 characters (8-4-4-4-12 hexadecimal
// digits), from the operating system's random source.
std::string makeRandomUUID();

} // namespace Nimbrel::SystemCore
