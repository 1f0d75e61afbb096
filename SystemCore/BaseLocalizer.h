// The common base of the file-based localizers: finds the translation files of a setup in the resources
// folders of the package stack ("<lang>.lproj/<context><ext>", else "Localizable<ext>", and a file of that name
// directly in a resources folder for every language), lets the subclass read each file into a table, and keeps
// the tables per language list and context for the life of the localizer. A key found in no file is looked for
// again on its next request (a package pushed since may hold it); a file already read is parsed again only
// when its modification time (to the nanosecond) or size changed, and its texts then merge into the table by
// the merging rule: a key not held yet is added, and a text of a better (lower) quality index replaces the one
// held. The resources folder walked for a language's region folders is listed again only when its own
// modification time changed. Only what was read counts: a file that could not be opened, or a folder that
// could not be listed, is tried again on the next miss.
// Missing folders and files contribute nothing. A context or language code that is not a plain name (letters,
// digits, ".", "_", "-", no "..") never becomes part of a file name: such a request finds nothing, and the
// warning about it is logged once per table.
// Safe for concurrent use: lookups take the localizer lock shared, loading takes it exclusively (inside it the
// package stack's lock is taken).
#pragma once

#include "SystemCore/Localizer.h"
#include "SystemCore/OSFilePath.h"

#include <boost/thread/shared_mutex.hpp>

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::SystemCore {

namespace Localizers {

class BaseLocalizer : public Localizer {
public:
    // One translated text with its quality index and whether the manager may cache it.
    class CacheItem {
    public:
        CacheItem() = default;
        CacheItem(std::string const& localizedString, unsigned int qualityIndex, bool cacheable)
            : mLocalizedString(localizedString), mQualityIndex(qualityIndex), mCacheable(cacheable) {}

        std::string getLocalizedString() const { return mLocalizedString; }
        unsigned int getQualityIndex() const { return mQualityIndex; }
        bool getCacheable() const { return mCacheable; }

    private:
        std::string mLocalizedString;
        unsigned int mQualityIndex = kNotFound;
        bool mCacheable = false;
    };

    using Table = std::map<std::string, CacheItem>;

    // The tables of a localizer per language list and context. A key a table does not hold is looked for again
    // on every request: the loader is called on each miss, and it reads only the sources that are new or
    // changed since the table was last filled, so a repeated miss costs look-ups, not parsing. Keys once in a
    // table stay; a source read again merges by the merging rule, so it may give a key a text of a better
    // quality index. Safe for concurrent use: lookups take its lock shared, filling takes it exclusively.
    class TableCache {
    public:
        // What a table was filled from: each source read (a file with the quality index it was read with, a
        // memory table) with the version read (a modification time and size, a revision), and whatever else a
        // loader must remember per table (a name it refused).
        using Sources = std::map<std::string, std::string>;
        // Adds to `table` the texts of the sources of a context and language list that `sources` does not
        // record at their current version, and records them (called under the exclusive lock).
        using Loader = std::function<void(Table& table, Sources& sources, std::string const& context,
                                          std::vector<std::string> const& languageList)>;

        // The text of `key` for the setup's language list and context, calling `load` when the table does not
        // hold it; "", kNotFound and false when it is still unknown.
        std::string localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                             bool& cacheable, Loader const& load);

    private:
        struct Filled {
            Table texts;
            Sources sources;
        };

        boost::shared_mutex mMutex;
        // (Language list, context) -> table. Keyed by the list itself: two lists may share a digest.
        std::map<std::pair<std::vector<std::string>, std::string>, Filled> mTables;
    };

    ~BaseLocalizer() override;

    // The text of `key` from the files of the setup's languages (quality: the language's position) or from a
    // language-independent file (quality: the number of languages); "", kNotFound and false when unknown.
    std::string localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                         bool& cacheable) override;
    // The codes of the "<code>.lproj" folders in the resources folders, each once, sorted.
    std::vector<std::string> getAvailableLanguages() override;

    // The extension of this localizer's files, with its dot (".xliff").
    virtual std::string getLocalizedFileExtension() const = 0;
    // Reads one file and merges its texts into `texts` (mergeText). `qualityIndex` is the index of the texts of
    // a single-language file; `languageList` serves files that carry several languages. Answers false when the
    // file could not be opened or read, so that it is tried again on the next miss; a file that was read but
    // holds faults counts as read.
    // The file is named by its POSIX text, also one holding names that the item-name rules refuse.
    virtual bool loadLocalizedFile(std::string const& file, Table& texts, std::vector<std::string> const& languageList,
                                   unsigned long qualityIndex) = 0;

    // The merging rule of every loader: stores (text, quality, cacheable) under `key` unless the table holds an
    // item with an equal or lower quality index.
    static void mergeText(Table& texts, std::string const& key, std::string const& text, unsigned int quality);
    // True for a name that may become part of a file name: not empty, letters, digits, ".", "_" and "-" only,
    // and no "..".
    static bool isPlainName(std::string const& name);

protected:
    BaseLocalizer();

private:
    // Reads one file found for a table.
    using FileReader = std::function<void(std::string const& file)>;

    // The language folders of a resources folder, in listing order, with the folder's modification time when
    // it was listed.
    struct LanguageFolders {
        std::timespec modified{};
        std::vector<std::string> folders; // POSIX texts, each with its closing "/"
    };

    // Finds the files of one language (a plain name) and hands each to `read`.
    void loadLanguage(std::string const& language, std::string const& fileName, FileReader const& read);
    // The language folders of `resources`, listed again when its modification time changed or when it could not
    // be listed before.
    std::vector<std::string> languageFolders(std::string const& resources);

    // Filled from the files per language list and context; a miss looks for new and changed files.
    TableCache mCache;
    // By the resources folder's path. Used only while a table is filled, under the cache's exclusive lock.
    std::map<std::string, LanguageFolders> mLanguageFolders;
};

} // namespace Localizers
} // namespace Nimbrel::SystemCore
