/*
 * Runs the SorvantaToPDF command end to end on small layered PDFs and a commands JSON written into
 * a temporary folder. Each test calls run(), which builds a TaskFace from a counting progress and
 * a message collector. It then checks the command's answer, the warning and error messages, how
 * often progress began, and the files' bytes or the processing-step keys that qpdf reads back.
 * Messages are flattened to "<severity> <text>" strings, so each expected list compares with a
 * plain ==.
 */
#include "Kelvorn/SorvantaToPDF.h"

#include "Kelvorn/LocalizationSetup.h"
#include "Kelvorn/tests/Support/PdfChecks.h"
#include "Kelvorn/tests/Support/TestPdf.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Nimbrel::CommandLineTools::ArgumentList;
using Nimbrel::Kelvorn::SorvantaToPDF;
using Nimbrel::SystemCore::StatusMessage;
using Nimbrel::SystemCore::StatusMessageBasicCollector;
using Nimbrel::SystemCore::TaskFace;
using namespace Nimbrel::Testing;
namespace fs = std::filesystem;

// Counts how often the command began its progress.
class CountingProgress : public Nimbrel::SystemCore::Progress {
public:
    // Counts the call, then forwards to the base, so the base's busy state still changes; collect
    // expects it to be idle again after the run.
    void begin() override
    {
        ++begins;
        Progress::begin();
    }
    int begins = 0;
};

struct Outcome {
    bool result = false;
    std::vector<std::string> messages; // "<severity> <text>", info messages left out
    int progressBegins = 0;
};

// Runs the command; an exception leaves after the messages were collected into `out`.
Outcome run(std::vector<std::string> const& arguments, Outcome& out)
{
    // Registered on every run, so the message texts can be formatted whichever test runs first.
    Nimbrel::Kelvorn::LocalizationSetup::registerBuiltInTexts();
    // The collector is built to keep messages down to verbose level; collect then drops every
    // message whose severity is kInfo or above.
    auto collector = std::make_shared<StatusMessageBasicCollector>(StatusMessageBasicCollector::kNeverUnite,
                                                                   StatusMessage::kVerbose);
    auto progress = std::make_shared<CountingProgress>();
    TaskFace const taskFace(progress, collector);
    // Used on both the normal and the throwing path. A test that expects an exception can
    // therefore still inspect the messages and the progress count. In both cases the command must
    // have ended any progress it began.
    auto const collect = [&] {
        EXPECT_FALSE(progress->isBusy());
        out.progressBegins = progress->begins;
        for (auto const& entry : collector->getMessages()) {
            StatusMessage const& message = entry.getStatusMessage();
            // Only severities numerically below kInfo are kept, which gives strings such as "2
            // Sorvanta commands not specified".
            if (message.getSeverity() >= StatusMessage::kInfo) continue;
            out.messages.push_back(std::to_string(message.getSeverity()) + " " +
                                   message.getFormattableDescription()->format());
        }
    };
    // On an exception the messages are copied into `out` before it is rethrown; the caller's `out`
    // is the only place they survive.
    try {
        out.result = SorvantaToPDF(ArgumentList(arguments)).run(taskFace);
    } catch (...) {
        collect();
        throw;
    }
    collect();
    return out;
}

// For callers that do not need the outcome of a run that throws.
Outcome run(std::vector<std::string> const& arguments)
{
    Outcome out;
    return run(arguments, out);
}

// The "other" command has a "layers" value that is not an array, yet no test run with these
// commands reports a message, so commands of other ids are passed over. Layer "Cut" has no
// colorant, which qpdfProcessingStep shows as "-".
char const kCommands[] = R"({"commands": [
    {"id": "other", "layers": "ignored"},
    {"id": "processingSteps", "layers": [{"name": "Cut", "group": "Structural", "type": "Cutting"}]}]})";

class SorvantaToPDFTest : public ::testing::Test {
protected:
    // a.pdf gets Cut as object 4 and Other as object 5; b.pdf gets Cut as object 4. The checks
    // read objects 4 and 5 for this reason.
    void SetUp() override
    {
        layered({groupDictionary("(Cut)"), groupDictionary("(Other)")}).write(folder / "a.pdf");
        layered({groupDictionary("(Cut)")}).write(folder / "b.pdf");
        writeFileBytes(folder / "commands.json", kCommands);
    }
    std::string path(char const* name) const { return (folder / name).string(); }
    // Gives the option as one argument, "-commands=PATH"; the form with a blank is tested as an
    // error.
    std::string commandsOption(char const* name = "commands.json") const { return "-commands=" + path(name); }

    TemporaryFolder folder;
};

// In every case the command fails before progress begins, and a.pdf keeps its bytes. A run without
// files reports at severity 3, while the other cases report at severity 2.
TEST_F(SorvantaToPDFTest, ReportsMissingInputsAndCommandsFile)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> messages;
    };
    std::vector<Case> const cases = {
        {{"-verbose", commandsOption()}, {"3 No files found"}},
        {{path("a.pdf")}, {"2 Sorvanta commands not specified"}},
        {{path("a.pdf"), commandsOption("missing.json")},
         {"2 Sorvanta commands file " + path("missing.json") + " not found"}},
        // "-commands FILE" written with a blank: the message says how to write it.
        {{"-commands", path("commands.json"), path("a.pdf")},
         {"2 No Sorvanta commands file given: write -commands=FILE"}},
    };
    std::string const before = readFileBytes(folder / "a.pdf");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        Outcome const result = run(c.arguments);
        EXPECT_FALSE(result.result);
        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(result.progressBegins, 0);
    }
    EXPECT_EQ(readFileBytes(folder / "a.pdf"), before);
}

// On the first run only the Cut group (object 4) is tagged; Other has no command layer and stays
// without metadata. On the second run the tags already match, so neither file changes by a single
// byte.
TEST_F(SorvantaToPDFTest, TagsEveryFileAndAppendsNothingTheSecondTime)
{
    Outcome const first = run({commandsOption(), path("a.pdf"), path("b.pdf")});
    EXPECT_TRUE(first.result);
    EXPECT_TRUE(first.messages.empty());
    EXPECT_EQ(qpdfProcessingStep(folder / "a.pdf", 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(folder / "a.pdf", 5), "no metadata");
    EXPECT_EQ(qpdfProcessingStep(folder / "b.pdf", 4), "Structural|Cutting|-");

    std::string const a = readFileBytes(folder / "a.pdf");
    std::string const b = readFileBytes(folder / "b.pdf");
    Outcome const second = run({commandsOption(), path("a.pdf"), path("b.pdf")});
    EXPECT_TRUE(second.result);
    EXPECT_EQ(readFileBytes(folder / "a.pdf"), a);
    EXPECT_EQ(readFileBytes(folder / "b.pdf"), b);
}

// A file named by a descriptor the program holds is the open file, whatever has become of its name since it was
// opened: renamed over by another PDF, or removed beside names it would match as a pattern. That file is tagged
// (seen through a link the test keeps); the files under the names are not.
TEST_F(SorvantaToPDFTest, TagsTheFileADescriptorHoldsWhateverBecameOfItsName)
{
    // Opens a file, then changes what its name refers to, and runs the command on "/dev/fd/N" or
    // "/proc/self/fd/N". Since the command runs in this process, N resolves to the test's own
    // descriptor.
    struct Row {
        std::string name;
        std::string opened;                 // the name opened
        std::function<void()> swap;         // what happens to it after it was opened
        std::vector<std::string> untouched; // files whose bytes stay
        std::string spelling;               // of the descriptor's name
    };
    std::vector<Row> const rows = {
        {"renamed over", "a.pdf", [&] { fs::rename(folder / "b.pdf", folder / "a.pdf"); }, {"a.pdf"}, "/dev/fd/"},
        {"removed beside names it matches", "x*.pdf", [&] { fs::remove(folder / "x*.pdf"); }, {"xA.pdf", "xB.pdf"},
         "/proc/self/fd/"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row rewrites all five files, because the first row's rename removes b.pdf.
        for (char const* name : {"a.pdf", "b.pdf", "x*.pdf", "xA.pdf", "xB.pdf"})
            layered({groupDictionary("(Cut)")}).write(folder / name);
        int const fd = ::open(path(row.opened.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // The hard link is made before the swap, so the opened file's bytes stay reachable after
        // its name is renamed over or removed.
        fs::create_hard_link(folder / row.opened, folder / "kept.pdf");
        row.swap();
        std::map<std::string, std::string> before;
        for (std::string const& name : row.untouched) before[name] = readFileBytes(folder / name);

        // Only the descriptor path is given; the files still under the old names must stay
        // untouched.
        Outcome const result = run({commandsOption(), row.spelling + std::to_string(fd)});

        EXPECT_TRUE(result.result);
        EXPECT_TRUE(result.messages.empty());
        EXPECT_EQ(qpdfProcessingStep(folder / "kept.pdf", 4), "Structural|Cutting|-");
        for (std::string const& name : row.untouched) EXPECT_EQ(readFileBytes(folder / name), before[name]) << name;
        ::close(fd);
        fs::remove(folder / "kept.pdf");
    }
}

// Empty or non-object commands report "No commands found" at severity 3. A file with no
// processingSteps command, or with a layer that matches no group, succeeds silently. Even a
// command lacking an "id" is accepted. In every case a.pdf keeps its bytes.
TEST_F(SorvantaToPDFTest, CommandsWithoutWorkTouchNoFile)
{
    std::string const before = readFileBytes(folder / "a.pdf");
    struct Case {
        char const* commands;
        std::vector<std::string> messages;
    };
    Case const cases[] = {
        {"{}", {"3 No commands found"}},
        {"[1, 2]", {"3 No commands found"}},
        {R"({"commands": [{"id": "somethingElse"}, {"layers": []}]})", {}},
        {R"({"commands": [{"id": "processingSteps", "layers": [{"name": "Nothing of that name"}]}]})", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.commands);
        writeFileBytes(folder / "commands.json", c.commands);
        Outcome const result = run({commandsOption(), path("a.pdf")});
        EXPECT_TRUE(result.result);
        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(readFileBytes(folder / "a.pdf"), before);
    }
}

// The whole commands file is checked before any PDF is touched: the first case's valid first
// command does not tag a.pdf. The run ends with a CommandsFileError thrown, exactly one message
// and no progress.
TEST_F(SorvantaToPDFTest, MalformedCommandsAreReportedByFileAndEndTheRunBeforeAnyProgress)
{
    std::string const before = readFileBytes(folder / "a.pdf");
    std::string const prefix = "2 Sorvanta commands file " + path("commands.json");
    struct Case {
        char const* commands;
        std::string message; // how the message begins (the parser's words follow the position)
    };
    Case const cases[] = {
        // The first command alone would tag a.pdf; the second one's layer has no name.
        {R"({"commands": [
            {"id": "processingSteps", "layers": [{"name": "Cut", "group": "Structural"}]},
            {"id": "processingSteps", "layers": [{"group": "Structural"}]}]})",
         prefix + " is not valid: commands[1].layers[0].name is missing"},
        {"{\"commands\": [", prefix + " is not valid: parse error at line 1, column 15: "},
        {"{\n  \"commands\": [1,]\n}", prefix + " is not valid: parse error at line 2, column 18: "},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.commands);
        writeFileBytes(folder / "commands.json", c.commands);
        Outcome out;
        EXPECT_THROW(run({commandsOption(), path("a.pdf")}, out), Nimbrel::Kelvorn::CommandsFileError);
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.messages[0].substr(0, c.message.size()), c.message);
        EXPECT_EQ(out.progressBegins, 0);
        EXPECT_EQ(readFileBytes(folder / "a.pdf"), before);
    }
}

// The failing files do not stop the run: each gets one message in argument order, b.pdf after them
// is still tagged, and the overall result is false.
TEST_F(SorvantaToPDFTest, ReportsEachBadFileAndGoesOnWithTheNext)
{
    TestPdf plain = layered({});
    // Replacing the catalog drops /OCProperties, which is reported as "it has no layers".
    plain.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    plain.write(folder / "plain.pdf");
    // Its startxref offset of 9 points inside object 1's text, where qpdf finds no xref.
    writeFileBytes(folder / "damaged.pdf", "%PDF-1.4\n1 0 obj\n<< >>\nendobj\nstartxref\n9\n%%EOF\n");
    std::string const plainBytes = readFileBytes(folder / "plain.pdf");
    std::string const damagedBytes = readFileBytes(folder / "damaged.pdf");

    Outcome const result =
        run({commandsOption(), path("missing.pdf"), path("plain.pdf"), path("damaged.pdf"), path("b.pdf")});
    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.messages, (std::vector<std::string>{"2 File not found - " + path("missing.pdf"),
                                                         "2 File could not be updated - " + path("plain.pdf") +
                                                             ": it has no layers",
                                                         "2 Could not open file - " + path("damaged.pdf") +
                                                             ": (offset 9): xref not found"}));
    EXPECT_EQ(readFileBytes(folder / "plain.pdf"), plainBytes);
    EXPECT_EQ(readFileBytes(folder / "damaged.pdf"), damagedBytes);
    EXPECT_EQ(qpdfProcessingStep(folder / "b.pdf", 4), "Structural|Cutting|-");
}

} // namespace
