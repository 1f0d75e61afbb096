// Finds the direct (positional) arguments: every non-empty argument that does not begin with "-".
// Borrows the ArgumentList, which must outlive the locator. Requests past the end give "" or an empty list.
#pragma once

#include "CommandLineTools/ArgumentList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {

class DirectArgumentLocator {
public:
    explicit DirectArgumentLocator(ArgumentList const& arguments);

    std::size_t getNrOfArguments() const;
    // The index-th direct argument, or "" past the end.
    std::string getValue(std::size_t index) const;
    // The options in force for the index-th direct argument: every non-empty argument beginning with "-"
    // that stands before it, in order. Empty past the end.
    ArgumentList getArgumentList(std::size_t index) const;

private:
    void locate() const;

    ArgumentList const& mArguments;
    mutable bool mLocated = false;
    mutable std::vector<std::size_t> mPositions;
};

} // namespace Nimbrel::CommandLineTools
