#include "SystemCore/BaseLocalizer.h"

#include "SystemCore/Logging.h"
#include "SystemCore/MacErrorFormattable.h"
#include "SystemCore/OSFileInfo.h"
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

// The language folders ("<code>.lproj") in `resources`, in listing order, added to `folders`; false when the
// folder exists but cannot be listed.
bool listLanguageFolders(OSFilePath const& resources, std::vector<OSFilePath>& folders)
{
    OSFolderContents const contents(resources, OSFolderContents::kPlainListing);
    auto entry = contents.begin();
    auto const opening = std::dynamic_pointer_cast<MacOS::MacErrorFormattable>(entry.getLastError());
    if (opening && opening->getCode() != 0) return false;
    for (; entry != contents.end(); ++entry) {
        OSFilePath const folder = *entry;
        std::string const name = folder.getFolderName();
        if (folder.isFolder() && name.size() > kLanguageFolderExtensionLength &&
            endsWith(name, kLanguageFolderExtension))
            folders.push_back(folder);
    }
    return true;
}

bool isSameTime(std::timespec const& a, std::timespec const& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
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
    std::string const context = setup.getContext();
    auto const tableKey = std::make_pair(setup.getLanguageList(), context);

    auto answer = [&](Table const& table) {
        if (auto const item = table.find(key); item != table.end()) {
            quality = item->second.getQualityIndex();
            cacheable = item->second.getCacheable();
            return item->second.getLocalizedString();
        }
        quality = kNotFound;
        cacheable = false;
        return std::string();
    };

    {
        boost::shared_lock<boost::shared_mutex> lock(mMutex);
        auto const filled = mTables.find(tableKey);
        if (filled != mTables.end() && filled->second.texts.count(key)) return answer(filled->second.texts);
    }

    // A miss: another thread may have found the key meanwhile; otherwise look for new and changed sources.
    boost::unique_lock<boost::shared_mutex> lock(mMutex);
    Filled& filled = mTables[tableKey];
    if (!filled.texts.count(key)) load(filled.texts, filled.sources, context, tableKey.first);
    return answer(filled.texts);
}

std::string BaseLocalizer::localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                                    bool& cacheable)
{
    return mCache.localize(key, setup, quality, cacheable,
                           [this](Table& table, TableCache::Sources& sources, std::string const& context,
                                  std::vector<std::string> const& languages) {
        // A context or language code names a table or a folder, never a path: one that is not a plain name finds
        // no file. The refusal is recorded with the table's sources, so that it is logged once per table.
        auto refused = [&sources](char const* what, std::string const& name) {
            if (isPlainName(name)) return false;
            if (sources.emplace(std::string("refused ") + what + " " + name, std::string()).second)
                NIMBREL_LOG_WARN(logger(), what << " \"" << name << "\" is no plain name; no file is read for it");
            return true;
        };
        if (!context.empty() && refused("Localization context", context)) return;
        std::string const fileName =
            (context.empty() ? std::string(kDefaultTableName) : context) + getLocalizedFileExtension();
        OSFileInfo const info;
        auto readWithQuality = [&](unsigned long qualityIndex) {
            return [&, qualityIndex](OSFilePath const& file) {
                // A file read before at the same quality and unchanged since (the same modification time to the
                // nanosecond, the same size) holds nothing new.
                std::string const source = std::to_string(qualityIndex) + " " + file.getAsString();
                std::timespec const modified = info.getPreciseModificationTime(file);
                std::string const version = std::to_string(modified.tv_sec) + "." + std::to_string(modified.tv_nsec) +
                                            " " + std::to_string(info.getFileSize(file));
                auto const known = sources.find(source);
                if (known != sources.end() && known->second == version) return;
                // A file that could not be opened is tried again on the next miss.
                if (loadLocalizedFile(file, table, languages, qualityIndex)) sources[source] = version;
            };
        };
        for (std::size_t i = 0; i < languages.size(); ++i)
            if (!refused("Language code", languages[i])) loadLanguage(languages[i], fileName, readWithQuality(i));
        FileReader const readLanguageIndependent = readWithQuality(languages.size());
        for (auto const& file : findResources(fileName)) readLanguageIndependent(file);
    });
}

void BaseLocalizer::loadLanguage(std::string const& language, std::string const& fileName, FileReader const& read)
{
    std::string normalized = language;
    std::replace(normalized.begin(), normalized.end(), '-', '_');
    auto files = findResources(normalized + kLanguageFolderExtension + "/" + fileName);
    if (!files.empty()) {
        for (auto const& file : files) read(file);
        return;
    }

    auto const underscore = language.find('_');
    if (underscore != std::string::npos) {
        // de_CH falls back to de.
        for (auto const& file : findResources(language.substr(0, underscore) + kLanguageFolderExtension + "/" + fileName))
            read(file);
        return;
    }

    // de falls back to the first region folder found: de_CH.lproj, de_AT.lproj, ...
    std::string const prefix = language + "_";
    OSFilePath const resources = PackageManager::getInstance()->getPath(Package::kResourceFolder, false, nullptr);
    if (!resources.isValid()) return;
    for (auto const& folder : languageFolders(resources)) {
        std::string const name = folder.getFolderName();
        if (name.size() <= prefix.size() + kLanguageFolderExtensionLength ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        OSFilePath const file(folder.toFile(fileName));
        if (file.doesExist()) {
            read(file);
            return;
        }
    }
}

std::vector<OSFilePath> BaseLocalizer::languageFolders(OSFilePath const& resources)
{
    // A folder's own modification time changes whenever an entry is added, removed or renamed in it.
    std::timespec const modified = OSFileInfo().getPreciseModificationTime(resources);
    std::string const key = resources.getAsString();
    auto const listed = mLanguageFolders.find(key);
    if (listed != mLanguageFolders.end() && isSameTime(listed->second.modified, modified))
        return listed->second.folders;
    // A folder that cannot be listed is listed again on the next miss.
    LanguageFolders fresh{modified, {}};
    if (!listLanguageFolders(resources, fresh.folders)) {
        if (listed != mLanguageFolders.end()) mLanguageFolders.erase(listed);
        return {};
    }
    return mLanguageFolders.insert_or_assign(key, std::move(fresh)).first->second.folders;
}

std::vector<std::string> BaseLocalizer::getAvailableLanguages()
{
    std::vector<std::string> languages;
    for (auto const& resources : PackageManager::getInstance()->getResourcePaths(std::string(),
                                                                                 PackageManager::kWhileGoToNext)) {
        std::vector<OSFilePath> folders;
        listLanguageFolders(resources, folders);
        for (auto const& folder : folders) {
            std::string const name = folder.getFolderName();
            std::string const language = name.substr(0, name.size() - kLanguageFolderExtensionLength);
            if (std::find(languages.begin(), languages.end(), language) == languages.end())
                languages.push_back(language);
        }
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

} // namespace Nimbrel::SystemCore::Localizers
