// A key translated by the localization manager each time it is formatted. An unknown key formats as
// "NOT LOCALIZED: " followed by the key; what the manager throws passes through format().
#pragma once

#include "SystemCore/Formattable.h"
#include "SystemCore/LocalizationSetup.h"

#include <string>

namespace Nimbrel::SystemCore {

class LocalizableStringFormattable : public Formattable {
public:
    // The setup is LocalizationSetup(context): a context and no language list.
    LocalizableStringFormattable(std::string const& key, std::string const& context);
    LocalizableStringFormattable(std::string const& key, LocalizationSetup const& setup);

    Formattable* clone() const override;
    std::string format() const override;
    // The other is a LocalizableStringFormattable with a byte-equal key and an equal setup.
    bool isEqual(Formattable const& other) const override;

    std::string const& getKey() const { return mKey; }
    LocalizationSetup const& getSetup() const { return mSetup; }

private:
    std::string mKey;
    LocalizationSetup mSetup;
};

} // namespace Nimbrel::SystemCore
