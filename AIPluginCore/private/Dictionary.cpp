/*
 * Holds a reference-counted host dictionary. Copies add a reference and destruction releases one,
 * while construction from a raw ref adopts it without adding a reference. Typed readers throw
 * IncompleteAIObject for a missing key and IncompatibleAIDataType for a wrong type; the overloads
 * with defaults turn only the missing-key case into the default. Writers report no errors.
 * toStream prints each entry through EntryDump, using Reader to fetch the values.
 */
#include "AIPluginCore/Dictionary.h"

#include "AIPluginCore/Array.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/private/EntryDump.h"
#include "HostSDK/AIArraySuite.h"
#include "HostSDK/AIDictionaryIteratorSuite.h"
#include "HostSDK/AIDictionarySuite.h"
#include "HostSDK/AIUnicodeString.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/UTFSupport.h"

#include <log4cxx/logger.h>

#include <utility>

namespace Nimbrel::AIPluginCore {

namespace {

AIDictKey keyOf(std::string const& text)
{
    AIDictKey key = nullptr;
    // The host's status is ignored here; the key stays null if the host does not supply one.
    sAIDictionary->Key(text.c_str(), &key);
    return key;
}

// The entry's type; NOKY throws IncompleteAIObject, other host errors leave the type 0.
AIEntryType typeOf(AIDictionaryRef dictionary, AIDictKey key)
{
    AIEntryType type = kAIUnknownEntryType;
    // Only a missing key is told apart; any other failure falls through to the type check of the
    // caller.
    if (sAIDictionary->GetEntryType(dictionary, key, &type) == kNoSuchKeyErr) throw Exceptions::IncompleteAIObject();
    return type;
}

std::string stringEntry(AIDictionaryRef dictionary, AIDictKey key, AIEntryType type)
{
    if (type == kAIStringEntryType) {
        char const* value = nullptr;
        sAIDictionary->GetStringEntry(dictionary, key, &value);
        std::string text = value == nullptr ? std::string() : std::string(value);
        try {
            // The conversion is used only to check that the bytes are valid UTF-8; its result is
            // discarded. Invalid text is reported as a wrong data type.
            SystemCore::UTFSupport::UTF8ToWide(text);
        } catch (SystemCore::Exceptions::BaseException const&) {
            throw Exceptions::IncompatibleAIDataType();
        }
        return text;
    }
    if (type == kAIUnicodeStringEntryType) {
        ai::UnicodeString value;
        sAIDictionary->GetUnicodeStringEntry(dictionary, key, value.getRef());
        return value.as_UTF8();
    }
    throw Exceptions::IncompatibleAIDataType();
}

// What `read` answers, or the default when the entry is missing (other exceptions pass).
template <typename Read, typename Value>
Value orDefault(Read const& read, Value const& defaultValue)
{
    try {
        return read();
    } catch (Exceptions::IncompleteAIObject const&) {
        return defaultValue;
    }
}

// Reads one entry of a dictionary for the debug dump.
class Reader {
public:
    Reader(AIDictionaryRef dictionary, AIDictKey key) : mDictionary(dictionary), mKey(key) {}
    ASInt32 integer() const
    {
        ASInt32 value = 0;
        sAIDictionary->GetIntegerEntry(mDictionary, mKey, &value);
        return value;
    }
    bool boolean() const
    {
        ASBoolean value = false;
        sAIDictionary->GetBooleanEntry(mDictionary, mKey, &value);
        return value != 0;
    }
    double real() const
    {
        AIReal value = 0;
        sAIDictionary->GetRealEntry(mDictionary, mKey, &value);
        return value;
    }
    // The text as stored: the dump shows a string entry's bytes even when they are not valid UTF-8.
    std::string text(AIEntryType type) const
    {
        if (type != kAIStringEntryType) return stringEntry(mDictionary, mKey, type);
        char const* value = nullptr;
        sAIDictionary->GetStringEntry(mDictionary, mKey, &value);
        return value == nullptr ? std::string() : std::string(value);
    }
    Dictionary dictionary() const
    {
        AIDictionaryRef value = nullptr;
        sAIDictionary->GetDictEntry(mDictionary, mKey, &value);
        return Dictionary(value);
    }
    Array array() const
    {
        AIArrayRef value = nullptr;
        sAIDictionary->GetArrayEntry(mDictionary, mKey, &value);
        return Array(value);
    }
    std::vector<std::uint8_t> binary() const
    {
        ASInt32 size = 0;
        // The first call asks only for the size, with no buffer; the second fills a buffer of that
        // size. A negative size gives an empty vector.
        sAIDictionary->GetBinaryEntry(mDictionary, mKey, nullptr, &size);
        std::vector<std::uint8_t> data(static_cast<std::size_t>(size > 0 ? size : 0));
        if (!data.empty()) sAIDictionary->GetBinaryEntry(mDictionary, mKey, data.data(), &size);
        return data;
    }

private:
    AIDictionaryRef mDictionary;
    AIDictKey mKey;
};

} // namespace

// Creates a new empty dictionary that this object owns.
Dictionary::Dictionary() { sAIDictionary->CreateDictionary(&mRef); }

Dictionary::Dictionary(Dictionary const& other) : mRef(other.mRef)
{
    if (mRef) sAIDictionary->AddRef(mRef);
}

// Adopts the reference without AddRef, so the destructor's Release is balanced only when the
// caller hands over a reference it owns.
Dictionary::Dictionary(AIDictionaryRef dictionary) : mRef(dictionary) {}

Dictionary::~Dictionary()
{
    if (mRef && sAIDictionary) sAIDictionary->Release(mRef);
}

Dictionary& Dictionary::operator=(Dictionary const& other)
{
    // Skipping the self and same-ref cases avoids a Release that could free the dictionary before
    // the matching AddRef.
    if (this == &other || mRef == other.mRef) return *this;
    if (mRef) sAIDictionary->Release(mRef);
    mRef = other.mRef;
    if (mRef) sAIDictionary->AddRef(mRef);
    return *this;
}

AIDictionaryRef Dictionary::getAIDictionaryRef() const
{
    // Hands out an extra reference; the caller must release it, as setEntry does.
    if (mRef) sAIDictionary->AddRef(mRef);
    return mRef;
}

Dictionary Dictionary::clone() const
{
    AIDictionaryRef copy = nullptr;
    // Falls back to a new empty dictionary when there is no ref or the clone fails.
    if (mRef && sAIDictionary->Clone(mRef, &copy) == kNoErr && copy) return Dictionary(copy);
    return Dictionary();
}

void Dictionary::copyInto(Dictionary& target) const
{
    // A null source makes the target null as well. A null target stays null, and nothing is copied
    // into it.
    if (!mRef) {
        if (target.mRef) sAIDictionary->Release(target.mRef);
        target.mRef = nullptr;
        return;
    }
    if (target.mRef) sAIDictionary->Copy(target.mRef, mRef);
}

void Dictionary::toStream(FILE* file, std::string const& indent) const
{
    if (!mRef) {
        std::fprintf(file, "%s: null\n", indent.c_str());
        return;
    }
    ASInt32 count = 0;
    AIDictionaryIterator iterator = nullptr;
    // A dictionary that is empty or cannot be read prints nothing, not even the null marker.
    if (sAIDictionary->Size(mRef, &count) != kNoErr || count == 0 || sAIDictionary->Begin(mRef, &iterator) != kNoErr)
        return;
    for (ASBoolean atEnd = false; sAIDictionaryIterator->AtEnd(iterator, &atEnd) == kNoErr && !atEnd;
         sAIDictionaryIterator->Next(iterator)) {
        AIDictKey key = nullptr;
        char const* name = nullptr;
        sAIDictionaryIterator->GetKey(iterator, &key);
        sAIDictionary->GetKeyString(key, &name);
        std::string const keyText = name == nullptr ? std::string() : std::string(name);
        std::fprintf(file, "%s%s: ", indent.c_str(), keyText.c_str());
        AIEntryType type = kAIUnknownEntryType;
        sAIDictionary->GetEntryType(mRef, key, &type);
        EntryDump::writeValue(file, indent, type, Reader(mRef, key), true, keyText);
        std::fprintf(file, "\n");
    }
    sAIDictionaryIterator->Release(iterator);
}

bool Dictionary::isEmpty() const
{
    // A null dictionary answers false, not empty.
    if (!mRef) return false;
    ASInt32 count = -1;
    sAIDictionary->Size(mRef, &count);
    return count == 0;
}

bool Dictionary::hasEntry(std::string const& key) const
{
    AIEntryType type = kAIUnknownEntryType;
    // Checks only that the key exists; the entry's type does not matter.
    return sAIDictionary->GetEntryType(mRef, keyOf(key), &type) == kNoErr;
}

bool Dictionary::deleteEntry(std::string const& key) { return sAIDictionary->DeleteEntry(mRef, keyOf(key)) == kNoErr; }

// ---- Typed readers

Array Dictionary::entryAsArray(std::string const& key) const
{
    AIDictKey const hostKey = keyOf(key);
    if (typeOf(mRef, hostKey) != kAIArrayEntryType) throw Exceptions::IncompatibleAIDataType();
    AIArrayRef value = nullptr;
    sAIDictionary->GetArrayEntry(mRef, hostKey, &value);
    return Array(value);
}

Dictionary Dictionary::entryAsDictionary(std::string const& key) const
{
    AIDictKey const hostKey = keyOf(key);
    if (typeOf(mRef, hostKey) != kAIDictionaryEntryType) throw Exceptions::IncompatibleAIDataType();
    AIDictionaryRef value = nullptr;
    sAIDictionary->GetDictEntry(mRef, hostKey, &value);
    return Dictionary(value);
}

std::string Dictionary::entryAsString(std::string const& key) const
{
    AIDictKey const hostKey = keyOf(key);
    return stringEntry(mRef, hostKey, typeOf(mRef, hostKey));
}

bool Dictionary::entryAsBoolean(std::string const& key) const
{
    AIDictKey const hostKey = keyOf(key);
    if (typeOf(mRef, hostKey) != kAIBooleanEntryType) throw Exceptions::IncompatibleAIDataType();
    return Reader(mRef, hostKey).boolean();
}

double Dictionary::entryAsDouble(std::string const& key) const
{
    AIDictKey const hostKey = keyOf(key);
    AIEntryType const type = typeOf(mRef, hostKey);
    // Integer entries are widened to double, so both numeric kinds are accepted.
    if (type == kAIIntegerEntryType) return Reader(mRef, hostKey).integer();
    if (type == kAIRealEntryType) return Reader(mRef, hostKey).real();
    throw Exceptions::IncompatibleAIDataType();
}

std::int32_t Dictionary::entryAsInteger(std::string const& key) const
{
    AIDictKey const hostKey = keyOf(key);
    AIEntryType type = kAIUnknownEntryType;
    // Logs before throwing. Unlike typeOf, a host error other than a missing key leaves the type
    // unknown, and that ends in IncompatibleAIDataType.
    if (sAIDictionary->GetEntryType(mRef, hostKey, &type) == kNoSuchKeyErr) {
        NIMBREL_LOG_ERROR(getLogger(), "entry " << key << " not found");
        throw Exceptions::IncompleteAIObject();
    }
    if (type != kAIIntegerEntryType) {
        NIMBREL_LOG_ERROR(getLogger(), "value of " << key << " is not a (integer) number");
        throw Exceptions::IncompatibleAIDataType();
    }
    return Reader(mRef, hostKey).integer();
}

std::string Dictionary::entryAsString(std::string const& key, std::string const& defaultValue) const
{
    return orDefault([&] { return entryAsString(key); }, defaultValue);
}

bool Dictionary::entryAsBoolean(std::string const& key, bool defaultValue) const
{
    return orDefault([&] { return entryAsBoolean(key); }, defaultValue);
}

double Dictionary::entryAsDouble(std::string const& key, double defaultValue) const
{
    return orDefault([&] { return entryAsDouble(key); }, defaultValue);
}

std::int32_t Dictionary::entryAsInteger(std::string const& key, int defaultValue) const
{
    // The int default is converted so that orDefault returns the same type as the reader.
    return orDefault([&] { return entryAsInteger(key); }, std::int32_t{defaultValue});
}

// ---- Writers

void Dictionary::setEntry(std::string const& key, Array& value)
{
    AIArrayRef const array = value.getAIArrayRef();
    if (!array) throw Exceptions::ParameterError("null array for " + key);
    sAIDictionary->SetArrayEntry(mRef, keyOf(key), array);
    // The reference taken from the Array is released once it is stored, as the Dictionary writer
    // does with the reference getAIDictionaryRef adds.
    sAIArray->Release(array);
}

void Dictionary::setEntry(std::string const& key, Dictionary& value)
{
    AIDictionaryRef const dictionary = value.getAIDictionaryRef();
    if (!dictionary) throw Exceptions::ParameterError("null dictionary for " + key);
    sAIDictionary->SetDictEntry(mRef, keyOf(key), dictionary);
    sAIDictionary->Release(dictionary);
}

void Dictionary::setEntry(std::string const& key, std::string const& value)
{
    try {
        // Strings are always stored as Unicode entries decoded from UTF-8, which stringEntry reads
        // back through its Unicode branch.
        ai::UnicodeString const text(value, kAIUTF8CharacterEncoding);
        sAIDictionary->SetUnicodeStringEntry(mRef, keyOf(key), text.getRef());
    } catch (ai::Error const&) {
        // Writers report nothing: a text the host cannot take is not stored.
    }
}

void Dictionary::setEntry(std::string const& key, char const* value) { setEntry(key, std::string(value)); }

void Dictionary::setEntry(std::string const& key, bool value) { sAIDictionary->SetBooleanEntry(mRef, keyOf(key), value); }

void Dictionary::setEntry(std::string const& key, double value) { sAIDictionary->SetRealEntry(mRef, keyOf(key), value); }

void Dictionary::setEntry(std::string const& key, int value) { sAIDictionary->SetIntegerEntry(mRef, keyOf(key), value); }

} // namespace Nimbrel::AIPluginCore
