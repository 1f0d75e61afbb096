/*
 * Stores a data type's name and documentation, both fixed when it is constructed.
 */
#include "ExtenderCore/DataType.h"

namespace Nimbrel::ExtenderCore {

DataType::DataType(std::string const& name, std::string const& documentation)
    : mName(name), mDocumentation(documentation)
{
}

DataType::~DataType() = default;

} // namespace Nimbrel::ExtenderCore
