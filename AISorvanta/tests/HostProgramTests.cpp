// The host program on the built bundle: scripts of user actions reach the plug-in through its real interfaces.
#include "AISorvanta/tests/PdfReadBack.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/ScriptRunner.h"
#include "Kelvorn/tests/Support/PdfChecks.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string const kCarton = std::string(AISORVANTA_TEST_DATA) + "/carton-with-steps.json";

struct ScriptOutput {
    int exitCode;
    std::vector<json> lines;
};

ScriptOutput runScript(json const& steps, fs::path const& folder)
{
    std::ostringstream out;
    HostSim::ScriptRunner runner(SORVANTA_BUNDLE);
    ScriptOutput run{runner.run(steps, folder, out), {}};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) run.lines.push_back(json::parse(line));
    return run;
}

TEST(ScriptRunner, DrivesThePluginThroughItsInterfacesAndPrintsOneLinePerStep)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    json const steps = {{{"open", kCarton}},
                        {{"selectArt", {"white"}}},
                        {{"call", "artMetadata.getProcessingStepTypes"}, {"parameters", {{"group", "Structural"}}}},
                        {{"save", "Carton 1.pdf"}},
                        {{"dump", "after.json"}}};
    ScriptOutput const run = runScript(steps, folder.path());

    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kSucceeded);
    EXPECT_EQ(run.lines[0], (json{{"step", 1}, {"open", kCarton}, {"layers", {"Die cut", "Weiß", "Gold only", "Artwork"}}}));
    EXPECT_EQ(run.lines[1], (json{{"step", 2}, {"selectArt", {"white"}}}));
    EXPECT_EQ(run.lines[2].at("result").value("success", false), true) << run.lines[2];
    EXPECT_FALSE(run.lines[2].contains("error"));
    EXPECT_EQ(run.lines[3], (json{{"step", 4}, {"save", "Carton 1.pdf"}}));
    EXPECT_EQ(run.lines[4], (json{{"step", 5}, {"dump", "after.json"}}));

    // The save ran the plug-in's post-processing; the dump shows the selection and the saved path.
    EXPECT_EQ(groupSteps(folder / "Carton 1.pdf"),
              (std::vector<std::string>{"Die cut: Structural|Cutting|-", "Weiß: White|-|Opaque White",
                                        "Gold only: no metadata", "Artwork: no metadata"}));
    json const dumped = json::parse(readFileBytes(folder / "after.json"));
    EXPECT_EQ(dumped.value("path", ""), (folder / "Carton 1.pdf").string());
    EXPECT_EQ(dumped["layers"][1]["art"][0].value("selected", false), true);
    EXPECT_EQ(dumped["layers"][0]["art"][0].value("selected", false), false);
}

TEST(ScriptRunner, ReportsEachFailedStepAndStopsOnlyAfterAFailedOpen)
{
    TemporaryFolder folder;
    json const steps = {{{"bogus", 1}},
                        {{"preflight", json::object()}},
                        {{"save", "early.pdf"}},
                        {{"open", kCarton}},
                        {{"menu", "No Such Item"}},
                        {{"call", "nothing.here"}},
                        {{"call", "artMetadata.getProcessingStepGroups"}, {"parameters", {{"id", "${documentID}"}}}},
                        {{"selectArt", {"no such id"}}},
                        {{"open", "missing.json"}, {"save", "two.pdf"}},
                        {{"open", "missing.json"}},
                        {{"save", "never.pdf"}}};
    ScriptOutput const run = runScript(steps, folder.path());

    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kStepFailed);
    std::vector<std::string> errors;
    for (json const& line : run.lines) errors.push_back(line.value("error", "(none)"));
    ASSERT_EQ(errors.size(), 10u);
    EXPECT_EQ(errors[0], "unknown step \"bogus\"");
    EXPECT_EQ(errors[1], "\"preflight\" is not available yet: it works through the plug-in's panel windows");
    EXPECT_EQ(errors[2], "no document is open");
    EXPECT_EQ(errors[3], "(none)");
    EXPECT_EQ(errors[4], "there is no menu item \"No Such Item\"");
    EXPECT_EQ(errors[5], "function not found: nothing.here");
    EXPECT_EQ(errors[6], "the layers panel has received no model from the plug-in");
    EXPECT_EQ(errors[7], "no art with the id no such id");
    EXPECT_EQ(errors[8], "a step names exactly one action");
    EXPECT_NE(errors[9].find("missing.json"), std::string::npos) << errors[9];
    EXPECT_FALSE(fs::exists(folder / "never.pdf"));
    EXPECT_FALSE(fs::exists(folder / "early.pdf"));
}

TEST(ScriptRunner, FillsInThePlaceholdersFromTheModelsTheWindowsPushed)
{
    TemporaryFolder folder;
    HostSim::ScriptRunner runner(SORVANTA_BUNDLE);
    // A model push to the layers panel, as a window sends it.
    std::string const push = json{{"event", "modelChanged"},
                                  {"data", {{"dialogID", "dialog-1"},
                                            {"model", {{"documentID", "document-1"}, {"preflight", {{"reportID", "report-1"}}}}}}}}
                                 .dump();
    csxs::event::Event const event{"com.nimbrel.csxs.events.dialog", csxs::event::kEventScope_Application,
                                   "Illustrator-AIPluginCore", HostSim::ScriptRunner::kLayersPanel, push.c_str()};
    ASSERT_EQ(HostSim::PanelRuntime::get().dispatchEvent(&event), kPlugPlugErrorCode_success);
    HostSim::PanelRuntime::get().pump();

    json const steps = {{{"call", "artMetadata.getProcessingStepGroups"},
                         {"parameters", {{"a", "${documentID}"}, {"b", {"x ${reportID} ${dialogID:layers}"}}, {"n", 1}}}},
                        {{"call", "artMetadata.getProcessingStepGroups"}, {"parameters", {{"d", "${dialogID:objects}"}}}},
                        {{"call", "artMetadata.getProcessingStepGroups"}, {"parameters", {{"e", "${colour}"}}}}};
    std::ostringstream out;
    runner.run(steps, folder.path(), out);
    std::istringstream lines(out.str());
    std::vector<json> results;
    for (std::string line; std::getline(lines, line);) results.push_back(json::parse(line));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].at("parameters"), (json{{"a", "document-1"}, {"b", {"x report-1 dialog-1"}}, {"n", 1}}));
    EXPECT_EQ(results[1].value("error", ""), "the objects panel has received no model from the plug-in");
    EXPECT_EQ(results[2].value("error", ""), "unknown placeholder ${colour}");
}

TEST(HostProgram, RunsAScriptFileWithTheBundleBesideItAndRefusesUnusableInput)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    writeFileBytes(folder / "script.json", json{{{"open", kCarton}}, {{"save", "out.pdf"}}}.dump());
    writeFileBytes(folder / "broken.json", "{\"open\": ");
    std::string const program = "XDG_RUNTIME_DIR=" + quoted(runtime.path()) + " " + HOSTSIM_PROGRAM + " ";

    CommandOutput const good = runCommand(program + quoted(folder / "script.json"));
    EXPECT_EQ(good.status, 0) << good.text;
    EXPECT_EQ(std::count(good.text.begin(), good.text.end(), '\n'), 2) << good.text;
    EXPECT_EQ(groupSteps(folder / "out.pdf").at(0), "Die cut: Structural|Cutting|-");

    struct Row {
        std::string arguments;
        int status;
        std::string output;
    };
    for (Row const& row : {Row{quoted(folder / "broken.json"), 2,
                               json{{"error", (folder / "broken.json").string() + ": not a readable JSON file"}}.dump() + "\n"},
                           Row{"--plugin " + quoted(folder / "None.aip") + " " + quoted(folder / "script.json"), 2, ""},
                           Row{"", 2, "usage: hostsim [--plugin BUNDLE] SCRIPT.json\n"},
                           Row{"--unknown " + quoted(folder / "script.json"), 2,
                               "usage: hostsim [--plugin BUNDLE] SCRIPT.json\n"}}) {
        SCOPED_TRACE(row.arguments);
        CommandOutput const result = runCommand(program + row.arguments);
        EXPECT_EQ(result.status, row.status) << result.text;
        if (!row.output.empty()) EXPECT_EQ(result.text, row.output);
        else EXPECT_NE(result.text.find("None.aip"), std::string::npos) << result.text;
    }
}

} // namespace
} // namespace Nimbrel::Testing
