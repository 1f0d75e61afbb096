/*
 * Tests Fixture, which builds a document in Documents from a JSON form and writes it back as JSON,
 * to memory or to a file. Load and dump must round-trip, store each field as typed model data, and
 * fill in defaults the dump leaves out. A bad form must fail with a FixtureError that names where
 * in the form the fault is, and must leave no live object behind. File reading and writing refuse
 * what is not a regular file, a name holding a NUL byte, text that JSON cannot hold, and a write
 * that fails partway, and they keep any old file whole. FileSizeLimit and an inotify watch let the
 * tests produce a full disk and see whether a FIFO was opened.
 */
#include "HostSim/Fixture.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

json readFixture(std::string const& name)
{
    // HOSTSIM_TEST_DATA is a build-time folder of the stored forms, and readFileBytes gives the
    // raw text to parse.
    return json::parse(Testing::readFileBytes(std::filesystem::path(HOSTSIM_TEST_DATA) / name));
}

// Files of this process can grow to `bytes` only, as on a full disk, for as long as it lives; a write past the
// limit fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // The old limit is read before the new one is set, so the destructor can put it back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        // Without this, passing the limit would raise SIGXFSZ, whose default action ends the
        // process, and the test could not see the error.
        mOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft limit again.
        rlimit const limited{bytes, mOld.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldSignal);
    }
    // A copy would restore the limit and the signal a second time, from its own destructor.
    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

private:
    rlimit mOld{};
    void (*mOldSignal)(int) = nullptr;
};

std::size_t liveObjects(Documents const& documents)
{
    // The sum of every counter the model keeps. It is zero only when a failed load has undone all
    // it made, dictionaries and arrays included.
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
    // The stored form is already in the shape the dump writes, so the two compare equal as JSON
    // values, including key presence.
    EXPECT_EQ(dumped, form) << dumped.dump(2);
    // The dump is the form again: loading it gives the same document.
    Handle const again = Fixture::load(documents, json::parse(dumped.dump()));
    // Loading the dump's text again from the same Documents gives a second document with the same
    // dump, so the dump is complete.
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
    // Each JSON value of the stored form must come out as its own entry type, not as a general
    // one.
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
    // The blob keeps its bytes exactly, including 0x00 and 0xFF.
    EXPECT_EQ(dictionaries.entry(record.dictionary, "blob")->binary, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));

    // The step is stored as the plug-in stores it: Unicode strings in "Nimbrel", the colorant only when set.
    auto stepRecord = [&](std::size_t layerIndex) {
        Handle const group = documents.layer(record.layers[layerIndex])->group;
        // The step of a layer is kept in a sub-dictionary of the layer group's dictionary, so it
        // is read through that entry's container.
        return dictionaries.entry(documents.art(group)->dictionary, "Nimbrel")->container;
    };
    Entry const* colorant = dictionaries.entry(stepRecord(0), "ProcessingStepColorant");
    ASSERT_NE(colorant, nullptr);
    EXPECT_EQ(colorant->type, kAIUnicodeStringEntryType);
    EXPECT_EQ(colorant->text, "Cutting");
    // An empty step group is stored as an empty string, while a missing colorant has no entry at
    // all.
    EXPECT_EQ(dictionaries.entry(stepRecord(1), "ProcessingStepGroup")->text, "");
    EXPECT_EQ(dictionaries.entry(stepRecord(1), "ProcessingStepType")->text, "Varnish");
    EXPECT_EQ(dictionaries.entry(stepRecord(1), "ProcessingStepColorant"), nullptr);

    ArtRecord const& cut = *documents.art(documents.findArt(document, "cut"));
    ASSERT_TRUE(cut.stroke.has_value());
    EXPECT_EQ(cut.stroke->kind, ColorKind::Custom);
    EXPECT_EQ(cut.stroke->inkTint, 0.5);
    // The custom colour is reached through its handle in the model, with its flags kept as well.
    EXPECT_EQ(documents.customColor(cut.stroke->customColor)->flags, kCustomColorSpot);
    EXPECT_EQ(cut.fill->kind, ColorKind::None);
    ArtRecord const& styled = *documents.art(documents.findArt(document, "styled"));
    ASSERT_EQ(styled.appearance->size(), 2u);
    EXPECT_TRUE((*styled.appearance)[0].isStroke); // topmost field first
    Gradient const& gradient = *documents.gradient((*styled.appearance)[1].color.gradient);
    EXPECT_EQ(gradient.stops[1].kind, ColorKind::Other);
    ArtRecord const& headline = *documents.art(documents.findArt(document, "headline"));
    EXPECT_EQ((*headline.lines)[1][1].strokeOn, true);
    // A fill that is not assigned stays an empty optional, not false, so the dump can leave it
    // out.
    EXPECT_FALSE((*headline.lines)[1][0].fillOn.has_value()); // not assigned
}

TEST(Fixture, ASpotNameTheDocumentDoesNotListBecomesASpotColourOfLab50)
{
    Documents documents;
    Handle const document = Fixture::load(documents, json::parse(R"({"layers": [{"name": "L", "art": [
        {"type": "path", "fill": {"spot": "Unlisted", "tint": 0.25}},
        {"type": "path", "stroke": {"spot": "Unlisted"}}]}]})"));
    json const dumped = Fixture::dump(documents, document);
    // Both the fill and the stroke name the same unlisted spot, yet only one custom colour is
    // made, with flags spot and Lab 50, 0, 0.
    EXPECT_EQ(dumped["customColors"], json::parse(R"([{"name": "Unlisted", "flags": "spot", "lab": [50, 0, 0]}])"));
    EXPECT_EQ(documents.liveCustomColors(), 1u);
    // The fill keeps its own tint of 0.25 while it points to the new colour.
    EXPECT_EQ(dumped["layers"][0]["art"][0]["fill"], json::parse(R"({"spot": "Unlisted", "tint": 0.25})"));
}

TEST(Fixture, AMalformedFormIsRefusedWithItsPlaceAndLeavesNothingBehind)
{
    struct Row {
        char const* form;
        char const* message;
    };
    // Each message begins with the place of the fault, written as field names and array indexes
    // from the form's root. For example, layers[2].art[0].fill points to the third layer, whose
    // two empty layers before it load without fault.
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
    // One Documents serves every row, so an object left behind by any row would show up in that
    // row's check and all later ones.
    Documents documents;
    for (Row const& row : rows) {
        // The check on the live objects after each throw shows that a failed load removes whatever
        // it had already built.
        EXPECT_THROW_WITH_TEXT(Fixture::load(documents, json::parse(row.form)), FixtureError, row.message);
        EXPECT_EQ(liveObjects(documents), 0u) << row.form;
    }
}

// A form of one layer whose only art is a path inside `depth` - 1 groups, built without copying, as a deep form
// cannot be copied recursively either.
json nestedArt(int depth)
{
    // The innermost path is level 1. For example, depth 3 gives group → group → path, two groups
    // deep.
    json art = {{"type", "path"}, {"bounds", {0, 1, 1, 0}}};
    for (int level = 1; level < depth; ++level) {
        json group = {{"type", "group"}, {"children", json::array()}};
        // Moving each level into its new parent keeps the build linear, and never copies the tree
        // built so far.
        group["children"].push_back(std::move(art));
        art = std::move(group);
    }
    json layer = {{"name", "L"}, {"art", json::array()}};
    layer["art"].push_back(std::move(art));
    json form = {{"layers", json::array()}};
    form["layers"].push_back(std::move(layer));
    return form;
}

// The place of the art at `depth` in nestedArt's form.
std::string nestedPlace(int depth)
{
    std::string place = "layers[0].art[0]";
    // Each level past the first adds one children[0]. For example, depth 3 gives
    // layers[0].art[0].children[0].children[0].
    for (int level = 1; level < depth; ++level) place += ".children[0]";
    return place;
}

TEST(Fixture, NumbersAPdfCannotHoldAndNestingPastTheLimitAreRefusedWithTheirPlace)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const infinity = std::numeric_limits<double>::infinity();
    // Coordinates, widths and Lab values must fall within ±1000000. NaN and infinity fail the same
    // check, since they cannot be compared into that range.
    std::string const range = ": expected a number from -1000000 to 1000000";
    auto path = [](json const& fields) {
        json art = {{"type", "path"}};
        art.update(fields);
        // Each row's fields are merged into one path, alone in the only layer, so its place is
        // layers[0].art[0].
        return json{{"layers", {{{"art", {art}}}}}};
    };
    struct Row {
        json form;
        std::string message;
    };
    std::vector<Row> const rows = {
        {path({{"bounds", {0, 1e60, 1e60, 0}}}), "layers[0].art[0].bounds[1]" + range},
        {path({{"bounds", {0, 1, nan, 0}}}), "layers[0].art[0].bounds[2]" + range},
        {path({{"bounds", {-infinity, 1, 1, 0}}}), "layers[0].art[0].bounds[0]" + range},
        {path({{"width", 1e308}}), "layers[0].art[0].width" + range},
        {path({{"width", nan}}), "layers[0].art[0].width" + range},
        {path({{"fill", {{"gray", nan}}}}), "layers[0].art[0].fill.gray: expected a fraction from 0 to 1"},
        {{{"page", {1e308, 1e308}}}, "page[0]" + range},
        {{{"page", {612, -1000001}}}, "page[1]" + range},
        {{{"artboards", {{{"rect", {0, 1, 1, 0}}, {"origin", {infinity, 0}}}}}}, "artboards[0].origin[0]" + range},
        {{{"customColors", {{{"name", "L"}, {"lab", {50, 2e6, 0}}}}}}, "customColors[0].lab[1]" + range},
    };
    Documents documents;
    for (Row const& row : rows) {
        EXPECT_THROW_WITH_TEXT(Fixture::load(documents, row.form), FixtureError, row.message);
        EXPECT_EQ(liveObjects(documents), 0u) << row.message;
    }

    // Deep forms are never copied: a copy recurses as deep as they go.
    for (int const depth : {Fixture::kDeepestNesting + 1, 20000}) {
        // At depths 101 and 20000 alike, the error names the first level past the limit. The check
        // stops there and does not walk down to the leaf.
        EXPECT_THROW_WITH_TEXT(Fixture::load(documents, nestedArt(depth)), FixtureError,
                               nestedPlace(Fixture::kDeepestNesting + 1) + ": nested deeper than 100 levels");
        EXPECT_EQ(liveObjects(documents), 0u) << depth;
    }

    // Dictionaries and gradients nest under the same limit.
    json dictionary = 1;
    json gradient = {{"gray", 0.5}};
    // The loop wraps kDeepestNesting + 1 times, one level more than the limit allows, for both the
    // dictionary value and the gradient.
    for (int level = 0; level <= Fixture::kDeepestNesting; ++level) {
        json inner = json::array();
        inner.push_back(std::move(dictionary));
        dictionary = std::move(inner);
        json stops = json::array();
        stops.push_back(std::move(gradient));
        gradient = {{"gradient", std::move(stops)}};
    }
    json deepDictionary = {{"dictionary", json::object()}};
    deepDictionary["dictionary"]["a"] = std::move(dictionary);
    // Only the type of the error is checked here. The place of these deep values is not compared.
    EXPECT_THROW(Fixture::load(documents, deepDictionary), FixtureError);
    json deepGradient = path(json::object());
    deepGradient["layers"][0]["art"][0]["fill"] = std::move(gradient);
    EXPECT_THROW(Fixture::load(documents, deepGradient), FixtureError);
    EXPECT_EQ(liveObjects(documents), 0u);

    // At the limit the form loads and round-trips.
    json const deepest = nestedArt(Fixture::kDeepestNesting);
    Handle const document = Fixture::load(documents, deepest);
    // Only the layers are compared, since the dump also adds its own top-level fields.
    EXPECT_EQ(Fixture::dump(documents, document)["layers"], deepest["layers"]);
}

TEST(Fixture, AFormWithoutArtboardsGetsOneCoveringItsPageThatTheDumpLeavesOut)
{
    Documents documents;
    json const form = {{"page", {200, 100}}, {"layers", json::array()}};
    Handle const document = Fixture::load(documents, form);
    ASSERT_EQ(documents.document(document)->artboards.size(), 1u);
    ArtboardRecord const& artboard = documents.document(document)->artboards[0];
    EXPECT_EQ(artboard.name, "Artboard 1");
    // With no artboards, the page {200, 100} gives one artboard from left 0, top 100, right 200,
    // bottom 0, named "Artboard 1".
    EXPECT_EQ(artboard.rect, (Rect{0, 100, 200, 0}));
    // The dump leaves this default artboard out, so it equals a form that never had one.
    EXPECT_EQ(Fixture::dump(documents, document), form);
    // An artboard of its own is kept and dumped.
    json withOwn = form;
    // This artboard's rect is not the page's, so the dump cannot count it as the default and
    // writes it out.
    withOwn["artboards"] = {{{"name", "Artboard 1"}, {"rect", {0, 90, 200, 0}}, {"origin", {0, 0}}}};
    EXPECT_EQ(Fixture::dump(documents, Fixture::load(documents, withOwn)), withOwn);
}

TEST(Fixture, AFailedDumpFileLeavesTheOldFileWhole)
{
    Testing::TemporaryFolder folder;
    Documents documents;
    Handle const document = Fixture::load(documents, readFixture("document-every-field.json"));
    std::filesystem::path const file = folder / "dump.json";
    Testing::writeFileBytes(file, "old");
    // The new file cannot be made in a folder that is gone; nor, for want of space, written beyond a few bytes.
    EXPECT_THROW_WITH_TEXT(Fixture::dumpFile(documents, document, folder / "gone" / "dump.json"), FixtureError,
                           (folder / "gone" / "dump.json").string() + ": cannot be written: No such file or directory");
    {
        // The limit of 16 bytes lasts only for this block, so the reads and the later dump below
        // run without it.
        FileSizeLimit const full(16);
        EXPECT_THROW_WITH_TEXT(Fixture::dumpFile(documents, document, file), FixtureError,
                               file.string() + ": cannot be written: File too large");
    }
    // After both failures the old text is still there, so a failed dump never touches the file it
    // would replace.
    EXPECT_EQ(Testing::readFileBytes(file), "old");
    // The folder holds only the old file, so no partly written file survives a failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no new file is left";

    // A text that is not UTF-8 (a path in a folder so named) has no JSON form: the dump says so and where.
    std::string& path = documents.document(document)->path;
    std::string& layerName = documents.layer(documents.document(document)->layers.at(0))->name;
    // Each text in turn gets bytes that are not valid UTF-8, and the message must name its place:
    // the document's path, then the first layer's name.
    for (auto const& [text, place] : {std::pair{&path, "path (the document's own)"}, std::pair{&layerName, "layers[0].name"}}) {
        // std::exchange keeps the original text so it can be put back before the next row and the
        // final dump.
        std::string const kept = std::exchange(*text, "Caf\xe9");
        EXPECT_THROW_WITH_TEXT(Fixture::dumpFile(documents, document, file), FixtureError,
                               file.string() + ": cannot be written: " + place + ": not UTF-8 text, which JSON cannot hold");
        *text = kept;
    }
    EXPECT_EQ(Testing::readFileBytes(file), "old");

    // With the limit gone and the texts restored, the dump succeeds and replaces the old file with
    // the same JSON that dump returns.
    Fixture::dumpFile(documents, document, file);
    EXPECT_EQ(json::parse(Testing::readFileBytes(file)), Fixture::dump(documents, document));
}

TEST(Fixture, AFileGivesItsPathToAnUntitledFormAndNamesItselfInMessages)
{
    Testing::TemporaryFolder folder;
    Testing::writeFileBytes(folder / "untitled.json", R"({"layers": []})");
    Testing::writeFileBytes(folder / "broken.json", R"({"layers": [{"art": [{"type": "path", "fill": 1}]}]})");
    Documents documents;
    Handle const document = Fixture::loadFile(documents, folder / "untitled.json");
    // A form with no path of its own takes the path of the file it came from.
    EXPECT_EQ(documents.document(document)->path, (folder / "untitled.json").string());
    Handle const named = Fixture::loadFile(documents, std::filesystem::path(HOSTSIM_TEST_DATA) / "document-every-field.json");
    // A form that names its own path keeps it, even when loaded from a file at another place.
    EXPECT_EQ(documents.document(named)->path, "/Users/designer/Packaging/box.ai");
    // A fault inside the form is prefixed with the file path, so the message shows both the file
    // and the place in the form.
    EXPECT_THROW_WITH_TEXT(Fixture::loadFile(documents, folder / "broken.json"), FixtureError,
                           (folder / "broken.json").string() + ": layers[0].art[0].fill: unknown colour");
    // What is not a regular file is refused without being opened, as saving refuses it: a FIFO opened for
    // reading would release a writer waiting on it, whose data would then be lost. The system reports every
    // opening of the FIFO.
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.json");
    // The watch records each opening of the FIFO. IN_NONBLOCK makes a read with no events queued
    // fail at once instead of waiting.
    int const openings = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(openings, 0);
    ASSERT_GE(::inotify_add_watch(openings, (folder / "fifo.json").c_str(), IN_OPEN), 0);
    for (auto const& [name, reason] : {std::pair{"missing.json", "No such file or directory"},
                                       std::pair{"fifo.json", "it is not a regular file"},
                                       std::pair{"folder.json", "it is not a regular file"}})
        EXPECT_THROW_WITH_TEXT(Fixture::loadFile(documents, folder / name), FixtureError,
                               (folder / name).string() + ": cannot be read: " + reason);
    alignas(inotify_event) char events[4096];
    // -1 means no IN_OPEN event was queued, so loadFile refused the FIFO without opening it.
    EXPECT_EQ(::read(openings, events, sizeof events), -1) << "the FIFO was opened";
    ::close(openings);
    // Only the two good loads made documents. None of the refused files left one behind.
    EXPECT_EQ(documents.order().size(), 2u);
}

// A NUL byte ends a name for the system, which would take the bytes before it for the whole name: reading and
// dumping refuse such a name before anything is opened, and a form cannot give the document such a path to be
// saved to later.
TEST(Fixture, ANameHoldingANulByteReachesNoFile)
{
    Testing::TemporaryFolder folder;
    std::string const untitled = R"({"layers": []})";
    Testing::writeFileBytes(folder / "notes", untitled);
    // The explicit length of 12 keeps the NUL inside the string, where a plain literal would end
    // at it.
    std::filesystem::path const nul = folder.path().string() + std::string("/notes\0.json", 12);
    // Messages show the NUL escaped as \x00, so the name stays readable in the text.
    std::string const shown = folder.path().string() + "/notes\\x00.json";
    Documents documents;
    Handle const document = Fixture::load(documents, json::parse(untitled));
    EXPECT_THROW_WITH_TEXT(Fixture::loadFile(documents, nul), FixtureError,
                           shown + ": cannot be read: a file name cannot hold a NUL byte");
    EXPECT_THROW_WITH_TEXT(Fixture::dumpFile(documents, document, nul), FixtureError,
                           shown + ": cannot be written: a file name cannot hold a NUL byte");
    // The file whose name comes before the NUL keeps its text. The dump did not write there.
    EXPECT_EQ(Testing::readFileBytes(folder / "notes"), untitled);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no new file is left";

    // The length of 15 keeps the NUL and the .pdf after it in the form's path.
    json const form = {{"path", std::string("/tmp/notes\0.pdf", 15)}};
    EXPECT_THROW_WITH_TEXT(Fixture::load(documents, form), FixtureError, "path: a file name cannot hold a NUL byte");
    // Only the document loaded from the untitled form remains. The refused form added none.
    EXPECT_EQ(documents.order().size(), 1u);
}

} // namespace
} // namespace Nimbrel::HostSim
