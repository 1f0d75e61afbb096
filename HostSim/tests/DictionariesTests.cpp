/*
 * Exercises the handle-based, reference-counted store of dictionaries and arrays: how stored
 * containers are shared, how stores that would nest a container inside itself are refused, how
 * clone and copyInto copy deeply, and how stale handles, missing keys, wrong kinds and bad indexes
 * are rejected. The fixture checks after each test that no dictionary or array is still alive, so
 * each test must give back every handle it made and every reference it took.
 */
#include "HostSim/Dictionaries.h"

#include <gtest/gtest.h>

namespace Nimbrel::HostSim {
namespace {

// Every test ends with no container alive: whatever it made, it gave back.
class DictionariesTest : public ::testing::Test {
protected:
    // TearDown runs after each test body, so a count above zero means a step took a reference that
    // nothing gave back, such as a store that should have been refused.
    void TearDown() override
    {
        EXPECT_EQ(dictionaries.liveDictionaries(), 0u);
        EXPECT_EQ(dictionaries.liveArrays(), 0u);
    }
    Dictionaries dictionaries;
};

TEST_F(DictionariesTest, StoredContainersAreSharedAndGivenBackWithTheirHolder)
{
    Handle const parent = dictionaries.newDictionary();
    Handle const child = dictionaries.newDictionary();
    Handle const list = dictionaries.newArray();
    ASSERT_EQ(dictionaries.setEntry(parent, "child", Entry::makeDictionary(child)), kNoErr);
    ASSERT_EQ(dictionaries.insertArrayEntry(list, 0, Entry::makeDictionary(child)), kNoErr);
    ASSERT_EQ(dictionaries.setEntry(parent, "list", Entry::makeArray(list)), kNoErr);
    EXPECT_EQ(dictionaries.referenceCount(child), 3); // ours, the parent's entry, the array's entry
    // Giving back our own two references leaves child alive only through the parent's entry and
    // the array's entry.
    dictionaries.release(child);
    dictionaries.release(list);

    // A change through the parent's entry is seen through the array's entry: one object, two holders.
    Handle const shared = dictionaries.entry(parent, "child")->container;
    dictionaries.setEntry(shared, "step", Entry::makeUnicodeString("Cutting"));
    Handle const listed = dictionaries.entry(parent, "list")->container;
    Handle const throughList = dictionaries.arrayEntry(listed, 0)->container;
    EXPECT_EQ(dictionaries.entry(throughList, "step")->text, "Cutting");

    // Replacing an entry gives back what the old one held.
    dictionaries.setEntry(parent, "list", Entry::makeInteger(1));
    // Trace: child started at 3, our release made it 2, and replacing "list" freed the array,
    // whose entry gave back one more, leaving only the parent's "child" entry.
    EXPECT_EQ(dictionaries.referenceCount(shared), 1);
    EXPECT_EQ(dictionaries.liveArrays(), 0u);
    // Freeing parent also gives back its entry's reference on shared, so TearDown sees zero of
    // each.
    dictionaries.release(parent);
}

TEST_F(DictionariesTest, AContainerCannotEndUpInsideItself)
{
    Handle const outer = dictionaries.newDictionary();
    Handle const inner = dictionaries.newArray();
    ASSERT_EQ(dictionaries.setEntry(outer, "inner", Entry::makeArray(inner)), kNoErr);
    EXPECT_EQ(dictionaries.setEntry(outer, "self", Entry::makeDictionary(outer)), kBadParameterErr);
    // inner already sits inside outer, so storing outer into inner would close a loop and is
    // refused like the direct self-store.
    EXPECT_EQ(dictionaries.insertArrayEntry(inner, 0, Entry::makeDictionary(outer)), kBadParameterErr);
    EXPECT_EQ(dictionaries.referenceCount(outer), 1);
    // The refused stores took no reference, so one release each frees everything.
    dictionaries.release(inner);
    dictionaries.release(outer);
}

TEST_F(DictionariesTest, CloneAndCopyIntoCopyDeeply)
{
    Handle const source = dictionaries.newDictionary();
    Handle const nested = dictionaries.newDictionary();
    dictionaries.setEntry(nested, "value", Entry::makeReal(2.5));
    dictionaries.setEntry(source, "nested", Entry::makeDictionary(nested));
    dictionaries.release(nested);

    // clone hands back a new handle through this out parameter.
    Handle clone = 0;
    ASSERT_EQ(dictionaries.clone(source, clone), kNoErr);
    Handle const target = dictionaries.newDictionary();
    dictionaries.setEntry(target, "old", Entry::makeBoolean(true));
    // copyInto replaces target's contents rather than merging, as the missing "old" entry checked
    // below shows.
    ASSERT_EQ(dictionaries.copyInto(target, source), kNoErr);

    // Changing the source's nested dictionary after both copies were made must not reach them,
    // because each copy got its own nested dictionary.
    dictionaries.setEntry(dictionaries.entry(source, "nested")->container, "value", Entry::makeReal(9));
    for (Handle const copy : {clone, target}) {
        Handle const copiedNested = dictionaries.entry(copy, "nested")->container;
        EXPECT_NE(copiedNested, dictionaries.entry(source, "nested")->container);
        EXPECT_EQ(dictionaries.entry(copiedNested, "value")->real, 2.5);
    }
    EXPECT_EQ(dictionaries.entry(target, "old"), nullptr);
    Handle const array = dictionaries.newArray();
    EXPECT_EQ(dictionaries.copyInto(target, array), kBadParameterErr); // kinds differ
    // Each copy owns its own nested dictionary, so releasing these four top-level handles frees
    // everything.
    for (Handle const handle : {source, clone, target, array}) dictionaries.release(handle);
}

TEST_F(DictionariesTest, StaleReferencesMissingKeysAndBadIndexesAreRefused)
{
    Handle const dictionary = dictionaries.newDictionary();
    Handle const array = dictionaries.newArray();
    EntryType type = kAIUnknownEntryType;
    EXPECT_EQ(dictionaries.entryType(dictionary, "missing", type), kNoSuchKeyErr);
    EXPECT_EQ(dictionaries.deleteEntry(dictionary, "missing"), kNoSuchKeyErr);
    // In an empty array no index is valid for reading or setting; inserting at 0 is allowed (as
    // the first test does), but inserting at 1, past the count, is not.
    EXPECT_EQ(dictionaries.arrayEntryType(array, 0, type), kBadParameterErr);
    EXPECT_EQ(dictionaries.setArrayEntry(array, 0, Entry::makeReal(1)), kBadParameterErr);
    EXPECT_EQ(dictionaries.insertArrayEntry(array, 1, Entry::makeReal(1)), kBadParameterErr);
    // A dictionary handle is not an array and the other way round.
    EXPECT_EQ(dictionaries.entryType(array, "x", type), kBadParameterErr);
    std::size_t count = 0;
    EXPECT_EQ(dictionaries.arrayCount(dictionary, count), kBadParameterErr);
    dictionaries.release(dictionary);
    dictionaries.release(array);
    // After release both handles are stale; handle 0 is refused the same way by every call tried
    // here.
    for (Handle const stale : {dictionary, array, Handle(0)}) {
        EXPECT_EQ(dictionaries.release(stale), kBadParameterErr);
        EXPECT_EQ(dictionaries.addReference(stale), kBadParameterErr);
        EXPECT_EQ(dictionaries.setEntry(stale, "x", Entry::makeInteger(1)), kBadParameterErr);
    }
}

} // namespace
} // namespace Nimbrel::HostSim
