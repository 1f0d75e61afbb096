// The host program on the built bundle: scripts of user actions reach the plug-in through its real interfaces.
#include "AISorvanta/tests/BundleInHost.h"
#include "AISorvanta/tests/PdfReadBack.h"
#include "HostSim/Fixture.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/PdfWriter.h"
#include "HostSim/ScriptRunner.h"
#include "Kelvorn/tests/Support/PdfChecks.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fixture most steps open: a form with the layers "Die cut", "Weiß", "Gold only" and "Artwork"
// and no artboards, as the open-step checks and the artboard test below require.
std::string const kCarton = std::string(AISORVANTA_TEST_DATA) + "/carton-with-steps.json";
// The folder of sample forms beside the source resources, from which carton.json and
// carton-demo.json are read.
fs::path const kSamples = fs::path(NIMBREL_SOURCE_RESOURCES).parent_path() / "HostSim" / "samples";
// The whole text the program prints when its arguments are unusable; the tests compare the output
// with it byte for byte.
std::string const kUsage = "usage: hostsim [--plugin BUNDLE] SCRIPT.json\n"
                           "       hostsim --serve [--plugin BUNDLE] [SCRIPT.json]\n";

// What one in-process run gives: the runner's exit code and each printed line parsed as JSON.
struct ScriptOutput {
    int exitCode;
    std::vector<json> lines;
};

// Runs the steps in this process through a ScriptRunner loaded with `bundle`, resolving relative
// names in `folder`, and collects what it prints. Each printed line must be one JSON text, because
// json::parse throws on any other line and so fails the calling test. A test that needs a changed
// bundle, such as a LinkedBundle, passes its path instead of the built one.
ScriptOutput runScript(json const& steps, fs::path const& folder, fs::path const& bundle = SORVANTA_BUNDLE)
{
    std::ostringstream out;
    HostSim::ScriptRunner runner(bundle);
    // run() returns only after every step has printed, so the whole output is in `out` when it is
    // split below.
    ScriptOutput run{runner.run(steps, folder, out), {}};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) run.lines.push_back(json::parse(line));
    return run;
}

TEST(ScriptRunner, DrivesThePluginThroughItsInterfacesAndPrintsOneLinePerStep)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    // The runtime folder is a fresh temporary folder, so nothing left there by other runs is
    // found.
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // Six steps, one printed line each. The call asks for the types of the group "Structural", and
    // the menu item works on the art selected in the step before it.
    json const steps = {{{"open", kCarton}},
                        {{"selectArt", {"white"}}},
                        {{"call", "artMetadata.getProcessingStepTypes"}, {"parameters", {{"group", "Structural"}}}},
                        {{"save", "Carton 1.pdf"}},
                        {{"menu", "Create Erasor Objects"}},
                        {{"dump", "after.json"}}};
    ScriptOutput const run = runScript(steps, folder.path());

    // Asserted, so the indexed reads below stay inside the vector.
    ASSERT_EQ(run.lines.size(), 6u);
    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kSucceeded);
    // The open line names the layers in the order the document holds them.
    EXPECT_EQ(run.lines[0], (json{{"step", 1}, {"open", kCarton}, {"layers", {"Die cut", "Weiß", "Gold only", "Artwork"}}}));
    EXPECT_EQ(run.lines[1], (json{{"step", 2}, {"selectArt", {"white"}}}));
    // Only success is checked here; the list of types itself is not compared.
    EXPECT_EQ(run.lines[2].at("result").value("success", false), true) << run.lines[2];
    EXPECT_FALSE(run.lines[2].contains("error"));
    EXPECT_EQ(run.lines[3], (json{{"step", 4}, {"save", "Carton 1.pdf"}}));
    EXPECT_EQ(run.lines[4], (json{{"step", 5}, {"menu", "Create Erasor Objects"}}));
    EXPECT_EQ(run.lines[5], (json{{"step", 6}, {"dump", "after.json"}}));

    // The save ran the plug-in's post-processing; the dump shows the selection, the saved path and the layer
    // that the menu item made with a copy of the selected art.
    EXPECT_EQ(groupSteps(folder / "Carton 1.pdf"),
              (std::vector<std::string>{"Die cut: Structural|Cutting|-", "Weiß: White|-|Opaque White",
                                        "Gold only: no metadata", "Artwork: no metadata"}));
    // The dump records the path of the last save, not the path of the opened form.
    json const dumped = json::parse(readFileBytes(folder / "after.json"));
    EXPECT_EQ(dumped.value("path", ""), (folder / "Carton 1.pdf").string());
    std::vector<std::string> layerNames;
    for (json const& layer : dumped["layers"]) layerNames.push_back(layer.value("name", ""));
    // The menu item's new layer sits at index 2, just below "Weiß", whose art was selected, and
    // above "Gold only".
    EXPECT_EQ(layerNames, (std::vector<std::string>{"Die cut", "Weiß", "Erasor Objects for Processing Steps",
                                                    "Gold only", "Artwork"}));
    // Only the one selected object was copied into the new layer.
    EXPECT_EQ(dumped["layers"][2]["art"].size(), 1u);
    // The selection survives the save and the menu item, and the die-cut art was never selected.
    EXPECT_EQ(dumped["layers"][1]["art"][0].value("selected", false), true);
    EXPECT_EQ(dumped["layers"][0]["art"][0].value("selected", false), false);
}

// Eleven steps give ten lines. The failed open of step 10 stops the script, so step 11 prints
// nothing and never.pdf is never written, although every earlier failure let the script go on.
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

    // Any failed step gives kStepFailed, including when the script runs on after it.
    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kStepFailed);
    std::vector<std::string> errors;
    for (json const& line : run.lines) errors.push_back(line.value("error", "(none)"));
    ASSERT_EQ(errors.size(), 10u);
    EXPECT_EQ(errors[0], "unknown step \"bogus\"");
    // Preflighting and saving need an open document, so both fail before step 4 opens one.
    EXPECT_EQ(errors[1], "no document is open");
    EXPECT_EQ(errors[2], "no document is open");
    EXPECT_EQ(errors[3], "(none)");
    EXPECT_EQ(errors[4], "there is no menu item \"No Such Item\"");
    EXPECT_EQ(errors[5], "function not found: nothing.here");
    EXPECT_EQ(errors[6], "Parameter Error: id"); // the document ID filled in, the call refused
    EXPECT_EQ(errors[7], "no art with the id no such id");
    // A step naming two actions is refused whole: neither its open nor its save runs, and the
    // script continues with step 10.
    EXPECT_EQ(errors[8], "a step names exactly one action");
    // Only the file name is looked for, since the rest of this message comes from the failed read.
    EXPECT_NE(errors[9].find("missing.json"), std::string::npos) << errors[9];
    EXPECT_FALSE(fs::exists(folder / "never.pdf"));
    // early.pdf was asked for before any document was open, so it was never made.
    EXPECT_FALSE(fs::exists(folder / "early.pdf"));
}

// A NUL byte ends a name for the system: a step naming a file with one would reach the file of the bytes before it.
// Saving, dumping and opening fail with the reason, and "notes" and "notes2" keep their bytes.
TEST(ScriptRunner, ANameHoldingANulByteFailsItsStepAndReachesNoOtherFile)
{
    TemporaryFolder folder;
    // Had the open stopped at the NUL, it would have read this valid document and succeeded; the
    // expected error shows it did not.
    std::string const document = readFileBytes(kCarton); // what "notes" would open as
    writeFileBytes(folder / "notes", document);
    writeFileBytes(folder / "notes2", "kept");
    struct Row {
        std::string step;
        std::string name;
        std::string error;
    };
    // The errors name the full path, with the NUL byte shown as \x00.
    std::string const there = folder.path().string() + "/";
    std::string const refused = ": a file name cannot hold a NUL byte";
    // The lengths count the NUL, which a constructor without a length would stop at: "notes\0.pdf"
    // is 5 + 1 + 4 = 10 bytes, "notes2\0.json" is 6 + 1 + 5 = 12, and "notes\0.json" is 5 + 1 + 5
    // = 11.
    Row const rows[] = {
        {"save", std::string("notes\0.pdf", 10), there + "notes\\x00.pdf: cannot be written" + refused},
        {"dump", std::string("notes2\0.json", 12), there + "notes2\\x00.json: cannot be written" + refused},
        {"open", std::string("notes\0.json", 11), there + "notes\\x00.json: cannot be read" + refused},
    };
    // The carton is opened first, so saving and dumping can fail only because of their names.
    json steps = {{{"open", kCarton}}};
    for (Row const& row : rows) steps.push_back({{row.step, row.name}});
    ScriptOutput const run = runScript(steps, folder.path());

    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kStepFailed);
    // The open plus one line per row; the failing open is the last step, so no line is cut off.
    ASSERT_EQ(run.lines.size(), 4u);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(run.lines[i + 1].value("error", "(none)"), rows[i].error) << rows[i].step;
    EXPECT_EQ(readFileBytes(folder / "notes"), document);
    EXPECT_EQ(readFileBytes(folder / "notes2"), "kept");
    // No file named by the bytes before the NUL, nor any other new file, was made.
    EXPECT_EQ(fileNames(folder.path()), (std::vector<std::string>{"notes", "notes2"}));
}

// The user's own renaming and deleting of layers in the host; a step that names no layer of the document or no
// change fails alone.
TEST(ScriptRunner, LayerStepsRenameAndDeleteLayersAsTheUserDoes)
{
    TemporaryFolder folder;
    // Steps 4 to 6 each fail alone. The layer "Artwork" is already deleted, "delete" false with no
    // rename asks for no change, and a plain text in place of an object is refused.
    json const steps = {{{"open", kCarton}},
                        {{"layer", {{"name", "Gold only"}, {"rename", "Gold"}}}},
                        {{"layer", {{"name", "Artwork"}, {"delete", true}}}},
                        {{"layer", {{"name", "Artwork"}, {"delete", true}}}},
                        {{"layer", {{"name", "Gold"}, {"delete", false}}}},
                        {{"layer", "Gold"}},
                        {{"dump", "after.json"}}};
    ScriptOutput const run = runScript(steps, folder.path());

    std::vector<std::string> errors;
    for (json const& line : run.lines) errors.push_back(line.value("error", "(none)"));
    EXPECT_EQ(errors, (std::vector<std::string>{"(none)", "(none)", "(none)", "there is no layer \"Artwork\"",
                                                "\"layer\" needs \"rename\" or \"delete\": true",
                                                "\"layer\" needs a text", "(none)"}));
    // The script ran on to its dump, yet the failed steps still set the exit code.
    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kStepFailed);
    json const dumped = json::parse(readFileBytes(folder / "after.json"));
    std::vector<std::string> layerNames;
    for (json const& layer : dumped["layers"]) layerNames.push_back(layer.value("name", ""));
    // "Artwork" is gone, and "Gold only" carries its new name.
    EXPECT_EQ(layerNames, (std::vector<std::string>{"Die cut", "Weiß", "Gold"}));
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
    // The event comes from the layers panel's extension id. Its model carries the document, report
    // and dialog ids that the placeholders below take.
    csxs::event::Event const event{"com.nimbrel.csxs.events.dialog", csxs::event::kEventScope_Application,
                                   "Illustrator-AIPluginCore", HostSim::ScriptRunner::kLayersPanel, push.c_str()};
    ASSERT_EQ(HostSim::PanelRuntime::get().dispatchEvent(&event), kPlugPlugErrorCode_success);
    // Delivers the dispatched event before any step runs.
    HostSim::PanelRuntime::get().pump();

    // Placeholders are replaced at any depth and inside longer texts: "x ${reportID}
    // ${dialogID:layers}" becomes "x report-1 dialog-1", while the number 1 stays as it is. The
    // last step names a placeholder that no model supplies.
    json const steps = {{{"call", "artMetadata.getProcessingStepGroups"},
                         {"parameters", {{"a", "${documentID}"}, {"b", {"x ${reportID} ${dialogID:layers}"}}, {"n", 1}}}},
                        {{"call", "dialog.getModel"}, {"parameters", {{"dialogID", "${dialogID:objects}"}}}},
                        {{"call", "artMetadata.getProcessingStepGroups"}, {"parameters", {{"e", "${colour}"}}}}};
    std::ostringstream out;
    // The exit code is not checked, since the third step is expected to fail.
    runner.run(steps, folder.path(), out);
    std::istringstream lines(out.str());
    std::vector<json> results;
    for (std::string line; std::getline(lines, line);) results.push_back(json::parse(line));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].at("parameters"), (json{{"a", "document-1"}, {"b", {"x report-1 dialog-1"}}, {"n", 1}}));
    // The objects window's own push names the dialog that answers with its model.
    EXPECT_FALSE(results[1].contains("error")) << results[1];
    EXPECT_TRUE(results[1].at("result").at("model").contains("linkChangeToCurrent")) << results[1];
    // An unknown placeholder fails only its own step, and the message names the placeholder.
    EXPECT_EQ(results[2].value("error", ""), "unknown placeholder ${colour}");
}

TEST(HostProgram, RunsAScriptFileWithTheBundleBesideItAndRefusesUnusableInput)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    // The good script opens the carton and saves out.pdf. broken.json stops in the middle of an
    // object.
    writeFileBytes(folder / "script.json", json{{{"open", kCarton}}, {{"save", "out.pdf"}}}.dump());
    writeFileBytes(folder / "broken.json", "{\"open\": ");
    // Every run gets the temporary runtime folder in its environment. Without --plugin, the
    // program uses the bundle beside it.
    std::string const program = "XDG_RUNTIME_DIR=" + quoted(runtime.path()) + " " + HOSTSIM_PROGRAM + " ";

    CommandOutput const good = runCommand(program + quoted(folder / "script.json"));
    EXPECT_EQ(good.status, 0) << good.text;
    // One output line for each of the two steps.
    EXPECT_EQ(std::count(good.text.begin(), good.text.end(), '\n'), 2) << good.text;
    EXPECT_EQ(groupSteps(folder / "out.pdf").at(0), "Die cut: Structural|Cutting|-");
    // A bundle named relative to the folder the program starts in.
    fs::remove(folder / "out.pdf");
    // out.pdf was removed just before, so the next check reads the file this second run writes.
    // From the folder two levels above the bundle, the bundle is named as "<build folder
    // name>/<bundle name>", a relative path.
    fs::path const bundle = fs::path(SORVANTA_BUNDLE);
    CommandOutput const relative =
        runCommand("cd " + quoted(bundle.parent_path().parent_path()) + " && " + program + "--plugin " +
                   quoted(fs::path(bundle.parent_path().filename()) / bundle.filename()) + " " +
                   quoted(folder / "script.json"));
    // The relative name gives exactly the output the default bundle gave.
    EXPECT_EQ(relative.text, good.text);
    EXPECT_EQ(groupSteps(folder / "out.pdf").at(0), "Die cut: Structural|Cutting|-");

    struct Row {
        std::string arguments;
        int status;
        std::string output;
    };
    // broken.json gives status 2 and one error line. A bundle that does not exist gives status 2
    // and a message naming it. No script, an unknown option, or two scripts with --serve each give
    // the usage text.
    for (Row const& row : {Row{quoted(folder / "broken.json"), 2,
                               json{{"error", (folder / "broken.json").string() + ": not a readable JSON file"}}.dump() + "\n"},
                           Row{"--plugin " + quoted(folder / "None.aip") + " " + quoted(folder / "script.json"), 2, ""},
                           Row{"", 2, kUsage},
                           Row{"--unknown " + quoted(folder / "script.json"), 2, kUsage},
                           Row{"--serve one.json two.json", 2, kUsage}}) {
        SCOPED_TRACE(row.arguments);
        CommandOutput const result = runCommand(program + row.arguments);
        EXPECT_EQ(result.status, row.status) << result.text;
        // An empty output in a row means the text is only searched for "None.aip", since the rest
        // of that message is not fixed here.
        if (!row.output.empty()) EXPECT_EQ(result.text, row.output);
        else EXPECT_NE(result.text.find("None.aip"), std::string::npos) << result.text;
    }
}

// The program and its bundle copied into a folder whose name the path rules refuse (a ":", a byte that is not
// UTF-8), with a logging.properties beside the bundle: the bundle is found beside the program and by --plugin, its
// step definitions and English texts are read, its Kelvorn tags the saved file, and the logging configuration
// beside it is read.
TEST(HostProgram, TheBundleWorksFromAFolderOfAnyName)
{
    // One name holds a ":" and the other a byte that is not UTF-8.
    for (std::string const name : {"pa:th", "Auftr\xFE" "ge"}) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        NIMBREL_REQUIRE_LOG4CXX_CAN_NAME(folder.path().string());
        TemporaryFolder runtime;
        // Only the program, the bundle and its logging.properties go into the odd-named folder;
        // the script, the saved file and the log stay outside it.
        fs::path const place = folder / name;
        fs::create_directory(place);
        // copy_symlinks copies the bundle's symbolic links as links rather than the files they
        // point to.
        fs::copy(SORVANTA_BUNDLE, place / "Sorvanta.aip", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // Placed beside the copied bundle, so the first row finds the bundle without --plugin.
        fs::copy_file(HOSTSIM_PROGRAM, place / "hostsim");
        fs::path const log = folder / "plugin.log";
        std::string const logValue = inPropertiesValue(log.string());
        writeFileBytes(place / "logging.properties", "log4j.rootLogger=DEBUG, file\n"
                                                     "log4j.appender.file=org.apache.log4j.FileAppender\n"
                                                     "log4j.appender.file.File=" + logValue + "\n"
                                                     "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
                                                     "log4j.appender.file.layout.ConversionPattern=%p %m%n\n");
        // The call lists the types of "Structural", whose English names the output must then hold.
        json const script = {{{"open", kCarton}},
                             {{"call", "artMetadata.getProcessingStepTypes"}, {"parameters", {{"group", "Structural"}}}},
                             {{"preflight", json::object()}},
                             {{"save", "out.pdf"}}};
        writeFileBytes(folder / "script.json", script.dump());
        std::string const environment = "XDG_RUNTIME_DIR=" + quoted(runtime.path()) + " ";
        struct Row {
            std::string how;
            std::string command;
        };
        // The same copied bundle is reached two ways: as the copied program's neighbour, and named
        // by --plugin to the built program.
        for (Row const& row : {Row{"beside the program", environment + quoted(place / "hostsim") + " "},
                               Row{"by --plugin", environment + HOSTSIM_PROGRAM + " --plugin " +
                                                      quoted(place / "Sorvanta.aip") + " "}}) {
            SCOPED_TRACE(row.how);
            // Both files are removed, so each row's checks see only what that row wrote.
            fs::remove(folder / "out.pdf");
            fs::remove(log);
            CommandOutput const run = runCommand(row.command + quoted(folder / "script.json"));
            EXPECT_EQ(run.status, 0) << run.text;
            // No host alert, no "NOT LOCALIZED" text, and the type name "Creasing" in the output
            // together show that the bundle's definitions and English texts were read from the
            // odd-named folder.
            EXPECT_EQ(run.text.find("hostAlerts"), std::string::npos) << run.text;
            EXPECT_EQ(run.text.find("NOT LOCALIZED"), std::string::npos) << run.text;
            EXPECT_NE(run.text.find("Creasing"), std::string::npos) << run.text;
            EXPECT_EQ(groupSteps(folder / "out.pdf"),
                      (std::vector<std::string>{"Die cut: Structural|Cutting|-", "Weiß: White|-|Opaque White",
                                                "Gold only: no metadata", "Artwork: no metadata"}));
            // The log file named by the logging.properties beside the copied bundle holds the
            // start-up line, so that configuration was read.
            EXPECT_NE(readFileBytes(log).find("Startup Plugin"), std::string::npos);
            // The runtime folder's "Nimbrel" folder holds no files after the run.
            EXPECT_EQ(fileNames(runtime / "Nimbrel"), std::vector<std::string>{});
        }
    }
}

// A bundle named as shell completion writes it, with a closing slash, or with repeated slashes and "." steps, is
// the same bundle: it loads, finds its resources and its Kelvorn tags the saved file.
TEST(HostProgram, ABundleNamedWithClosingOrRepeatedSlashesLoads)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    // The script only opens and saves, so any trouble finding the bundle or its resources shows in
    // the alert and step checks below.
    writeFileBytes(folder / "script.json", json{{{"open", kCarton}}, {{"save", "out.pdf"}}}.dump());
    fs::path const bundle = SORVANTA_BUNDLE;
    std::string const program = "XDG_RUNTIME_DIR=" + quoted(runtime.path()) + " " + HOSTSIM_PROGRAM + " --plugin ";
    std::string const inBuildFolder = "cd " + quoted(bundle.parent_path()) + " && " + program;
    std::string const aboveIt = "cd " + quoted(bundle.parent_path().parent_path()) + " && " + program;
    // Built from a string, so the doubled slash and the "." steps stay as written. operator/ with
    // a right side starting with "/" would replace the left side instead.
    fs::path const fromAbove = bundle.parent_path().filename().string() + "//./Sorvanta.aip/.";
    // The bundle is named three ways: by its full path with a closing slash; as
    // ".//Sorvanta.aip//" from the build folder; and with "//./" and a closing "/." from the
    // folder above it.
    for (std::string const& command : {program + quoted(fs::path(bundle.string() + "/")),
                                       inBuildFolder + quoted(fs::path(".//Sorvanta.aip//")),
                                       aboveIt + quoted(fromAbove)}) {
        SCOPED_TRACE(command);
        fs::remove(folder / "out.pdf");
        CommandOutput const run = runCommand(command + " " + quoted(folder / "script.json"));
        EXPECT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(run.text.find("hostAlerts"), std::string::npos) << run.text;
        // Asserted because out.pdf was removed before the run, so groupSteps reads only a file
        // this command wrote.
        ASSERT_TRUE(fs::exists(folder / "out.pdf")) << run.text;
        EXPECT_EQ(groupSteps(folder / "out.pdf").at(0), "Die cut: Structural|Cutting|-");
    }
}

// A bundle whose resources folder the user may not enter cannot be used: the program names that folder and why,
// not a library's raw error. The superuser enters any folder, so it runs the program as another user, who must
// then be able to run it from the build folder and to work in the test's folder.
TEST(HostProgram, AResourcesFolderTheUserCannotEnterIsNamedWithTheReason)
{
    TemporaryFolder folder;
    // Open to every user, so the other user can write the output and status files here.
    fs::path const place = folderForOthers(folder, "place", fs::perms::all);
    fs::copy(SORVANTA_BUNDLE, place / "Sorvanta.aip", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::path const resources = place / "Sorvanta.aip" / "Contents" / "Resources";
    // An empty script, so the run can fail only on the bundle.
    writeFileBytes(place / "script.json", "[]");
    // Runs `shell` as the test's user, or as another one for the superuser; answers whether it ended with 0.
    auto const run = [&place](std::string const& shell) {
        // For a user other than the superuser, the permission bits already refuse entry, so the
        // command runs as the test's own user.
        if (::geteuid() != 0) return std::system(shell.c_str()) == 0;
        return asUser(65534, 65534, {65534}, place, [&] { return std::system(shell.c_str()) == 0; });
    };
    std::string const program = HOSTSIM_PROGRAM;
    // As the superuser, the test first requires that user 65534 can reach the folder and run the
    // program.
    if (::geteuid() == 0)
        NIMBREL_REQUIRE_USER_REACHES(65534, 65534, {65534}, {{place, R_OK | W_OK | X_OK}, {program, X_OK}});
    // Without arguments the program answers its usage with exit code 2: then it and its libraries can be reached.
    if (!run(program + " > /dev/null 2>&1; test $? -eq 2"))
        GTEST_SKIP() << "the program in the build folder cannot be run by user 65534";
    // Locked only after the probe above has run with a usable bundle. That probe tests the exit
    // status inside the shell, so run() is true only when the program ended with 2.
    fs::permissions(resources, fs::perms::none);
    // Output and exit code go to files in `place`, because run() answers only whether the whole
    // shell command ended with 0. echo writes "2\n" for status 2.
    bool const ran = run(program + " --plugin " + quoted(place / "Sorvanta.aip") + " " +
                         quoted(place / "script.json") + " > " + quoted(place / "out.txt") + " 2>&1; echo $? > " +
                         quoted(place / "status"));
    // Restored before any assertion, so an early ASSERT return still leaves a folder the temporary
    // folder can delete.
    fs::permissions(resources, fs::perms(0755));
    ASSERT_TRUE(ran);
    EXPECT_EQ(readFileBytes(place / "status"), "2\n");
    // The refusal names the folder's full path and the system's reason, as a single JSON line.
    json const refusal = {{"error", "the plug-in's resources folder " + resources.string() +
                                        " cannot be entered: Permission denied"}};
    EXPECT_EQ(readFileBytes(place / "out.txt"), refusal.dump() + "\n");
}

// The lines of one step kind, in order.
std::vector<json> linesOf(ScriptOutput const& run, std::string const& step)
{
    // Any line holding the key is taken, whether or not it also carries an error.
    std::vector<json> found;
    for (json const& line : run.lines)
        if (line.contains(step)) found.push_back(line);
    return found;
}

// The descriptions of every alert of a preflight line, as "layer: severity: description".
std::vector<std::string> alertTexts(json const& preflight)
{
    // at() throws when "layers" or a layer's "alerts" is missing, which fails the calling test. A
    // layer "White" with an alert of severity "Error" and description "D" gives "White: Error: D".
    std::vector<std::string> texts;
    for (json const& layer : preflight.at("layers"))
        for (json const& alert : layer.at("alerts"))
            texts.push_back(layer.value("name", "") + ": " + alert.value("severity", "") + ": " +
                            alert.value("description", ""));
    return texts;
}

// The bytes the host writes for a document in this form: the saved file before any post-processing.
std::string hostBytesOf(json const& form)
{
    // Uses a fresh Documents set, so the form is loaded and written with no plug-in run on it.
    HostSim::Documents documents;
    return HostSim::PdfWriter::render(documents, HostSim::Fixture::load(documents, form));
}

TEST(HostProgram, TheSampleCartonIsMarkedPreflightedFixedAndSavedWithItsStepsInThePdf)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // Copied into the run's folder, where the demo's saved carton.pdf is also read from below.
    fs::copy_file(kSamples / "carton.json", folder / "carton.json");
    json steps = json::parse(readFileBytes(kSamples / "carton-demo.json"));
    // A dump after the demo's last step gives the form the host saved, for hostBytesOf below.
    steps.push_back({{"dump", "saved.json"}});
    ScriptOutput const run = runScript(steps, folder.path());

    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kSucceeded);
    // Each step of the demo must succeed.
    for (json const& line : run.lines) EXPECT_FALSE(line.contains("error")) << line;
    // The layer panel shows each step as set, the group's default type filled in.
    std::vector<json> const set = linesOf(run, "setStep");
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[0].at("processingSteps"), (json{{"group", "Structural"}, {"type", "Cutting"}}));
    EXPECT_EQ(set[3].at("processingSteps"), (json{{"group", "White"}, {"type", ""}}));

    // The first preflight finds the deliberate faults, each with a fix; the second one finds none.
    std::vector<json> const preflights = linesOf(run, "preflight");
    ASSERT_EQ(preflights.size(), 2u);
    EXPECT_EQ(preflights[0].value("severity", ""), "Error");
    // Collects the names of the layers the first preflight rated. On the way, it checks that every
    // alert offers at least one action.
    std::set<std::string> rated;
    for (json const& layer : preflights[0].at("layers")) {
        rated.insert(layer.value("name", ""));
        for (json const& alert : layer.at("alerts")) EXPECT_FALSE(alert.at("actions").empty()) << alert;
    }
    EXPECT_EQ(rated, (std::set<std::string>{"Die line", "Varnish", "White"})) << preflights[0];
    EXPECT_GE(alertTexts(preflights[0]).size(), 4u) << preflights[0];
    // The step number is copied from the line itself, so the comparison checks only that nothing
    // else is there.
    EXPECT_EQ(preflights[1], (json{{"step", preflights[1].at("step")}, {"preflight", json::object()},
                                   {"severity", "Ok"}, {"layers", json::array()}}));

    // The saved PDF: the host's bytes, then Kelvorn's update with the steps of the step layers only.
    fs::path const pdf = folder / "carton.pdf";
    // The dump was taken after the save, so the bytes rendered from it are what the host wrote
    // before the post-processing.
    std::string const written = hostBytesOf(json::parse(readFileBytes(folder / "saved.json")));
    std::string const tagged = readFileBytes(pdf);
    ASSERT_GT(tagged.size(), written.size());
    // The tagged file begins with the host's bytes unchanged and is longer, so the steps were
    // added after them.
    EXPECT_EQ(tagged.substr(0, written.size()), written);
    EXPECT_EQ(qpdfCheckProblems(pdf), 0);
    std::vector<std::string> layers = groupSteps(pdf);
    // Sorted, so the check does not depend on the PDF's layer order.
    std::sort(layers.begin(), layers.end());
    EXPECT_EQ(layers, (std::vector<std::string>{"Artwork: no metadata", "Creases: Structural|Creasing|-",
                                                "Die line: Structural|Cutting|-", "Varnish: Varnish|-|-",
                                                "White: White|-|-"}));
}

TEST(HostProgram, TheSampleCartonWithoutStepsPassesThePreflightIsSavedAsTheHostWroteItAndStartsNoKelvorn)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // The sample has no step layers, so the preflight passes with an empty list of layers.
    ScriptOutput const run = runScript({{{"open", (kSamples / "carton.json").string()}},
                                        {{"preflight", json::object()}},
                                        {{"save", "plain.pdf"}},
                                        {{"dump", "plain.json"}}},
                                       folder.path());
    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kSucceeded) << run.lines.back();
    // Without step layers nothing is wrong.
    EXPECT_EQ(run.lines.at(1), (json{{"step", 2}, {"preflight", json::object()}, {"severity", "Ok"},
                                     {"layers", json::array()}}));
    // Without steps, the saved file is byte for byte what the host rendered.
    EXPECT_EQ(readFileBytes(folder / "plain.pdf"), hostBytesOf(json::parse(readFileBytes(folder / "plain.json"))));
    // Nothing was left in the runtime folder's "Nimbrel" folder.
    EXPECT_EQ(fileNames(runtime / "Nimbrel"), std::vector<std::string>{});
}

TEST(ScriptRunner, ASaveWhoseStepsWereNotWrittenFailsWithItsHostAlertAndTheNextStepsStillRun)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // The bundle without its tool, so the save's post-processing cannot write the steps.
    LinkedBundle withoutTool;
    withoutTool.removeTool();
    ScriptOutput const run =
        runScript({{{"open", kCarton}}, {{"save", "carton.pdf"}}, {{"dump", "after.json"}}}, folder.path(),
                  withoutTool.bundle());

    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kStepFailed);
    ASSERT_EQ(run.lines.size(), 3u);
    // The alert names the full path of the saved file.
    json const alert = {{"severity", "error"},
                        {"text", "The processing steps could not be written into " + (folder / "carton.pdf").string()}};
    EXPECT_EQ(run.lines[1], (json{{"step", 2},
                                  {"save", "carton.pdf"},
                                  {"error", "the plug-in showed an error while saving"},
                                  {"hostAlerts", {alert}}}));
    // The failed save does not stop the script: the dump after it runs and succeeds.
    EXPECT_EQ(run.lines[2], (json{{"step", 3}, {"dump", "after.json"}}));
    // The document stays modified, so that the next save tries again.
    EXPECT_EQ(json::parse(readFileBytes(folder / "after.json")).value("modified", false), true);
}

// The fix that moves a step layer above the artwork keeps the layer as the user set it.
TEST(HostProgram, AHiddenLockedLayerMovedAboveTheArtworkStaysHiddenLockedAndOffInThePdf)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // Two layers: the artwork first, then the White step layer, hidden and locked, holding one
    // overprinting white path.
    json const form = json::parse(R"({
        "artboards": [{"name": "Box", "rect": [0, 200, 200, 0]}],
        "customColors": [{"name": "White", "flags": "spot", "cmyk": [0.05, 0, 0, 0]}],
        "layers": [
            {"name": "Artwork", "art": [{"type": "path", "id": "picture", "bounds": [0, 100, 100, 0],
                                         "fill": {"cmyk": [0, 1, 1, 0]}}]},
            {"name": "White", "visible": false, "locked": true, "step": {"group": "White", "type": ""},
             "art": [{"type": "path", "id": "white", "bounds": [10, 90, 90, 10], "fill": {"spot": "White"},
                      "fillOverprint": true}]}]})");
    writeFileBytes(folder / "doc.json", form.dump());
    ScriptOutput const run = runScript({{{"open", "doc.json"}},
                                        {{"preflight", json::object()}},
                                        {{"fixAll", json::object()}},
                                        {{"preflight", json::object()}},
                                        {{"save", "moved.pdf"}},
                                        {{"dump", "moved.json"}}},
                                       folder.path());
    ASSERT_EQ(run.exitCode, HostSim::ScriptRunner::kSucceeded) << run.lines.back();
    // The first preflight has one alert, and after Fix all the second preflight is Ok.
    EXPECT_EQ(alertTexts(run.lines.at(1)).size(), 1u) << run.lines.at(1);
    EXPECT_EQ(run.lines.at(3).value("severity", ""), "Ok") << run.lines.at(3);

    json const layers = json::parse(readFileBytes(folder / "moved.json")).at("layers");
    ASSERT_EQ(layers.size(), 2u);
    // The White layer now comes first and keeps its hidden and locked states.
    EXPECT_EQ(layers[0].value("name", ""), "White");
    EXPECT_EQ(layers[0].value("visible", true), false);
    EXPECT_EQ(layers[0].value("locked", false), true);
    // The moved layer is also the only hidden group in the saved PDF.
    EXPECT_EQ(hiddenGroups(folder / "moved.pdf"), std::vector<std::string>{"White"});
}

// A fix acts on the layer whose check raised its alert, never on another layer of that name, and after Fix all
// the layer panel rates the document as a new preflight does ("Ok" only when it passes).
TEST(HostProgram, FixAllActsOnTheLayersThatRaisedTheAlertsAndThePanelShowsWhatANewCheckFinds)
{
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // Two custom colours: the spot "Cutting" and the registration colour "Reg".
    json const colours = json::parse(R"([{"name": "Cutting", "flags": "spot", "lab": [45, 62, 0]},
                                         {"name": "Reg", "flags": "registration", "cmyk": [1, 1, 1, 1]}])");
    json const cutting = {{"group", "Structural"}, {"type", "Cutting"}};
    json const white = {{"group", "White"}, {"type", ""}};
    // Makes a 160 by 160 path with one paint and that paint's overprint on; a stroke is also given
    // the width 0.5. For example, path("die", "stroke", {{"spot", "Cutting"}}) gives a stroked
    // path with "strokeOverprint" true.
    auto const path = [](std::string const& id, std::string const& paint, json const& colour) {
        json art = {{"type", "path"}, {"id", id}, {"bounds", {20, 180, 180, 20}}, {paint, colour}};
        if (paint == "stroke") art["width"] = 0.5;
        art[paint + "Overprint"] = true;
        return art;
    };
    // A null step leaves out the "step" key, which makes an artwork layer.
    auto const layer = [](std::string const& name, json const& step, json const& art) {
        json result = {{"name", name}, {"art", {art}}};
        if (!step.is_null()) result["step"] = step;
        return result;
    };
    json const dieLine = path("die", "stroke", {{"spot", "Cutting"}});
    json const magentaBox = path("box", "fill", {{"cmyk", {0, 1, 0, 0}}});
    json const photo = path("photo", "fill", {{"cmyk", {0.2, 0.4, 0.6, 0}}});
    json const artwork = layer("Artwork", nullptr, photo);
    struct Row {
        std::string what;
        json layers;
        json renames;                    // {"layer": ...} steps before the preflight
        std::vector<std::string> order;  // after Fix all: "name [ids]"; empty: not looked at
        std::map<std::string, json> paints; // after Fix all: object id to its {paint: colour}
        std::string severity;            // of the panel's model after Fix all
    };
    // Five cases. In the first, a rename makes the die line share its name with the artwork layer
    // below it. The next two have two step layers of one name, in both orders. The fourth has a
    // group the catalogue lacks, so no fix clears it. In the last, the die line is painted with
    // "Reg", and its fix raises a further alert that the next pass clears.
    std::vector<Row> const rows{
        {"the die line renamed as the artwork layer below it moves above the artwork; the artwork stays",
         {layer("Photo", nullptr, photo), layer("Die line", cutting, dieLine), layer("Cutting", nullptr, magentaBox)},
         {{{"layer", {{"name", "Die line"}, {"rename", "Cutting"}}}}},
         {"Cutting [die]", "Photo [photo]", "Cutting [box]"}, {}, "Ok"},
        {"two layers named alike, the die line first: each keeps its own colorant",
         {layer("Special", cutting, dieLine), layer("Special", white, magentaBox), artwork}, json::array(), {},
         {{"die", {{"stroke", {{"spot", "Cutting"}}}}}, {"box", {{"fill", {{"spot", "White"}}}}}}, "Ok"},
        {"two layers named alike, the white first: each keeps its own colorant",
         {layer("Special", white, magentaBox), layer("Special", cutting, dieLine), artwork}, json::array(), {},
         {{"die", {{"stroke", {{"spot", "Cutting"}}}}}, {"box", {{"fill", {{"spot", "White"}}}}}}, "Ok"},
        {"a group that is not defined has no fix: the panel keeps the alert",
         {layer("Varnish", {{"group", "Lacquer"}, {"type", ""}}, path("lacquer", "fill", {{"spot", "Cutting"}})),
          artwork},
         json::array(), {}, {}, "Error"},
        {"a fix that brings up another alert: the next pass fixes that too",
         {layer("Die line", cutting, path("die", "stroke", {{"spot", "Reg"}})), artwork}, json::array(), {},
         {{"die", {{"stroke", {{"spot", "Cutting"}}}}}}, "Ok"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        TemporaryFolder folder;
        // Each row's form has a 200 by 200 page, one artboard covering it, the two colours and the
        // row's layers.
        writeFileBytes(folder / "doc.json",
                       json{{"page", {200, 200}},
                            {"artboards", {{{"name", "Box"}, {"rect", {0, 200, 200, 0}}}}},
                            {"customColors", colours},
                            {"layers", row.layers}}
                           .dump());
        json steps = {{{"open", "doc.json"}}};
        // Renames run before the first preflight, so every check sees the renamed layers.
        for (json const& rename : row.renames) steps.push_back(rename);
        // After the renames come the preflight, Fix all, the layers panel's model, a second
        // preflight and the dump.
        for (json const& step : {json{{"preflight", json::object()}}, json{{"fixAll", json::object()}},
                                 json{{"call", "dialog.getModel"}, {"parameters", {{"dialogID", "${dialogID:layers}"}}}},
                                 json{{"preflight", json::object()}}, json{{"dump", "fixed.json"}}})
            steps.push_back(step);
        ScriptOutput const run = runScript(steps, folder.path());
        ASSERT_EQ(run.exitCode, HostSim::ScriptRunner::kSucceeded) << run.lines.back();
        std::size_t const first = 1 + row.renames.size();
        // Every case starts with an Error, so there is always something for Fix all to act on.
        EXPECT_EQ(run.lines.at(first).value("severity", ""), "Error") << run.lines.at(first);
        json const model = run.lines.at(first + 2).at("result").at("model");
        json const again = run.lines.at(first + 3);

        // The panel rates the document and each layer as the new preflight does.
        EXPECT_EQ(model.at("preflight").value("severity", ""), row.severity) << model;
        EXPECT_EQ(again.value("severity", ""), row.severity) << again;
        std::map<std::string, std::string> shown;
        std::map<std::string, std::string> checked;
        // Only model entries that carry a preflight rating are compared. Both maps go from a
        // layer's name to its severity.
        for (json const& entry : model.at("layers"))
            if (entry.contains("preflight")) shown[entry.value("name", "")] = entry["preflight"].value("severity", "");
        for (json const& entry : again.at("layers")) checked[entry.value("name", "")] = entry.value("severity", "");
        EXPECT_EQ(shown, checked);

        json const fixed = json::parse(readFileBytes(folder / "fixed.json"));
        // A row with an empty order leaves the layer order unchecked.
        if (!row.order.empty()) {
            std::vector<std::string> order;
            for (json const& entry : fixed.at("layers")) {
                std::string ids;
                for (json const& art : entry.at("art")) ids += (ids.empty() ? "" : " ") + art.value("id", "");
                order.push_back(entry.value("name", "") + " [" + ids + "]");
            }
            EXPECT_EQ(order, row.order);
        }
        for (auto const& [id, paint] : row.paints) {
            bool found = false;
            // Only top-level art is searched. Each key of the expected paint must equal the
            // object's value under that key, and the object must be found at all.
            for (json const& entry : fixed.at("layers"))
                for (json const& art : entry.at("art"))
                    if (art.value("id", "") == id) {
                        found = true;
                        for (auto const& [key, colour] : paint.items()) EXPECT_EQ(art.value(key, json()), colour) << id;
                    }
            EXPECT_TRUE(found) << id;
        }
    }
}

// Every refusal of the panels says why, in the designer's words.
TEST(ScriptRunner, PanelRefusalsAndAKeptLayerNameSayWhy)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // The die line's standard name is held by an artwork layer, which "Standard layer names" leaves alone.
    json form = json::parse(readFileBytes(kSamples / "carton.json"));
    form["layers"][3]["name"] = "Cutting";
    writeFileBytes(folder / "doc.json", form.dump());
    json const steps = {
        {{"open", "doc.json"}},
        {{"setStep", {{"layer", "Die line"}, {"group", "Structural"}, {"type", "Cutting"}}}},
        {{"call", "dialog.doAction"},
         {"parameters", {{"dialogID", "${dialogID:layers}"}, {"action", "setStandardLayerNames"}, {"parameters", json::object()}}}},
        {{"selectArt", {"side panel"}}},
        {{"objects", {{"type", "Cutting"}, {"action", "set"}}}},
        {{"objects", {{"colorant", "Gold"}, {"action", "set"}}}},
        {{"objects", {{"group", "Lacquer"}, {"action", "set"}}}},
        {{"objects", {{"group", "Structural"}, {"type", "Nonsense"}, {"action", "set"}}}},
        {{"dump", "after.json"}},
    };
    ScriptOutput const run = runScript(steps, folder.path());
    // No open fails here, so every step prints its line.
    ASSERT_EQ(run.lines.size(), steps.size());
    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kStepFailed);

    json const renamed = run.lines[2].at("result");
    EXPECT_EQ(renamed.value("success", false), true) << renamed;
    ASSERT_EQ(renamed.value("messages", json::array()).size(), 1u) << renamed;
    EXPECT_EQ(renamed["messages"][0].value("severity", ""), "warning");
    EXPECT_EQ(renamed["messages"][0].value("description", ""),
              "Layer \"Die line\" keeps its name: another layer is named \"Cutting\"");

    // Each refusal comes back as the panel's failed changeModel, with the window's reason in
    // parentheses.
    std::string const refused = "dialog.changeModel failed: Execution Failure (";
    struct Row {
        std::size_t step;
        std::string why;
    };
    // Steps 4 and 5 set a type or a colorant with no group, step 6 names a group that does not
    // exist, and step 7 names a type the group lacks.
    for (Row const& row : {Row{4, "Choose a processing-step group before the type \"Cutting\""},
                           Row{5, "Choose a processing-step group before the colorant \"Gold\""},
                           Row{6, "There is no processing-step group \"Lacquer\""},
                           Row{7, "The processing-step group \"Structural\" has no type \"Nonsense\""}})
        EXPECT_EQ(run.lines[row.step].value("error", ""), refused + row.why + ")") << run.lines[row.step];

    // Nothing was moved and no two layers share a name.
    json const after = json::parse(readFileBytes(folder / "after.json"));
    std::vector<std::string> names;
    for (json const& layer : after.at("layers")) names.push_back(layer.value("name", ""));
    // The refused steps renamed, moved and added no layer.
    EXPECT_EQ(names, (std::vector<std::string>{"Die line", "Creases", "Varnish", "Cutting", "White"}));
}

TEST(ScriptRunner, PanelStepsWorkThroughThePanelsAndSayWhyTheyCannot)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    std::string const carton = (kSamples / "carton.json").string();
    // The first perform comes before any preflight. The setSteps then name an unknown layer, give
    // no field, give a type as a number, and finally give the group alone. After the preflight,
    // alert 9 is out of range, action -1 is no index, "move" is no action, and setting with
    // nothing selected is refused.
    json const steps = {
        {{"open", carton}},
        {{"perform", {{"layer", "Die line"}, {"alert", 0}, {"action", 0}}}},
        {{"setStep", {{"layer", "No such layer"}, {"group", "White"}}}},
        {{"setStep", {{"layer", "Die line"}}}},
        {{"setStep", {{"layer", "Die line"}, {"group", "Structural"}, {"type", 3}}}},
        {{"setStep", {{"layer", "Die line"}, {"group", "Structural"}}}},
        {{"preflight", json::object()}},
        {{"perform", {{"layer", "Die line"}, {"alert", 9}, {"action", 0}}}},
        {{"selectFor", {{"layer", "Die line"}, {"alert", 0}, {"selector", 0}}}},
        {{"perform", {{"layer", "Die line"}, {"alert", 0}, {"action", -1}}}},
        {{"objects", {{"group", "White"}, {"action", "move"}}}},
        {{"selectArt", json::array()}},
        {{"objects", {{"group", "White"}, {"action", "set"}}}},
        {{"selectArt", {"side panel"}}},
        {{"objects", {{"group", "White"}, {"action", "copyAndSet"}}}},
        {{"dump", "after.json"}},
    };
    ScriptOutput const run = runScript(steps, folder.path());
    ASSERT_EQ(run.lines.size(), steps.size());
    // The script runs to its end, since no open fails, but the refused steps set the exit code.
    EXPECT_EQ(run.exitCode, HostSim::ScriptRunner::kStepFailed);

    struct Row {
        std::size_t step;
        std::string error; // empty: the step succeeded
    };
    // Steps 11, 13 and 15 are not in the table: the two selections and the dump serve only the
    // checks further down.
    for (Row const& row : {Row{1, "the document has no current preflight report: run \"preflight\" first"},
                           Row{2, "dialog.changeModel: "}, // with the window's own message
                           Row{3, "\"setStep\" needs a \"group\", \"type\" or \"colorant\""},
                           Row{4, "\"setStep\" needs the text \"type\""},
                           Row{5, ""},
                           Row{6, ""},
                           Row{7, "the layer \"Die line\"'s list of alerts has "},
                           Row{8, ""},
                           Row{9, "\"perform\" needs the number \"action\" (counted from 0)"},
                           Row{10, "\"objects\" needs the \"action\" \"set\" or \"copyAndSet\""},
                           // What the panel says when nothing is selected.
                           Row{12, "dialog.doAction failed: Execution Failure (Select the objects to put into the "
                                   "layer of the processing step)"},
                           Row{14, ""}}) {
        json const& line = run.lines[row.step];
        SCOPED_TRACE(line.dump());
        // An empty error means the line must carry none. Otherwise only the start of the error is
        // compared; substr gives the whole error when it is shorter, so the comparison then fails
        // instead of throwing.
        if (row.error.empty()) EXPECT_FALSE(line.contains("error"));
        else EXPECT_EQ(line.value("error", "").substr(0, row.error.size()), row.error);
    }
    // The window's message for step 2 names the layer it did not find.
    EXPECT_NE(run.lines[2].value("error", "").find("No such layer"), std::string::npos);
    // A refused step changed nothing: the type stayed unsent, and the layer got its step from row 5 only.
    EXPECT_EQ(run.lines[5].at("processingSteps"), (json{{"group", "Structural"}, {"type", "Cutting"}}));
    // The selector selected the art of its finding.
    EXPECT_FALSE(run.lines[8].at("selected").empty()) << run.lines[8];
    // The selector's line also carries the description of its finding.
    EXPECT_FALSE(run.lines[8].value("description", "").empty());
    // The copy went into a layer of the step; the original stayed in the artwork.
    EXPECT_EQ(run.lines[14].at("change").value("group", ""), "White");
    // The dump is searched at any depth for "side panel". Each place is labelled with its layer's
    // name and, for a step layer, the step as JSON.
    json const dumped = json::parse(readFileBytes(folder / "after.json"));
    std::vector<std::string> holders;
    // A std::function, so the lambda can call itself on "children".
    std::function<void(json const&, std::string const&)> find = [&](json const& art, std::string const& layer) {
        for (json const& object : art) {
            if (object.value("id", "") == "side panel") holders.push_back(layer);
            if (object.contains("children")) find(object["children"], layer);
        }
    };
    for (json const& layer : dumped.at("layers"))
        find(layer.at("art"), layer.value("name", "") + (layer.contains("step") ? " " + layer["step"].dump() : ""));
    // Sorted, so the checks do not depend on the layers' order.
    std::sort(holders.begin(), holders.end());
    ASSERT_EQ(holders.size(), 2u) << dumped.dump();
    EXPECT_EQ(holders[0], "Artwork");
    // The copy sits in a layer whose step has the group "White".
    EXPECT_NE(holders[1].find("\"group\":\"White\""), std::string::npos) << holders[1];
}

TEST(ScriptRunner, ADocumentWithoutArtboardsGetsOneCoveringItsPageAndPreflights)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // The fixture must lack artboards for this test to cover that case.
    ASSERT_FALSE(json::parse(readFileBytes(kCarton)).contains("artboards"));
    ScriptOutput const run = runScript({{{"open", kCarton}}, {{"preflight", json::object()}}}, folder.path());
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_FALSE(run.lines[1].contains("error")) << run.lines[1];
    // A rating came back with no error, so the document could be preflighted.
    EXPECT_FALSE(run.lines[1].value("severity", "").empty()) << run.lines[1];
}

TEST(HostProgram, ServesThePanelPagesAndTakesStepsFromItsInputAfterTheScript)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    writeFileBytes(folder / "script.json", json{{{"open", kCarton}}}.dump());
    // The input holds a step, an empty line, a line of spaces, a line that is not JSON, and a last
    // step.
    writeFileBytes(folder / "input.txt", "{\"selectArt\": [\"white\"]}\n\n  \nnot json\n{\"dump\": \"served.json\"}\n");
    // Run from the test's folder, so the prompt's dump lands there.
    CommandOutput const served =
        runCommand("cd " + quoted(folder.path()) + " && XDG_RUNTIME_DIR=" + quoted(runtime.path()) + " " +
                   HOSTSIM_PROGRAM + " --serve script.json < input.txt");
    // The line that is not JSON fails its step, and that sets the exit code.
    EXPECT_EQ(served.status, HostSim::ScriptRunner::kStepFailed) << served.text;
    std::vector<json> lines;
    std::istringstream text(served.text);
    // Parsed without exceptions, so any line that is not JSON becomes a discarded value instead of
    // throwing.
    for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line, nullptr, false));
    // The listening line, the script's open, and three lines from the input; the empty line and
    // the line of spaces make no step.
    ASSERT_EQ(lines.size(), 5u) << served.text;

    json const& listening = lines[0].at("listening");
    std::string const origin = listening.value("origin", "");
    // rfind from position 0 checks that the origin starts with the loopback address.
    EXPECT_EQ(origin.rfind("http://127.0.0.1:", 0), 0u) << origin;
    std::string const token = listening.value("token", "");
    // The token is 32 characters long.
    EXPECT_EQ(token.size(), 32u);
    std::set<std::string> pages;
    for (auto const& [extension, url] : listening.at("pages").items()) {
        pages.insert(extension);
        // Every page's URL lies under the origin and the token.
        EXPECT_EQ(url.get<std::string>().rfind(origin + "/" + token + "/", 0), 0u) << url;
    }
    // There is one page for each panel, keyed by its extension id.
    EXPECT_EQ(pages,
              (std::set<std::string>{HostSim::ScriptRunner::kLayersPanel, HostSim::ScriptRunner::kObjectsPanel}));

    // Steps from the input are numbered on from the script's steps.
    EXPECT_EQ(lines[1].value("step", 0), 1);
    EXPECT_TRUE(lines[1].contains("layers")) << lines[1];
    EXPECT_EQ(lines[2], (json{{"step", 2}, {"selectArt", {"white"}}}));
    EXPECT_EQ(lines[3], (json{{"step", 3}, {"error", "a step is one JSON object on one line"}}));
    EXPECT_EQ(lines[4], (json{{"step", 4}, {"dump", "served.json"}}));
    // Paths of the prompt's steps are relative to the current folder.
    json const dumped = json::parse(readFileBytes(folder / "served.json"));
    // The prompt's selectArt selected layer 1's first object.
    EXPECT_EQ(dumped["layers"][1]["art"][0].value("selected", false), true);
}

// A value nested `depth` levels deep: arrays around a number.
json nested(int depth)
{
    // nested(2) gives [[1]]: each level wraps the value in a one-element array.
    json value = 1;
    for (int level = 0; level < depth; ++level) value = json::array({std::move(value)});
    return value;
}

TEST(ScriptRunner, RefusesScriptsStepsAndPromptLinesNestedPastTheLimitWithoutPrintingThem)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // The text a step gets when it nests deeper than the limit of 100 levels.
    std::string const tooDeep = "a step is nested deeper than 100 levels";
    // In memory: a panel call whose parameters nest 4,000 levels fails; at the limit (the step, its parameters
    // and 98 levels in them) the call is made.
    ScriptOutput const run = runScript({{{"call", "artMetadata.getProcessingStepGroups"}, {"parameters", nested(4000)}},
                                        {{"call", "artMetadata.getProcessingStepGroups"}, {"parameters", nested(98)}}},
                                       folder.path());
    // One line per step: the step that is too deep fails alone, and the next one runs.
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], (json{{"step", 1}, {"error", tooDeep}}));
    EXPECT_TRUE(run.lines[1].contains("result")) << run.lines[1];

    // From a file, 100,000 levels: the script is refused whole; from the prompt, that step fails.
    std::string const deep = std::string(100'000, '[') + std::string(100'000, ']');
    // The depth is written as text, 100,000 opening and then 100,000 closing brackets, so the
    // program's own reader meets it when it reads the file.
    writeFileBytes(folder / "deep.json", "[{\"call\": \"artMetadata.getProcessingStepGroups\", \"parameters\": " + deep + "}]");
    // From the prompt: a menu step with the deep value, then a step that must still run.
    writeFileBytes(folder / "input.txt", "{\"menu\": " + deep + "}\n{\"selectArt\": []}\n");
    std::string const program = "cd " + quoted(folder.path()) + " && " + HOSTSIM_PROGRAM;
    CommandOutput const file = runCommand(program + " deep.json");
    // A file nested too deep makes the whole script unusable. No step runs, and one error line
    // names the file.
    EXPECT_EQ(file.status, HostSim::ScriptRunner::kUnusable) << file.text;
    EXPECT_EQ(file.text, (json{{"error", "deep.json: nested deeper than 100 levels"}}.dump() + "\n"));
    CommandOutput const served = runCommand(program + " --serve < input.txt");
    EXPECT_EQ(served.status, HostSim::ScriptRunner::kStepFailed) << served.text;
    std::istringstream text(served.text);
    std::vector<json> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line, nullptr, false));
    // The listening line, plus one line for each input step.
    ASSERT_EQ(lines.size(), 3u) << served.text;
    EXPECT_EQ(lines[1], (json{{"step", 1}, {"error", tooDeep}}));
    EXPECT_EQ(lines[2].value("step", 0), 2) << "the steps after it run";
}

// Logging never stops the plug-in: a configuration beside the bundle or named by LOG4CXX_CONFIGURATION that
// cannot be used, or that log4cxx would crash or hang on (a FIFO among them, under a time-out), is told and the
// script runs; one that is used writes its letters as they are, also through an asynchronous appender. A console
// appender, whose writer the plug-in made, is taken back at its shut-down, so the program still ends well after
// unloading it.
TEST(HostProgram, LogConfigurationsNeitherStopNorHangNorCrashTheProgram)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    NIMBREL_REQUIRE_LOG4CXX_CAN_NAME(folder.path().string());
    // The bundle's folder gives the plug-in's first log line a letter outside ASCII.
    fs::path const home = folder / "Wei\xC3\x9F";
    fs::create_directory(home);
    fs::path const bundle = home / fs::path(SORVANTA_BUNDLE).filename();
    fs::copy(SORVANTA_BUNDLE, bundle, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::path const beside = home / "logging.properties";
    fs::path const pipe = folder / "pipe.log";
    // Opening a FIFO for writing blocks until something reads it, so each configuration aimed at
    // one must be refused before it is used.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // log4cxx opens "fi\fo" for a File written "fi\\fo", and the file a rolling policy's pattern yields today.
    fs::path const backslashPipe = folder / "fi\\fo";
    ASSERT_EQ(mkfifo(backslashPipe.c_str(), 0600), 0);
    // Named for today's date, which the rolling policy's pattern yields.
    fs::path const rollingPipe = folder / ("roll-" + today() + ".log");
    ASSERT_EQ(mkfifo(rollingPipe.c_str(), 0600), 0);
    std::string const console = "log4j.rootLogger=DEBUG, out\n"
                                "log4j.appender.out=org.apache.log4j.ConsoleAppender\n"
                                "log4j.appender.out.layout=org.apache.log4j.PatternLayout\n"
                                "log4j.appender.out.layout.ConversionPattern=%p %c - %m%n\n";
    // A file appender with an encoding that log4cxx refuses.
    std::string const bogus = "log4j.rootLogger=DEBUG, F\n"
                              "log4j.appender.F=org.apache.log4j.FileAppender\n"
                              "log4j.appender.F.File=" + inPropertiesValue((folder / "plugin.log").string()) + "\n"
                              "log4j.appender.F.Encoding=bogus\n"
                              "log4j.appender.F.layout=org.apache.log4j.SimpleLayout\n";
    std::string const pattern = "<layout class=\"org.apache.log4j.PatternLayout\">"
                                "<param name=\"ConversionPattern\" value=\"%p %c - %m%n\"/></layout>";
    // Given a `backup`, F's error handler names that appender as its backup, and B writes to the FIFO.
    auto const xml = [&](std::string const& fileTarget, std::string const& held, std::string const& backup = "") {
        std::string const handler =
            backup.empty() ? "" : "<errorHandler class=\"org.apache.log4j.varia.FallbackErrorHandler\">"
                                  "<appender-ref ref=\"" + backup + "\"/></errorHandler>";
        std::string const toFifo =
            backup.empty() ? "" : "  <appender name=\"B\" class=\"org.apache.log4j.FileAppender\">\n"
                                  "    <param name=\"File\" value=\"" + inXMLAttribute(pipe.string()) + "\"/>" +
                                      pattern + "</appender>\n";
        // The root logger refers only to A, so F and C, and S in one row, are reached only through
        // the asynchronous appender. With a backup, F's error handler refers to that appender, and
        // B is defined as a file appender writing to the FIFO.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
               "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
               "  <appender name=\"F\" class=\"org.apache.log4j.FileAppender\">" + handler + "\n"
               "    <param name=\"File\" value=\"" + inXMLAttribute(fileTarget) + "\"/>" + pattern + "</appender>\n"
               "  <appender name=\"C\" class=\"org.apache.log4j.ConsoleAppender\">" + pattern + "</appender>\n"
               "  <appender name=\"S\" class=\"org.apache.log4j.net.SyslogAppender\"/>\n"
               "  <appender name=\"A\" class=\"org.apache.log4j.AsyncAppender\">" + held + "</appender>\n" + toFifo +
               "  <root><priority value=\"debug\"/><appender-ref ref=\"A\"/></root>\n"
               "</log4j:configuration>\n";
    };
    std::string const fileAndConsole = "<appender-ref ref=\"F\"/><appender-ref ref=\"C\"/>";
    std::string const log = (folder / "plugin.log").string();
    // The four properties lines of a file appender named `name` that writes to `target`.
    auto const fileAppender = [](std::string const& name, std::string const& target) {
        std::string const key = "log4j.appender." + name;
        return key + "=org.apache.log4j.FileAppender\n" + key + ".File=" + inPropertiesValue(target) + "\n" + key +
               ".layout=org.apache.log4j.PatternLayout\n" + key + ".layout.ConversionPattern=%p %c - %m%n\n";
    };
    // The first line the plug-in logs, naming the bundle's full path with a closing slash.
    std::string const started = "DEBUG com.nimbrel.aiplugincore - Startup Plugin NimbrelSorvanta from " +
                                bundle.string() + "/\n";
    struct Row {
        std::string what;
        std::string besideBundle; // "fifo" makes a FIFO; empty: no file
        std::string named;        // the file LOG4CXX_CONFIGURATION names, in the folder; empty: none
        std::string namedContent; // "fifo" makes a FIFO
        std::string told;         // in the output; empty: nothing is told
        std::string logged;       // in plugin.log
    };
    // Each row's told text must appear in the output; when it is empty, the output must hold only
    // step answers without alerts. Each row's logged text must appear in plugin.log; when it is
    // empty, the log must stay empty.
    Row const rows[] = {
        {"a console appender beside the bundle", console, "", "", started, ""},
        {"a console appender named by the environment", "", "named.properties", console, started, ""},
        {"a file and a console appender in an asynchronous one", "", "named.xml", xml(log, fileAndConsole), started,
         started},
        {"the same in UTF-16", "", "named.xml", inUTF16(xml(log, fileAndConsole), false, true), started, started},
        {"the same named with \".XML\"", "", "Named.XML", xml(log, fileAndConsole), started, started},
        {"an encoding log4cxx refuses", bogus, "", "",
         "logging.properties not used: log4cxx refused it: bogus; logging is off\n", ""},
        {"a FIFO beside the bundle", "fifo", "", "",
         "logging.properties not used: not a regular file; logging is off\n", ""},
        {"a FIFO named by the environment", "", "named.properties", "fifo",
         "named.properties not used: not a regular file; logging is off\n", ""},
        {"a syslog appender without a layout in an asynchronous one", "", "named.xml",
         xml(log, fileAndConsole + "<appender-ref ref=\"S\"/>"),
         "named.xml not used: the appender S has no layout; logging is off\n", ""},
        {"a file appender aimed at a FIFO", "", "named.xml", xml(pipe.string(), fileAndConsole),
         "named.xml not used: line 4: the log file " + pipe.string() + " is a FIFO that no one reads; logging is off\n",
         ""},
        {"a File whose doubled backslash log4cxx reduces, naming a FIFO", "", "named.xml",
         xml(backslashesDoubled((folder / "fi").string()) + "\\\\fo", fileAndConsole),
         "named.xml not used: line 4: the log file " + backslashPipe.string() +
             " is a FIFO that no one reads; logging is off\n",
         ""},
        {"a rolling appender whose policy names a FIFO today", "", "named.properties",
         "log4j.rootLogger=DEBUG, R\nlog4j.appender.R=org.apache.log4j.rolling.RollingFileAppender\n"
         "log4j.appender.R.rollingPolicy=org.apache.log4j.rolling.TimeBasedRollingPolicy\n"
         "log4j.appender.R.rollingPolicy.FileNamePattern=" +
             inPropertiesValue(inFileNamePattern((folder / "roll-").string())) + "%d{yyyy-MM-dd}.log\n"
         "log4j.appender.R.layout=org.apache.log4j.SimpleLayout\n",
         "named.properties not used: line 4: the log file " + rollingPipe.string() +
             " is a FIFO that no one reads; logging is off\n",
         ""},
        {"a daily rolling appender whose date pattern names a FIFO today", "", "named.properties",
         "log4j.rootLogger=DEBUG, R\nlog4j.appender.R=org.apache.log4j.DailyRollingFileAppender\n"
         "log4j.appender.R.datePattern='roll-'yyyy-MM-dd'.log'\n"
         "log4j.appender.R.layout=org.apache.log4j.SimpleLayout\n",
         "named.properties not used: line 3: the log file roll-" + today() + ".log is a FIFO that no one reads; "
         "logging is off\n",
         ""},
        {"an error handler's backup appender aimed at a FIFO", "", "named.xml", xml(log, fileAndConsole, "B"),
         "named.xml not used: line 9: the log file " + pipe.string() + " is a FIFO that no one reads; logging is off\n",
         ""},
        {"an error handler whose backup is its own appender", "", "named.xml", xml(log, fileAndConsole, "F"),
         "named.xml not used: line 3: the appender F holds itself; logging is off\n", ""},
        {"a file appender aimed at a folder", "log4j.rootLogger=DEBUG, F\n" + fileAppender("F", folder.path().string()),
         "", "", "logging.properties not used: line 3: the log file " + folder.path().string() + " is a folder; "
         "logging is off\n", ""},
        // What log4cxx can write to without waiting is written to: a device, the pipe of standard error.
        {"a /dev/null appender beside a file appender", "", "named.properties",
         "log4j.rootLogger=DEBUG, N, F\n" + fileAppender("N", "/dev/null") + fileAppender("F", log), "", started},
        {"the file /dev/stderr, standard error a pipe", "", "named.properties",
         "log4j.rootLogger=DEBUG, E\n" + fileAppender("E", "/dev/stderr"), started, ""},
        {"the file /dev/full", "log4j.rootLogger=DEBUG, E\n" + fileAppender("E", "/dev/full"), "", "",
         "A log message could not be written: IO Exception : status code = 28(No space left on device)\n", ""},
        // Appenders that no logger uses are never made: neither their FIFO nor their pattern counts.
        {"appenders no logger uses", "", "named.properties",
         "log4j.rootLogger=DEBUG, F\n" + fileAppender("F", log) + fileAppender("U", pipe.string()) +
             fileAppender("V", log) + "log4j.appender.V.layout.ConversionPattern=%m\\\\\n",
         "", started},
        {"a conversion pattern ending in a backslash",
         console + "log4j.appender.out.layout.ConversionPattern=%m\\\\\n", "", "",
         "logging.properties not used: line 5: the value of log4j.appender.out.layout.ConversionPattern ends in a "
         "lone backslash; logging is off\n",
         ""},
    };
    // One script for every row: it opens and saves, so each run also writes the PDF that the last
    // check reads.
    writeFileBytes(folder / "script.json", json{{{"open", kCarton}}, {{"save", "out.pdf"}}}.dump());
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // A row without a named file still clears named.properties, so nothing from the row before
        // is left behind.
        fs::path const named = folder / (row.named.empty() ? "named.properties" : row.named);
        for (auto const& [file, content] : {std::pair{beside, row.besideBundle}, std::pair{named, row.namedContent}}) {
            // Removed first, because writing into a FIFO left by an earlier row would block, and a
            // stale file would be read by a row that wants none.
            fs::remove(file);
            if (content == "fifo")
                ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
            else if (!content.empty())
                writeFileBytes(file, content);
        }
        fs::remove(folder / "out.pdf");
        // Emptied, so the log holds only this run's lines.
        writeFileBytes(log, "");
        std::string const environment = row.named.empty() ? "" : "LOG4CXX_CONFIGURATION=" + quoted(named) + " ";
        // timeout ends a program that hangs; its status then differs from kSucceeded, so the row
        // fails instead of stopping the test.
        CommandOutput const result =
            runCommand("cd " + quoted(folder.path()) + " && XDG_RUNTIME_DIR=" + quoted(runtime.path()) + " " +
                       environment + "timeout 120 " + HOSTSIM_PROGRAM + " --plugin " + quoted(bundle) + " script.json");
        EXPECT_EQ(result.status, HostSim::ScriptRunner::kSucceeded) << result.text;
        if (row.told.empty()) {
            // Nothing told: every line of the output is a step's answer, and none carries an alert.
            std::string told;
            std::istringstream lines(result.text);
            for (std::string line; std::getline(lines, line);) {
                json const answer = json::parse(line, nullptr, false);
                // A line that is not a JSON object, or one carrying host alerts, counts as told.
                if (!answer.is_object() || answer.contains("hostAlerts")) told += line + "\n";
            }
            EXPECT_EQ(told, "") << result.text;
        } else {
            EXPECT_NE(result.text.find(row.told), std::string::npos) << result.text;
        }
        std::string const written = readFileBytes(log);
        if (row.logged.empty())
            EXPECT_EQ(written, "");
        else
            EXPECT_NE(written.find(row.logged), std::string::npos) << written;
        // Whatever the logging does, the save still writes its steps.
        EXPECT_EQ(groupSteps(folder / "out.pdf").at(0), "Die cut: Structural|Cutting|-") << result.text;
    }
}

// As Kelvorn does, the program takes a write past the file-size limit as a failed write, not as its end.
TEST(HostProgram, AWritePastTheFileSizeLimitFailsItsStepAndLeavesTheOldFile)
{
    TemporaryFolder folder;
    TemporaryFolder runtime;
    // The script dumps the document to carton.json, which already exists.
    writeFileBytes(folder / "script.json", json{{{"open", kCarton}}, {{"dump", "carton.json"}}}.dump());
    writeFileBytes(folder / "input.txt", "{\"dump\": \"carton.json\"}\n{\"selectArt\": []}\n");
    // Two blocks of 512 bytes: half the fixture's dump.
    std::string const program = "cd " + quoted(folder.path()) + " && ulimit -f 2 && XDG_RUNTIME_DIR=" +
                                quoted(runtime.path()) + " " + HOSTSIM_PROGRAM;
    // Once as a script, and once served, where the prompt line dumps again and a further step
    // follows it.
    for (std::string const& arguments : {std::string(" script.json"), std::string(" --serve script.json < input.txt")}) {
        SCOPED_TRACE(arguments);
        // Reset for each mode, so the check shows whether this run replaced the file.
        writeFileBytes(folder / "carton.json", "old");
        CommandOutput const run = runCommand(program + arguments);
        EXPECT_EQ(run.status, HostSim::ScriptRunner::kStepFailed) << run.text;
        std::vector<std::string> errors;
        std::istringstream text(run.text);
        for (std::string line; std::getline(text, line);) {
            json const parsed = json::parse(line, nullptr, false);
            if (parsed.contains("error")) errors.push_back(parsed["error"]);
        }
        // The program names the file by the folder it was started in, as the system answers for it.
        std::string const tooLarge =
            (fs::canonical(folder.path()) / "carton.json").string() + ": cannot be written: File too large";
        // The script's dump gives one error, and when served, the prompt's dump gives a second.
        EXPECT_EQ(errors, std::vector<std::string>(arguments.find("--serve") != std::string::npos ? 2 : 1, tooLarge))
            << run.text;
        EXPECT_EQ(readFileBytes(folder / "carton.json"), "old");
        // The failed writes left no other file in the folder.
        EXPECT_EQ(fileNames(folder.path()), (std::vector<std::string>{"carton.json", "input.txt", "script.json"}));
    }
}

} // namespace
} // namespace Nimbrel::Testing
