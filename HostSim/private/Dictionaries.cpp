/*
 * Keeps reference-counted dictionaries and arrays in two handle tables, whose entries hold plain
 * values or name other containers. An entry that names a container owns one reference of it: adopt
 * takes that reference when the entry is stored, and dropEntry gives it back when the entry is
 * replaced, deleted or its holder goes. When release brings a count down to zero it removes the
 * container and drops its entries, so freeing cascades down through nested containers. adopt
 * refuses to store a container inside itself or anything it reaches, which keeps the nesting
 * acyclic. Key texts are interned, so the same text always yields the same key handle.
 */
#include "HostSim/Dictionaries.h"

#include <utility>

namespace Nimbrel::HostSim {

namespace {

// Only dictionary and array entries use `container`; every other type keeps its value in integer,
// boolean, real, text or binary.
bool holdsContainer(Entry const& entry)
{
    return entry.type == kAIDictionaryEntryType || entry.type == kAIArrayEntryType;
}

} // namespace

Entry Entry::makeInteger(std::int32_t value)
{
    Entry entry;
    entry.type = kAIIntegerEntryType;
    entry.integer = value;
    return entry;
}

Entry Entry::makeBoolean(bool value)
{
    Entry entry;
    entry.type = kAIBooleanEntryType;
    entry.boolean = value;
    return entry;
}

Entry Entry::makeReal(double value)
{
    Entry entry;
    entry.type = kAIRealEntryType;
    entry.real = value;
    return entry;
}

Entry Entry::makeString(std::string value)
{
    Entry entry;
    entry.type = kAIStringEntryType;
    entry.text = std::move(value);
    return entry;
}

Entry Entry::makeUnicodeString(std::string utf8)
{
    Entry entry;
    entry.type = kAIUnicodeStringEntryType;
    entry.text = std::move(utf8);
    return entry;
}

Entry Entry::makeBinary(std::vector<std::uint8_t> bytes)
{
    Entry entry;
    entry.type = kAIBinaryEntryType;
    entry.binary = std::move(bytes);
    return entry;
}

// Plain strings, Unicode strings and unique IDs all live in `text`; only `type` tells them apart.
Entry Entry::makeUniqueID(std::string name)
{
    Entry entry;
    entry.type = kAIUniqueIDEntryType;
    entry.text = std::move(name);
    return entry;
}

// No check and no reference here: the handle is only validated and counted when the entry is
// stored, through adopt.
Entry Entry::makeDictionary(Handle dictionary)
{
    Entry entry;
    entry.type = kAIDictionaryEntryType;
    entry.container = dictionary;
    return entry;
}

Entry Entry::makeArray(Handle array)
{
    Entry entry;
    entry.type = kAIArrayEntryType;
    entry.container = array;
    return entry;
}

Dictionaries::Dictionaries() = default;

Dictionaries::~Dictionaries() = default;

// Dictionaries are tried first, so a handle present in both tables resolves to the dictionary.
Dictionaries::Container* Dictionaries::find(Handle handle)
{
    if (Container* dictionary = mDictionaries.find(handle)) return dictionary;
    return mArrays.find(handle);
}

Dictionaries::Container const* Dictionaries::find(Handle handle) const
{
    if (Container const* dictionary = mDictionaries.find(handle)) return dictionary;
    return mArrays.find(handle);
}

Handle Dictionaries::newDictionary() { return mDictionaries.add(Container{}); }

Handle Dictionaries::newArray() { return mArrays.add(Container{}); }

bool Dictionaries::isDictionary(Handle handle) const { return mDictionaries.find(handle) != nullptr; }

bool Dictionaries::isArray(Handle handle) const { return mArrays.find(handle) != nullptr; }

// An unknown handle reports 0 rather than failing.
int Dictionaries::referenceCount(Handle container) const
{
    Container const* found = find(container);
    return found ? found->references : 0;
}

Result Dictionaries::addReference(Handle container)
{
    Container* found = find(container);
    if (!found) return kBadParameterErr;
    ++found->references;
    return kNoErr;
}

Result Dictionaries::release(Handle container)
{
    Container* found = find(container);
    if (!found) return kBadParameterErr;
    // A count still above zero after the decrement means other holders remain and nothing is
    // freed.
    if (--found->references > 0) return kNoErr;
    // Take the entries out before the container goes, then give back what they held.
    std::map<std::string, Entry> entries = std::move(found->entries);
    std::vector<Entry> items = std::move(found->items);
    // The container is removed before its entries are dropped, and those entries were moved into
    // locals first, so nested releases never touch this container while it is being torn down.
    // Example: dictionary D holding array A, each with count 1: release(D) removes D, then
    // dropping A's entry brings A to 0 and removes it too.
    if (!mDictionaries.remove(container)) mArrays.remove(container);
    for (auto const& [key, entry] : entries) dropEntry(entry);
    for (Entry const& entry : items) dropEntry(entry);
    return kNoErr;
}

void Dictionaries::dropEntry(Entry const& entry)
{
    if (holdsContainer(entry)) release(entry.container);
}

// Depth-first search over held containers; it ends because adopt never lets a container reach
// itself.
bool Dictionaries::reaches(Handle from, Handle target) const
{
    if (from == target) return true;
    Container const* container = find(from);
    if (!container) return false;
    for (auto const& [key, entry] : container->entries)
        if (holdsContainer(entry) && reaches(entry.container, target)) return true;
    for (Entry const& entry : container->items)
        if (holdsContainer(entry) && reaches(entry.container, target)) return true;
    return false;
}

Result Dictionaries::adopt(Handle holder, Entry const& entry)
{
    if (!holdsContainer(entry)) return kNoErr;
    bool const known = entry.type == kAIDictionaryEntryType ? isDictionary(entry.container) : isArray(entry.container);
    // Storing container A into container B when A already holds B is refused, since reaches(A, B)
    // is true; so is storing a container into itself, or a dictionary entry naming an array
    // handle.
    if (!known || reaches(entry.container, holder)) return kBadParameterErr;
    return addReference(entry.container);
}

Handle Dictionaries::deepCopyContainer(Handle source)
{
    // `source` must exist, since `original` is dereferenced unchecked; clone checks it first.
    Container const* original = find(source);
    Handle const copy = isDictionary(source) ? newDictionary() : newArray();
    Container copied;
    for (auto const& [key, entry] : original->entries) copied.entries.emplace(key, deepCopy(entry));
    for (Entry const& entry : original->items) copied.items.push_back(deepCopy(entry));
    // The new container is looked up again after the nested copies have added containers, rather
    // than holding a pointer across them; the copied entries are built in a local and moved in.
    Container* target = find(copy);
    target->entries = std::move(copied.entries);
    target->items = std::move(copied.items);
    return copy;
}

Entry Dictionaries::deepCopy(Entry const& entry)
{
    // Plain entries are copied by value; a container entry gets a fresh deep copy, so the copy
    // shares no container with the original.
    if (!holdsContainer(entry)) return entry;
    Entry copy = entry;
    copy.container = deepCopyContainer(entry.container); // the new container's one reference is the entry's
    return copy;
}

Result Dictionaries::clone(Handle source, Handle& copy)
{
    if (!find(source)) return kBadParameterErr;
    // `copy` is written only on success.
    copy = deepCopyContainer(source);
    return kNoErr;
}

Result Dictionaries::copyInto(Handle target, Handle source)
{
    Container const* from = find(source);
    Container* to = find(target);
    // Both handles must exist and be of the same kind; copying an array into a dictionary is
    // refused.
    if (!from || !to || isDictionary(source) != isDictionary(target)) return kBadParameterErr;
    // Copying a container onto itself changes nothing.
    if (source == target) return kNoErr;
    std::map<std::string, Entry> entries;
    std::vector<Entry> items;
    for (auto const& [key, entry] : from->entries) entries.emplace(key, deepCopy(entry));
    for (Entry const& entry : from->items) items.push_back(deepCopy(entry));
    to = find(target);
    // After the swaps the locals hold the target's old contents, whose references are given back
    // below.
    std::swap(to->entries, entries);
    std::swap(to->items, items);
    for (auto const& [key, entry] : entries) dropEntry(entry);
    for (Entry const& entry : items) dropEntry(entry);
    return kNoErr;
}

// ---- Dictionaries

Result Dictionaries::entryType(Handle dictionary, std::string const& key, EntryType& type) const
{
    // Only the dictionaries table is searched, so an array handle is kBadParameterErr, while a
    // missing key is the distinct kNoSuchKeyErr.
    Container const* container = mDictionaries.find(dictionary);
    if (!container) return kBadParameterErr;
    auto const found = container->entries.find(key);
    if (found == container->entries.end()) return kNoSuchKeyErr;
    type = found->second.type;
    return kNoErr;
}

Entry const* Dictionaries::entry(Handle dictionary, std::string const& key) const
{
    Container const* container = mDictionaries.find(dictionary);
    if (!container) return nullptr;
    auto const found = container->entries.find(key);
    return found == container->entries.end() ? nullptr : &found->second;
}

Result Dictionaries::setEntry(Handle dictionary, std::string const& key, Entry const& entry)
{
    if (!mDictionaries.find(dictionary)) return kBadParameterErr;
    // adopt runs before the slot is touched, so a refused entry leaves the dictionary as it was.
    if (Result const result = adopt(dictionary, entry)) return result;
    Entry old;
    {
        // operator[] makes a default entry for a new key, so `old` then holds nothing to give
        // back.
        Entry& slot = mDictionaries.find(dictionary)->entries[key];
        old = std::exchange(slot, entry);
    }
    // The old entry is dropped only after the new one is in place and adopted: re-storing the same
    // dictionary under its key goes from 1 to 2 references, then back to 1, never through 0.
    dropEntry(old);
    return kNoErr;
}

Result Dictionaries::deleteEntry(Handle dictionary, std::string const& key)
{
    Container* container = mDictionaries.find(dictionary);
    if (!container) return kBadParameterErr;
    auto const found = container->entries.find(key);
    if (found == container->entries.end()) return kNoSuchKeyErr;
    // The entry is erased before its reference goes, so a cascading release never sees it in the
    // map.
    Entry const old = std::move(found->second);
    container->entries.erase(found);
    dropEntry(old);
    return kNoErr;
}

Result Dictionaries::count(Handle dictionary, std::size_t& count) const
{
    Container const* container = mDictionaries.find(dictionary);
    if (!container) return kBadParameterErr;
    count = container->entries.size();
    return kNoErr;
}

Result Dictionaries::keys(Handle dictionary, std::vector<std::string>& keys) const
{
    Container const* container = mDictionaries.find(dictionary);
    if (!container) return kBadParameterErr;
    // The output is cleared first and filled in the map's sorted key order.
    keys.clear();
    for (auto const& [key, entry] : container->entries) keys.push_back(key);
    return kNoErr;
}

// ---- Arrays

Result Dictionaries::arrayCount(Handle array, std::size_t& count) const
{
    Container const* container = mArrays.find(array);
    if (!container) return kBadParameterErr;
    count = container->items.size();
    return kNoErr;
}

Result Dictionaries::arrayEntryType(Handle array, std::size_t index, EntryType& type) const
{
    // An unknown array and an index out of range both come out as kBadParameterErr.
    Entry const* found = arrayEntry(array, index);
    if (!found) return kBadParameterErr;
    type = found->type;
    return kNoErr;
}

Entry const* Dictionaries::arrayEntry(Handle array, std::size_t index) const
{
    Container const* container = mArrays.find(array);
    if (!container || index >= container->items.size()) return nullptr;
    return &container->items[index];
}

Result Dictionaries::setArrayEntry(Handle array, std::size_t index, Entry const& entry)
{
    Container const* container = mArrays.find(array);
    // Only an existing index can be set; an empty array accepts none.
    if (!container || index >= container->items.size()) return kBadParameterErr;
    if (Result const result = adopt(array, entry)) return result;
    Entry const old = std::exchange(mArrays.find(array)->items[index], entry);
    dropEntry(old);
    return kNoErr;
}

Result Dictionaries::insertArrayEntry(Handle array, std::size_t index, Entry const& entry)
{
    Container const* container = mArrays.find(array);
    // `index` may equal the size to append: an array of 3 items accepts 0 to 3, and later items
    // shift up by one.
    if (!container || index > container->items.size()) return kBadParameterErr;
    if (Result const result = adopt(array, entry)) return result;
    auto& items = mArrays.find(array)->items;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), entry);
    return kNoErr;
}

Result Dictionaries::deleteArrayEntry(Handle array, std::size_t index)
{
    Container* container = mArrays.find(array);
    if (!container || index >= container->items.size()) return kBadParameterErr;
    // The item is moved out and erased before its reference goes, as in deleteEntry.
    Entry const old = std::move(container->items[index]);
    container->items.erase(container->items.begin() + static_cast<std::ptrdiff_t>(index));
    dropEntry(old);
    return kNoErr;
}

Handle Dictionaries::key(std::string const& text)
{
    // mKeysByText maps text to handle and mKeys handle to text; a known text returns its existing
    // handle rather than adding another.
    auto const found = mKeysByText.find(text);
    if (found != mKeysByText.end()) return found->second;
    Handle const key = mKeys.add(text);
    mKeysByText.emplace(text, key);
    return key;
}

// Null for a handle that no call to key produced.
std::string const* Dictionaries::keyText(Handle key) const { return mKeys.find(key); }

// Counts of containers still alive, one per table.
std::size_t Dictionaries::liveDictionaries() const { return mDictionaries.size(); }

std::size_t Dictionaries::liveArrays() const { return mArrays.size(); }

} // namespace Nimbrel::HostSim
