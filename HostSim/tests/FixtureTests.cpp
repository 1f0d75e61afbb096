#include "HostSim/Fixture.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

json readFixture(std::string const& name)
{
    return json::parse(Testing::readFileBytes(std::filesystem::path(HOSTSIM_TEST_DATA) / name));
}

std::size_t liveObjects(Documents const& documents)
{
    return documents.liveDocuments() + documents.liveLayers() + documents.liveArt() + documents.liveCustomColors() +
           documents.liveGradients() + documents.dictionaries().liveDictionaries() +
           documents.dictionaries().liveArrays();
}

TEST(Fixture, EveryFieldRoundTripsThroughLoadAndDump)
{
    json const form = readFixture("document-every-field.json");
    Documents documents;
    Handle const document = Fixture::load(documents, form);
    json const dumped = Fixture::dump(documents, document);
    EXPECT_EQ(dumped, form) << dumped.dump(2);
    // The dump is the form again: loading it gives the same document.
    Handle const again = Fixture::load(documents, json::parse(dumped.dump()));
    EXPECT_EQ(Fixture::dump(documents, again), form);
}

TEST(Fixture, TheModelHoldsTheFormAsTypedData)
{
    Documents documents;
    Handle const document = Fixture::load(documents, readFixture("document-every-field.json"));
    Dictionaries const& dictionaries = documents.dictionaries();
    DocumentRecord const& record = *documents.document(document);

    struct Row {
        char const* key;
        EntryType type;
    };
    for (Row const& row : std::vector<Row>{{"count", kAIIntegerEntryType},
                                           {"ratio", kAIRealEntryType},
                                           {"title", kAIUnicodeStringEntryType},
                                           {"plain", kAIStringEntryType},
                                           {"blob", kAIBinaryEntryType},
                                           {"marker", kAIUniqueIDEntryType},
                                           {"flag", kAIBooleanEntryType},
                                           {"nested", kAIDictionaryEntryType},
                                           {"Drossmere-PageBoxes", kAIArrayEntryType}}) {
        Entry const* entry = dictionaries.entry(record.dictionary, row.key);
        ASSERT_NE(entry, nullptr) << row.key;
        EXPECT_EQ(entry->type, row.type) << row.key;
    }
    EXPECT_EQ(dictionaries.entry(record.dictionary, "blob")->binary, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));

    // The step is stored as the plug-in stores it: Unicode strings in "Nimbrel", the colorant only when set.
    auto stepRecord = [&](std::size_t layerIndex) {
        Handle const group = documents.layer(record.layers[layerIndex])->group;
        return dictionaries.entry(documents.art(group)->dictionary, "Nimbrel")->container;
    };
    Entry const* colorant = dictionaries.entry(stepRecord(0), "ProcessingStepColorant");
    ASSERT_NE(colorant, nullptr);
    EXPECT_EQ(colorant->type, kAIUnicodeStringEntryType);
    EXPECT_EQ(colorant->text, "Cutting");
    EXPECT_EQ(dictionaries.entry(stepRecord(1), "ProcessingStepGroup")->text, "");
    EXPECT_EQ(dictionaries.entry(stepRecord(1), "ProcessingStepType")->text, "Varnish");
    EXPECT_EQ(dictionaries.entry(stepRecord(1), "ProcessingStepColorant"), nullptr);

    ArtRecord const& cut = *documents.art(documents.findArt(document, "cut"));
    ASSERT_TRUE(cut.stroke.has_value());
    EXPECT_EQ(cut.stroke->kind, ColorKind::Custom);
    EXPECT_EQ(cut.stroke->inkTint, 0.5);
    EXPECT_EQ(documents.customColor(cut.stroke->customColor)->flags, kCustomColorSpot);
    EXPECT_EQ(cut.fill->kind, ColorKind::None);
    ArtRecord const& styled = *documents.art(documents.findArt(document, "styled"));
    ASSERT_EQ(styled.appearance->size(), 2u);
    EXPECT_TRUE((*styled.appearance)[0].isStroke); // topmost field first
    Gradient const& gradient = *documents.gradient((*styled.appearance)[1].color.gradient);
    EXPECT_EQ(gradient.stops[1].kind, ColorKind::Other);
    ArtRecord const& headline = *documents.art(documents.findArt(document, "headline"));
    EXPECT_EQ((*headline.lines)[1][1].strokeOn, true);
    EXPECT_FALSE((*headline.lines)[1][0].fillOn.has_value()); // not assigned
}

TEST(Fixture, ASpotNameTheDocumentDoesNotListBecomesASpotColourOfLab50)
{
    Documents documents;
    Handle const document = Fixture::load(documents, json::parse(R"({"layers": [{"name": "L", "art": [
        {"type": "path", "fill": {"spot": "Unlisted", "tint": 0.25}},
        {"type": "path", "stroke": {"spot": "Unlisted"}}]}]})"));
    json const dumped = Fixture::dump(documents, document);
    EXPECT_EQ(dumped["customColors"], json::parse(R"([{"name": "Unlisted", "flags": "spot", "lab": [50, 0, 0]}])"));
    EXPECT_EQ(documents.liveCustomColors(), 1u);
    EXPECT_EQ(dumped["layers"][0]["art"][0]["fill"], json::parse(R"({"spot": "Unlisted", "tint": 0.25})"));
}

TEST(Fixture, AMalformedFormIsRefusedWithItsPlaceAndLeavesNothingBehind)
{
    struct Row {
        char const* form;
        char const* message;
    };
    std::vector<Row> const rows = {
        {R"([])", "document: expected an object"},
        {R"({"pages": [1, 2]})", "pages: unknown field"},
        {R"({"page": [1]})", "page: expected 2 numbers"},
        {R"({"layers": [{}, {}, {"art": [{"type": "path", "fill": "blue"}]}]})", "layers[2].art[0].fill: unknown colour"},
        {R"({"layers": [{"art": [{"type": "path", "stroke": {"cmyk": [0, 0, 2, 0]}}]}]})",
         "layers[0].art[0].stroke.cmyk[2]: expected a fraction from 0 to 1"},
        {R"({"layers": [{"art": [{"type": "path", "fill": {"gray": 0.5, "rgb": [0, 0, 0]}}]}]})",
         "layers[0].art[0].fill: unknown colour"},
        {R"({"layers": [{"art": [{"type": "circle"}]}]})", "layers[0].art[0].type: unknown art type \"circle\""},
        {R"({"layers": [{"art": [{"id": "x"}]}]})", "layers[0].art[0]: an art object needs a type"},
        {R"({"layers": [{"art": [{"type": "path", "children": []}]}]})",
         "layers[0].art[0].children: only groups and compound paths have children"},
        {R"({"layers": [{"art": [{"type": "compound", "children": [{"type": "text"}]}]}]})",
         "layers[0].art[0].children[0].type: a compound path holds paths only"},
        {R"({"layers": [{"art": [{"type": "group", "bounds": [0, 1, 1, 0]}]}]})",
         "layers[0].art[0].bounds: the bounds of a group or compound path come from its children"},
        {R"({"layers": [{"art": [{"type": "path", "bounds": [0, 1, 1]}]}]})",
         "layers[0].art[0].bounds: expected 4 numbers"},
        {R"({"layers": [{"art": [{"type": "path", "space": "rgb"}]}]})",
         "layers[0].art[0].space: only raster art has this field"},
        {R"({"layers": [{"art": [{"type": "raster", "space": "hsv"}]}]})",
         "layers[0].art[0].space: unknown colour space \"hsv\""},
        {R"({"layers": [{"art": [{"type": "path", "content": {}}]}]})",
         "layers[0].art[0].content: only placed, foreign and plug-in art have content"},
        {R"({"layers": [{"art": [{"type": "text", "lines": [[{"text": 1}]]}]}]})",
         "layers[0].art[0].lines[0][0].text: expected a text"},
        {R"({"layers": [{"art": [{"type": "path", "appearance": [{"fill": "none", "width": 1}]}]}]})",
         "layers[0].art[0].appearance[0]: expected {\"fill\": colour} or {\"stroke\": colour, \"width\": number}"},
        {R"({"layers": [{"art": [{"type": "path", "blend": {"opacity": 1.5}}]}]})",
         "layers[0].art[0].blend.opacity: expected a fraction from 0 to 1"},
        {R"({"layers": [{"step": {"group": "Structural", "colour": "x"}}]})", "layers[0].step.colour: unknown field"},
        {R"({"layers": [{"dictionary": {"Nimbrel": 1}, "step": {"group": "G"}}]})",
         "layers[0].step: the layer's dictionary holds a Nimbrel entry that is not a dictionary"},
        {R"({"dictionary": {"a": {"b": [1, {"$bin": "0g"}]}}})", "dictionary.a.b[1].$bin: expected pairs of hexadecimal digits"},
        {R"({"dictionary": {"big": 4294967296}})", "dictionary.big: integer out of range"},
        {R"({"dictionary": {"nothing": null}})", "dictionary.nothing: expected a dictionary value"},
        {R"({"customColors": [{"name": "A", "lab": [50, 0, 0]}, {"name": "A", "gray": 1}]})",
         "customColors[1].name: a custom colour of this name is listed already"},
        {R"({"customColors": [{"name": "A", "lab": [50, 0, 0], "gray": 1}]})",
         "customColors[0]: expected exactly one of cmyk, lab, rgb, gray"},
        {R"({"customColors": [{"name": "A", "gray": 1, "flags": "ink"}]})", "customColors[0].flags: unknown flags \"ink\""},
        {R"({"artboards": [{"name": "A"}]})", "artboards[0]: an artboard needs a rect"},
        {R"({"artboards": [{"rect": [0, 1, 1, 0]}], "activeArtboard": 1})", "activeArtboard: no artboard has this index"},
    };
    Documents documents;
    for (Row const& row : rows) {
        EXPECT_THROW_WITH_TEXT(Fixture::load(documents, json::parse(row.form)), FixtureError, row.message);
        EXPECT_EQ(liveObjects(documents), 0u) << row.form;
    }
}

TEST(Fixture, AFileGivesItsPathToAnUntitledFormAndNamesItselfInMessages)
{
    Testing::TemporaryFolder folder;
    Testing::writeFileBytes(folder / "untitled.json", R"({"layers": []})");
    Testing::writeFileBytes(folder / "broken.json", R"({"layers": [{"art": [{"type": "path", "fill": 1}]}]})");
    Documents documents;
    Handle const document = Fixture::loadFile(documents, folder / "untitled.json");
    EXPECT_EQ(documents.document(document)->path, (folder / "untitled.json").string());
    Handle const named = Fixture::loadFile(documents, std::filesystem::path(HOSTSIM_TEST_DATA) / "document-every-field.json");
    EXPECT_EQ(documents.document(named)->path, "/Users/designer/Packaging/box.ai");
    EXPECT_THROW_WITH_TEXT(Fixture::loadFile(documents, folder / "broken.json"), FixtureError,
                           (folder / "broken.json").string() + ": layers[0].art[0].fill: unknown colour");
    EXPECT_THROW_WITH_TEXT(Fixture::loadFile(documents, folder / "missing.json"), FixtureError,
                           (folder / "missing.json").string() + ": cannot be read");
    EXPECT_EQ(documents.order().size(), 2u);
}

} // namespace
} // namespace Nimbrel::HostSim
