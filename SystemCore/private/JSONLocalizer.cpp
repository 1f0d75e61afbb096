/*
 * Loads localization texts from JSON files into a Table. A file is either one object of
 * key-to-text members for a single language, or an object of languages whose values are such
 * objects. loadLocalizedFile tells the two apart by the first member. The multi-language loader
 * then picks, for each requested language in order, an exact, regional or base-language member.
 * Every text goes to mergeText with a quality index, and the multi-language loader passes each
 * language's position in the list as that index.
 */
#include "SystemCore/JSONLocalizer.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/JSONFile.h"
#include "SystemCore/Logging.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/TaskFace.h"

#include <algorithm>

namespace Nimbrel::SystemCore::Localizers {
namespace {

log4cxx::LoggerPtr logger() { return SystemCore::getLogger("localization"); }

} // namespace

JSONLocalizer::JSONLocalizer() = default;

JSONLocalizer::~JSONLocalizer() = default;

std::string JSONLocalizer::getType() const { return kType; }

std::string JSONLocalizer::getLocalizedFileExtension() const { return ".json"; }

bool JSONLocalizer::loadLocalizedFile(std::string const& file, Table& texts, std::vector<std::string> const& languageList,
                                      unsigned long qualityIndex)
{
    JSON::File document;
    try {
        document.readFromFile(file, TaskFace());
    } catch (Exceptions::Exception const& error) {
        NIMBREL_LOG_WARN(logger(), "Localization table " << file << " skipped: "
                                                     << error.what());
        // The file's other failures ("file not found", "Could not read data") mean it was not read.
        return error.what() == JSON::kInvalidJSON;
    }
    nlohmann::json const& table = document.getJSON();
    if (!table.is_object() || table.empty()) {
        NIMBREL_LOG_WARN(logger(), "Localization table " << file
                                                     << " skipped: it is no object with members");
        return true;
    }
    // nlohmann objects keep members sorted by key, so this tests the alphabetically first member.
    // {"de": {...}} counts as multi-language, and {"cancel": "Abbrechen"} counts as
    // single-language.
    if (table.begin()->is_object())
        loadLocalizedMultiLanguageJSON(table, texts, languageList);
    else
        loadLocalizedSingleLanguageJSON(table, texts, qualityIndex);
    return true;
}

void JSONLocalizer::loadLocalizedMultiLanguageJSON(nlohmann::json const& table, Table& texts,
                                                   std::vector<std::string> const& languageList)
{
    if (!table.is_object()) {
        NIMBREL_LOG_WARN(logger(), "Localization table skipped: it is no object of languages");
        return;
    }
    for (std::size_t i = 0; i < languageList.size(); ++i) {
        std::string const& language = languageList[i];
        std::string normalized = language;
        // A hyphenated code such as "pt-BR" is looked up as "pt_BR".
        std::replace(normalized.begin(), normalized.end(), '-', '_');
        if (auto const member = table.find(normalized); member != table.end()) {
            loadLocalizedSingleLanguageJSON(*member, texts, i);
            continue;
        }
        // Fallbacks run only when the exact member is missing, and at most one member is loaded
        // per requested language.
        auto const underscore = language.find('_');
        if (underscore == std::string::npos) {
            // de takes the first region member: de_AT before de_CH.
            std::string const prefix = language + "_";
            for (auto const& [name, value] : table.items()) {
                if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
                    loadLocalizedSingleLanguageJSON(value, texts, i);
                    break;
                }
            }
        } else if (auto const base = table.find(language.substr(0, underscore)); base != table.end()) {
            loadLocalizedSingleLanguageJSON(*base, texts, i);
        }
    }
}

void JSONLocalizer::loadLocalizedSingleLanguageJSON(nlohmann::json const& table, Table& texts,
                                                    unsigned long qualityIndex)
{
    if (!table.is_object()) {
        NIMBREL_LOG_WARN(logger(), "Localization table skipped: a language's texts are no object");
        return;
    }
    for (auto const& [key, value] : table.items()) {
        // A bad value skips only its own key, and the rest of the language's texts still load.
        if (!value.is_string()) {
            NIMBREL_LOG_WARN(logger(), "Localization text of \"" << key << "\" skipped: it is no string");
            continue;
        }
        // mergeText receives the index narrowed to unsigned int.
        mergeText(texts, key, value.get<std::string>(), static_cast<unsigned int>(qualityIndex));
    }
}

} // namespace Nimbrel::SystemCore::Localizers
