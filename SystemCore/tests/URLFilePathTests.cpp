/*
 * Checks URLFilePath, which splits a URL-style path into protocol, node, port, decoded folder
 * elements and file name, and writes it back percent-encoded. The main table parses each text,
 * compares every field, writes the path back and parses that again, so getPath and parsing must
 * agree. Other tests cover names added with toFolder and toFile, default ports, an equality that
 * ignores protocol, node and port, walking up, conversion to and from RelativeFilePath, work
 * within one server, and output file names.
 */
#include "SystemCore/URLFilePath.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/RelativeFilePath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
namespace {

using Elements = std::vector<std::string>;

TEST(URLFilePath, ParsesAndWritesBack) {
    // One row per input, and for invalid rows only validity is checked. The rows show several
    // rules. A bare absolute path gets "file". "C:" and "localhost:8080/x" read as a protocol with
    // no node. A port stops at its first non-digit, so "80x" gives 80. An empty port writes back
    // as none. ".." above an absolute root is refused, while a relative path keeps it as a step
    // up.
    struct Case {
        std::string text;
        bool valid;
        std::string protocol;
        std::string node;
        std::uint32_t port;
        bool absolute;
        Elements elements; // "" is a step up
        std::string fileName;
        std::string written;
    } const cases[] = {
        {"smb://server:445/a/b%20c/d.txt", true, "smb", "server", 445, true, {"a", "b c"}, "d.txt",
         "smb://server:445/a/b%20c/d.txt"},
        {"/Users/someone/x.txt", true, "file", "", 0, true, {"Users", "someone"}, "x.txt",
         "file:///Users/someone/x.txt"},
        {"//server/x", true, "file", "server", 0, true, {}, "x", "file://server/x"},
        {"a/./b/../c/", true, "", "", 0, false, {"a", "c"}, "", "a/c/"},
        {"../../x", true, "", "", 0, false, {"", ""}, "x", "../../x"},
        {"x/../../y", true, "", "", 0, false, {""}, "y", "../y"},
        {"/a/../../b", false, "", "", 0, false, {}, "", ""},
        {"smb:a/b", false, "", "", 0, false, {}, "", ""},
        {"mailto:x", false, "", "", 0, false, {}, "", ""},
        {"a%zz/b", false, "", "", 0, false, {}, "", ""},
        {"C:", true, "C", "", 0, true, {}, "", "C:///"},
        {"localhost:8080/x", true, "localhost", "", 8080, true, {}, "x", "localhost:8080/x"},
        {"localhost:8080", false, "", "", 0, false, {}, "", ""},
        {"file:///C:/x", true, "file", "", 0, true, {"C:"}, "x", "file:///C:/x"},
        {"afp://server:80x/y", true, "afp", "server", 80, true, {}, "y", "afp://server:80/y"},
        {"afp://server:/y", true, "afp", "server", 0, true, {}, "y", "afp://server/y"},
        {"file:///a%2fb/%C3%A9.txt", true, "file", "", 0, true, {"a/b"}, "\xc3\xa9.txt",
         "file:///a%2fb/%c3%a9.txt"},
        // Ports are read with range checks: a port that does not fit is refused, not wrapped.
        {"afp://server:65535/y", true, "afp", "server", 65535, true, {}, "y", "afp://server:65535/y"},
        {"afp://server:65536/y", false, "", "", 0, false, {}, "", ""},
        {"afp://server:-1/y", false, "", "", 0, false, {}, "", ""},
        {"afp://server:99999999999999999999/y", false, "", "", 0, false, {}, "", ""},
        {"localhost:4294967297/x", false, "", "", 0, false, {}, "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        URLFilePath const path(c.text);
        // ASSERT ends the whole test on a validity mismatch, since the field checks below would
        // mean nothing for that row.
        ASSERT_EQ(path.isValid(), c.valid);
        EXPECT_FALSE(path.isSymbolicLink());
        if (!c.valid) {
            EXPECT_EQ(path.getPath(), "");
            continue;
        }
        EXPECT_EQ(path.getProtocol(), c.protocol);
        EXPECT_EQ(path.getNode(), c.node);
        // false asks for the port as written, and 0 where none was given.
        EXPECT_EQ(path.getPort(false), c.port);
        EXPECT_EQ(path.isAbsolute(), c.absolute);
        EXPECT_EQ(path.getFolderPathElements(), c.elements);
        EXPECT_EQ(path.getFileName(), c.fileName);
        EXPECT_TRUE(path.doesExist());
        // Writing re-encodes each element in lowercase hex, so "%C3%A9" comes back as "%c3%a9".
        // The decoded element "a/b" stays one element and is written as "a%2fb".
        EXPECT_EQ(path.getPath(), c.written);
        // What was written reads back as the same path.
        URLFilePath const again(path.getPath());
        // Equality ignores protocol and port, so both are compared again on their own.
        EXPECT_EQ(again, path);
        EXPECT_EQ(again.getProtocol(), path.getProtocol());
        EXPECT_EQ(again.getPort(false), path.getPort(false));
    }
    // getFolderPath(false) keeps the encoded folders but drops protocol, node, port and file name.
    // With true, the result here equals the whole written path.
    EXPECT_EQ(URLFilePath("smb://server:445/a/b%20c/d.txt").getFolderPath(false), "/a/b%20c/");
    EXPECT_EQ(URLFilePath("localhost:8080/x").getFolderPath(true), "localhost:8080/x");
}

TEST(URLFilePath, EncodesNamesItIsGiven) {
    // Names given to toFolder and toFile are taken as decoded text. The space and the slash are
    // escaped, so "a/b" stays one folder. The decomposed name comes out precomposed, as its
    // two-byte escape shows.
    URLFilePath const path(URLFilePath("file:///").toFolder("a b").toFolder("a/b").toFile("e\xcc\x81"));
    EXPECT_EQ(path.getPath(), "file:///a%20b/a%2fb/%c3%a9");
}

// With true, https, http and ftp paths without a port give their protocol's default. smb gives 0,
// an explicit port wins, and an invalid path gives 0.
TEST(URLFilePath, SubstitutesDefaultPorts) {
    EXPECT_EQ(URLFilePath("https://server/x").getPort(true), 443u);
    EXPECT_EQ(URLFilePath("http://server/x").getPort(true), 80u);
    EXPECT_EQ(URLFilePath("ftp://server/x").getPort(true), 21u);
    EXPECT_EQ(URLFilePath("smb://server/x").getPort(true), 0u);
    EXPECT_EQ(URLFilePath("https://server:8443/x").getPort(true), 8443u);
    EXPECT_EQ(URLFilePath("https://server/x").getPort(false), 0u);
    URLFilePath invalid("mailto:x");
    EXPECT_EQ(invalid.getPort(true), 0u);
}

// Equality ignores protocol, node and port, yet "<" still orders these two paths, so == and < do
// not agree about them.
TEST(URLFilePath, EqualityIgnoresServerButOrderDoesNot) {
    URLFilePath const a("smb://one:1/x/y.txt");
    URLFilePath const b("afp://two:2/x/y.txt");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(b < a || a < b);
}

// "a/" goes up to the empty relative path, which is valid and written as "". One more step up
// gives "../". A server root has no parent. A file path keeps its file name while its folder moves
// up one level.
TEST(URLFilePath, GoesUp) {
    URLFilePath const a("a/");
    URLFilePath const up(a.toParentFolder());
    EXPECT_TRUE(up.isValid());
    EXPECT_EQ(up.getPath(), "");
    EXPECT_EQ(URLFilePath(up.toParentFolder()).getPath(), "../");
    EXPECT_FALSE(URLFilePath("smb://server/").toParentFolder().isValid());
    EXPECT_EQ(URLFilePath(URLFilePath("smb://server/a/b.txt").toParentFolder()).getPath(), "smb://server/b.txt");
}

TEST(URLFilePath, ConvertsToAndFromRelativePaths) {
    // kSlash reads the text with "/" separators, and converting there and back gives an equal
    // RelativeFilePath.
    RelativeFilePath const relative("../x/y.txt", RelativeFilePath::kSlash);
    URLFilePath url;
    url.convert(relative);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.getPath(), "../x/y.txt");
    RelativeFilePath back;
    back.convert(url);
    EXPECT_EQ(back, relative);

    // A decoded name that reads as a step or holds a separator would change where the path leads.
    for (std::string const text : {"%2e%2e/x.txt", "a%2fb/x.txt", "x/%2e%2e", "a%00b/x"}) {
        SCOPED_TRACE(text);
        URLFilePath const tricky(text);
        // The URL path itself stays valid; only the conversion to RelativeFilePath refuses it.
        ASSERT_TRUE(tricky.isValid());
        RelativeFilePath target;
        target.convert(tricky);
        EXPECT_FALSE(target.isValid());
    }
}

TEST(URLFilePath, RefusesOtherKindsAndHasNoLinks) {
    // Constructing from an OSFilePath or assigning one throws ImplementationMismatch, and the
    // failed assignment leaves the target invalid.
    OSFilePath const native("/", OSFilePath::kPOSIXPath);
    ASSERT_TRUE(native.isValid());
    EXPECT_THROW(URLFilePath{native}, Exceptions::ImplementationMismatch);
    URLFilePath target("x");
    EXPECT_THROW(target = native, Exceptions::ImplementationMismatch);
    EXPECT_FALSE(target.isValid());
    EXPECT_FALSE(URLFilePath("a/b").getSymbolicLink().isValid());

    // Two URL paths are copied, not converted.
    URLFilePath other("a/b");
    other.convert(URLFilePath("c/d"));
    EXPECT_FALSE(other.isValid());
}

// split gives the way from base to file: up out of "x", then down into "b". It fails when the
// nodes differ. intersect gives the deepest shared folder and fails across protocols. encloses
// holds only for a folder above the path.
TEST(URLFilePath, SplitsAndIntersectsOnOneServerOnly) {
    URLFilePath const file("smb://server/a/b/c.txt");
    URLFilePath const base("smb://server/a/x/");
    URLFilePath const way(URLFilePath().split(file, base));
    EXPECT_EQ(way.getPath(), "../b/c.txt");
    EXPECT_FALSE(URLFilePath().split(file, URLFilePath("smb://other/a/x/")).isValid());
    EXPECT_EQ(URLFilePath(file.intersect(base)).getPath(), "smb://server/a/");
    EXPECT_FALSE(file.intersect(URLFilePath("afp://server/a/")).isValid());
    EXPECT_TRUE(URLFilePath("smb://server/a/").encloses(file));
    EXPECT_FALSE(base.encloses(file));
}

// A relative folder is resolved against the input's folder, and the extension is swapped. A name
// ending in a dot, given with an empty extension, becomes a bare name. A target that names a file
// is used as it is. For several inputs the name is their common prefix with the shared extension,
// and an empty list gives an invalid path.
TEST(URLFilePath, CombinesOutputNames) {
    URLFilePath const input("file:///in/report.txt");
    EXPECT_EQ(input.combineToFile(URLFilePath("out/"), ".pdf").getPath(), "file:///in/out/report.pdf");
    EXPECT_EQ(input.combineToFile(URLFilePath("/elsewhere/"), "final.", "").getPath(), "file:///elsewhere/final");
    EXPECT_EQ(input.combineToFile(URLFilePath("/elsewhere/given.md")).getPath(), "file:///elsewhere/given.md");
    std::vector<URLFilePath> const inputs{URLFilePath("/in/IMG_001.jpg"), URLFilePath("/in/IMG_002.jpg")};
    EXPECT_EQ(URLFilePath::combineToFile(inputs, URLFilePath("out/")).getPath(), "file:///in/out/IMG_00.jpg");
    EXPECT_FALSE(URLFilePath::combineToFile({}, URLFilePath("out/")).isValid());
}

} // namespace
} // namespace Nimbrel::SystemCore
