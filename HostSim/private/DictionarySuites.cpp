// "AI Dictionary Suite", "AI Dictionary Iterator Suite" and "AI Array Suite" over the model's dictionaries.
#include "HostSDK/AIArraySuite.h"
#include "HostSDK/AIDictionaryIteratorSuite.h"
#include "HostSDK/AIDictionarySuite.h"
#include "HostSim/Strings.h"
#include "HostSim/private/DocumentSuiteSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

// The suites work on the dictionaries owned by the host's documents.
Dictionaries& dictionariesOf(Host& host) { return documentsOf(host).dictionaries(); }

ASErr check(Result result)
{
    // A failing result is thrown as HostError, abandoning the rest of the call; kNoErr passes
    // through as the return value.
    if (result != kNoErr) throw HostError(result);
    return kNoErr;
}

// The entry's value when it has the wanted type; another type is refused.
Entry const& typed(Entry const& entry, EntryType type)
{
    // Reading an entry through the wrong type's getter, such as GetIntegerEntry on a real entry,
    // is kBadParameterErr.
    if (entry.type != type) throw HostError(kBadParameterErr);
    return entry;
}

std::string const& keyOf(Host& host, AIDictKey key)
{
    // The key must be a handle the Key call produced; any other value is refused.
    std::string const* text = dictionariesOf(host).keyText(toModel(key));
    if (text == nullptr) throw HostError(kBadParameterErr);
    return *text;
}

Entry const& dictionaryEntry(Host& host, AIDictionaryRef dictionary, AIDictKey key, EntryType type)
{
    EntryType found = kAIUnknownEntryType;
    // entryType runs first so that an unknown dictionary (kBadParameterErr) and a missing key
    // (kNoSuchKeyErr) fail with distinct errors; once it succeeds, entry() cannot be null.
    check(dictionariesOf(host).entryType(toModel(dictionary), keyOf(host, key), found));
    return typed(*dictionariesOf(host).entry(toModel(dictionary), keyOf(host, key)), type);
}

std::size_t indexOf(ASInt32 index)
{
    // Negative indices are refused before the conversion, so -1 never turns into a huge size_t.
    if (index < 0) throw HostError(kBadParameterErr);
    return static_cast<std::size_t>(index);
}

Entry const& arrayEntry(Host& host, AIArrayRef array, ASInt32 index, EntryType type)
{
    // Unknown array and out-of-range index are both kBadParameterErr here.
    Entry const* entry = dictionariesOf(host).arrayEntry(toModel(array), indexOf(index));
    if (entry == nullptr) throw HostError(kBadParameterErr);
    return typed(*entry, type);
}

// A container read from an entry, with a reference for the caller.
template <typename Ref>
ASErr handOut(Host& host, Handle container, Ref* out)
{
    required(out);
    // The reference is taken before `*out` is written, so a failed addReference leaves `*out` as
    // it was.
    check(dictionariesOf(host).addReference(container));
    *out = toInterface<Ref>(container);
    return kNoErr;
}

ASErr copyBinary(Entry const& entry, void* data, ASInt32* size)
{
    required(size);
    // A null `data` asks only for the size, and a negative `*size` counts as no room. Up to
    // `*size` bytes are copied, and the full size is always reported: a 10-byte entry with `*size`
    // 4 copies 4 bytes and sets `*size` to 10.
    if (data != nullptr) {
        std::size_t const room = *size < 0 ? 0 : static_cast<std::size_t>(*size);
        std::memcpy(data, entry.binary.data(), std::min(room, entry.binary.size()));
    }
    *size = static_cast<ASInt32>(entry.binary.size());
    return kNoErr;
}

// ---- Dictionary suite

constexpr char const* kDictionary = kAIDictionarySuite;

// The dictionary's entry `key` becomes `entry`.
ASErr store(Host& host, AIDictionaryRef dictionary, AIDictKey key, Entry const& entry)
{
    // setEntry adopts container entries, so storing an unknown handle, a handle of the wrong kind,
    // or a container into itself or something it holds fails here.
    return check(dictionariesOf(host).setEntry(toModel(dictionary), keyOf(host, key), entry));
}

ASErr CreateDictionary(AIDictionaryRef* dictionary)
{
    return Host::call(kDictionary, "CreateDictionary", [&](Host& host) -> ASErr {
        *required(dictionary) = toInterface<AIDictionaryRef>(dictionariesOf(host).newDictionary());
        return kNoErr;
    });
}

ASErr AddRef(AIDictionaryRef dictionary)
{
    return Host::call(kDictionary, "AddRef", [&](Host& host) -> ASErr {
        // The kind is checked here because addReference accepts either kind; an array handle
        // passed to the dictionary suite is refused.
        if (!dictionariesOf(host).isDictionary(toModel(dictionary))) return kBadParameterErr;
        return dictionariesOf(host).addReference(toModel(dictionary));
    });
}

ASErr Release(AIDictionaryRef dictionary)
{
    return Host::call(kDictionary, "Release", [&](Host& host) -> ASErr {
        // Same kind check as AddRef, since release would free an array just as readily.
        if (!dictionariesOf(host).isDictionary(toModel(dictionary))) return kBadParameterErr;
        return dictionariesOf(host).release(toModel(dictionary));
    });
}

ASErr Clone(AIDictionaryRef source, AIDictionaryRef* copy)
{
    return Host::call(kDictionary, "Clone", [&](Host& host) -> ASErr {
        required(copy);
        if (!dictionariesOf(host).isDictionary(toModel(source))) return kBadParameterErr;
        Handle made = 0;
        // `*copy` is written only after the clone succeeds.
        check(dictionariesOf(host).clone(toModel(source), made));
        *copy = toInterface<AIDictionaryRef>(made);
        return kNoErr;
    });
}

ASErr Copy(AIDictionaryRef target, AIDictionaryRef source)
{
    return Host::call(kDictionary, "Copy", [&](Host& host) -> ASErr {
        // Only the target is checked here; copyInto refuses a source that is not also a
        // dictionary.
        if (!dictionariesOf(host).isDictionary(toModel(target))) return kBadParameterErr;
        return dictionariesOf(host).copyInto(toModel(target), toModel(source));
    });
}

ASErr Key(char const* text, AIDictKey* key)
{
    return Host::call(kDictionary, "Key", [&](Host& host) -> ASErr {
        if (text == nullptr) return kBadParameterErr;
        *required(key) = toInterface<AIDictKey>(dictionariesOf(host).key(text));
        return kNoErr;
    });
}

ASErr GetKeyString(AIDictKey key, char const** text)
{
    return Host::call(kDictionary, "GetKeyString", [&](Host& host) -> ASErr {
        *required(text) = keyOf(host, key).c_str();
        return kNoErr;
    });
}

ASErr Size(AIDictionaryRef dictionary, ASInt32* count)
{
    return Host::call(kDictionary, "Size", [&](Host& host) -> ASErr {
        required(count);
        std::size_t entries = 0;
        check(dictionariesOf(host).count(toModel(dictionary), entries));
        *count = static_cast<ASInt32>(entries);
        return kNoErr;
    });
}

ASErr GetEntryType(AIDictionaryRef dictionary, AIDictKey key, AIEntryType* type)
{
    return Host::call(kDictionary, "GetEntryType", [&](Host& host) -> ASErr {
        required(type);
        // The type is written straight into `*type`; a missing key is kNoSuchKeyErr.
        return dictionariesOf(host).entryType(toModel(dictionary), keyOf(host, key), *type);
    });
}

ASErr DeleteEntry(AIDictionaryRef dictionary, AIDictKey key)
{
    return Host::call(kDictionary, "DeleteEntry", [&](Host& host) -> ASErr {
        return dictionariesOf(host).deleteEntry(toModel(dictionary), keyOf(host, key));
    });
}

ASErr GetIntegerEntry(AIDictionaryRef dictionary, AIDictKey key, ASInt32* value)
{
    return Host::call(kDictionary, "GetIntegerEntry", [&](Host& host) -> ASErr {
        *required(value) = dictionaryEntry(host, dictionary, key, kAIIntegerEntryType).integer;
        return kNoErr;
    });
}

ASErr SetIntegerEntry(AIDictionaryRef dictionary, AIDictKey key, ASInt32 value)
{
    return Host::call(kDictionary, "SetIntegerEntry",
                      [&](Host& host) { return store(host, dictionary, key, Entry::makeInteger(value)); });
}

ASErr GetBooleanEntry(AIDictionaryRef dictionary, AIDictKey key, ASBoolean* value)
{
    return Host::call(kDictionary, "GetBooleanEntry", [&](Host& host) -> ASErr {
        *required(value) = dictionaryEntry(host, dictionary, key, kAIBooleanEntryType).boolean;
        return kNoErr;
    });
}

ASErr SetBooleanEntry(AIDictionaryRef dictionary, AIDictKey key, ASBoolean value)
{
    return Host::call(kDictionary, "SetBooleanEntry",
                      [&](Host& host) { return store(host, dictionary, key, Entry::makeBoolean(value != 0)); });
}

ASErr GetRealEntry(AIDictionaryRef dictionary, AIDictKey key, AIReal* value)
{
    return Host::call(kDictionary, "GetRealEntry", [&](Host& host) -> ASErr {
        *required(value) = dictionaryEntry(host, dictionary, key, kAIRealEntryType).real;
        return kNoErr;
    });
}

ASErr SetRealEntry(AIDictionaryRef dictionary, AIDictKey key, AIReal value)
{
    return Host::call(kDictionary, "SetRealEntry",
                      [&](Host& host) { return store(host, dictionary, key, Entry::makeReal(value)); });
}

ASErr GetStringEntry(AIDictionaryRef dictionary, AIDictKey key, char const** value)
{
    return Host::call(kDictionary, "GetStringEntry", [&](Host& host) -> ASErr {
        *required(value) = dictionaryEntry(host, dictionary, key, kAIStringEntryType).text.c_str();
        return kNoErr;
    });
}

ASErr SetStringEntry(AIDictionaryRef dictionary, AIDictKey key, char const* value)
{
    return Host::call(kDictionary, "SetStringEntry", [&](Host& host) -> ASErr {
        // A null string is refused; any other is copied into the entry.
        if (value == nullptr) return kBadParameterErr;
        return store(host, dictionary, key, Entry::makeString(value));
    });
}

ASErr GetUnicodeStringEntry(AIDictionaryRef dictionary, AIDictKey key, AIUnicodeStringRef value)
{
    return Host::call(kDictionary, "GetUnicodeStringEntry", [&](Host& host) -> ASErr {
        // The entry's UTF-8 text is written into the caller's existing Unicode string object.
        std::string const text = dictionaryEntry(host, dictionary, key, kAIUnicodeStringEntryType).text;
        host.service<Strings>().setUTF8(value, text);
        return kNoErr;
    });
}

ASErr SetUnicodeStringEntry(AIDictionaryRef dictionary, AIDictKey key, AIUnicodeStringRef value)
{
    return Host::call(kDictionary, "SetUnicodeStringEntry", [&](Host& host) -> ASErr {
        return store(host, dictionary, key, Entry::makeUnicodeString(host.service<Strings>().getUTF8(value)));
    });
}

ASErr GetDictEntry(AIDictionaryRef dictionary, AIDictKey key, AIDictionaryRef* value)
{
    return Host::call(kDictionary, "GetDictEntry", [&](Host& host) -> ASErr {
        // The caller receives its own reference of the nested dictionary and must release it.
        return handOut(host, dictionaryEntry(host, dictionary, key, kAIDictionaryEntryType).container, value);
    });
}

ASErr SetDictEntry(AIDictionaryRef dictionary, AIDictKey key, AIDictionaryRef value)
{
    // The stored dictionary gains a reference for the entry; the caller's own reference is
    // untouched.
    return Host::call(kDictionary, "SetDictEntry",
                      [&](Host& host) { return store(host, dictionary, key, Entry::makeDictionary(toModel(value))); });
}

ASErr GetArrayEntry(AIDictionaryRef dictionary, AIDictKey key, AIArrayRef* value)
{
    return Host::call(kDictionary, "GetArrayEntry", [&](Host& host) -> ASErr {
        return handOut(host, dictionaryEntry(host, dictionary, key, kAIArrayEntryType).container, value);
    });
}

ASErr SetArrayEntry(AIDictionaryRef dictionary, AIDictKey key, AIArrayRef value)
{
    return Host::call(kDictionary, "SetArrayEntry",
                      [&](Host& host) { return store(host, dictionary, key, Entry::makeArray(toModel(value))); });
}

ASErr GetBinaryEntry(AIDictionaryRef dictionary, AIDictKey key, void* data, ASInt32* size)
{
    return Host::call(kDictionary, "GetBinaryEntry", [&](Host& host) -> ASErr {
        return copyBinary(dictionaryEntry(host, dictionary, key, kAIBinaryEntryType), data, size);
    });
}

ASErr SetBinaryEntry(AIDictionaryRef dictionary, AIDictKey key, void const* data, ASInt32 size)
{
    return Host::call(kDictionary, "SetBinaryEntry", [&](Host& host) -> ASErr {
        // Zero bytes with null data is allowed and stores an empty entry; a negative size, or null
        // data with a positive size, is refused.
        if (size < 0 || (data == nullptr && size > 0)) return kBadParameterErr;
        auto const* bytes = static_cast<std::uint8_t const*>(data);
        return store(host, dictionary, key, Entry::makeBinary(std::vector<std::uint8_t>(bytes, bytes + size)));
    });
}

// ---- Dictionary iterators: a snapshot of the keys, holding a reference of the dictionary.

struct Iterator {
    // The iterator holds a reference of this dictionary from Begin, so it stays alive while the
    // iterator does.
    Handle dictionary;
    // A snapshot taken in Begin: later edits to the dictionary do not change what is iterated, and
    // a listed key may since have been deleted.
    std::vector<std::string> keys;
    // Index into `keys`; equal to its size at the end.
    std::size_t position;
};

class Iterators : public Service {
public:
    HandleTable<AIDictionaryIterator, Iterator> iterators;
};

Iterator& iteratorOf(Host& host, AIDictionaryIterator iterator)
{
    Iterator* found = host.service<Iterators>().iterators.find(iterator);
    if (found == nullptr) throw HostError(kBadParameterErr);
    return *found;
}

ASErr Begin(AIDictionaryRef dictionary, AIDictionaryIterator* iterator)
{
    return Host::call(kDictionary, "Begin", [&](Host& host) -> ASErr {
        required(iterator);
        std::vector<std::string> keys;
        // keys() fails on an unknown dictionary before any reference is taken, so a refused Begin
        // creates no iterator.
        check(dictionariesOf(host).keys(toModel(dictionary), keys));
        // The result goes unchecked because keys() has just shown the dictionary exists.
        dictionariesOf(host).addReference(toModel(dictionary));
        *iterator = host.service<Iterators>().iterators.add(Iterator{toModel(dictionary), std::move(keys), 0});
        return kNoErr;
    });
}

// Aggregate initialization is positional, so this order must follow the suite structure's members
// exactly.
AIDictionarySuite const kDictionaryTable = {
    CreateDictionary, AddRef,          Release,          Clone,           Copy,
    Key,              GetKeyString,    Size,             Begin,           GetEntryType,
    DeleteEntry,      GetIntegerEntry, SetIntegerEntry,  GetBooleanEntry, SetBooleanEntry,
    GetRealEntry,     SetRealEntry,    GetStringEntry,   SetStringEntry,  GetUnicodeStringEntry,
    SetUnicodeStringEntry, GetDictEntry, SetDictEntry,   GetArrayEntry,   SetArrayEntry,
    GetBinaryEntry,   SetBinaryEntry};

constexpr char const* kIterator = kAIDictionaryIteratorSuite;

ASErr AtEnd(AIDictionaryIterator iterator, ASBoolean* atEnd)
{
    return Host::call(kIterator, "AtEnd", [&](Host& host) -> ASErr {
        Iterator const& found = iteratorOf(host, iterator);
        *required(atEnd) = found.position >= found.keys.size();
        return kNoErr;
    });
}

ASErr Next(AIDictionaryIterator iterator)
{
    return Host::call(kIterator, "Next", [&](Host& host) -> ASErr {
        Iterator& found = iteratorOf(host, iterator);
        // Stepping past the end is refused and leaves the position unchanged.
        if (found.position >= found.keys.size()) return kBadParameterErr;
        ++found.position;
        return kNoErr;
    });
}

ASErr GetKey(AIDictionaryIterator iterator, AIDictKey* key)
{
    return Host::call(kIterator, "GetKey", [&](Host& host) -> ASErr {
        Iterator const& found = iteratorOf(host, iterator);
        if (found.position >= found.keys.size()) return kBadParameterErr;
        *required(key) = toInterface<AIDictKey>(dictionariesOf(host).key(found.keys[found.position]));
        return kNoErr;
    });
}

ASErr ReleaseIterator(AIDictionaryIterator iterator)
{
    return Host::call(kIterator, "Release", [&](Host& host) -> ASErr {
        // The dictionary is read before the iterator record is removed, then its reference is
        // given back, which frees the dictionary if the iterator held the last one.
        Handle const dictionary = iteratorOf(host, iterator).dictionary;
        host.service<Iterators>().iterators.remove(iterator);
        dictionariesOf(host).release(dictionary);
        return kNoErr;
    });
}

AIDictionaryIteratorSuite const kIteratorTable = {AtEnd, Next, GetKey, ReleaseIterator};

// ---- Array suite

constexpr char const* kArray = kAIArraySuite;

ASErr storeAt(Host& host, AIArrayRef array, ASInt32 index, Entry const& entry)
{
    // Only an existing index can be set; InsertEntry makes room first.
    return check(dictionariesOf(host).setArrayEntry(toModel(array), indexOf(index), entry));
}

ASErr CreateArray(AIArrayRef* array)
{
    return Host::call(kArray, "CreateArray", [&](Host& host) -> ASErr {
        *required(array) = toInterface<AIArrayRef>(dictionariesOf(host).newArray());
        return kNoErr;
    });
}

ASErr ArrayAddRef(AIArrayRef array)
{
    return Host::call(kArray, "AddRef", [&](Host& host) -> ASErr {
        if (!dictionariesOf(host).isArray(toModel(array))) return kBadParameterErr;
        return dictionariesOf(host).addReference(toModel(array));
    });
}

ASErr ArrayRelease(AIArrayRef array)
{
    return Host::call(kArray, "Release", [&](Host& host) -> ASErr {
        if (!dictionariesOf(host).isArray(toModel(array))) return kBadParameterErr;
        return dictionariesOf(host).release(toModel(array));
    });
}

ASErr ArrayClone(AIArrayRef source, AIArrayRef* copy)
{
    return Host::call(kArray, "Clone", [&](Host& host) -> ASErr {
        required(copy);
        if (!dictionariesOf(host).isArray(toModel(source))) return kBadParameterErr;
        Handle made = 0;
        check(dictionariesOf(host).clone(toModel(source), made));
        *copy = toInterface<AIArrayRef>(made);
        return kNoErr;
    });
}

ASErr ArraySize(AIArrayRef array, ASInt32* count)
{
    return Host::call(kArray, "Size", [&](Host& host) -> ASErr {
        required(count);
        std::size_t entries = 0;
        check(dictionariesOf(host).arrayCount(toModel(array), entries));
        *count = static_cast<ASInt32>(entries);
        return kNoErr;
    });
}

ASErr InsertEntry(AIArrayRef array, ASInt32 index)
{
    return Host::call(kArray, "InsertEntry", [&](Host& host) -> ASErr {
        // A default Entry goes in at `index`, shifting later items up; a setter at the same index
        // then gives it a value.
        return dictionariesOf(host).insertArrayEntry(toModel(array), indexOf(index), Entry{});
    });
}

ASErr ArrayDeleteEntry(AIArrayRef array, ASInt32 index)
{
    return Host::call(kArray, "DeleteEntry", [&](Host& host) -> ASErr {
        return dictionariesOf(host).deleteArrayEntry(toModel(array), indexOf(index));
    });
}

ASErr ArrayGetEntryType(AIArrayRef array, ASInt32 index, AIEntryType* type)
{
    return Host::call(kArray, "GetEntryType", [&](Host& host) -> ASErr {
        required(type);
        // Unknown array and out-of-range index both come back as kBadParameterErr.
        return dictionariesOf(host).arrayEntryType(toModel(array), indexOf(index), *type);
    });
}

ASErr ArrayGetIntegerEntry(AIArrayRef array, ASInt32 index, ASInt32* value)
{
    return Host::call(kArray, "GetIntegerEntry", [&](Host& host) -> ASErr {
        *required(value) = arrayEntry(host, array, index, kAIIntegerEntryType).integer;
        return kNoErr;
    });
}

ASErr ArraySetIntegerEntry(AIArrayRef array, ASInt32 index, ASInt32 value)
{
    return Host::call(kArray, "SetIntegerEntry",
                      [&](Host& host) { return storeAt(host, array, index, Entry::makeInteger(value)); });
}

ASErr ArrayGetBooleanEntry(AIArrayRef array, ASInt32 index, ASBoolean* value)
{
    return Host::call(kArray, "GetBooleanEntry", [&](Host& host) -> ASErr {
        *required(value) = arrayEntry(host, array, index, kAIBooleanEntryType).boolean;
        return kNoErr;
    });
}

ASErr ArraySetBooleanEntry(AIArrayRef array, ASInt32 index, ASBoolean value)
{
    return Host::call(kArray, "SetBooleanEntry",
                      [&](Host& host) { return storeAt(host, array, index, Entry::makeBoolean(value != 0)); });
}

ASErr ArrayGetRealEntry(AIArrayRef array, ASInt32 index, AIReal* value)
{
    return Host::call(kArray, "GetRealEntry", [&](Host& host) -> ASErr {
        *required(value) = arrayEntry(host, array, index, kAIRealEntryType).real;
        return kNoErr;
    });
}

ASErr ArraySetRealEntry(AIArrayRef array, ASInt32 index, AIReal value)
{
    return Host::call(kArray, "SetRealEntry",
                      [&](Host& host) { return storeAt(host, array, index, Entry::makeReal(value)); });
}

ASErr ArrayGetStringEntry(AIArrayRef array, ASInt32 index, char const** value)
{
    return Host::call(kArray, "GetStringEntry", [&](Host& host) -> ASErr {
        *required(value) = arrayEntry(host, array, index, kAIStringEntryType).text.c_str();
        return kNoErr;
    });
}

ASErr ArrayGetUnicodeStringEntry(AIArrayRef array, ASInt32 index, AIUnicodeStringRef value)
{
    return Host::call(kArray, "GetUnicodeStringEntry", [&](Host& host) -> ASErr {
        std::string const text = arrayEntry(host, array, index, kAIUnicodeStringEntryType).text;
        host.service<Strings>().setUTF8(value, text);
        return kNoErr;
    });
}

ASErr ArraySetUnicodeStringEntry(AIArrayRef array, ASInt32 index, AIUnicodeStringRef value)
{
    return Host::call(kArray, "SetUnicodeStringEntry", [&](Host& host) -> ASErr {
        return storeAt(host, array, index, Entry::makeUnicodeString(host.service<Strings>().getUTF8(value)));
    });
}

ASErr ArrayGetDictEntry(AIArrayRef array, ASInt32 index, AIDictionaryRef* value)
{
    return Host::call(kArray, "GetDictEntry", [&](Host& host) -> ASErr {
        // As with dictionaries, the caller receives its own reference of the nested dictionary.
        return handOut(host, arrayEntry(host, array, index, kAIDictionaryEntryType).container, value);
    });
}

ASErr ArraySetDictEntry(AIArrayRef array, ASInt32 index, AIDictionaryRef value)
{
    // The array's item gains a reference of the dictionary; storing into an index that does not
    // exist is refused.
    return Host::call(kArray, "SetDictEntry",
                      [&](Host& host) { return storeAt(host, array, index, Entry::makeDictionary(toModel(value))); });
}

ASErr ArrayGetArrayEntry(AIArrayRef array, ASInt32 index, AIArrayRef* value)
{
    return Host::call(kArray, "GetArrayEntry", [&](Host& host) -> ASErr {
        return handOut(host, arrayEntry(host, array, index, kAIArrayEntryType).container, value);
    });
}

ASErr ArraySetArrayEntry(AIArrayRef array, ASInt32 index, AIArrayRef value)
{
    return Host::call(kArray, "SetArrayEntry",
                      [&](Host& host) { return storeAt(host, array, index, Entry::makeArray(toModel(value))); });
}

ASErr ArrayGetBinaryEntry(AIArrayRef array, ASInt32 index, void* data, ASInt32* size)
{
    return Host::call(kArray, "GetBinaryEntry", [&](Host& host) -> ASErr {
        return copyBinary(arrayEntry(host, array, index, kAIBinaryEntryType), data, size);
    });
}

// Positional, like the other tables: entries must follow the suite structure's member order.
AIArraySuite const kArrayTable = {
    CreateArray,          ArrayAddRef,          ArrayRelease,         ArrayClone,
    ArraySize,            InsertEntry,          ArrayDeleteEntry,     ArrayGetEntryType,
    ArrayGetIntegerEntry, ArraySetIntegerEntry, ArrayGetBooleanEntry, ArraySetBooleanEntry,
    ArrayGetRealEntry,    ArraySetRealEntry,    ArrayGetStringEntry,  ArrayGetUnicodeStringEntry,
    ArraySetUnicodeStringEntry, ArrayGetDictEntry, ArraySetDictEntry, ArrayGetArrayEntry,
    ArraySetArrayEntry,   ArrayGetBinaryEntry};

void install(Host& host)
{
    // All three suites are registered with their versions on the same host.
    host.suites().add(kAIDictionarySuite, kAIDictionarySuiteVersion, &kDictionaryTable);
    host.suites().add(kAIDictionaryIteratorSuite, kAIDictionaryIteratorSuiteVersion, &kIteratorTable);
    host.suites().add(kAIArraySuite, kAIArraySuiteVersion, &kArrayTable);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
