/*
 * Splits slash-separated name lists and matches arguments written as name, name=value or
 * name:value.
 */
#include "CommandLineTools/private/NameList.h"

namespace Nimbrel::CommandLineTools::NameList {

std::set<std::string> split(std::string const& names)
{
    std::set<std::string> result;
    std::string::size_type start = 0;
    while (true) {
        auto const slash = names.find('/', start);
        if (slash == std::string::npos) {
            result.insert(names.substr(start));
            return result;
        }
        result.insert(names.substr(start, slash - start));
        start = slash + 1;
    }
}

std::optional<std::string> matchAttached(std::string const& argument, std::set<std::string> const& names)
{
    for (auto const& name : names) {
        if (argument.compare(0, name.size(), name) != 0) continue;
        if (argument.size() == name.size()) return std::string();
        char const separator = argument[name.size()];
        // Only the first separator splits: "-c=a=b:c" under "-c" gives "a=b:c". A longer name
        // sharing the prefix, such as "-include:b" under "-i", fails here on "n", and the loop
        // tries the next name.
        if (separator == '=' || separator == ':') return argument.substr(name.size() + 1);
    }
    return std::nullopt;
}

} // namespace Nimbrel::CommandLineTools::NameList
