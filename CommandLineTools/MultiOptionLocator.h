// Finds every occurrence of a named option in the attached form ("-name", "-name=value", "-name:value") and
// keeps all values in argument order ("" for the name alone).
// Borrows the ArgumentList, which must outlive the locator. Located on first query, again after a name is added.
#pragma once

#include "CommandLineTools/ArgumentList.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {

class MultiOptionLocator {
public:
    explicit MultiOptionLocator(ArgumentList const& arguments);
    // `names`: one or more names (with their leading "-") separated by "/".
    MultiOptionLocator(ArgumentList const& arguments, std::string const& names);

    void addOption(std::string const& name);

    std::size_t getNrOfValues() const;
    // The index-th value, or "" past the end.
    std::string getValue(std::size_t index) const;

private:
    void locate() const;

    ArgumentList const& mArguments;
    std::set<std::string> mNames;
    mutable bool mLocated = false;
    mutable std::vector<std::string> mValues;
};

} // namespace Nimbrel::CommandLineTools
