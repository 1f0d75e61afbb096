/*
 * Stores an introduction's title and text, both fixed at construction.
 */
#include "ExtenderCore/Introduction.h"

namespace Nimbrel::ExtenderCore {

Introduction::Introduction(std::string const& title, std::string const& text) : mTitle(title), mText(text) {}

} // namespace Nimbrel::ExtenderCore
