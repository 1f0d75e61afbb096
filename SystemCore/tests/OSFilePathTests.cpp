/*
 * Checks OSFilePath against a real temporary folder tree: parsing POSIX text into a path,
 * normalizing it, telling folders, files, new files and symbolic links apart, and turning it back
 * into text or into a URLFilePath and back again. The NativeTree fixture builds the same tree
 * before each test and hands out paths below its canonical root through path(), so each expected
 * text can be written relative to that root. Further tests cover moving through folders,
 * comparison, reading link targets, converting from URLs, refusing non-native FilePath kinds, and
 * opening or reading files through fopen and readFromFile.
 */
#include "SystemCore/OSFilePath.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/Formattable.h"
#include "SystemCore/RelativeFilePath.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace Nimbrel::SystemCore {
namespace {

namespace fs = std::filesystem;

// e with a combining acute accent (decomposed), and the composed letter.
std::string const kDecomposedE = "e\xcc\x81";
std::string const kComposedE = "\xc3\xa9";

// A small tree with every kind of item a native path must tell apart:
//   docs/ docs/report.pdf docs/Sub/ file.txt  Cafe<NFD>/ r<NFD>sum<NFD>.txt
//   linkToFolder -> docs   linkToFile -> file.txt   loopA <-> loopB   dangling -> missing
class NativeTree : public ::testing::Test {
protected:
    // Builds the tree afresh for each test. The root is canonicalized first so that expected texts
    // match what OSFilePath reports once any links in the temporary folder's own location are
    // resolved. Every link target is relative, so each one resolves next to the link itself.
    void SetUp() override {
        root = fs::canonical(folder.path()).string();
        fs::create_directories(folder / "docs" / "Sub");
        Testing::writeFileBytes(folder / "docs" / "report.pdf", "%PDF");
        Testing::writeFileBytes(folder / "file.txt", "text");
        fs::create_directory(folder / ("Caf" + kDecomposedE));
        Testing::writeFileBytes(folder / ("r" + kDecomposedE + "sum" + kDecomposedE + ".txt"), "cv");
        fs::create_directory_symlink("docs", folder / "linkToFolder");
        fs::create_symlink("file.txt", folder / "linkToFile");
        // loopA and loopB point at each other, so following either one never reaches a real item.
        fs::create_symlink("loopB", folder / "loopA");
        fs::create_symlink("loopA", folder / "loopB");
        // dangling points at a name that is never created in the tree.
        fs::create_symlink("missing", folder / "dangling");
    }

    // Prefixes the root, so relativeText must start with "/"; for example "/docs" becomes root +
    // "/docs".
    OSFilePath path(std::string const& relativeText) const {
        return OSFilePath(root + relativeText, OSFilePath::kPOSIXPath);
    }

    Testing::NativeTemporaryFolder folder;
    std::string root; // without a closing "/"
};

// kInvalid expects parsing to fail, kFolder and kFile an existing item, kNewFile a file that does
// not exist yet, and kLink a path that names a symbolic link itself rather than its target.
enum class Kind { kInvalid, kFolder, kFile, kNewFile, kLink };

// Each case gives the text after the root, the kind of path it must become, and the normalized
// text it must read back as. "/docs" without a closing slash becomes "/docs/" because the item on
// disk is a folder, and "//docs/./Sub/../report.pdf" loses the doubled slash, the "." and the
// "Sub/.." pair to give "/docs/report.pdf".
TEST_F(NativeTree, ParsesAndRoundTrips) {
    struct Case {
        std::string text; // after the tree's root
        Kind kind;
        std::string osPath; // after the tree's root; for kInvalid the error text
        bool followedIsFolder = false;
        bool followedIsFile = false;
    } const cases[] = {
        {"/docs/new.txt", Kind::kNewFile, "/docs/new.txt", false, true},
        {"/docs/", Kind::kFolder, "/docs/", true, false},
        {"/docs", Kind::kFolder, "/docs/", true, false},
        {"/docs/report.pdf", Kind::kFile, "/docs/report.pdf", false, true},
        {"//docs/./Sub/../report.pdf", Kind::kFile, "/docs/report.pdf", false, true},
        {"/docs/Sub/..", Kind::kFolder, "/docs/", true, false},
        {"/Missing/", Kind::kInvalid, "could not create folder CFURL"},
        {"/Missing/new.txt", Kind::kInvalid, "could not create FSRef from CFURL"},
        {"/file.txt/", Kind::kInvalid, "incoming path is folder, but a file is found on disk"},
        {"/file.txt/x", Kind::kInvalid, "could not create FSRef from CFURL"},
        {"/a:b", Kind::kInvalid, "invalid path"},
        {std::string("/a\0b", 4), Kind::kInvalid, "invalid path"},
        // Links are named by themselves and followed by the folder and file tests.
        {"/linkToFolder", Kind::kLink, "/linkToFolder", true, false},
        {"/linkToFile", Kind::kLink, "/linkToFile", false, true},
        {"/loopA", Kind::kLink, "/loopA", false, false},
        {"/dangling", Kind::kLink, "/dangling", false, false},
        // A closing "/" asks for the folder itself, so the link is followed.
        {"/linkToFolder/", Kind::kFolder, "/docs/", true, false},
        {"/linkToFolder/report.pdf", Kind::kFile, "/docs/report.pdf", false, true},
        // Names: composed input finds decomposed names on disk, which are kept as they are on disk;
        // a new name is held composed.
        {"/Caf" + kComposedE + "/", Kind::kFolder, "/Caf" + kDecomposedE + "/", true, false},
        {"/r" + kComposedE + "sum" + kComposedE + ".txt", Kind::kFile,
         "/r" + kDecomposedE + "sum" + kDecomposedE + ".txt", false, true},
        {"/docs/n" + kDecomposedE + ".txt", Kind::kNewFile, "/docs/n" + kComposedE + ".txt", false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        OSFilePath const p = path(c.text);
        // A failed parse must carry its error text and must give an empty POSIX text.
        if (c.kind == Kind::kInvalid) {
            EXPECT_FALSE(p.isValid());
            EXPECT_EQ(p.getLastError()->format(), c.osPath);
            EXPECT_EQ(p.getOSPath(OSFilePath::kPOSIXPath), "");
            continue;
        }
        // From here on the path is valid; getAsString must agree with the POSIX text, and both
        // must be the root plus the expected normalized text.
        ASSERT_TRUE(p.isValid()) << p.getLastError()->format();
        EXPECT_EQ(p.getOSPath(OSFilePath::kPOSIXPath), root + c.osPath);
        EXPECT_EQ(p.getAsString(), root + c.osPath);
        // isSymbolicLink asks about the named item itself, while isFolder and isFile follow the
        // link, so a looping or dangling link is neither a folder nor a file.
        EXPECT_EQ(p.isSymbolicLink(), c.kind == Kind::kLink);
        // Only kNewFile names nothing on disk; links count as existing even when they dangle or
        // loop.
        EXPECT_EQ(p.doesExist(), c.kind != Kind::kNewFile);
        EXPECT_EQ(p.isFolder(), c.followedIsFolder);
        EXPECT_EQ(p.isFile(), c.followedIsFile);
        EXPECT_TRUE(p.isAbsolute());

        // Text -> path -> text.
        OSFilePath const again(p.getOSPath(OSFilePath::kPOSIXPath), OSFilePath::kPOSIXPath);
        // Parsing the normalized text a second time must give an equal path with the same text, so
        // normalizing is stable.
        EXPECT_EQ(again, p);
        EXPECT_EQ(again.getOSPath(OSFilePath::kPOSIXPath), p.getOSPath(OSFilePath::kPOSIXPath));

        // Native -> URL -> native gives the same path back.
        URLFilePath url;
        // The URL form starts its folder elements with the volume name, even though the POSIX text
        // carries no volume.
        url.convert(p);
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.getProtocol(), "file");
        EXPECT_EQ(url.getFolderPathElements().front(), Posix::kVolumeName);
        OSFilePath back;
        // Converting back must restore both the text and equality, for links, decomposed names and
        // new files alike.
        back.convert(url);
        ASSERT_TRUE(back.isValid()) << url.getPath();
        EXPECT_EQ(back.getOSPath(OSFilePath::kPOSIXPath), p.getOSPath(OSFilePath::kPOSIXPath)) << url.getPath();
        EXPECT_EQ(back, p);
    }
}

// Texts whose ".." would climb above "/" stay at "/", which has no folder elements and takes the
// volume name as its folder name.
TEST(OSFilePath, ReadsRootAndTextsThatLeaveIt) {
    for (std::string const text : {"/", "/../", "/..", "/../../", "//./"}) {
        SCOPED_TRACE(text);
        OSFilePath const root(text, OSFilePath::kPOSIXPath);
        ASSERT_TRUE(root.isValid());
        EXPECT_EQ(root.getOSPath(OSFilePath::kPOSIXPath), "/");
        EXPECT_TRUE(root.getFolderPathElements().empty());
        EXPECT_EQ(root.getFolderName(), Posix::kVolumeName);
    }
    // Text without a leading "/" is refused with "invalid path".
    OSFilePath const relative("tmp/x", OSFilePath::kPOSIXPath);
    EXPECT_FALSE(relative.isValid());
    EXPECT_EQ(relative.getLastError()->format(), "invalid path");
    // A path type other than kPOSIXPath is refused without any error text, and asking a valid path
    // for its text in such a type gives an empty string.
    OSFilePath const otherType("/", static_cast<Posix::FilePath::PathType>(1));
    EXPECT_FALSE(otherType.isValid());
    EXPECT_EQ(otherType.getLastError()->format(), "");
    EXPECT_EQ(OSFilePath("/", OSFilePath::kPOSIXPath).getOSPath(static_cast<Posix::FilePath::PathType>(1)), "");

    // A ".." right after the root is dropped, so "/.." followed by the real folder's text names
    // that folder, with a closing "/".
    Testing::NativeTemporaryFolder folder;
    std::string const real = fs::canonical(folder.path()).string();
    EXPECT_EQ(OSFilePath("/.." + real + "/", OSFilePath::kPOSIXPath).getOSPath(OSFilePath::kPOSIXPath), real + "/");
}

// Navigation keeps a file name when moving into a subfolder or up, and refuses a name that is a
// folder on disk, contains ':' or is "..", as well as any move from an empty path.
TEST_F(NativeTree, MovesThroughTheTree) {
    OSFilePath const report = path("/docs/report.pdf");
    // toFolder on a file path keeps the name "report.pdf" and swaps its folder; the result is a
    // file that does not exist yet.
    OSFilePath const inSub(report.toFolder("Sub"));
    EXPECT_EQ(inSub.getOSPath(OSFilePath::kPOSIXPath), root + "/docs/Sub/report.pdf");
    EXPECT_TRUE(inSub.isFile());
    EXPECT_FALSE(inSub.doesExist());
    EXPECT_FALSE(report.toFolder("Nope").isValid());
    // toParentFolder also keeps the file name, moving "Sub/report.pdf" up to "docs/report.pdf",
    // while toEnclosingFolderOfFile drops the name and gives the folder.
    EXPECT_EQ(OSFilePath(inSub.toParentFolder()).getOSPath(OSFilePath::kPOSIXPath), root + "/docs/report.pdf");
    EXPECT_EQ(OSFilePath(inSub.toEnclosingFolderOfFile()).getOSPath(OSFilePath::kPOSIXPath), root + "/docs/Sub/");
    EXPECT_EQ(OSFilePath(report.toFile("other.pdf")).getOSPath(OSFilePath::kPOSIXPath), root + "/docs/other.pdf");
    EXPECT_FALSE(path("/").toFile("docs").isValid()) << "a folder is no file";
    EXPECT_FALSE(report.toFile("a:b").isValid());
    EXPECT_FALSE(report.toFile("..").isValid());
    EXPECT_FALSE(OSFilePath().toFile("x").isValid());

    // A link to a folder is followed, a link to a file is not.
    EXPECT_EQ(OSFilePath(path("/linkToFolder").toFile("x")).getOSPath(OSFilePath::kPOSIXPath), root + "/docs/x");
    EXPECT_EQ(OSFilePath(path("/linkToFile").toFile("x")).getOSPath(OSFilePath::kPOSIXPath), root + "/x");
    // So are links that lead nowhere: they name their sibling.
    EXPECT_EQ(OSFilePath(path("/dangling").toFile("x")).getOSPath(OSFilePath::kPOSIXPath), root + "/x");
    EXPECT_EQ(OSFilePath(path("/loopA").toFile("x")).getOSPath(OSFilePath::kPOSIXPath), root + "/x");
    // A file path keeps its name when it moves into a folder that a link leads to.
    EXPECT_EQ(OSFilePath(path("/file.txt").toFolder("linkToFolder")).getOSPath(OSFilePath::kPOSIXPath),
              root + "/docs/file.txt");
    // A folder path moved onto a link to a folder holds the link.
    OSFilePath const link(path("/").toFolder("linkToFolder"));
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_TRUE(link.isFolder());

    // resolveSymbolicLink gives the link's target, a folder with its closing "/" or a file by
    // name; a looping or dangling link gives an invalid path.
    EXPECT_EQ(OSFilePath(path("/linkToFolder").resolveSymbolicLink()).getOSPath(OSFilePath::kPOSIXPath),
              root + "/docs/");
    EXPECT_EQ(OSFilePath(path("/linkToFile").resolveSymbolicLink()).getOSPath(OSFilePath::kPOSIXPath),
              root + "/file.txt");
    EXPECT_FALSE(path("/loopA").resolveSymbolicLink().isValid());
    EXPECT_FALSE(path("/dangling").resolveSymbolicLink().isValid());
    // doesSubFolderExist follows a link to a folder, and a file of the asked name does not count
    // as a subfolder.
    EXPECT_TRUE(path("/linkToFolder").doesSubFolderExist("Sub"));
    EXPECT_FALSE(path("/docs/").doesSubFolderExist("report.pdf"));

    // The expected elements are every piece of the root except the leading "/", then "docs"; the
    // file name is not among them.
    std::vector<std::string> expected;
    for (auto const& piece : fs::path(root)) {
        if (piece != "/") expected.push_back(piece.string());
    }
    expected.push_back("docs");
    EXPECT_EQ(path("/docs/new.txt").getFolderPathElements(), expected);
    EXPECT_EQ(path("/docs/new.txt").getFolderName(), "docs");
}

TEST_F(NativeTree, NoticesFilesThatAppearAndGo) {
    OSFilePath const named = path("/docs/new.txt");
    ASSERT_FALSE(named.doesExist());
    // fopen takes the OSFilePath directly, and the same object made before the file existed
    // reports the file once it is created.
    FILE* file = fopen(named, "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(named.doesExist());

    OSFilePath watched = path("/docs/new.txt");
    // kModeCheckDisk makes the object look at the disk on each query, so once the file is deleted
    // it neither exists nor is valid, while a copy does not take the mode and still reports the
    // file.
    watched.setMode(FilePath::kModeCheckDisk);
    fs::remove(folder / "docs" / "new.txt");
    EXPECT_TRUE(OSFilePath(watched).doesExist()) << "copies start in the cached mode";
    EXPECT_FALSE(watched.doesExist());
    EXPECT_FALSE(watched.isValid());
}

TEST_F(NativeTree, ComparesPaths) {
    // Two empty paths are equal, and an empty path sorts before a real one.
    EXPECT_EQ(OSFilePath(), OSFilePath());
    EXPECT_NE(OSFilePath(), path("/docs/"));
    EXPECT_TRUE(OSFilePath() < path("/docs/"));
    // Paths compare by their normalized text, so a "Sub/.." detour does not matter.
    EXPECT_EQ(path("/docs/new.txt"), path("/docs/Sub/../new.txt"));
    // Names compare byte for byte: the local file system tells letter case apart.
    EXPECT_NE(path("/docs/new.txt"), path("/docs/NEW.txt"));
    // A path made before its file exists equals one made after the file is written.
    OSFilePath const named = path("/docs/later.txt");
    Testing::writeFileBytes(folder / "docs" / "later.txt", "");
    EXPECT_EQ(named, path("/docs/later.txt"));
    // A link to a folder equals the folder it leads to, while two links that point at each other
    // stay distinct from one another.
    EXPECT_EQ(path("/linkToFolder"), path("/docs/"));
    EXPECT_NE(path("/loopA"), path("/loopB"));
    EXPECT_EQ(path("/loopA"), path("/loopA"));
    EXPECT_TRUE(path("/docs/a") < path("/docs/b"));
}

// getSymbolicLink returns the link text without resolving it: relative targets come back exactly
// as written, while an absolute target becomes a file URL made of the volume name, the escaped
// root and the rest of the target.
TEST_F(NativeTree, ReadsLinkTargetsWhole) {
    URLFilePath const relativeTarget = path("/linkToFile").getSymbolicLink();
    ASSERT_TRUE(relativeTarget.isValid());
    EXPECT_EQ(relativeTarget.getPath(), "file.txt");
    fs::create_symlink("../b", folder / "docs" / "up");
    EXPECT_EQ(path("/docs/up").getSymbolicLink().getPath(), "../b");
    fs::create_symlink(root + "/docs/report.pdf", folder / "absolute");
    EXPECT_EQ(path("/absolute").getSymbolicLink().getPath(),
              "file:///" + std::string(Posix::kVolumeName) + Testing::urlPath(root, Testing::HexDigits::kLowerCase) +
                  "/docs/report.pdf");
    // A target longer than any first guess at its size comes back complete.
    std::string longTarget;
    // The target is 300 * 7 + 3 = 2103 bytes long.
    for (int i = 0; i < 300; ++i) longTarget += "abcdef/";
    longTarget += "end";
    fs::create_symlink(longTarget, folder / "long");
    URLFilePath const whole = path("/long").getSymbolicLink();
    ASSERT_TRUE(whole.isValid());
    EXPECT_EQ(whole.getPath(), longTarget);
    // A regular file has no link target, so the result is invalid.
    EXPECT_FALSE(path("/file.txt").getSymbolicLink().isValid());
}

TEST_F(NativeTree, ConvertsFromURLs) {
    // The tree's root goes into a URL escaped, as any path does.
    std::string const rootInURL = Testing::urlPath(root, Testing::HexDigits::kLowerCase);
    // A URL under /Volumes/ followed by the volume name maps to the plain POSIX root.
    URLFilePath const volumes("file:///Volumes/" + std::string(Posix::kVolumeName) + rootInURL + "/docs/report.pdf");
    OSFilePath target;
    target.convert(volumes);
    EXPECT_EQ(target.getOSPath(OSFilePath::kPOSIXPath), root + "/docs/report.pdf");
    // Without the volume name the first element names a folder at the root.
    target.convert(URLFilePath("file://" + rootInURL + "/docs/report.pdf"));
    EXPECT_EQ(target.getOSPath(OSFilePath::kPOSIXPath), root + "/docs/report.pdf");
    // A file name that names a folder gives the folder.
    target.convert(URLFilePath("file://" + rootInURL + "/docs"));
    EXPECT_EQ(target.getOSPath(OSFilePath::kPOSIXPath), root + "/docs/");
    // Only the file scheme converts; an ftp URL gives an invalid path.
    target.convert(URLFilePath("ftp://server" + rootInURL + "/docs/"));
    EXPECT_FALSE(target.isValid());
    // Decoded names that would lead elsewhere are refused.
    for (std::string const tail : {"/docs/%2e%2e/file.txt", "/docs/Sub/%2e%2e", "/docs%2fSub/x", "/docs/a%00b",
                                   "/docs/."}) {
        SCOPED_TRACE(tail);
        URLFilePath const tricky("file://" + rootInURL + tail);
        ASSERT_TRUE(tricky.isValid());
        // Starting from a valid path makes the check show that convert replaced it with an invalid
        // one instead of keeping the earlier path.
        OSFilePath converted(root + "/", OSFilePath::kPOSIXPath);
        converted.convert(tricky);
        EXPECT_FALSE(converted.isValid());
    }
    // A ".." above the URL root is refused; toVolume then reports an unknown volume name with its
    // own error text, and the real volume name leads to "/".
    OSFilePath volume;
    volume.convert(URLFilePath("file:///%2e%2e/x"));
    EXPECT_FALSE(volume.isValid());
    volume.toVolume("NoSuchVolume");
    EXPECT_FALSE(volume.isValid());
    EXPECT_EQ(volume.getLastError()->format(), "volume not found (by name)");
    volume.toVolume(Posix::kVolumeName);
    EXPECT_EQ(volume.getOSPath(OSFilePath::kPOSIXPath), "/");
}

TEST_F(NativeTree, AcceptsOnlyNativeKinds) {
    RelativeFilePath const relative("a/b", RelativeFilePath::kSlash);
    // A RelativeFilePath cannot become an OSFilePath: constructing from it gives an invalid path,
    // assigning it throws ImplementationMismatch and leaves the target invalid, and the static
    // getOSPath gives an empty text.
    EXPECT_FALSE(OSFilePath(static_cast<FilePath const&>(relative)).isValid());
    OSFilePath target = path("/docs/");
    EXPECT_THROW(target = relative, Exceptions::ImplementationMismatch);
    EXPECT_FALSE(target.isValid());
    EXPECT_EQ(OSFilePath::getOSPath(relative, OSFilePath::kPOSIXPath), "");
    // A FilePath that holds a native path, as navigation returns, assigns to an OSFilePath
    // normally.
    FilePath const generic = path("/docs/").toFile("report.pdf");
    target = generic;
    EXPECT_EQ(target.getOSPath(OSFilePath::kPOSIXPath), root + "/docs/report.pdf");
}

TEST_F(NativeTree, OpensAndReadsFiles) {
    // fopen gives null for a folder, an empty path and a relative path, and readFromFile throws
    // "Could not open file" for a missing file and a folder, while a link to a file is read
    // through to its contents.
    EXPECT_EQ(fopen(path("/docs/"), "r"), nullptr);
    EXPECT_EQ(fopen(OSFilePath(), "r"), nullptr);
    EXPECT_EQ(fopen(RelativeFilePath("docs/x", RelativeFilePath::kSlash), "r"), nullptr);
    EXPECT_EQ(readFromFile(path("/file.txt")), "text");
    EXPECT_EQ(readFromFile(path("/linkToFile")), "text");
    Testing::writeFileBytes(folder / "empty", "");
    EXPECT_EQ(readFromFile(path("/empty")), "");
    EXPECT_THROW_WITH_TEXT(readFromFile(path("/missing.txt")), Exceptions::Exception, "Could not open file");
    EXPECT_THROW_WITH_TEXT(readFromFile(path("/docs/")), Exceptions::Exception, "Could not open file");
    // A FIFO would block the reader: it is refused as no regular file.
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);
    EXPECT_THROW_WITH_TEXT(readFromFile(path("/fifo")), Exceptions::Exception, "Could not open file");
    // By POSIX text, also a name that no path holds, with the same refusals.
    Testing::writeFileBytes(folder / "at 12:30", "colon");
    // A name with ':' cannot be held by a path, as toFile("a:b") fails above, yet the POSIX text
    // overload reads it.
    EXPECT_EQ(readFromFile(root + "/at 12:30"), "colon");
    EXPECT_THROW_WITH_TEXT(readFromFile(root + "/fifo"), Exceptions::Exception, "Could not open file");
    EXPECT_THROW_WITH_TEXT(readFromFile(root + "/docs/"), Exceptions::Exception, "Could not open file");
    FILE* file = fopen(path("/file.txt"), "rt+");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // A native path held as a plain FilePath (what navigation returns) opens as well, and sees the new file.
    FilePath const created = path("/docs/").toFile("created.txt");
    file = fopen(created, "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(created.doesExist());
}

} // namespace
} // namespace Nimbrel::SystemCore
