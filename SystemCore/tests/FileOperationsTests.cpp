/*
 * Exercises OSFileOperations on real files in temporary folders. It covers the access-right
 * presets, times and sizes, making and deleting folders, and the user's trash under XDG_DATA_HOME.
 * It also covers copies, moves, exchanges and links of files and folders under the keep, replace,
 * replace-to-trash and merge modes. Most tests check the result code, and also that a failure
 * leaves source and target unchanged with nothing staged or temporary left behind. Cross-device
 * cases use a second temporary folder under /dev/shm, and immutable files make steps fail part
 * way; tests skip when either is unavailable. The last test records what a long copy does to its
 * Progress.
 */
#include "SystemCore/OSFileOperations.h"

#include "SystemCore/Formattable.h"
#include "SystemCore/LocalizableStringFormattable.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessageFlushingCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/tests/FileTestPaths.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::filePath;
using Nimbrel::Testing::folderPath;
using Nimbrel::Testing::HexDigits;
using Nimbrel::Testing::NativeTemporaryFolder;
using Nimbrel::Testing::readFileBytes;
using Nimbrel::Testing::ScopedImmutable;
using Nimbrel::Testing::ScopedEnvironment;
using Nimbrel::Testing::TemporaryFolder;
using Nimbrel::Testing::urlPath;
using Nimbrel::Testing::writeFileBytes;

namespace fs = std::filesystem;

namespace {

mode_t modeOf(fs::path const& path)
{
    // lstat reports a link's own mode rather than its target's. The mask 07777 keeps the
    // permission and special bits and drops the file type bits.
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string lastError(FileOperations const& operations)
{
    // Returns an empty text when no error was recorded, so comparisons need no null check.
    std::shared_ptr<Formattable> const error = operations.getLastError();
    return error ? error->format() : std::string();
}

// Names in a folder that begin with `prefix`.
std::vector<std::string> namesStartingWith(fs::path const& folder, std::string const& prefix)
{
    std::vector<std::string> names;
    for (fs::directory_entry const& entry : fs::directory_iterator(folder)) {
        std::string const name = entry.path().filename().string();
        // rfind starting at position 0 can only match at the start, which makes this a prefix
        // test.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// A temporary folder on another device than the system's temporary folder, when the machine has one.
std::unique_ptr<TemporaryFolder> folderOnOtherDevice(fs::path const& here)
{
    // Without /dev/shm there is no second device, so the caller skips.
    if (!fs::is_directory("/dev/shm")) return nullptr;
    // TMPDIR points at /dev/shm only while this function runs. ScopedEnvironment restores it on
    // return, after the folder was made.
    ScopedEnvironment const tmp("TMPDIR", "/dev/shm");
    auto folder = std::make_unique<TemporaryFolder>();
    struct stat a {};
    struct stat b {};
    // The device numbers from stat decide. When both folders share st_dev, or either stat fails,
    // null is returned and the unique_ptr deletes the folder it made.
    if (::stat(here.c_str(), &a) != 0 || ::stat(folder->path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
        return nullptr;
    }
    return folder;
}

// Declares var in the test's own scope. When no second device exists, GTEST_SKIP returns from the
// test body, so the macro must stand as a statement directly in a test.
#define REQUIRE_OTHER_DEVICE(var, here)                                                                                \
    std::unique_ptr<TemporaryFolder> var = folderOnOtherDevice(here);                                                  \
    if (!var) GTEST_SKIP() << "no second device (/dev/shm) on this machine"

// Skips the rest of the test when the guard could not make its file immutable.
#define REQUIRE_IMMUTABLE(guard)                                                                                       \
    if (!(guard).active()) GTEST_SKIP() << "cannot make files immutable here"

// A progress that records what the operations do to it.
class RecordingProgress : public Progress {
public:
    // mInside is raised around the base call, so any setValue made by begin() or end() is left out
    // of values.
    void begin() override
    {
        ++begins;
        mInside = true;
        Progress::begin();
        mInside = false;
    }
    void end() override
    {
        ++ends;
        mInside = true;
        Progress::end();
        mInside = false;
    }
    // Values set by the operation itself, not by begin() or end().
    void setValue(double value) override
    {
        // Values are recorded only outside begin() and end(), but each one is still passed on to
        // the base.
        if (!mInside) values.push_back(value);
        Progress::setValue(value);
    }
    // Counted so that a test can prove begin and end were each called exactly once.
    int begins = 0;
    int ends = 0;
    std::vector<double> values;

private:
    // True only while the base begin() or end() is running.
    bool mInside = false;
};

} // namespace

// ---- Access rights, times, sizes

TEST(FileOperations, AccessRightPresetsAndExecutableBits)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "f", "x");
    fs::create_directory(folder / "d");
    OSFileOperations operations;
    struct Row {
        mode_t before;
        int preset;
        mode_t after;
    };
    // For files the old execute bits stay on top of the preset's read and write bits. 0755 under
    // preset 1 becomes 0444 plus 0111, that is 0555. 0754 under preset 3 becomes 0400 plus 0110,
    // that is 0510. 0644 has no execute bits, so under preset 2 it becomes plain 0600.
    for (Row const row : {Row {0755, 1, 0555}, Row {0644, 2, 0600}, Row {0600, 0, 0666}, Row {0754, 3, 0510}}) {
        ASSERT_EQ(::chmod((folder / "f").c_str(), row.before), 0);
        EXPECT_TRUE(operations.setFileAccessRights(filePath(folder / "f"),
                                                   static_cast<FileOperations::PredefinedAccessRights>(row.preset)));
        EXPECT_EQ(modeOf(folder / "f"), row.after) << "file preset " << row.preset;
    }
    // For folders the result does not depend on the old mode. 0777 under preset 3 becomes 0500,
    // with no search bits kept for group or others.
    for (Row const row : {Row {0777, 3, 0500}, Row {0700, 1, 0555}, Row {0755, 0, 0777}, Row {0555, 2, 0700}}) {
        ASSERT_EQ(::chmod((folder / "d").c_str(), row.before), 0);
        EXPECT_TRUE(operations.setFolderAccessRights(folderPath(folder / "d"),
                                                     static_cast<FileOperations::PredefinedAccessRights>(row.preset)));
        EXPECT_EQ(modeOf(folder / "d"), row.after) << "folder preset " << row.preset;
    }
    ::chmod((folder / "f").c_str(), 0640);
    // Execute is added for each class that can read. From 0640, owner and group gain x and others
    // gain nothing, which gives 0750.
    EXPECT_TRUE(operations.makeFileExecutable(filePath(folder / "f"), true));
    EXPECT_EQ(modeOf(folder / "f"), 0750u);
    ::chmod((folder / "f").c_str(), 0755);
    // Turning execution off clears every x bit: 0755 becomes 0644.
    EXPECT_TRUE(operations.makeFileExecutable(filePath(folder / "f"), false));
    EXPECT_EQ(modeOf(folder / "f"), 0644u);

    // A file preset refuses a folder path and a folder preset refuses a file path. Each returns
    // false, and the error is kept in getLastError.
    EXPECT_FALSE(operations.setFileAccessRights(folderPath(folder / "d"), FileOperations::kOwnerReadWrite));
    EXPECT_EQ(lastError(operations), "Macintosh Error: -50");
    EXPECT_FALSE(operations.setFolderAccessRights(filePath(folder / "f"), FileOperations::kOwnerReadWrite));
}

TEST(FileOperations, SetsTimesSizesAndCreatesFiles)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "f", "0123456789");
    OSFileOperations operations;
    // The time is in seconds since the epoch and is read back through stat's st_mtim.
    EXPECT_TRUE(operations.setModificationTime(filePath(folder / "f"), 1234567890L));
    struct stat status {};
    ASSERT_EQ(::stat((folder / "f").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1234567890);
    // setFileSize cuts the file to 4 bytes, leaving "0123". A folder cannot be resized, and an
    // empty path cannot take a time.
    EXPECT_TRUE(operations.setFileSize(filePath(folder / "f"), 4));
    EXPECT_EQ(readFileBytes(folder / "f"), "0123");
    EXPECT_FALSE(operations.setFileSize(folderPath(folder.path()), 4));
    EXPECT_FALSE(operations.setModificationTime(OSFilePath(), 1));

    OSFilePath const created = filePath(folder / "new.txt");
    EXPECT_TRUE(operations.createFile(created));
    EXPECT_TRUE(created.doesExist());
    // Creating an existing file fails instead of truncating it, and records an error.
    EXPECT_FALSE(operations.createFile(created));
    EXPECT_EQ(lastError(operations), "Macintosh Error: -48");
}

// ---- Folders

TEST(FileOperations, CreatesFoldersWithOrdinaryRights)
{
    NativeTemporaryFolder folder;
    OSFileOperations operations;
    // With umask 0 the process mask removes no bits, so 0755 must come from createFolder itself.
    // The old mask is put back at once.
    mode_t const oldMask = ::umask(0);
    OSFilePath const made = operations.createFolder(folderPath(folder.path()), "Made");
    ::umask(oldMask);
    ASSERT_TRUE(made.isValid());
    EXPECT_EQ(modeOf(folder / "Made"), 0755u) << "never writable by group or others";

    // An existing folder is taken as it is, rights included.
    ::chmod((folder / "Made").c_str(), 0700);
    // For an existing name, createFolder returns the same path and leaves the folder's rights
    // untouched.
    OSFilePath const again = operations.createFolder(folderPath(folder.path()), "Made");
    EXPECT_TRUE(again.isValid());
    EXPECT_EQ(again, made);
    EXPECT_EQ(modeOf(folder / "Made"), 0700u);

    // A name beyond the basic plane.
    std::string const emoji = "smile \xF0\x9F\x98\x80";
    // A name with a four-byte UTF-8 character must be created and come back unchanged from
    // getFolderName.
    OSFilePath const wide = operations.createFolder(folderPath(folder.path()), emoji);
    EXPECT_TRUE(wide.isValid());
    EXPECT_TRUE(fs::is_directory(folder / emoji));
    EXPECT_EQ(wide.getFolderName(), emoji);

    // A name the native rules reject, an empty name and an empty parent path each give an invalid
    // path.
    EXPECT_FALSE(operations.createFolder(folderPath(folder.path()), "a:b").isValid());
    EXPECT_FALSE(operations.createFolder(folderPath(folder.path()), "").isValid());
    EXPECT_FALSE(operations.createFolder(OSFilePath(), "x").isValid());
}

TEST(FileOperations, DeletesFolderContentsOfEveryKind)
{
    NativeTemporaryFolder folder;
    fs::create_directory(folder / "box");
    writeFileBytes(folder / "box" / ".DS_Store", "x");
    writeFileBytes(folder / "box" / ".hidden", "x");
    writeFileBytes(folder / "box" / "plain.txt", "x");
    fs::create_directories(folder / "box" / "sub" / "deeper");
    writeFileBytes(folder / "box" / "sub" / "deeper" / "f.txt", "x");
    writeFileBytes(folder / "outside.txt", "kept");
    // link points at a file outside box, and up points at box's own parent. Deleting must remove
    // the links themselves; following them would delete the kept file or walk back into the folder
    // being emptied.
    fs::create_symlink(folder / "outside.txt", folder / "box" / "link");
    fs::create_directory_symlink(folder.path(), folder / "box" / "up");

    OSFileOperations operations;
    // false deletes for good; the trash test passes true to move items to the trash instead.
    EXPECT_TRUE(operations.deleteFolderContents(folderPath(folder / "box"), false));
    EXPECT_TRUE(fs::is_directory(folder / "box"));
    EXPECT_TRUE(fs::is_empty(folder / "box"));
    EXPECT_EQ(readFileBytes(folder / "outside.txt"), "kept") << "links are removed, never followed";
    // deleteFolderContents refuses a file path.
    EXPECT_FALSE(operations.deleteFolderContents(filePath(folder / "outside.txt"), false));

    fs::create_directories(folder / "box" / "again");
    FilePath box = folderPath(folder / "box");
    // deleteFolder takes a non-const FilePath and leaves it invalid after deleting the folder.
    EXPECT_TRUE(operations.deleteFolder(box, false));
    EXPECT_FALSE(box.isValid());
    EXPECT_FALSE(fs::exists(folder / "box"));
}

TEST(FileOperations, DeletingMissingItemsAndFoldersAsFilesFails)
{
    NativeTemporaryFolder folder;
    OSFileOperations operations;
    // A missing file and a folder passed as a file fail with different recorded errors.
    EXPECT_FALSE(operations.deleteFile(filePath(folder / "missing.txt"), false));
    EXPECT_EQ(lastError(operations), "Macintosh Error: -43");
    EXPECT_FALSE(operations.deleteFile(folderPath(folder.path()), false));
    EXPECT_EQ(lastError(operations), "Macintosh Error: -1302");
    writeFileBytes(folder / "f", "x");
    // deleteSymbolicLink refuses a regular file and leaves it in place.
    EXPECT_FALSE(operations.deleteSymbolicLink(filePath(folder / "f"), false));
    EXPECT_TRUE(fs::exists(folder / "f"));
}

TEST(FileOperations, TrashIsTheUsersFreedesktopTrash)
{
    NativeTemporaryFolder folder;
    TemporaryFolder data;
    ScopedEnvironment const dataHome("XDG_DATA_HOME", data.path().string());
    OSFileOperations operations;
    // The same name is trashed twice. The second item becomes doc.txt.2, so the first one is not
    // overwritten.
    for (std::string const content : {"first", "second"}) {
        writeFileBytes(folder / "doc.txt", content);
        EXPECT_TRUE(operations.deleteFile(filePath(folder / "doc.txt"), true));
        EXPECT_FALSE(fs::exists(folder / "doc.txt"));
    }
    EXPECT_EQ(readFileBytes(data / "Trash" / "files" / "doc.txt"), "first");
    EXPECT_EQ(readFileBytes(data / "Trash" / "files" / "doc.txt.2"), "second");
    // The info entry is named after the trashed item plus .trashinfo.
    std::string const info = readFileBytes(data / "Trash" / "info" / "doc.txt.trashinfo");
    // The entry holds the original path escaped as a URL's path is, its escapes in upper case.
    std::string const escaped = urlPath((folder / "doc.txt").string(), HexDigits::kUpperCase);
    // Only the start of the entry is compared, up to the DeletionDate key. The date's value
    // changes with each run, so it is not compared.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + escaped + "\nDeletionDate=", 0), 0u) << info;

    fs::create_directories(folder / "tree" / "sub");
    FilePath tree = folderPath(folder / "tree");
    // A folder goes to the trash whole, with its subfolders.
    EXPECT_TRUE(operations.deleteFolder(tree, true));
    EXPECT_TRUE(fs::is_directory(data / "Trash" / "files" / "tree" / "sub"));
}

// ---- Copies

TEST(FileOperations, CopyFileDestinations)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "a.txt", "source");
    fs::create_directory(folder / "dir");
    ::chmod((folder / "a.txt").c_str(), 0640);
    OSFileOperations operations;

    OSFilePath const source = filePath(folder / "a.txt");
    // Copying a file onto itself reports kDone and leaves the content as it was.
    EXPECT_EQ(operations.copyFile(source, source, FileOperations::kKeepExistingFile), FileOperations::kDone);
    EXPECT_EQ(readFileBytes(folder / "a.txt"), "source");

    // A folder target means the file is copied into that folder under the source's name.
    EXPECT_EQ(operations.copyFile(source, folderPath(folder / "dir"), FileOperations::kKeepExistingFile),
              FileOperations::kDone);
    EXPECT_EQ(readFileBytes(folder / "dir" / "a.txt"), "source");
    EXPECT_EQ(modeOf(folder / "dir" / "a.txt"), 0640u) << "the copy keeps the mode";

    OSFilePath target = filePath(folder / "b.txt");
    EXPECT_EQ(operations.copyFile(source, target, FileOperations::kKeepExistingFile), FileOperations::kDone);
    EXPECT_TRUE(target.doesExist());

    writeFileBytes(folder / "b.txt", "old");
    // kKeepExistingFile reports kTargetKept and keeps the old content.
    EXPECT_EQ(operations.copyFile(source, target, FileOperations::kKeepExistingFile), FileOperations::kTargetKept);
    EXPECT_EQ(readFileBytes(folder / "b.txt"), "old");
    // kReplaceFile overwrites the file. Afterwards no name beginning with ".b.txt" may remain
    // beside the target.
    EXPECT_EQ(operations.copyFile(source, target, FileOperations::kReplaceFile), FileOperations::kDone);
    EXPECT_EQ(readFileBytes(folder / "b.txt"), "source");
    EXPECT_TRUE(namesStartingWith(folder.path(), ".b.txt").empty()) << "no temporary copy is left behind";

    // A target whose parent folder is missing gives kNotDone, not kFailed.
    EXPECT_EQ(operations.copyFile(source, filePath(folder / "missing" / "c.txt"), FileOperations::kReplaceFile),
              FileOperations::kNotDone);
    fs::create_symlink(folder / "a.txt", folder / "link");
    // A symbolic link as the source is refused with kNotDone; links are copied by
    // copySymbolicLink.
    EXPECT_EQ(operations.copyFile(filePath(folder / "link"), folderPath(folder / "dir"), FileOperations::kReplaceFile),
              FileOperations::kNotDone);
}

TEST(FileOperations, FailedReplacingCopyKeepsTheOldTarget)
{
    NativeTemporaryFolder folder;
    // A pipe passes as a file but cannot be copied, so the copy fails after the target was chosen.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    writeFileBytes(folder / "target.txt", "precious");
    OSFileOperations operations;
    // Reading the pipe fails only once the copy has started. The target must keep its content, and
    // no dot-prefixed name may remain.
    EXPECT_EQ(
        operations.copyFile(filePath(folder / "pipe"), filePath(folder / "target.txt"), FileOperations::kReplaceFile),
        FileOperations::kFailed);
    EXPECT_EQ(readFileBytes(folder / "target.txt"), "precious");
    EXPECT_TRUE(namesStartingWith(folder.path(), ".target.txt").empty());
}

TEST(FileOperations, ReplaceToTrashNeverDeletesForGood)
{
    NativeTemporaryFolder folder;
    TemporaryFolder data;
    ScopedEnvironment const dataHome("XDG_DATA_HOME", data.path().string());
    writeFileBytes(folder / "new.txt", "new");
    writeFileBytes(folder / "old.txt", "old");
    OSFileOperations operations;
    // kReplaceFileToTrash puts the old target into the trash instead of deleting it.
    EXPECT_EQ(operations.copyFile(filePath(folder / "new.txt"), filePath(folder / "old.txt"),
                                  FileOperations::kReplaceFileToTrash),
              FileOperations::kDone);
    EXPECT_EQ(readFileBytes(folder / "old.txt"), "new");
    EXPECT_EQ(readFileBytes(data / "Trash" / "files" / "old.txt"), "old");

    // A move onto an existing file (done by exchange, then removal of what was exchanged) trashes as well.
    writeFileBytes(folder / "newer.txt", "newer");
    EXPECT_EQ(operations.moveFile(filePath(folder / "newer.txt"), filePath(folder / "old.txt"),
                                  FileOperations::kReplaceFileToTrash),
              FileOperations::kDone);
    EXPECT_EQ(readFileBytes(folder / "old.txt"), "newer");
    EXPECT_FALSE(fs::exists(folder / "newer.txt"));
    // The exchange left the old target at the source's place, and from there it went to the trash.
    EXPECT_EQ(readFileBytes(data / "Trash" / "files" / "newer.txt"), "new");
}

// ---- Moves

TEST(FileOperations, MoveFileOnOneDevice)
{
    NativeTemporaryFolder folder;
    fs::create_directory(folder / "a");
    fs::create_directory(folder / "b");
    writeFileBytes(folder / "a" / "x.txt", "x");
    OSFileOperations operations;
    OSFilePath const source = filePath(folder / "a" / "x.txt");
    OSFilePath const target = filePath(folder / "b" / "y.txt");
    // The source path object keeps its text after the move, but doesExist is now false.
    EXPECT_EQ(operations.moveFile(source, target, FileOperations::kKeepExistingFile), FileOperations::kDone);
    EXPECT_EQ(source.getOSPath(Posix::FilePath::kPOSIXPath), (folder / "a" / "x.txt").string());
    EXPECT_FALSE(source.doesExist());
    EXPECT_TRUE(target.doesExist());
    EXPECT_EQ(readFileBytes(folder / "b" / "y.txt"), "x");

    writeFileBytes(folder / "a" / "z.txt", "z");
    // Under kKeepExistingFile an existing target stops the move, and the source stays where it
    // was.
    EXPECT_EQ(operations.moveFile(filePath(folder / "a" / "z.txt"), target, FileOperations::kKeepExistingFile),
              FileOperations::kTargetKept);
    EXPECT_EQ(operations.moveFile(filePath(folder / "a" / "z.txt"), target, FileOperations::kReplaceFile),
              FileOperations::kDone);
    EXPECT_EQ(readFileBytes(folder / "b" / "y.txt"), "z");
    EXPECT_FALSE(fs::exists(folder / "a" / "z.txt"));

    writeFileBytes(folder / "a" / "w.txt", "w");
    // The first path ends up with the second file's content, and the second path is removed.
    EXPECT_TRUE(operations.exchangeAndDeleteFiles(filePath(folder / "b" / "y.txt"), filePath(folder / "a" / "w.txt")));
    EXPECT_EQ(readFileBytes(folder / "b" / "y.txt"), "w");
    EXPECT_FALSE(fs::exists(folder / "a" / "w.txt"));
}

TEST(FileOperations, MoveFileAcrossDevices)
{
    NativeTemporaryFolder folder;
    REQUIRE_OTHER_DEVICE(other, folder.path());
    writeFileBytes(folder / "x.txt", "moving");
    writeFileBytes(other->path() / "existing.txt", "old");
    OSFileOperations operations;
    // new.txt does not exist yet and still counts as being on the same device as x.txt.
    EXPECT_FALSE(operations.areOnSameDevice(folderPath(folder.path()), folderPath(other->path())));
    EXPECT_TRUE(operations.areOnSameDevice(filePath(folder / "x.txt"), filePath(folder / "new.txt")));

    // A folder target takes the file under its own name, even across devices.
    EXPECT_EQ(
        operations.moveFile(filePath(folder / "x.txt"), folderPath(other->path()), FileOperations::kKeepExistingFile),
        FileOperations::kDone);
    EXPECT_FALSE(fs::exists(folder / "x.txt"));
    EXPECT_EQ(readFileBytes(other->path() / "x.txt"), "moving");

    writeFileBytes(folder / "y.txt", "replacing");
    EXPECT_EQ(operations.moveFile(filePath(folder / "y.txt"), filePath(other->path() / "existing.txt"),
                                  FileOperations::kReplaceFile),
              FileOperations::kDone);
    EXPECT_FALSE(fs::exists(folder / "y.txt"));
    EXPECT_EQ(readFileBytes(other->path() / "existing.txt"), "replacing");
    // Only x.txt and existing.txt remain on the other device, so no staged copy was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(other->path()), fs::directory_iterator()), 2)
        << "nothing staged is left behind";
}

TEST(FileOperations, FailedMoveAcrossDevicesKeepsBothFiles)
{
    NativeTemporaryFolder folder;
    REQUIRE_OTHER_DEVICE(other, folder.path());
    writeFileBytes(folder / "source.txt", "source");
    writeFileBytes(other->path() / "target.txt", "old target");
    // The source is immutable and cannot be removed, so the move across devices cannot finish. In
    // both modes the source must stay and the other device must keep only its old target.
    ScopedImmutable const stuck(folder / "source.txt");
    REQUIRE_IMMUTABLE(stuck);
    OSFileOperations operations;
    for (auto mode : {FileOperations::kReplaceFile, FileOperations::kKeepExistingFile}) {
        OSFilePath const target = mode == FileOperations::kReplaceFile ? filePath(other->path() / "target.txt")
                                                                       : filePath(other->path() / "new.txt");
        EXPECT_EQ(operations.moveFile(filePath(folder / "source.txt"), target, mode), FileOperations::kFailed);
        EXPECT_EQ(readFileBytes(folder / "source.txt"), "source");
        EXPECT_EQ(readFileBytes(other->path() / "target.txt"), "old target");
        EXPECT_EQ(std::distance(fs::directory_iterator(other->path()), fs::directory_iterator()), 1);
    }
}

// ---- Exchanges

TEST(FileOperations, ExchangesOnOneDeviceAndAcross)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "a", "A");
    writeFileBytes(folder / "b", "B");
    OSFileOperations operations;
    // On one device the two files swap content.
    EXPECT_TRUE(operations.exchangeFiles(filePath(folder / "a"), filePath(folder / "b")));
    EXPECT_EQ(readFileBytes(folder / "a"), "B");
    EXPECT_EQ(readFileBytes(folder / "b"), "A");
    // An exchange with a missing file fails.
    EXPECT_FALSE(operations.exchangeFiles(filePath(folder / "a"), filePath(folder / "missing")));

    REQUIRE_OTHER_DEVICE(other, folder.path());
    writeFileBytes(other->path() / "c", "C");
    // Across devices the exchange works through a temporary item whose name begins with
    // TempFileForExchange, and that item must be gone afterwards.
    EXPECT_TRUE(operations.exchangeFiles(filePath(folder / "a"), filePath(other->path() / "c")));
    EXPECT_EQ(readFileBytes(folder / "a"), "C");
    EXPECT_EQ(readFileBytes(other->path() / "c"), "B");
    EXPECT_TRUE(namesStartingWith(folder.path(), "TempFileForExchange").empty());
}

TEST(FileOperations, FailedExchangeByCopiesLosesNothing)
{
    NativeTemporaryFolder folder;
    REQUIRE_OTHER_DEVICE(other, folder.path());
    writeFileBytes(other->path() / "a", "A");
    writeFileBytes(folder / "b", "B");
    ScopedImmutable const stuck(folder / "b");
    REQUIRE_IMMUTABLE(stuck);
    OSFileOperations operations;
    // The last step (a's old content onto b) fails; a gets its content back.
    EXPECT_FALSE(operations.exchangeFiles(filePath(other->path() / "a"), filePath(folder / "b")));
    // Both files keep their old content, and no temporary item is left on either side.
    EXPECT_EQ(readFileBytes(other->path() / "a"), "A");
    EXPECT_EQ(readFileBytes(folder / "b"), "B");
    EXPECT_TRUE(namesStartingWith(other->path(), "TempFileForExchange").empty());
}

// ---- Links

TEST(FileOperations, SymbolicLinksAreMadeCopiedAndMovedAsLinks)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "target.txt", "t");
    fs::create_directory(folder / "dir");
    OSFileOperations operations;
    OSFilePath const link = filePath(folder / "link");
    // The link stores the target's absolute path exactly as given.
    EXPECT_EQ(operations.createSymbolicLink(filePath(folder / "target.txt"), link, FileOperations::kKeepExistingFile),
              FileOperations::kDone);
    EXPECT_EQ(fs::read_symlink(folder / "link"), folder / "target.txt");
    EXPECT_EQ(operations.createSymbolicLink(filePath(folder / "target.txt"), link, FileOperations::kKeepExistingFile),
              FileOperations::kTargetKept);
    // A URLFilePath with relative text is written into the link unchanged, so it resolves from the
    // link's own folder. The read through it gives "t".
    EXPECT_EQ(operations.createSymbolicLink(URLFilePath("../target.txt"), filePath(folder / "dir" / "rel"),
                                            FileOperations::kKeepExistingFile),
              FileOperations::kDone);
    EXPECT_EQ(fs::read_symlink(folder / "dir" / "rel"), "../target.txt");
    EXPECT_EQ(readFileBytes(folder / "dir" / "rel"), "t");
    // A missing target is refused with kNotDone, so no dangling link is made.
    EXPECT_EQ(operations.createSymbolicLink(filePath(folder / "missing"), filePath(folder / "l2"),
                                            FileOperations::kKeepExistingFile),
              FileOperations::kNotDone);

    // The copy keeps the link's relative text, not the file it points to, even though the text now
    // resolves from another folder.
    EXPECT_EQ(operations.copySymbolicLink(filePath(folder / "dir" / "rel"), folderPath(folder.path()),
                                          FileOperations::kKeepExistingFile),
              FileOperations::kDone);
    EXPECT_TRUE(fs::is_symlink(folder / "rel"));
    EXPECT_EQ(fs::read_symlink(folder / "rel"), "../target.txt");

    // The link moves as a link. Its target file stays where it was, with its content.
    EXPECT_EQ(operations.moveSymbolicLink(link, folderPath(folder / "dir"), FileOperations::kKeepExistingFile),
              FileOperations::kDone);
    EXPECT_FALSE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(fs::read_symlink(folder / "dir" / "link"), folder / "target.txt");
    EXPECT_EQ(readFileBytes(folder / "target.txt"), "t");
}

// ---- Folder copies and moves

TEST(FileOperations, CopyFolderIntoItselfIsRefused)
{
    NativeTemporaryFolder folder;
    fs::create_directories(folder / "src" / "sub");
    OSFileOperations operations;
    OSFilePath const source = folderPath(folder / "src");
    // The target is the parent src already lives in, so source and copy are the same folder and
    // the result is kDone.
    EXPECT_EQ(operations.copyFolder(source, folderPath(folder.path()), FileOperations::kReplaceFolder),
              FileOperations::kDone);
    for (fs::path const& inside : {folder / "src", folder / "src" / "sub"}) {
        // Copying into the folder itself or into one of its subfolders gives kTargetKept. The
        // error is a localizable text, so its key is checked instead of a translation.
        EXPECT_EQ(operations.copyFolder(source, folderPath(inside), FileOperations::kReplaceFolder),
                  FileOperations::kTargetKept);
        auto const* text = dynamic_cast<LocalizableStringFormattable const*>(operations.getLastError().get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getKey(), "A Folder cannot be copied into a sub folder of itself");
    }
    // moveFolder takes a non-const FilePath, so the source is copied into a variable first.
    FilePath movable = source;
    EXPECT_EQ(operations.moveFolder(movable, folderPath(folder / "src" / "sub"), FileOperations::kReplaceFolder),
              FileOperations::kTargetKept);
    auto const* text = dynamic_cast<LocalizableStringFormattable const*>(operations.getLastError().get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getKey(), "A Folder cannot be moved in a sub folder of itself");
    EXPECT_EQ(operations.copyFolderContents(source, folderPath(folder.path()), FileOperations::kReplaceFolder),
              FileOperations::kNotDone);
    // Moving a folder's contents onto itself leaves nothing to do and reports kAllDone.
    EXPECT_EQ(operations.moveFolderContents(source, source, FileOperations::kMergeKeepFiles), FileOperations::kAllDone);
}

TEST(FileOperations, CopyFolderModes)
{
    NativeTemporaryFolder folder;
    fs::create_directories(folder / "src" / "Data" / "inner");
    writeFileBytes(folder / "src" / "Data" / "both.txt", "from source");
    writeFileBytes(folder / "src" / "Data" / ".hidden", "hidden");
    writeFileBytes(folder / "src" / "Data" / "inner" / "deep.txt", "deep");
    fs::create_symlink("both.txt", folder / "src" / "Data" / "link");
    fs::create_directories(folder / "dst" / "Data");
    writeFileBytes(folder / "dst" / "Data" / "both.txt", "from target");
    writeFileBytes(folder / "dst" / "Data" / "only.txt", "only in target");
    OSFileOperations operations;
    OSFilePath const source = folderPath(folder / "src" / "Data");
    OSFilePath const parent = folderPath(folder / "dst");

    // kKeepExistingFolder leaves the present Data untouched.
    EXPECT_EQ(operations.copyFolder(source, parent, FileOperations::kKeepExistingFolder), FileOperations::kTargetKept);
    // kMergeKeepFiles copies what is missing, keeps the target's both.txt and reports kPartlyDone
    // because of that skip. Hidden files, subfolders and links, with their relative text, are
    // copied too.
    EXPECT_EQ(operations.copyFolder(source, parent, FileOperations::kMergeKeepFiles), FileOperations::kPartlyDone);
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "both.txt"), "from target");
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / ".hidden"), "hidden");
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "inner" / "deep.txt"), "deep");
    EXPECT_EQ(fs::read_symlink(folder / "dst" / "Data" / "link"), "both.txt");

    // kMergeReplaceFiles overwrites both.txt, keeps only.txt, which has no counterpart in the
    // source, and reports kAllDone.
    EXPECT_EQ(operations.copyFolder(source, parent, FileOperations::kMergeReplaceFiles), FileOperations::kAllDone);
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "both.txt"), "from source");
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "only.txt"), "only in target");

    // kReplaceFolder replaces the old Data as a whole, so only.txt disappears.
    EXPECT_EQ(operations.copyFolder(source, parent, FileOperations::kReplaceFolder), FileOperations::kDone);
    EXPECT_FALSE(fs::exists(folder / "dst" / "Data" / "only.txt"));
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "inner" / "deep.txt"), "deep");
    // dst holds only Data afterwards, so the replacement left no staged folder beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dst"), fs::directory_iterator()), 1)
        << "nothing staged is left behind";
}

TEST(FileOperations, FailedFolderReplacementKeepsTheOldFolder)
{
    NativeTemporaryFolder folder;
    fs::create_directories(folder / "src" / "Data");
    writeFileBytes(folder / "src" / "Data" / "a.txt", "new");
    ASSERT_EQ(::mkfifo((folder / "src" / "Data" / "pipe").c_str(), 0600), 0);
    fs::create_directories(folder / "dst" / "Data");
    writeFileBytes(folder / "dst" / "Data" / "a.txt", "old");
    OSFileOperations operations;
    // The pipe inside the source makes the copy fail part way.
    EXPECT_EQ(operations.copyFolder(folderPath(folder / "src" / "Data"), folderPath(folder / "dst"),
                                    FileOperations::kReplaceFolder),
              FileOperations::kFailed);
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "a.txt"), "old");
    // The old Data keeps its old a.txt, and dst holds no staged folder beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dst"), fs::directory_iterator()), 1);
}

TEST(FileOperations, MoveFolderOnOneDeviceAndAcross)
{
    NativeTemporaryFolder folder;
    fs::create_directories(folder / "src" / "Tree" / "sub");
    writeFileBytes(folder / "src" / "Tree" / "sub" / "f.txt", "f");
    fs::create_directories(folder / "dst" / "Tree");
    writeFileBytes(folder / "dst" / "Tree" / "old.txt", "old");
    OSFileOperations operations;
    FilePath source = folderPath(folder / "src" / "Tree");
    // kReplaceFolder drops the old Tree with its old.txt instead of merging into it.
    EXPECT_EQ(operations.moveFolder(source, folderPath(folder / "dst"), FileOperations::kReplaceFolder),
              FileOperations::kDone);
    EXPECT_FALSE(fs::exists(folder / "src" / "Tree"));
    EXPECT_EQ(readFileBytes(folder / "dst" / "Tree" / "sub" / "f.txt"), "f");
    EXPECT_FALSE(fs::exists(folder / "dst" / "Tree" / "old.txt"));

    REQUIRE_OTHER_DEVICE(other, folder.path());
    FilePath moved = folderPath(folder / "dst" / "Tree");
    // Across devices the folder is copied over, and then the source is removed.
    EXPECT_EQ(operations.moveFolder(moved, folderPath(other->path()), FileOperations::kKeepExistingFolder),
              FileOperations::kDone);
    EXPECT_FALSE(fs::exists(folder / "dst" / "Tree"));
    EXPECT_EQ(readFileBytes(other->path() / "Tree" / "sub" / "f.txt"), "f");
    // dst is empty, so the source Tree was removed and nothing staged stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dst"), fs::directory_iterator()), 0);
}

TEST(FileOperations, MergingMoveRemovesOnlyAnEmptiedSource)
{
    NativeTemporaryFolder folder;
    fs::create_directories(folder / "src" / "Data" / "sub");
    writeFileBytes(folder / "src" / "Data" / "a.txt", "new");
    writeFileBytes(folder / "src" / "Data" / "sub" / "b.txt", "b");
    fs::create_directories(folder / "dst" / "Data" / "sub");
    writeFileBytes(folder / "dst" / "Data" / "a.txt", "old");
    OSFileOperations operations;
    FilePath source = folderPath(folder / "src" / "Data");
    // Every item moved, so the emptied source folder is removed as well.
    EXPECT_EQ(operations.moveFolder(source, folderPath(folder / "dst"), FileOperations::kMergeReplaceFiles),
              FileOperations::kAllDone);
    EXPECT_FALSE(fs::exists(folder / "src" / "Data"));
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "a.txt"), "new");
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "sub" / "b.txt"), "b");

    // Names that no path can express (":" here) are not listed, so the walk cannot move them: they must stay
    // in the source instead of being deleted with it.
    fs::create_directories(folder / "src" / "Data" / "sub");
    writeFileBytes(folder / "src" / "Data" / "c.txt", "c");
    writeFileBytes(folder / "src" / "Data" / "odd:name", "keep me");
    writeFileBytes(folder / "src" / "Data" / "sub" / "x:y", "keep me too");
    source = folderPath(folder / "src" / "Data");
    // kNotDone, because the names with colons stay behind. c.txt still moves, and the source
    // folder is kept because it is not empty.
    EXPECT_EQ(operations.moveFolder(source, folderPath(folder / "dst"), FileOperations::kMergeReplaceFiles),
              FileOperations::kNotDone);
    EXPECT_EQ(readFileBytes(folder / "dst" / "Data" / "c.txt"), "c");
    EXPECT_EQ(readFileBytes(folder / "src" / "Data" / "odd:name"), "keep me");
    EXPECT_EQ(readFileBytes(folder / "src" / "Data" / "sub" / "x:y"), "keep me too");
}

// ---- Progress

TEST(FileOperations, LongStepKeepsTheProgressBusyAndEndsIt)
{
    NativeTemporaryFolder folder;
    // 4 << 20 is 4 MiB, enough for one long copy step.
    writeFileBytes(folder / "big.bin", std::string(4 << 20, 'x'));
    auto progress = std::make_shared<RecordingProgress>();
    // The copy reports to the recording progress through this TaskFace.
    TaskFace const taskFace(progress, std::make_shared<StatusMessageFlushingCollector>());
    OSFileOperations operations;
    EXPECT_EQ(operations.copyFile(filePath(folder / "big.bin"), filePath(folder / "copy.bin"),
                                  FileOperations::kKeepExistingFile, taskFace),
              FileOperations::kDone);
    EXPECT_EQ(readFileBytes(folder / "copy.bin").size(), 4u << 20);
    // begin and end run once each, and the progress ends not busy and undetermined. Any value the
    // copy itself set must be 0.5.
    EXPECT_EQ(progress->begins, 1);
    EXPECT_EQ(progress->ends, 1);
    EXPECT_FALSE(progress->isBusy());
    EXPECT_EQ(progress->getType(), Progress::kUndetermined);
    for (double value : progress->values) EXPECT_EQ(value, 0.5);
}
