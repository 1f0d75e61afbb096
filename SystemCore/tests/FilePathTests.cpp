/*
 * Checks the path classes against a real temporary folder: joining, splitting, enclosing,
 * intersecting, extensions, unique-name creation, common name parts and keeping path kinds apart.
 * The fixture builds a folder holding a/b and two empty report files, and each case compares paths
 * as POSIX text built from the folder's canonical root. Within a case the order of calls matters,
 * because each unique-name call creates the name it returns, so the numbers expected later rely on
 * earlier calls having taken the lower ones.
 */
#include "SystemCore/FilePath.h"

#include "SystemCore/OSFilePath.h"
#include "SystemCore/RelativeFilePath.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/tests/FileTestPaths.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
namespace {

namespace fs = std::filesystem;

class FolderWithReports : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected strings are all built from this resolved text, so any links in the
        // temporary folder's own path are already followed.
        root = fs::canonical(folder.path()).string();
        fs::create_directories(folder / "a" / "b");
        // These two files make "report" and "report 1" taken, which is why counting for report.pdf
        // starts at 2.
        Testing::writeFileBytes(folder / "a" / "report.pdf", "");
        Testing::writeFileBytes(folder / "a" / "report 1.pdf", "");
    }

    // A path in the folder through the native layer: a case that asks for one needs the layer to name the folder.
    OSFilePath path(std::string const& relativeText) const {
        Testing::requireNativePath(folder.path());
        return OSFilePath(root + relativeText, OSFilePath::kPOSIXPath);
    }
    // Turns any path kind back into POSIX text so results compare as plain strings.
    std::string text(FilePath const& p) const { return OSFilePath::getOSPath(p, OSFilePath::kPOSIXPath); }

    Testing::TemporaryFolder folder;
    std::string root;
};

TEST_F(FolderWithReports, JoinsRelativePaths) {
    OSFilePath const b = path("/a/b/");
    // b is a folder path, so "../" steps from b up to a, giving a/x.txt.
    EXPECT_EQ(text(b.join(RelativeFilePath("../x.txt", RelativeFilePath::kSlash))), root + "/a/x.txt");
    // A relative file name that names an existing folder gives the folder.
    EXPECT_EQ(text(path("/").join(RelativeFilePath("a/b", RelativeFilePath::kSlash))), root + "/a/b/");
    // Joining onto a file path starts from the file's folder: a plus b/c.txt gives a/b/c.txt.
    EXPECT_EQ(text(FilePath::join(path("/a/report.pdf"), RelativeFilePath("b/c.txt", RelativeFilePath::kSlash))),
              root + "/a/b/c.txt");
    EXPECT_FALSE(b.join(URLFilePath("/x/y")).isValid()) << "absolute";
    EXPECT_FALSE(b.join(RelativeFilePath("/x", RelativeFilePath::kSlash)).isValid()) << "invalid";
    // The folder on the way must exist, and missing/ does not.
    EXPECT_FALSE(b.join(RelativeFilePath("missing/x.txt", RelativeFilePath::kSlash)).isValid());
}

TEST_F(FolderWithReports, SplitsEnclosesAndIntersects) {
    // split gives the way from the second path's folder to the first path: from a to a/b/ is "b/".
    RelativeFilePath const way(RelativeFilePath().split(path("/a/b/"), path("/a/report.pdf")));
    EXPECT_EQ(way.getAsString(), "b/");
    RelativeFilePath const back(RelativeFilePath().split(path("/a/report 1.pdf"), path("/a/b/")));
    EXPECT_EQ(back.getAsString(), "../report 1.pdf");
    EXPECT_FALSE(path("/a/").split(path("/a/b/"), path("/a/")).isValid()) << "this path must be relative";
    EXPECT_FALSE(RelativeFilePath().split(path("/a/"), RelativeFilePath()).isValid()) << "kinds differ";

    // A folder encloses itself, but a file path, checked below, encloses nothing, not even itself.
    EXPECT_TRUE(path("/a/").encloses(path("/a/")));
    EXPECT_TRUE(path("/a/").encloses(path("/a/report.pdf")));
    EXPECT_TRUE(path("/a/").encloses(path("/a/b/new.txt")));
    EXPECT_FALSE(path("/a/").encloses(path("/")));
    EXPECT_FALSE(path("/a/b/").encloses(path("/a/report.pdf")));
    EXPECT_FALSE(path("/a/report.pdf").encloses(path("/a/report.pdf")));

    // The deepest folder both paths share: b/x.txt and report.pdf meet at a/.
    EXPECT_EQ(text(path("/a/b/x.txt").intersect(path("/a/report.pdf"))), root + "/a/");
    EXPECT_FALSE(path("/a/").intersect(RelativeFilePath()).isValid());
}

TEST_F(FolderWithReports, HandlesExtensions) {
    OSFilePath const report = path("/a/report.pdf");
    EXPECT_EQ(report.getExtension(), ".pdf");
    EXPECT_EQ(report.getFileNameWithoutExtension(), "report");
    // With a name argument the overload works on that name, and only the last dot splits off.
    EXPECT_EQ(report.getFileNameWithoutExtension("archive.tar.gz"), "archive.tar");
    EXPECT_EQ(report.getFileNameWithoutExtension(".profile"), ".profile");
    EXPECT_EQ(report.replaceExtension("x.tar.gz", ".zip"), "x.tar.zip");
    EXPECT_EQ(text(report.replaceExtension(".txt")), root + "/a/report.txt");
    // An extension without its leading dot is refused.
    EXPECT_FALSE(report.replaceExtension("txt").isValid());
    EXPECT_EQ(text(path("/a/").replaceExtension(".txt")), root + "/a/");
    EXPECT_EQ(OSFilePath().getFileNameWithoutExtension(), "");
}

TEST_F(FolderWithReports, MakesUniqueNamesAndTakesThem) {
    OSFilePath const a = path("/a/");
    std::string const name = a.makeUniqueFileName("report.pdf", FilePath::kCountFromOne, false);
    EXPECT_EQ(name, "report 2.pdf");
    EXPECT_TRUE(fs::exists(folder / "a" / name)) << "the name is taken by creating the file";
    // The third argument set to true asks for a name without group and others write permission; on
    // a file path the file's folder is used, and report 2 is now taken, so 3 follows.
    EXPECT_EQ(path("/a/report.pdf").makeUniqueFileName("report.pdf", FilePath::kCountFromOne, true), "report 3.pdf");
    EXPECT_EQ(a.makeUniqueFileName("fresh.pdf", FilePath::kCountFromOne, false), "fresh.pdf");
    // An empty name gives bare numbers, each call taking the next.
    EXPECT_EQ(a.makeUniqueFileName("", FilePath::kCountFromOne, false), "1");
    EXPECT_EQ(a.makeUniqueFileName("", FilePath::kCountFromOne, false), "2");
    // The colon is replaced by an underscore before the name is tried.
    EXPECT_EQ(a.makeUniqueFileName("a:b.pdf", FilePath::kCountFromOne, false), "a_b.pdf");
    EXPECT_EQ(a.makeUniqueFolderName("b", FilePath::kCountFromOne, false), "b 1");
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b 1"));
    // A zero mask makes sure the missing group and others write bits come from the call, not from
    // the process mask.
    mode_t const oldMask = ::umask(0);
    std::string const unmasked = a.makeUniqueFolderName("c", FilePath::kCountFromOne, true);
    ::umask(oldMask);
    EXPECT_EQ(fs::status(folder / "a" / unmasked).permissions() & (fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    // Unlike makeUniqueFileName above, the folder variant gives no name when started from a file
    // path.
    EXPECT_EQ(path("/a/report.pdf").makeUniqueFolderName("x", FilePath::kCountFromOne, false), "");
    EXPECT_EQ(OSFilePath().makeUniqueFileName("x", FilePath::kCountFromOne, false), "");
    // A link to the folder stands for the folder.
    fs::create_directory_symlink("a", folder / "toA");
    // Names 2 and 3 are taken, so going through the link gives 4, created inside a.
    EXPECT_EQ(path("/toA").makeUniqueFileName("report.pdf", FilePath::kCountFromOne, false), "report 4.pdf");
    EXPECT_TRUE(fs::exists(folder / "a" / "report 4.pdf"));

    std::string const random = a.makeUniqueFileName("shot.png", FilePath::kRandomStart, true);
    ASSERT_GT(random.size(), std::string("shot .png").size());
    // The number sits between "shot " (5 characters) and ".png" (4), so 9 characters are dropped:
    // "shot 42.png" gives substr(5, 2), which is "42".
    int const number = std::stoi(random.substr(5, random.size() - 9));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 10001);
}

// By the folder's POSIX text, also where the path rules refuse a name on the way to the folder.
TEST_F(FolderWithReports, MakesUniqueNamesInFoldersNamedByText) {
    // Each name makes OSFilePath invalid, as the assertion checks, so only the free function that
    // takes folder text can reach these folders.
    for (std::string const name : {"t mp:1", "Auftr\xE4ge"}) {
        SCOPED_TRACE(name);
        fs::create_directory(folder / name);
        std::string const text = (folder / name).string();
        ASSERT_FALSE(OSFilePath(text + "/", OSFilePath::kPOSIXPath).isValid());
        EXPECT_EQ(makeUniqueFileName(text, "a:b.pdf", FilePath::kCountFromOne, false), "a_b.pdf");
        // With or without the trailing slash the text names the same folder; a_b.pdf is now taken,
        // so 1 follows.
        EXPECT_EQ(makeUniqueFileName(text + "/", "a:b.pdf", FilePath::kCountFromOne, false), "a_b 1.pdf");
        EXPECT_EQ(makeUniqueFileName(text, "a_b.pdf", FilePath::kCountFromOne, true), "a_b 2.pdf");
        for (std::string const taken : {"a_b.pdf", "a_b 1.pdf", "a_b 2.pdf"})
            EXPECT_TRUE(fs::is_regular_file(folder / name / taken)) << taken;
        EXPECT_EQ(makeUniqueFileName(text + "/missing", "x.pdf", FilePath::kCountFromOne, false), "");
    }
    // Empty or relative folder text gives no name.
    EXPECT_EQ(makeUniqueFileName("", "x.pdf", FilePath::kCountFromOne, false), "");
    EXPECT_EQ(makeUniqueFileName("a", "x.pdf", FilePath::kCountFromOne, false), "");
}

TEST_F(FolderWithReports, UniqueNamesEndForEveryInput) {
    OSFilePath const a = path("/a/");
    // A stem too long for any numbered name is shortened, so the number and extension always fit.
    std::string const longName = std::string(300, 'x') + ".pdf";
    std::string const first = a.makeUniqueFileName(longName, FilePath::kCountFromOne, true);
    std::string const second = a.makeUniqueFileName(longName, FilePath::kCountFromOne, true);
    // The numbered name has no space: 250 x's, one digit and ".pdf" make 255 characters.
    EXPECT_EQ(first, std::string(250, 'x') + "1.pdf");
    EXPECT_EQ(second, std::string(250, 'x') + "2.pdf");
    EXPECT_TRUE(fs::exists(folder / "a" / second));
    // Where every name counts as taken, the tries are bounded and no name is given.
    EXPECT_EQ(URLFilePath("file:///x/").makeUniqueFileName("a.txt", FilePath::kCountFromOne, false), "");
    // A folder that cannot be written gives no name instead of trying forever (read-only for a user, immutable
    // for the superuser).
    fs::permissions(folder / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);
    Testing::ScopedImmutable const fixed(folder / "a" / "b");
    // Where the process can still write, for example when the immutable flag could not be set, the
    // check below would mean nothing, so the case is skipped.
    if (::access((root + "/a/b").c_str(), W_OK) == 0) GTEST_SKIP() << "cannot make a folder unwritable here";
    EXPECT_EQ(path("/a/b/").makeUniqueFileName("x.txt", FilePath::kCountFromOne, false), "");
}

TEST(FilePath, FindsCommonPartsOfNames) {
    struct Case {
        std::vector<std::string> names;
        std::string start;
        std::string end;
    } const cases[] = {
        {{}, "", ""},
        {{"/in/single.txt"}, "single", ""},
        {{"/in/IMG_001.jpg", "/in/IMG_002.jpg"}, "IMG_00", ""},
        {{"/in/a_x_z", "/in/a_y_z"}, "a_", "_z"},
        {{"/in/ab", "/in/a"}, "a", ""},
        {{"/in/ab", "/in/b"}, "", "b"},
        {{"/in/aXa", "/in/a"}, "a", ""},
        {{"/in/ab.txt", "/in/.txt"}, "", ""},
    };
    // For aXa and a, the single a is counted once, as the start, leaving nothing for the end.
    for (Case const& c : cases) {
        std::vector<URLFilePath> paths;
        for (std::string const& name : c.names) paths.emplace_back(name);
        // Starting both outputs as "junk" shows they are overwritten in every case, even for an
        // empty list.
        std::string start = "junk";
        std::string end = "junk";
        URLFilePath::getCommonPartFromNames(paths, start, end);
        EXPECT_EQ(start, c.start) << ::testing::PrintToString(c.names);
        EXPECT_EQ(end, c.end) << ::testing::PrintToString(c.names);
    }
}

// Paths of different kinds are never equal and neither orders before the other, and convert
// between the native and relative kinds leaves the target invalid.
TEST(FilePath, NeverMixesKinds) {
    Testing::NativeTemporaryFolder folder;
    OSFilePath const native(folder.path().string() + "/", OSFilePath::kPOSIXPath);
    RelativeFilePath const relative;
    URLFilePath const url;
    EXPECT_FALSE(native == relative);
    EXPECT_TRUE(native != relative);
    EXPECT_FALSE(relative < url);
    EXPECT_FALSE(url < relative);
    OSFilePath fromURL;
    fromURL.convert(relative);
    EXPECT_FALSE(fromURL.isValid()) << "native and relative paths never convert into each other";
    RelativeFilePath fromNative;
    fromNative.convert(native);
    EXPECT_FALSE(fromNative.isValid());
}

} // namespace
} // namespace Nimbrel::SystemCore
