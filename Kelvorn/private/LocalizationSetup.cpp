/*
 * Builds the program's English texts as identity tables, in which each key maps to itself, and
 * registers them in memory with the localization manager: the program's messages under the
 * program's own context and the console prefixes under the command-line tools' context. Each table
 * is copied for English and for every language the manager's current setup lists, with hyphens in
 * the language tags turned into underscores and repeated languages dropped.
 */
#include "Kelvorn/LocalizationSetup.h"

#include "CommandLineTools/ArgumentList.h"
#include "Kelvorn/LoggingSetup.h"
#include "SystemCore/JSONMemoryLocalizer.h"
#include "SystemCore/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace Nimbrel::Kelvorn::LocalizationSetup {
namespace {

// The program's keys are its English texts.
nlohmann::json identityTable(std::vector<char const*> const& keys)
{
    nlohmann::json table = nlohmann::json::object();
    // A key given twice only sets the same entry again, so each text appears once in the table.
    for (char const* key : keys) table[key] = key;
    return table;
}

nlohmann::json programTexts()
{
    // The keys must be spelled exactly as the code that uses them passes them, placeholders such
    // as %0 and %1 included.
    return identityTable({
        // start-up and command loop
        "No command found",
        "Config %0 file not found",
        "Unknown command: %0",
        // the SorvantaToPDF command
        "Injecting Sorvanta in PDF",
        "Injecting Sorvanta metadata in PDF",
        "No files found",
        "Sorvanta commands not specified",
        "Sorvanta commands file %0 not found",
        "No Sorvanta commands file given: write -commands=FILE",
        "Sorvanta commands file %0 could not be read",
        "Sorvanta commands file %0 is not valid: %1",
        "No commands found",
        "File not found - %0",
        "Folder could not be read - %0: %1",
        "No file matches - %0",
        "%0 is a folder: write %0/ to tag the PDF files in it",
        "Processing file %0",
        "Could not open file - %0: %1",
        "File could not be updated - %0",
        "File could not be updated - %0: %1",
        "Processing step of layer %0 holds a NUL character and was not written",
    });
}

nlohmann::json consoleTexts()
{
    return identityTable({
        "FATAL ERROR: %0",
        "SEVERE ERROR: %0",
        "ERROR: %0",
        "WARNING: %0",
        "INFO: %0",
        "%0",
    });
}

// The built-in texts answer for English and for every language the user asked for, so that a key never shows
// as untranslated; a translation file that knows the key at the same rank is preferred by the manager.
std::vector<std::string> tableLanguages()
{
    std::vector<std::string> languages{"en"};
    for (std::string language :
         SystemCore::LocalizationManager::getInstance().makeLocalizationSetup().getLanguageList()) {
        // The tag is a copy taken by value, so the manager's list is not changed; a tag like
        // "de-CH" becomes the key "de_CH".
        std::replace(language.begin(), language.end(), '-', '_');
        // A language that is already in the list, such as "en", is added only once.
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    }
    return languages;
}

nlohmann::json forLanguages(nlohmann::json const& texts, std::vector<std::string> const& languages)
{
    nlohmann::json table = nlohmann::json::object();
    // Each language gets its own full copy of the texts; for example, {"en", "de_CH"} gives {"en":
    // texts, "de_CH": texts}.
    for (auto const& language : languages) table[language] = texts;
    return table;
}

} // namespace

void registerBuiltInTexts()
{
    using SystemCore::Localizers::JSONMemoryLocalizer;
    // The languages are read once, so both tables answer for the same set.
    auto const languages = tableLanguages();
    JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance(kLocalizationContext,
                                                             forLanguages(programTexts(), languages));
    JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance(CommandLineTools::kLocalizationContext,
                                                             forLanguages(consoleTexts(), languages));
}

} // namespace Nimbrel::Kelvorn::LocalizationSetup
