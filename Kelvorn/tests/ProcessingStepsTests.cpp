/*
 * Covers checkCommands, which checks a commands JSON document and names, by its path, the first
 * malformed processingSteps entry, and injectProcessingSteps. The latter reads the groups of an
 * OptionalContentUpdate, gives each the step of the first layer whose name equals the group's
 * decoded name, and reports a step it cannot write as a warning through TaskFace. The tests commit
 * afterwards and read the result with qpdf-based helpers.
 */
#include "Kelvorn/private/ProcessingSteps.h"

#include "Kelvorn/tests/Support/PdfChecks.h"
#include "Kelvorn/tests/Support/TestPdf.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Nimbrel::Kelvorn::checkCommands;
using Nimbrel::Kelvorn::injectProcessingSteps;
using Nimbrel::Kelvorn::OptionalContentUpdate;
using Nimbrel::SystemCore::TaskFace;
using nlohmann::json;
using namespace Nimbrel::Testing;

// "Cut" appears twice, and only its first layer counts. "Empty" has no step fields, so its step is
// empty.
json const kCutCommand = json::parse(R"({"id": "processingSteps", "layers": [
    {"name": "Cut", "group": "Structural", "type": "Cutting"},
    {"name": "Cut", "group": "Ignored", "type": "Second layer of the same name"},
    {"name": "Varnish", "group": "Color", "type": "Varnish", "colorant": "Gloss #1"},
    {"name": "Empty"}]})");

// Runs one command over the file and commits; returns what injectProcessingSteps returned.
bool inject(std::filesystem::path const& path, json const& command, bool* wrote = nullptr)
{
    OptionalContentUpdate update(path.string());
    TaskFace const taskFace;
    // True even when no group name matches. The last test shows false for a file without a group
    // array.
    bool const found = injectProcessingSteps(update, command, taskFace);
    // commit() is false when no group's step changed, which lets tests tell whether bytes were
    // appended.
    bool const written = update.commit();
    if (wrote) *wrote = written;
    return found;
}

TEST(ProcessingSteps, CheckCommandsNamesTheFirstMalformedEntry)
{
    struct Case {
        char const* commands;
        char const* error; // "" when the document passes
    };
    // Only entries whose id is "processingSteps" are checked. commands may be an array or an
    // object, and its path is written with [i] or .key to match. A missing or null commands, and a
    // top-level array, pass.
    Case const cases[] = {
        {R"({})", ""},
        {R"([1, 2])", ""},
        {R"({"commands": null})", ""},
        {R"({"commands": [{"id": "other", "layers": 5}, {"layers": "x"}]})", ""},
        {R"({"commands": {"a": {"id": "processingSteps", "layers": {"x": {"name": "Cut"}}}}})", ""},
        {R"({"commands": [{"id": "processingSteps", "layers": [{"name": "Cut", "colorant": "C"}]}]})", ""},
        {R"({"commands": [3]})", "commands[0] is not an object"},
        {R"({"commands": "processingSteps"})", "commands is not an object"},
        {R"({"commands": [{"id": "processingSteps"}]})", "commands[0].layers is missing"},
        {R"({"commands": [{"id": "processingSteps", "layers": [{"group": "G"}]}]})",
         "commands[0].layers[0].name is missing"},
        {R"({"commands": [{"id": "processingSteps", "layers": [{"name": 7}]}]})",
         "commands[0].layers[0].name is not a string"},
        {R"({"commands": [{"id": "processingSteps", "layers": [{"name": "A"}, "Cut"]}]})",
         "commands[0].layers[1] is not an object"},
        {R"({"commands": [{"id": "processingSteps", "layers": [{"name": "Cut", "type": null}]}]})",
         "commands[0].layers[0].type is not a string"},
        {R"({"commands": [{"id": "processingSteps", "layers": [{"name": "A"}]},
                          {"id": "processingSteps", "layers": [{"name": "B", "group": ["G"]}]}]})",
         "commands[1].layers[0].group is not a string"},
        {R"({"commands": {"first": {"id": "processingSteps", "layers": {"cut": {"colorant": 1, "name": "C"}}}}})",
         "commands.first.layers.cut.colorant is not a string"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.commands);
        std::string caught;
        try {
            checkCommands(json::parse(c.commands));
        } catch (Nimbrel::Kelvorn::CommandsFileError const& error) {
            caught = error.what();
        }
        EXPECT_EQ(caught, c.error);
    }
}

TEST(ProcessingSteps, RewritesMatchingGroupsWithTheFirstLayerOfTheirName)
{
    TemporaryFolder folder;
    auto const path = folder / "cut.pdf";
    // The hex-string name matches "Varnish". "Unlisted" has no layer. "Empty" has an empty step.
    // The second "Cut" is object 8.
    layered({groupDictionary("(Cut)", "/Intent /Design"), groupDictionary("<56 61 72 6E 69 73 68>"),
             groupDictionary("(Unlisted)"), groupDictionary("(Empty)"), groupDictionary("(Cut)")})
        .write(path);
    std::string const before = readFileBytes(path);

    bool wrote = false;
    EXPECT_TRUE(inject(path, kCutCommand, &wrote));
    EXPECT_TRUE(wrote);
    EXPECT_EQ(readFileBytes(path).substr(0, before.size()), before);
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "Color|Varnish|Gloss #1");
    EXPECT_EQ(qpdfProcessingStep(path, 6), "no metadata");
    // An empty step on a group without metadata writes nothing.
    EXPECT_EQ(qpdfProcessingStep(path, 7), "no metadata");
    // Two groups of one name are both rewritten.
    EXPECT_EQ(qpdfProcessingStep(path, 8), "Structural|Cutting|-");
    EXPECT_EQ(qpdfCheckProblems(path), 0);
}

TEST(ProcessingSteps, SecondRunWithTheSameStepsAppendsNothingAndChangedStepsChain)
{
    TemporaryFolder folder;
    auto const path = folder / "again.pdf";
    layered({groupDictionary("(Cut)"), groupDictionary("(Varnish)")}).write(path);
    bool wrote = false;
    ASSERT_TRUE(inject(path, kCutCommand, &wrote));
    ASSERT_TRUE(wrote);
    std::string const once = readFileBytes(path);

    EXPECT_TRUE(inject(path, kCutCommand, &wrote));
    // The same steps a second time change nothing, so commit appends no bytes.
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readFileBytes(path), once);

    // "Varnish" now has no fields. Its existing group, type and colorant keys are removed.
    json const changed = json::parse(R"({"id": "processingSteps", "layers": [
        {"name": "Cut", "group": "Structural", "type": "Creasing"}, {"name": "Varnish"}]})");
    EXPECT_TRUE(inject(path, changed, &wrote));
    EXPECT_TRUE(wrote);
    std::string const twice = readFileBytes(path);
    EXPECT_EQ(twice.substr(0, once.size()), once);
    EXPECT_NE(twice.find("/Prev " + std::to_string(lastStartXRef(once)), once.size()), std::string::npos);
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Creasing|-");
    // An empty value removes its key; the metadata dictionary stays, empty.
    EXPECT_EQ(qpdfProcessingStep(path, 5), "-|-|-");
    EXPECT_EQ(qpdfCheckProblems(path), 0);
}

// Values already stored as names or strings equal those of the command, so nothing is appended.
TEST(ProcessingSteps, ExistingValuesCountWhetherStoredAsNamesOrStrings)
{
    TemporaryFolder folder;
    auto const path = folder / "stored.pdf";
    layered({
                groupDictionary("(Cut)", "/GTS_Metadata << /GTS_ProcStepsGroup /Structural "
                                         "/GTS_ProcStepsType /Cutting >>"),
                groupDictionary("(Varnish)", "/GTS_Metadata << /GTS_ProcStepsGroup (Color) /GTS_ProcStepsType "
                                             "<5661726E697368> /GWG__ProcStepsColorant (Gloss #1) >>"),
            })
        .write(path);
    std::string const before = readFileBytes(path);
    bool wrote = true;
    EXPECT_TRUE(inject(path, kCutCommand, &wrote));
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readFileBytes(path), before);
}

TEST(ProcessingSteps, SkipsAGroupWhoseValueCannotBeANameAndWritesTheOthers)
{
    TemporaryFolder folder;
    auto const path = folder / "nul.pdf";
    layered({groupDictionary("(Cut)"), groupDictionary("(Bad)")}).write(path);
    json command = kCutCommand;
    // A NUL cannot go into a PDF name, so this group's step cannot be written.
    command["layers"].push_back({{"name", "Bad"}, {"group", std::string("a\0b", 3)}});
    using Nimbrel::SystemCore::StatusMessage;
    using Nimbrel::SystemCore::StatusMessageBasicCollector;
    auto collector =
        std::make_shared<StatusMessageBasicCollector>(StatusMessageBasicCollector::kNeverUnite, StatusMessage::kVerbose);
    TaskFace const taskFace(collector);
    OptionalContentUpdate update(path.string());
    // The NUL value does not stop the run. The other group is still written, and the call still
    // returns true.
    EXPECT_TRUE(injectProcessingSteps(update, command, taskFace));
    EXPECT_TRUE(update.commit());
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "no metadata");
    auto const messages = collector->getMessages();
    ASSERT_EQ(messages.size(), 1u);
    // Exactly one warning is expected, for the group that could not be written.
    EXPECT_EQ(messages[0].getStatusMessage().getType(), "Processing step not written");
    EXPECT_EQ(messages[0].getStatusMessage().getSeverity(), StatusMessage::kWarning);
}

TEST(ProcessingSteps, AGroupGetsOnlyTheStepOfTheLayerWhoseNameItCarries)
{
    // The layers listed; the document may hold others (without a step, or of an unclear name) that are not.
    json const command = json::parse(R"({"id": "processingSteps", "layers": [
        {"name": "Cut", "group": "Structural", "type": "Cutting"},
        {"name": "Cut", "group": "Ignored", "type": "Second layer of the same name"},
        {"name": "Caf\u00e9", "group": "White"},
        {"name": "Stanze Wei\u00df", "group": "Structural", "type": "CuttingCreasing"},
        {"name": "Varnish", "group": "Varnish"},
        {"name": "Cut\ufffd", "group": "Replaced"}]})");
    struct Row {
        char const* nameSyntax;
        bool pdf20; // the catalog says /Version /2.0
        char const* step;
    };
    // Each row is a fresh one-group file. The step shows which layer, if any, the decoded name
    // matched.
    Row const rows[] = {
        // Names read by the rules: the first layer of the name wins.
        {"(Cut)", false, "Structural|Cutting|-"},
        {"(Caf\\351)", false, "White|-|-"},                    // PDFDocEncoding
        {"<FEFF00430061006600E9>", false, "White|-|-"},       // UTF-16BE with byte-order mark
        {"<EFBBBF437574>", true, "Structural|Cutting|-"},     // UTF-8 with byte-order mark, PDF 2.0
        // Names of other layers, whose bytes read otherwise give a listed name.
        {"(Caf\xC3\xA9)", false, "no metadata"},               // "Caf\u00c3\u00a9", not "Caf\u00e9"
        {"(Stanze Wei\xC3\x9F)", false, "no metadata"},
        {"<4375740000>", false, "no metadata"},                // "Cut" and two NULs
        {"<FFFE4300750074000000>", false, "no metadata"},      // "\u00ff\u00feC\0u\0t\0\0\0", not UTF-16LE
        {"<EFBBBF437574>", false, "no metadata"},              // before PDF 2.0: "\u00ef\u00bb\u00bfCut"
        {"<5661726E697368>", false, "Varnish|-|-"},
        {"(varnish)", false, "no metadata"},
        // A language escape is no part of the name; one that is not closed leaves the name without a reading.
        {"<FEFF001B656E001B004300750074>", false, "Structural|Cutting|-"},        // "Cut" in English
        {"<FEFF001B656E5553001B004300750074>", false, "Structural|Cutting|-"},    // ... of the United States
        {"<FEFF00430075001B6465001B0074>", false, "Structural|Cutting|-"},        // German from the third letter
        {"<FEFF001B656E004300750074>", false, "no metadata"},
        // Ill-formed UTF-16 reads as U+FFFD for each ill-formed unit, never as the name without it.
        {"<FEFF00430075007400>", false, "Replaced|-|-"},                          // a dangling last byte
        {"<FEFF004300750074D800>", false, "Replaced|-|-"},                        // a high surrogate at the end
        {"<FEFF0043D8000075D8000074>", false, "no metadata"},                     // unpaired high surrogates
        {"<FEFF0043DC75DC74>", false, "no metadata"},                             // unpaired low surrogates
        {"(Cut\\237)", false, "Replaced|-|-"},                                    // undefined in PDFDocEncoding
    };
    TemporaryFolder folder;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nameSyntax);
        auto const path = folder / "names.pdf";
        TestPdf pdf = layered({groupDictionary(row.nameSyntax)});
        // Inserts before the catalog's closing ">>", so the catalog declares PDF 2.0, under which
        // a UTF-8 text string is read as UTF-8.
        if (row.pdf20) pdf.objects[1].insert(pdf.objects[1].size() - 2, " /Version /2.0");
        pdf.write(path);
        // True for every row, whether or not a name matched, because each file has a group array.
        EXPECT_TRUE(inject(path, command));
        EXPECT_EQ(qpdfProcessingStep(path, 4), row.step);
        EXPECT_EQ(qpdfCheckProblems(path), 0);
    }
}

TEST(ProcessingSteps, FailsWithoutGroupArrayAndLeavesTheFileAlone)
{
    TemporaryFolder folder;
    auto const path = folder / "plain.pdf";
    TestPdf pdf = layered({});
    // A catalog without /OCProperties gives no group array, so the run reports false and commits
    // nothing.
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    pdf.write(path);
    std::string const before = readFileBytes(path);
    bool wrote = true;
    EXPECT_FALSE(inject(path, kCutCommand, &wrote));
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readFileBytes(path), before);
}

} // namespace
