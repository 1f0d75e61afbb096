/*
 * Builds the language list from locale variables through an injectable lookup, so the environment
 * is read only by processEnvironment. Each locale text goes through appendCode, which strips it to
 * a language code and adds it, preceded by its base part when it has a dash.
 */
#include "SystemCore/private/Posix/LocalizationSetupSelector.h"

#include <algorithm>
#include <cstdlib>

namespace Nimbrel::SystemCore::Posix {
namespace {

// "de_CH.UTF-8@euro" -> "de_CH"; "" for the locales that name no language.
std::string languageOfLocale(std::string const& locale)
{
    std::string code = locale.substr(0, locale.find_first_of(".@"));
    if (code == "C" || code == "POSIX") return {};
    return code;
}

void appendCode(std::vector<std::string>& list, std::string const& locale)
{
    std::string const code = languageOfLocale(locale);
    if (code.empty()) return;
    std::size_t const dash = code.find('-');
    // "de-CH" adds "de" and then "de-CH"; an underscore form such as "de_CH" is kept whole.
    // Repeated codes are not removed; only "en" is checked before it is added.
    if (dash != std::string::npos) list.push_back(code.substr(0, dash));
    list.push_back(code);
}

} // namespace

LocalizationSetupSelector::LocalizationSetupSelector() : LocalizationSetupSelector(&processEnvironment) {}

LocalizationSetupSelector::LocalizationSetupSelector(EnvironmentLookup const& lookup)
    : mSetup(preferredLanguages(lookup))
{
}

LocalizationSetupSelector::~LocalizationSetupSelector() = default;

LocalizationSetup LocalizationSetupSelector::getSetup() { return mSetup; }

std::vector<std::string> LocalizationSetupSelector::preferredLanguages(EnvironmentLookup const& lookup)
{
    std::vector<std::string> list;
    if (auto const language = lookup("LANGUAGE")) {
        std::size_t start = 0;
        // The `<=` lets an empty last piece through: "fr:" yields "fr" and then "", which
        // appendCode drops; start passes the size only after the last piece.
        while (start <= language->size()) {
            std::size_t end = language->find(':', start);
            if (end == std::string::npos) end = language->size();
            appendCode(list, language->substr(start, end - start));
            start = end + 1;
        }
    }
    // Only the first set, non-empty variable counts, in the POSIX precedence for the messages
    // locale.
    for (char const* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto const locale = lookup(name);
        if (locale && !locale->empty()) {
            appendCode(list, *locale);
            break;
        }
    }
    // English is the language every text ships in: the last resort for a user whose languages have none.
    if (std::find(list.begin(), list.end(), "en") == list.end()) list.push_back("en");
    return list;
}

std::optional<std::string> LocalizationSetupSelector::processEnvironment(std::string const& name)
{
    char const* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

} // namespace Nimbrel::SystemCore::Posix
