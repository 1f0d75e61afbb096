/*
 * Wraps an integer Mac error code as a Formattable that can be cloned, formatted as text and
 * compared, and a code of zero formats to an empty string.
 */
#include "SystemCore/MacErrorFormattable.h"

#include <cstdio>

namespace Nimbrel::SystemCore::MacOS {

MacErrorFormattable::MacErrorFormattable(int code) : mCode(code) {}

Formattable* MacErrorFormattable::clone() const { return new MacErrorFormattable(mCode); }

std::string MacErrorFormattable::format() const
{
    if (mCode == 0) return {};
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "Macintosh Error: %d", mCode);
    return buffer;
}

bool MacErrorFormattable::isEqual(Formattable const& other) const
{
    // Only another MacErrorFormattable, or a subclass, with the same code compares equal.
    auto const* same = dynamic_cast<MacErrorFormattable const*>(&other);
    return same != nullptr && same->mCode == mCode;
}

} // namespace Nimbrel::SystemCore::MacOS
