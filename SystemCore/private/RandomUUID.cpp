#include "SystemCore/RandomUUID.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Nimbrel::SystemCore {

std::string makeRandomUUID()
{
    boost::uuids::uuid id = boost::uuids::random_generator()();
    // Version 4 in the high nibble of byte 6, the variant 10xx in the top bits of byte 8.
    id.data[6] = static_cast<boost::uuids::uuid::value_type>((id.data[6] & 0x0F) | 0x40);
    id.data[8] = static_cast<boost::uuids::uuid::value_type>((id.data[8] & 0x3F) | 0x80);
    return boost::uuids::to_string(id);
}

} // namespace Nimbrel::SystemCore
