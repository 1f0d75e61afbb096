/*
 * Builds an action from its type identifier and describes it by translating that type, without
 * arguments.
 */
#include "Trevalis/Action.h"

#include "Trevalis/private/Description.h"

namespace Nimbrel::Trevalis::Actions {

Action::Action(std::string const& type) : mType(type) {}

Action::~Action() = default;

std::string Action::getDescription() const
{
    return describe(mType);
}

} // namespace Nimbrel::Trevalis::Actions
