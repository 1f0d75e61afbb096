// Finds command words in an argument list and hands out each command's own arguments.
// A command word is an argument equal to one of the locator's names (case-sensitive); every occurrence starts
// a command, whose arguments run up to the next command word. The positions are found on first use and kept.
// Borrows the ArgumentList, which must outlive the locator. Requests past the end give "" or an empty list.
#pragma once

#include "CommandLineTools/ArgumentList.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {

class CommandLocator {
public:
    explicit CommandLocator(ArgumentList const& arguments);
    // `names`: one or more command names separated by "/".
    CommandLocator(ArgumentList const& arguments, std::string const& names);

    // Adds a command name; the positions are located again on the next query.
    void addCommand(std::string const& name);

    std::size_t getNrOfCommands() const;
    // The index-th command word, or "" past the end.
    std::string getName(std::size_t index) const;
    // The global options (non-empty arguments beginning with "-" before the first command word), then every
    // non-empty argument after the index-th command word up to the next one. Empty past the end.
    ArgumentList getArgumentList(std::size_t index) const;
    // The global options alone; without any command word, every non-empty option of the whole list.
    ArgumentList getArgumentList() const;

private:
    void locate() const;
    std::vector<std::string> getGlobalOptions() const;

    ArgumentList const& mArguments;
    std::set<std::string> mNames;
    mutable std::vector<std::size_t> mPositions;
};

} // namespace Nimbrel::CommandLineTools
