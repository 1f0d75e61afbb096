// The hand-over of saved files to Kelvorn, on the built bundle: the host saves a PDF, the plug-in writes the
// commands file and runs the bundled Kelvorn, which tags the file.
#include "AISorvanta/tests/BundleInHost.h"
#include "AISorvanta/tests/PdfReadBack.h"

#include "HostSim/Saving.h"
#include "Kelvorn/tests/Support/PdfChecks.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <log4cxx/logger.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json layer(std::string const& name, json const& step)
{
    json form = {{"name", name}, {"art", {{{"type", "path"}, {"id", name}, {"bounds", {10, 90, 90, 10}},
                                           {"stroke", {{"cmyk", {0, 1, 0, 0}}}}}}}};
    if (!step.is_null()) form["step"] = step;
    return form;
}

// A carton: two step layers, a layer whose step has only a colorant, and a layer without a step.
json carton() { return json::parse(readFileBytes(fs::path(AISORVANTA_TEST_DATA) / "carton-with-steps.json")); }

std::string const kCartonCommands = "{\n"
                                     "\t\"commands\": [\n"
                                     "\t\t{\n"
                                     "\t\t\t\"id\": \"processingSteps\",\n"
                                     "\t\t\t\"layers\": [\n"
                                     "\t\t\t\t{\n"
                                     "\t\t\t\t\t\"group\": \"Structural\",\n"
                                     "\t\t\t\t\t\"name\": \"Die cut\",\n"
                                     "\t\t\t\t\t\"type\": \"Cutting\"\n"
                                     "\t\t\t\t},\n"
                                     "\t\t\t\t{\n"
                                     "\t\t\t\t\t\"colorant\": \"Opaque White\",\n"
                                     "\t\t\t\t\t\"group\": \"White\",\n"
                                     "\t\t\t\t\t\"name\": \"Weiß\"\n"
                                     "\t\t\t\t}\n"
                                     "\t\t\t]\n"
                                     "\t\t}\n"
                                     "\t]\n"
                                     "}";

std::vector<std::string> const kTaggedCarton = {"Die cut: Structural|Cutting|-", "Weiß: White|-|Opaque White",
                                                "Gold only: no metadata", "Artwork: no metadata"};

TEST_F(BundleInHost, ASaveHandsTheStepLayersToKelvornWhichTagsTheFileAsAnUpdate)
{
    AIDocumentHandle const document = actions.open(carton());
    // Blanks and non-ASCII characters reach Kelvorn as one argument.
    fs::path const file = folder / "Carton 1 – Weiß.pdf";
    actions.save(document, file.string());

    EXPECT_EQ(readFileBytes(commandsFile()), kCartonCommands);
    std::string const written = hostBytes(document);
    std::string const tagged = readFileBytes(file);
    ASSERT_GT(tagged.size(), written.size());
    EXPECT_EQ(tagged.substr(0, written.size()), written);
    EXPECT_EQ(qpdfCheckProblems(file), 0);
    EXPECT_EQ(groupSteps(file), kTaggedCarton);
    EXPECT_TRUE(host.escapedExceptions().empty());
}

TEST_F(BundleInHost, ASecondSaveReplacesTheCommandsFileAndLeavesNothingElse)
{
    actions.save(actions.open(carton()), (folder / "first.pdf").string());
    json second = {{"page", {100, 100}}, {"layers", {layer("Crease", {{"group", "Structural"}, {"type", "Creasing"}})}}};
    actions.save(actions.open(second), (folder / "second.pdf").string());

    json const expected = {{"commands", {{{"id", "processingSteps"},
                                          {"layers", {{{"group", "Structural"}, {"name", "Crease"}, {"type", "Creasing"}}}}}}}};
    EXPECT_EQ(json::parse(readFileBytes(commandsFile())), expected);
    std::vector<std::string> names;
    for (fs::directory_entry const& entry : fs::directory_iterator(commandsFile().parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"commands.json"});
    EXPECT_EQ(groupSteps(folder / "second.pdf"), std::vector<std::string>{"Crease: Structural|Creasing|-"});
}

TEST_F(BundleInHost, ADocumentWithoutStepLayersWritesNoCommandsAndStartsNoTool)
{
    json const plain = {{"page", {100, 100}},
                        {"layers", {layer("Gold only", {{"group", ""}, {"type", ""}, {"colorant", "Gold"}}),
                                    layer("Artwork", nullptr)}}};
    AIDocumentHandle const document = actions.open(plain);
    actions.save(document, (folder / "plain.pdf").string());
    EXPECT_FALSE(fs::exists(commandsFile()));
    EXPECT_EQ(readFileBytes(folder / "plain.pdf"), hostBytes(document));
}

TEST_F(BundleInHost, ACopyToAnotherFileIsNotPostProcessed)
{
    AIDocumentHandle const document = actions.open(carton());
    actions.save(document, (folder / "own.pdf").string());
    fs::remove(commandsFile());
    actions.writeCopy(document, (folder / "copy.pdf").string());
    EXPECT_FALSE(fs::exists(commandsFile()));
    EXPECT_EQ(readFileBytes(folder / "copy.pdf"), hostBytes(document));
}

TEST_F(BundleInHost, ALinkPlantedAtTheCommandsFileIsReplacedNotFollowed)
{
    fs::create_directory(commandsFile().parent_path());
    fs::permissions(commandsFile().parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    writeFileBytes(folder / "victim", "keep me");
    fs::create_symlink(folder / "victim", commandsFile());

    actions.save(actions.open(carton()), (folder / "carton.pdf").string());

    EXPECT_EQ(readFileBytes(folder / "victim"), "keep me");
    EXPECT_FALSE(fs::is_symlink(commandsFile()));
    EXPECT_EQ(readFileBytes(commandsFile()), kCartonCommands);
    EXPECT_EQ(groupSteps(folder / "carton.pdf"), kTaggedCarton);
}

TEST_F(BundleInHost, ACommandsFileThatCannotBeWrittenIsLoggedKeepsTheDocumentModifiedAndReachesNoHost)
{
    // A folder where the commands file should be: it cannot be replaced.
    fs::create_directories(commandsFile());
    fs::permissions(commandsFile().parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    LogCapture plugin(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));
    LogCapture foundation(log4cxx::Logger::getLogger("com.nimbrel.aiplugincore"));
    AIDocumentHandle const document = actions.open(carton());
    fs::path const file = folder / "carton.pdf";

    actions.save(document, file.string());

    EXPECT_EQ(plugin.lines(), std::vector<std::string>{
                                  "ERROR " + file.string() +
                                  ": the processing steps were not written into the file: the commands file "
                                  "commands.json cannot be written (file could not be written)"});
    EXPECT_EQ(foundation.lines(), std::vector<std::string>{
                                      "WARN " + file.string() +
                                      ": the written file was not post-processed; the document stays modified "
                                      "(file could not be written)"});
    EXPECT_TRUE(host.escapedExceptions().empty());
    EXPECT_EQ(actions.dump(document).value("modified", false), true);
    EXPECT_EQ(readFileBytes(file), hostBytes(document));
    EXPECT_TRUE(fs::is_directory(commandsFile()));
    EXPECT_EQ(std::distance(fs::directory_iterator(commandsFile().parent_path()), {}), 1);
}

TEST_F(BundleInHost, AWrittenPathThatIsNoFileIsNotHandedToKelvorn)
{
    // The host reports files it did not write: a folder holding a PDF that Kelvorn would tag, and a missing file.
    fs::create_directory(folder / "folder.pdf");
    actions.writeCopy(actions.open(carton()), (folder / "folder.pdf" / "inner.pdf").string());
    host.service<HostSim::Saving>().setFormat(HostSim::Saving::Format::kNone);
    std::string const inside = readFileBytes(folder / "folder.pdf" / "inner.pdf");
    LogCapture log(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));

    for (fs::path const& written : {folder / "folder.pdf", folder / "missing.pdf"}) {
        SCOPED_TRACE(written);
        AIDocumentHandle const document = actions.open(carton());
        actions.save(document, written.string());
    }

    EXPECT_EQ(readFileBytes(folder / "folder.pdf" / "inner.pdf"), inside);
    EXPECT_FALSE(fs::exists(commandsFile()));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ERROR " + (folder / "folder.pdf").string() +
                                   "/: not a written file; the processing steps are not handed to Kelvorn",
                               "ERROR " + (folder / "missing.pdf").string() +
                                   ": not a written file; the processing steps are not handed to Kelvorn"}));
}

} // namespace
} // namespace Nimbrel::Testing
