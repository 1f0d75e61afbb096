/*
 * Collects the value of every attached occurrence of any of its names, in argument order, so a
 * repeated option yields several values. Values are collected on the first query and cached;
 * addOption clears the flag so the next query collects again.
 */
#include "CommandLineTools/MultiOptionLocator.h"

#include "CommandLineTools/private/NameList.h"

namespace Nimbrel::CommandLineTools {

MultiOptionLocator::MultiOptionLocator(ArgumentList const& arguments) : mArguments(arguments) {}

MultiOptionLocator::MultiOptionLocator(ArgumentList const& arguments, std::string const& names)
    : mArguments(arguments), mNames(NameList::split(names))
{
}

void MultiOptionLocator::addOption(std::string const& name)
{
    mNames.insert(name);
    mLocated = false;
}

void MultiOptionLocator::locate() const
{
    if (mLocated) return;
    mValues.clear();
    for (auto const& argument : mArguments.getAllArguments())
        if (auto value = NameList::matchAttached(argument, mNames)) mValues.push_back(*value);
    mLocated = true;
}

std::size_t MultiOptionLocator::getNrOfValues() const
{
    locate();
    return mValues.size();
}

std::string MultiOptionLocator::getValue(std::size_t index) const
{
    locate();
    // An index past the end gives an empty string, the same as a name written without a value.
    return index < mValues.size() ? mValues[index] : std::string();
}

} // namespace Nimbrel::CommandLineTools
