// The check-and-act walk: which checker and actor operations run, in which order, for each answer of the
// checker and the filters.
#include "AIPluginCore/AllColorsChecker.h"
#include "AIPluginCore/AllPaintStylesChecker.h"
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"

#include <set>

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AIPluginCore::Visitors;
using AIPluginCore::DocumentPtr;
using AIPluginCore::Layer;
using Lines = std::vector<std::string>;

namespace {

// Answers true to the checks named in `yes` ("checkPath a"), the begin replies of `replies`, and records
// every call as "checker <operation> <node>".
class RecordingChecker : public Checkers::ArtChecker {
public:
    // `yes` holds the check lines to accept and `replies` the answers for begin lines. Checks
    // record a trace line and answer by membership in `yes`; begin operations record a trace line
    // and answer from `replies`, defaulting to visit. Other operations only record a trace line.
    RecordingChecker(WalkHost& host, Lines& trace) : ArtChecker(false), mHost(host), mTrace(trace) {}
    std::set<std::string> yes;
    std::map<std::string, ArtVisitor::VisitReply> replies;

    // beginVisiting and endVisiting, like the end operations, only record; they give no answer
    // that could steer the walk.
    void beginVisiting(DocumentPtr&) override { mTrace.push_back("checker beginVisiting"); }
    void endVisiting(DocumentPtr&) override { mTrace.push_back("checker endVisiting"); }
    ArtVisitor::VisitReply beginVisitLayer(Layer& layer) override { return reply("beginVisitLayer " + layer.getName()); }
    void endVisitLayer(Layer& layer) override { mTrace.push_back("checker endVisitLayer " + layer.getName()); }
    ArtVisitor::VisitReply beginVisitGroup(AIArtHandle& group) override { return reply("beginVisitGroup " + name(group)); }
    void endVisitGroup(AIArtHandle& group) override { mTrace.push_back("checker endVisitGroup " + name(group)); }
    ArtVisitor::VisitReply beginVisitCompoundPath(AIArtHandle& art) override
    {
        return reply("beginVisitCompoundPath " + name(art));
    }
    void endVisitCompoundPath(AIArtHandle& art) override { mTrace.push_back("checker endVisitCompoundPath " + name(art)); }
    bool checkLayerBefore(Layer& layer) override { return check("checkLayerBefore " + layer.getName()); }
    bool checkLayerAfter(Layer& layer) override { return check("checkLayerAfter " + layer.getName()); }
    bool checkGroupBefore(AIArtHandle& group) override { return check("checkGroupBefore " + name(group)); }
    bool checkGroupAfter(AIArtHandle& group) override { return check("checkGroupAfter " + name(group)); }
    bool checkPath(AIArtHandle& art) override { return check("checkPath " + name(art)); }
    bool checkRaster(AIArtHandle& art) override { return check("checkRaster " + name(art)); }
    bool checkPlaced(AIArtHandle& art) override { return check("checkPlaced " + name(art)); }
    bool checkForeign(AIArtHandle& art) override { return check("checkForeign " + name(art)); }
    bool checkPluginArt(AIArtHandle& art) override { return check("checkPluginArt " + name(art)); }
    bool checkUnknown(AIArtHandle& art, short type) override
    {
        return check("checkUnknown " + name(art) + " " + std::to_string(type));
    }
    bool checkTextBefore(AIArtHandle& art) override { return check("checkTextBefore " + name(art)); }
    bool checkTextAfter(AIArtHandle& art) override { return check("checkTextAfter " + name(art)); }
    ArtVisitor::VisitReply beginVisitTextRuns(AIArtHandle& art) override { return reply("beginVisitTextRuns " + name(art)); }
    void endVisitTextRuns(AIArtHandle& art) override { mTrace.push_back("checker endVisitTextRuns " + name(art)); }
    bool checkTextFrame(ATE::ITextFrame&) override { return check("checkTextFrame"); }
    bool checkTextLine(ATE::ITextLine&) override { return check("checkTextLine"); }
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override { return check("checkTextGlyphRun " + describe(run)); }
    bool checkFillStyle(AIFillStyle const& fill) override { return check("checkFillStyle " + describe(fill.color)); }
    bool checkStrokeStyle(AIStrokeStyle const& stroke) override
    {
        return check("checkStrokeStyle " + describe(stroke.color));
    }
    bool checkColor(AIColor const& color) override { return check("checkColor " + describe(color)); }

private:
    std::string name(AIArtHandle art) { return mHost.nameOf(art); }
    // Records the check before answering, so rejected checks also appear in the trace.
    bool check(std::string const& line)
    {
        mTrace.push_back("checker " + line);
        return yes.count(line) != 0;
    }
    // A begin line missing from `replies` answers visit, so the walk goes on by default.
    ArtVisitor::VisitReply reply(std::string const& line)
    {
        mTrace.push_back("checker " + line);
        auto const it = replies.find(line);
        return it == replies.end() ? ArtVisitor::kVisit : it->second;
    }

    WalkHost& mHost;
    Lines& mTrace;
};

// Records every call as "actor <operation> <node>".
class RecordingActor : public Actors::ArtActor {
public:
    // Shares the checker's trace, so the order of checker and actor calls shows in one list. Every
    // call only records; none sets the `changed` flags.
    RecordingActor(WalkHost& host, Lines& trace) : mHost(host), mTrace(trace) {}

    void beginVisiting(DocumentPtr&, ArtVisitor&) override { record("beginVisiting"); }
    void endVisiting(DocumentPtr&, ArtVisitor&) override { record("endVisiting"); }
    void beginVisitLayer(Layer& layer) override { record("beginVisitLayer " + layer.getName()); }
    void endVisitLayer(Layer& layer) override { record("endVisitLayer " + layer.getName()); }
    void beginVisitGroup(AIArtHandle& art) override { record("beginVisitGroup " + name(art)); }
    void endVisitGroup(AIArtHandle& art) override { record("endVisitGroup " + name(art)); }
    void beginVisitCompoundPath(AIArtHandle& art) override { record("beginVisitCompoundPath " + name(art)); }
    void endVisitCompoundPath(AIArtHandle& art) override { record("endVisitCompoundPath " + name(art)); }
    void beginVisitArt(AIArtHandle& art) override { record("beginVisitArt " + name(art)); }
    void endVisitArt(AIArtHandle& art) override { record("endVisitArt " + name(art)); }
    void actOnLayer(Layer& layer) override { record("actOnLayer " + layer.getName()); }
    void actOnGroup(AIArtHandle& art) override { record("actOnGroup " + name(art)); }
    void actOnPath(AIArtHandle& art) override { record("actOnPath " + name(art)); }
    void actOnRaster(AIArtHandle& art) override { record("actOnRaster " + name(art)); }
    void actOnPlaced(AIArtHandle& art) override { record("actOnPlaced " + name(art)); }
    void actOnForeign(AIArtHandle& art) override { record("actOnForeign " + name(art)); }
    void actOnPluginArt(AIArtHandle& art) override { record("actOnPluginArt " + name(art)); }
    void actOnUnknown(AIArtHandle& art, short type) override
    {
        record("actOnUnknown " + name(art) + " " + std::to_string(type));
    }
    void actOnText(AIArtHandle& art) override { record("actOnText " + name(art)); }
    void beginVisitTextRuns(AIArtHandle& art) override { record("beginVisitTextRuns " + name(art)); }
    void endVisitTextRuns(AIArtHandle& art) override { record("endVisitTextRuns " + name(art)); }
    void actOnTextFrame(ATE::ITextFrame&) override { record("actOnTextFrame"); }
    void actOnTextLine(ATE::ITextLine&) override { record("actOnTextLine"); }
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override { record("actOnTextGlyphRun " + describe(run)); }
    void actOnFillStyle(AIFillStyle& fill, bool&) override { record("actOnFillStyle " + describe(fill.color)); }
    void actOnStrokeStyle(AIStrokeStyle& stroke, bool&) override { record("actOnStrokeStyle " + describe(stroke.color)); }
    void actOnColor(AIColor& color, bool&) override { record("actOnColor " + describe(color)); }

private:
    std::string name(AIArtHandle art) { return mHost.nameOf(art); }
    void record(std::string const& line) { mTrace.push_back("actor " + line); }

    WalkHost& mHost;
    Lines& mTrace;
};

// Refuses the path of one name.
class RefusePath : public ArtVisitorFilter {
public:
    // Answers false for the path of the named id only.
    RefusePath(WalkHost& host, std::string name) : ArtVisitorFilter(true), mHost(host), mName(std::move(name)) {}
    bool shouldVisitPath(AIArtHandle const& art) const override { return mHost.nameOf(art) != mName; }

private:
    WalkHost& mHost;
    std::string mName;
};

class CheckAndAct : public WalkHost {
protected:
    CheckAndAct()
    {
        // Path a has a grey 0.5 fill; text t has one run, "x", at 0-1.
        load(R"({"layers": [{"name": "L", "art": [
          {"type": "path", "id": "a", "fill": {"gray": 0.5}},
          {"type": "text", "id": "t", "lines": [[{"text": "x"}]]}]}]})");
    }
    // Builds a check-and-act visitor from a recording checker and a recording actor that write to
    // the same trace. A filter, if given, is added at the back.
    Lines walk(std::set<std::string> const& yes, std::map<std::string, ArtVisitor::VisitReply> const& replies = {},
               std::unique_ptr<ArtVisitorFilter> filter = nullptr)
    {
        Lines trace;
        auto checker = std::make_unique<RecordingChecker>(*this, trace);
        checker->yes = yes;
        checker->replies = replies;
        CheckAndActArtVisitor visitor(std::move(checker), std::make_unique<RecordingActor>(*this, trace));
        if (filter) visitor.addFilterInBack(std::move(filter));
        ArtEnumerator().enumerate(noDocument, visitor);
        return trace;
    }
};

// At the start and end of the walk, the checker is called before the actor.
Lines const kBegin = {"checker beginVisiting", "actor beginVisiting"};
Lines const kEnd = {"checker endVisiting", "actor endVisiting"};
// checkLayerBefore comes before either begins the layer, and the actor begins the layer only after
// the checker's beginVisitLayer. checkGroupBefore comes only once both have begun the group.
Lines const kLayerBegin = {"checker checkLayerBefore L", "checker beginVisitLayer L", "actor beginVisitLayer L",
                           "checker beginVisitGroup <L>", "actor beginVisitGroup <L>", "checker checkGroupBefore <L>"};
// The after-checks of the group and the layer come before the checker ends that node; the actor
// ends it last.
Lines const kLayerEnd = {"checker checkGroupAfter <L>", "checker endVisitGroup <L>", "actor endVisitGroup <L>",
                         "checker checkLayerAfter L", "checker endVisitLayer L", "actor endVisitLayer L"};
// A rejected path gets no act, but the actor is still told where the art's paint begins and ends.
// The checker sees the fill style and its colour in between.
Lines const kPath = {"checker checkPath a", "actor beginVisitArt a", "checker checkFillStyle gray 0.5",
                     "checker checkColor gray 0.5", "actor endVisitArt a"};
// checkTextBefore precedes the runs; inside them the checker sees the frame, the line and the
// single run "x".
Lines const kTextBegin = {"checker checkTextBefore t", "checker beginVisitTextRuns t", "actor beginVisitTextRuns t",
                          "checker checkTextFrame", "checker checkTextLine", "checker checkTextGlyphRun 0-1"};
// checkTextAfter comes only after both checker and actor have ended the runs.
Lines const kTextEnd = {"checker endVisitTextRuns t", "actor endVisitTextRuns t", "checker checkTextAfter t"};

TEST_F(CheckAndAct, TheCheckerDecidesWhatTheActorActsOn)
{
    struct Row {
        char const* name;
        std::set<std::string> yes;
        std::map<std::string, ArtVisitor::VisitReply> replies;
        Lines expected;
    };
    // Rows from nothing accepted up to text accepted. An act comes right after its accepted check:
    // actOnPath comes before the path's paint. A layer accepted before is acted on as a whole; its
    // contents and its begin calls are skipped, but checkLayerAfter and both ends still run.
    Row const rows[] = {
        {"nothing accepted", {}, {}, concat({kBegin, kLayerBegin, kPath, kTextBegin, kTextEnd, kLayerEnd, kEnd})},
        {"a path accepted: acted on, and its paint still reaches the checker",
         {"checkPath a", "checkColor gray 0.5"},
         {},
         concat({kBegin, kLayerBegin,
                 {"checker checkPath a", "actor actOnPath a", "actor beginVisitArt a", "checker checkFillStyle gray 0.5",
                  "checker checkColor gray 0.5", "actor actOnColor gray 0.5", "actor endVisitArt a"},
                 kTextBegin, kTextEnd, kLayerEnd, kEnd})},
        {"a layer checked before: acted on as a whole, not walked, still ended",
         {"checkLayerBefore L"},
         {},
         concat({kBegin,
                 {"checker checkLayerBefore L", "actor actOnLayer L", "checker checkLayerAfter L",
                  "checker endVisitLayer L", "actor endVisitLayer L"},
                 kEnd})},
        {"a layer checked after", {"checkLayerAfter L"}, {},
         concat({kBegin, kLayerBegin, kPath, kTextBegin, kTextEnd,
                 {"checker checkGroupAfter <L>", "checker endVisitGroup <L>", "actor endVisitGroup <L>",
                  "checker checkLayerAfter L", "actor actOnLayer L", "checker endVisitLayer L", "actor endVisitLayer L"},
                 kEnd})},
        {"the checker stops at the layer: the actor is not told, both still end the walk",
         {},
         {{"beginVisitLayer L", ArtVisitor::kStop}},
         concat({kBegin, {"checker checkLayerBefore L", "checker beginVisitLayer L"}, kEnd})},
        {"a group checked before and after: acted on twice, walked between",
         {"checkGroupBefore <L>", "checkGroupAfter <L>"},
         {},
         concat({kBegin,
                 {"checker checkLayerBefore L", "checker beginVisitLayer L", "actor beginVisitLayer L",
                  "checker beginVisitGroup <L>", "actor beginVisitGroup <L>", "checker checkGroupBefore <L>",
                  "actor actOnGroup <L>"},
                 kPath, kTextBegin, kTextEnd,
                 {"checker checkGroupAfter <L>", "actor actOnGroup <L>", "checker endVisitGroup <L>",
                  "actor endVisitGroup <L>", "checker checkLayerAfter L", "checker endVisitLayer L",
                  "actor endVisitLayer L"},
                 kEnd})},
        {"the checker skips a group: the actor is not told, the group is still ended",
         {},
         {{"beginVisitGroup <L>", ArtVisitor::kSkip}},
         concat({kBegin,
                 {"checker checkLayerBefore L", "checker beginVisitLayer L", "actor beginVisitLayer L",
                  "checker beginVisitGroup <L>"},
                 kLayerEnd, kEnd})},
        {"a text checked before: acted on, its runs not walked",
         {"checkTextBefore t"},
         {},
         concat({kBegin, kLayerBegin, kPath, {"checker checkTextBefore t", "actor actOnText t"}, kLayerEnd, kEnd})},
        {"a text checked after: acted on after its runs ended",
         {"checkTextAfter t", "checkTextGlyphRun 0-1"},
         {},
         concat({kBegin, kLayerBegin, kPath,
                 {"checker checkTextBefore t", "checker beginVisitTextRuns t", "actor beginVisitTextRuns t",
                  "checker checkTextFrame", "checker checkTextLine", "checker checkTextGlyphRun 0-1",
                  "actor actOnTextGlyphRun 0-1", "checker endVisitTextRuns t", "actor endVisitTextRuns t",
                  "checker checkTextAfter t", "actor actOnText t"},
                 kLayerEnd, kEnd})},
    };
    // Each failure is labelled with the row's name.
    for (Row const& row : rows) EXPECT_EQ(walk(row.yes, row.replies), row.expected) << row.name;
}

TEST_F(CheckAndAct, AFilterThatRefusesAPathKeepsCheckerActorAndPaintAway)
{
    // The filter refuses path a before the checker is asked. checkPath, the actor's art calls and
    // the path's paint all disappear, even though "checkPath a" would have been accepted.
    Lines const trace = walk({"checkPath a"}, {}, std::make_unique<RefusePath>(*this, "a"));
    EXPECT_EQ(trace, concat({kBegin, kLayerBegin, kTextBegin, kTextEnd, kLayerEnd, kEnd}));
}

// Records the colours it is given.
class ColourActor : public Actors::ArtActor {
public:
    // Collects colours, fill styles and stroke styles as description lines in a caller-owned list;
    // it never sets `changed`.
    explicit ColourActor(Lines& colours) : mColours(colours) {}
    void actOnColor(AIColor& color, bool&) override { mColours.push_back(describe(color)); }
    void actOnFillStyle(AIFillStyle& fill, bool&) override { mColours.push_back("fill " + describe(fill.color)); }
    void actOnStrokeStyle(AIStrokeStyle& stroke, bool&) override
    {
        mColours.push_back("stroke " + describe(stroke.color));
    }

private:
    Lines& mColours;
};

TEST_F(CheckAndAct, TheReadyMadeCheckersAcceptEveryColourOrEveryPaint)
{
    load(R"({"customColors": [{"name": "Spot", "flags": "spot", "cmyk": [0, 1, 1, 0]}],
             "layers": [{"name": "L", "art": [
      {"type": "path", "id": "a", "fill": {"gradient": [{"gray": 0.5}, {"spot": "Spot", "tint": 1}]}, "stroke": "pattern"},
      {"type": "path", "id": "b", "fill": {"rgb": [1, 0, 0]}, "stroke": {"cmyk": [0, 0, 0, 1]}},
      {"type": "path", "id": "c", "fill": "none", "stroke": {"gray": 1}}]}]})");
    Lines colours;
    // With the all-colours checker, only actOnColor is reached. Each gradient stop gives a colour
    // (the spot stop shows as "custom"). The pattern stroke of a and the "none" fill of c give no
    // colour.
    CheckAndActArtVisitor colourWalk(std::make_unique<Checkers::AllColorsChecker>(), std::make_unique<ColourActor>(colours));
    ArtEnumerator().enumerate(noDocument, colourWalk);
    EXPECT_EQ(colours, (Lines{"gray 0.5", "custom", "rgb 1 0 0", "cmyk 0 0 0 1", "gray 1"}));

    colours.clear();
    // With the all-paint-styles checker, only the fill and stroke calls are reached, in
    // fill-then-stroke order. Gradient, pattern and "none" paints each count as a style, while
    // actOnColor is never reached.
    CheckAndActArtVisitor paintWalk(std::make_unique<Checkers::AllPaintStylesChecker>(),
                                    std::make_unique<ColourActor>(colours));
    ArtEnumerator().enumerate(noDocument, paintWalk);
    // A fill painted with no colour still reaches the paint checker.
    EXPECT_EQ(colours, (Lines{"fill gradient", "stroke pattern", "fill rgb 1 0 0", "stroke cmyk 0 0 0 1", "fill none",
                              "stroke gray 1"}));
}

} // namespace
