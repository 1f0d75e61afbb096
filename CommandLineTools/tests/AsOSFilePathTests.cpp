#include "CommandLineTools/AsOSFilePath.h"

#include "CommandLineTools/ArgumentList.h"
#include "CommandLineTools/DirectArgumentLocator.h"
#include "CommandLineTools/OptionLocator.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using SystemCore::OSFilePath;

// The folder tree the cases work on (all names relative to the temporary folder):
//   a.pdf  b.txt  .hidden.pdf  sub/c.pdf  sub/deep/d.pdf  folder.pdf/e.txt  s*b/c.pdf
//   stars/axb*c  stars/axbyc  boxes/Box*.pdf  boxes/Box1.pdf  boxes/Box2.pdf
class AsOSFilePathTest : public testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::canonical(mFolder.path()).string();
        for (auto const* folder : {"sub/deep", "folder.pdf", "s*b", "stars", "boxes"})
            fs::create_directories(fs::path(mRoot) / folder);
        for (auto const* file : {"a.pdf", "b.txt", ".hidden.pdf", "sub/c.pdf", "sub/deep/d.pdf", "folder.pdf/e.txt",
                                 "s*b/c.pdf", "stars/axb*c", "stars/axbyc", "boxes/Box*.pdf", "boxes/Box1.pdf",
                                 "boxes/Box2.pdf"})
            Testing::writeFileBytes(fs::path(mRoot) / file, "x");
    }

    std::string at(std::string const& relative) const { return mRoot + "/" + relative; }

    // Each result as its text relative to the temporary folder ("<invalid>", or a "missing:" mark), sorted
    // when the listing order of the file system plays a part.
    Strings describe(std::vector<OSFilePath> const& paths, bool sorted) const
    {
        Strings result;
        for (auto const& path : paths) {
            std::string const text = OSFilePath::getOSPath(path, OSFilePath::kPOSIXPath);
            if (!path.isValid())
                result.push_back("<invalid>");
            else
                result.push_back((path.doesExist() ? "" : "missing:") + text.substr(mRoot.size() + 1));
        }
        if (sorted) std::sort(result.begin(), result.end());
        return result;
    }

    template <typename As>
    std::vector<OSFilePath> convert(Strings const& values) const
    {
        ArgumentList const list(values);
        As const converted{DirectArgumentLocator(list), OSFilePath()};
        std::vector<OSFilePath> paths;
        for (std::size_t i = 0; i < converted.getNrOfValues(); ++i) paths.push_back(converted.getValue(i));
        return paths;
    }

    Testing::NativeTemporaryFolder mFolder;
    std::string mRoot;
};

TEST_F(AsOSFilePathTest, ConvertsFoldersPatternsAndLiteralNames)
{
    struct Case {
        std::string value;
        Strings files;       // AsOSFilePath, sorted
        Strings withFolders; // AsOSFilePathWithFolders, sorted
    };
    std::vector<Case> const cases = {
        {"a.pdf", {"a.pdf"}, {"a.pdf"}},
        {"sub", {"<invalid>"}, {"<invalid>"}},
        {"a.pdf/", {"<invalid>"}, {"<invalid>"}},
        {"sub/", {"sub/c.pdf", "sub/deep/d.pdf"}, {"sub/"}},
        {"*.pdf", {"a.pdf", "folder.pdf/e.txt"}, {"a.pdf", "folder.pdf/"}},
        {"*", {"a.pdf", "b.txt", "folder.pdf/e.txt", "sub/c.pdf", "sub/deep/d.pdf", "s*b/c.pdf", "stars/axb*c",
               "stars/axbyc", "boxes/Box*.pdf", "boxes/Box1.pdf", "boxes/Box2.pdf"},
         {"a.pdf", "b.txt", "boxes/", "folder.pdf/", "s*b/", "stars/", "sub/"}},
        {"s*b/c.pdf", {"s*b/c.pdf"}, {"s*b/c.pdf"}},
        {"stars/a*b*c", {"stars/axb*c"}, {"stars/axb*c"}},
        {"boxes/Box*.pdf", {"boxes/Box*.pdf"}, {"boxes/Box*.pdf"}},
        {"boxes/Bo*.pdf", {"boxes/Box*.pdf", "boxes/Box1.pdf", "boxes/Box2.pdf"},
         {"boxes/Box*.pdf", "boxes/Box1.pdf", "boxes/Box2.pdf"}},
        {"nothing*", {}, {}},
        {"missing.pdf", {"missing:missing.pdf"}, {"missing:missing.pdf"}},
    };
    for (auto const& c : cases) {
        Strings expectedFiles = c.files;
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(describe(convert<AsOSFilePath>({at(c.value)}), true), expectedFiles) << c.value;
        EXPECT_EQ(describe(convert<AsOSFilePathWithFolders>({at(c.value)}), true), c.withFolders) << c.value;
    }
    EXPECT_TRUE(convert<AsOSFilePath>({""}).empty());
}

TEST_F(AsOSFilePathTest, NamesThePathRulesRefuseAreGivenByTheirText)
{
    // Legal names on the disk that no path holds: a ":" and a byte that is not UTF-8.
    for (auto const* file : {"refused/ok.pdf", "refused/p:q.pdf", "refused/r\xFE.pdf", "refused/s:t/deep.pdf",
                             "u:v.pdf"}) {
        fs::create_directories(fs::path(at(file)).parent_path());
        Testing::writeFileBytes(fs::path(at(file)), "x");
    }
    struct Case {
        std::string value;
        Strings files;       // AsOSFilePath: each result's text below the temporary folder, "(invalid)" after a
        Strings withFolders; // result that no path holds; sorted
    };
    std::vector<Case> const cases = {
        {"refused/", {"refused/ok.pdf", "refused/p:q.pdf (invalid)", "refused/r\xFE.pdf (invalid)",
                      "refused/s:t/deep.pdf (invalid)"}, {"refused/"}},
        {"refused/*.pdf", {"refused/ok.pdf", "refused/p:q.pdf (invalid)", "refused/r\xFE.pdf (invalid)"},
         {"refused/ok.pdf", "refused/p:q.pdf (invalid)", "refused/r\xFE.pdf (invalid)"}},
        {"refused/p:*", {"refused/p:q.pdf (invalid)"}, {"refused/p:q.pdf (invalid)"}},
        {"refused/s:t/", {"refused/s:t/deep.pdf (invalid)"}, {"refused/s:t/ (invalid)"}},
        {"refused/s:t/*", {"refused/s:t/deep.pdf (invalid)"}, {"refused/s:t/deep.pdf (invalid)"}},
        {"u:v.pdf", {"u:v.pdf (invalid)"}, {"u:v.pdf (invalid)"}},
        // Not a folder, though written as one; a folder not written as one: the value as it is, not walked.
        {"u:v.pdf/", {"u:v.pdf/ (invalid)"}, {"u:v.pdf/ (invalid)"}},
        {"refused/s:t", {"refused/s:t (invalid)"}, {"refused/s:t (invalid)"}},
    };
    auto const describeTexts = [&](auto const& converted) {
        Strings result;
        for (std::size_t i = 0; i < converted.getNrOfValues(); ++i) {
            std::string const text = converted.getOSPath(i);
            EXPECT_EQ(text.rfind(mRoot + "/", 0), 0u) << text;
            result.push_back(text.substr(mRoot.size() + 1) + (converted.getValue(i).isValid() ? "" : " (invalid)"));
        }
        std::sort(result.begin(), result.end());
        return result;
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        ArgumentList const list(Strings{at(c.value)});
        EXPECT_EQ(describeTexts(AsOSFilePath(DirectArgumentLocator(list), OSFilePath())), c.files);
        EXPECT_EQ(describeTexts(AsOSFilePathWithFolders(DirectArgumentLocator(list), OSFilePath())), c.withFolders);
    }
}

TEST_F(AsOSFilePathTest, KeepsTheOrderOfValuesAndTheirOptions)
{
    ArgumentList const list(Strings{"-x", at("b.txt"), at("missing.pdf"), "-y", at("sub/"), at("a.pdf")});
    AsOSFilePath const converted{DirectArgumentLocator(list), OSFilePath()};
    ASSERT_EQ(converted.getNrOfValues(), 5u);
    std::vector<OSFilePath> paths;
    for (std::size_t i = 0; i < 5; ++i) paths.push_back(converted.getValue(i));
    Strings const described = describe(paths, false);
    EXPECT_EQ(described[0], "b.txt");
    EXPECT_EQ(described[1], "missing:missing.pdf");
    EXPECT_EQ(described[4], "a.pdf");
    Strings const folderFiles = describe({paths[2], paths[3]}, true);
    EXPECT_EQ(folderFiles, (Strings{"sub/c.pdf", "sub/deep/d.pdf"}));

    EXPECT_EQ(converted.getArgumentList(0).getAllArguments(), (Strings{"-x"}));
    EXPECT_EQ(converted.getArgumentList(2).getAllArguments(), (Strings{"-x", "-y"}));
    EXPECT_EQ(converted.getArgumentList(4).getAllArguments(), (Strings{"-x", "-y"}));
    EXPECT_TRUE(converted.getArgumentList(5).getAllArguments().empty());
    EXPECT_FALSE(converted.getValue(5).isValid());

    // Each result names the value it came from, so that a message can name the file as the user wrote it.
    Strings sources;
    for (std::size_t i = 0; i < 6; ++i) sources.push_back(converted.getSourceValue(i));
    EXPECT_EQ(sources, (Strings{at("b.txt"), at("missing.pdf"), at("sub/"), at("sub/"), at("a.pdf"), ""}));
}

// What a value named but could not give is kept apart, where its files would have been among the results.
TEST_F(AsOSFilePathTest, KeepsApartFoldersThatCannotBeListedAndPatternsWithoutMatch)
{
    // Folders one inside the other, made through descriptors, until the path of the deepest is longer than the
    // system takes (the others' are not).
    fs::create_directory(at("long"));
    int folder = ::open(at("long").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::string const name(200, 'n');
    std::size_t depth = 0;
    for (std::size_t length = at("long").size(); length < PATH_MAX; length += name.size() + 1, ++depth) {
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0);
        int const inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        ASSERT_GE(inner, 0);
        folder = inner;
    }
    ::close(folder);
    std::string tooLong = at("long") + "/";
    for (std::size_t i = 0; i < depth; ++i) tooLong += name + "/";

    Strings const values = {at("a.pdf"), at("nothing*"), at("sub/"), at("missing/*.pdf"), at("long/"), at("b.txt")};
    ArgumentList const list(values);
    auto const describeUnlisted = [](auto const& converted) {
        Strings result;
        for (Unlisted const& unlisted : converted.getUnlisted())
            result.push_back(std::to_string(unlisted.position) + " " + std::to_string(unlisted.sourceIndex) + " " +
                             unlisted.osPath + " " + std::to_string(unlisted.error));
        return result;
    };
    // Results: a.pdf, the two files of sub/, b.txt; the folders of long/ hold no file.
    AsOSFilePath const files{DirectArgumentLocator(list), OSFilePath()};
    ASSERT_EQ(files.getNrOfValues(), 4u);
    EXPECT_EQ(describeUnlisted(files), (Strings{"1 1 " + at("nothing*") + " 0", "3 3 " + at("missing/") + " " +
                                                    std::to_string(ENOENT),
                                                "3 4 " + tooLong + " " + std::to_string(ENAMETOOLONG)}));
    // Folders kept as they are: a.pdf, sub/, long/, b.txt.
    AsOSFilePathWithFolders const withFolders{DirectArgumentLocator(list), OSFilePath()};
    ASSERT_EQ(withFolders.getNrOfValues(), 4u);
    EXPECT_EQ(describeUnlisted(withFolders),
              (Strings{"1 1 " + at("nothing*") + " 0", "2 3 " + at("missing/") + " " + std::to_string(ENOENT)}));

    // Removed through descriptors as well, the deepest first.
    std::function<void(int)> const removeBelow = [&](int parent) {
        int const inner = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (inner < 0) return;
        removeBelow(inner);
        ::close(inner);
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    };
    int const top = ::open(at("long").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeBelow(top);
    ::close(top);
}

TEST_F(AsOSFilePathTest, ResolvesRelativeTextsAgainstTheCurrentFolder)
{
    fs::path const previous = fs::current_path();
    fs::current_path(mRoot);
    Strings const described = describe(convert<AsOSFilePathWithFolders>({"a.pdf", "sub/", "*.txt"}), false);
    fs::current_path(previous);
    EXPECT_EQ(described, (Strings{"a.pdf", "sub/", "b.txt"}));
}

TEST_F(AsOSFilePathTest, OptionValuesFallBackToTheDefault)
{
    OSFilePath const fallback(at("a.pdf"), OSFilePath::kPOSIXPath);
    ArgumentList const list(Strings{"-commands=" + at("b.txt"), "-empty"});

    AsOSFilePath const absent(OptionLocator(list, "-logconfig", OptionLocator::kAttached), fallback);
    EXPECT_FALSE(absent.hasValues());
    EXPECT_EQ(absent.getNrOfValues(), 0u);
    EXPECT_EQ(absent.getValue(0), fallback);

    AsOSFilePath const commands(OptionLocator(list, "-commands", OptionLocator::kAttached), fallback);
    ASSERT_EQ(commands.getNrOfValues(), 1u);
    EXPECT_EQ(describe({commands.getValue(0)}, false), (Strings{"b.txt"}));

    // A value that converts to nothing still counts as given; the default stands in for the missing result.
    AsOSFilePath const empty(OptionLocator(list, "-empty", OptionLocator::kAttached), fallback);
    EXPECT_TRUE(empty.hasValues());
    EXPECT_EQ(empty.getNrOfValues(), 0u);
    EXPECT_EQ(empty.getValue(0), fallback);
}

} // namespace
} // namespace Nimbrel::CommandLineTools
