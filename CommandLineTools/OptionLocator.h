// Finds one named option and its value in an argument list; the last occurrence wins.
// Attached form (kAttached, the only one this system uses): "-name", "-name=value" or "-name:value" in one
// argument. Separate form: the argument "-name", with the value in the next argument unless that begins
// with "-". A disable name switches the option off again until a later occurrence switches it back on.
// Borrows the ArgumentList, which must outlive the locator. Located on first query, again after a name is added.
#pragma once

#include "CommandLineTools/ArgumentList.h"

#include <set>
#include <string>

namespace Nimbrel::CommandLineTools {

class OptionLocator {
public:
    enum Separators : int {
        kAttached = 0, // name alone, or name followed by "=" or ":" and the value
        kSeparate = 1  // name as one argument, value as the next (any value other than 0 means this)
    };

    OptionLocator(ArgumentList const& arguments, Separators separators);
    // `names` and `disableNames`: one or more names (with their leading "-") separated by "/".
    OptionLocator(ArgumentList const& arguments, std::string const& names, Separators separators);
    OptionLocator(ArgumentList const& arguments, std::string const& names, std::string const& disableNames,
                  Separators separators);

    void addOption(std::string const& name);
    void addDisableOption(std::string const& name);

    // Whether the option is in force.
    bool hasOption() const;
    // Its value; "" when it was given without one or is not in force.
    std::string getValue() const;

private:
    void locate() const;

    ArgumentList const& mArguments;
    std::set<std::string> mNames;
    std::set<std::string> mDisableNames;
    Separators mSeparators;
    mutable bool mLocated = false;
    mutable bool mFound = false;
    mutable std::string mValue;
};

} // namespace Nimbrel::CommandLineTools
