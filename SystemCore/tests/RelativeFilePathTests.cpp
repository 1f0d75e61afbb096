/*
 * Checks how RelativeFilePath parses slash or backslash text into folder elements plus a file
 * name, writes it back in slash form, navigates and compares without touching the disk, and
 * refuses to mix with other path kinds. The expected strings show the normalization rules: "." and
 * empty elements vanish, ".." cancels the element before it or becomes a leading step up, and a
 * trailing separator makes a folder.
 */
#include "SystemCore/RelativeFilePath.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
namespace {

using Elements = std::vector<std::string>;

// Each row is parsed in its own notation, and an invalid row must write back as an empty string. A
// leading separator, a colon, or a slash in backslash notation makes a path invalid. Empty text is
// a valid empty folder path.
TEST(RelativeFilePath, ParsesAndWritesBack) {
    struct Case {
        std::string text;
        RelativeFilePath::PathType type;
        bool valid;
        Elements elements; // "" is a step up
        std::string fileName;
        std::string asString;
    } const cases[] = {
        {"", RelativeFilePath::kSlash, true, {}, "", ""},
        {"/a/b", RelativeFilePath::kSlash, false, {}, "", ""},
        {"a:b/c", RelativeFilePath::kSlash, false, {}, "", ""},
        {"a/b", RelativeFilePath::kBackslash, false, {}, "", ""},
        {"a\\b\\c.txt", RelativeFilePath::kBackslash, true, {"a", "b"}, "c.txt", "a/b/c.txt"},
        {"a/../b.txt", RelativeFilePath::kSlash, true, {}, "b.txt", "b.txt"},
        {"../x", RelativeFilePath::kSlash, true, {""}, "x", "../x"},
        {"./a//b/./c.txt", RelativeFilePath::kSlash, true, {"a", "b"}, "c.txt", "a/b/c.txt"},
        {"../../x/", RelativeFilePath::kSlash, true, {"", "", "x"}, "", "../../x/"},
        {"x/../../y", RelativeFilePath::kSlash, true, {""}, "y", "../y"},
        {"x/a/../b", RelativeFilePath::kSlash, true, {"x"}, "b", "x/b"},
        {"a/..", RelativeFilePath::kSlash, true, {"a"}, "..", "a/.."},
        {"Kelvorn.app/Contents/MacOS/Kelvorn", RelativeFilePath::kSlash, true,
         {"Kelvorn.app", "Contents", "MacOS"}, "Kelvorn", "Kelvorn.app/Contents/MacOS/Kelvorn"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        RelativeFilePath const path(c.text, c.type);
        ASSERT_EQ(path.isValid(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(path.getAsString(), "");
            continue;
        }
        // "x/../../y" shows the rule. "x/.." cancels out, and the second ".." has nothing left to
        // cancel, so it becomes one step up, giving {""} and "../y".
        EXPECT_EQ(path.getFolderPathElements(), c.elements);
        // "a/.." keeps ".." as the file name because it is the last element with no trailing
        // separator, so it is not cancelled against "a".
        EXPECT_EQ(path.getFileName(), c.fileName);
        EXPECT_EQ(path.getAsString(), c.asString);
        // A path is a folder exactly when its file name is empty, as "../../x/" with its trailing
        // slash shows.
        EXPECT_EQ(path.isFolder(), c.fileName.empty());
        EXPECT_FALSE(path.isAbsolute());
        EXPECT_TRUE(path.isRelative());
        // doesExist is expected to be true for every valid row, whatever its names.
        EXPECT_TRUE(path.doesExist());
        // Parsing what was written gives the same path back, in both notations.
        EXPECT_EQ(RelativeFilePath(path.getPath(RelativeFilePath::kSlash), RelativeFilePath::kSlash), path);
        // Backslash output must parse back to the same elements, so steps up must survive as ".."
        // in that notation too.
        EXPECT_EQ(RelativeFilePath(path.getPath(RelativeFilePath::kBackslash), RelativeFilePath::kBackslash), path);
    }
    // getAsString always writes slashes, so the backslash form is checked here by itself.
    EXPECT_EQ(RelativeFilePath("a\\b\\c.txt", RelativeFilePath::kBackslash).getPath(RelativeFilePath::kBackslash),
              "a\\b\\c.txt");
}

TEST(RelativeFilePath, NavigatesWithoutTouchingTheDisk) {
    RelativeFilePath const a("a/", RelativeFilePath::kSlash);
    RelativeFilePath const empty;
    // toParentFolder drops the last element while there is one. On an empty path, or one made only
    // of steps up, it adds another "../" instead.
    EXPECT_EQ(RelativeFilePath(a.toParentFolder()).getAsString(), "");
    EXPECT_EQ(RelativeFilePath(empty.toParentFolder()).getAsString(), "../");
    EXPECT_EQ(RelativeFilePath(RelativeFilePath("../", RelativeFilePath::kSlash).toParentFolder()).getAsString(),
              "../../");
    // toFolder appends a folder after the existing elements and keeps the file name.
    EXPECT_EQ(RelativeFilePath(RelativeFilePath("a/f.txt", RelativeFilePath::kSlash).toFolder("b")).getAsString(),
              "a/b/f.txt");
    // join appends the second path's elements, and its leading step up cancels "b", giving
    // "a/c.txt".
    EXPECT_EQ(RelativeFilePath("a/b/", RelativeFilePath::kSlash)
                  .join(RelativeFilePath("../c.txt", RelativeFilePath::kSlash))
                  .getAsString(),
              "a/c.txt");
    // A file name with a colon is refused, just as the parser refuses a colon in text.
    EXPECT_FALSE(a.toFile("x:y").isValid());
    EXPECT_EQ(RelativeFilePath("a/b.txt", RelativeFilePath::kSlash).getFolderName(), "a");
    // The last folder element here is a step up, which has no name, so getFolderName is empty.
    EXPECT_EQ(RelativeFilePath("../b.txt", RelativeFilePath::kSlash).getFolderName(), "");
}

// Equality uses the normalized elements and name, so "./" and "//" make no difference. Ordering
// puts "b.txt" before "c.txt" and a folder before its own subfolder.
TEST(RelativeFilePath, ComparesByElementsAndName) {
    RelativeFilePath const one("a/b.txt", RelativeFilePath::kSlash);
    RelativeFilePath const same("./a//b.txt", RelativeFilePath::kSlash);
    RelativeFilePath const other("a/c.txt", RelativeFilePath::kSlash);
    EXPECT_TRUE(one == same);
    EXPECT_FALSE(one != same);
    EXPECT_TRUE(one != other);
    EXPECT_TRUE(one < other);
    EXPECT_FALSE(other < one);
    EXPECT_TRUE(RelativeFilePath("a/", RelativeFilePath::kSlash) < RelativeFilePath("a/b/", RelativeFilePath::kSlash));
}

TEST(RelativeFilePath, RefusesOtherKinds) {
    URLFilePath const url("a/b.txt");
    EXPECT_THROW(RelativeFilePath{url}, Exceptions::ImplementationMismatch);
    RelativeFilePath target("x", RelativeFilePath::kSlash);
    // The failed assignment leaves the target invalid rather than still holding "x".
    EXPECT_THROW(target = url, Exceptions::ImplementationMismatch);
    EXPECT_FALSE(target.isValid());

    // A relative path is never absolute: intersecting with it, or splitting against a native base, fails.
    Testing::NativeTemporaryFolder folder;
    OSFilePath const native(folder.path().string() + "/", OSFilePath::kPOSIXPath);
    ASSERT_TRUE(native.isValid());
    RelativeFilePath const relative("a/", RelativeFilePath::kSlash);
    EXPECT_FALSE(relative.intersect(relative).isValid());
    EXPECT_FALSE(relative.split(relative, native).isValid());
    // Comparisons across kinds give false both ways, so the two are never equal and neither is
    // ordered first.
    EXPECT_FALSE(native == relative);
    EXPECT_FALSE(native < relative);
    EXPECT_FALSE(relative < native);
}

} // namespace
} // namespace Nimbrel::SystemCore
