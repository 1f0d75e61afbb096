// The names of an enumeration's values, given as one text split at "/" (the values count from 0), with a
// default value for texts and values that name nothing. Used to write and read the enumerations of Info.
#pragma once

#include <string>
#include <vector>

namespace Nimbrel::ArtMetadata::ProcessingSteps {

class EnumerationNames {
public:
    // `names` split at "/"; `defaultValue` is a position in that list.
    EnumerationNames(std::string const& names, int defaultValue);

    // The name of `value`; the default's name for a value outside the list.
    std::string toString(int value) const;
    // The value whose name equals `text`, else whose name equals `text` trimmed of blanks at both ends (names
    // are case-sensitive); otherwise the default with `unknown` set. `unknown` is cleared on a match.
    int fromString(std::string const& text, bool& unknown) const;

private:
    std::vector<std::string> mNames;
    int mDefault;
};

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
