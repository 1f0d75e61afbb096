// The hand-over of saved files to Kelvorn, on the built bundle: the host saves a PDF, the plug-in writes a
// commands file for the save and runs the bundled Kelvorn, which tags the file; or, with Kelvorn replaced, the
// plug-in tells the user that the steps were not written.
#include "AISorvanta/tests/BundleInHost.h"
#include "AISorvanta/tests/PdfReadBack.h"

#include "HostSim/Saving.h"
#include "HostSim/User.h"
#include "HostSim/private/FileWriting.h"
#include "Kelvorn/tests/Support/PdfChecks.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <log4cxx/logger.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::Testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each layer holds one stroked path whose id is the layer's name. Two layers with the same name
// therefore give two art items with the same id, which the tests with repeated names renumber. A
// null step leaves out the "step" key.
json layer(std::string const& name, json const& step)
{
    json form = {{"name", name}, {"art", {{{"type", "path"}, {"id", name}, {"bounds", {10, 90, 90, 10}},
                                           {"stroke", {{"cmyk", {0, 1, 0, 0}}}}}}}};
    if (!step.is_null()) form["step"] = step;
    return form;
}

// A carton: two step layers, a layer whose step has only a colorant, and a layer without a step.
json carton() { return json::parse(readFileBytes(fs::path(AISORVANTA_TEST_DATA) / "carton-with-steps.json")); }

// The exact bytes Kelvorn must be handed for the carton: tab-indented, keys in alphabetical order,
// and only the two step layers. "Weiß" has no "type" key because its step has none. The
// colorant-only layer and the layer without a step are left out.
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

// What groupSteps reads back from a tagged carton, in the file's group order. A key the step lacks
// shows as "-", and the layers that were not handed over keep "no metadata".
std::vector<std::string> const kTaggedCarton = {"Die cut: Structural|Cutting|-", "Weiß: White|-|Opaque White",
                                                "Gold only: no metadata", "Artwork: no metadata"};

TEST_F(BundleInHost, ASaveHandsTheStepLayersToKelvornWhichTagsTheFileAsAnUpdate)
{
    AIDocumentHandle const document = actions.open(carton());
    // Blanks and non-ASCII characters reach Kelvorn as one argument.
    fs::path const file = folder / "Carton 1 – Weiß.pdf";
    actions.save(document, file.string());

    // Once the hand-over is done, its commands file is gone from the folder.
    EXPECT_EQ(fileNames(commandsFolder()), std::vector<std::string>{});
    std::string const written = hostBytes(document);
    std::string const tagged = readFileBytes(file);
    // The tagged file is longer and still begins with the host's bytes unchanged, so Kelvorn
    // appended to the file rather than rewriting it. qpdf then finds no problem in the result.
    ASSERT_GT(tagged.size(), written.size());
    EXPECT_EQ(tagged.substr(0, written.size()), written);
    EXPECT_EQ(qpdfCheckProblems(file), 0);
    EXPECT_EQ(groupSteps(file), kTaggedCarton);
    EXPECT_TRUE(host.escapedExceptions().empty());
}

// A private temporary folder whose path the path rules refuse (a ":", bytes that are not UTF-8): the commands file
// is made, handed over and removed there all the same.
TEST_F(BundleInHost, ASaveHandsOverTheStepsWhateverThePrivateTemporaryFolderIsNamed)
{
    struct Row {
        std::string name;
        std::optional<std::string> runtimeFolder; // XDG_RUNTIME_DIR, inside `runtime`
        std::string temporaryFolder;              // TMPDIR, inside `runtime`
        fs::path commands;                        // the maker's folder of the commands files, inside `runtime`
    };
    // The name of the private folder made under TMPDIR when no runtime folder is set, for example
    // "nimbrel-501" for user ID 501.
    std::string const own = "nimbrel-" + std::to_string(::geteuid());
    // With XDG_RUNTIME_DIR set, the maker's folder is "Nimbrel" directly inside it. Without it,
    // the folder sits inside the private folder under TMPDIR, for example "t
    // mp:1/nimbrel-<uid>/Nimbrel".
    std::vector<Row> const rows = {
        {"a runtime folder with a colon", "run:1", "tmp", fs::path("run:1") / "Nimbrel"},
        {"a temporary folder with a colon", std::nullopt, "t mp:1", fs::path("t mp:1") / own / "Nimbrel"},
        {"a temporary folder whose name is not UTF-8", std::nullopt, "Auftr\xE4ge",
         fs::path("Auftr\xE4ge") / own / "Nimbrel"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each folder is made owner-only (0700) before use. Where the row sets no runtime folder,
        // the first name falls back to "tmp", so that folder is made as well.
        for (std::string const& name : {row.runtimeFolder.value_or("tmp"), row.temporaryFolder}) {
            fs::create_directories(runtime / name);
            fs::permissions(runtime / name, fs::perms::owner_all, fs::perm_options::replace);
        }
        // An empty optional unsets XDG_RUNTIME_DIR for the row, which sends the maker's folder
        // under TMPDIR, as the rows' `commands` paths show.
        ScopedEnvironment const runtimeFolder(
            "XDG_RUNTIME_DIR",
            row.runtimeFolder ? std::optional<std::string>((runtime / *row.runtimeFolder).string()) : std::nullopt);
        ScopedEnvironment const temporaryFolder("TMPDIR", (runtime / row.temporaryFolder).string());
        AIDocumentHandle const document = actions.open(carton());
        // The row's index gives the file name, "0.pdf", "1.pdf" and so on, so no row saves over
        // another row's file.
        fs::path const file = folder / (std::to_string(&row - rows.data()) + ".pdf");

        actions.save(document, file.string());

        EXPECT_EQ(groupSteps(file), kTaggedCarton);
        EXPECT_TRUE(host.service<HostSim::User>().alerts.empty());
        // An unmodified document means the save counted as done.
        EXPECT_EQ(actions.dump(document).value("modified", false), false);
        // The maker's folder was made where the row expects it, and it is left empty.
        EXPECT_TRUE(fs::is_directory(runtime / row.commands));
        EXPECT_EQ(fileNames(runtime / row.commands), std::vector<std::string>{});
        EXPECT_TRUE(host.escapedExceptions().empty());
        actions.close(document);
    }
}

// The private folder in $TMPDIR held by another user, or open to others: no commands file is made there or
// elsewhere, the save fails with the alert naming why, and the document stays modified.
TEST_F(BundleInHost, APrivateFolderAnotherUserHoldsFailsTheSaveNamingWhy)
{
    // Skipped unless run as the superuser, since only the superuser can chown a folder to another
    // user.
    if (::geteuid() != 0) GTEST_SKIP() << "a folder owned by another user can only be made by the superuser";
    struct Row {
        std::string name;
        uid_t owner;
        fs::perms mode;
    };
    // Two ways the private folder fails: owned by user 65534 even though it is owner-only, or
    // owned by the user but readable and searchable by everyone (0755).
    for (Row const& row : {Row{"owned by another user", 65534, fs::perms(0700)},
                           Row{"open to others", ::geteuid(), fs::perms(0755)}}) {
        SCOPED_TRACE(row.name);
        host.service<HostSim::User>().alerts.clear();
        TemporaryFolder temporary;
        // The shared TMPDIR is world-writable with the sticky bit (01777). The private folder is
        // already in it, under the name the plug-in would use.
        fs::path const shared = folderForOthers(temporary, "tmp", fs::perms(01777));
        fs::path const taken = shared / ("nimbrel-" + std::to_string(::geteuid()));
        fs::create_directory(taken);
        fs::permissions(taken, row.mode, fs::perm_options::replace);
        ASSERT_EQ(::chown(taken.c_str(), row.owner, row.owner), 0);
        ScopedEnvironment const noRuntime("XDG_RUNTIME_DIR", std::nullopt);
        ScopedEnvironment const temporaryFolder("TMPDIR", shared.string());
        AIDocumentHandle const document = actions.open(carton());
        fs::path const file = folder / (row.name + ".pdf");

        actions.save(document, file.string());

        // The single alert names the saved file, the private folder and the reason.
        std::vector<std::string> alertTexts;
        for (HostSim::User::Alert const& alert : host.service<HostSim::User>().alerts) alertTexts.push_back(alert.text);
        EXPECT_EQ(alertTexts, std::vector<std::string>{"The processing steps could not be written into " +
                                                       file.string() + ": no temporary folder is private to you (" +
                                                       taken.string() + " is not a folder of the user's alone)"});
        // The host's file is still written, untagged, and the document stays modified. Nothing is
        // made in the taken folder, and the shared folder holds only that folder.
        EXPECT_EQ(actions.dump(document).value("modified", false), true);
        EXPECT_EQ(readFileBytes(file), hostBytes(document));
        EXPECT_EQ(fileNames(taken), std::vector<std::string>{});
        EXPECT_EQ(fileNames(shared), std::vector<std::string>{taken.filename().string()});
        EXPECT_TRUE(host.escapedExceptions().empty());
        actions.close(document);
    }
}

// A step that has only a colorant, with an empty group and type, counts as no step. With no step
// layer at all, the commands folder is never made and the file keeps the host's bytes.
TEST_F(BundleInHost, ADocumentWithoutStepLayersWritesNoCommandsAndStartsNoTool)
{
    json const plain = {{"page", {100, 100}},
                        {"layers", {layer("Gold only", {{"group", ""}, {"type", ""}, {"colorant", "Gold"}}),
                                    layer("Artwork", nullptr)}}};
    AIDocumentHandle const document = actions.open(plain);
    actions.save(document, (folder / "plain.pdf").string());
    EXPECT_FALSE(fs::exists(commandsFolder()));
    EXPECT_EQ(readFileBytes(folder / "plain.pdf"), hostBytes(document));
}

// The document is first saved to its own file, which gets tagged. So the untagged copy shows that
// writeCopy is left alone, and not that the tool failed.
TEST_F(BundleInHost, ACopyToAnotherFileIsNotPostProcessed)
{
    AIDocumentHandle const document = actions.open(carton());
    actions.save(document, (folder / "own.pdf").string());
    ASSERT_EQ(groupSteps(folder / "own.pdf"), kTaggedCarton);
    actions.writeCopy(document, (folder / "copy.pdf").string());
    EXPECT_EQ(readFileBytes(folder / "copy.pdf"), hostBytes(document));
}

// Symbolic links to a file elsewhere are planted under names the commands file could take. The
// save must neither write through them nor remove them, and it must still tag the PDF.
TEST_F(BundleInHost, LinksPlantedAtCommandsFileNamesAreNeverFollowed)
{
    fs::create_directory(commandsFolder());
    fs::permissions(commandsFolder(), fs::perms::owner_all, fs::perm_options::replace);
    writeFileBytes(folder / "victim", "keep me");
    std::vector<std::string> const links = {"commands.json", "commands_carton.json", "commands_carton 1.json"};
    for (std::string const& name : links) fs::create_symlink(folder / "victim", commandsFolder() / name);

    actions.save(actions.open(carton()), (folder / "carton.pdf").string());

    EXPECT_EQ(readFileBytes(folder / "victim"), "keep me");
    for (std::string const& name : links) EXPECT_TRUE(fs::is_symlink(commandsFolder() / name)) << name;
    // Only the planted links remain, so the save's commands file was made under another name and
    // then removed.
    EXPECT_EQ(fileNames(commandsFolder()).size(), links.size());
    EXPECT_EQ(groupSteps(folder / "carton.pdf"), kTaggedCarton);
}

// The maker's folder in the private folder that cannot be used: the save fails with the alert naming why, nothing
// is made in or through it, the document stays modified and no exception reaches the host.
class BundleWithUnusableMakerFolder : public BundleInHost {
protected:
    // Saves the carton as "`name`.pdf" with the maker's folder as the case made it, expects all of the above, the
    // folder's path followed by `why` given as the reason, and removes the folder.
    void expectTheSaveFailsNamingWhy(std::string const& name, std::string const& why);

    // The folder a planted link points at. It must stay empty, which shows that nothing was made
    // through the link.
    fs::path const elsewhere = folder / "elsewhere";
};

// Clears earlier alerts and captures the plug-in's logger and the foundation's logger, so that the
// one alert, the ERROR line and the WARN line are checked on their own. All three carry the same
// reason. The folder is removed at the end so the next row can make its own; for a link,
// remove_all removes the link and not what it points at.
void BundleWithUnusableMakerFolder::expectTheSaveFailsNamingWhy(std::string const& name, std::string const& why)
{
    host.service<HostSim::User>().alerts.clear();
    LogCapture plugin(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));
    LogCapture foundation(log4cxx::Logger::getLogger("com.nimbrel.aiplugincore"));
    AIDocumentHandle const document = actions.open(carton());
    fs::path const file = folder / (name + ".pdf");

    actions.save(document, file.string());

    // The reason is the folder's path followed by the case's words, for example "<commands folder>
    // is a link".
    std::string const reason = commandsFolder().string() + why;
    std::vector<HostSim::User::Alert> const& alerts = host.service<HostSim::User>().alerts;
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].text, "The processing steps could not be written into " + file.string() +
                                  ": the folder for them cannot be used (" + reason + ")");
    EXPECT_EQ(plugin.lines(), std::vector<std::string>{
                                  "ERROR " + file.string() +
                                  ": the processing steps were not written into the file: the folder of the "
                                  "commands files cannot be used (" + reason + ")"});
    EXPECT_EQ(foundation.lines(), std::vector<std::string>{
                                      "WARN " + file.string() +
                                      ": the written file was not post-processed; the document stays modified "
                                      "(the folder of the commands files cannot be used (" + reason + "))"});
    EXPECT_TRUE(host.escapedExceptions().empty());
    EXPECT_EQ(actions.dump(document).value("modified", false), true);
    EXPECT_EQ(readFileBytes(file), hostBytes(document));
    EXPECT_EQ(fileNames(elsewhere), std::vector<std::string>{});
    actions.close(document);
    fs::remove_all(commandsFolder());
}

TEST_F(BundleWithUnusableMakerFolder, AMakerFolderThatCannotBeUsedFailsTheSaveNamingWhy)
{
    struct Row {
        std::string name;
        std::function<void()> make;
        std::string why; // after the folder's path
    };
    // Three unusable shapes: a link to a folder that is itself owner-only, a plain file in the
    // folder's place, and a real folder with mode 0755.
    std::vector<Row> const rows = {
        {"a link to a private folder",
         [&] {
             fs::create_directory(elsewhere);
             fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
             fs::create_directory_symlink(elsewhere, commandsFolder());
         },
         " is a link"},
        {"a file", [&] { writeFileBytes(commandsFolder(), ""); }, " is no folder"},
        {"open to others",
         [&] {
             fs::create_directory(commandsFolder());
             fs::permissions(commandsFolder(), fs::perms(0755), fs::perm_options::replace);
         },
         " is open to other users"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        row.make();
        expectTheSaveFailsNamingWhy(row.name, row.why);
    }
}

TEST_F(BundleWithUnusableMakerFolder, AMakerFolderOfAnotherUserFailsTheSaveNamingWhy)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user can only be made by the superuser";
    fs::create_directory(commandsFolder());
    fs::permissions(commandsFolder(), fs::perms(0700), fs::perm_options::replace);
    // The folder is owner-only but handed to user and group 65534, so its owner is someone else.
    ASSERT_EQ(::chown(commandsFolder().c_str(), 65534, 65534), 0);
    expectTheSaveFailsNamingWhy("another user's", " is owned by another user");
}

// A maker's folder in which the user may not make a file: the system's reason is named.
TEST_F(BundleInHost, AMakerFolderTheUserCannotWriteFailsTheSaveNamingWhy)
{
    // Skipped for the superuser, whom a read-only mode does not stop. Mode 0500 lets the owner
    // read and enter the folder but not make files in it.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write a read-only folder";
    fs::create_directory(commandsFolder());
    fs::permissions(commandsFolder(), fs::perms(0500), fs::perm_options::replace);
    AIDocumentHandle const document = actions.open(carton());
    fs::path const file = folder / "carton.pdf";

    actions.save(document, file.string());

    std::vector<HostSim::User::Alert> const& alerts = host.service<HostSim::User>().alerts;
    ASSERT_EQ(alerts.size(), 1U);
    // The system's own text, "Permission denied", follows the folder's path in the alert.
    EXPECT_EQ(alerts[0].text, "The processing steps could not be written into " + file.string() +
                                  ": the folder for them cannot be used (" + commandsFolder().string() +
                                  ": Permission denied)");
    EXPECT_EQ(actions.dump(document).value("modified", false), true);
    EXPECT_EQ(readFileBytes(file), hostBytes(document));
    // Gives the owner write permission again once the checks are done.
    fs::permissions(commandsFolder(), fs::perms(0700), fs::perm_options::replace);
}

// The log's words after the file name when the name saved to leads to no regular file.
std::string const kNoRegularFile =
    ": the processing steps were not written into the file: the written name does not lead to a regular file; it is "
    "not handed to Kelvorn";

// A written name that leads to no regular file is a failed hand-over: the user is told, the document stays
// modified.
TEST_F(BundleInHost, AWrittenPathThatIsNoFileIsNotHandedToKelvorn)
{
    // The host reports files it did not write: a folder holding a PDF that Kelvorn would tag, and a missing file.
    fs::create_directory(folder / "folder.pdf");
    actions.writeCopy(actions.open(carton()), (folder / "folder.pdf" / "inner.pdf").string());
    // From here on, the host writes nothing on a save but still reports the path. One path names a
    // folder that holds a real PDF, and the other names nothing at all.
    host.service<HostSim::Saving>().setFormat(HostSim::Saving::Format::kNone);
    std::string const inside = readFileBytes(folder / "folder.pdf" / "inner.pdf");
    LogCapture log(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));

    for (fs::path const& written : {folder / "folder.pdf", folder / "missing.pdf"}) {
        SCOPED_TRACE(written);
        AIDocumentHandle const document = actions.open(carton());
        actions.save(document, written.string());
        EXPECT_EQ(actions.dump(document).value("modified", false), true);
    }

    // The PDF inside the folder is untouched, and no commands folder was ever made, so the written
    // name is checked before any commands file exists.
    EXPECT_EQ(readFileBytes(folder / "folder.pdf" / "inner.pdf"), inside);
    EXPECT_FALSE(fs::exists(commandsFolder()));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR " + (folder / "folder.pdf").string() + kNoRegularFile,
                                                     "ERROR " + (folder / "missing.pdf").string() + kNoRegularFile}));
    std::vector<HostSim::User::Alert> const& alerts = host.service<HostSim::User>().alerts;
    ASSERT_EQ(alerts.size(), 2U);
    // The alerts carry no reason; the reason appears only in the ERROR log lines.
    EXPECT_EQ(alerts[0].text, "The processing steps could not be written into " + (folder / "folder.pdf").string());
    EXPECT_EQ(alerts[1].text, "The processing steps could not be written into " + (folder / "missing.pdf").string());
    EXPECT_TRUE(host.escapedExceptions().empty());
}

// The folder of the target renamed while the host writes: the host's file lands in the renamed folder, the name
// saved to leads nowhere, and the save fails with the alert instead of counting as done untagged.
TEST_F(BundleInHost, AFolderRenamedWhileTheHostWritesFailsTheHandOver)
{
    // The folder is renamed at one of two moments of the host's write: once the target has been
    // found, or once the new file is whole.
    for (HostSim::WriteStep const renameAfter : {HostSim::WriteStep::kTargetFound, HostSim::WriteStep::kNewFileWhole}) {
        SCOPED_TRACE(static_cast<int>(renameAfter));
        host.service<HostSim::User>().alerts.clear();
        fs::path const jobs = folder / "jobs";
        fs::path const moved = folder / "moved";
        fs::create_directory(jobs);
        fs::path const file = jobs / "carton.pdf";
        AIDocumentHandle const document = actions.open(carton());
        // The hook runs at each write step and renames the folder at the chosen one. It is cleared
        // right after the save so that later writes are not disturbed.
        HostSim::setWriteStepHook([&](HostSim::WriteStep step) {
            if (step == renameAfter) fs::rename(jobs, moved);
        });
        actions.save(document, file.string());
        HostSim::setWriteStepHook({});

        // The saved name leads nowhere, the host's bytes sit untagged in the moved folder, and no
        // commands file is left behind.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readFileBytes(moved / "carton.pdf"), hostBytes(document));
        ASSERT_EQ(host.service<HostSim::User>().alerts.size(), 1U);
        EXPECT_EQ(host.service<HostSim::User>().alerts[0].text,
                  "The processing steps could not be written into " + file.string());
        EXPECT_EQ(actions.dump(document).value("modified", false), true);
        EXPECT_EQ(fileNames(commandsFolder()), std::vector<std::string>{});
        EXPECT_TRUE(host.escapedExceptions().empty());
        actions.close(document);
        // The moved folder is removed so the next step can make "jobs" again and rename it again.
        fs::remove_all(moved);
    }
}

// The plug-in with a Kelvorn that the test replaces.
class BundleWithTool : public LinkedBundle, public BundleInHost {
protected:
    // LinkedBundle is listed first among the bases, so it is built first and bundle() already
    // names its bundle when BundleInHost is built from it.
    BundleWithTool() : BundleInHost(bundle()) {}

    // The host alerts as (kind, text).
    std::vector<std::pair<std::string, std::string>> alerts()
    {
        // Pairs each alert's kind with its text, so a test can check both at once.
        std::vector<std::pair<std::string, std::string>> shown;
        for (HostSim::User::Alert const& alert : host.service<HostSim::User>().alerts)
            shown.emplace_back(alert.kind, alert.text);
        return shown;
    }
};

TEST_F(BundleWithTool, EverySaveHandsKelvornACommandsFileOfItsOwnAndRemovesItAfter)
{
    // Kelvorn keeps a copy of each commands file it is given.
    fs::path const seen = folder / "seen";
    fs::create_directory(seen);
    // The replacement is a shell script. "${2#-commands=}" strips "-commands=" from its second
    // argument, which leaves the commands file's path, and the script copies that file into
    // `seen`.
    setTool("cp \"${2#-commands=}\" " + quoted(seen) + "/");
    json const second = {{"page", {100, 100}},
                         {"layers", {layer("Crease", {{"group", "Structural"}, {"type", "Creasing"}})}}};

    AIDocumentHandle const first = actions.open(carton());
    AIDocumentHandle const other = actions.open(second);
    // Three saves to one file: the carton twice, then the crease document.
    std::vector<std::pair<AIDocumentHandle, fs::path>> const saves = {
        {first, folder / "carton.pdf"}, {first, folder / "carton.pdf"}, {other, folder / "carton.pdf"}};
    for (auto const& [document, file] : saves) {
        actions.activate(document);
        actions.save(document, file.string());
        // Each commands file is gone as soon as its save returns.
        EXPECT_EQ(fileNames(commandsFolder()), std::vector<std::string>{});
    }

    // Copies with the same name would overwrite one another in `seen`, so one copy per save shows
    // that no two saves used the same name.
    std::vector<std::string> const names = fileNames(seen);
    ASSERT_EQ(names.size(), saves.size());
    json const crease = {{"commands", {{{"id", "processingSteps"},
                                        {"layers", {{{"group", "Structural"}, {"name", "Crease"}, {"type", "Creasing"}}}}}}}};
    int cartons = 0;
    for (std::string const& name : names) {
        SCOPED_TRACE(name);
        // Names read "commands_carton <number>.json". The first 16 characters are "commands_carton
        // " and the last 5 are ".json", so "commands_carton 17.json" leaves "17", which must be
        // all digits.
        std::string const number = name.substr(16, name.size() - 16 - 5);
        EXPECT_EQ(name.substr(0, 16) + name.substr(name.size() - 5), "commands_carton .json");
        EXPECT_TRUE(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos);
        std::string const text = readFileBytes(seen / name);
        // The two carton saves give the expected text byte for byte. The crease save must parse to
        // `crease`.
        if (text == kCartonCommands) ++cartons;
        else EXPECT_EQ(json::parse(text), crease);
    }
    EXPECT_EQ(cartons, 2);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BundleWithTool, AKelvornThatDidNotWriteTheStepsIsShownAndTheDocumentStaysModified)
{
    struct Row {
        std::string name;
        std::function<void()> arrange;
        std::string why; // in the log line
    };
    // The path of the tool inside the bundle, which the log names when the tool cannot be started.
    std::string const toolPath = (bundle() / "Contents/Resources/Kelvorn.app/Contents/MacOS/Kelvorn").string();
    // Four ways the tool fails: it is absent, it is present but only readable and writable (0600),
    // it ends with exit code 2, or it kills itself with SIGKILL. Each reason is checked word for
    // word in the log.
    std::vector<Row> const rows = {
        {"missing", [&] { removeTool(); }, "Kelvorn is not among the plug-in's resources"},
        {"not executable",
         [&] {
             setTool("exit 0");
             fs::permissions(bundle() / "Contents/Resources/Kelvorn.app/Contents/MacOS/Kelvorn",
                             fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
         },
         "Kelvorn (" + toolPath + ") could not be started"},
        {"exit 2", [&] { setTool("exit 2"); }, "Kelvorn ended with exit code 2"},
        {"killed", [&] { setTool("kill -KILL $$"); }, "Kelvorn was ended by signal 9 (Killed)"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        host.service<HostSim::User>().alerts.clear();
        LogCapture log(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));
        AIDocumentHandle const document = actions.open(carton());
        fs::path const file = folder / (row.name + ".pdf");

        actions.save(document, file.string());

        // One error alert names the file, and the reason appears only in the log. The host's bytes
        // are kept and the document stays modified.
        EXPECT_EQ(alerts(), (std::vector<std::pair<std::string, std::string>>{
                                {"error", "The processing steps could not be written into " + file.string()}}));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR " + file.string() +
                                                        ": the processing steps were not written into the file: " +
                                                        row.why});
        EXPECT_EQ(actions.dump(document).value("modified", false), true);
        EXPECT_TRUE(host.escapedExceptions().empty());
        EXPECT_EQ(readFileBytes(file), hostBytes(document));
        EXPECT_EQ(fileNames(commandsFolder()), std::vector<std::string>{});
    }
}

// A Kelvorn that starts late, after someone who may write the folder changed what the saved name leads to: it
// updates the file the host wrote (reached here by a link the test keeps), whatever lies under the name now, and
// never takes the name as a pattern. The save is done: its file got the steps.
TEST_F(BundleWithTool, AKelvornThatStartsLateTagsTheFileTheHostWroteWhateverBecameOfItsName)
{
    // The bundle's real Kelvorn, which the replacement script starts once it has done its swap.
    std::string const kelvorn =
        quoted(fs::path(SORVANTA_BUNDLE) / "Contents/Resources/Kelvorn.app/Contents/MacOS/Kelvorn");
    // Untagged PDFs with the carton's layers, which Kelvorn would tag if it were given them.
    AIDocumentHandle const untagged = actions.open(carton());
    // Untagged copies of the carton, written by the host. Their bytes are kept to check afterwards
    // that Kelvorn never touched them.
    std::map<std::string, std::string> untaggedBytes;
    for (char const* name : {"other.pdf", "xA.pdf", "xB.pdf"}) {
        actions.writeCopy(untagged, (folder / name).string());
        untaggedBytes[name] = readFileBytes(folder / name);
    }
    // After the first row's swap, "carton.pdf" holds what "other.pdf" held, so its expected bytes
    // are those of "other.pdf".
    untaggedBytes["carton.pdf"] = untaggedBytes["other.pdf"];
    actions.close(untagged);
    struct Row {
        std::string name;
        std::string saved; // the name saved to
        std::string swap;  // the shell command run before Kelvorn starts
        std::vector<std::string> keepBytes;
    };
    // The second row saves to a name containing a literal "*". The quoted rm removes only that
    // file, which leaves "xA.pdf" and "xB.pdf" for a name read as a pattern to reach.
    std::vector<Row> const rows = {
        {"another PDF renamed over the name", "carton.pdf",
         "mv " + quoted(folder / "other.pdf") + " " + quoted(folder / "carton.pdf"), {"carton.pdf"}},
        {"the name removed beside names it matches as a pattern", "x*.pdf", "rm " + quoted(folder / "x*.pdf"),
         {"xA.pdf", "xB.pdf"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        fs::path const file = folder / row.saved;
        fs::path const kept = folder / "kept";
        // The script hard-links the host's file to "kept", so the file stays reachable whatever
        // the swap does to its name. It then runs the swap and replaces itself with the real
        // Kelvorn, passing on its arguments.
        setTool("ln " + quoted(file) + " " + quoted(kept) + " && " + row.swap + " && exec " + kelvorn + " \"$@\"");
        AIDocumentHandle const document = actions.open(carton());

        actions.save(document, file.string());

        // The file the host wrote was tagged, as read through "kept". The files now under the
        // name, or matching it, keep their untagged bytes.
        EXPECT_EQ(groupSteps(kept), kTaggedCarton);
        for (std::string const& name : row.keepBytes)
            EXPECT_TRUE(readFileBytes(folder / name) == untaggedBytes[name]) << name << " was changed";
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ(actions.dump(document).value("modified", false), false);
        EXPECT_EQ(fileNames(commandsFolder()), std::vector<std::string>{});
        actions.close(document);
        // Removed so that the next row's ln can make "kept" again.
        fs::remove(kept);
    }
}

TEST_F(BundleWithTool, LayersSharingANameAreListedOnlyWhenTheirStepsAgree)
{
    json const cutting = {{"group", "Structural"}, {"type", "Cutting"}};
    json const creasing = {{"group", "Structural"}, {"type", "Creasing"}};
    // The alert shown when layers named "Die" disagree.
    std::string const renameDie =
        "Layers named \"Die\" carry different processing steps; rename them to have their steps written into the PDF";
    struct Row {
        std::string name;
        json layers;
        std::vector<std::string> groups; // as tagged; empty when no tool may run
        std::vector<std::string> alertTexts;
    };
    // Layers sharing a name are handed over only when all their steps are equal; otherwise none of
    // them is, while other layers such as "Crease" still are. A step against no step also counts
    // as disagreeing. In "nothing else" no layer is left to hand over, so the tool is not run and
    // the file keeps the host's bytes. An empty name is treated like any other name.
    std::vector<Row> const rows = {
        {"equal steps",
         {layer("Die", cutting), layer("Die", cutting), layer("Crease", creasing)},
         {"Die: Structural|Cutting|-", "Die: Structural|Cutting|-", "Crease: Structural|Creasing|-"},
         {}},
        {"different steps",
         {layer("Die", cutting), layer("Die", creasing), layer("Crease", creasing)},
         {"Die: no metadata", "Die: no metadata", "Crease: Structural|Creasing|-"},
         {renameDie}},
        {"a step and none",
         {layer("Dup", cutting), layer("Crease", creasing), layer("Dup", nullptr)},
         {"Dup: no metadata", "Crease: Structural|Creasing|-", "Dup: no metadata"},
         {"Layers named \"Dup\" carry different processing steps; rename them to have their steps written into "
          "the PDF"}},
        {"nothing else", {layer("Die", cutting), layer("Die", creasing), layer("Die", cutting)}, {}, {renameDie}},
        {"empty names",
         {layer("", cutting), layer("", creasing), layer("Crease", creasing)},
         {": no metadata", ": no metadata", "Crease: Structural|Creasing|-"},
         {"Layers named \"\" carry different processing steps; rename them to have their steps written into the "
          "PDF"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        host.service<HostSim::User>().alerts.clear();
        LogCapture log(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));
        json form = {{"page", {100, 100}}, {"layers", row.layers}};
        // Fixture ids are unique.
        for (std::size_t i = 0; i < form["layers"].size(); ++i) form["layers"][i]["art"][0]["id"] = "art " + std::to_string(i);
        AIDocumentHandle const document = actions.open(form);
        fs::path const file = folder / (row.name + ".pdf");

        actions.save(document, file.string());

        // When no tool runs, the file must be exactly the host's bytes; otherwise the tags are
        // read back.
        if (row.groups.empty()) EXPECT_EQ(readFileBytes(file), hostBytes(document));
        else EXPECT_EQ(groupSteps(file), row.groups);
        std::vector<std::pair<std::string, std::string>> expected;
        for (std::string const& text : row.alertTexts) expected.emplace_back("error", text);
        EXPECT_EQ(alerts(), expected);
        // Each alert is matched by one WARN log line that begins with the file and "layers named
        // ".
        EXPECT_EQ(log.lines().size(), row.alertTexts.size());
        for (std::string const& line : log.lines()) EXPECT_EQ(line.rfind("WARN " + file.string() + ": layers named ", 0), 0U) << line;
    }
}

TEST_F(BundleWithTool, NamesAndStepsKelvornCannotTakeAreWrittenOrShown)
{
    json const cutting = {{"group", "Structural"}, {"type", "Cutting"}};
    // A stored step with a number, or binary data, where a text belongs.
    json numberGroup = layer("Number", nullptr);
    // A group stored as the number 5 instead of a text.
    numberGroup["dictionary"] = {{"Nimbrel", {{"ProcessingStepGroup", 5}, {"ProcessingStepType", "Cutting"}}}};
    json binaryType = layer("Binary", nullptr);
    // A type stored as a "$bin" binary value.
    binaryType["dictionary"] = {
        {"Nimbrel", {{"ProcessingStepGroup", "Structural"}, {"ProcessingStepType", {{"$bin", "00ff"}}}}}};
    // Two layers of one name, one with a number for a text, one with a text for the record.
    json twinNumber = layer("Twin", nullptr);
    // One twin's type is the number 7. The other twin's whole "Nimbrel" entry is a text instead of
    // a record of keys.
    twinNumber["dictionary"] = {{"Nimbrel", {{"ProcessingStepGroup", "Structural"}, {"ProcessingStepType", 7}}}};
    json twinText = layer("Twin", nullptr);
    twinText["dictionary"] = {{"Nimbrel", "Structural"}};
    // The stem is "a" followed by 118 two-byte "é". With ".pdf" that makes 1 + 236 + 4 bytes and 1
    // + 118 + 4 characters.
    std::string longStem = "a";
    for (int i = 0; i < 118; ++i) longStem += "\xC3\xA9";
    struct Row {
        std::string name;
        fs::path file; // in the test's folder
        json layers;
        std::vector<std::string> groups;
        std::vector<std::string> alertTexts;
    };
    // Names that are awkward as paths still get their steps handed over. Unreadable steps count as
    // no step, with one alert per layer. std::string("Cut\0ting", 8) keeps the NUL because its
    // length is given; that layer is held back, which then puts its twin at odds with it.
    std::vector<Row> const rows = {
        {"a colon in the name", "Job 12:30.pdf", {layer("Die", cutting), layer("Art", nullptr)},
         {"Die: Structural|Cutting|-", "Art: no metadata"}, {}},
        {"a folder whose name is not UTF-8", fs::path("Auftr\xE4ge") / "carton.pdf",
         {layer("Die", cutting), layer("Art", nullptr)}, {"Die: Structural|Cutting|-", "Art: no metadata"}, {}},
        // 241 bytes, 123 characters.
        {"a long non-ASCII name", longStem + ".pdf", {layer("Die", cutting), layer("Art", nullptr)},
         {"Die: Structural|Cutting|-", "Art: no metadata"}, {}},
        {"malformed steps", "malformed.pdf", {layer("Die", cutting), numberGroup, binaryType},
         {"Die: Structural|Cutting|-", "Number: no metadata", "Binary: no metadata"},
         {"The processing step of layer \"Number\" cannot be read; it is not written into the PDF",
          "The processing step of layer \"Binary\" cannot be read; it is not written into the PDF"}},
        // Both count as layers without a step: their name is no less clear than two such layers'.
        {"unreadable steps of one name", "twins.pdf", {layer("Die", cutting), twinNumber, twinText},
         {"Die: Structural|Cutting|-", "Twin: no metadata", "Twin: no metadata"},
         {"The processing step of layer \"Twin\" cannot be read; it is not written into the PDF",
          "The processing step of layer \"Twin\" cannot be read; it is not written into the PDF"}},
        // The NUL step is not handed over, and neither is the other layer of its name.
        {"a NUL in a step", "nul.pdf",
         {layer("Die", cutting), layer("Nul", {{"group", "Structural"}, {"type", std::string("Cut\0ting", 8)}}),
          layer("Nul", cutting)},
         {"Die: Structural|Cutting|-", "Nul: no metadata", "Nul: no metadata"},
         {"The processing step of layer \"Nul\" holds a NUL character; it is not written into the PDF",
          "Layers named \"Nul\" carry different processing steps; rename them to have their steps written into the "
          "PDF"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        host.service<HostSim::User>().alerts.clear();
        json form = {{"page", {100, 100}}, {"layers", row.layers}};
        for (std::size_t i = 0; i < form["layers"].size(); ++i) form["layers"][i]["art"][0]["id"] = "art " + std::to_string(i);
        AIDocumentHandle const document = actions.open(form);
        fs::path const file = folder / row.file;
        // The row's folder is made before the save, including the one whose name is not UTF-8.
        fs::create_directories(file.parent_path());

        actions.save(document, file.string());

        EXPECT_EQ(groupSteps(file), row.groups);
        std::vector<std::pair<std::string, std::string>> expected;
        for (std::string const& text : row.alertTexts) expected.emplace_back("error", text);
        EXPECT_EQ(alerts(), expected);
        // Alerts about single layers do not fail the save: the document is saved and unmodified.
        EXPECT_EQ(actions.dump(document).value("modified", false), false);
        EXPECT_EQ(fileNames(commandsFolder()), std::vector<std::string>{});
        EXPECT_TRUE(host.escapedExceptions().empty());
    }
}

// Two documents saved to one file: each save hands over the steps of the document saved, the current one, also
// where the path is found by its POSIX bytes only. A document saved behind the current one cannot be read: the
// user is told as for any hand-over that failed.
TEST_F(BundleWithTool, TheDocumentSavedIsTheOneHandedOverAmongDocumentsOfOneFile)
{
    json const crease = {{"page", {100, 100}},
                         {"layers", {layer("Crease", {{"group", "Structural"}, {"type", "Creasing"}})}}};
    std::vector<std::string> const creaseTags = {"Crease: Structural|Creasing|-"};
    // One file name in three folders: one with a colon, one whose name is not UTF-8, and a plain
    // one.
    for (fs::path const& subfolder : {fs::path("Jobs 12:30"), fs::path("Auftr\xE4ge"), fs::path("plain")}) {
        SCOPED_TRACE(subfolder);
        fs::create_directories(folder / subfolder);
        fs::path const file = folder / subfolder / "same.pdf";
        AIDocumentHandle const first = actions.open(carton());
        AIDocumentHandle const second = actions.open(crease);
        // Alternating saves of two documents to one file. Each save must leave the file tagged
        // with the steps of the document just saved, never with those of the other.
        for (auto const& [document, tags] :
             std::vector<std::pair<AIDocumentHandle, std::vector<std::string>>>{
                 {first, kTaggedCarton}, {second, creaseTags}, {first, kTaggedCarton}}) {
            actions.activate(document);
            actions.save(document, file.string());
            EXPECT_EQ(groupSteps(file), tags);
            EXPECT_EQ(actions.dump(document).value("modified", false), false);
        }
        EXPECT_TRUE(alerts().empty());

        // Saved again while the other one is current.
        LogCapture log(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));
        // `second` first gets a file of its own; it is then changed and saved there while `first`
        // is current.
        fs::path const other = folder / subfolder / "other.pdf";
        actions.activate(second);
        actions.save(second, other.string());
        actions.activate(first);
        actions.change(second);
        // Saved without a path, to the file it already has. The host writes that file, but it
        // stays untagged.
        actions.save(second);
        EXPECT_EQ(readFileBytes(other), hostBytes(second));
        // A path that is not UTF-8 is shown with its illegal bytes replaced.
        std::string const shown = SystemCore::UTFSupport::replaceIllegalUTF8Characters(other.string(), "\xEF\xBF\xBD");
        EXPECT_EQ(alerts(), (std::vector<std::pair<std::string, std::string>>{
                                {"error", "The processing steps could not be written into " + shown}}));
        std::string const why = "the processing steps were not written into the file: the document written is not "
                                "the current one; its layers cannot be read";
        ASSERT_EQ(log.lines().size(), 1U);
        // Only the end of the log line is compared, since its start holds the path.
        EXPECT_EQ(log.lines()[0].substr(log.lines()[0].size() - why.size()), why);
        EXPECT_TRUE(host.escapedExceptions().empty());
        host.service<HostSim::User>().alerts.clear();
        // Both documents are closed so the next folder starts with two new ones.
        actions.close(first);
        actions.close(second);
    }
}

TEST_F(BundleInHost, ACommandsFileThatCannotBeWrittenWholeIsRemovedAndShown)
{
    // Beyond the file-size limit of the process the commands file's write fails part way. A long colorant makes
    // the commands file large while the PDF, which does not hold it, stays small.
    json form = carton();
    // A colorant of 200,000 characters in the first layer's step.
    form["layers"][0]["step"]["colorant"] = std::string(200000, 'C');
    AIDocumentHandle const document = actions.open(form);
    fs::path const file = folder / "carton.pdf";
    LogCapture log(log4cxx::Logger::getLogger("com.nimbrel.aisorvanta"));
    {
        // The limit holds only inside this block, so only the save meets it. The commands file
        // goes over 65536 bytes while the PDF stays under.
        ScopedFileSizeLimit const limit(65536);
        ASSERT_TRUE(limit.isSet());
        actions.save(document, file.string());
    }

    // The partly written commands file was removed.
    EXPECT_EQ(fileNames(commandsFolder()), std::vector<std::string>{});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR " + file.string() +
                                                    ": the processing steps were not written into the file: the "
                                                    "commands file cannot be written (file could not be written)"});
    ASSERT_EQ(host.service<HostSim::User>().alerts.size(), 1U);
    EXPECT_EQ(host.service<HostSim::User>().alerts[0].text, "The processing steps could not be written into " + file.string());
    // The save is not counted as done: the document stays modified and the file holds the host's
    // untagged bytes.
    EXPECT_EQ(actions.dump(document).value("modified", false), true);
    EXPECT_EQ(readFileBytes(file), hostBytes(document));
}

// The plug-in configured by a logging.properties beside it that logs its errors to a file, in the C locale.
class BundleLoggingToAFile : public BundleWithTool {
protected:
    void SetUp() override
    {
        // The locale is the process's: the one found is put back afterwards.
        mLocale = std::setlocale(LC_ALL, nullptr);
        // The C locale, under which a file name beyond ASCII must still be logged as its UTF-8
        // bytes.
        std::setlocale(LC_ALL, "C");
        NIMBREL_REQUIRE_LOG4CXX_CAN_NAME(folder.path().string());
        // The properties file is in place before the base set-up runs. Its pattern "%p %m%n" makes
        // each line the level, a space, the message and a newline, matching the expected log text.
        writeFileBytes(bundle().parent_path() / "logging.properties",
                       "log4j.logger.com.nimbrel.aisorvanta=ERROR, file\n"
                       "log4j.appender.file=org.apache.log4j.FileAppender\n"
                       "log4j.appender.file.File=" + inPropertiesValue(logFile().string()) + "\n"
                       "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
                       "log4j.appender.file.layout.ConversionPattern=%p %m%n\n");
        BundleWithTool::SetUp();
    }
    // Removes the file appender and gives the logger a null level so it inherits its level again,
    // then puts back the locale saved in SetUp.
    void TearDown() override
    {
        log4cxx::LoggerPtr const logger = log4cxx::Logger::getLogger("com.nimbrel.aisorvanta");
        logger->removeAppender(LOG4CXX_STR("file"));
        logger->setLevel(nullptr);
        std::setlocale(LC_ALL, mLocale.c_str());
    }
    fs::path logFile() const { return folder / "sorvanta.log"; }

private:
    std::string mLocale;
};

// "f\xC3\xBCr" is "für" in UTF-8. With exit code 2, the single ERROR line reaches the log file
// with those bytes unchanged.
TEST_F(BundleLoggingToAFile, FileNamesAreLoggedAsUTF8WhateverTheLocale)
{
    setTool("exit 2");
    fs::path const file = folder / "Stanzform f\xC3\xBCr Kiste.pdf";
    actions.save(actions.open(carton()), file.string());
    EXPECT_EQ(readFileBytes(logFile()), "ERROR " + file.string() +
                                            ": the processing steps were not written into the file: Kelvorn ended "
                                            "with exit code 2\n");
}

} // namespace
} // namespace Nimbrel::Testing
