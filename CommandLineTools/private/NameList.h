// Name lists and option matching shared by the locators.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace Nimbrel::CommandLineTools::NameList {

// Splits `names` at every "/" into a sorted set; empty pieces stay (so "" gives the set {""}).
std::set<std::string> split(std::string const& names);

// The attached form: the first name, in sorted order, that `argument` begins with and that the argument
// either equals or continues with ":" or "=". Gives the value ("" for the name alone), nothing without match.
std::optional<std::string> matchAttached(std::string const& argument, std::set<std::string> const& names);

// Whether the argument is an option: not empty and beginning with "-".
inline bool isOption(std::string const& argument) { return !argument.empty() && argument.front() == '-'; }

} // namespace Nimbrel::CommandLineTools::NameList
