/*
 * Tests how PredefinedOSFilePaths picks standard folders and files on POSIX. User and machine-wide
 * folders follow HOME and the XDG base-directory variables. Temporary folders come from
 * XDG_RUNTIME_DIR, or from TMPDIR through a private per-user folder. Overrides replace answers.
 * Each test sets its variables with ScopedEnvironment before making a Paths. It checks answers
 * either as OSFilePath through getFolder, or as text through getFolderText, which also covers
 * names the path rules refuse. Temporary-folder tests tamper with folders through modes, links and
 * ownership, and check both the refusal and the reason text from getFolderText or
 * Posix::privateTemporaryIn.
 */
#include "SystemCore/PredefinedOSFilePaths.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/Posix/PredefinedOSFilePathsImpl.h"
#include "SystemCore/tests/FileTestPaths.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <string>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::filePath;
using Nimbrel::Testing::folderPath;
using Nimbrel::Testing::NativeTemporaryFolder;
using Nimbrel::Testing::ScopedEnvironment;
using Nimbrel::Testing::TemporaryFolder;
using Nimbrel::Testing::writeFileBytes;

namespace fs = std::filesystem;
using Paths = PredefinedOSFilePaths;

namespace {

mode_t modeOf(fs::path const& path)
{
    // lstat reports a link's own mode rather than its target's.
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    // Masking keeps the permission, setuid, setgid and sticky bits, so a result compares exactly
    // with values such as 0700 or 01777.
    return status.st_mode & 07777;
}

// The POSIX text of a path, "" when it is invalid.
std::string textOf(OSFilePath const& path)
{
    return path.getOSPath(Posix::FilePath::kPOSIXPath);
}

// getFolder answers folders with a trailing "/", while getFolderText answers without it. This
// helper builds the first form.
std::string folderText(fs::path const& path)
{
    return path.string() + "/";
}

std::string privateFolderName()
{
    // The name ends in the effective uid, so each user gets a separate folder under a shared
    // temporary folder.
    return "nimbrel-" + std::to_string(::geteuid());
}

} // namespace

TEST(PredefinedOSFilePaths, UnknownKindsGiveNothing)
{
    Paths paths;
    // These kind values are ones the code answers with nothing, with or without the create flag.
    EXPECT_FALSE(paths.getFolder(static_cast<Paths::FolderType>(21), true).isValid());
    EXPECT_FALSE(paths.getFolder(static_cast<Paths::FolderType>(1000), false).isValid());
    EXPECT_FALSE(paths.getFile(static_cast<Paths::FileType>(2)).isValid());
    EXPECT_EQ(paths.getFile(Paths::kExecutableFile), getBinaryFilePath());
    // Both file kinds give the test binary when no override is set.
    EXPECT_EQ(paths.getFile(Paths::kApplicationBinaryFile), getBinaryFilePath());
    EXPECT_EQ(getBinaryFilePath().getFileName(), "SystemCoreFileTests");
}

TEST(PredefinedOSFilePaths, TemporaryCompanyFolderIsPrivate)
{
    NativeTemporaryFolder tmp;
    // The runtime folder is cleared so that TMPDIR is the only source of the temporary folder.
    ScopedEnvironment const runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment const tmpdir("TMPDIR", tmp.path().string());
    Paths paths;
    fs::path const base = tmp / privateFolderName();
    // Even without the create flag, the lookup makes the private base folder with mode 0700, as
    // the next line checks; only the maker's folder inside it is missing.
    EXPECT_FALSE(paths.getFolder(Paths::kTemporaryCompanyFolder, false).isValid());
    EXPECT_EQ(modeOf(base), 0700u);

    OSFilePath const made = paths.getFolder(Paths::kTemporaryCompanyFolder, true);
    EXPECT_EQ(made, folderPath(base / "Nimbrel"));
    EXPECT_EQ(modeOf(base / "Nimbrel"), 0700u);
    // A second request returns the same folder without making it again.
    EXPECT_EQ(paths.getFolder(Paths::kTemporaryCompanyFolder, true), made);
    // kTemporaryFolder is the private base folder, not TMPDIR itself.
    EXPECT_EQ(textOf(paths.getFolder(Paths::kTemporaryFolder, false)), folderText(base));

    // A folder that others may write into, or a link put in its place, is not used.
    ::chmod(base.c_str(), 0777);
    // Opening the base to everyone makes both the maker's folder and the base refused, even with
    // the create flag.
    EXPECT_FALSE(paths.getFolder(Paths::kTemporaryCompanyFolder, true).isValid());
    EXPECT_FALSE(paths.getFolder(Paths::kTemporaryFolder, true).isValid());
    fs::rename(base, tmp / "elsewhere");
    // The base is replaced by a link to a private 0700 folder, to show that a link is refused
    // whatever its target's mode.
    fs::create_directory_symlink(tmp / "elsewhere", base);
    ::chmod((tmp / "elsewhere").c_str(), 0700);
    EXPECT_FALSE(paths.getFolder(Paths::kTemporaryCompanyFolder, true).isValid());
}

// The temporary folders by their text, also where a ":" or bytes that are not UTF-8 in their path make the
// path rules refuse them; they are checked as strictly as by getFolder.
TEST(PredefinedOSFilePaths, TemporaryFoldersAreAnsweredByTheirTextWhateverTheirNames)
{
    // Only "plain" passes the path rules; the other names are answered by text alone.
    for (std::string const name : {"plain", "t mp:1", "Auftr\xE4ge"}) {
        SCOPED_TRACE(name);
        NativeTemporaryFolder tmp;
        fs::path const parent = tmp / name;
        fs::create_directory(parent);
        ScopedEnvironment const runtime("XDG_RUNTIME_DIR", std::nullopt);
        ScopedEnvironment const tmpdir("TMPDIR", parent.string());
        Paths paths;
        fs::path const base = parent / privateFolderName();
        // maker is the text that reasons name when the maker's folder itself is at fault.
        std::string const maker = (base / "Nimbrel").string();
        std::string why;
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, false, &why), "");
        // The reason for the empty answer is the failed lookup of the maker's folder.
        EXPECT_EQ(why, maker + ": No such file or directory");
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true, &why), (base / "Nimbrel").string());
        // A success clears why, so a reason left over from an earlier call does not remain.
        EXPECT_EQ(why, "");
        EXPECT_EQ(modeOf(base / "Nimbrel"), 0700u);
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryFolder, false), base.string());
        // getFolder answers only when the path rules accept the name, while the text answer above
        // works for all three.
        EXPECT_EQ(paths.getFolder(Paths::kTemporaryCompanyFolder, true).isValid(), name == "plain");

        // The maker's folder that cannot be used is named with why.
        ::chmod((base / "Nimbrel").c_str(), 0770);
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true, &why), "");
        EXPECT_EQ(why, maker + " is open to other users");
        fs::remove(base / "Nimbrel");
        // A regular file put in the folder's place is refused with its own reason.
        writeFileBytes(base / "Nimbrel", "");
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true, &why), "");
        EXPECT_EQ(why, maker + " is no folder");
        fs::remove(base / "Nimbrel");
        fs::create_directory(tmp / "elsewhere");
        ::chmod((tmp / "elsewhere").c_str(), 0700);
        // A link to a private folder is refused, like the base link in the previous test.
        fs::create_directory_symlink(tmp / "elsewhere", base / "Nimbrel");
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true, &why), "");
        EXPECT_EQ(why, maker + " is a link");
        // The private folder's own reason goes before its maker's folder.
        ::chmod(base.c_str(), 0777);
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryFolder, true), "");
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true, &why), "");
        // When the base folder is open to others, its reason is reported instead of any reason
        // about the maker's folder inside it.
        EXPECT_EQ(why, base.string() + " is not a folder of the user's alone");

        // A private runtime folder of such a name is taken as it is.
        fs::path const runFolder = parent / "run";
        fs::create_directory(runFolder);
        ::chmod(runFolder.c_str(), 0700);
        // The runtime folder is set last, so it now wins over TMPDIR, and the maker's folder goes
        // straight into it with no per-uid folder between.
        ScopedEnvironment const runtimeFolder("XDG_RUNTIME_DIR", runFolder.string());
        EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true), (runFolder / "Nimbrel").string());
        EXPECT_EQ(modeOf(runFolder / "Nimbrel"), 0700u);
    }
}

// A temporary folder that another user could change (owned by that user, or writable by others without the sticky
// bit, itself or a folder on the way, or a link on the way) is passed over for the next one that passes, and
// nothing is made in it; with none passing there is no private folder, and each reason is told.
TEST(PredefinedOSFilePaths, ATemporaryFolderAnotherUserCanChangeIsPassedOver)
{
    // chown to another user needs the superuser, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "a folder owned by another user can only be made by the superuser";
    uid_t const other = 65534;
    TemporaryFolder tmp;
    // The fallback candidate is owned by the test's user with mode 0755, so it always passes.
    fs::path const good = Nimbrel::Testing::folderForOthers(tmp, "good", fs::perms(0755));
    struct Row {
        std::string name;
        std::function<fs::path()> make; // the first candidate
        std::string why;                // after the candidate's path
        fs::path checked;               // the folder named in the reason, "" for the candidate itself
    };
    std::vector<Row> const rows = {
        {"owned by another user", [&] {
             fs::path const folder = Nimbrel::Testing::folderForOthers(tmp, "theirs", fs::perms(0755));
             EXPECT_EQ(::chown(folder.c_str(), other, other), 0);
             return folder;
         }, " is owned by another user", {}},
        {"writable by others without the sticky bit",
         [&] { return Nimbrel::Testing::folderForOthers(tmp, "open", fs::perms(0777)); },
         " may be written by other users", {}},
        {"writable by its group", [&] { return Nimbrel::Testing::folderForOthers(tmp, "group", fs::perms(0775)); },
         " may be written by other users", {}},
        {"a folder on the way owned by another user", [&] {
             fs::path const theirs = Nimbrel::Testing::folderForOthers(tmp, "their way", fs::perms(0755));
             fs::create_directory(theirs / "mine");
             EXPECT_EQ(::chown(theirs.c_str(), other, other), 0);
             // The candidate itself is fine; only its parent is foreign, so the reason names the
             // parent.
             return theirs / "mine";
         }, " is owned by another user", tmp / "their way"},
        {"a link on the way", [&] {
             fs::path const elsewhere = Nimbrel::Testing::folderForOthers(tmp, "elsewhere", fs::perms(0755));
             fs::create_directory_symlink(elsewhere, tmp / "link");
             // The trailing "." makes the candidate path go through the link, so the reason names
             // the link, not the candidate.
             return tmp / "link" / ".";
         }, " is a link", tmp / "link"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        fs::path const bad = row.make();
        fs::path const named = row.checked.empty() ? bad : row.checked;
        // why is seeded with a non-empty value, so the checks prove it is overwritten with "" on
        // success.
        std::string why = "unchanged";
        EXPECT_EQ(Posix::privateTemporaryIn({bad.string(), good.string()}, why), (good / privateFolderName()).string());
        EXPECT_EQ(why, "");
        // Nothing is made in a refused candidate, even though a later candidate succeeds.
        EXPECT_FALSE(fs::exists(bad / privateFolderName()));
        EXPECT_EQ(modeOf(good / privateFolderName()), 0700u);

        // With the bad candidate alone, nothing is answered and its reason is given.
        EXPECT_EQ(Posix::privateTemporaryIn({bad.string()}, why), "");
        EXPECT_EQ(why, named.string() + row.why);
        EXPECT_FALSE(fs::exists(bad / privateFolderName()));
    }

    // A sticky folder that others may write, owned by the superuser, passes, as /tmp does.
    fs::path const sticky = Nimbrel::Testing::folderForOthers(tmp, "sticky", fs::perms(01777));
    std::string why;
    // The sticky folder comes first and passes, so it is chosen over good.
    EXPECT_EQ(Posix::privateTemporaryIn({sticky.string(), good.string()}, why), (sticky / privateFolderName()).string());
    // Its private folder taken by another user is not passed over: there is none, and why is told.
    fs::path const taken = Nimbrel::Testing::folderForOthers(tmp, "taken", fs::perms(01777));
    fs::create_directory(taken / privateFolderName());
    ASSERT_EQ(::chown((taken / privateFolderName()).c_str(), other, other), 0);
    // A private folder already owned by someone else ends the search with no answer. It does not
    // fall back to good, which was also offered.
    EXPECT_EQ(Posix::privateTemporaryIn({taken.string(), good.string()}, why), "");
    EXPECT_EQ(why, (taken / privateFolderName()).string() + " is not a folder of the user's alone");
    // Two reasons, each told.
    EXPECT_EQ(Posix::privateTemporaryIn({(tmp / "open").string(), (tmp / "group").string()}, why), "");
    EXPECT_EQ(why, (tmp / "open").string() + " may be written by other users; " + (tmp / "group").string() +
                       " may be written by other users");

    // The same reasons reach the caller of getFolderText for $TMPDIR.
    ScopedEnvironment const runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment const tmpdir("TMPDIR", taken.string());
    Paths paths;
    // TMPDIR points at the folder whose private folder is taken, so getFolderText gives the same
    // reason as privateTemporaryIn.
    EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true, &why), "");
    EXPECT_EQ(why, (taken / privateFolderName()).string() + " is not a folder of the user's alone");
    // Nothing is made inside the foreign private folder.
    EXPECT_FALSE(fs::exists(taken / privateFolderName() / "Nimbrel"));
}

// A folder on the way to several candidates (/tmp for a $TMPDIR in it) that lets others change it is named once.
TEST(PredefinedOSFilePaths, AReasonSharedByCandidatesIsToldOnce)
{
    TemporaryFolder tmp;
    fs::path const open = Nimbrel::Testing::folderForOthers(tmp, "open", fs::perms(0777));
    fs::create_directory(open / "inner");
    std::string alone;
    EXPECT_EQ(Posix::privateTemporaryIn({open.string()}, alone), "");
    // find is used because alone may hold more than this one reason. Only its presence is checked.
    EXPECT_NE(alone.find(open.string() + " may be written by other users"), std::string::npos) << alone;
    std::string why;
    // inner fails because its open parent is on the way, and open fails for the same folder.
    // Reported once, the text equals the single-candidate reason.
    EXPECT_EQ(Posix::privateTemporaryIn({(open / "inner").string(), open.string()}, why), "");
    EXPECT_EQ(why, alone);
}

TEST(PredefinedOSFilePaths, RuntimeFolderIsTheTemporaryFolderWhenPrivate)
{
    NativeTemporaryFolder runtimeFolder;
    ::chmod(runtimeFolder.path().c_str(), 0700);
    ScopedEnvironment const runtime("XDG_RUNTIME_DIR", runtimeFolder.path().string());
    Paths paths;
    EXPECT_EQ(textOf(paths.getFolder(Paths::kTemporaryFolder, false)), folderText(runtimeFolder.path()));
    EXPECT_EQ(textOf(paths.getFolder(Paths::kTemporaryCompanyFolder, true)), folderText(runtimeFolder / "Nimbrel"));
}

TEST(PredefinedOSFilePaths, MachineWideFoldersKeepTheirRights)
{
    NativeTemporaryFolder data;
    ::chmod(data.path().c_str(), 0755);
    // The first entry of the list becomes the machine-wide application support folder.
    ScopedEnvironment const dirs("XDG_DATA_DIRS", data.path().string() + ":/usr/share");
    Paths paths;
    EXPECT_EQ(textOf(paths.getFolder(Paths::kLocalApplicationSupportFolder, true)), folderText(data.path()));
    // Asking with the create flag leaves an existing 0755 folder at 0755.
    EXPECT_EQ(modeOf(data.path()), 0755u);

    // With umask 0, the 0755 result below comes from the mode the code sets itself, not from the
    // process mask.
    mode_t const oldMask = ::umask(0);
    OSFilePath const company = paths.getFolder(Paths::kLocalApplicationSupportCompanyFolder, true);
    ::umask(oldMask);
    EXPECT_EQ(company, folderPath(data / "Nimbrel"));
    EXPECT_EQ(modeOf(data / "Nimbrel"), 0755u) << "the folder that definition files are read from stays closed";

    OSFilePath const program = paths.getFolder(Paths::kLocalApplicationSupportProgramFolder, true);
    EXPECT_EQ(program, folderPath(data / "Nimbrel" / "SystemCoreFileTests"));
    EXPECT_EQ(modeOf(data / "Nimbrel" / "SystemCoreFileTests"), 0755u);

    EXPECT_FALSE(paths.getFolder(Paths::kFontsFolder, false).isValid());
    // The fonts folder is answered only with the create flag, which makes it under the first data
    // folder.
    EXPECT_EQ(textOf(paths.getFolder(Paths::kFontsFolder, true)), folderText(data / "fonts"));
    // This kind gives nothing even with the create flag.
    EXPECT_FALSE(paths.getFolder(Paths::kJavaBinFolder, true).isValid());
    EXPECT_FALSE(fs::exists(data / "Internet Plug-Ins"));
}

TEST(PredefinedOSFilePaths, UserFoldersFollowTheBaseDirectoryVariables)
{
    NativeTemporaryFolder home;
    ScopedEnvironment const homeVariable("HOME", home.path().string());
    ScopedEnvironment const dataHome("XDG_DATA_HOME", (home / "data").string());
    ScopedEnvironment const stateHome("XDG_STATE_HOME", (home / "state").string());
    // XDG_DOCUMENTS_DIR is unset, so the documents folder falls back to HOME plus "Documents",
    // while downloads follows its variable as given.
    ScopedEnvironment const documents("XDG_DOCUMENTS_DIR", std::nullopt);
    ScopedEnvironment const downloads("XDG_DOWNLOAD_DIR", (home / "Incoming").string());
    Paths paths;
    EXPECT_EQ(textOf(paths.getFolder(Paths::kHomeFolder, false)), folderText(home.path()));
    // The company folder does not exist yet and is not made without the create flag.
    EXPECT_FALSE(paths.getFolder(Paths::kUserApplicationSupportCompanyFolder, false).isValid());
    EXPECT_EQ(textOf(paths.getFolder(Paths::kUserApplicationSupportFolder, true)), folderText(home / "data"));
    // A user data folder is made private (0700), unlike the machine-wide folders above.
    EXPECT_EQ(modeOf(home / "data"), 0700u);
    EXPECT_EQ(textOf(paths.getFolder(Paths::kUserApplicationSupportCompanyFolder, true)),
              folderText(home / "data" / "Nimbrel"));
    EXPECT_EQ(textOf(paths.getFolder(Paths::kUserApplicationSupportProgramFolder, true)),
              folderText(home / "data" / "Nimbrel" / "SystemCoreFileTests"));
    EXPECT_EQ(textOf(paths.getFolder(Paths::kLogsFolder, true)), folderText(home / "state"));
    EXPECT_EQ(textOf(paths.getFolder(Paths::kLogsCompanyFolder, true)), folderText(home / "state" / "Nimbrel"));
    EXPECT_EQ(textOf(paths.getFolder(Paths::kDocumentsFolder, true)), folderText(home / "Documents"));
    EXPECT_EQ(textOf(paths.getFolder(Paths::kDownloadsFolder, true)), folderText(home / "Incoming"));
}

TEST(PredefinedOSFilePaths, ProgramAndCurrentFolders)
{
    Paths paths;
    OSFilePath const executableFolder = getBinaryFilePath().toEnclosingFolderOfFile();
    EXPECT_EQ(paths.getFolder(Paths::kExecutableFolder, false), executableFolder);
    EXPECT_EQ(paths.getFolder(Paths::kApplicationFolder, false), executableFolder);
    // getcwd with a null buffer and size 0 allocates the text, which std::free releases below.
    char* current = ::getcwd(nullptr, 0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(textOf(paths.getFolder(Paths::kCurrentFolder, false)), folderText(current));
    std::free(current);
}

TEST(PredefinedOSFilePaths, OverridesReplaceTheAnswerAsTheyAre)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "tool", "x");
    Paths paths;
    // Overrides are set through static calls, so they apply to every Paths object until cleared at
    // the end.
    Paths::overrideFolder(Paths::kTemporaryCompanyFolder, folderPath(folder.path()));
    EXPECT_EQ(textOf(paths.getFolder(Paths::kTemporaryCompanyFolder, true)), folderText(folder.path()));
    EXPECT_EQ(paths.getFolderText(Paths::kTemporaryCompanyFolder, true), folder.path().string());
    // The override is answered as it is: no maker's folder is made inside it.
    EXPECT_FALSE(fs::exists(folder / "Nimbrel"));
    Paths::overrideFile(Paths::kExecutableFile, filePath(folder / "tool"));
    EXPECT_EQ(paths.getFile(Paths::kExecutableFile), filePath(folder / "tool"));
    // Overriding the executable file does not change the application binary answer.
    EXPECT_EQ(paths.getFile(Paths::kApplicationBinaryFile), getBinaryFilePath());

    EXPECT_THROW_WITH_TEXT(Paths::overrideFolder(Paths::kLogsFolder, filePath(folder / "tool")),
                           Exceptions::ParameterError, "Parameter Error: override must be a folder");
    EXPECT_THROW_WITH_TEXT(Paths::overrideFile(Paths::kExecutableFile, folderPath(folder.path())),
                           Exceptions::ParameterError, "Parameter Error: override must be an existing file");
    EXPECT_THROW_WITH_TEXT(Paths::overrideFile(Paths::kExecutableFile, filePath(folder / "missing")),
                           Exceptions::ParameterError, "Parameter Error: override must be an existing file");
    // An empty path is refused for a kind with no override, yet below the same empty path removes
    // an existing one.
    EXPECT_THROW_WITH_TEXT(Paths::overrideFolder(Paths::kLogsFolder, OSFilePath()), Exceptions::ParameterError,
                           "Parameter Error: invalid override");
    // The refused calls added nothing, leaving only the one override that was set.
    EXPECT_EQ(Paths::folderOverrides().size(), 1u);

    Paths::overrideFolder(Paths::kTemporaryCompanyFolder, OSFilePath());
    Paths::overrideFile(Paths::kExecutableFile, OSFilePath());
    // Clearing both overrides leaves later tests with the default answers.
    EXPECT_TRUE(Paths::folderOverrides().empty());
    EXPECT_EQ(paths.getFile(Paths::kExecutableFile), getBinaryFilePath());
}
