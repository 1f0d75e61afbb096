#include "SystemCore/BaseLocalizer.h"

#include "SystemCore/Logging.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/OSFolderContents.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/RelativeFilePath.h"

#include <boost/thread/locks.hpp>

#include <algorithm>

namespace Nimbrel::SystemCore::Localizers {
namespace {

constexpr char kLanguageFolderExtension[] = ".lproj";
constexpr std::size_t kLanguageFolderExtensionLength = sizeof kLanguageFolderExtension - 1;
constexpr char kDefaultTableName[] = "Localizable";

log4cxx::LoggerPtr logger() { return SystemCore::getLogger("localization"); }

bool endsWith(std::string const& text, std::string const& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<OSFilePath> findResources(std::string const& relativePath)
{
    return PackageManager::getInstance()->getResourcePaths(RelativeFilePath(relativePath, RelativeFilePath::kSlash),
                                                           PackageManager::kWhileGoToNext);
}

} // namespace

BaseLocalizer::BaseLocalizer() = default;

BaseLocalizer::~BaseLocalizer() = default;

bool BaseLocalizer::isPlainName(std::string const& name)
{
    if (name.empty() || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

void BaseLocalizer::mergeText(Table& texts, std::string const& key, std::string const& text, unsigned int quality)
{
    auto const found = texts.find(key);
    if (found == texts.end())
        texts.emplace(key, CacheItem(text, quality, true));
    else if (found->second.getQualityIndex() > quality)
        found->second = CacheItem(text, quality, true);
}

std::string BaseLocalizer::TableCache::localize(std::string const& key, LocalizationSetup const& setup,
                                               unsigned int& quality, bool& cacheable, Loader const& load)
{
    std::string const digest = setup.getLanguageListDigest();
    std::string const context = setup.getContext();
    auto const loadedKey = std::make_pair(digest, context);

    auto answer = [&](Table const* table) {
        if (table) {
            if (auto const item = table->find(key); item != table->end()) {
                quality = item->second.getQualityIndex();
                cacheable = item->second.getCacheable();
                return item->second.getLocalizedString();
            }
        }
        quality = kNotFound;
        cacheable = false;
        return std::string();
    };
    auto findTable = [&]() -> Table* {
        auto const byDigest = mTables.find(digest);
        if (byDigest == mTables.end()) return nullptr;
        auto const byContext = byDigest->second.find(context);
        return byContext == byDigest->second.end() ? nullptr : &byContext->second;
    };

    {
        boost::shared_lock<boost::shared_mutex> lock(mMutex);
        Table const* table = findTable();
        // A filled table answers a key it does not hold as unknown, without loading again.
        if ((table && table->count(key)) || mLoaded.count(loadedKey)) return answer(table);
    }

    boost::unique_lock<boost::shared_mutex> lock(mMutex);
    if (mLoaded.count(loadedKey)) return answer(findTable());
    Table& table = mTables[digest][context];
    load(table, context, setup.getLanguageList());
    mLoaded.insert(loadedKey);
    return answer(&table);
}

void BaseLocalizer::TableCache::forgetLoads()
{
    boost::unique_lock<boost::shared_mutex> lock(mMutex);
    mLoaded.clear();
}

std::string BaseLocalizer::localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                                    bool& cacheable)
{
    return mCache.localize(key, setup, quality, cacheable,
                           [this](Table& table, std::string const& context, std::vector<std::string> const& languages) {
        // A context is a table name, never a path: one that is not a plain name finds no file.
        if (!context.empty() && !isPlainName(context)) {
            LOG4CXX_WARN(logger(), "Localization context \"" << context << "\" is no plain name; no file is read for it");
            return;
        }
        std::string const fileName =
            (context.empty() ? std::string(kDefaultTableName) : context) + getLocalizedFileExtension();
        for (std::size_t i = 0; i < languages.size(); ++i) loadLanguage(languages[i], fileName, table, languages, i);
        for (auto const& file : findResources(fileName)) loadLocalizedFile(file, table, languages, languages.size());
    });
}

void BaseLocalizer::loadLanguage(std::string const& language, std::string const& fileName, Table& texts,
                                 std::vector<std::string> const& languageList, unsigned long qualityIndex)
{
    if (!isPlainName(language)) {
        LOG4CXX_WARN(logger(), "Language code \"" << language << "\" is no plain name; no file is read for it");
        return;
    }
    std::string normalized = language;
    std::replace(normalized.begin(), normalized.end(), '-', '_');
    auto files = findResources(normalized + kLanguageFolderExtension + "/" + fileName);
    if (!files.empty()) {
        for (auto const& file : files) loadLocalizedFile(file, texts, languageList, qualityIndex);
        return;
    }

    auto const underscore = language.find('_');
    if (underscore != std::string::npos) {
        // de_CH falls back to de.
        for (auto const& file : findResources(language.substr(0, underscore) + kLanguageFolderExtension + "/" + fileName))
            loadLocalizedFile(file, texts, languageList, qualityIndex);
        return;
    }

    // de falls back to the first region folder found: de_CH.lproj, de_AT.lproj, ...
    std::string const prefix = language + "_";
    OSFilePath const resources = PackageManager::getInstance()->getPath(Package::kResourceFolder, false, nullptr);
    if (!resources.isValid()) return;
    OSFolderContents const contents(resources, OSFolderContents::kPlainListing);
    for (auto entry = contents.begin(); entry != contents.end(); ++entry) {
        OSFilePath const folder = *entry;
        std::string const name = folder.getFolderName();
        if (!folder.isFolder() || name.size() <= prefix.size() + kLanguageFolderExtensionLength ||
            !endsWith(name, kLanguageFolderExtension) || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        OSFilePath const file(folder.toFile(fileName));
        if (file.doesExist()) {
            loadLocalizedFile(file, texts, languageList, qualityIndex);
            return;
        }
    }
}

std::vector<std::string> BaseLocalizer::getAvailableLanguages()
{
    std::vector<std::string> languages;
    for (auto const& resources : PackageManager::getInstance()->getResourcePaths(std::string(),
                                                                                 PackageManager::kWhileGoToNext)) {
        OSFolderContents const contents(resources, OSFolderContents::kPlainListing);
        for (auto entry = contents.begin(); entry != contents.end(); ++entry) {
            OSFilePath const folder = *entry;
            std::string const name = folder.getFolderName();
            if (!folder.isFolder() || name.size() <= kLanguageFolderExtensionLength ||
                !endsWith(name, kLanguageFolderExtension))
                continue;
            std::string const language = name.substr(0, name.size() - kLanguageFolderExtensionLength);
            if (std::find(languages.begin(), languages.end(), language) == languages.end())
                languages.push_back(language);
        }
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

} // namespace Nimbrel::SystemCore::Localizers
