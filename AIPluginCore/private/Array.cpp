/*
 * Wraps a reference-counted host array. Copies share one host array through AddRef, and each
 * wrapper releases its reference when destroyed. Typed reads check the entry type first and turn
 * host refusals into the library's exceptions. The debug dump reads any entry through a Reader
 * handed to EntryDump. Writes of doubles first resize the host array, then store each value as a
 * real entry.
 */
#include "AIPluginCore/Array.h"

#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/private/EntryDump.h"
#include "HostSDK/AIArraySuite.h"
#include "HostSDK/AIDictionarySuite.h"
#include "HostSDK/AIUnicodeString.h"

namespace Nimbrel::AIPluginCore {

namespace {

// Reads one entry of an array for the debug dump.
class Reader {
public:
    // Each getter ignores the host's answer, so a refused read yields 0, false, an empty text or a
    // null reference.
    Reader(AIArrayRef array, ASInt32 index) : mArray(array), mIndex(index) {}
    ASInt32 integer() const
    {
        ASInt32 value = 0;
        sAIArray->GetIntegerEntry(mArray, mIndex, &value);
        return value;
    }
    bool boolean() const
    {
        ASBoolean value = false;
        sAIArray->GetBooleanEntry(mArray, mIndex, &value);
        return value != 0;
    }
    double real() const
    {
        AIReal value = 0;
        sAIArray->GetRealEntry(mArray, mIndex, &value);
        return value;
    }
    std::string text(AIEntryType type) const
    {
        // Plain string entries are copied as they are; any other type is read as a Unicode string
        // and converted to UTF-8.
        if (type == kAIStringEntryType) {
            char const* value = nullptr;
            sAIArray->GetStringEntry(mArray, mIndex, &value);
            return value == nullptr ? std::string() : std::string(value);
        }
        ai::UnicodeString value;
        sAIArray->GetUnicodeStringEntry(mArray, mIndex, value.getRef());
        return value.as_UTF8();
    }
    Dictionary dictionary() const
    {
        AIDictionaryRef value = nullptr;
        sAIArray->GetDictEntry(mArray, mIndex, &value);
        return Dictionary(value);
    }
    Array array() const
    {
        AIArrayRef value = nullptr;
        sAIArray->GetArrayEntry(mArray, mIndex, &value);
        return Array(value);
    }
    std::vector<std::uint8_t> binary() const
    {
        ASInt32 size = 0;
        // The first call asks only for the size. A negative or zero size gives an empty vector
        // without a second call.
        sAIArray->GetBinaryEntry(mArray, mIndex, nullptr, &size);
        std::vector<std::uint8_t> data(static_cast<std::size_t>(size > 0 ? size : 0));
        if (!data.empty()) sAIArray->GetBinaryEntry(mArray, mIndex, data.data(), &size);
        return data;
    }

private:
    AIArrayRef mArray;
    ASInt32 mIndex;
};

// Narrows an index to the host's index type with a plain cast.
ASInt32 hostIndex(unsigned long index) { return static_cast<ASInt32>(index); }

} // namespace

// Creates a new empty host array held by this wrapper.
Array::Array() { sAIArray->CreateArray(&mRef); }

Array::Array(Array const& other) : mRef(other.mRef)
{
    if (mRef) sAIArray->AddRef(mRef);
}

// Takes over the given reference without adding one, so the destructor's Release balances the
// reference the caller handed in.
Array::Array(AIArrayRef array) : mRef(array) {}

Array::~Array()
{
    if (mRef && sAIArray) sAIArray->Release(mRef);
}

Array& Array::operator=(Array const& other)
{
    // Sharing the same reference is a no-op, because releasing first could drop the last count and
    // free the array before AddRef.
    if (this == &other || mRef == other.mRef) return *this;
    if (mRef) sAIArray->Release(mRef);
    mRef = other.mRef;
    if (mRef) sAIArray->AddRef(mRef);
    return *this;
}

// Adds a reference for the caller, who must release it; the wrapper keeps its own.
AIArrayRef Array::getAIArrayRef() const
{
    if (mRef) sAIArray->AddRef(mRef);
    return mRef;
}

Array Array::clone() const
{
    AIArrayRef copy = nullptr;
    // Any failure, including a null reference, yields a fresh empty array instead of a null one.
    if (mRef && sAIArray->Clone(mRef, &copy) == kNoErr && copy) return Array(copy);
    return Array();
}

void Array::toStream(FILE* file, std::string const& indent) const
{
    // A null wrapper prints the indent followed by ": null". Otherwise each entry gets one line:
    // the indent, its index and a colon, then the value.
    if (!mRef) {
        std::fprintf(file, "%s: null\n", indent.c_str());
        return;
    }
    long const count = size();
    for (long index = 0; index < count; ++index) {
        std::fprintf(file, "%s%d: ", indent.c_str(), static_cast<int>(index));
        AIEntryType type = kAIUnknownEntryType;
        sAIArray->GetEntryType(mRef, hostIndex(index), &type);
        EntryDump::writeValue(file, indent, type, Reader(mRef, hostIndex(index)), false, std::string());
        std::fprintf(file, "\n");
    }
}

long Array::size() const
{
    ASInt32 count = 0;
    sAIArray->Size(mRef, &count);
    return count;
}

void Array::adjustLength(unsigned long n)
{
    // Entries are deleted from the end: size 5 with n 3 removes index 4, then 3. The first refused
    // delete or insert stops its loop, leaving the length short of n.
    for (long count = size(); count > static_cast<long>(n); --count)
        if (sAIArray->DeleteEntry(mRef, hostIndex(count - 1)) != kNoErr) break;
    for (long count = size(); count < static_cast<long>(n); ++count)
        if (sAIArray->InsertEntry(mRef, hostIndex(count)) != kNoErr) break;
}

void Array::set(std::vector<double> const& values)
{
    // Integer entries that remain are overwritten as reals, so every entry reads back as a real.
    adjustLength(values.size());
    for (std::size_t index = 0; index < values.size(); ++index) setEntry(index, values[index]);
}

std::vector<double> Array::asVectorOfDoubles() const
{
    std::vector<double> values;
    // Integer entries are widened to double. Any other type, such as a string, throws
    // IncompatibleAIDataType, and a failed type lookup throws IncompleteAIObject.
    for (long index = 0; index < size(); ++index) {
        AIEntryType type = kAIUnknownEntryType;
        if (sAIArray->GetEntryType(mRef, hostIndex(index), &type) != kNoErr) throw Exceptions::IncompleteAIObject();
        Reader const reader(mRef, hostIndex(index));
        if (type == kAIIntegerEntryType) values.push_back(reader.integer());
        else if (type == kAIRealEntryType) values.push_back(reader.real());
        else throw Exceptions::IncompatibleAIDataType();
    }
    return values;
}

Dictionary Array::entryAsDictionary(unsigned long index) const
{
    AIEntryType type = kAIUnknownEntryType;
    ASErr const result = sAIArray->GetEntryType(mRef, hostIndex(index), &type);
    // A bad-parameter answer means the entry is missing. Any other error, or any other type, means
    // the entry holds something else.
    if (result == kBadParameterErr) throw Exceptions::IncompleteAIObject();
    if (result != kNoErr || type != kAIDictionaryEntryType) throw Exceptions::IncompatibleAIDataType();
    return Reader(mRef, hostIndex(index)).dictionary();
}

double Array::entryAsDouble(unsigned long index) const
{
    AIEntryType type = kAIUnknownEntryType;
    ASErr const result = sAIArray->GetEntryType(mRef, hostIndex(index), &type);
    // Only a bad-parameter answer for an index at or past the end counts as missing. For example,
    // index 3 of a 3-entry array throws IncompleteAIObject, while a bad parameter within range
    // falls through to IncompatibleAIDataType.
    if (result == kBadParameterErr && static_cast<long>(index) >= size()) throw Exceptions::IncompleteAIObject();
    Reader const reader(mRef, hostIndex(index));
    if (result == kNoErr && type == kAIIntegerEntryType) return reader.integer();
    if (result == kNoErr && type == kAIRealEntryType) return reader.real();
    throw Exceptions::IncompatibleAIDataType();
}

void Array::setEntry(unsigned long index, Dictionary& value)
{
    AIDictionaryRef const dictionary = value.getAIDictionaryRef();
    if (!dictionary) throw Exceptions::ParameterError("null dictionary for entry " + std::to_string(index));
    ASErr const result = sAIArray->SetDictEntry(mRef, hostIndex(index), dictionary);
    // The reference from getAIDictionaryRef is released whether or not the host stored the entry.
    sAIDictionary->Release(dictionary);
    // A ParameterError is thrown only for a bad-parameter answer at an index past the end; other
    // host answers are not reported.
    if (result == kBadParameterErr && static_cast<long>(index) >= size()) throw Exceptions::ParameterError();
}

void Array::setEntry(unsigned long index, double value)
{
    ASErr const result = sAIArray->SetRealEntry(mRef, hostIndex(index), value);
    // As with dictionaries, only a bad-parameter answer past the end throws.
    if (result == kBadParameterErr && static_cast<long>(index) >= size()) throw Exceptions::ParameterError();
}

} // namespace Nimbrel::AIPluginCore
