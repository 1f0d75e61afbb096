/*
 * Splits an argument list into commands: each argument equal to one of the command names starts a
 * command. Each command gets the options written before the first command word, plus its own
 * non-empty arguments up to the next command word. locate() finds the command words on first need
 * and caches their positions in mPositions. addCommand empties that cache so the next query scans
 * again.
 */
#include "CommandLineTools/CommandLocator.h"

#include "CommandLineTools/private/NameList.h"

namespace Nimbrel::CommandLineTools {

CommandLocator::CommandLocator(ArgumentList const& arguments) : mArguments(arguments) {}

CommandLocator::CommandLocator(ArgumentList const& arguments, std::string const& names)
    : mArguments(arguments), mNames(NameList::split(names))
{
}

void CommandLocator::addCommand(std::string const& name)
{
    mNames.insert(name);
    mPositions.clear();
}

// Positions are looked for again whenever none are known, so a list without commands is scanned per query.
void CommandLocator::locate() const
{
    if (!mPositions.empty()) return;
    auto const& arguments = mArguments.getAllArguments();
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (mNames.count(arguments[i]) != 0) mPositions.push_back(i);
}

std::size_t CommandLocator::getNrOfCommands() const
{
    locate();
    return mPositions.size();
}

std::string CommandLocator::getName(std::size_t index) const
{
    locate();
    return index < mPositions.size() ? mArguments.getAllArguments()[mPositions[index]] : std::string();
}

std::vector<std::string> CommandLocator::getGlobalOptions() const
{
    locate();
    auto const& arguments = mArguments.getAllArguments();
    // Without a command word every option of the line is global. Plain words before the first
    // command are dropped.
    std::size_t const end = mPositions.empty() ? arguments.size() : mPositions.front();
    std::vector<std::string> options;
    for (std::size_t i = 0; i < end; ++i)
        if (NameList::isOption(arguments[i])) options.push_back(arguments[i]);
    return options;
}

ArgumentList CommandLocator::getArgumentList(std::size_t index) const
{
    locate();
    if (index >= mPositions.size()) return ArgumentList();
    auto const& arguments = mArguments.getAllArguments();
    std::vector<std::string> result = getGlobalOptions();
    // Example: command words at positions {1, 4} in six arguments give command 0 the arguments 2
    // and 3, and command 1 the argument 5.
    std::size_t const end = index + 1 < mPositions.size() ? mPositions[index + 1] : arguments.size();
    for (std::size_t i = mPositions[index] + 1; i < end; ++i)
        if (!arguments[i].empty()) result.push_back(arguments[i]);
    return ArgumentList(result);
}

ArgumentList CommandLocator::getArgumentList() const { return ArgumentList(getGlobalOptions()); }

} // namespace Nimbrel::CommandLineTools
