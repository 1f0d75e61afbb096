// The string values of one locator as a plain list, taken when the adaptor is made.
#pragma once

#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {

class DirectArgumentLocator;
class MultiOptionLocator;
class OptionLocator;

class Adaptor {
public:
    // All direct arguments in order.
    explicit Adaptor(DirectArgumentLocator const& locator);
    // All values in order.
    explicit Adaptor(MultiOptionLocator const& locator);
    // One value (possibly "") when the option is in force, none otherwise.
    explicit Adaptor(OptionLocator const& locator);

    bool hasValues() const;
    std::vector<std::string> const& getValues() const;

private:
    std::vector<std::string> mValues;
};

} // namespace Nimbrel::CommandLineTools
