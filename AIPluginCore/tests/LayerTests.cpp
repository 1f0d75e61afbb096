/*
 * Tests layer behaviour against a simulated host document loaded from a JSON form. It covers
 * storing and reading a layer's processing step in its dictionary, finding layers by name,
 * reordering a layer, moving and copying art into a layer, and adding and naming layers. Each test
 * loads a document through the fixture, wraps host layers by name, and checks results by dumping
 * the document back to its JSON form, so a change is compared exactly as the host keeps it. Host
 * failures are injected per suite function to check that a failed move leaves the document as it
 * was.
 */
#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AIDictionarySuite.h"
#include "HostSDK/AILayerSuite.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using ArtMetadata::ProcessingSteps::ProcessingStep;
using nlohmann::json;
using Testing::DocumentsInHost;

// Four layers, listed top first, so dump indices 0 to 3 follow this order. The first is hidden and
// locked, with a step and an extra dictionary entry. Two layers share the name "Art" so lookup can
// be tested on duplicates. "Bottom" is empty and serves as the target in most tests.
char const* const kLayers = R"({"layers": [
    {"name": "Cutting", "visible": false, "locked": true,
     "step": {"group": "Structural", "type": "Cutting", "colorant": "Cut"}, "dictionary": {"other": 1},
     "art": [{"type": "path", "id": "c1"}, {"type": "group", "id": "c2", "children": [{"type": "path", "id": "c3"}]}]},
    {"name": "Art", "art": [{"type": "path", "id": "a"}, {"type": "path", "id": "b"}]},
    {"name": "Art", "art": [{"type": "path", "id": "lower"}]},
    {"name": "Bottom"}]})";

class LayerTest : public DocumentsInHost {
protected:
    // Keeps the loaded handle for dumps and art lookups; current() is read after load so the
    // wrapped document is the one just loaded.
    LayerTest()
    {
        handle = load(kLayers);
        document = current();
    }
    // Precondition: a layer of that name must exist, because the found pointer is dereferenced
    // without a check.
    Layer layer(std::string const& name) { return *Layer::getLayerByName(document, name); }
    // The index counts from the top layer as the form lists them, so 3 is "Bottom" in the default
    // document.
    json dumpedLayer(std::size_t index) { return actions.dump(handle)["layers"][index]; }

    AIDocumentHandle handle = nullptr;
    DocumentPtr document;
};

TEST_F(LayerTest, AStepIsStoredExactlyAsTheHostKeepsIt)
{
    // Each row writes a step to "Bottom", then checks the stored form, that no other dictionary
    // entry appeared, and what reading answers.
    struct Row {
        ProcessingStep written;
        json stored; // the layer's "step" in the document's form, null when none
        bool answer;
    };
    std::vector<Row> const rows = {
        {{"Structural", "Cutting", "Red"}, {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Red"}}, true},
        // Setting the same step without a colorant removes the colorant key and keeps the other two.
        {{"Structural", "Cutting"}, {{"group", "Structural"}, {"type", "Cutting"}}, true},
        // The empty step: two empty strings, and no step to read.
        {{}, {{"group", ""}, {"type", ""}}, false},
        // A type without a group is stored, read back, and still no step.
        {{"", "Varnish"}, {{"group", ""}, {"type", "Varnish"}}, false},
    };
    Layer bottom = layer("Bottom");
    for (Row const& row : rows) {
        bottom.setProcessingStep(row.written);
        EXPECT_EQ(dumpedLayer(3)["step"], row.stored) << dumpedLayer(3);
        EXPECT_FALSE(dumpedLayer(3).contains("dictionary")) << "only the step is stored";
        // Reading starts from a sentinel to show that the read overwrites it even when it answers
        // false: for the empty step the result equals the default step written, not the sentinel.
        ProcessingStep read("unchanged", "unchanged");
        EXPECT_EQ(bottom.getProcessingStep(read), row.answer);
        EXPECT_EQ(read, row.written);
    }
    // The record's strings are Unicode strings.
    Dictionary record;
    ASSERT_TRUE(bottom.getNimbrelDictionary(record, false));
    AIDictKey key = nullptr;
    // Asks the host for the type entry's kind directly, below the Dictionary wrapper, so the check
    // is on the stored kind rather than on the read-back text.
    sAIDictionary->Key(kProcessingStepTypeKey, &key);
    AIDictionaryRef ref = record.getAIDictionaryRef();
    AIEntryType type = kAIUnknownEntryType;
    sAIDictionary->GetEntryType(ref, key, &type);
    Dictionary const giveBack(ref);
    EXPECT_EQ(type, kAIUnicodeStringEntryType);
}

TEST_F(LayerTest, ReadsRecordsOfOtherWritersAndLeavesTheStepAloneWithoutOne)
{
    // The record is placed straight into the layer's dictionary in the host's form, with $str
    // values, as another writer would leave it, not through setProcessingStep.
    load(R"({"layers": [
        {"name": "Plain", "dictionary": {"Nimbrel": {"ProcessingStepGroup": {"$str": "Legend"},
                                                     "ProcessingStepType": {"$str": "Stra\u00dfe"}}}},
        {"name": "Fresh"}]})");
    document = current();
    ProcessingStep step("kept", "kept");
    EXPECT_TRUE(layer("Plain").getProcessingStep(step));
    // The escaped character in the form comes back as UTF-8 bytes in the step's text.
    EXPECT_EQ(step, ProcessingStep("Legend", "Stra\xC3\x9F" "e"));
    step = ProcessingStep("kept", "kept");
    EXPECT_FALSE(layer("Fresh").getProcessingStep(step)); // no record: the step is left as it was
    EXPECT_EQ(step, ProcessingStep("kept", "kept"));
    // readProcessingStep tells a missing record (kNone) apart from one that cannot be read, which
    // getProcessingStep folds together into the same false answer.
    EXPECT_EQ(layer("Fresh").readProcessingStep().state, Layer::StoredProcessingStep::State::kNone);
}

// A record of another writer that cannot be read: no step, noted once for the layer's name, and replaced by the
// next step set; the other layers read as ever.
TEST_F(LayerTest, AStepThatCannotBeReadCountsAsNoneIsNotedOnceAndIsReplacedBySetting)
{
    struct Row {
        char const* name;
        json nimbrel;         // the "Nimbrel" entry of the layer's dictionary
        std::string problem; // as read
    };
    // The problem text names the offending key and then the reason. A "Nimbrel" entry that is not
    // a dictionary is reported against "Nimbrel" itself, whether it is a string or an integer.
    std::string const incompatible = "Incompatible JSON DataType";
    std::vector<Row> const rows = {
        {"Number", {{"ProcessingStepGroup", 5}, {"ProcessingStepType", "Cutting"}},
         "\"ProcessingStepGroup\": " + incompatible},
        {"Binary", {{"ProcessingStepGroup", "Structural"}, {"ProcessingStepType", "Cutting"},
                    {"ProcessingStepColorant", {{"$bin", "00ff"}}}},
         "\"ProcessingStepColorant\": " + incompatible},
        {"Text", "Structural", "\"Nimbrel\": not a dictionary"},
        {"Integer", 5, "\"Nimbrel\": not a dictionary"},
    };
    // A readable layer "Die" comes first, so row index maps to dump index index + 1, and the end
    // of the test checks that the unreadable layers did not disturb it.
    json form = {{"layers", {{{"name", "Die"}, {"step", {{"group", "Structural"}, {"type", "Cutting"}}}}}}};
    for (Row const& row : rows) form["layers"].push_back({{"name", row.name}, {"dictionary", {{"Nimbrel", row.nimbrel}}}});
    handle = load(form.dump());
    document = current();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        Row const& row = rows[index];
        SCOPED_TRACE(row.name);
        Layer::StoredProcessingStep const stored = layer(row.name).readProcessingStep();
        EXPECT_EQ(stored.state, Layer::StoredProcessingStep::State::kUnreadable);
        EXPECT_EQ(stored.problem, row.problem);

        // The capture starts after readProcessingStep, so the single expected warning comes from
        // two reads of the same layer: the second read adds nothing.
        Testing::LogCapture log(getLogger());
        for (int read = 0; read < 2; ++read) {
            ProcessingStep step("kept", "kept");
            EXPECT_FALSE(layer(row.name).getProcessingStep(step));
            EXPECT_EQ(step, ProcessingStep("kept", "kept"));
        }
        EXPECT_EQ(log.lines(), std::vector<std::string>{"WARN the processing step of layer \"" + std::string(row.name) +
                                                        "\" cannot be read (" + row.problem +
                                                        "); the layer counts as one without a step"});

        // Setting a step over an unreadable record replaces the whole entry: afterwards the dump
        // shows only the new step and no "dictionary" key.
        layer(row.name).setProcessingStep(ProcessingStep("Structural", "Creasing"));
        ProcessingStep step;
        EXPECT_TRUE(layer(row.name).getProcessingStep(step));
        EXPECT_EQ(step, ProcessingStep("Structural", "Creasing"));
        EXPECT_EQ(dumpedLayer(index + 1)["step"], (json{{"group", "Structural"}, {"type", "Creasing"}}));
        EXPECT_FALSE(dumpedLayer(index + 1).contains("dictionary")) << "nothing of the unreadable record is left";
    }
    ProcessingStep die;
    EXPECT_TRUE(layer("Die").getProcessingStep(die));
    EXPECT_EQ(die, ProcessingStep("Structural", "Cutting"));
}

TEST_F(LayerTest, TheUpperOfTwoLayersOfOneNameIsFound)
{
    LayerPtr const found = Layer::getLayerByName(document, "Art");
    ASSERT_NE(found, nullptr);
    // The found layer is the upper "Art", the same handle the test helper finds by that name.
    EXPECT_EQ(found->getAILayerHandle(), actions.findLayer(handle, "Art"));
    // Lookup is case-sensitive.
    EXPECT_EQ(Layer::getLayerByName(document, "art"), nullptr);
    // Both same-named layers are still listed; only the lookup picks one.
    EXPECT_EQ(document->getLayers(document).size(), 4u);
}

// The layer moved is hidden and locked: it stays so.
TEST_F(LayerTest, ReOrderKeepsTheArtTheStepTheMarksAndTheOptionsAndWrapsTheNewLayer)
{
    json before = actions.dump(handle)["layers"];
    Layer cutting = layer("Cutting");
    AILayerHandle const old = cutting.getAILayerHandle();
    // With false, Cutting goes below "Bottom". The layer is rebuilt as a new host layer, so the
    // handle changes while the same Layer object keeps working.
    ASSERT_TRUE(cutting.reOrder(layer("Bottom"), false));
    EXPECT_NE(cutting.getAILayerHandle(), old);
    json const after = actions.dump(handle)["layers"];
    // The layer is at the bottom now, exactly as it was.
    EXPECT_EQ(after[3], before[0]);
    EXPECT_FALSE(cutting.isVisible());
    // The other layers each move up by one.
    EXPECT_EQ(after[0], before[1]);
    // Without a target and with true, the layer returns to the top, restoring the whole original
    // form: hidden, locked, step, dictionary and art.
    ASSERT_TRUE(cutting.reOrder(true));
    EXPECT_EQ(actions.dump(handle)["layers"], before);
    EXPECT_EQ(cutting.getName(), "Cutting");
}

TEST_F(LayerTest, AMoveThatFailsPartWayIsUndone)
{
    json const before = actions.dump(handle);
    struct Row {
        char const* suite;
        char const* function;
        std::size_t skip;
    };
    // Each row fails one host function after letting the given number of calls succeed. A skip of
    // 1 lets the first call through, so the failure comes part way.
    std::vector<Row> const rows = {
        {kAIArtSuite, "ReorderArt", 1},      // after the first object moved
        {kAIArtSuite, "GetArtSibling", 1},   // while the objects are walked
        {kAIDictionarySuite, "Copy", 0},     // with every object moved
        {kAILayerSuite, "SetLayerEditable", 0}, // when the new layer is locked
        {kAILayerSuite, "SetLayerTitle", 0},    // when the new layer is named
        {kAILayerSuite, "DeleteLayer", 0},   // when the old layer goes
    };
    for (Row const& row : rows) {
        Layer cutting = layer("Cutting");
        AILayerHandle const old = cutting.getAILayerHandle();
        Testing::LogCapture log(getLogger());
        host.failAfter(row.suite, row.function, kBadParameterErr, row.skip);
        EXPECT_FALSE(cutting.reOrder(true)) << row.function;
        // Failures are cleared before the dump so that checking is not hit by the injected fault.
        host.clearFailures();
        EXPECT_EQ(actions.dump(handle), before) << row.function;
        // The wrapper keeps the old handle after a failed move.
        EXPECT_EQ(cutting.getAILayerHandle(), old);
        EXPECT_EQ(log.count("ERROR moving layer \"Cutting\" failed; the layer was left as it was"), 1u) << row.function;
    }
    // A layer that cannot be inserted is an exception, and nothing changed.
    host.failNext(kAILayerSuite, "InsertLayer", kBadParameterErr);
    Layer cutting = layer("Cutting");
    // A failure to insert throws instead of answering false, and the form is still unchanged.
    EXPECT_THROW(cutting.reOrder(false), Exceptions::Exception);
    EXPECT_EQ(actions.dump(handle), before);
}

TEST_F(LayerTest, ArtMovedOrCopiedIntoALayerGoesToItsBottomInListOrder)
{
    Layer bottom = layer("Bottom");
    std::vector<AIArtHandle> art = {actions.findArt(handle, "a"), actions.findArt(handle, "b")};
    std::vector<AIArtHandle> copies;
    ASSERT_TRUE(bottom.copyArtIntoLayer({actions.findArt(handle, "c1"), actions.findArt(handle, "c2")}, copies));
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_TRUE(bottom.moveArtIntoLayer(art));
    // Ids of a layer's top-level art, top first as the form lists them.
    auto ids = [&](std::size_t index) {
        std::vector<std::string> result;
        json const layer = dumpedLayer(index);
        for (json const& object : layer["art"]) result.push_back(object["id"]);
        return result;
    };
    // Copies carry their source ids in the dump. The copied pair lies above the moved pair, and
    // each pair is reversed from its list: [c1, c2] gives c2, c1, and [a, b] gives b, a.
    EXPECT_EQ(ids(3), (std::vector<std::string>{"c2", "c1", "b", "a"}));
    // The copy sources stay in place, while the moved art leaves layer 1 empty.
    EXPECT_EQ(ids(0), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(ids(1), (std::vector<std::string>{}));
    // The first copy made is the copy of the last object of the list.
    ASInt16 type = 0;
    // copies[0] is a group, so it is the copy of c2, the last object in the list given.
    sAIArt->GetArtType(copies[0], &type);
    EXPECT_EQ(type, kAIGroupArt);
    std::vector<AIArtHandle> none;
    // An empty list succeeds and changes nothing.
    EXPECT_TRUE(bottom.moveArtIntoLayer(none));
}

TEST_F(LayerTest, NamesAndNewLayers)
{
    // true puts the new layer at the top. With a reference layer, false puts the new one below it;
    // without one, false puts it at the bottom, as the name check shows.
    Layer added = Layer::addLayer(document, true, "Top \xE2\x80\x93 new");
    Layer below = Layer::addLayer(document, false, added, "Second");
    Layer last = Layer::addLayer(document, false, "Last");
    std::vector<std::string> names;
    for (LayerPtr const& layer : document->getLayers(document)) names.push_back(layer->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Top \xE2\x80\x93 new", "Second", "Cutting", "Art", "Art", "Bottom", "Last"}));
    // The layer is hidden through the host helper, not the wrapper; isVisible still reports it, so
    // it reads the host's state.
    actions.editLayer(last.getAILayerHandle(), std::nullopt, false);
    EXPECT_FALSE(last.isVisible());
    EXPECT_TRUE(below.isVisible());
    // Once the host has deleted the layer, the wrapper's getters fall back to an empty name and to
    // visible, while setName and getArtGroup throw.
    actions.deleteLayer(last.getAILayerHandle());
    EXPECT_EQ(last.getName(), "");
    EXPECT_TRUE(last.isVisible()); // a host failure counts as visible
    EXPECT_THROW(last.setName("again"), Exceptions::Exception);
    EXPECT_THROW(last.getArtGroup(), Exceptions::Exception);
}

} // namespace
} // namespace Nimbrel::AIPluginCore
