/*
 * Base selector holding its type; the description is built from getType(), so an override of
 * getType changes it.
 */
#include "Trevalis/Selector.h"

#include "Trevalis/private/Description.h"

namespace Nimbrel::Trevalis::Selectors {

Selector::Selector(std::string const& type) : mType(type) {}

Selector::~Selector() = default;

std::string const& Selector::getType() const
{
    return mType;
}

std::string Selector::getDescription() const
{
    return describe(getType());
}

} // namespace Nimbrel::Trevalis::Selectors
