/*
 * Wraps fixed text as a Formattable: formatting returns the text unchanged, and equality holds
 * only for another StringFormattable with the same text.
 */
#include "SystemCore/StringFormattable.h"

namespace Nimbrel::SystemCore {

StringFormattable::StringFormattable(std::string const& text) : mText(text) {}

Formattable* StringFormattable::clone() const { return new StringFormattable(mText); }

std::string StringFormattable::format() const { return mText; }

bool StringFormattable::isEqual(Formattable const& other) const
{
    auto const* same = dynamic_cast<StringFormattable const*>(&other);
    return same != nullptr && same->mText == mText;
}

} // namespace Nimbrel::SystemCore
