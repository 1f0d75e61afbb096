/*
 * Base for rules, holding the type string given at construction.
 */
#include "Trevalis/Rule.h"

namespace Nimbrel::Trevalis::Rules {

Rule::Rule(std::string const& type) : mType(type) {}

Rule::~Rule() = default;

std::string const& Rule::getType() const
{
    return mType;
}

} // namespace Nimbrel::Trevalis::Rules
