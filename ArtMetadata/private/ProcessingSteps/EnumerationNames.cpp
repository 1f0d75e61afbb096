/*
 * Maps an enumeration's values to names and back. The constructor splits one "/"-separated text
 * into a list indexed by value; toString indexes that list and fromString searches it, and both
 * fall back to the default value.
 */
#include "ArtMetadata/private/ProcessingSteps/EnumerationNames.h"

#include <cstddef>

namespace Nimbrel::ArtMetadata::ProcessingSteps {
namespace {

// Only spaces and tabs count as blanks, so " Any\t" gives "Any"; an empty or all-blank text gives
// "".
std::string trimBlanks(std::string const& text)
{
    std::size_t const first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::size_t const last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

EnumerationNames::EnumerationNames(std::string const& names, int defaultValue) : mDefault(defaultValue)
{
    std::size_t start = 0;
    for (;;) {
        std::size_t const slash = names.find('/', start);
        // Empty pieces are kept: "A//B" gives three names with an empty middle one, and "" gives a
        // single empty name.
        mNames.push_back(names.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

std::string EnumerationNames::toString(int value) const
{
    if (value >= 0 && static_cast<std::size_t>(value) < mNames.size()) return mNames[static_cast<std::size_t>(value)];
    return mNames[static_cast<std::size_t>(mDefault)];
}

int EnumerationNames::fromString(std::string const& text, bool& unknown) const
{
    unknown = false;
    // The exact pass runs before the trimmed one, so a name that itself contains blanks can still
    // match.
    for (std::size_t i = 0; i < mNames.size(); ++i)
        if (mNames[i] == text) return static_cast<int>(i);
    std::string const trimmed = trimBlanks(text);
    for (std::size_t i = 0; i < mNames.size(); ++i)
        if (mNames[i] == trimmed) return static_cast<int>(i);
    unknown = true;
    return mDefault;
}

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
