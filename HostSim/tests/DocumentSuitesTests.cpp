/*
 * Drives the host simulator's SDK suites as a loaded plug-in would see them. A fake plug-in entry
 * point passes notify messages to sNotified and runs sCalled for any other message, and the
 * fixture acquires each suite from the host's basic suite while a message scope is open, so calls
 * count as made inside a host message. DocumentActions scripts documents from JSON descriptions
 * and finds their art and layers. The tests cover parameter errors on null and stale handles,
 * queries about the current document, dictionary entry types and references, planned failures,
 * notification order and data, and holding change notifications until the outermost plug-in call
 * returns.
 */
#include "HostSDK/AIArraySuite.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AIArtboardSuite.h"
#include "HostSDK/AIContextSuite.h"
#include "HostSDK/AIDictionaryIteratorSuite.h"
#include "HostSDK/AIDictionarySuite.h"
#include "HostSDK/AIDocumentListSuite.h"
#include "HostSDK/AIDocumentSuite.h"
#include "HostSDK/AIFilePathSuite.h"
#include "HostSDK/AILayerSuite.h"
#include "HostSDK/AINotifierSuite.h"
#include "HostSDK/AIUnicodeStringSuite.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Documents.h"
#include "HostSim/FilePaths.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/Strings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

// What the fake plug-in was told: "type" or "type <data>" where data names the document or the written path.
std::function<void(AINotifierMessage const&)> sNotified;
// What it does with any other message.
std::function<void()> sCalled;
// Dispatches on the selector string: notify messages go to sNotified, any other selector runs
// sCalled, and either callback may be empty. Every message answers kNoErr, so the host always sees
// it as handled.
ASErr fakeMain(char*, char* selector, void* message)
{
    if (std::strcmp(selector, kSelectorAINotify) == 0) {
        if (sNotified) sNotified(*static_cast<AINotifierMessage*>(message));
    } else if (sCalled) {
        sCalled();
    }
    return kNoErr;
}

// A host with a plug-in whose suite calls the test makes as if inside a host message.
class DocumentSuites : public ::testing::Test {
protected:
    // Members are built in declaration order, so the scope opens after the plug-in loads and
    // before any suite is acquired.
    DocumentSuites() : scope(host) {}
    // Tests set sNotified to lambdas that capture their locals by reference, so it is emptied
    // before those locals go away.
    ~DocumentSuites() override { sNotified = nullptr; }

    template <typename Suite>
    Suite const& suite(char const* name, ASInt32 version)
    {
        void const* table = nullptr;
        EXPECT_EQ(host.basicSuite()->AcquireSuite(name, version, &table), kNoErr) << name;
        return *static_cast<Suite const*>(table);
    }

    Host host;
    LoadedPlugin& plugin = host.loadPlugin("Fake", fakeMain, "/plugins/Fake.aip");
    Host::MessageScope scope;
    DocumentActions actions{host};
    Documents& documents = host.service<Documents>();
    AIDocumentSuite const& document = suite<AIDocumentSuite>(kAIDocumentSuite, kAIDocumentSuiteVersion);
    AIDocumentListSuite const& list = suite<AIDocumentListSuite>(kAIDocumentListSuite, kAIDocumentListSuiteVersion);
    AILayerSuite const& layers = suite<AILayerSuite>(kAILayerSuite, kAILayerSuiteVersion);
    AIArtSuite const& art = suite<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    AIArtboardSuite const& artboards = suite<AIArtboardSuite>(kAIArtboardSuite, kAIArtboardSuiteVersion);
    AIDictionarySuite const& dictionary = suite<AIDictionarySuite>(kAIDictionarySuite, kAIDictionarySuiteVersion);
    AIDictionaryIteratorSuite const& iterator =
        suite<AIDictionaryIteratorSuite>(kAIDictionaryIteratorSuite, kAIDictionaryIteratorSuiteVersion);
    AIArraySuite const& array = suite<AIArraySuite>(kAIArraySuite, kAIArraySuiteVersion);
    AIUnicodeStringSuite const& strings = suite<AIUnicodeStringSuite>(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion);
};

// Shared document: the page size gives the setup's 100 by 200, the single artboard gives index 0
// and a top of 200, and the art ids "a", "b" and "g" are what findArt looks up.
json const kTwoLayers = json::parse(R"({"path": "/work/a.ai", "page": [100, 200],
  "artboards": [{"name": "Front", "rect": [0, 200, 100, 0], "origin": [0, 200]}],
  "layers": [{"name": "Top", "art": [{"type": "path", "id": "a"}, {"type": "path", "id": "b"}]},
             {"name": "Bottom", "art": [{"type": "group", "id": "g"}]}]})");

TEST_F(DocumentSuites, NullAndStaleHandlesAnswerPARM)
{
    // Every "gone" handle is made stale on purpose: the art is disposed, the layer deleted and the
    // dictionary released, while live and liveArray stay valid to test stores of the wrong kind.
    AIDocumentHandle const doc = actions.newDocument(kTwoLayers);
    AIArtHandle const gone = actions.findArt(doc, "a");
    AILayerHandle const goneLayer = actions.findLayer(doc, "Bottom");
    art.DisposeArt(gone);
    layers.DeleteLayer(goneLayer);
    AIDictionaryRef goneDictionary = nullptr;
    dictionary.CreateDictionary(&goneDictionary);
    dictionary.Release(goneDictionary);
    AIDictKey key = nullptr;
    dictionary.Key("k", &key);
    AIDictionaryRef live = nullptr;
    dictionary.CreateDictionary(&live);
    AIArrayRef liveArray = nullptr;
    array.CreateArray(&liveArray);

    ASInt16 type = 0;
    AIArtHandle out = nullptr;
    AIDictionaryRef dictionaryOut = nullptr;
    ASInt32 number = 0;
    AIUnicodeStringRef text = nullptr;
    // An empty string object to receive GetLayerTitle's output, disposed at the end.
    strings.NewString("", 0, kAIUTF8CharacterEncoding, &text);
    // Each call runs while the vector is built, in the listed order, and each must answer
    // kBadParameterErr, including the ones that pass a live container of the wrong kind or a null
    // artboard list.
    std::vector<std::pair<char const*, ASErr>> const calls = {
        {"GetArtType stale", art.GetArtType(gone, &type)},
        {"GetArtType null", art.GetArtType(nullptr, &type)},
        {"GetArtSibling stale", art.GetArtSibling(gone, &out)},
        {"ReorderArt stale", art.ReorderArt(gone, kAIPlaceAbove, actions.findArt(doc, "b"))},
        {"ReorderArt stale reference", art.ReorderArt(actions.findArt(doc, "b"), kAIPlaceAbove, gone)},
        {"DisposeArt twice", art.DisposeArt(gone)},
        {"GetDictionary of art", art.GetDictionary(gone, &dictionaryOut)},
        {"GetFirstArtOfLayer stale", art.GetFirstArtOfLayer(goneLayer, &out)},
        {"GetLayerTitle stale", layers.GetLayerTitle(goneLayer, text)},
        {"DeleteLayer twice", layers.DeleteLayer(goneLayer)},
        {"dictionary Release twice", dictionary.Release(goneDictionary)},
        {"GetIntegerEntry stale", dictionary.GetIntegerEntry(goneDictionary, key, &number)},
        {"SetDictEntry null value", dictionary.SetDictEntry(live, key, nullptr)},
        {"SetDictEntry array as dictionary", dictionary.SetDictEntry(live, key, reinterpret_cast<AIDictionaryRef>(liveArray))},
        {"SetArrayEntry null value", dictionary.SetArrayEntry(live, key, nullptr)},
        {"array Size of a dictionary", array.Size(reinterpret_cast<AIArrayRef>(live), &number)},
        {"array SetRealEntry beyond the end", array.SetRealEntry(liveArray, 0, 1.0)},
        {"Save stale", list.Save(reinterpret_cast<AIDocumentHandle>(gone))},
        {"GetArtboardCount stale", artboards.GetArtboardCount(nullptr, &number)},
    };
    for (auto const& [what, result] : calls) EXPECT_EQ(result, kBadParameterErr) << what;
    strings.DisposeString(text);
    dictionary.Release(live);
    array.Release(liveArray);
    actions.close(doc);
    // Closing the document gives back whatever dictionaries it held, so the combined count falls
    // to zero.
    EXPECT_EQ(documents.dictionaries().liveDictionaries() + documents.dictionaries().liveArrays(), 0u);
}

TEST_F(DocumentSuites, TheDocumentSuiteAnswersForTheCurrentDocument)
{
    AIDocumentHandle current = nullptr;
    // With no document open, both document-level queries answer kNoDocumentErr rather than a
    // parameter error.
    EXPECT_EQ(document.GetDocument(&current), kNoDocumentErr);
    ASInt32 count = -1;
    EXPECT_EQ(layers.CountLayers(&count), kNoDocumentErr);

    AIDocumentHandle const first = actions.newDocument(kTwoLayers);
    // A new document becomes current, so second is current until first is activated again.
    AIDocumentHandle const second = actions.newDocument();
    ASSERT_EQ(document.GetDocument(&current), kNoErr);
    EXPECT_EQ(current, second);
    ASSERT_EQ(list.Activate(first, true), kNoErr);
    ASSERT_EQ(document.GetDocument(&current), kNoErr);
    EXPECT_EQ(current, first);

    AIDocumentSetup setup{};
    ASSERT_EQ(document.GetDocumentSetup(&setup), kNoErr);
    // Width and height come from the "page" pair in kTwoLayers.
    EXPECT_EQ(setup.width, 100);
    EXPECT_EQ(setup.height, 200);
    ASSERT_EQ(layers.CountLayers(&count), kNoErr);
    EXPECT_EQ(count, 2);
    // An empty path object that GetDocumentFileSpecification fills in; it is disposed afterwards
    // so the host's live path count stays balanced.
    AIFilePathRef file = host.service<FilePaths>().makePath("");
    ASSERT_EQ(document.GetDocumentFileSpecification(file), kNoErr);
    EXPECT_EQ(host.service<FilePaths>().getPath(file), "/work/a.ai");
    host.service<FilePaths>().disposePath(file);
    ASBoolean modified = true;
    ASSERT_EQ(document.SetDocumentModified(false), kNoErr);
    ASSERT_EQ(document.GetDocumentModified(&modified), kNoErr);
    EXPECT_FALSE(modified);

    // The dictionary comes with a reference for the caller; giving it back leaves the document's own.
    AIDictionaryRef recorded = nullptr;
    ASSERT_EQ(document.GetDictionary(&recorded), kNoErr);
    Handle const model = reinterpret_cast<Handle>(recorded);
    // Count 2: the document's own reference plus the one handed to the caller.
    EXPECT_EQ(documents.dictionaries().referenceCount(model), 2);
    dictionary.Release(recorded);
    EXPECT_EQ(documents.dictionaries().referenceCount(model), 1);

    AIArtboardListRef boards = nullptr;
    ASSERT_EQ(artboards.GetArtboardList(&boards), kNoErr);
    AIArtboardPropertiesRef properties = nullptr;
    artboards.NewArtboardProperties(&properties);
    AIDoubleRect rect{};
    // Properties that no GetArtboardProperties call has filled are refused.
    EXPECT_EQ(artboards.GetArtboardPosition(properties, &rect), kBadParameterErr); // not filled yet
    ASSERT_EQ(artboards.GetArtboardProperties(boards, 0, properties), kNoErr);
    ASSERT_EQ(artboards.GetArtboardPosition(properties, &rect), kNoErr);
    EXPECT_EQ(rect.top, 200);
    // kTwoLayers has one artboard, so index 1 is out of range.
    EXPECT_EQ(artboards.GetArtboardProperties(boards, 1, properties), kBadParameterErr);
    artboards.DisposeArtboardProperties(properties);
    artboards.ReleaseArtboardList(boards);
}

TEST_F(DocumentSuites, DictionaryEntriesKeepTheirTypesAndReferences)
{
    AIDictionaryRef root = nullptr;
    AIDictionaryRef child = nullptr;
    AIArrayRef list = nullptr;
    dictionary.CreateDictionary(&root);
    dictionary.CreateDictionary(&child);
    array.CreateArray(&list);
    // Turns text into a dictionary key; the same text gives a key that reads back the entry stored
    // under it.
    auto key = [&](char const* text) {
        AIDictKey made = nullptr;
        dictionary.Key(text, &made);
        return made;
    };
    AIUnicodeStringRef text = nullptr;
    strings.NewString("Stra\xC3\x9F" "e", -1, kAIUTF8CharacterEncoding, &text);
    // The zero in the middle checks that the binary copy is not cut short at a zero byte.
    std::uint8_t const bytes[] = {1, 0, 2};
    ASSERT_EQ(dictionary.SetIntegerEntry(root, key("i"), 7), kNoErr);
    ASSERT_EQ(dictionary.SetBooleanEntry(root, key("b"), true), kNoErr);
    ASSERT_EQ(dictionary.SetRealEntry(root, key("r"), 2.5), kNoErr);
    ASSERT_EQ(dictionary.SetStringEntry(root, key("s"), "plain"), kNoErr);
    ASSERT_EQ(dictionary.SetUnicodeStringEntry(root, key("u"), text), kNoErr);
    ASSERT_EQ(dictionary.SetDictEntry(root, key("d"), child), kNoErr);
    ASSERT_EQ(dictionary.SetArrayEntry(root, key("a"), list), kNoErr);
    ASSERT_EQ(dictionary.SetBinaryEntry(root, key("x"), bytes, 3), kNoErr);

    // Listed in key order, not in the order the entries were set (i, b, r, s, u, d, a, x).
    std::vector<std::pair<char const*, AIEntryType>> const expected = {
        {"a", kAIArrayEntryType}, {"b", kAIBooleanEntryType}, {"d", kAIDictionaryEntryType},
        {"i", kAIIntegerEntryType}, {"r", kAIRealEntryType}, {"s", kAIStringEntryType},
        {"u", kAIUnicodeStringEntryType}, {"x", kAIBinaryEntryType}};
    // The iterator walks the keys in order and holds the dictionary until it is released.
    AIDictionaryIterator walk = nullptr;
    ASSERT_EQ(dictionary.Begin(root, &walk), kNoErr);
    // Begin took its own reference, so root stays alive and usable through the calls below until
    // the iterator is released.
    dictionary.Release(root);
    std::vector<std::pair<char const*, AIEntryType>> seen;
    // The loop stops on an AtEnd error too, so a broken iterator ends the walk and the size check
    // fails instead of the loop running on.
    for (ASBoolean atEnd = false; iterator.AtEnd(walk, &atEnd) == kNoErr && !atEnd; iterator.Next(walk)) {
        AIDictKey found = nullptr;
        char const* name = nullptr;
        AIEntryType type = kAIUnknownEntryType;
        iterator.GetKey(walk, &found);
        dictionary.GetKeyString(found, &name);
        dictionary.GetEntryType(root, found, &type);
        seen.emplace_back(name, type);
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_STREQ(seen[i].first, expected[i].first);
        EXPECT_EQ(seen[i].second, expected[i].second) << expected[i].first;
    }

    AIUnicodeStringRef read = nullptr;
    strings.NewString("", 0, kAIUTF8CharacterEncoding, &read);
    ASSERT_EQ(dictionary.GetUnicodeStringEntry(root, key("u"), read), kNoErr);
    EXPECT_EQ(host.service<Strings>().getUTF8(read), "Stra\xC3\x9F" "e");
    ASInt32 integer = 0;
    EXPECT_EQ(dictionary.GetIntegerEntry(root, key("r"), &integer), kBadParameterErr); // a real is no integer
    EXPECT_EQ(dictionary.GetIntegerEntry(root, key("missing"), &integer), kNoSuchKeyErr);
    std::uint8_t copy[2] = {9, 9};
    ASInt32 size = 2;
    // size goes in as the buffer's capacity of 2 and comes back as the entry's full length of 3.
    ASSERT_EQ(dictionary.GetBinaryEntry(root, key("x"), copy, &size), kNoErr);
    EXPECT_EQ(size, 3); // the entry's length; only what fits was copied
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(copy[1], 0);

    AIDictionaryRef sharedChild = nullptr;
    ASSERT_EQ(dictionary.GetDictEntry(root, key("d"), &sharedChild), kNoErr);
    // The entry hands back the same child handle with a reference for the caller, which is why
    // both sharedChild and child are released.
    EXPECT_EQ(sharedChild, child);
    for (AIDictionaryRef held : {sharedChild, child}) dictionary.Release(held);
    array.Release(list);
    strings.DisposeString(text);
    strings.DisposeString(read);
    // The iterator still holds root, and through root's entries the child and the array, so
    // dictionaries remain alive here.
    EXPECT_GT(documents.dictionaries().liveDictionaries(), 0u);
    // Giving back the iterator drops root's last reference, which frees root and, through its
    // entries, child and list.
    iterator.Release(walk);
    EXPECT_EQ(documents.dictionaries().liveDictionaries() + documents.dictionaries().liveArrays(), 0u);
}

TEST_F(DocumentSuites, APlannedFailureCanWaitForCallsThatRun)
{
    AIDocumentHandle const doc = actions.newDocument(kTwoLayers);
    AIArtHandle const a = actions.findArt(doc, "a");
    AIArtHandle const b = actions.findArt(doc, "b");
    // With a count of 1, the first ReorderArt runs normally, the second fails with the planned
    // error, and the third runs normally again.
    host.failAfter(kAIArtSuite, "ReorderArt", kBadParameterErr, 1);
    EXPECT_EQ(art.ReorderArt(a, kAIPlaceBelow, b), kNoErr);
    EXPECT_EQ(art.ReorderArt(a, kAIPlaceAbove, b), kBadParameterErr);
    EXPECT_EQ(art.ReorderArt(a, kAIPlaceAbove, b), kNoErr);
    // With a count of 0 and the last argument true, every GetArtType fails from the first call on,
    // as the two results show, until clearFailures.
    host.failAfter(kAIArtSuite, "GetArtType", kNoDocumentErr, 0, true);
    ASInt16 type = 0;
    EXPECT_EQ(art.GetArtType(a, &type), kNoDocumentErr);
    EXPECT_EQ(art.GetArtType(a, &type), kNoDocumentErr);
    host.clearFailures();
    EXPECT_EQ(art.GetArtType(a, &type), kNoErr);
}

TEST_F(DocumentSuites, ScriptedActionsSendTheirNotificationsWithTheirData)
{
    // The plug-in registers for each notifier type, using the type string as the notifier's name;
    // the handles are not needed afterwards.
    auto const& notifier = suite<AINotifierSuite>(kAINotifierSuite, kAINotifierSuiteVersion);
    for (char const* type : {kAIDocumentNewNotifier, kAIDocumentOpenedNotifier, kAIDocumentClosedNotifier,
                             kAIDocumentSavedNotifier, kAIDocumentChangedNotifier, kAIActiveViewChangedNotifier,
                             kAIWriteOnDiskCompleteNotifier, kAIArtSelectionChangedNotifier, kAILayerSetNotifier,
                             kAILayerDeletionNotifier, kAILayerOptionsNotifier}) {
        AINotifierHandle handle = nullptr;
        ASSERT_EQ(notifier.AddNotifier(plugin.getRef(), type, type, &handle), kNoErr);
    }
    std::vector<std::string> received;
    // Document data reads as the document's path, file data as "file " and the written path.
    auto name = [&](void* data) -> std::string {
        if (data == nullptr) return "";
        if (auto const* record = documents.document(reinterpret_cast<Handle>(data))) return " " + record->path;
        if (auto const* path = host.service<FilePaths>().paths.find(static_cast<AIFilePathRef>(data)))
            return " file " + *path;
        return " unknown data";
    };
    sNotified = [&](AINotifierMessage const& message) {
        std::string line = message.type + name(message.notifyData);
        // Closing is reported while the closed document still exists and is still current, so the
        // lookup finds its path and the check finds it current.
        if (std::string(message.type) == kAIDocumentClosedNotifier) {
            // Told while the document still exists, and still current.
            line += documents.current() == reinterpret_cast<Handle>(message.notifyData) ? " (current)" : " (gone)";
        }
        received.push_back(line);
    };
    AIDocumentHandle const first = actions.newDocument(kTwoLayers);
    AIDocumentHandle const second = actions.open(json::parse(R"({"path": "/work/b.ai"})"));
    actions.activate(first);
    actions.change(first);
    actions.save(first);
    actions.writeCopy(first, "/tmp/copy.pdf");
    actions.selectArt(first, {"b"});
    AILayerHandle const added = actions.insertLayer(first, "Added", 1);
    actions.editLayer(added, "Renamed", false);
    actions.deleteLayer(added);
    actions.close(first);
    // Layer and selection notifications carry no data. save sends Saved and then a write-complete
    // notice for the document's own path, while writeCopy sends only the write-complete notice for
    // the copy's path.
    EXPECT_EQ(received, (std::vector<std::string>{
                            "AI Document New Notifier /work/a.ai",
                            "AI Document Opened Notifier /work/b.ai",
                            "AI Document View Style Active View Changed Notifier /work/a.ai",
                            "AI Document Changed Notifier /work/a.ai",
                            "AI Document Saved Notifier /work/a.ai",
                            "AI Document Write On Disk Complete Notifier file /work/a.ai",
                            "AI Document Write On Disk Complete Notifier file /tmp/copy.pdf",
                            "AI Art Selection Changed Notifier",
                            "AI Layer Set Notifier",
                            "AI Layer Options Notifier",
                            "AI Layer Deletion Notifier",
                            "AI Document Closed Notifier /work/a.ai (current)",
                        }));
    // Closing the current document leaves the other open one current.
    EXPECT_EQ(documents.current(), reinterpret_cast<Handle>(second));
    // Every file path object made for the write notices has been given back.
    EXPECT_EQ(host.service<FilePaths>().getLiveCount(), 0u);
}

// What a plug-in changes through the layer and art suites, the host reports after the plug-in's call returns:
// each kind once, none while the call (and a call nested in it) is under way. A plug-in is called with a
// message, or from a panel runtime listener inside an application context it pushes.
TEST(PluginChanges, AreNotifiedOnceEachAfterTheOutermostCallReturns)
{
    Host host;
    LoadedPlugin& plugin = host.loadPlugin("Fake", fakeMain, "/plugins/Fake.aip");
    DocumentActions actions{host};
    auto suite = [&](char const* name, ASInt32 version) {
        void const* table = nullptr;
        EXPECT_EQ(host.basicSuite()->AcquireSuite(name, version, &table), kNoErr) << name;
        return table;
    };
    std::vector<std::string> received;
    AIDocumentHandle doc = nullptr;
    {
        // A message scope is open only while the plug-in registers; every later suite call is made
        // from inside plugin.send or inside a pushed application context.
        Host::MessageScope const registering(host);
        auto const* notifier = static_cast<AINotifierSuite const*>(suite(kAINotifierSuite, kAINotifierSuiteVersion));
        for (char const* type :
             {kAIArtSelectionChangedNotifier, kAILayerSetNotifier, kAILayerDeletionNotifier, kAILayerOptionsNotifier}) {
            AINotifierHandle handle = nullptr;
            ASSERT_EQ(notifier->AddNotifier(plugin.getRef(), type, type, &handle), kNoErr);
        }
    }
    auto const& layers = *static_cast<AILayerSuite const*>(suite(kAILayerSuite, kAILayerSuiteVersion));
    auto const& art = *static_cast<AIArtSuite const*>(suite(kAIArtSuite, kAIArtSuiteVersion));
    auto const& contexts = *static_cast<AIContextSuite const*>(suite(kAIContextSuite, kAIContextSuiteVersion));
    auto const& strings =
        *static_cast<AIUnicodeStringSuite const*>(suite(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion));
    auto rename = [&](AILayerHandle layer, char const* name) {
        AIUnicodeStringRef title = nullptr;
        ASSERT_EQ(strings.NewString(name, -1, kAIUTF8CharacterEncoding, &title), kNoErr);
        EXPECT_EQ(layers.SetLayerTitle(layer, title), kNoErr);
        strings.DisposeString(title);
    };
    // Only the notifier type is recorded, since these notifications carry no data.
    sNotified = [&](AINotifierMessage const& message) { received.push_back(message.type); };

    // One step of the test: a description, the changes made inside the plug-in's call, and the
    // notifications expected once that call returns.
    struct Row {
        char const* what;
        std::function<void()> changes;
        std::vector<std::string> notified;
    };
    std::vector<Row> const rows = {
        {"layers inserted and renamed, selected art moved, and a nested call",
         [&] {
             AILayerHandle added = nullptr;
             // Inserting a layer and then renaming it twice (once here, once in the nested call)
             // must give a single Layer Set notice.
             EXPECT_EQ(layers.InsertLayer(actions.findLayer(doc, "Top"), kAIPlaceAbove, &added), kNoErr);
             rename(added, "Added");
             // Moving the selected art "a" into group "g" counts as a selection change.
             EXPECT_EQ(art.ReorderArt(actions.findArt(doc, "a"), kAIPlaceInsideOnTop, actions.findArt(doc, "g")),
                       kNoErr);
             // The host calls the plug-in again before this call is over: nothing is sent after that inner call.
             std::function<void()> const outer = std::exchange(sCalled, [&] { rename(added, "Inner"); });
             SPMessageData inner{};
             plugin.send("Test", "Inner", &inner);
             sCalled = outer;
         },
         {kAILayerSetNotifier, kAIArtSelectionChangedNotifier}},
        {"nothing that the host reports: the same title, unselected art moved, selected art selected again",
         [&] {
             // A rename to the same title, moving art that is not selected, and selecting art that
             // is already selected change nothing the host reports.
             rename(actions.findLayer(doc, "Top"), "Top");
             EXPECT_EQ(art.ReorderArt(actions.findArt(doc, "b"), kAIPlaceInsideOnTop, actions.findArt(doc, "g")),
                       kNoErr);
             EXPECT_EQ(art.SetArtUserAttr(actions.findArt(doc, "a"), kAIArtSelected, kAIArtSelected), kNoErr);
         },
         {}},
        {"a layer hidden, the selection set and a layer deleted",
         [&] {
             // Hiding a layer sends Layer Options; "Inner" is the layer the first row added and
             // renamed, so the rows must run in this order.
             EXPECT_EQ(layers.SetLayerVisible(actions.findLayer(doc, "Top"), false), kNoErr);
             EXPECT_EQ(art.SetArtUserAttr(actions.findArt(doc, "b"), kAIArtSelected, kAIArtSelected), kNoErr);
             EXPECT_EQ(layers.DeleteLayer(actions.findLayer(doc, "Inner")), kNoErr);
         },
         {kAILayerOptionsNotifier, kAIArtSelectionChangedNotifier, kAILayerDeletionNotifier}},
    };
    // The plug-in's call: a message, or a runtime listener that pushes the application context.
    auto byMessage = [&] {
        SPMessageData message{};
        plugin.send("Test", "Change", &message);
    };
    auto byListener = [&] {
        // The runtime is reset before and after each pass, so no listener from an earlier pass is
        // left behind.
        PanelRuntime& runtime = PanelRuntime::get();
        runtime.reset();
        struct Context {
            AIContextSuite const& contexts;
            SPPluginRef plugin;
        } context{contexts, plugin.getRef()};
        // A lambda with no captures, so it can be passed as a plain function pointer; the suite
        // and plug-in reach it through data. Suite calls count as the plug-in's call while its
        // application context is pushed, and popping it ends that call.
        auto const listener = [](csxs::event::Event const*, void* data) {
            auto const& call = *static_cast<Context*>(data);
            AIAppContextHandle pushed = nullptr;
            if (call.contexts.PushAppContext(call.plugin, &pushed) != kNoErr) return;
            sCalled();
            call.contexts.PopAppContext(pushed);
        };
        ASSERT_EQ(runtime.addEventListener("test.change", listener, &context), kPlugPlugErrorCode_success);
        csxs::event::Event const event{"test.change", csxs::event::kEventScope_Application, "ILST", "", ""};
        runtime.dispatchEvent(&event);
        runtime.pump();
        runtime.reset();
    };
    // Both ways of calling the plug-in run the same rows on a freshly opened copy of kTwoLayers.
    for (auto const& [how, call] : {std::pair{"message", std::function<void()>(byMessage)},
                                    std::pair{"listener", std::function<void()>(byListener)}}) {
        doc = actions.open(kTwoLayers);
        // "a" starts selected, so the first row's move of "a" is a selection change and the second
        // row's reselect of "a" is not.
        actions.selectArt(doc, {"a"});
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(how) + ": " + row.what);
            received.clear();
            // The row's changes run as the plug-in's call; the check inside confirms that nothing
            // was sent before the call returned.
            sCalled = [&] {
                row.changes();
                EXPECT_EQ(received, std::vector<std::string>{}) << "sent during the call";
            };
            call();
            // After the outermost call returns, each reported kind arrives once, in the order
            // expected for the row.
            EXPECT_EQ(received, row.notified);
        }
        sCalled = nullptr;
        actions.close(doc);
    }
    // sNotified captures received, which goes away when this test ends.
    sNotified = nullptr;
}

} // namespace
} // namespace Nimbrel::HostSim
