/*
 * Finds the positional arguments, those that are non-empty and do not begin with "-", and gives
 * each the options written anywhere before it. Positions are found on the first query and cached;
 * the argument list is not read again afterwards.
 */
#include "CommandLineTools/DirectArgumentLocator.h"

#include "CommandLineTools/private/NameList.h"

namespace Nimbrel::CommandLineTools {

DirectArgumentLocator::DirectArgumentLocator(ArgumentList const& arguments) : mArguments(arguments) {}

void DirectArgumentLocator::locate() const
{
    if (mLocated) return;
    mPositions.clear();
    auto const& arguments = mArguments.getAllArguments();
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (!arguments[i].empty() && !NameList::isOption(arguments[i])) mPositions.push_back(i);
    mLocated = true;
}

std::size_t DirectArgumentLocator::getNrOfArguments() const
{
    locate();
    return mPositions.size();
}

std::string DirectArgumentLocator::getValue(std::size_t index) const
{
    locate();
    return index < mPositions.size() ? mArguments.getAllArguments()[mPositions[index]] : std::string();
}

ArgumentList DirectArgumentLocator::getArgumentList(std::size_t index) const
{
    locate();
    if (index >= mPositions.size()) return ArgumentList();
    auto const& arguments = mArguments.getAllArguments();
    std::vector<std::string> options;
    // Example: in {"-v", "a", "-c", "b"}, value 1 sits at position 3 and gets {"-v", "-c"}. A lone
    // "-" counts as an option.
    for (std::size_t i = 0; i < mPositions[index]; ++i)
        if (NameList::isOption(arguments[i])) options.push_back(arguments[i]);
    return ArgumentList(options);
}

} // namespace Nimbrel::CommandLineTools
