// The conditions under which a key is translated: an optional language list (most wanted first) and an optional
// context (the name of a translation table, normally a module's localization context).
// A plain value: definedness and content are separate, so a defined list may be empty and a defined context "".
// Nothing here fails except by lack of memory.
#pragma once

#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class LocalizationSetup {
public:
    // Neither list nor context defined.
    LocalizationSetup();
    // The list defined (a copy), no context.
    explicit LocalizationSetup(std::vector<std::string> const& languageList);
    // The context defined, no list.
    explicit LocalizationSetup(std::string const& context);
    LocalizationSetup(std::vector<std::string> const& languageList, std::string const& context);
    // Copies carry the remembered digest along.
    LocalizationSetup(LocalizationSetup const& other);
    LocalizationSetup& operator=(LocalizationSetup const& other);
    ~LocalizationSetup();

    // Flags, lists and contexts equal; the remembered digest is never compared.
    bool operator==(LocalizationSetup const& other) const;
    bool operator!=(LocalizationSetup const& other) const { return !(*this == other); }
    // Strict weak order: undefined list first, then lists lexicographically (bytewise codes), then undefined
    // context first, then contexts bytewise.
    bool operator<(LocalizationSetup const& other) const;

    // A new setup whose list and context are this setup's where defined, else the other's.
    LocalizationSetup merge(LocalizationSetup const& other) const;

    bool isLanguageListDefined() const { return mLanguageListDefined; }
    std::vector<std::string> getLanguageList() const { return mLanguageList; }
    bool isContextDefined() const { return mContextDefined; }
    std::string getContext() const { return mContext; }

    // The language codes joined without a separator, every "-" replaced by "_" ("de_CHen" for [de-CH, en]);
    // "" for an undefined or empty list. Two lists may share a digest ([a, bc] and [ab, c]), so it names a list
    // but does not tell lists apart. Computed when the list is set, so reading it is a plain copy, safe from
    // several threads at once.
    std::string getLanguageListDigest() const;

private:
    bool mLanguageListDefined = false;
    std::vector<std::string> mLanguageList;
    std::string mDigest;
    bool mContextDefined = false;
    std::string mContext;
};

} // namespace Nimbrel::SystemCore
