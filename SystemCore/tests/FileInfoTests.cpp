/*
 * Checks OSFileInfo against real files written to a native temporary folder. It covers the integer
 * codes for executable, writable and visible, sizes and times that follow symbolic links, and the
 * refusal of paths that are not native. It also covers MIME type detection from leading bytes, XML
 * root namespaces, JSON content and the name's extension. Some failures also leave a formatted
 * error in getLastError. Tests that need a non-root user or immutable files skip themselves when
 * the machine cannot provide them.
 */
#include "SystemCore/OSFileInfo.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/Formattable.h"
#include "SystemCore/RelativeFilePath.h"
#include "SystemCore/tests/FileTestPaths.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::filePath;
using Nimbrel::Testing::folderPath;
using Nimbrel::Testing::NativeTemporaryFolder;
using Nimbrel::Testing::writeFileBytes;

namespace {

void setMode(std::filesystem::path const& path, mode_t mode)
{
    // ASSERT_EQ needs a void function. On failure it returns from this helper only, and the
    // calling test goes on.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

} // namespace

// isFileExecutable looks at the owner execute bit alone. It gives 0 when that bit is set and 1
// when it is not, whatever group and others may do.
TEST(FileInfo, ExecutableFollowsTheOwnerExecuteBit)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "tool", "#!/bin/sh\n");
    OSFileInfo const info;
    struct Row {
        mode_t mode;
        int executable;
    };
    // In these rows 0100 counts as executable and 0011 does not, which shows that only the owner
    // bit decides. chmod runs before every query, so the rows do not depend on each other.
    for (Row const row : {Row {0644, 1}, Row {0755, 0}, Row {0100, 0}, Row {0011, 1}}) {
        setMode(folder / "tool", row.mode);
        EXPECT_EQ(info.isFileExecutable(filePath(folder / "tool")), row.executable) << std::oct << row.mode;
    }
    // A missing item and a folder both give 2.
    EXPECT_EQ(info.isFileExecutable(filePath(folder / "missing")), 2);
    EXPECT_EQ(info.isFileExecutable(folderPath(folder.path())), 2);
}

TEST(FileInfo, WritableAnswersWhatThisProcessMayDo)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "file.txt", "x");
    OSFileInfo const info;
    // 0 means writable. It covers both an existing file the process may write and a missing file
    // that could be created in its folder.
    EXPECT_EQ(info.isFileWritable(filePath(folder / "file.txt")), 0);
    EXPECT_EQ(info.isFileWritable(filePath(folder / "new.txt")), 0);

    // A folder is no file: the question cannot be answered.
    EXPECT_EQ(info.isFileWritable(folderPath(folder.path())), 3);
    // The folder case also records an error in getLastError, which is compared by its formatted
    // text.
    EXPECT_EQ(info.getLastError()->format(), "Macintosh Error: -50");
}

TEST(FileInfo, ReadOnlyFileAndClosedFolderAreNotWritable)
{
    // The superuser passes permission checks whatever the mode, so the codes 1 and 2 could not be
    // seen.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write everything";
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "file.txt", "x");
    OSFileInfo const info;
    setMode(folder / "file.txt", 0444);
    // 1 means the file exists but cannot be written.
    EXPECT_EQ(info.isFileWritable(filePath(folder / "file.txt")), 1);
    // A folder that lets its owner search but not write: no new file can be made there.
    std::filesystem::create_directory(folder / "closed");
    setMode(folder / "closed", 0555);
    // 2 means the file does not exist and its folder does not allow creating it.
    EXPECT_EQ(info.isFileWritable(filePath(folder / "closed" / "new.txt")), 2);
}

TEST(FileInfo, ImmutableFileAndFolderAreNotWritable)
{
    // The same answers for every user, the superuser included: nobody may change an immutable item.
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "file.txt", "x");
    std::filesystem::create_directory(folder / "fixed");
    // Setting the immutable attribute may not succeed on every machine. active() is checked before
    // any expectation, and the test skips when either guard failed.
    Nimbrel::Testing::ScopedImmutable const lockedFile(folder / "file.txt");
    Nimbrel::Testing::ScopedImmutable const lockedFolder(folder / "fixed");
    if (!lockedFile.active() || !lockedFolder.active()) GTEST_SKIP() << "cannot make files immutable here";
    OSFileInfo const info;
    EXPECT_EQ(info.isFileWritable(filePath(folder / "file.txt")), 1);
    EXPECT_EQ(info.isFileWritable(filePath(folder / "fixed" / "new.txt")), 2);
    // Making a file or a subfolder immutable leaves its parent writable, so a new file there still
    // gives 0.
    EXPECT_EQ(info.isFileWritable(filePath(folder / "new.txt")), 0);
}

TEST(FileInfo, VisibilityDependsOnTheName)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / ".hidden", "x");
    writeFileBytes(folder / "shown.txt", "x");
    std::filesystem::create_directory(folder / ".git");
    OSFileInfo const info;
    // A name that begins with a dot gives 1 for files and folders alike. Other names give 0, and a
    // missing item or an empty path gives 2.
    EXPECT_EQ(info.isVisibleForUser(filePath(folder / ".hidden")), 1);
    EXPECT_EQ(info.isVisibleForUser(folderPath(folder / ".git")), 1);
    EXPECT_EQ(info.isVisibleForUser(filePath(folder / "shown.txt")), 0);
    EXPECT_EQ(info.isVisibleForUser(folderPath(folder.path())), 0);
    EXPECT_EQ(info.isVisibleForUser(filePath(folder / "missing.txt")), 2);
    EXPECT_EQ(info.isVisibleForUser(OSFilePath()), 2);
}

TEST(FileInfo, SizesAndTimesFollowLinks)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "ten.bin", "0123456789");
    std::filesystem::create_symlink(folder / "ten.bin", folder / "link");
    OSFileInfo const info;
    // The size of a link is the size of its target. A folder and a missing item both give 0 rather
    // than an error.
    EXPECT_EQ(info.getFileSize(filePath(folder / "ten.bin")), 10u);
    EXPECT_EQ(info.getFileSize(filePath(folder / "link")), 10u);
    EXPECT_EQ(info.getFileSize(folderPath(folder.path())), 0u);
    EXPECT_EQ(info.getFileSize(filePath(folder / "missing")), 0u);

    // utimbuf holds the access time first and the modification time second. Only the second is
    // expected back.
    utimbuf const times {1000000000, 1234567890};
    ASSERT_EQ(::utime((folder / "ten.bin").c_str(), &times), 0);
    EXPECT_EQ(info.getModificationTime(filePath(folder / "ten.bin")), 1234567890);
    EXPECT_EQ(info.getModificationTime(filePath(folder / "link")), 1234567890);
    EXPECT_EQ(info.getModificationTime(filePath(folder / "missing")), 0);
    // utimensat also takes access first and modification second, here with nanoseconds, so the
    // precise query must return tv_nsec as well.
    std::timespec const precise[2] = {{1000000000, 0}, {1234567890, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "ten.bin").c_str(), precise, 0), 0);
    for (char const* name : {"ten.bin", "link"}) {
        std::timespec const modified = info.getPreciseModificationTime(filePath(folder / name));
        EXPECT_EQ(modified.tv_sec, 1234567890) << name;
        EXPECT_EQ(modified.tv_nsec, 123456789) << name;
    }
    // A missing file gives a zero time, not an exception.
    EXPECT_EQ(info.getPreciseModificationTime(filePath(folder / "missing")).tv_sec, 0);

    // The "creation" time is the time of the last status change, so a change of mode moves it.
    std::time_t const before = std::time(nullptr);
    setMode(folder / "ten.bin", 0600);
    // Only a lower bound can be checked, because chmod sets the status change time to the moment
    // it runs.
    EXPECT_GE(info.getCreationTime(filePath(folder / "ten.bin")), before);
    EXPECT_EQ(info.getCreationTime(filePath(folder / "missing")), 0);
}

TEST(FileInfo, PathsOfAnotherKindAreRefused)
{
    OSFileInfo const info;
    RelativeFilePath const relative("a/b.txt", RelativeFilePath::kSlash);
    ASSERT_TRUE(relative.isFile());
    // A relative path is not native, so the query throws instead of returning a code, and it still
    // records an error for getLastError.
    EXPECT_THROW(info.isFileWritable(relative), Exceptions::ImplementationMismatch);
    EXPECT_EQ(info.getLastError()->format(), "Macintosh Error: -50");
    EXPECT_THROW(info.isFileExecutable(relative), Exceptions::ImplementationMismatch);
}

TEST(OSFileInfo, DetectsTypesFromContentAndName)
{
    // The 40 spaces follow most signatures. Rows without them test content that ends where the
    // signature or the text ends.
    std::string const pad(40, ' ');
    // Puts a declaration and a comment before the root element, and an extra attribute after
    // xmlns. Detection therefore has to get past the prolog and find the namespace among the
    // root's attributes.
    auto xmlWithNamespace = [](std::string const& uri) {
        return "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<root xmlns=\"" + uri + "\" a=\"b\">\n</root>\n";
    };
    struct Row {
        std::string name;
        std::string content;
        std::set<std::string> types;
        std::string mostSpecific;
    };
    // Each XML row keeps text/xml in its set. A namespace that is recognised adds a more specific
    // type, and getMimeType returns that type.
    std::string const xml = "text/xml";
    // The rows show what a name can do. An extension can add a type, as .ai does. It can stand in
    // for the content's type, as .ppp and .xls do. It can reorder which type is most specific, as
    // .eps does against the same header in a .bin file. A .pdf name detects nothing in plain text,
    // while .txt gives text/plain. "{ }" in a .bin file is JSON, but "{ }" followed by a newline
    // is JSON only under .json. A document_type key selects its type at any position. Empty files
    // are typed only by some extensions.
    std::vector<Row> const rows = {
        // Signatures, with a name that adds nothing.
        {"a.bin", "%PDF-1.7\n" + pad, {"application/pdf"}, "application/pdf"},
        {"a.bin", std::string("MM\0*", 4) + pad, {"image/tiff"}, "image/tiff"},
        {"a.bin", std::string("II*\0", 4) + pad, {"image/tiff"}, "image/tiff"},
        {"a.bin", "\xFF\xD8\xFF\xE0" + pad, {"image/jpeg"}, "image/jpeg"},
        {"a.bin", "\x89PNG\r\n" + pad, {"image/png"}, "image/png"},
        {"a.bin", "BM" + pad, {"image/bmp"}, "image/bmp"},
        {"a.bin", "GIF89a" + pad, {"image/gif"}, "image/gif"},
        {"a.bin", "<?xml version=\"1.0\"?><doc/>", {xml}, xml},
        {"a.bin", std::string("<\0?\0x\0m\0l\0 \0", 12) + pad, {xml}, xml},
        {"a.bin", std::string("\0<\0?\0x\0m\0l\0 ", 12) + pad, {xml}, xml},
        {"a.bin", std::string("<\0\0\0?\0\0\0x\0\0\0m\0\0\0l\0\0\0", 20) + pad, {xml}, xml},
        {"a.bin", std::string("\0\0\0<\0\0\0?\0\0\0x\0\0\0m\0\0\0l", 20) + pad, {xml}, xml},
        {"a.bin", "%!PS-Adobe-3.0\n" + pad, {"application/postscript"}, "application/postscript"},
        {"a.bin", "ArtW" + pad, {"application/artpro"}, "application/artpro"},
        {"a.bin", "WtrA" + pad, {"application/artpro"}, "application/artpro"},
        {"a.bin", "\xD0\xCF\x11\xE0" + pad, {"application/msword"}, "application/msword"},
        {"a.bin", "!PEL" + pad, {"application/ic3d-ic3"}, "application/ic3d-ic3"},
        {"a.bin", "PK\x03\x04" + pad, {"application/zip"}, "application/zip"},
        {"a.bin", std::string("\0\x05\x16\0", 4) + pad, {"application/applefile"}, "application/applefile"},
        {"a.bin", std::string("\0\x05\x16\x07", 4) + pad, {"multipart/appledouble"}, "multipart/appledouble"},
        {"a.bin", "$BOF" + pad, {"application/x-cad-cff2"}, "application/x-cad-cff2"},
        {"a.bin", std::string(36, '\0') + "acsp" + pad, {"application/vnd.iccprofile"}, "application/vnd.iccprofile"},
        {"a.bin", "% CSC gammut file\n", {"application/vnd.nimbrel-csc"}, "application/vnd.nimbrel-csc"},
        {"a.bin", "%CSC gamut file\n", {"application/vnd.nimbrel-csc"}, "application/vnd.nimbrel-csc"},
        {"a.bin", "%jlyt" + pad, {"application/vnd.hp-jlyt"}, "application/vnd.hp-jlyt"},
        {"a.bin", "ttcf" + pad, {"application/x-font-truetype"}, "application/x-font-truetype"},
        // A row needs all its bytes: three bytes of a four-byte signature are no match.
        {"a.bin", "%PD", {}, ""},
        // Namespaces of XML root elements, compared without regard to case.
        {"a.xml",
         xmlWithNamespace("http://www.CIP4.org/JDFSchema_1_1"),
         {xml, "application/vnd.cip4-jdf+xml"},
         "application/vnd.cip4-jdf+xml"},
        {"a.xml",
         xmlWithNamespace("http://www.CIP4.org/JMFSchema_1_1"),
         {xml, "application/vnd.cip4-jmf+xml"},
         "application/vnd.cip4-jmf+xml"},
        {"a.xml",
         xmlWithNamespace("http://www.collada.org/2005/11/COLLADASchema"),
         {xml, "model/vnd.collada+xml"},
         "model/vnd.collada+xml"},
        {"a.xml",
         xmlWithNamespace("http://www.collada.org/2008/03/COLLADASchema"),
         {xml, "model/vnd.collada+xml"},
         "model/vnd.collada+xml"},
        {"a.xml",
         xmlWithNamespace("https://www.nimbrel.com/MX3ProfileSchema"),
         {xml, "application/vnd.nimbrel-mx3+xml"},
         "application/vnd.nimbrel-mx3+xml"},
        {"a.xml",
         xmlWithNamespace("https://www.nimbrel.com/MX4ProfileSchema"),
         {xml, "application/vnd.nimbrel-mx4+xml"},
         "application/vnd.nimbrel-mx4+xml"},
        {"a.xml",
         xmlWithNamespace("https://www.nimbrel.com/ColorantDefinitionSchema"),
         {xml, "application/vnd.nimbrel-cdb+xml"},
         "application/vnd.nimbrel-cdb+xml"},
        {"a.xml",
         xmlWithNamespace("https://www.nimbrel.com/GamutProfileSchema"),
         {xml, "application/vnd.nimbrel-csc+xml"},
         "application/vnd.nimbrel-csc+xml"},
        {"a.xml",
         xmlWithNamespace("https://www.nimbrel.com/MXTransformation"),
         {xml, "application/vnd.nimbrel-tramx+xml"},
         "application/vnd.nimbrel-tramx+xml"},
        {"a.xml",
         xmlWithNamespace("urn:oasis:names:tc:xliff:document:1.2"),
         {xml, "application/x-xliff+xml"},
         "application/x-xliff+xml"},
        {"a.xml",
         xmlWithNamespace("http://docs.oasis-open.org/xliff/v1.2/os/xliff-core-1.2-strict.xsd"),
         {xml, "application/x-xliff+xml"},
         "application/x-xliff+xml"},
        {"a.xml", xmlWithNamespace("http://www.w3.org/2000/svg"), {xml, "image/svg+xml"}, "image/svg+xml"},
        {"a.xml", xmlWithNamespace("http://example.org/other"), {xml}, xml},
        // Refinement by the name's extension.
        {"drawing.ai",
         "%PDF-1.5\n" + pad,
         {"application/pdf", "application/vnd.adobe.illustrator"},
         "application/vnd.adobe.illustrator"},
        {"check.ppp", "%PDF-1.5\n" + pad, {"application/vnd.enfocus-preflight"}, "application/vnd.enfocus-preflight"},
        {"a.bin", "%!PS-Adobe-3.0 EPSF-3.0\n", {"image/epsf", "application/postscript"}, "application/postscript"},
        {"a.eps", "%!PS-Adobe-3.0\n" + pad, {"application/postscript", "image/epsf"}, "image/epsf"},
        {"app.war",
         "PK\x03\x04" + pad,
         {"application/zip", "application/java-web-archive", "application/java-archive"},
         "application/java-archive"},
        {"sheet.xls", "\xD0\xCF\x11\xE0" + pad, {"application/vnd.ms-excel"}, "application/vnd.ms-excel"},
        {"plain.pdf", "just some text\n", {}, ""},
        {"plain.txt", "just some text\n", {"text/plain"}, "text/plain"},
        {"braces.bin", "{ }", {"application/json"}, "application/json"},
        {"braces.bin", "{ }\n", {}, ""},
        {"braces.json", "{ }\n", {"application/json"}, "application/json"},
        {"steps.bin",
         "{\"document_type\": \"application/vnd.nimbrel-processingstepdefinition+json\", \"x\": 1}",
         {"application/json", "application/vnd.nimbrel-processingstepdefinition+json"},
         "application/vnd.nimbrel-processingstepdefinition+json"},
        {"steps.psdef",
         "{\"x\": 1, \"document_type\": \"application/vnd.nimbrel-processingstepdefinition+json\"}",
         {"application/json", "application/vnd.nimbrel-processingstepdefinition+json"},
         "application/vnd.nimbrel-processingstepdefinition+json"},
        {"empty.css", "", {"text/css"}, "text/css"},
        {"empty.png", "", {}, ""},
    };
    NativeTemporaryFolder folder;
    OSFileInfo const info;
    int index = 0;
    for (Row const& row : rows) {
        // Every row gets its own numbered subfolder, so the rows that share the name a.bin do not
        // overwrite each other.
        std::filesystem::path const sub = folder / std::to_string(index++);
        std::filesystem::create_directory(sub);
        writeFileBytes(sub / row.name, row.content);
        OSFilePath const path = filePath(sub / row.name);
        // The row index is printed because many rows share a name.
        EXPECT_EQ(info.getMimeTypes(path), row.types) << "row " << index - 1 << ": " << row.name;
        EXPECT_EQ(info.getMimeType(path), row.mostSpecific) << "row " << index - 1 << ": " << row.name;
        // checkMimeType accepts every type in the set, not only the most specific one.
        for (std::string const& type : row.types) EXPECT_TRUE(info.checkMimeType(path, type));
    }
}

TEST(OSFileInfo, LinkGivesItsTargetsTypes)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "page.ai", "%PDF-1.4\n");
    std::filesystem::create_symlink(folder / "page.ai", folder / "link.bin");
    OSFileInfo const info;
    // The link's own .bin name adds nothing. The type comes from the target's content and its .ai
    // name, which together give the refined type.
    EXPECT_EQ(info.getMimeType(filePath(folder / "link.bin")), "application/vnd.adobe.illustrator");
    // A missing file gives an empty set, and checkMimeType gives false instead of throwing.
    EXPECT_TRUE(info.getMimeTypes(filePath(folder / "missing.pdf")).empty());
    EXPECT_FALSE(info.checkMimeType(filePath(folder / "missing.pdf"), "application/pdf"));
}

TEST(OSFileInfo, OnlyRegularFilesAreRead)
{
    // Opening a FIFO for reading would wait for a writer that never comes.
    NativeTemporaryFolder folder;
    // The FIFO's .pdf name and the link's .json name would each suggest a type. Empty results show
    // that an item which is not a regular file gets no type, not even from its name.
    ASSERT_EQ(::mkfifo((folder / "pipe.pdf").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "pipe.pdf", folder / "link.json");
    OSFileInfo const info;
    for (char const* name : {"pipe.pdf", "link.json"}) {
        EXPECT_TRUE(info.getMimeTypes(filePath(folder / name)).empty()) << name;
        EXPECT_EQ(info.getMimeType(filePath(folder / name)), "") << name;
    }
}
