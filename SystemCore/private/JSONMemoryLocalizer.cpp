/*
 * Serves localization tables that the program hands over as JSON values instead of files. Named
 * tables of languages are stored under a shared mutex and merged when a name is added again, and
 * each change bumps a revision counter. Lookups go through a table cache whose loader reads the
 * table named by the setup's context, or "Localizable" when the context is empty. The loader
 * reloads that table only when the revision recorded for it differs from the current one.
 */
#include "SystemCore/JSONMemoryLocalizer.h"

#include "SystemCore/JSONLocalizer.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Logging.h"

#include <boost/thread/locks.hpp>

#include <algorithm>

namespace Nimbrel::SystemCore::Localizers {
namespace {

constexpr char kDefaultTableName[] = "Localizable";

log4cxx::LoggerPtr logger() { return SystemCore::getLogger("localization"); }

} // namespace

JSONMemoryLocalizer::JSONMemoryLocalizer() = default;

JSONMemoryLocalizer::~JSONMemoryLocalizer() = default;

std::string JSONMemoryLocalizer::getType() const { return kType; }

void JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance(std::string const& name, nlohmann::json const& table)
{
    // addLocalizerByType returns the localizer already registered under this type, if there is
    // one, and the new one is then dropped. Repeated calls therefore feed one shared instance.
    Localizer* registered =
        LocalizationManager::getInstance().addLocalizerByType(std::make_unique<JSONMemoryLocalizer>());
    // The cast fails when a localizer of another class reports the same type.
    if (auto* memory = dynamic_cast<JSONMemoryLocalizer*>(registered)) {
        memory->addMemory(name, table);
    } else {
        NIMBREL_LOG_WARN(logger(), "Another localizer calls itself " << kType << "; table " << name << " not added");
    }
}

void JSONMemoryLocalizer::addMemory(std::string const& name, nlohmann::json const& table)
{
    if (!table.is_object()) {
        NIMBREL_LOG_WARN(logger(), "Localization table " << name << " skipped: it is no object of languages");
        return;
    }
    {
        boost::unique_lock<boost::shared_mutex> lock(mMutex);
        auto const stored = mTables.find(name);
        if (stored == mTables.end()) {
            // A name already stored has each language merged in. {"de":{"a":"1"}} followed by
            // {"de":{"b":"2"}} leaves {"de":{"a":"1","b":"2"}}. A key present in both takes the
            // new text, and a non-object on either side replaces the member.
            mTables.emplace(name, table);
        } else {
            for (auto const& [language, texts] : table.items()) {
                auto& target = stored->second[language];
                if (target.is_object() && texts.is_object())
                    target.update(texts);
                else
                    target = texts;
            }
        }
        // Texts already cached stay; a key not yet found is looked for in the changed tables on its next request.
        ++mRevision;
    }
}

std::string JSONMemoryLocalizer::localize(std::string const& key, LocalizationSetup const& setup,
                                          unsigned int& quality, bool& cacheable)
{
    return mCache.localize(
        key, setup, quality, cacheable,
        [this](BaseLocalizer::Table& table, BaseLocalizer::TableCache::Sources& sources, std::string const& context,
               std::vector<std::string> const& languages) {
            // Taken shared, so lookups run together and wait only for addMemory.
            boost::shared_lock<boost::shared_mutex> lock(mMutex);
            std::string const name = context.empty() ? std::string(kDefaultTableName) : context;
            auto const stored = mTables.find(name);
            if (stored == mTables.end()) return;
            // A table read at this revision holds nothing new.
            std::string const revision = std::to_string(mRevision);
            if (auto const read = sources.find(name); read != sources.end() && read->second == revision) return;
            JSONLocalizer::loadLocalizedMultiLanguageJSON(stored->second, table, languages);
            // Recorded only after loading, so a table that changes in between is read again on the
            // next request.
            sources[name] = revision;
        });
}

std::vector<std::string> JSONMemoryLocalizer::getAvailableLanguages()
{
    boost::shared_lock<boost::shared_mutex> lock(mMutex);
    std::vector<std::string> languages;
    // The languages are the top-level member names of every table, deduplicated and sorted.
    for (auto const& [name, table] : mTables)
        for (auto const& [language, texts] : table.items())
            if (std::find(languages.begin(), languages.end(), language) == languages.end())
                languages.push_back(language);
    std::sort(languages.begin(), languages.end());
    return languages;
}

} // namespace Nimbrel::SystemCore::Localizers
