#include "SystemCore/BaseLocalizer.h"

#include "SystemCore/Logging.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/OSFolderContents.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/private/Posix/FileSystem.h"

#include <boost/thread/locks.hpp>

#include <sys/stat.h>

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

// By their POSIX texts: the resources may lie in a folder whose path the path rules refuse.
std::vector<std::string> findResources(std::string const& relativePath)
{
    return PackageManager::getInstance()->getResourceTexts(relativePath, PackageManager::kWhileGoToNext);
}

// The language folders ("<code>.lproj") in `resources`, in listing order, added to `folders`; false when the
// folder cannot be listed or holds nothing, so that it is listed again.
bool listLanguageFolders(std::string const& resources, std::vector<std::string>& folders)
{
    std::vector<OSFolderContents::OSPathEntry> const entries =
        OSFolderContents::listByOSPath(resources, OSFolderContents::kPlainListing);
    for (OSFolderContents::OSPathEntry const& entry : entries) {
        // A link to a folder serves as the folder.
        struct stat status {};
        bool const isFolder = entry.isFolder || (::stat(entry.osPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
        std::string const folder = entry.isFolder ? entry.osPath : entry.osPath + "/";
        std::string const name = isFolder ? Posix::FileSystem::nameOf(folder) : std::string();
        if (name.size() > kLanguageFolderExtensionLength && endsWith(name, kLanguageFolderExtension))
            folders.push_back(folder);
    }
    return !entries.empty();
}

// The status of the item of POSIX text `path`, links followed; all zero when there is none.
struct stat statusOf(std::string const& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) status = {};
    return status;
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
        auto readWithQuality = [&](unsigned long qualityIndex) {
            return [&, qualityIndex](std::string const& file) {
                // A file read before at the same quality and unchanged since (the same modification time to the
                // nanosecond, the same size) holds nothing new.
                std::string const source = std::to_string(qualityIndex) + " " + file;
                struct stat const status = statusOf(file);
                std::string const version = std::to_string(status.st_mtim.tv_sec) + "." +
                                            std::to_string(status.st_mtim.tv_nsec) + " " +
                                            std::to_string(status.st_size);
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
    std::vector<std::string> const resources = findResources(std::string());
    if (resources.empty()) return;
    for (auto const& folder : languageFolders(resources.front())) {
        std::string const name = Posix::FileSystem::nameOf(folder);
        if (name.size() <= prefix.size() + kLanguageFolderExtensionLength ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string const file = folder + fileName;
        struct stat status {};
        if (::stat(file.c_str(), &status) == 0) {
            read(file);
            return;
        }
    }
}

std::vector<std::string> BaseLocalizer::languageFolders(std::string const& resources)
{
    // A folder's own modification time changes whenever an entry is added, removed or renamed in it.
    std::timespec const modified = statusOf(resources).st_mtim;
    std::string const& key = resources;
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
    for (auto const& resources : findResources(std::string())) {
        std::vector<std::string> folders;
        listLanguageFolders(resources, folders);
        for (auto const& folder : folders) {
            std::string const name = Posix::FileSystem::nameOf(folder);
            std::string const language = name.substr(0, name.size() - kLanguageFolderExtensionLength);
            if (std::find(languages.begin(), languages.end(), language) == languages.end())
                languages.push_back(language);
        }
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

} // namespace Nimbrel::SystemCore::Localizers
