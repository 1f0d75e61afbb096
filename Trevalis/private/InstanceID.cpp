/*
 * Gives an object a random UUID text, made on first request and then kept.
 */
#include "Trevalis/InstanceID.h"

#include "SystemCore/RandomUUID.h"

namespace Nimbrel::Trevalis {

std::string const& InstanceID::get() const
{
    if (mText.empty()) mText = make();
    return mText;
}

std::string InstanceID::make()
{
    return SystemCore::makeRandomUUID();
}

} // namespace Nimbrel::Trevalis
