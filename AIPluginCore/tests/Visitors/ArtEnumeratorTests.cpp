// The document walk and its contract with the visitor: the calls for every kind of structure, what skip and
// stop do at every level, deletion during a walk, refused text and the queued text changes.
#include "AIPluginCore/Art.h"
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AITextFrameSuite.h"
#include "HostSDK/ATESuites.h"
#include "SystemCore/tests/Support/LogCapture.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gmock/gmock.h>

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using AIPluginCore::Visitors::ArtEnumerator;
using AIPluginCore::Visitors::ArtVisitor;
using Lines = std::vector<std::string>;

namespace {

// Walks the loaded document with a tracing visitor and returns its trace. `replies` maps a trace
// line, such as "visitPath a", to the answer given at that line. Lines not in the map, and every
// line by default, are answered with visit.
class ArtEnumeratorWalk : public WalkHost {
protected:
    Lines walk(std::map<std::string, ArtVisitor::VisitReply> const& replies = {})
    {
        Lines trace;
        TraceVisitor visitor(*this, trace);
        visitor.replies = replies;
        ArtEnumerator().enumerate(noDocument, visitor);
        return trace;
    }
};

// One layer "L" holding the given art.
std::string oneLayer(std::string const& art) { return R"({"layers": [{"name": "L", "art": [)" + art + "]}]}"; }

// The lines of a walk of one layer "L" around the given lines.
Lines inLayer(Lines const& lines)
{
    // A layer's art is walked as a group named "<L>" nested inside the layer, so each expected
    // walk is wrapped in both the layer and that group.
    Lines all{"beginVisiting", "beginVisitLayer L", "beginVisitGroup <L>"};
    all.insert(all.end(), lines.begin(), lines.end());
    all.insert(all.end(), {"endVisitGroup <L>", "endVisitLayer L", "endVisiting"});
    return all;
}

TEST_F(ArtEnumeratorWalk, EachStructureIsWalkedInItsOrder)
{
    struct Row {
        char const* structure;
        std::string art;
        Lines expected;
        Lines log = {};
    };
    // Each row is one structure alone in layer L. The rows show these rules: a path's paint comes
    // between beginVisitArt and endVisitArt, fill before stroke, each style followed by its
    // colour. A compound path walks its paths without paint and then paints itself with its first
    // path's fill. An empty compound path is still begun and ended as art. Glyph-run ranges count
    // characters across the whole frame ("e" on the second line is 4-5). Only runs with fillOn and
    // a fill visit paint.
    Row const rows[] = {
        {"path", R"({"type": "path", "id": "a", "fill": {"cmyk": [0, 0, 0, 1]}, "stroke": {"gray": 0.5}})",
         {"visitPath a", "beginVisitArt a", "visitFillStyle cmyk 0 0 0 1", "visitColor cmyk 0 0 0 1",
          "visitStrokeStyle gray 0.5", "visitColor gray 0.5", "endVisitArt a"}},
        {"compound path: its paths without paint, then its paint (the first path's)",
         R"({"type": "compound", "id": "c", "children": [{"type": "path", "id": "p1", "fill": {"gray": 0.25}},
                                                        {"type": "path", "id": "p2", "fill": {"gray": 1}}]})",
         {"beginVisitCompoundPath c", "visitPath p1", "visitPath p2", "endVisitCompoundPath c", "beginVisitArt c",
          "visitFillStyle gray 0.25", "visitColor gray 0.25", "endVisitArt c"}},
        {"empty compound path: no paint to visit",
         R"({"type": "compound", "id": "c", "children": []})",
         {"beginVisitCompoundPath c", "endVisitCompoundPath c", "beginVisitArt c", "endVisitArt c"}},
        {"nested groups, sibling order",
         R"({"type": "group", "id": "g1", "children": [
              {"type": "group", "id": "g2", "children": [{"type": "path", "id": "a"}]},
              {"type": "path", "id": "b"}]})",
         {"beginVisitGroup g1", "beginVisitGroup g2", "visitPath a", "beginVisitArt a", "endVisitArt a",
          "endVisitGroup g2", "visitPath b", "beginVisitArt b", "endVisitArt b", "endVisitGroup g1"}},
        {"clip group: the walk treats the clipping path as any path",
         R"({"type": "group", "id": "g", "children": [{"type": "path", "id": "mask", "clip": true},
                                                     {"type": "path", "id": "a"}]})",
         {"beginVisitGroup g", "visitPath mask", "beginVisitArt mask", "endVisitArt mask", "visitPath a",
          "beginVisitArt a", "endVisitArt a", "endVisitGroup g"}},
        {"text: frame, lines, glyph runs in order, the paint of each run",
         R"({"type": "text", "id": "t", "lines": [[{"text": "ab", "fill": {"gray": 1}, "fillOn": true},
                                                  {"text": "cd", "fillOn": false}], [{"text": "e"}]]})",
         {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "visitTextLine", "visitTextGlyphRun 0-2",
          "visitFillStyle gray 1", "visitColor gray 1", "visitTextGlyphRun 2-4", "visitTextLine",
          "visitTextGlyphRun 4-5", "endVisitTextRuns t"}},
        {"placed, foreign and plug-in art: one visit each, no paint",
         R"({"type": "placed", "id": "p", "fill": {"gray": 1}}, {"type": "foreign", "id": "f"},
            {"type": "plugin", "id": "x"})",
         {"visitPlaced p", "visitForeign f", "visitPluginArt x"}},
        {"raster: colourised images paint their fill only",
         R"({"type": "raster", "id": "r", "space": "gray", "colorized": true, "fill": {"gray": 0.5},
             "stroke": {"gray": 1}},
            {"type": "raster", "id": "photo", "space": "rgb", "fill": {"gray": 0.5}})",
         {"visitRaster r", "beginVisitArt r", "visitFillStyle gray 0.5", "visitColor gray 0.5", "endVisitArt r",
          "visitRaster photo", "beginVisitArt photo", "endVisitArt photo"}},
        {"unknown art type: warned once, then visited",
         R"({"type": 11, "id": "mesh", "fill": {"gray": 1}})",
         {"visitUnknown mesh 11"},
         {"WARN unknown art type while enumerating 11"}},
    };
    // Also from the rows: placed, foreign and plug-in art get one visit and no paint, even when
    // given a fill. A colourised gray raster visits its fill but not its stroke, and an rgb raster
    // visits no paint at all. An unknown type number visits once with that number and logs one
    // warning.
    for (Row const& row : rows) {
        load(oneLayer(row.art));
        // The capture starts after load, so only log lines written by the walk are compared with
        // the row.
        LogCapture const log(AIPluginCore::getLogger());
        EXPECT_EQ(walk(), inLayer(row.expected)) << row.structure;
        EXPECT_EQ(log.lines(), row.log) << row.structure;
    }
}

// Two layers: L1 with a group of two paths and a text of two runs, L2 with one path.
std::string const kTwoLayers = R"({"layers": [
  {"name": "L1", "art": [
    {"type": "group", "id": "g", "children": [{"type": "path", "id": "a", "fill": {"gray": 1}}, {"type": "path", "id": "b"}]},
    {"type": "text", "id": "t", "lines": [[{"text": "ab"}, {"text": "c", "fillOn": true, "fill": {"gray": 0}}]]}]},
  {"name": "L2", "art": [{"type": "path", "id": "c"}]}]})";

// The walk of group g in layer L1: path a with its grey fill, then unpainted path b.
Lines const kGroup = {"beginVisitGroup g", "visitPath a", "beginVisitArt a", "visitFillStyle gray 1",
                      "visitColor gray 1", "endVisitArt a", "visitPath b", "beginVisitArt b", "endVisitArt b",
                      "endVisitGroup g"};
// Text t's two runs share one line; only the second run, "c" at 2-3, is filled, so its paint
// follows it.
Lines const kText = {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "visitTextLine",
                     "visitTextGlyphRun 0-2", "visitTextGlyphRun 2-3", "visitFillStyle gray 0", "visitColor gray 0",
                     "endVisitTextRuns t"};
// The whole second layer; it shows whether the walk went on past L1.
Lines const kLayer2 = {"beginVisitLayer L2", "beginVisitGroup <L2>", "visitPath c", "beginVisitArt c", "endVisitArt c",
                       "endVisitGroup <L2>", "endVisitLayer L2"};

// The walk begins, then layer L1 and its own group "<L1>".
Lines const kLayer1Begin = {"beginVisiting", "beginVisitLayer L1", "beginVisitGroup <L1>"};
Lines const kLayer1End = {"endVisitGroup <L1>", "endVisitLayer L1"};

TEST_F(ArtEnumeratorWalk, SkipAndStopAtEveryLevel)
{
    load(kTwoLayers);
    constexpr auto kSkip = ArtVisitor::kSkip;
    constexpr auto kStop = ArtVisitor::kStop;
    struct Row {
        std::string line;
        ArtVisitor::VisitReply reply;
        Lines expected;
    };
    // Each row answers skip or stop at one line, and the rows show how far each answer reaches.
    // Skip drops that node's contents but still ends the node: a skipped layer is ended without
    // its group being begun. Stop at any structural level goes straight to endVisiting and ends no
    // open group or layer. Inside text runs, a stop still calls endVisitTextRuns before
    // endVisiting.
    Row const rows[] = {
        {"", ArtVisitor::kVisit, concat({kLayer1Begin, kGroup, kText, kLayer1End, kLayer2, {"endVisiting"}})},
        {"beginVisitLayer L1", kSkip, concat({{"beginVisiting", "beginVisitLayer L1", "endVisitLayer L1"}, kLayer2,
                                              {"endVisiting"}})},
        {"beginVisitLayer L1", kStop, {"beginVisiting", "beginVisitLayer L1", "endVisiting"}},
        {"beginVisitGroup <L1>", kSkip, concat({kLayer1Begin, kLayer1End, kLayer2, {"endVisiting"}})},
        {"beginVisitGroup g", kSkip,
         concat({kLayer1Begin, {"beginVisitGroup g", "endVisitGroup g"}, kText, kLayer1End, kLayer2, {"endVisiting"}})},
        {"beginVisitGroup g", kStop, concat({kLayer1Begin, {"beginVisitGroup g", "endVisiting"}})},
        {"visitPath a", kSkip,
         concat({kLayer1Begin, {"beginVisitGroup g", "visitPath a", "visitPath b", "beginVisitArt b", "endVisitArt b",
                                "endVisitGroup g"},
                 kText, kLayer1End, kLayer2, {"endVisiting"}})},
        {"visitPath a", kStop, concat({kLayer1Begin, {"beginVisitGroup g", "visitPath a", "endVisiting"}})},
        {"visitFillStyle gray 1", kStop,
         concat({kLayer1Begin, {"beginVisitGroup g", "visitPath a", "beginVisitArt a", "visitFillStyle gray 1",
                                "endVisitArt a", "visitPath b", "beginVisitArt b", "endVisitArt b", "endVisitGroup g"},
                 kText, kLayer1End, kLayer2, {"endVisiting"}})},
        {"visitText t", kSkip, concat({kLayer1Begin, kGroup, {"visitText t"}, kLayer1End, kLayer2, {"endVisiting"}})},
        {"visitText t", kStop, concat({kLayer1Begin, kGroup, {"visitText t", "endVisiting"}})},
        {"beginVisitTextRuns t", kSkip,
         concat({kLayer1Begin, kGroup, {"visitText t", "beginVisitTextRuns t", "endVisitTextRuns t"}, kLayer1End, kLayer2,
                 {"endVisiting"}})},
        {"beginVisitTextRuns t", kStop,
         concat({kLayer1Begin, kGroup, {"visitText t", "beginVisitTextRuns t", "endVisiting"}})},
        {"visitTextFrame", kSkip,
         concat({kLayer1Begin, kGroup, {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "endVisitTextRuns t"},
                 kLayer1End, kLayer2, {"endVisiting"}})},
        {"visitTextFrame", kStop,
         concat({kLayer1Begin, kGroup,
                 {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "endVisitTextRuns t", "endVisiting"}})},
        {"visitTextLine", kSkip,
         concat({kLayer1Begin, kGroup,
                 {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "visitTextLine", "endVisitTextRuns t"},
                 kLayer1End, kLayer2, {"endVisiting"}})},
        {"visitTextLine", kStop,
         concat({kLayer1Begin, kGroup,
                 {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "visitTextLine", "endVisitTextRuns t",
                  "endVisiting"}})},
        {"visitTextGlyphRun 2-3", kSkip,
         concat({kLayer1Begin, kGroup,
                 {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "visitTextLine", "visitTextGlyphRun 0-2",
                  "visitTextGlyphRun 2-3", "endVisitTextRuns t"},
                 kLayer1End, kLayer2, {"endVisiting"}})},
        {"visitTextGlyphRun 0-2", kStop,
         concat({kLayer1Begin, kGroup,
                 {"visitText t", "beginVisitTextRuns t", "visitTextFrame", "visitTextLine", "visitTextGlyphRun 0-2",
                  "endVisitTextRuns t", "endVisiting"}})},
        {"beginVisitLayer L2", kStop, concat({kLayer1Begin, kGroup, kText, kLayer1End, {"beginVisitLayer L2", "endVisiting"}})},
    };
    for (Row const& row : rows) {
        std::map<std::string, ArtVisitor::VisitReply> replies;
        // The row with an empty line sets no reply, giving the full walk that the other rows are
        // compared with.
        if (!row.line.empty()) replies[row.line] = row.reply;
        // The failure message names the line and the answer the row tested.
        EXPECT_EQ(walk(replies), row.expected) << row.line << " answering " << row.reply;
    }
}

TEST_F(ArtEnumeratorWalk, ADocumentWithoutLayersIsBegunAndEnded)
{
    // A document with no layers still calls both beginVisiting and endVisiting.
    load(R"({"layers": []})");
    EXPECT_EQ(walk(), (Lines{"beginVisiting", "endVisiting"}));
}

TEST_F(ArtEnumeratorWalk, AHostFailureOfTheWalkThrowsAndEndsNothing)
{
    load(kTwoLayers);
    // The host suite is set to fail a later GetArtSibling call with kBadParameterErr.
    host.failAfter(kAIArtSuite, "GetArtSibling", kBadParameterErr, 1);
    Lines trace;
    TraceVisitor visitor(*this, trace);
    // The host error surfaces as the library's generic exception.
    EXPECT_THROW_WITH_TEXT(ArtEnumerator().enumerate(noDocument, visitor), AIPluginCore::Exceptions::Exception,
                           "Generic AIPluginCore Exception");
    // Once the walk has thrown, nothing is ended, not even the walk itself: the trace stops after
    // the group was begun.
    EXPECT_EQ(trace, concat({kLayer1Begin, {"beginVisitGroup g"}}));
}

// Deletes the object named `victim` while `visited` is visited, and answers visit.
class Deleting : public TraceVisitor {
public:
    Deleting(WalkHost& host, Lines& trace, std::string visited, std::string victim)
        : TraceVisitor(host, trace), mHost(host), mVisited(std::move(visited)), mVictim(std::move(victim))
    {
    }
    // Traces first, so the deleted object's visit still shows in the trace. The disposal happens
    // only after the visit of the path named mVisited, and the tracing visitor's own reply is
    // returned unchanged.
    VisitReply visitPath(AIArtHandle& art) override
    {
        VisitReply const reply = TraceVisitor::visitPath(art);
        if (mHost.nameOf(art) == mVisited) {
            // Disposes the victim through the host art suite while the enumerator is still
            // positioned on the visited path.
            EXPECT_EQ(sAIArt->DisposeArt(mHost.art(mVictim)), kNoErr);
        }
        return reply;
    }

private:
    WalkHost& mHost;
    std::string mVisited;
    std::string mVictim;
};

// Deleting the path being visited is allowed.
TEST_F(ArtEnumeratorWalk, TheVisitedObjectMayBeDeletedAndTheWalkGoesOnWithItsNextSibling)
{
    load(kTwoLayers);
    Lines trace;
    Deleting visitor(*this, trace, "a", "a");
    ArtEnumerator().enumerate(noDocument, visitor);
    // Path a is neither begun as art nor painted after its deletion; the walk goes on with its
    // sibling b and finishes normally.
    EXPECT_EQ(trace, concat({kLayer1Begin, {"beginVisitGroup g", "visitPath a", "visitPath b", "beginVisitArt b",
                                            "endVisitArt b", "endVisitGroup g"},
                             kText, kLayer1End, kLayer2, {"endVisiting"}}));
    // The fixture's search for id "a" returns 0, confirming the object is gone from the document.
    EXPECT_EQ(documents.findArt(reinterpret_cast<HostSim::Handle>(current), "a"), 0u);
}

// Deleting a different object, here path b, which the walk has not reached yet, while visiting a
// makes the walk throw.
TEST_F(ArtEnumeratorWalk, DeletingAnotherObjectThanTheVisitedOneFailsTheWalk)
{
    load(kTwoLayers);
    Lines trace;
    Deleting visitor(*this, trace, "a", "b");
    EXPECT_THROW(ArtEnumerator().enumerate(noDocument, visitor), AIPluginCore::Exceptions::Exception);
    // As with any failure that throws, endVisiting is never called.
    EXPECT_THAT(trace, ::testing::Not(::testing::Contains("endVisiting")));
}

TEST_F(ArtEnumeratorWalk, ARefusedTextIsWarnedAndTheWalkGoesOnWithTheNextObject)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "text", "id": "t1", "lines": [[{"text": "a"}]]},
                                              {"type": "text", "id": "t2", "lines": [[{"text": "b"}]]}]},
                        {"name": "M", "art": [{"type": "path", "id": "p"}]}]})");
    // Only the next request for a text frame is refused, so t1 loses its text while t2 is read
    // normally.
    host.failNext(kAITextFrameSuite, "GetATETextFrame", kBadParameterErr);
    LogCapture const log(AIPluginCore::getLogger());
    Lines const trace = walk();
    // t1's runs are still begun and ended, with no frame, line or run inside. The walk then goes
    // on with t2 and with the next layer, M.
    EXPECT_EQ(trace, (Lines{"beginVisiting", "beginVisitLayer L", "beginVisitGroup <L>", "visitText t1",
                            "beginVisitTextRuns t1", "endVisitTextRuns t1", "visitText t2", "beginVisitTextRuns t2",
                            "visitTextFrame", "visitTextLine", "visitTextGlyphRun 0-1", "endVisitTextRuns t2",
                            "endVisitGroup <L>", "endVisitLayer L", "beginVisitLayer M", "beginVisitGroup <M>",
                            "visitPath p", "beginVisitArt p", "endVisitArt p", "endVisitGroup <M>", "endVisitLayer M",
                            "endVisiting"}));
    // The warning is logged once and carries the host's numeric error code.
    EXPECT_EQ(log.lines(), (Lines{"WARN the host refused the text of a text object (error " +
                                  std::to_string(kBadParameterErr) + "); going on with the next object"}));
}

// Recolours every colour it is shown to four-colour magenta; answers skip for the runs of the texts named.
class Recolouring : public TraceVisitor {
public:
    using TraceVisitor::TraceVisitor;
    std::function<void()> beforeApplying;

    // Traces the colour as it was before changing it, then turns every colour into four-colour
    // magenta (cmyk 0 1 0 0). It sets `changed` so the new colour is written back, and always
    // answers visit.
    VisitReply visitColor(AIColor& color, bool& changed) override
    {
        TraceVisitor::visitColor(color, changed);
        color.kind = kFourColor;
        color.c.f = AIFourColorStyle{0, 1, 0, 0};
        changed = true;
        return kVisit;
    }
    // The hook runs before the tracing visitor's own end of the runs, so it sees the document as
    // it was at that moment.
    void endVisitTextRuns(AIArtHandle& art) override
    {
        if (beforeApplying) beforeApplying();
        TraceVisitor::endVisitTextRuns(art);
    }
};

// Refuses the text runs of one text object.
class RefuseRuns : public AIPluginCore::Visitors::ArtVisitorFilter {
public:
    // Answers false for the runs of the named text only; every other text's runs pass this filter.
    RefuseRuns(WalkHost& host, std::string name) : ArtVisitorFilter(true), mHost(host), mName(std::move(name)) {}
    bool shouldVisitTextRuns(AIArtHandle const& art) const override { return mHost.nameOf(art) != mName; }

private:
    WalkHost& mHost;
    std::string mName;
};

TEST_F(ArtEnumeratorWalk, TextChangesWaitForTheEndOfTheirRunsAndAreAppliedOnce)
{
    load(R"({"layers": [{"name": "L", "art": [
      {"type": "text", "id": "t1", "lines": [[{"text": "ab", "fillOn": true, "fill": {"gray": 1}}]]},
      {"type": "text", "id": "t2", "lines": [[{"text": "cd", "fillOn": true, "fill": {"gray": 1}}]]}]}]})");
    Lines trace;
    Recolouring visitor(*this, trace);
    // A filter skips the runs of t2: the visitor's queue is then not emptied when they begin.
    visitor.addFilterInBack(std::make_unique<RefuseRuns>(*this, "t2"));
    nlohmann::json const gray = {{"gray", 1}};
    std::vector<nlohmann::json> seen;
    // Each end of text runs records text t1's first run fill as the document shows it at that
    // moment.
    visitor.beforeApplying = [&] { seen.push_back(dump()["layers"][0]["art"][0]["lines"][0][0]["fill"]); };
    ArtEnumerator().enumerate(noDocument, visitor);

    // Inside the runs of t1 its text was still grey; afterwards it is magenta and t2 is untouched.
    ASSERT_EQ(seen.size(), 2u);
    // At the end of t1's own runs, its recolouring was still only queued.
    EXPECT_EQ(seen[0], gray);
    nlohmann::json const after = dump()["layers"][0]["art"];
    EXPECT_EQ(after[0]["lines"][0][0]["fill"], (nlohmann::json{{"cmyk", {0, 1, 0, 0}}}));
    // t2's runs were never visited, so its grey fill was never offered for recolouring.
    EXPECT_EQ(after[1]["lines"][0][0]["fill"], gray);
    // The change of t1 was applied once: the runs of t2 (skipped) did not apply it again.
    EXPECT_EQ(host.countCalls(kATETextRangeSuite, "SetLocalCharFeatures"), 1u);
}

TEST_F(ArtEnumeratorWalk, OneObjectWalkedAsInALayerIsBegunInsideTheLayer)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "group", "id": "g", "children": [{"type": "path", "id": "a"}]}]},
                        {"name": "M", "art": []}]})");
    // The object walked is group g from layer L, but it is walked against layer M, which it does
    // not belong to.
    AIPluginCore::DocumentPtr doc = document();
    auto object = std::make_shared<AIPluginCore::Art>(art("g"));
    AIPluginCore::Layer other(doc, layer("M"));
    Lines trace;
    TraceVisitor visitor(*this, trace);
    // With a layer given, the layer is begun before beginVisiting and ended after endVisiting. The
    // group itself is walked directly, with no layer group "<M>" around it.
    object->acceptArtVisitor(object, other, doc, visitor);
    EXPECT_EQ(trace, (Lines{"beginVisitLayer M", "beginVisiting", "beginVisitGroup g", "visitPath a", "beginVisitArt a",
                            "endVisitArt a", "endVisitGroup g", "endVisiting", "endVisitLayer M"}));
    // Without a layer no layer operation is called.
    trace.clear();
    // The overload without a layer walks the same object with only the walk's own begin and end
    // around it.
    object->acceptArtVisitor(object, doc, visitor);
    EXPECT_EQ(trace, (Lines{"beginVisiting", "beginVisitGroup g", "visitPath a", "beginVisitArt a", "endVisitArt a",
                            "endVisitGroup g", "endVisiting"}));
}

} // namespace
