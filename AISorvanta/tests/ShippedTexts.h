// The plug-in's shipped English texts (Resources/en.lproj of the source tree) for tests: as the tables of the
// translation files, and installed as the localization manager's source for the life of a ShippedTexts object.
// Tests only.
#pragma once

#include <map>
#include <string>

namespace Nimbrel::Testing {

// While it lives: the source tree's resources folder is on top of the package stack and the localization
// manager, made anew, translates for the language list ["en"]. Afterwards the manager is made anew again.
class ShippedTexts {
public:
    ShippedTexts();
    ~ShippedTexts();
    ShippedTexts(ShippedTexts const&) = delete;
    ShippedTexts& operator=(ShippedTexts const&) = delete;

    // Key -> English text of the file of `context`, read as the product reads it; empty when there is none.
    static std::map<std::string, std::string> table(std::string const& context);
};

} // namespace Nimbrel::Testing
