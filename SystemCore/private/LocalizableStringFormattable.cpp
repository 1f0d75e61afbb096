/*
 * A formattable that stores a localization key and setup and looks the text up only when format is
 * called, so each call reflects the localizers and selectors registered at that moment. Two
 * instances are equal when their class, key and setup match.
 */
#include "SystemCore/LocalizableStringFormattable.h"

#include "SystemCore/LocalizationManager.h"

namespace Nimbrel::SystemCore {

LocalizableStringFormattable::LocalizableStringFormattable(std::string const& key, std::string const& context)
    : mKey(key), mSetup(context)
{
}

LocalizableStringFormattable::LocalizableStringFormattable(std::string const& key, LocalizationSetup const& setup)
    : mKey(key), mSetup(setup)
{
}

// The copy is a new heap object that the caller owns.
Formattable* LocalizableStringFormattable::clone() const { return new LocalizableStringFormattable(mKey, mSetup); }

std::string LocalizableStringFormattable::format() const
{
    return LocalizationManager::getInstance().localize(mKey, mSetup);
}

bool LocalizableStringFormattable::isEqual(Formattable const& other) const
{
    auto const* same = dynamic_cast<LocalizableStringFormattable const*>(&other);
    return same != nullptr && same->mKey == mKey && same->mSetup == mSetup;
}

} // namespace Nimbrel::SystemCore
