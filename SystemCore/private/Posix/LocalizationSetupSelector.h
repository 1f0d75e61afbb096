// The user's preferred languages taken from the POSIX locale environment, read once at construction.
// The list holds the entries of LANGUAGE (a colon-separated list) in order, then the messages locale: the first
// non-empty one of LC_ALL, LC_MESSAGES and LANG. Codeset (".UTF-8") and modifier ("@euro") are stripped, empty
// entries and "C" and "POSIX" are skipped, a code written with "-" ("de-CH") is preceded by its part before the
// first "-" ("de"); "en" closes the list when it is not in it already (["en"] when nothing usable is found), since
// English is the language every text ships in. Nothing here fails.
#pragma once

#include "SystemCore/LocalizationSetupSelector.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Posix {

class LocalizationSetupSelector : public SystemCore::LocalizationSetupSelector {
public:
    // Reads a variable of the environment: its value, or nothing when it is not set.
    using EnvironmentLookup = std::function<std::optional<std::string>(std::string const& name)>;

    // Reads the process environment.
    LocalizationSetupSelector();
    // Reads through `lookup` instead of the process environment (for callers that know the user's languages
    // from elsewhere, and for tests).
    explicit LocalizationSetupSelector(EnvironmentLookup const& lookup);
    ~LocalizationSetupSelector() override;

    // A copy of the setup built at construction: the language list, no context.
    LocalizationSetup getSetup() override;

    // The language list by the rules above.
    static std::vector<std::string> preferredLanguages(EnvironmentLookup const& lookup);
    // The process environment as an EnvironmentLookup.
    static std::optional<std::string> processEnvironment(std::string const& name);

private:
    LocalizationSetup mSetup;
};

} // namespace Nimbrel::SystemCore::Posix
