// A piece of documentation (a title and a text) that a Dispatcher stores for the framework's self-description;
// the framework itself never reads it.
#pragma once

#include <string>

namespace Nimbrel::ExtenderCore {

class Introduction {
public:
    Introduction(std::string const& title, std::string const& text);

    std::string const& getTitle() const { return mTitle; }
    std::string const& getText() const { return mText; }

private:
    std::string mTitle;
    std::string mText;
};

} // namespace Nimbrel::ExtenderCore
