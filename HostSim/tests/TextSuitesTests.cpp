// The simulated host's text engine through the text classes: frames, lines and glyph runs with their ranges,
// character features replaced or merged, paint between text and art, stale objects, and every reference given
// back.
#include "HostSDK/AIATEPaintSuite.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AITextFrameSuite.h"
#include "HostSDK/ATEText.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/PaintState.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

ASErr noPlugin(char*, char*, void*) { return kNoErr; }

// Fixture for every test below: it fills the shared suite pointers from a fresh host and builds a
// document whose first layer holds the text "t" and the path "p". Those pointers are not members,
// so each fixture sets them again and the destructor clears them.
class TextSuites : public ::testing::Test {
protected:
    TextSuites()
    {
        // Every suite is acquired before the document is built, and each test can rely on all of
        // them being set.
        acquire(sAIArt, kAIArtSuite, kAIArtSuiteVersion);
        acquire(sAITextFrame, kAITextFrameSuite, kAITextFrameSuiteVersion);
        acquire(sAIATEPaint, kAIATEPaintSuite, kAIATEPaintSuiteVersion);
        acquire(sTextFrame, kATETextFrameSuite, kATETextFrameSuiteVersion);
        acquire(sTextLinesIterator, kATETextLinesIteratorSuite, kATETextLinesIteratorSuiteVersion);
        acquire(sTextLine, kATETextLineSuite, kATETextLineSuiteVersion);
        acquire(sGlyphRunsIterator, kATEGlyphRunsIteratorSuite, kATEGlyphRunsIteratorSuiteVersion);
        acquire(sGlyphRun, kATEGlyphRunSuite, kATEGlyphRunSuiteVersion);
        acquire(sTextRange, kATETextRangeSuite, kATETextRangeSuiteVersion);
        acquire(sCharFeatures, kATECharFeaturesSuite, kATECharFeaturesSuiteVersion);
        acquire(sApplicationPaint, kATEApplicationPaintSuite, kATEApplicationPaintSuiteVersion);
        document = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
          {"type": "text", "id": "t", "lines": [
            [{"text": "Ab", "fill": {"gray": 1}, "fillOn": true, "width": 2},
             {"text": "cd", "stroke": {"cmyk": [0, 1, 0, 0]}, "strokeOn": true, "strokeOverprint": true}],
            [{"text": "\u00e9f"}]]},
          {"type": "path", "id": "p"}]}]})"));
    }
    ~TextSuites() override
    {
        // The fixture destructor runs after the test body and all its locals are gone. Any text
        // wrapper or raw reference that was not given back by then fails the test.
        EXPECT_EQ(host.service<PaintState>().liveTextObjects(), 0u) << "a text reference was not given back";
        // Cleared so that no pointer into this host's suite tables outlives the host.
        sAIArt = nullptr;
        sAITextFrame = nullptr;
        sAIATEPaint = nullptr;
        sTextFrame = nullptr;
        sTextLinesIterator = nullptr;
        sTextLine = nullptr;
        sGlyphRunsIterator = nullptr;
        sGlyphRun = nullptr;
        sTextRange = nullptr;
        sCharFeatures = nullptr;
        sApplicationPaint = nullptr;
    }

    // This returns void because ASSERT_EQ can only be used in a void function. A failed assertion
    // returns from acquire alone, not from the constructor, and leaves the pointer unassigned.
    template <typename Suite>
    void acquire(Suite const*& pointer, char const* name, ASInt32 version)
    {
        void const* table = nullptr;
        ASSERT_EQ(host.basicSuite()->AcquireSuite(name, version, &table), kNoErr) << name;
        pointer = static_cast<Suite const*>(table);
    }

    // This uses EXPECT_EQ rather than ASSERT_EQ because the function returns a value. On failure
    // ref stays null and a null frame is returned.
    ATE::ITextFrame frame(std::string const& id)
    {
        ATETextFrameRef ref = nullptr;
        EXPECT_EQ(sAITextFrame->GetATETextFrame(actions.findArt(document, id), &ref), kNoErr);
        return ATE::ITextFrame(ref);
    }

    // Every glyph run of the text, line by line.
    std::vector<ATE::IGlyphRun> runs()
    {
        // Each call starts from a new frame and new iterators, so every call returns new wrappers.
        // The runs come line by line and, within a line, in visual order.
        std::vector<ATE::IGlyphRun> result;
        for (auto lines = frame("t").GetTextLinesIterator(); lines.IsNotDone(); lines.Next())
            for (auto each = lines.Item().GetVisualGlyphRunsIterator(); each.IsNotDone(); each.Next())
                result.push_back(each.Item());
        return result;
    }

    // The index art[0] is the text "t", because it comes before the path in the layer.
    json lines() { return actions.dump(document)["layers"][0]["art"][0]["lines"]; }

    Host host;
    LoadedPlugin& plugin = host.loadPlugin("Fake", noPlugin, "/plugins/Fake.aip");
    Host::MessageScope scope{host};
    DocumentActions actions{host};
    AIDocumentHandle document = nullptr;
};

TEST_F(TextSuites, RunsComeLineByLineWithTheirCharacterRangesAndFeatures)
{
    std::vector<std::pair<int, int>> ranges;
    for (ATE::IGlyphRun const& run : runs()) {
        ATE::ITextRange const range = run.GetCharacterRange();
        ranges.emplace_back(range.GetStart(), range.GetEnd());
    }
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 2}, {2, 4}, {4, 6}}));

    auto const all = runs();
    bool assigned = true;
    // The flag starts true, so a false afterwards shows that the getter wrote it.
    ATE::ICharFeatures const first = all[0].GetCharFeatures();
    EXPECT_TRUE(first.GetFill(&assigned));
    EXPECT_TRUE(assigned);
    EXPECT_FALSE(first.GetStroke(&assigned));
    EXPECT_FALSE(assigned);
    EXPECT_EQ(first.GetLineWidth(&assigned), 2);
    // An unassigned colour comes back as a null wrapper, not as a default colour.
    EXPECT_TRUE(first.GetStrokeColor(&assigned).IsNull());
    EXPECT_FALSE(assigned);
    ATE::ICharFeatures const second = all[1].GetCharFeatures();
    EXPECT_TRUE(second.GetStrokeOverPrint(&assigned));
    EXPECT_TRUE(assigned);
}

// ReplaceOrAdd keeps the first run's fill and width and only adds the overprint. Set replaces the
// second run's stroke and strokeOn entirely. The third run is not touched.
TEST_F(TextSuites, SetLocalCharFeaturesReplacesAndReplaceOrAddMergesOnlyTheAssignedFeatures)
{
    auto const all = runs();
    ATE::ICharFeatures features = ATE::ICharFeatures::New();
    features.SetStrokeOverPrint(true);
    all[0].GetCharacterRange().ReplaceOrAddLocalCharFeatures(features);
    all[1].GetCharacterRange().SetLocalCharFeatures(features);
    EXPECT_EQ(lines(), json::parse(R"([
        [{"text": "Ab", "fill": {"gray": 1}, "fillOn": true, "width": 2, "strokeOverprint": true},
         {"text": "cd", "strokeOverprint": true}],
        [{"text": "\u00e9f"}]])"));
    // The runs keep their ranges.
    std::vector<std::pair<int, int>> ranges;
    // The runs are fetched again after the change, so the ranges come from the changed document.
    for (ATE::IGlyphRun const& run : runs())
        ranges.emplace_back(run.GetCharacterRange().GetStart(), run.GetCharacterRange().GetEnd());
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 2}, {2, 4}, {4, 6}}));
}

// The second run has no width of its own, yet the path style reads width 1 and fill off. The
// converted style is then written back to the third run.
TEST_F(TextSuites, PaintConvertsBetweenFeaturesAndPathStylesAndColoursAndApplicationPaints)
{
    auto const all = runs();
    ATE::ICharFeatures features = all[1].GetCharFeatures();
    // Value-initialised, so fields that the conversion leaves alone read as zero or false.
    AIPathStyle style{};
    ASSERT_EQ(sAIATEPaint->GetAIPathStyle(features.GetRef(), &style), kNoErr);
    EXPECT_FALSE(style.fillPaint);
    EXPECT_TRUE(style.strokePaint);
    EXPECT_EQ(style.stroke.color.kind, kFourColor);
    EXPECT_EQ(style.stroke.color.c.f.magenta, 1);
    EXPECT_TRUE(style.stroke.overprint);
    EXPECT_EQ(style.stroke.width, 1);

    AIColor red{};
    red.kind = kThreeColor;
    red.c.rgb = {1, 0, 0};
    ATEApplicationPaintRef paint = nullptr;
    ASSERT_EQ(sAIATEPaint->GetATEApplicationPaint(&red, &paint), kNoErr);
    // The raw reference goes straight into a wrapper. The fixture destructor requires every text
    // object to be given back.
    ATE::IApplicationPaint const held(paint);
    AIColor back{};
    ASSERT_EQ(sAIATEPaint->GetAIColor(held.GetRef(), &back), kNoErr);
    EXPECT_EQ(back.kind, kThreeColor);
    EXPECT_EQ(back.c.rgb.red, 1);

    // The style still holds the second run's stroke. The third run therefore gets that stroke as
    // well as the red fill, with every style field written as an assigned feature.
    style.fillPaint = true;
    style.fill.color = red;
    ATE::ICharFeatures converted = ATE::ICharFeatures::New();
    ASSERT_EQ(sAIATEPaint->GetCharFeatures(&style, converted.GetRef()), kNoErr);
    all[2].GetCharacterRange().SetLocalCharFeatures(converted);
    EXPECT_EQ(lines()[1][0], json::parse(R"({"text": "\u00e9f", "fill": {"rgb": [1, 0, 0]}, "fillOn": true,
        "stroke": {"cmyk": [0, 1, 0, 0]}, "strokeOn": true, "fillOverprint": false, "strokeOverprint": true,
        "width": 1})"));
}

// Three kinds of refused input are checked: a frame asked of non-text art, a null wrapper, and
// references that went stale when their art was disposed.
TEST_F(TextSuites, StaleAndForeignReferencesAreRefusedWithTheEnginesException)
{
    AIArtHandle const path = actions.findArt(document, "p");
    ATETextFrameRef ref = nullptr;
    EXPECT_EQ(sAITextFrame->GetATETextFrame(path, &ref), kBadParameterErr);
    EXPECT_THROW(ATE::ITextFrame().GetTextLinesIterator(), ATE::Exception);

    auto const all = runs();
    ATE::ITextRange const range = all[0].GetCharacterRange();
    // After disposal both all and range still hold references into the deleted text. Their later
    // calls are the stale ones tested next.
    ASSERT_EQ(sAIArt->DisposeArt(actions.findArt(document, "t")), kNoErr);
    try {
        all[0].GetCharFeatures();
        ADD_FAILURE() << "a run of disposed text answered";
    } catch (ATE::Exception const& error) {
        EXPECT_EQ(error.getCode(), kBadParameterErr);
    }
    EXPECT_THROW(range.SetLocalCharFeatures(ATE::ICharFeatures::New()), ATE::Exception);
    // A reference of another kind is refused by a suite.
    EXPECT_EQ(sTextRange->AddRef(reinterpret_cast<ATETextRangeRef>(all[0].GetRef())), kBadParameterErr);
}

} // namespace
} // namespace Nimbrel::HostSim
