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
    bool const found = injectProcessingSteps(update, command, taskFace);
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
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readFileBytes(path), once);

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
    command["layers"].push_back({{"name", "Bad"}, {"group", std::string("a\0b", 3)}});
    using Nimbrel::SystemCore::StatusMessage;
    using Nimbrel::SystemCore::StatusMessageBasicCollector;
    auto collector =
        std::make_shared<StatusMessageBasicCollector>(StatusMessageBasicCollector::kNeverUnite, StatusMessage::kVerbose);
    TaskFace const taskFace(collector);
    OptionalContentUpdate update(path.string());
    EXPECT_TRUE(injectProcessingSteps(update, command, taskFace));
    EXPECT_TRUE(update.commit());
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "no metadata");
    auto const messages = collector->getMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].getStatusMessage().getType(), "Processing step not written");
    EXPECT_EQ(messages[0].getStatusMessage().getSeverity(), StatusMessage::kWarning);
}

TEST(ProcessingSteps, NamesWrittenAgainstTheRulesStillFindTheirLayer)
{
    TemporaryFolder folder;
    auto const path = folder / "producers.pdf";
    layered({
        groupDictionary("<FFFE4300750074000000>"),          // UTF-16LE behind FF FE, a NUL at the end: "Cut"
        groupDictionary("(Stanze Wei\xC3\x9F)"),           // raw UTF-8 without a byte-order mark
        groupDictionary("<56 61 72 6E 69 73 68 00>"),       // "Varnish" with a trailing NUL
        groupDictionary("(Caf\xC3\xA9)"),                   // raw UTF-8 whose PDFDocEncoding reading is listed too
    }).write(path);
    json const command = json::parse(R"({"id": "processingSteps", "layers": [
        {"name": "Cut", "group": "Structural", "type": "Cutting"},
        {"name": "Stanze Wei\u00df", "group": "Structural", "type": "CuttingCreasing"},
        {"name": "Varnish", "group": "Varnish"},
        {"name": "Caf\u00e9", "group": "White"},
        {"name": "Caf\u00c3\u00a9", "group": "Legend"}]})");
    EXPECT_TRUE(inject(path, command));
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "Structural|CuttingCreasing|-");
    EXPECT_EQ(qpdfProcessingStep(path, 6), "Varnish|-|-");
    // The reading by the rules wins over a lenient one.
    EXPECT_EQ(qpdfProcessingStep(path, 7), "Legend|-|-");
    EXPECT_EQ(qpdfCheckProblems(path), 0);
}

TEST(ProcessingSteps, FailsWithoutGroupArrayAndLeavesTheFileAlone)
{
    TemporaryFolder folder;
    auto const path = folder / "plain.pdf";
    TestPdf pdf = layered({});
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    pdf.write(path);
    std::string const before = readFileBytes(path);
    bool wrote = true;
    EXPECT_FALSE(inject(path, kCutCommand, &wrote));
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readFileBytes(path), before);
}

} // namespace
