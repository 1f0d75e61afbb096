/*
 * Tests the Dictionary and Array wrappers over the simulated host's containers. They cover typed
 * readers against every entry kind, defaults for missing keys, sharing and reference counts of
 * stored containers, array length handling, and the debug dump. The DictionaryTest fixture loads a
 * document from a JSON fixture and works on its recorded dictionary. Its helpers read host handles
 * and counts by taking a wrapper's reference and handing it back at once through a temporary
 * wrapper. That keeps the base fixture's end-of-test count of live containers at zero.
 */
#include "AIPluginCore/Array.h"
#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using Testing::DocumentsInHost;

// Every entry type, and a string entry holding bytes that are not UTF-8 (added through the host's model).
char const* const kEveryType = R"({"dictionary": {
    "integer": 3, "boolean": true, "real": 2.5, "string": {"$str": "plain"}, "unicode": "Stra\u00dfe",
    "dictionary": {"inner": 1}, "array": [1, 2], "binary": {"$bin": "00ff"}, "unique": {"$uid": "u"}}})";

class DictionaryTest : public DocumentsInHost {
protected:
    // Builds the dictionary every reader test uses: the fixture's entries plus "badString", which
    // the JSON fixture cannot express.
    Dictionary everyType()
    {
        load(kEveryType);
        Dictionary dictionary = current()->getRecordedDictionary();
        // getAIDictionaryRef hands out a reference; the giveBack wrapper below returns it at the
        // end of the scope, or the base fixture's live-container check fails.
        AIDictionaryRef const ref = dictionary.getAIDictionaryRef();
        // Written straight into the host's model, bypassing the wrapper, so nothing on the plug-in
        // side can refuse the bytes.
        documents.dictionaries().setEntry(reinterpret_cast<HostSim::Handle>(ref), "badString",
                                          HostSim::Entry::makeString("\xC3("));
        Dictionary const giveBack(ref);
        return dictionary;
    }
    // The host references of a wrapped dictionary or array.
    template <typename Wrapper>
    int referencesOf(Wrapper const& wrapper)
    {
        // Counts are read from the host for the model's handle, not from the wrapper.
        return documents.dictionaries().referenceCount(modelOf(wrapper));
    }
    // The model's handle of a wrapped dictionary or array (the reference taken to ask is given back).
    template <typename Wrapper>
    HostSim::Handle modelOf(Wrapper const& wrapper)
    {
        HostSim::Handle handle = 0;
        // if constexpr picks the branch at compile time; any wrapper that is not a Dictionary
        // takes the Array branch and must offer getAIArrayRef.
        if constexpr (std::is_same_v<Wrapper, Dictionary>) {
            AIDictionaryRef const ref = wrapper.getAIDictionaryRef();
            handle = reinterpret_cast<HostSim::Handle>(ref);
            // The handle is copied before giveBack ends; it stays valid because the wrapper still
            // holds its own reference.
            Dictionary const giveBack(ref);
        } else {
            AIArrayRef const ref = wrapper.getAIArrayRef();
            handle = reinterpret_cast<HostSim::Handle>(ref);
            Array const giveBack(ref);
        }
        return handle;
    }
};

// What a reader answers: "=" and the value, "incompatible" or "incomplete".
using Reader = std::function<std::string(Dictionary const&, std::string const&)>;

// Turns a read into one comparable string: "=" plus the value on success, or the name of the
// expected exception; any other exception escapes and fails the test.
template <typename Read>
Reader reader(Read read)
{
    return [read](Dictionary const& dictionary, std::string const& key) -> std::string {
        try {
            return "=" + read(dictionary, key);
        } catch (Exceptions::IncompatibleAIDataType const&) {
            return "incompatible";
        } catch (Exceptions::IncompleteAIObject const&) {
            return "incomplete";
        }
    };
}

TEST_F(DictionaryTest, EveryReaderAgainstEveryEntryTypeAndAMissingKey)
{
    Dictionary const dictionary = everyType();
    std::vector<std::pair<char const*, Reader>> const readers = {
        {"array", reader([](Dictionary const& d, std::string const& k) { return std::to_string(d.entryAsArray(k).size()); })},
        {"dictionary", reader([](Dictionary const& d, std::string const& k) {
             return std::to_string(d.entryAsDictionary(k).entryAsInteger("inner"));
         })},
        {"string", reader([](Dictionary const& d, std::string const& k) { return d.entryAsString(k); })},
        {"boolean", reader([](Dictionary const& d, std::string const& k) { return std::string(d.entryAsBoolean(k) ? "true" : "false"); })},
        {"double", reader([](Dictionary const& d, std::string const& k) { return std::to_string(d.entryAsDouble(k)); })},
        {"integer", reader([](Dictionary const& d, std::string const& k) { return std::to_string(d.entryAsInteger(k)); })},
    };
    // Keeps the table short; every cell without an "=" or "incomplete" is this value.
    char const* const x = "incompatible";
    struct Row {
        char const* key;
        std::vector<std::string> expected; // in the order of the readers
    };
    // Columns follow the readers: array, dictionary, string, boolean, double, integer. The integer
    // 3 reads as a double "=3.000000", since std::to_string prints six decimals. The real 2.5 read
    // as an integer is incompatible. badString, binary and unique suit no reader, and a missing
    // key is incomplete for every reader.
    std::vector<Row> const rows = {
        {"integer", {x, x, x, x, "=3.000000", "=3"}},
        {"boolean", {x, x, x, "=true", x, x}},
        {"real", {x, x, x, x, "=2.500000", x}},
        {"string", {x, x, "=plain", x, x, x}},
        {"badString", {x, x, x, x, x, x}},
        {"unicode", {x, x, "=Stra\xC3\x9F" "e", x, x, x}},
        {"dictionary", {x, "=1", x, x, x, x}},
        {"array", {"=2", x, x, x, x, x}},
        {"binary", {x, x, x, x, x, x}},
        {"unique", {x, x, x, x, x, x}},
        {"missing", {"incomplete", "incomplete", "incomplete", "incomplete", "incomplete", "incomplete"}},
    };
    // Every key is read by every reader, 11 × 6 = 66 checks, each labelled with the key and reader
    // on failure.
    for (Row const& row : rows)
        for (std::size_t i = 0; i < readers.size(); ++i)
            EXPECT_EQ(readers[i].second(dictionary, row.key), row.expected[i]) << row.key << " read as " << readers[i].first;
}

TEST_F(DictionaryTest, DefaultsStandInForMissingEntriesOnly)
{
    Dictionary const dictionary = everyType();
    // Captures the plug-in logger's output as lines for the comparison at the end.
    Testing::LogCapture log(getLogger());
    EXPECT_EQ(dictionary.entryAsString("missing", "fallback"), "fallback");
    EXPECT_EQ(dictionary.entryAsBoolean("missing", true), true);
    EXPECT_EQ(dictionary.entryAsDouble("missing", 4.5), 4.5);
    EXPECT_EQ(dictionary.entryAsInteger("missing", 7), 7);
    // A default covers only a missing key; a present entry of the wrong type still throws.
    EXPECT_THROW(dictionary.entryAsString("integer", "fallback"), Exceptions::IncompatibleAIDataType);
    EXPECT_THROW(dictionary.entryAsInteger("real", 7), Exceptions::IncompatibleAIDataType);
    // The capture expects exactly these two error lines for the six reads above, in this order.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR entry missing not found",
                                                     "ERROR value of real is not a (integer) number"}));
}

TEST_F(DictionaryTest, StoredContainersAreSharedAndTheirExtraReferencesGivenBack)
{
    load("{}");
    Dictionary parent = current()->getRecordedDictionary();
    Dictionary child;
    Array list;
    // Storing shares the host container rather than copying it, which is why the counts below are
    // 2.
    parent.setEntry("child", child);
    parent.setEntry("list", list);
    EXPECT_EQ(referencesOf(child), 2); // the wrapper's and the entry's
    EXPECT_EQ(referencesOf(list), 2);

    // Filled after it was stored, and changed through a copy read back: the parent sees both.
    child.setEntry("filled", true);
    // readBack wraps the same host dictionary as child, so a change through it is visible through
    // child, and child's change through the parent.
    Dictionary readBack = parent.entryAsDictionary("child");
    readBack.setEntry("changed", 1);
    EXPECT_TRUE(parent.entryAsDictionary("child").entryAsBoolean("filled"));
    EXPECT_EQ(child.entryAsInteger("changed"), 1);

    // A wrapper around a null reference; isEmpty is false for it, so a null check cannot rely on
    // isEmpty.
    Dictionary const null(static_cast<AIDictionaryRef>(nullptr));
    Dictionary nullCopy = null;
    EXPECT_FALSE(null.isEmpty());
    // Storing a null dictionary is refused with the key named in the text, and no entry is left
    // behind.
    EXPECT_THROW_WITH_TEXT(parent.setEntry("bad", nullCopy), Exceptions::ParameterError,
                           "Parameter Error: null dictionary for bad");
    EXPECT_FALSE(parent.hasEntry("bad"));
}

TEST_F(DictionaryTest, ArraysKeepTheirLengthUnlessAskedAndReadNumbers)
{
    load("{}");
    Array array;
    array.set({1, 2, 3, 4, 5});
    // set replaces the whole content, so the length drops from 5 to 3.
    array.set({7, 8, 9});
    EXPECT_EQ(array.asVectorOfDoubles(), (std::vector<double>{7, 8, 9}));
    // Index 3 is past the end; writing there is refused rather than growing the array.
    EXPECT_THROW_WITH_TEXT(array.setEntry(3, 1.0), Exceptions::ParameterError, "Parameter Error");
    EXPECT_THROW(array.entryAsDouble(3), Exceptions::IncompleteAIObject);
    EXPECT_THROW(array.entryAsDictionary(3), Exceptions::IncompleteAIObject);
    // Entry 0 exists but is a number, so the dictionary read is incompatible rather than
    // incomplete.
    EXPECT_THROW(array.entryAsDictionary(0), Exceptions::IncompatibleAIDataType);
    array.adjustLength(0);
    EXPECT_EQ(array.size(), 0);

    // Loading a second document makes it current; the array of the first document stays usable.
    Dictionary mixed = [&] {
        load(R"({"dictionary": {"numbers": [1, 2.5], "mixed": [1, "two"]}})");
        return current()->getRecordedDictionary();
    }();
    EXPECT_EQ(mixed.entryAsArray("numbers").asVectorOfDoubles(), (std::vector<double>{1.0, 2.5}));
    // One non-number entry fails the whole conversion rather than being skipped.
    EXPECT_THROW(mixed.entryAsArray("mixed").asVectorOfDoubles(), Exceptions::IncompatibleAIDataType);
    EXPECT_EQ(mixed.entryAsArray("numbers").entryAsDouble(0), 1.0);
}

// The dump of a dictionary, read back from a memory stream.
std::string dumped(std::function<void(FILE*)> const& write)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    // open_memstream is POSIX; buffer and size are only settled after the stream is flushed or
    // closed.
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    // Copied after fclose; the buffer belongs to the caller, hence the free.
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST_F(DictionaryTest, TheDebugDumpWritesEveryTypeAndBoundsBinaryDataByItsLength)
{
    // The expected dump lists entries in key byte order, not fixture order, with "AI12…" first
    // because uppercase sorts before lowercase.
    load(R"({"dictionary": {"AI12 Job Options Data": {"$bin": "616263"}, "flag": true, "list": [1, "two"],
             "n": 3, "sub": {"x": 1.5}, "uid": {"$uid": "u"}, "blob": {"$bin": "00"}}})");
    Dictionary const dictionary = current()->getRecordedDictionary();
    // The first key's binary value is written as text between bracket runs, bounded by its size of
    // 3, while "blob" shows only its size. Containers are closed by a blank line, nested entries
    // are indented two spaces, reals have six decimals, and unique IDs print a placeholder.
    EXPECT_EQ(dumped([&](FILE* file) { dictionary.toStream(file, ""); }),
              "AI12 Job Options Data: binary: size 3[[[[[[[[[[abc]]]]]]]]]]\n"
              "blob: binary: size 1\n"
              "flag: true\n"
              "list: [\n"
              "  0: 1\n"
              "  1: two\n"
              "]\n"
              "\n"
              "n: 3\n"
              "sub: {\n"
              "  x: 1.500000\n"
              "}\n"
              "\n"
              "uid: -- UUID --\n");
    // A null dictionary writes the given indent, an empty key and "null".
    EXPECT_EQ(dumped([&](FILE* file) { Dictionary(static_cast<AIDictionaryRef>(nullptr)).toStream(file, "  "); }),
              "  : null\n");
}

} // namespace
} // namespace Nimbrel::AIPluginCore
