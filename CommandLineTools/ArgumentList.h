// The arguments of one program run: the program name (argv[0]) and the arguments after it, in order.
// A plain copyable value; the locators of this module borrow it by reference, so it must outlive them.
// Nothing here reports errors.
#pragma once

#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {

// The localization context of the texts this module shows (the console prefixes).
inline constexpr char kLocalizationContext[] = "com.nimbrel.commandlinetools";

class ArgumentList {
public:
    // No program name, no arguments.
    ArgumentList();
    // Program name argv[0] (empty when argc is 0), arguments argv[1] to argv[argc - 1].
    ArgumentList(int argc, char** argv);
    // The given arguments and an empty program name.
    explicit ArgumentList(std::vector<std::string> const& arguments);

    std::vector<std::string> const& getAllArguments() const;
    std::string const& getProgramName() const;

private:
    std::vector<std::string> mArguments;
    std::string mProgramName;
};

} // namespace Nimbrel::CommandLineTools
