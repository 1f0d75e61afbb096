// The simulated host's dictionaries (key -> typed entry) and arrays (index -> typed entry), counted by
// reference as the host counts them.
// Ownership: new containers start with one reference, the caller's. An entry that holds a container holds
// one reference of it; a container whose last reference is released is destroyed and gives back the
// references of its entries. Storing a container shares it (no copy), so a change through one holder is seen
// by all. A container can never hold itself, directly or further down: such a store is refused.
// Errors: a null or stale reference, a bad index or a refused store answers kBadParameterErr; reading a missing
// key answers kNoSuchKeyErr. Nothing throws.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSim/DocumentModelTypes.h"
#include "HostSim/HandleTable.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {

// Entry types are the host's (kAIIntegerEntryType ...).
using EntryType = AIEntryType;

// One typed entry. `text` holds a string, a Unicode string (as UTF-8) or a unique ID's name; `container`
// the reference of a dictionary or array entry.
struct Entry {
    EntryType type = kAIUnknownEntryType;
    std::int32_t integer = 0;
    bool boolean = false;
    double real = 0;
    std::string text;
    std::vector<std::uint8_t> binary;
    Handle container = 0;

    static Entry makeInteger(std::int32_t value);
    static Entry makeBoolean(bool value);
    static Entry makeReal(double value);
    static Entry makeString(std::string value);
    static Entry makeUnicodeString(std::string utf8);
    static Entry makeBinary(std::vector<std::uint8_t> bytes);
    static Entry makeUniqueID(std::string name);
    // A dictionary or array entry for the container. The store adds the reference the entry holds.
    static Entry makeDictionary(Handle dictionary);
    static Entry makeArray(Handle array);
};

class Dictionaries {
public:
    Dictionaries();
    ~Dictionaries();
    Dictionaries(Dictionaries const&) = delete;
    Dictionaries& operator=(Dictionaries const&) = delete;

    // ---- Life of containers
    // A new empty dictionary or array holding one reference for the caller.
    Handle newDictionary();
    Handle newArray();
    Result addReference(Handle container);
    // Gives back one reference; the last one destroys the container.
    Result release(Handle container);
    bool isDictionary(Handle handle) const;
    bool isArray(Handle handle) const;
    // How many references `container` has; 0 for a reference that is not alive.
    int referenceCount(Handle container) const;

    // A new container (one reference for the caller) with a deep copy of `source`: nested containers are
    // copied too, so nothing is shared with the source.
    Result clone(Handle source, Handle& copy);
    // Replaces the entries of `target` by a deep copy of those of `source` (both of one kind). Copying a
    // container into itself changes nothing.
    Result copyInto(Handle target, Handle source);

    // ---- Dictionaries. Keys are byte strings; the iteration order is the keys' byte order.
    Result entryType(Handle dictionary, std::string const& key, EntryType& type) const;
    // The entry, or null when the dictionary or key is missing. Holding the pointer across a change is not
    // allowed.
    Entry const* entry(Handle dictionary, std::string const& key) const;
    // Stores the entry, replacing any old one (whose container reference is given back). A container entry
    // takes one reference of its own.
    Result setEntry(Handle dictionary, std::string const& key, Entry const& entry);
    Result deleteEntry(Handle dictionary, std::string const& key);
    Result count(Handle dictionary, std::size_t& count) const;
    // The keys in iteration order.
    Result keys(Handle dictionary, std::vector<std::string>& keys) const;

    // ---- Arrays
    Result arrayCount(Handle array, std::size_t& count) const;
    Result arrayEntryType(Handle array, std::size_t index, EntryType& type) const;
    Entry const* arrayEntry(Handle array, std::size_t index) const;
    // Replaces the entry at an existing index.
    Result setArrayEntry(Handle array, std::size_t index, Entry const& entry);
    // Inserts an entry before `index` (index == count appends).
    Result insertArrayEntry(Handle array, std::size_t index, Entry const& entry);
    Result deleteArrayEntry(Handle array, std::size_t index);

    // ---- Keys: one key object per text, living as long as the model.
    Handle key(std::string const& text);
    // The text of a key; null for a handle that is not a key.
    std::string const* keyText(Handle key) const;

    // ---- Counters for tests: containers alive now.
    std::size_t liveDictionaries() const;
    std::size_t liveArrays() const;

private:
    struct Container {
        int references = 1;
        std::map<std::string, Entry> entries;
        std::vector<Entry> items;
    };
    Container* find(Handle handle);
    Container const* find(Handle handle) const;
    // Takes the reference an entry holds; refuses a container that would end up inside itself.
    Result adopt(Handle holder, Entry const& entry);
    void dropEntry(Entry const& entry);
    bool reaches(Handle from, Handle target) const;
    Entry deepCopy(Entry const& entry);
    Handle deepCopyContainer(Handle source);

    HandleTable<Handle, Container> mDictionaries;
    HandleTable<Handle, Container> mArrays;
    HandleTable<Handle, std::string> mKeys;
    std::map<std::string, Handle> mKeysByText;
};

} // namespace Nimbrel::HostSim
