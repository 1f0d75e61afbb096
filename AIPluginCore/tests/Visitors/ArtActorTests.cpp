// The selecting actor and the changing actors' base, in check-and-act walks over a document.
#include "AIPluginCore/AllColorsChecker.h"
#include "AIPluginCore/ArtChanger.h"
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/ArtSelector.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"
#include "HostSDK/AIATEPaintSuite.h"

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AIPluginCore::Visitors;

namespace {

// Accepts only what the test names: paths by id, colours by their description, glyph runs by range.
class Choosing : public Checkers::ArtChecker {
public:
    // Only the three checks overridden here can accept anything: each builds a key from a kind
    // prefix and the test's own description of the node, then looks the key up in mYes. Every
    // other check keeps the base checker's answer.
    Choosing(WalkHost& host, std::set<std::string> yes) : ArtChecker(false), mHost(host), mYes(std::move(yes)) {}
    // The key looks like "path red": it uses the id the host gives the handle. So a path's own id,
    // not its group's, decides whether it is accepted.
    bool checkPath(AIArtHandle& art) override { return mYes.count("path " + mHost.nameOf(art)) != 0; }
    // The key looks like "color rgb 1 0 0". Any object painted with that colour, including a glyph
    // run, is accepted through this check.
    bool checkColor(AIColor const& color) override { return mYes.count("color " + describe(color)) != 0; }
    // The key is the run's character range within its frame, as "run 2-3" for the second run "c"
    // of text t.
    bool checkTextGlyphRun(ATE::IGlyphRun& run) override { return mYes.count("run " + describe(run)) != 0; }

private:
    // Maps handles back to the fixture's ids; the host must outlive the checker, which only holds
    // a reference.
    WalkHost& mHost;
    std::set<std::string> mYes;
};

class Selecting : public WalkHost {
protected:
    Selecting()
    {
        // There are two painted paths, one path selected beforehand, a compound path and a group,
        // each with children, and two texts. Text t has runs "ab" (0-2) and "c" (2-3), the second
        // filled grey 1; text u has a single run "d" (0-1).
        load(R"({"layers": [{"name": "L", "art": [
          {"type": "path", "id": "red", "fill": {"rgb": [1, 0, 0]}},
          {"type": "path", "id": "blue", "fill": {"rgb": [0, 0, 1]}},
          {"type": "path", "id": "kept", "selected": true},
          {"type": "compound", "id": "holes", "children": [{"type": "path", "id": "h1"}, {"type": "path", "id": "h2"}]},
          {"type": "group", "id": "g", "children": [{"type": "path", "id": "inside"}]},
          {"type": "text", "id": "t", "lines": [[{"text": "ab"}, {"text": "c", "fillOn": true, "fill": {"gray": 1}}]]},
          {"type": "text", "id": "u", "lines": [[{"text": "d"}]]}]}]})");
    }
    // Returns the ids that are selected after a walk whose checker accepts the keys in `yes` and
    // whose actor is the selector. The result therefore includes whatever was selected before the
    // walk.
    std::set<std::string> selectWith(std::set<std::string> yes)
    {
        // The visitor takes ownership of both the checker and the actor.
        CheckAndActArtVisitor visitor(std::make_unique<Choosing>(*this, std::move(yes)),
                                      std::make_unique<Actors::ArtSelector>());
        ArtEnumerator().enumerate(noDocument, visitor);
        std::set<std::string> selected;
        // Only these ids are read back, so an object left out of the list would never be reported
        // as selected.
        for (std::string const id : {"red", "blue", "kept", "holes", "h1", "h2", "g", "inside", "t", "u"})
            if ((attributes(id) & kAIArtSelected) != 0) selected.insert(id);
        return selected;
    }
};

TEST_F(Selecting, TheSelectorOnlyAddsWhatTheCheckerAccepted)
{
    struct Row {
        std::set<std::string> yes;
        std::set<std::string> selected;
    };
    // Each row lists the accepted keys and the selection expected afterwards. A group ("g") or
    // compound path ("holes") becomes selected when one of its paths is chosen. Text t is selected
    // through one of its runs: by range ("run 2-3"), or by that run's fill colour ("color gray
    // 1").
    Row const rows[] = {
        {{}, {"kept"}},
        {{"color rgb 1 0 0"}, {"red", "kept"}},
        {{"path blue", "path inside"}, {"blue", "kept", "g", "inside"}},
        // A compound path is selected through its paths.
        {{"path h1"}, {"kept", "holes", "h1"}},
        {{"run 2-3"}, {"kept", "t"}},
        {{"color gray 1"}, {"kept", "t"}},
    };
    for (Row const& row : rows) {
        // Resets the selection to "kept" alone before each row so rows don't accumulate. "kept" in
        // every expected set shows that the selector never deselects.
        actions.selectArt(current, {"kept"});
        EXPECT_EQ(selectWith(row.yes), row.selected) << ::testing::PrintToString(row.yes);
    }
}

// Queues a change of every glyph run it is shown: its fill becomes cyan.
class Recolour : public Actors::ArtChanger {
public:
    // `seen` is a caller-owned slot; the actor writes the visitor it was acting for into it.
    explicit Recolour(ArtVisitor*& seen) : mSeen(seen) {}
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override
    {
        // Records the visitor that is current while acting, for the test to compare with the
        // walking visitor.
        mSeen = getVisitor();
        // Builds character features whose fill is four-colour cyan, converted to an ATE paint
        // through the host paint suite.
        ATE::ICharFeatures features = ATE::ICharFeatures::New();
        AIColor cyan{};
        cyan.kind = kFourColor;
        cyan.c.f = AIFourColorStyle{1, 0, 0, 0};
        ATEApplicationPaintRef paint = nullptr;
        // ASSERT_EQ in a void function returns from it on failure, so a failed conversion queues
        // nothing.
        ASSERT_EQ(sAIATEPaint->GetATEApplicationPaint(&cyan, &paint), kNoErr);
        features.SetFillColor(ATE::IApplicationPaint(paint));
        features.SetFill(true);
        // The change is not applied here: it is queued on the walking visitor for the run's
        // character range, to be applied once the walk has finished with those runs.
        getVisitor()->pushTextChange(run.GetCharacterRange(), features);
    }
    // Lets the test read getVisitor() once the walk is over, when the actor no longer acts for any
    // visitor.
    ArtVisitor* after() const { return getVisitor(); }

private:
    ArtVisitor*& mSeen;
};

TEST_F(Selecting, AChangerQueuesTextChangesOnTheWalkingVisitor)
{
    ArtVisitor* seen = nullptr;
    auto actor = std::make_unique<Recolour>(seen);
    // The raw pointer is taken before ownership moves into the visitor; the visitor keeps the
    // actor alive for the rest of the test.
    Recolour const* changer = actor.get();
    // Only "run 0-1" is accepted, which matches text u's single run "d" and neither of t's runs
    // (0-2 and 2-3).
    CheckAndActArtVisitor visitor(std::make_unique<Choosing>(*this, std::set<std::string>{"run 0-1"}),
                                  std::move(actor));
    ArtEnumerator().enumerate(noDocument, visitor);
    EXPECT_EQ(seen, &visitor);
    // Outside the walk getVisitor() answers null: the actor is bound to a visitor only while being
    // walked.
    EXPECT_EQ(changer->after(), nullptr);
    // Art index 6 is text u (red, blue, kept, holes, g and t come first). Its first run now
    // carries the queued cyan fill, so the change was applied by the end of the walk.
    nlohmann::json const lines = dump()["layers"][0]["art"][6]["lines"];
    EXPECT_EQ(lines[0][0]["fill"], (nlohmann::json{{"cmyk", {1, 0, 0, 0}}})) << lines.dump();
}

} // namespace
