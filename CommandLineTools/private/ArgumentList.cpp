/*
 * Copies argv into strings the list owns, so it no longer depends on argv once made.
 */
#include "CommandLineTools/ArgumentList.h"

namespace Nimbrel::CommandLineTools {

ArgumentList::ArgumentList() = default;

ArgumentList::ArgumentList(int argc, char** argv)
{
    if (argc > 0 && argv[0] != nullptr) mProgramName = argv[0];
    // A null entry becomes an empty argument, so every later argument keeps its index.
    for (int i = 1; i < argc; ++i) mArguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

ArgumentList::ArgumentList(std::vector<std::string> const& arguments) : mArguments(arguments) {}

std::vector<std::string> const& ArgumentList::getAllArguments() const { return mArguments; }

std::string const& ArgumentList::getProgramName() const { return mProgramName; }

} // namespace Nimbrel::CommandLineTools
