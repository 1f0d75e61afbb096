/*
 * Splits a slash-separated list of names into an index-to-name vector and a name-to-index map,
 * then converts between text and integer values. set and setValue both record whether the current
 * value names a known entry, and asString falls back first to the default's name, then to the
 * map's first entry.
 */
#include "SystemCore/EnumerationToString.h"

#include <cstddef>
#include <utility>

namespace Nimbrel::SystemCore {
namespace {

// Strips spaces only, not tabs; an empty or all-space string gives an empty result, e.g. "  On "
// becomes "On".
std::string trimSpaces(std::string const& text)
{
    std::size_t const first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

EnumerationToStringBase::EnumerationToStringBase(std::string const& names, int defaultValue)
    : mDefault(defaultValue), mValue(defaultValue)
{
    std::size_t start = 0;
    for (;;) {
        std::size_t const slash = names.find('/', start);
        // "Off/On" gives Off = 0 and On = 1; an empty list still yields one empty name, so mValues
        // is never empty.
        std::string name = names.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // For a duplicate name emplace keeps the first index, while mNames keeps every entry.
        mValues.emplace(name, static_cast<int>(mNames.size()));
        mNames.push_back(std::move(name));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

bool EnumerationToStringBase::set(std::string const& text)
{
    auto found = mValues.find(text);
    // The exact text is tried first, then the trimmed text, so " On" still matches "On".
    if (found == mValues.end()) found = mValues.find(trimSpaces(text));
    mFound = found != mValues.end();
    mValue = mFound ? found->second : mDefault;
    return mFound;
}

void EnumerationToStringBase::setValue(int value)
{
    mValue = value;
    // An out-of-range value is stored anyway; only mFound tells whether it indexes a name.
    mFound = value >= 0 && static_cast<std::size_t>(value) < mNames.size();
}

std::string EnumerationToStringBase::asString() const
{
    for (int const value : {mValue, mDefault})
        if (value >= 0 && static_cast<std::size_t>(value) < mNames.size())
            return mNames[static_cast<std::size_t>(value)];
    return mValues.begin()->first;
}

} // namespace Nimbrel::SystemCore
