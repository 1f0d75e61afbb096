/*
 * Wraps an errno number as a Formattable that prints "errno: N", prints nothing for zero, and
 * compares equal only to another ErrnoFormattable holding the same number.
 */
#include "SystemCore/ErrnoFormattable.h"

#include <cstdio>

namespace Nimbrel::SystemCore::Unix {

ErrnoFormattable::ErrnoFormattable(int value) : mValue(value) {}

Formattable* ErrnoFormattable::clone() const { return new ErrnoFormattable(mValue); }

std::string ErrnoFormattable::format() const
{
    if (mValue == 0) return {};
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "errno: %d", mValue);
    return buffer;
}

bool ErrnoFormattable::isEqual(Formattable const& other) const
{
    auto const* same = dynamic_cast<ErrnoFormattable const*>(&other);
    return same != nullptr && same->mValue == mValue;
}

} // namespace Nimbrel::SystemCore::Unix
