// The suite "Nimbrel LayerMetadata Suite" as another plug-in sees it: acquired through the host's basic suite
// by a second plug-in loaded beside the built bundle, and called from that plug-in's messages.
#include "AISorvanta/LayerMetadataSuite.h"

#include "AISorvanta/tests/BundleInHost.h"
#include "HostSDK/AIUnicodeStringSuite.h"
#include "HostSDK/SPSuites.h"
#include "HostSim/Documents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {
namespace {

using nlohmann::json;

// The message of the client plug-in: run `work` with the acquired suite.
struct ClientCall {
    // clientMain dereferences `d.basic` without checking it, so whatever sends the message must
    // fill it in. asClient itself only value-initialises this member.
    SPMessageData d;
    // This points at the caller's function object rather than holding a copy. It stays valid
    // because asClient's reference parameter lives until client.send returns.
    std::function<void(NimbrelLayerMetadataSuite const&)> const* work;
};
// clientMain compares both the caller and the selector with these strings. Any other message, such
// as the startup sent from SetUp, is answered kNoErr without the message being read.
char const kClientCaller[] = "Nimbrel Layer Client";
char const kClientRun[] = "Run";

// The entry point of the client plug-in: for each call it acquires the suite, and the host's string suite that
// ai::UnicodeString needs, and releases both afterwards.
ASErr clientMain(char* caller, char* selector, void* message)
{
    // This check must come before the cast below: only the "Run" message from this caller carries
    // a ClientCall.
    if (std::string(caller) != kClientCaller || std::string(selector) != kClientRun) return kNoErr;
    auto* call = static_cast<ClientCall*>(message);
    SPBasicSuite const& basic = *call->d.basic;
    void const* strings = nullptr;
    // On failure the string suite's error is returned before the global is set, so nothing has to
    // be released.
    if (ASErr const result = basic.AcquireSuite(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion, &strings))
        return result;
    // The global is set only while `work` runs, so the ai::UnicodeString temporaries built inside
    // getOrCreate's lambda can reach the host's string suite. It is cleared again below.
    sAIUnicodeString = static_cast<AIUnicodeStringSuite const*>(strings);
    void const* table = nullptr;
    // `result` becomes the client's answer: the acquire error if the acquire fails, otherwise the
    // release result.
    ASErr result = basic.AcquireSuite(kNimbrelLayerMetadataSuite, kNimbrelLayerMetadataSuiteVersion, &table);
    if (result == kNoErr) {
        (*call->work)(*static_cast<NimbrelLayerMetadataSuite const*>(table));
        result = basic.ReleaseSuite(kNimbrelLayerMetadataSuite, kNimbrelLayerMetadataSuiteVersion);
    }
    // The global is cleared before the suite is released, so no ai::UnicodeString can reach a
    // released table through it.
    sAIUnicodeString = nullptr;
    // The string suite's release result is ignored; the answer depends only on the layer suite.
    basic.ReleaseSuite(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion);
    return result;
}

// Steps of the built-in definitions: Cutting lies anywhere and holds strokes; Legend lies off the bleed area.
char const* const kDocument = R"({"layers": [
    {"name": "Cutting", "step": {"group": "Structural", "type": "Cutting"}, "art": []},
    {"name": "Legend", "step": {"group": "Legend", "type": ""}, "art": []},
    {"name": "Art", "art": [
      {"type": "path", "id": "a", "fill": {"cmyk": [0, 1, 0, 0]}, "blend": {"opacity": 0.5}},
      {"type": "path", "id": "b", "stroke": {"cmyk": [0, 0, 0, 1]}, "width": 2}]}]})";

class LayerMetadataSuiteTest : public Testing::BundleInHost {
protected:
    // The client plug-in is loaded from the test folder in the constructor, but it is started only
    // in SetUp, after the bundle.
    LayerMetadataSuiteTest()
        : client(host.loadPlugin("NimbrelLayerClient", clientMain, folder / "LayerClient.aip"))
    {
    }
    void SetUp() override
    {
        // The base SetUp runs first, so the built bundle is up before the client's startup message
        // is sent.
        BundleInHost::SetUp();
        ASSERT_EQ(client.startup(), kNoErr);
        // Every test begins with kDocument open and its handle kept in `document`.
        document = actions.newDocument(json::parse(kDocument));
    }

    // Runs `work` inside a message of the client plug-in; answers what the host answered the client.
    ASErr asClient(std::function<void(NimbrelLayerMetadataSuite const&)> const& work)
    {
        ClientCall call{};
        call.work = &work;
        // The result is what clientMain returned, which covers only acquire and release. The suite
        // call's own error reaches the tests through the lambdas.
        return client.send(kClientCaller, kClientRun, &call);
    }
    ASErr move(std::vector<AIArtHandle> art, AILayerHandle layer, NimbrelMoveArtMode mode)
    {
        // kHostInternalErr stays in `result` if the lambda never ran, for example when acquiring
        // the suite failed. A test therefore cannot mistake a skipped call for success.
        ASErr result = kHostInternalErr;
        EXPECT_EQ(asClient([&](NimbrelLayerMetadataSuite const& suite) {
                      // `art` is captured by reference, so `art.data()` points into the vector
                      // that move owns for the length of the call.
                      result = suite.moveArtIntoLayer(art.data(), static_cast<ASInt32>(art.size()), layer, mode);
                  }),
                  kNoErr);
        return result;
    }
    ASErr getOrCreate(std::string const& group, std::string const& type, std::string const& colorant,
                      AILayerHandle* layer)
    {
        ASErr result = kHostInternalErr;
        EXPECT_EQ(asClient([&](NimbrelLayerMetadataSuite const& suite) {
                      // The ai::UnicodeString temporaries are built and destroyed inside the
                      // lambda, while clientMain has sAIUnicodeString set.
                      result = suite.getOrCreateLayerByProcessingStep(ai::UnicodeString(group), ai::UnicodeString(type),
                                                                      ai::UnicodeString(colorant), layer);
                  }),
                  kNoErr);
        return result;
    }
    json layerArt(std::string const& name)
    {
        // The whole document is dumped on every call. The result is the art array of the first
        // layer with that name, or a JSON null if there is none.
        json const form = actions.dump(document);
        for (json const& layer : form["layers"])
            if (layer["name"] == name) return layer["art"];
        return nullptr;
    }
    std::vector<AIArtHandle> art(std::vector<std::string> const& ids)
    {
        std::vector<AIArtHandle> handles;
        // Handles keep the order of `ids`, so the order in which they are passed is under the
        // test's control.
        for (std::string const& id : ids) handles.push_back(actions.findArt(document, id));
        return handles;
    }
    AILayerHandle layer(std::string const& name) { return actions.findLayer(document, name); }

    // This is a reference into the host's loaded plug-ins, bound in the constructor.
    HostSim::LoadedPlugin& client;
    AIDocumentHandle document = nullptr;
};

TEST_F(LayerMetadataSuiteTest, AStepLayerIsFoundOrCreatedByGroupTypeAndColorant)
{
    AILayerHandle cutting = nullptr;
    // With an empty colorant the existing "Cutting" layer of kDocument matches, so no layer is
    // made.
    ASSERT_EQ(getOrCreate("Structural", "Cutting", "", &cutting), kNoErr);
    EXPECT_EQ(cutting, layer("Cutting"));

    AILayerHandle red = nullptr;
    AILayerHandle again = nullptr;
    // No layer has the colorant "Red", so the first call creates one. The second call returns the
    // same handle, so the lookup compares the colorant too.
    ASSERT_EQ(getOrCreate("Structural", "Cutting", "Red", &red), kNoErr);
    ASSERT_EQ(getOrCreate("Structural", "Cutting", "Red", &again), kNoErr);
    EXPECT_NE(red, cutting);
    EXPECT_EQ(again, red);
    // The new layer sits at index 0, which is the top of the form, and its step records the
    // colorant.
    json const top = actions.dump(document)["layers"][0];
    EXPECT_EQ(top["step"], (json{{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Red"}}));

    // Without a place for the answer the layer is made all the same.
    EXPECT_EQ(getOrCreate("Structural", "Creasing", "", nullptr), kBadParameterErr);
    // An empty colorant leaves no "colorant" key in the step, unlike "Red" above.
    EXPECT_EQ(actions.dump(document)["layers"][0]["step"], (json{{"group", "Structural"}, {"type", "Creasing"}}));
    // The count is 5: the three layers of kDocument, plus "Red", plus "Creasing".
    EXPECT_EQ(actions.dump(document)["layers"].size(), 5u);
}

TEST_F(LayerMetadataSuiteTest, ArtIsMovedOrCopiedAndFittedByTheModeFlags)
{
    // This snapshot is taken before any move, with "a" at index 0 and "b" at index 1. It is also
    // the expected content of "Art" after a copy.
    json const art = layerArt("Art");
    struct Row {
        NimbrelMoveArtMode mode;
        char const* target;
        bool copied;
        bool fitted;
    };
    std::vector<Row> const rows = {
        {kNimbrelMoveArt, "Cutting", false, false},
        {kNimbrelCopyArt, "Cutting", true, false},
        {kNimbrelFitArtPaint, "Cutting", false, true},
        {kNimbrelCopyArt | kNimbrelFitArtPaint, "Cutting", true, true},
        // A step that does not lie anywhere has no colour to fit to.
        {kNimbrelFitArtPaint, "Legend", false, false},
        // Bits other than the two flags are ignored.
        {kNimbrelCopyArt | 8, "Cutting", true, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " into " + row.target);
        // Each row reopens kDocument, so a row never sees the moves of the rows before it.
        actions.close(document);
        document = actions.newDocument(json::parse(kDocument));
        // `this->` is needed to reach the member function art, which the local json `art` hides.
        ASSERT_EQ(move(this->art({"a", "b"}), layer(row.target), row.mode), kNoErr);
        // A copy leaves "Art" exactly as it was, while a move empties it.
        EXPECT_EQ(layerArt("Art"), row.copied ? art : json::array());
        json const moved = layerArt(row.target);
        ASSERT_EQ(moved.size(), 2u) << moved.dump();
        if (!row.fitted) {
            // The objects as they were, "a" lowest (the form lists the top first).
            EXPECT_EQ(moved, json::array({art[1], art[0]}));
            continue;
        }
        // Fitted to the Cutting step: strokes only, overprinting, opaque, in the step's own colour.
        for (json const& object : moved) {
            EXPECT_FALSE(object.contains("fill")) << object.dump();
            EXPECT_EQ(object.value("stroke", json()), (json{{"spot", "Cutting"}})) << object.dump();
            EXPECT_EQ(object.value("strokeOverprint", false), true) << object.dump();
            // Through the JSON pointer, a missing blend or opacity reads as 1.0, so both an absent
            // entry and an explicit 1.0 pass.
            EXPECT_EQ(object.value("/blend/opacity"_json_pointer, 1.0), 1.0) << object.dump();
        }
    }
}

TEST_F(LayerMetadataSuiteTest, RefusedCallsAnswerParmAndChangeNothing)
{
    // A second open document provides art that belongs to a document other than the current one.
    AIDocumentHandle const other = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
      {"type": "path", "id": "elsewhere"}]}]})"));
    AIArtHandle const elsewhere = actions.findArt(other, "elsewhere");
    // This document is closed right after its art is looked up, so `gone` is a handle left over
    // from a closed document.
    AIDocumentHandle const closed = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
      {"type": "path", "id": "gone"}]}]})"));
    AIArtHandle const gone = actions.findArt(closed, "gone");
    actions.close(closed);
    // The later newDocument calls are undone here by making the fixture's document current again.
    actions.activate(document);
    json const before = actions.dump(document);
    json const otherBefore = actions.dump(other);
    AIArtHandle const a = actions.findArt(document, "a");
    struct Row {
        char const* what;
        std::vector<AIArtHandle> art;
        ASInt32 count;
        AILayerHandle layer;
        ASErr result;
    };
    // A count of 0 is accepted with kNoErr even with a null array and a null layer. Every other
    // row passes the valid `a` first, so a partial move of `a` would show in the dump.
    std::vector<Row> const rows = {
        {"count 0, whatever the layer", {}, 0, nullptr, kNoErr},
        {"an ordinary layer", {a}, 1, layer("Art"), kBadParameterErr},
        {"a negative count", {a}, -1, layer("Cutting"), kBadParameterErr},
        {"no art array", {}, 1, layer("Cutting"), kBadParameterErr},
        {"a null art handle", {a, nullptr}, 2, layer("Cutting"), kBadParameterErr},
        {"a handle the host does not know", {a, reinterpret_cast<AIArtHandle>(0x5151)}, 2, layer("Cutting"),
         kBadParameterErr},
        {"art of another document", {a, elsewhere}, 2, layer("Cutting"), kBadParameterErr},
        {"art of a closed document", {a, gone}, 2, layer("Cutting"), kBadParameterErr},
        {"a null layer", {a}, 1, nullptr, kBadParameterErr},
        {"a layer the host does not know", {a}, 1, reinterpret_cast<AILayerHandle>(0x5152), kBadParameterErr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        ASErr result = kHostInternalErr;
        std::vector<AIArtHandle> handles = row.art;
        ASSERT_EQ(asClient([&](NimbrelLayerMetadataSuite const& suite) {
                      // An empty vector passes a null array. With a count of 1, that gives the "no
                      // art array" row.
                      result = suite.moveArtIntoLayer(handles.empty() ? nullptr : handles.data(), row.count,
                                                      row.layer, kNimbrelFitArtPaint);
                  }),
                  kNoErr);
        EXPECT_EQ(result, row.result);
        // kNimbrelFitArtPaint would repaint any art that got through, so an unchanged dump shows
        // that nothing was moved or refitted.
        EXPECT_EQ(actions.dump(document), before);
        EXPECT_EQ(actions.dump(other), otherBefore);
    }
    // Every refusal arrived as an error code; no exception escaped into the host.
    EXPECT_EQ(host.escapedExceptions(), std::vector<std::string>{});
}

TEST_F(LayerMetadataSuiteTest, WithoutACurrentDocumentTheCallsAnswerParm)
{
    // After this close, the fixture's document is no longer there to act on.
    actions.close(document);
    AILayerHandle made = nullptr;
    EXPECT_EQ(getOrCreate("Structural", "Cutting", "", &made), kBadParameterErr);
    // On refusal the output handle is left at null.
    EXPECT_EQ(made, nullptr);
    AIArtHandle none = nullptr;
    // Both the art handle and the layer are null here; only the refusal code is checked.
    EXPECT_EQ(move({none}, nullptr, kNimbrelMoveArt), kBadParameterErr);
    EXPECT_EQ(host.escapedExceptions(), std::vector<std::string>{});
}

TEST_F(LayerMetadataSuiteTest, TheHostKeepsOneSuitePerNameAndVersion)
{
    HostSim::Host::MessageScope const scope(host);
    void const* table = nullptr;
    // The host's suite registry is used directly, without going through a plug-in message.
    ASSERT_EQ(host.suites().acquire(kSPSuitesSuite, kSPSuitesSuiteVersion, &table), kNoErr);
    auto const* suites = static_cast<SPSuitesSuite const*>(table);
    NimbrelLayerMetadataSuite const other{};
    SPSuiteRef added = nullptr;
    // A second table under the same name and version is refused, even though the client plug-in is
    // the one adding it.
    EXPECT_EQ(suites->AddSuite(nullptr, client.getRef(), kNimbrelLayerMetadataSuite, kNimbrelLayerMetadataSuiteVersion,
                               kNimbrelLayerMetadataSuiteVersion, &other, &added),
              kBadParameterErr);
    void const* found = nullptr;
    EXPECT_EQ(suites->AcquireSuite(nullptr, kNimbrelLayerMetadataSuite, kNimbrelLayerMetadataSuiteVersion,
                                   kNimbrelLayerMetadataSuiteVersion, &found),
              kNoErr);
    // Acquiring still yields the bundle's table, not `other`.
    EXPECT_NE(found, &other);
    // This release balances the acquire just above.
    EXPECT_EQ(host.suites().release(kNimbrelLayerMetadataSuite, kNimbrelLayerMetadataSuiteVersion), kNoErr);
    // At version 1002 the host finds no suite. Nothing was acquired, so nothing needs to be
    // released.
    EXPECT_EQ(suites->AcquireSuite(nullptr, kNimbrelLayerMetadataSuite, 1002, 1002, &found), kSuiteNotFoundErr);
    // A null suite name is refused with kBadParameterErr.
    EXPECT_EQ(suites->AddSuite(nullptr, client.getRef(), nullptr, 1, 1, &other, &added), kBadParameterErr);
    // This release balances the acquire of the suites suite at the start of the test.
    EXPECT_EQ(host.suites().release(kSPSuitesSuite, kSPSuitesSuiteVersion), kNoErr);
}

} // namespace
} // namespace Nimbrel::AISorvanta
