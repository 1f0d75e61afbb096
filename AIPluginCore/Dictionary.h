// A host dictionary (key -> typed entry) of a document or an art object, with typed access.
// Ownership: the wrapper holds one counted reference of the host dictionary; copies share the dictionary, so a
// change through one copy is seen through all, and a dictionary stored as an entry is the same host object.
// A wrapper may be null (the host refused to make a dictionary); it then passes the null reference on to the
// host, whose answers decide (see the readers).
// Errors: a missing entry throws Exceptions::IncompleteAIObject, an entry of another type
// Exceptions::IncompatibleAIDataType. Writers report no host failure, except that storing a null dictionary or
// array throws Exceptions::ParameterError. Host main thread only.
#pragma once

#include "HostSDK/AIDocumentTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Nimbrel::AIPluginCore {

class Array;

class Dictionary {
public:
    // A new empty host dictionary (null when the host refuses).
    Dictionary();
    Dictionary(Dictionary const& other);
    // Takes over the caller's reference (adds none).
    explicit Dictionary(AIDictionaryRef dictionary);
    ~Dictionary();
    Dictionary& operator=(Dictionary const& other);

    // The reference with one host reference added for the caller, who releases it; null when null.
    AIDictionaryRef getAIDictionaryRef() const;
    bool isNull() const { return mRef == nullptr; }

    // A new dictionary cloned by the host from this one; a new empty one for a null dictionary or a refusal.
    Dictionary clone() const;
    // This dictionary's entries copied into `target` by the host. A null dictionary makes the target null;
    // into a null target nothing is copied.
    void copyInto(Dictionary& target) const;
    // Debug dump of the entries, one line each, nested dictionaries and arrays indented by two more blanks.
    void toStream(FILE* file, std::string const& indent) const;

    // The host counts no entry. A null dictionary answers false.
    bool isEmpty() const;
    bool hasEntry(std::string const& key) const;
    // Whether the host deleted the entry.
    bool deleteEntry(std::string const& key);

    // ---- Typed readers
    Array entryAsArray(std::string const& key) const;
    Dictionary entryAsDictionary(std::string const& key) const;
    // A string entry (which must be valid UTF-8) or a Unicode string entry, as UTF-8.
    std::string entryAsString(std::string const& key) const;
    bool entryAsBoolean(std::string const& key) const;
    // An integer or real entry.
    double entryAsDouble(std::string const& key) const;
    // An integer entry only; logs at ERROR before it throws.
    std::int32_t entryAsInteger(std::string const& key) const;
    // The same, answering the default for a missing entry only (IncompatibleAIDataType still propagates).
    std::string entryAsString(std::string const& key, std::string const& defaultValue) const;
    bool entryAsBoolean(std::string const& key, bool defaultValue) const;
    double entryAsDouble(std::string const& key, double defaultValue) const;
    std::int32_t entryAsInteger(std::string const& key, int defaultValue) const;

    // ---- Writers: store the value under the key, replacing any entry. Arrays and dictionaries are stored
    // as themselves (shared, not copied); strings as Unicode string entries.
    void setEntry(std::string const& key, Array& value);
    void setEntry(std::string const& key, Dictionary& value);
    void setEntry(std::string const& key, std::string const& value);
    void setEntry(std::string const& key, char const* value);
    void setEntry(std::string const& key, bool value);
    void setEntry(std::string const& key, double value);
    void setEntry(std::string const& key, int value);

private:
    AIDictionaryRef mRef = nullptr;
};

} // namespace Nimbrel::AIPluginCore
