// The simulated host's paint suites over the documents' paint: what they read is the form's, what they write
// shows in the dump, and stale handles and refused calls answer errors.
#include "HostSDK/AIArtStyleParserSuite.h"
#include "HostSDK/AIArtStyleSuite.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AIBlendStyleSuite.h"
#include "HostSDK/AIColorSpaceSuite.h"
#include "HostSDK/AICustomColorSuite.h"
#include "HostSDK/AIFOConversionSuite.h"
#include "HostSDK/AIGradientSuite.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/AIRasterSuite.h"
#include "HostSDK/AISwatchListSuite.h"
#include "HostSDK/AIUnicodeString.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Documents.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/PaintState.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

// Entry point that answers every message with kNoErr. These tests drive the suites directly
// instead of through a plug-in.
ASErr noPlugin(char*, char*, void*) { return kNoErr; }

// Acquires a suite and reports a failed acquisition as a test failure naming the suite. It still
// returns whatever was written to table, which is nullptr if nothing was.
template <typename Suite>
Suite const* acquire(Host& host, char const* name, ASInt32 version)
{
    void const* table = nullptr;
    EXPECT_EQ(host.basicSuite()->AcquireSuite(name, version, &table), kNoErr) << name;
    return static_cast<Suite const*>(table);
}

// A host inside a message with the paint suites in their process-wide pointers.
class PaintSuites : public ::testing::Test {
protected:
    // Runs after host, plugin and scope are initialized, so each AcquireSuite call happens inside
    // a message. Filling the process-wide suite pointers lets code that reads them, such as
    // collect below, reach this host.
    PaintSuites()
    {
        sAIUnicodeString = acquire<AIUnicodeStringSuite>(host, kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion);
        sAIArt = acquire<AIArtSuite>(host, kAIArtSuite, kAIArtSuiteVersion);
        sAIPathStyle = acquire<AIPathStyleSuite>(host, kAIPathStyleSuite, kAIPathStyleSuiteVersion);
        sAIArtStyle = acquire<AIArtStyleSuite>(host, kAIArtStyleSuite, kAIArtStyleSuiteVersion);
        sAIArtStyleParser = acquire<AIArtStyleParserSuite>(host, kAIArtStyleParserSuite, kAIArtStyleParserSuiteVersion);
        sAIBlendStyleSuite = acquire<AIBlendStyleSuite>(host, kAIBlendStyleSuite, kAIBlendStyleSuiteVersion);
        sAICustomColor = acquire<AICustomColorSuite>(host, kAICustomColorSuite, kAICustomColorSuiteVersion);
        sAISwatchList = acquire<AISwatchListSuite>(host, kAISwatchListSuite, kAISwatchListSuiteVersion);
        sAIGradient = acquire<AIGradientSuite>(host, kAIGradientSuite, kAIGradientSuiteVersion);
        sAIRaster = acquire<AIRasterSuite>(host, kAIRasterSuite, kAIRasterSuiteVersion);
        sAIColorSpace = acquire<AIColorSpaceSuite>(host, kAIColorSpaceSuite, kAIColorSpaceSuiteVersion);
        sAIFOConversion = acquire<AIFOConversionSuite>(host, kAIFOConversionSuite, kAIFOConversionSuiteVersion);
    }
    // Resets every pointer so that no later code reaches the suites of this fixture's host once it
    // is destroyed.
    ~PaintSuites() override
    {
        sAIUnicodeString = nullptr;
        sAIArt = nullptr;
        sAIPathStyle = nullptr;
        sAIArtStyle = nullptr;
        sAIArtStyleParser = nullptr;
        sAIBlendStyleSuite = nullptr;
        sAICustomColor = nullptr;
        sAISwatchList = nullptr;
        sAIGradient = nullptr;
        sAIRaster = nullptr;
        sAIColorSpace = nullptr;
        sAIFOConversion = nullptr;
    }

    // The dumped form of the first art object of the first layer.
    json firstArt() { return actions.dump(document)["layers"][0]["art"][0]; }
    // Looks up art in the current test's document by the id given in its form.
    AIArtHandle art(std::string const& id) { return actions.findArt(document, id); }

    Host host;
    LoadedPlugin& plugin = host.loadPlugin("Fake", noPlugin, "/plugins/Fake.aip");
    // Declared after plugin and before actions. It keeps one message open for the whole test, so
    // strict-mode calls from the constructor and the test body are admitted.
    Host::MessageScope scope{host};
    DocumentActions actions{host};
    // Each test sets this from newDocument before calling firstArt or art.
    AIDocumentHandle document = nullptr;
};

// Form with one spot colour, Gold, and one path p. The path is filled with Gold at tint 0.3 and
// stroked in CMYK black, with width 2 and stroke overprint on. Shared by tests that need a styled
// path.
json const kPath = json::parse(R"({
  "customColors": [{"name": "Gold", "cmyk": [0, 0.2, 0.8, 0.1], "flags": "spot"}],
  "layers": [{"name": "L", "art": [
    {"type": "path", "id": "p", "fill": {"spot": "Gold", "tint": 0.3}, "stroke": {"cmyk": [0, 0, 0, 1]},
     "width": 2, "strokeOverprint": true}]}]})");

// Writing back a path style exactly as read must leave the dump identical. A later change to
// strokePaint and fill overprint shows in the form, while evenodd, which the form has no key for,
// survives only in the host's model.
TEST_F(PaintSuites, PathStyleWrittenBackAsReadLeavesTheFormAsItWas)
{
    document = actions.newDocument(kPath);
    json const before = firstArt();
    AIPathStyle style{};
    ASSERT_EQ(sAIPathStyle->GetPathStyle(art("p"), &style), kNoErr);
    EXPECT_TRUE(style.fillPaint);
    EXPECT_EQ(style.fill.color.kind, kCustomColor);
    // The form's tint 0.3 reads back as 0.7, so the suite's tint is not the form's number as
    // written.
    EXPECT_DOUBLE_EQ(style.fill.color.c.c.tint, 0.7);
    EXPECT_FALSE(style.fill.overprint);
    EXPECT_EQ(style.stroke.color.kind, kFourColor);
    EXPECT_EQ(style.stroke.width, 2);
    EXPECT_TRUE(style.stroke.overprint);

    ASSERT_EQ(sAIPathStyle->SetPathStyle(art("p"), &style), kNoErr);
    EXPECT_EQ(firstArt(), before);

    // A change shows in the form; values the form does not carry are kept by the host.
    style.strokePaint = false;
    style.fill.overprint = true;
    style.evenodd = true;
    ASSERT_EQ(sAIPathStyle->SetPathStyle(art("p"), &style), kNoErr);
    json const after = firstArt();
    // Turning strokePaint off removes the stroke key rather than writing an empty stroke.
    EXPECT_FALSE(after.contains("stroke"));
    EXPECT_EQ(after["fillOverprint"], true);
    AIPathStyle again{};
    ASSERT_EQ(sAIPathStyle->GetPathStyle(art("p"), &again), kNoErr);
    // evenodd is absent from the form yet reads back true, so the host keeps it apart from the
    // dump.
    EXPECT_TRUE(again.evenodd);
}

// The form lists appearance entries top to bottom, and the parser keeps that order: field 0 is the
// width-3 stroke and field 1 the red fill. Editing a field changes only the parser. CreateNewStyle
// builds a new style handle, and SetArtStyle writes that handle into the form.
TEST_F(PaintSuites, ArtStyleFieldsAreListedTopmostFirstAndWrittenAsANewStyle)
{
    document = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
      {"type": "path", "id": "p", "fill": {"gray": 1},
       "appearance": [{"stroke": {"gray": 0.5}, "width": 3}, {"fill": {"rgb": [1, 0, 0]}}]}]}]})"));
    AIArtStyleHandle style = nullptr;
    ASSERT_EQ(sAIArtStyle->GetArtStyle(art("p"), &style), kNoErr);
    ASSERT_NE(style, nullptr);
    AIStyleParser parser = nullptr;
    ASSERT_EQ(sAIArtStyleParser->NewParser(&parser), kNoErr);
    ASSERT_EQ(sAIArtStyleParser->ParseStyle(parser, style), kNoErr);
    ASInt32 count = 0;
    ASSERT_EQ(sAIArtStyleParser->CountPaintFields(parser, &count), kNoErr);
    ASSERT_EQ(count, 2);
    AIParserPaintField top = nullptr;
    AIParserPaintField bottom = nullptr;
    ASSERT_EQ(sAIArtStyleParser->GetNthPaintField(parser, 0, &top), kNoErr);
    ASSERT_EQ(sAIArtStyleParser->GetNthPaintField(parser, 1, &bottom), kNoErr);
    ASBoolean isStroke = false;
    ASSERT_EQ(sAIArtStyleParser->IsStroke(top, &isStroke), kNoErr);
    EXPECT_TRUE(isStroke);
    AIStrokeStyle stroke{};
    ASSERT_EQ(sAIArtStyleParser->GetStroke(top, &stroke, nullptr), kNoErr);
    EXPECT_EQ(stroke.width, 3);
    AIFillStyle fill{};
    // A stroke field refuses GetFill, so a caller must check IsStroke before reading a field's
    // paint.
    EXPECT_EQ(sAIArtStyleParser->GetFill(top, &fill, nullptr), kBadParameterErr);

    ASSERT_EQ(sAIArtStyleParser->GetFill(bottom, &fill, nullptr), kNoErr);
    fill.color.kind = kFourColor;
    fill.color.c.f = {0, 0, 0, 1};
    ASSERT_EQ(sAIArtStyleParser->SetFill(bottom, &fill, nullptr), kNoErr);
    AIArtStyleHandle changed = nullptr;
    ASSERT_EQ(sAIArtStyleParser->CreateNewStyle(parser, &changed), kNoErr);
    ASSERT_EQ(sAIArtStyle->SetArtStyle(art("p"), changed), kNoErr);
    // Only the bottom fill changed, to CMYK black; the stroke entry comes back exactly as written
    // in the form.
    EXPECT_EQ(firstArt()["appearance"], json::parse(R"([{"stroke": {"gray": 0.5}, "width": 3},
                                                        {"fill": {"cmyk": [0, 0, 0, 1]}}])"));

    // A field of an earlier parse is stale; a disposed parser is gone with its fields.
    ASSERT_EQ(sAIArtStyleParser->ParseStyle(parser, changed), kNoErr);
    EXPECT_EQ(sAIArtStyleParser->IsStroke(top, &isStroke), kBadParameterErr);
    ASSERT_EQ(sAIArtStyleParser->DisposeParser(parser), kNoErr);
    EXPECT_EQ(sAIArtStyleParser->CountPaintFields(parser, &count), kBadParameterErr);
    // liveParsers counts parsers not yet disposed, so a parser left undisposed would show here.
    EXPECT_EQ(host.service<PaintState>().liveParsers(), 0u);

    // Setting a path style drops the art style.
    AIPathStyle path{};
    ASSERT_EQ(sAIPathStyle->GetPathStyle(art("p"), &path), kNoErr);
    ASSERT_EQ(sAIPathStyle->SetPathStyle(art("p"), &path), kNoErr);
    EXPECT_FALSE(firstArt().contains("appearance"));
    ASSERT_EQ(sAIArtStyle->GetArtStyle(art("p"), &style), kNoErr);
    // With the appearance dropped, GetArtStyle still succeeds and answers a null style.
    EXPECT_EQ(style, nullptr);
}

// Custom colours and swatches are looked up by name in the current document. A missing name
// answers kNoErr with a null handle rather than an error, and creating a colour under an existing
// name is refused.
TEST_F(PaintSuites, CustomColorsAndSwatchesAreTheCurrentDocumentsAndNewOnesShowInTheForm)
{
    document = actions.newDocument(json::parse(R"({
      "customColors": [{"name": "Reg", "cmyk": [1, 1, 1, 1], "flags": "registration"}],
      "swatches": [{"name": "First", "color": {"gray": 0.2}}, {"name": "Last", "color": "none"}]})"));
    AICustomColorHandle reg = nullptr;
    ASSERT_EQ(sAICustomColor->GetCustomColorByName(ai::UnicodeString("Reg").getRef(), &reg), kNoErr);
    ASSERT_NE(reg, nullptr);
    AICustomColor values{};
    ASSERT_EQ(sAICustomColor->GetCustomColor(reg, &values), kNoErr);
    EXPECT_EQ(values.flag, kCustomRegistrationColor);
    EXPECT_EQ(values.kind, kCustomFourColor);
    // Preset to a non-null value so the test proves that the failed lookup writes nullptr.
    AICustomColorHandle missing = reinterpret_cast<AICustomColorHandle>(1);
    ASSERT_EQ(sAICustomColor->GetCustomColorByName(ai::UnicodeString("Nope").getRef(), &missing), kNoErr);
    EXPECT_EQ(missing, nullptr);

    AICustomColor lab{};
    lab.kind = kCustomLabColor;
    lab.c.lab = {60, 10, -20};
    lab.flag = kCustomSpotColor;
    AICustomColorHandle made = nullptr;
    // Reg already exists in this document, so a second colour with that name is refused.
    EXPECT_EQ(sAICustomColor->NewCustomColor(&lab, ai::UnicodeString("Reg").getRef(), &made), kBadParameterErr);
    ASSERT_EQ(sAICustomColor->NewCustomColor(&lab, ai::UnicodeString("Sky").getRef(), &made), kNoErr);

    AISwatchListRef list = nullptr;
    // A null document here gives the current document's swatch list.
    ASSERT_EQ(sAISwatchList->GetSwatchList(nullptr, &list), kNoErr);
    AISwatchRef last = nullptr;
    ASSERT_EQ(sAISwatchList->GetSwatchByName(list, ai::UnicodeString("Last").getRef(), &last), kNoErr);
    AISwatchRef inserted = nullptr;
    // Inserting at index 1 puts the new swatch between First and Last, leaving three swatches at
    // indices 0 to 2.
    ASSERT_EQ(sAISwatchList->InsertNthSwatch(list, 1, &inserted), kNoErr);
    AIColor color{};
    color.kind = kCustomColor;
    // The new spot colour at tint 0; the dump shows this swatch as {"spot": "Sky"} with no tint
    // key.
    color.c.c = {made, 0.0};
    ASSERT_EQ(sAISwatchList->SetAIColor(inserted, &color), kNoErr);
    ASSERT_EQ(sAISwatchList->SetSwatchName(inserted, ai::UnicodeString("Sky").getRef()), kNoErr);
    // The reference taken before the insertion still names the same swatch.
    ai::UnicodeString name;
    ASSERT_EQ(sAISwatchList->GetSwatchName(last, name.getRef()), kNoErr);
    EXPECT_EQ(name.as_UTF8(), "Last");

    json const form = actions.dump(document);
    EXPECT_EQ(form["swatches"], json::parse(R"([{"name": "First", "color": {"gray": 0.2}},
        {"name": "Sky", "color": {"spot": "Sky"}}, {"name": "Last", "color": "none"}])"));
    // The new colour follows Reg, at index 1 of the document's custom colours.
    EXPECT_EQ(form["customColors"][1]["name"], "Sky");
    // Index 3 is one past the last of the three swatches.
    ASSERT_EQ(sAISwatchList->GetNthSwatch(list, 3, &inserted), kBadParameterErr);
}

// The fill gradient has two stops: gray, then a nested gradient. Stops are indexed from 0, the
// last sits at ramp point 100, and an index equal to the count is refused. The gradient handle
// becomes invalid when its document closes.
TEST_F(PaintSuites, GradientStopsAreReadInOrderAndGoStaleWithTheirDocument)
{
    document = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
      {"type": "path", "id": "p", "fill": {"gradient": [{"gray": 0}, {"gradient": [{"cmyk": [1, 0, 0, 0]}]}]}}]}]})"));
    AIPathStyle style{};
    ASSERT_EQ(sAIPathStyle->GetPathStyle(art("p"), &style), kNoErr);
    // The gradient handle is taken from the fill colour's gradient field as read through the
    // suite.
    AIGradientHandle const gradient = style.fill.color.c.b.gradient;
    ASInt16 count = 0;
    ASSERT_EQ(sAIGradient->GetGradientStopCount(gradient, &count), kNoErr);
    ASSERT_EQ(count, 2);
    AIGradientStop stop{};
    ASSERT_EQ(sAIGradient->GetNthGradientStop(gradient, 1, &stop), kNoErr);
    EXPECT_EQ(stop.color.kind, kGradient);
    EXPECT_EQ(stop.rampPoint, 100);
    EXPECT_EQ(sAIGradient->GetNthGradientStop(gradient, 2, &stop), kBadParameterErr);

    // A gradient never contains itself: the model refuses such stops.
    Documents& model = host.service<Documents>();
    // A model colour that points at the outer gradient itself, used to try nesting the gradient
    // directly and through its inner gradient.
    Color self;
    self.kind = ColorKind::Gradient;
    self.gradient = reinterpret_cast<Handle>(gradient);
    EXPECT_EQ(model.setGradientStops(self.gradient, {self}), kBadParameterErr);
    Color const inner = model.gradient(self.gradient)->stops[1];
    // Also refused, because the inner gradient is stop 1 of the outer one, so making the outer
    // gradient its stop would form a cycle.
    EXPECT_EQ(model.setGradientStops(inner.gradient, {self}), kBadParameterErr);

    // Closing the document invalidates its gradients, so the same handle is now a bad parameter.
    actions.close(document);
    EXPECT_EQ(sAIGradient->GetGradientStopCount(gradient, &count), kBadParameterErr);
}

// Blend values round trip, and opacity 1.5 is refused. Here knockout false leaves no key in the
// dump, while knockout true adds one.
TEST_F(PaintSuites, BlendStyleRoundTripsAndRefusesValuesOutOfRange)
{
    document = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
      {"type": "group", "id": "g", "blend": {"mode": 3, "opacity": 0.5}}]}]})"));
    AIBlendingMode mode = 0;
    AIReal opacity = 0;
    // Starts true so the test proves that GetKnockout writes false.
    ASBoolean knockout = true;
    ASSERT_EQ(sAIBlendStyleSuite->GetBlendingMode(art("g"), &mode), kNoErr);
    ASSERT_EQ(sAIBlendStyleSuite->GetOpacity(art("g"), &opacity), kNoErr);
    ASSERT_EQ(sAIBlendStyleSuite->GetKnockout(art("g"), &knockout), kNoErr);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(opacity, 0.5);
    EXPECT_FALSE(knockout);
    // The refused 1.5 leaves opacity at 0.5, as the next dump shows.
    EXPECT_EQ(sAIBlendStyleSuite->SetOpacity(art("g"), 1.5), kBadParameterErr);
    ASSERT_EQ(sAIBlendStyleSuite->SetKnockout(art("g"), false), kNoErr);
    EXPECT_EQ(firstArt()["blend"], json::parse(R"({"mode": 3, "opacity": 0.5})"));
    // Normal mode and full opacity are still written to the form, as mode 0 and opacity 1.0,
    // rather than dropped.
    ASSERT_EQ(sAIBlendStyleSuite->SetBlendingMode(art("g"), kAINormalBlendingMode), kNoErr);
    ASSERT_EQ(sAIBlendStyleSuite->SetOpacity(art("g"), 1.0), kNoErr);
    ASSERT_EQ(sAIBlendStyleSuite->SetKnockout(art("g"), true), kNoErr);
    EXPECT_EQ(firstArt()["blend"], json::parse(R"({"mode": 0, "opacity": 1.0, "knockout": true})"));
}

// Raster info reports the colour space with the alpha flag or'ed in. An nchannel raster is a
// DeviceN space with one component per colorant, the empty name included, so components is 3.
// Colorant indices run from 0 to 2.
TEST_F(PaintSuites, RastersTellTheirSpaceAlphaColourisationOverprintAndColorants)
{
    document = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
      {"type": "raster", "id": "n", "space": "nchannel", "alpha": true, "colorants": ["Gold", "", "Blue"]},
      {"type": "raster", "id": "g", "space": "gray", "colorized": true, "overprint": true},
      {"type": "path", "id": "p"}]}]})"));
    AIRasterRecord info{};
    ASSERT_EQ(sAIRaster->GetRasterInfo(art("n"), &info), kNoErr);
    EXPECT_EQ(info.colorSpace, kNChannelColorSpace | kColorSpaceHasAlpha);
    AIColorSpaceHandle space = nullptr;
    // The colour space handed out here must be released. After release, liveColorSpaces drops to 0
    // and the handle is refused.
    ASSERT_EQ(sAIRaster->GetRasterColorSpace(art("n"), &space), kNoErr);
    AIColorSpaceFamily family = 0;
    ASInt32 components = 0;
    ASSERT_EQ(sAIColorSpace->GetFamily(space, &family), kNoErr);
    ASSERT_EQ(sAIColorSpace->GetComponentCount(space, &components), kNoErr);
    EXPECT_EQ(family, kAIColorSpaceFamilyDeviceN);
    EXPECT_EQ(components, 3);
    ai::UnicodeString name;
    ASSERT_EQ(sAIColorSpace->GetNthColorantName(space, 2, name.getRef()), kNoErr);
    EXPECT_EQ(name.as_UTF8(), "Blue");
    EXPECT_EQ(sAIColorSpace->GetNthColorantName(space, 3, name.getRef()), kBadParameterErr);
    ASSERT_EQ(sAIColorSpace->ReleaseColorSpace(space), kNoErr);
    EXPECT_EQ(host.service<PaintState>().liveColorSpaces(), 0u);
    EXPECT_EQ(sAIColorSpace->GetFamily(space, &family), kBadParameterErr);

    ASBoolean flag = false;
    ASSERT_EQ(sAIRaster->IsColorized(art("g"), &flag), kNoErr);
    EXPECT_TRUE(flag);
    ASSERT_EQ(sAIRaster->SetOverprint(art("g"), false), kNoErr);
    // SetOverprint writes through to the second art's overprint key, turning the form's true into
    // false.
    EXPECT_EQ(actions.dump(document)["layers"][0]["art"][1]["overprint"], false);
    // A path has no raster record, so GetRasterInfo is refused.
    EXPECT_EQ(sAIRaster->GetRasterInfo(art("p"), &info), kBadParameterErr);
}

// Gathers what GetFOContentInfo delivers; answer is the value collect returns on every call.
struct Content {
    std::vector<std::string> pieces;
    ASErr answer = kNoErr;
};

// Callback for GetFOContentInfo. For the process plates category, info points at four bytes
// printed as digits in order. For every other category, info is read as a pointer to a custom
// colour handle and printed by name. Returning anything other than kNoErr lets a row check that
// delivery stops.
ASErr collect(ASInt32 category, void const* info, void* data)
{
    auto& content = *static_cast<Content*>(data);
    if (category == kAIFOContentProcessPlates) {
        auto const* plates = static_cast<unsigned char const*>(info);
        // Each byte is widened to a number, so the form's plates [0, 1, 0, 1] print as 0101.
        content.pieces.push_back("plates " + std::to_string(plates[0]) + std::to_string(plates[1]) +
                                 std::to_string(plates[2]) + std::to_string(plates[3]));
    } else {
        ai::UnicodeString name;
        sAICustomColor->GetCustomColorName(*static_cast<AICustomColorHandle const*>(info), name.getRef());
        content.pieces.push_back("spot " + name.as_UTF8());
    }
    return content.answer;
}

// Each row pairs the category bits asked for with what the callback receives. For this art, bit 3
// delivers the plates, bit 8 each spot colour in form order, and bit 5 nothing. When the callback
// answers stop after the plates, delivery ends there and stop is returned unchanged.
TEST_F(PaintSuites, ContentInformationDeliversTheAskedCategoriesAndStopsWhenTheCallbackSaysSo)
{
    document = actions.newDocument(json::parse(R"({"layers": [{"name": "L", "art": [
      {"type": "placed", "id": "x", "content": {"process": [0, 1, 0, 1], "spots": ["Gold", "Silver"]}},
      {"type": "path", "id": "p"}]}]})"));
    struct Row {
        ASInt32 categories;
        ASErr answer;
        std::vector<std::string> expected;
        ASErr result;
    };
    ASErr const stop = HOSTSDK_FOUR_CHAR('s', 't', 'o', 'p');
    std::vector<Row> const rows = {
        {(1 << 3) | (1 << 8), kNoErr, {"plates 0101", "spot Gold", "spot Silver"}, kNoErr},
        {1 << 8, kNoErr, {"spot Gold", "spot Silver"}, kNoErr},
        {1 << 5, kNoErr, {}, kNoErr},
        {(1 << 3) | (1 << 8), stop, {"plates 0101"}, stop},
    };
    for (Row const& row : rows) {
        Content content;
        content.answer = row.answer;
        EXPECT_EQ(sAIFOConversion->GetFOContentInfo(art("x"), row.categories, collect, &content), row.result);
        EXPECT_EQ(content.pieces, row.expected) << row.categories;
    }
    Content none;
    // 0x108 is bits 3 and 8 together, since 8 + 256 = 264. The path has no content, so nothing is
    // delivered and the call still succeeds.
    EXPECT_EQ(sAIFOConversion->GetFOContentInfo(art("p"), 0x108, collect, &none), kNoErr);
    EXPECT_TRUE(none.pieces.empty());
}

// Every call listed below, on disposed art, on null art or on a null custom colour, answers
// kBadParameterErr. A colour from another document is refused without changing that document, and
// an injected failure reaches the caller as given.
TEST_F(PaintSuites, StaleArtAndRefusedCallsAnswerErrors)
{
    document = actions.newDocument(kPath);
    // Kept after DisposeArt so that every call below receives the stale handle.
    AIArtHandle const gone = art("p");
    ASSERT_EQ(sAIArt->DisposeArt(gone), kNoErr);
    AIPathStyle style{};
    AIArtStyleHandle artStyle = nullptr;
    AIReal opacity = 0;
    ASBoolean flag = false;
    AIRasterRecord info{};
    Content content;
    // The lambdas share the out variables; each call's name is printed with a failure to identify
    // it.
    std::vector<std::pair<char const*, std::function<ASErr()>>> const calls = {
        {"GetPathStyle", [&] { return sAIPathStyle->GetPathStyle(gone, &style); }},
        {"SetPathStyle", [&] { return sAIPathStyle->SetPathStyle(gone, &style); }},
        {"GetArtStyle", [&] { return sAIArtStyle->GetArtStyle(gone, &artStyle); }},
        {"SetArtStyle", [&] { return sAIArtStyle->SetArtStyle(gone, artStyle); }},
        {"GetOpacity", [&] { return sAIBlendStyleSuite->GetOpacity(gone, &opacity); }},
        {"SetKnockout", [&] { return sAIBlendStyleSuite->SetKnockout(gone, true); }},
        {"IsColorized", [&] { return sAIRaster->IsColorized(gone, &flag); }},
        {"GetRasterInfo", [&] { return sAIRaster->GetRasterInfo(gone, &info); }},
        {"GetFOContentInfo", [&] { return sAIFOConversion->GetFOContentInfo(gone, 0x108, collect, &content); }},
        {"GetPathStyle(null)", [&] { return sAIPathStyle->GetPathStyle(nullptr, &style); }},
        {"GetCustomColor(null)", [&] {
             AICustomColor color{};
             return sAICustomColor->GetCustomColor(nullptr, &color);
         }},
    };
    for (auto const& [name, call] : calls) EXPECT_EQ(call(), kBadParameterErr) << name;

    // A colour of another document is refused, and nothing changes.
    AIDocumentHandle const other = actions.newDocument(kPath);
    AIArtHandle const path = actions.findArt(other, "p");
    ASSERT_EQ(sAIPathStyle->GetPathStyle(path, &style), kNoErr);
    // Activating the first document makes the Gold lookup answer that document's colour, which is
    // foreign to other.
    actions.activate(document);
    AICustomColorHandle gold = nullptr;
    ASSERT_EQ(sAICustomColor->GetCustomColorByName(ai::UnicodeString("Gold").getRef(), &gold), kNoErr);
    // A copy of a valid style read from other, with only the stroke colour switched to the foreign
    // Gold.
    AIPathStyle foreign = style;
    foreign.stroke.color.kind = kCustomColor;
    foreign.stroke.color.c.c = {gold, 0};
    json const before = actions.dump(other);
    EXPECT_EQ(sAIPathStyle->SetPathStyle(path, &foreign), kBadParameterErr);
    EXPECT_EQ(actions.dump(other), before);

    // A failure the host is told to answer reaches the caller.
    host.failNext(kAIPathStyleSuite, "GetPathStyle", kHostInternalErr);
    EXPECT_EQ(sAIPathStyle->GetPathStyle(path, &style), kHostInternalErr);
}

} // namespace
} // namespace Nimbrel::HostSim
