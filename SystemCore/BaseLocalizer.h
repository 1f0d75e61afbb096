// The common base of the file-based localizers: finds the translation files of a setup in the resources
// folders of the package stack ("<lang>.lproj/<context><ext>", else "Localizable<ext>", and a file of that name
// directly in a resources folder for every language), lets the subclass read each file into a table, and keeps
// the tables per language list and context for the life of the localizer.
// Missing folders and files contribute nothing. A context or language code that is not a plain name (letters,
// digits, ".", "_", "-", no "..") never becomes part of a file name: such a request finds nothing.
// Safe for concurrent use: lookups take the localizer lock shared, loading takes it exclusively (inside it the
// package stack's lock is taken).
#pragma once

#include "SystemCore/Localizer.h"

#include <boost/thread/shared_mutex.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class OSFilePath;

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

    // The tables of a localizer per language list and context, each filled once: a key a filled table does not
    // hold is unknown until `forgetLoads`. Safe for concurrent use: lookups take its lock shared, filling takes
    // it exclusively.
    class TableCache {
    public:
        // Fills `table` for a context with the texts of the language list (called under the exclusive lock).
        using Loader = std::function<void(Table& table, std::string const& context,
                                          std::vector<std::string> const& languageList)>;

        // The text of `key` for the setup's language list and context, filling that table through `load` the
        // first time; "", kNotFound and false when unknown.
        std::string localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                             bool& cacheable, Loader const& load);
        // Texts already found stay; keys not yet found are looked up through the loader again.
        void forgetLoads();

    private:
        boost::shared_mutex mMutex;
        // Language-list digest -> context -> key -> item.
        std::map<std::string, std::map<std::string, Table>> mTables;
        // The (digest, context) pairs whose table has been filled.
        std::set<std::pair<std::string, std::string>> mLoaded;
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
    // a single-language file; `languageList` serves files that carry several languages.
    virtual void loadLocalizedFile(OSFilePath const& file, Table& texts, std::vector<std::string> const& languageList,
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
    void loadLanguage(std::string const& language, std::string const& fileName, Table& texts,
                      std::vector<std::string> const& languageList, unsigned long qualityIndex);

    // Filled from the files once per language list and context.
    TableCache mCache;
};

} // namespace Localizers
} // namespace Nimbrel::SystemCore
