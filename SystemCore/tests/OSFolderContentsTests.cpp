/*
 * Checks OSFolderContents, which lists the entries of a native folder as OSFilePath values through
 * an iterator running from begin() to end(), filtered by listing options and a file name pattern.
 * listedNames walks a listing and names each entry, real folders by their folder name and
 * everything else by file name; listedSet drops the order. The tests cover empty and missing
 * folders, dot names, normalization of the pattern, how iterators keep their pattern and position
 * when copied, the read-all mode under deletions, listByOSPath for names that paths cannot hold,
 * and the errors reported when a folder cannot be opened.
 */
#include "SystemCore/OSFolderContents.h"

#include "SystemCore/Formattable.h"
#include "SystemCore/tests/FileTestPaths.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

// The names yielded by a listing, files by their file name and folders by their folder name.
std::vector<std::string> listedNames(OSFolderContents const& contents)
{
    std::vector<std::string> names;
    for (OSFolderContents::Iterator it = contents.begin(); it != contents.end(); ++it) {
        OSFilePath const path = *it;
        EXPECT_TRUE(path.isValid());
        // A link counts as no folder here, so a link to a folder is named by getFileName, its own
        // name, rather than by the folder it leads to.
        names.push_back(path.isFolder() && !path.isSymbolicLink() ? path.getFolderName() : path.getFileName());
    }
    return names;
}

std::set<std::string> listedSet(OSFolderContents const& contents)
{
    std::vector<std::string> const names = listedNames(contents);
    return std::set<std::string>(names.begin(), names.end());
}

// Zero-pads to three digits, so 7 gives "image007.png" and every name up to 999 has the same
// length.
std::string numbered(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "image%03d.png", i);
    return name;
}

} // namespace

// An empty folder gives begin() equal to end(), and the iterator carries no error text.
TEST(OSFolderContents, EmptyFolderGivesNoEntries)
{
    NativeTemporaryFolder folder;
    OSFolderContents const contents(folderPath(folder.path()), OSFolderContents::kPlainListing);
    EXPECT_TRUE(contents.begin() == contents.end());
    EXPECT_FALSE(contents.begin() != contents.end());
    EXPECT_EQ(contents.begin().getLastError()->format(), "");
}

// Each row holds an options value, a pattern and the set of names expected. The pattern applies to
// files and to the link, and it tells case apart, so "\\.psdef$" misses "b.PSDEF"; real folders
// such as Old are listed whatever the pattern, as the "PSDEF" and "\\.psdef$" rows show.
TEST(OSFolderContents, ListingRulesFollowOptionsAndPattern)
{
    NativeTemporaryFolder folder;
    for (char const* name : {"a.psdef", "b.PSDEF", "notes.txt", ".c.psdef", ".DS_Store"}) {
        writeFileBytes(folder / name, "x");
    }
    std::filesystem::create_directory(folder / "Old");
    std::filesystem::create_directory(folder / ".hidden");
    std::filesystem::create_directory(folder / ".DS_Store.d");
    // A link to a folder is listed as a link, so the pattern applies to it.
    std::filesystem::create_directory_symlink(folder / "Old", folder / "old-link");

    struct Row {
        OSFolderContents::Options options;
        std::string pattern;
        std::set<std::string> expected;
    };
    std::vector<Row> const rows = {
        {1, ".*", {"a.psdef", "b.PSDEF", "notes.txt", "Old", "old-link"}},
        {1, "\\.psdef$", {"a.psdef", "Old"}},
        {1, "PSDEF", {"b.PSDEF", "Old"}},
        {4, ".*", {"a.psdef", "b.PSDEF", "notes.txt", "Old", "old-link"}},
        {8, ".*", {"a.psdef", "b.PSDEF", "notes.txt", ".c.psdef", "Old", "old-link", ".hidden", ".DS_Store.d"}},
        {12,
         ".*",
         {"a.psdef", "b.PSDEF", "notes.txt", ".c.psdef", ".DS_Store", "Old", "old-link", ".hidden", ".DS_Store.d"}},
        {14, "\\.psdef$", {"a.psdef", ".c.psdef", "Old", ".hidden", ".DS_Store.d"}},
    };
    for (Row const& row : rows) {
        OSFolderContents contents(folderPath(folder.path()), row.options);
        contents.setFileNamePattern(row.pattern);
        EXPECT_EQ(listedSet(contents), row.expected) << "options " << row.options << ", pattern " << row.pattern;
        // Counting the ordered names as well catches a duplicate that the set would hide.
        EXPECT_EQ(listedNames(contents).size(), row.expected.size()) << "an entry was listed twice";
    }
}

TEST(OSFolderContents, ListingByPOSIXTextAlsoNamesEntriesNoPathHolds)
{
    NativeTemporaryFolder folder;
    std::string const root = std::filesystem::canonical(folder.path()).string();
    for (char const* name : {"a.pdf", "p:q.pdf", "x\xFE.pdf", ".hidden.pdf", ".DS_Store", "sub:dir/c.pdf"}) {
        std::filesystem::create_directories((folder / name).parent_path());
        writeFileBytes(folder / name, "x");
    }
    std::filesystem::create_directory_symlink(folder / "sub:dir", folder / "dir-link");

    // Each entry as its text below the folder, with "/" when it is a folder itself.
    auto const listed = [&](std::string const& text, OSFolderContents::Options options) {
        std::set<std::string> names;
        for (auto const& entry : OSFolderContents::listByOSPath(text, options)) {
            EXPECT_EQ(entry.osPath.back() == '/', entry.isFolder) << entry.osPath;
            names.insert(entry.osPath.substr(root.size() + 1));
        }
        return names;
    };
    // The POSIX listing includes "p:q.pdf", "x\xFE.pdf" and "sub:dir/", which the iterator below
    // leaves out; the link to a folder carries no closing "/".
    EXPECT_EQ(listed(root, 1), (std::set<std::string>{"a.pdf", "p:q.pdf", "x\xFE.pdf", "sub:dir/", "dir-link"}));
    EXPECT_EQ(listed(root + "/", 12), (std::set<std::string>{"a.pdf", "p:q.pdf", "x\xFE.pdf", ".hidden.pdf",
                                                              ".DS_Store", "sub:dir/", "dir-link"}));
    // Text without a closing "/" still lists the folder's contents, and each entry carries the
    // full text below the root.
    EXPECT_EQ(listed(root + "/sub:dir", 1), (std::set<std::string>{"sub:dir/c.pdf"}));
    // The entries that paths can hold are those of the iterator.
    OSFolderContents const contents(folderPath(folder.path()), OSFolderContents::kPlainListing);
    EXPECT_EQ(listedSet(contents), (std::set<std::string>{"a.pdf", "dir-link"}));
    // A missing path and a file both list nothing.
    EXPECT_TRUE(OSFolderContents::listByOSPath(root + "/missing", 1).empty());
    EXPECT_TRUE(OSFolderContents::listByOSPath(root + "/a.pdf", 1).empty());
}

// Both names start with an e acute in different forms, so a pattern in either form must match
// both. The pattern is held composed: setting it decomposed reads it back as the composed bytes.
TEST(OSFolderContents, PatternMatchesNamesWhateverTheirNormalization)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "e\xCC\x81te.txt", "decomposed");     // e + combining acute
    writeFileBytes(folder / "\xC3\xA9t\xC3\xA9.txt", "composed"); // precomposed e acute
    writeFileBytes(folder / "other.txt", "x");

    OSFolderContents contents(folderPath(folder.path()), OSFolderContents::kPlainListing);
    contents.setFileNamePattern("^\xC3\xA9t");
    EXPECT_EQ(listedNames(contents).size(), 2u);
    contents.setFileNamePattern("^e\xCC\x81t");
    EXPECT_EQ(contents.getFileNamePattern(), "^\xC3\xA9t");
    EXPECT_EQ(listedNames(contents).size(), 2u);
}

// A file, a missing file and an empty path all leave the listing with an invalid folder path and
// no entries.
TEST(OSFolderContents, PathThatIsNoFolderListsNothing)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "file.txt", "x");
    for (OSFilePath const& path : {filePath(folder / "file.txt"), filePath(folder / "missing.txt"), OSFilePath()}) {
        OSFolderContents const contents(path, OSFolderContents::kPlainListing);
        EXPECT_FALSE(contents.getOSFilePath().isValid());
        EXPECT_TRUE(contents.begin() == contents.end());
    }
}

// An iterator keeps the pattern in force when begin() made it, so changing the pattern afterwards
// affects only later iterators.
TEST(OSFolderContents, IteratorKeepsThePatternItWasMadeWith)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "a.psdef", "x");
    writeFileBytes(folder / "b.txt", "x");
    OSFolderContents contents(folderPath(folder.path()), OSFolderContents::kPlainListing);
    contents.setFileNamePattern("\\.psdef$");
    OSFolderContents::Iterator it = contents.begin();
    contents.setFileNamePattern("\\.txt$");
    EXPECT_EQ((*it).getFileName(), "a.psdef");
    ++it;
    EXPECT_TRUE(it == contents.end());
    EXPECT_EQ(listedNames(contents), std::vector<std::string>({"b.txt"}));
}

// The pattern is compiled when begin() is called, so a bad regular expression throws there rather
// than in setFileNamePattern, and end() does not throw.
TEST(OSFolderContents, InvalidPatternThrowsOnlyForBegin)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "a.txt", "x");
    OSFolderContents contents(folderPath(folder.path()), OSFolderContents::kPlainListing);
    contents.setFileNamePattern("[abc");
    EXPECT_THROW(contents.begin(), boost::regex_error);
    EXPECT_NO_THROW(contents.end());
}

// One matching name at position 300 among 500 must be found, once and alone, in both read modes;
// the last listing checks that all 500 names come back distinct.
TEST(OSFolderContents, FindsTheOneMatchAmongManyInBothReadModes)
{
    NativeTemporaryFolder folder;
    for (int i = 1; i <= 500; ++i) writeFileBytes(folder / (i == 300 ? std::string("steps.psdef") : numbered(i)), "x");
    for (OSFolderContents::Options options : {OSFolderContents::kPlainListing, OSFolderContents::kReadAllAtOnce}) {
        OSFolderContents contents(folderPath(folder.path()), options);
        contents.setFileNamePattern("\\.psdef$");
        EXPECT_EQ(listedNames(contents), std::vector<std::string>({"steps.psdef"})) << "options " << options;
    }
    OSFolderContents const all(folderPath(folder.path()), OSFolderContents::kPlainListing);
    EXPECT_EQ(listedSet(all).size(), 500u);
}

TEST(OSFolderContents, CopyOfBatchIteratorStandsOnTheSameEntry)
{
    NativeTemporaryFolder folder;
    for (int i = 1; i <= 400; ++i) writeFileBytes(folder / numbered(i), "x");
    OSFolderContents const contents(folderPath(folder.path()), OSFolderContents::kPlainListing);
    OSFolderContents::Iterator it = contents.begin();
    // Steps 249 times from the first entry, landing well inside the 400 entries.
    for (int i = 1; i < 250; ++i) ++it;
    OSFilePath const current = *it;

    // A copy reports the same entry and advances in step with the original.
    OSFolderContents::Iterator copy(it);
    EXPECT_TRUE(copy == it);
    EXPECT_EQ(*copy, current);
    ++copy;
    ++it;
    EXPECT_EQ(*copy, *it);

    // When the entry is gone, a new copy cannot find it and stands at the end.
    OSFilePath const gone = *it;
    ASSERT_EQ(::unlink(gone.getOSPath(Posix::FilePath::kPOSIXPath).c_str()), 0);
    OSFolderContents::Iterator lost = contents.begin();
    // Assignment is the step tested here; lost starts from begin() only to have a live iterator to
    // assign over.
    lost = it;
    EXPECT_TRUE(lost == contents.end());
}

// Iterators made with different patterns differ even while they stand on the same entry, but once
// past the last entry they equal each other and end().
TEST(OSFolderContents, IteratorsWithDifferentPatternsAreEqualOnlyAtTheEnd)
{
    NativeTemporaryFolder folder;
    writeFileBytes(folder / "a.txt", "x");
    OSFolderContents first(folderPath(folder.path()), OSFolderContents::kPlainListing);
    OSFolderContents second(folderPath(folder.path()), OSFolderContents::kPlainListing);
    second.setFileNamePattern("txt");
    OSFolderContents::Iterator a = first.begin();
    OSFolderContents::Iterator b = second.begin();
    EXPECT_EQ(*a, *b);
    EXPECT_TRUE(a != b);
    ++a;
    ++b;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == second.end());
}

// In kReadAllAtOnce mode, unlinking each file as it is visited must neither skip nor repeat any of
// the 300, and the folder must end empty.
TEST(OSFolderContents, ReadAllListingIsNotDisturbedByDeletions)
{
    NativeTemporaryFolder folder;
    for (int i = 1; i <= 300; ++i) writeFileBytes(folder / numbered(i), "x");
    OSFolderContents const contents(folderPath(folder.path()), OSFolderContents::kReadAllAtOnce);
    std::set<std::string> seen;
    for (OSFolderContents::Iterator it = contents.begin(); it != contents.end(); ++it) {
        OSFilePath const path = *it;
        seen.insert(path.getFileName());
        ASSERT_EQ(::unlink(path.getOSPath(Posix::FilePath::kPOSIXPath).c_str()), 0);
    }
    EXPECT_EQ(seen.size(), 300u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A folder named .DS_Store is hidden only by its leading dot, so kIncludeDotNames alone makes it
// show.
TEST(OSFolderContents, FolderNamedLikeTheFinderFileFallsUnderTheDotRuleOnly)
{
    NativeTemporaryFolder folder;
    std::filesystem::create_directory(folder / ".DS_Store");
    EXPECT_TRUE(listedNames(OSFolderContents(folderPath(folder.path()), OSFolderContents::kPlainListing)).empty());
    EXPECT_EQ(listedNames(OSFolderContents(folderPath(folder.path()), OSFolderContents::kIncludeDotNames)),
              std::vector<std::string>({".DS_Store"}));
}

// A folder with mode 0 cannot be opened: begin() then stands on one invalid entry whose iterator
// carries the error, and a single step reaches end().
TEST(OSFolderContents, UnreadableFolderReportsTheOpeningError)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
    NativeTemporaryFolder folder;
    std::filesystem::create_directory(folder / "locked");
    writeFileBytes(folder / "locked" / "a.txt", "x");
    ::chmod((folder / "locked").c_str(), 0);
    OSFolderContents const contents(folderPath(folder / "locked"), OSFolderContents::kPlainListing);
    OSFolderContents::Iterator it = contents.begin();
    EXPECT_TRUE(it != contents.end());
    EXPECT_FALSE((*it).isValid());
    EXPECT_EQ(it.getLastError()->format(), "Macintosh Error: -5000");
    ++it;
    EXPECT_TRUE(it == contents.end());
}

TEST(OSFolderContents, FolderGoneBeforeListingReportsTheOpeningError)
{
    // The same failure path as an unreadable folder, for every user: the folder goes between the listing's
    // construction and its first iterator.
    NativeTemporaryFolder folder;
    std::filesystem::create_directory(folder / "gone");
    OSFolderContents const contents(folderPath(folder / "gone"), OSFolderContents::kPlainListing);
    std::filesystem::remove(folder / "gone");
    OSFolderContents::Iterator it = contents.begin();
    EXPECT_TRUE(it != contents.end());
    EXPECT_FALSE((*it).isValid());
    EXPECT_EQ(it.getLastError()->format(), "Macintosh Error: -43");
    ++it;
    EXPECT_TRUE(it == contents.end());
}
