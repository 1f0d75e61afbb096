/*
 * Formattables of different dynamic types are never equal; only same-type pairs reach isEqual.
 */
#include "SystemCore/Formattable.h"

#include <typeinfo>

namespace Nimbrel::SystemCore {

bool Formattable::operator==(Formattable const& other) const
{
    if (typeid(*this) != typeid(other)) return false;
    return isEqual(other);
}

} // namespace Nimbrel::SystemCore
