/*
 * Tests the recursive folder walk on a fresh temporary tree. Each test builds files, folders and
 * symbolic links below mRoot. It then either iterates the walk with begin and end, or calls visit
 * with a RecordingVisitor whose replies steer it. Paths become root-relative text through name, so
 * expectations compare short strings such as "b/d/". The order of siblings is not fixed, so tests
 * sort the results or check only relative order with before. Both the iteration loop and the
 * visitor cap their work, so a walk caught in a link cycle fails instead of hanging.
 */
#include "SystemCore/OSFolderTreeContents.h"

#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Reply = OSFolderTreeContents::Visitor::Reply;

class OSFolderTreeContentsTest : public testing::Test {
protected:
    // The root is made canonical so that the prefix which name cuts off by length has exactly one
    // spelling.
    void SetUp() override { mRoot = fs::canonical(mFolder.path()).string(); }

    // create_directories makes every missing level, so "b/d" makes both b and d.
    void makeFolder(std::string const& relative) { fs::create_directories(fs::path(mRoot) / relative); }
    // Each file holds one byte, because only names and kinds matter to the walk.
    void makeFile(std::string const& relative) { Testing::writeFileBytes(fs::path(mRoot) / relative, "x"); }
    void makeLink(std::string const& target, std::string const& relative)
    {
        // The target is stored as given, so a relative target such as "../real" resolves from the
        // link's own folder, not from mRoot.
        fs::create_symlink(target, fs::path(mRoot) / relative);
    }

    OSFolderTreeContents tree(std::string const& relative = "") const
    {
        // With the default empty argument the path is mRoot plus "/", the root itself. A trailing
        // "/" in relative, as in "walk/", marks a folder, while "file.txt" names a file.
        return OSFolderTreeContents(OSFilePath(mRoot + "/" + relative, OSFilePath::kPOSIXPath),
                                    OSFolderContents::kPlainListing);
    }

    // The text of a path below the root, folders ending in "/".
    std::string name(OSFilePath const& path) const
    {
        std::string const text = OSFilePath::getOSPath(path, OSFilePath::kPOSIXPath);
        // A path is cut only when it is longer than mRoot. For example, mRoot + "/b/d/" gives
        // "b/d/". The root's own text, mRoot + "/", is one longer than mRoot and so gives "",
        // which the last test relies on.
        return text.size() > mRoot.size() ? text.substr(mRoot.size() + 1) : text;
    }

    Strings iterate(OSFolderTreeContents const& walk) const
    {
        Strings result;
        // Bounded, so that a walk caught in a cycle fails instead of running on.
        for (auto it = walk.begin(), end = walk.end(); it != end && result.size() < 100; ++it)
            result.push_back(name(*it));
        return result;
    }

    static bool before(Strings const& list, std::string const& first, std::string const& second)
    {
        auto const a = std::find(list.begin(), list.end(), first);
        auto const b = std::find(list.begin(), list.end(), second);
        // Gives false when either entry is missing, so EXPECT_TRUE(before(...)) also checks that
        // both are present.
        return a != list.end() && b != list.end() && a < b;
    }

    Testing::NativeTemporaryFolder mFolder;
    std::string mRoot;
};

// Records every callback as "kind:path" and answers from a table of replies by path.
class RecordingVisitor : public OSFolderTreeContents::Visitor {
public:
    // The name function comes from the fixture, because the visitor cannot reach the fixture's
    // members itself.
    RecordingVisitor(std::vector<std::pair<std::string, Reply>> replies,
                     std::function<std::string(OSFilePath const&)> name)
        : mReplies(std::move(replies)), mName(std::move(name))
    {
    }

    Reply visitFile(OSFilePath const& file) override { return record("file", file); }
    Reply visitFolder(OSFilePath const& folder) override { return record("folder", folder); }
    Reply visitSymbolicLink(OSFilePath const& link) override { return record("link", link); }
    // open and close are recorded through record too, but their reply is dropped.
    void openFolder(OSFilePath const& folder) override { record("open", folder); }
    void closeFolder(OSFilePath const& folder) override { record("close", folder); }

    Strings events;

private:
    Reply record(std::string const& kind, OSFilePath const& path)
    {
        std::string const text = mName(path);
        events.push_back(kind + ":" + text);
        // The cap is checked before the table lookup, so even a kFollow entry is overridden once
        // 500 events are reached.
        if (events.size() > 500) return OSFolderTreeContents::Visitor::kStop; // caught in a cycle
        // The first pair whose key matches wins, and a path with no entry gets kContinue.
        for (auto const& [key, reply] : mReplies)
            if (key == kind + ":" + text) return reply;
        return OSFolderTreeContents::Visitor::kContinue;
    }

    std::vector<std::pair<std::string, Reply>> mReplies;
    std::function<std::string(OSFilePath const&)> mName;
};

TEST_F(OSFolderTreeContentsTest, EmptyOrInvalidRootsWalkNothing)
{
    makeFolder("empty");
    makeFile("file.txt");
    // The three roots are an empty folder, a file and a missing folder. Each must yield no items
    // and no callbacks, and visit must still answer kContinue.
    for (auto const* root : {"empty/", "file.txt", "missing/"}) {
        OSFolderTreeContents const walk = tree(root);
        EXPECT_TRUE(walk.begin() == walk.end()) << root;
        RecordingVisitor visitor({}, [this](OSFilePath const& p) { return name(p); });
        EXPECT_EQ(walk.visit(visitor), OSFolderTreeContents::Visitor::kContinue) << root;
        EXPECT_TRUE(visitor.events.empty()) << root;
    }
    // A file given as the root leaves the walk with an invalid root path.
    EXPECT_FALSE(tree("file.txt").getOSFilePath().isValid());
}

TEST_F(OSFolderTreeContentsTest, IteratesInPreOrderAndVisitsWithOpenAndClose)
{
    makeFile("a");
    makeFolder("b/d");
    makeFile("b/c");
    makeFile("b/d/e");
    makeFile(".hidden");

    Strings const items = iterate(tree());
    Strings sorted = items;
    std::sort(sorted.begin(), sorted.end());
    // ".hidden" is absent, so names starting with a dot are left out of the listing.
    EXPECT_EQ(sorted, (Strings{"a", "b/", "b/c", "b/d/", "b/d/e"}));
    EXPECT_TRUE(before(items, "b/", "b/c"));
    EXPECT_TRUE(before(items, "b/d/", "b/d/e"));

    RecordingVisitor visitor({}, [this](OSFilePath const& p) { return name(p); });
    EXPECT_EQ(tree().visit(visitor), OSFolderTreeContents::Visitor::kContinue);
    Strings const& events = visitor.events;
    auto const folder = std::find(events.begin(), events.end(), "folder:b/");
    ASSERT_NE(folder, events.end());
    // This guards the dereference on the next line, since "folder:b/" could be the last event.
    ASSERT_LT(folder + 1, events.end());
    // The open callback comes immediately after its folder callback, with nothing in between.
    EXPECT_EQ(*(folder + 1), "open:b/");
    EXPECT_TRUE(before(events, "open:b/", "file:b/c"));
    EXPECT_TRUE(before(events, "file:b/d/e", "close:b/d/"));
    EXPECT_TRUE(before(events, "close:b/d/", "close:b/"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "file:a"), 1);
    EXPECT_EQ(events.size(), 9u); // 3 files, 2 folders, 2 opens, 2 closes; the dot name is not listed
}

TEST_F(OSFolderTreeContentsTest, AppliesThePatternToFilesAtEveryLevel)
{
    makeFolder("sub");
    makeFile("a.pdf");
    makeFile("b.txt");
    makeFile("sub/c.pdf");
    makeFile("sub/d.txt");
    OSFolderTreeContents walk = tree();
    walk.setFileNamePattern("\\.pdf$");
    // The pattern text is stored and returned unchanged.
    EXPECT_EQ(walk.getFileNamePattern(), "\\.pdf$");
    Strings items = iterate(walk);
    std::sort(items.begin(), items.end());
    // Folders are listed whatever their names, as in every folder listing, so their files are reached.
    EXPECT_EQ(items, (Strings{"a.pdf", "sub/", "sub/c.pdf"}));
}

TEST_F(OSFolderTreeContentsTest, RepliesSkipAndStopTheWalk)
{
    makeFolder("b/d");
    makeFile("b/c");
    makeFile("b/d/e");

    RecordingVisitor skipping({{"folder:b/d/", OSFolderTreeContents::Visitor::kSkip}},
                              [this](OSFilePath const& p) { return name(p); });
    // A skip on one folder does not end the walk: visit still answers kContinue, and the sibling
    // file b/c is visited.
    EXPECT_EQ(tree().visit(skipping), OSFolderTreeContents::Visitor::kContinue);
    EXPECT_EQ(std::count(skipping.events.begin(), skipping.events.end(), "file:b/d/e"), 0);
    EXPECT_EQ(std::count(skipping.events.begin(), skipping.events.end(), "open:b/d/"), 0);
    EXPECT_EQ(std::count(skipping.events.begin(), skipping.events.end(), "file:b/c"), 1);

    RecordingVisitor stopping({{"file:b/d/e", OSFolderTreeContents::Visitor::kStop}},
                              [this](OSFilePath const& p) { return name(p); });
    // A stop is passed up as visit's own answer.
    EXPECT_EQ(tree().visit(stopping), OSFolderTreeContents::Visitor::kStop);
    Strings const& events = stopping.events;
    auto const stop = std::find(events.begin(), events.end(), "file:b/d/e");
    ASSERT_NE(stop, events.end());
    // After the stop, only the closes of the folders still open follow, innermost first.
    EXPECT_EQ(Strings(stop + 1, events.end()), (Strings{"close:b/d/", "close:b/"}));
}

TEST_F(OSFolderTreeContentsTest, FollowsLinksToFoldersOnlyWhenAskedAndNeverInACycle)
{
    makeFolder("real");
    makeFile("real/inside");
    makeFolder("walk");
    makeLink("../real", "walk/link");
    makeLink("..", "walk/up"); // leads back to the root: a cycle when followed

    OSFolderTreeContents plain = tree("walk/");
    Strings notFollowed = iterate(plain);
    std::sort(notFollowed.begin(), notFollowed.end());
    // Without following, both links are listed as entries, and nothing behind them is listed.
    EXPECT_EQ(notFollowed, (Strings{"walk/link", "walk/up"}));

    OSFolderTreeContents followed = tree("walk/");
    followed.setFollowSymbolicLinks(true);
    Strings const items = iterate(followed);
    // The link is handed out by its own path and followed by the target's contents; the link back up to the
    // root is entered once (into the root, which is not being walked here) but never into itself again.
    EXPECT_TRUE(before(items, "walk/link", "real/inside")) << testing::PrintToString(items);
    // The size bound makes a cycle through "up" fail here rather than fill the 100-item cap.
    EXPECT_LT(items.size(), 40u) << testing::PrintToString(items);

    // kFollow is the reply that asks the visit to enter a link's target.
    RecordingVisitor visitor({{"link:walk/link", OSFolderTreeContents::Visitor::kFollow},
                                     {"link:walk/up", OSFolderTreeContents::Visitor::kFollow}},
                             [this](OSFilePath const& p) { return name(p); });
    EXPECT_EQ(tree().visit(visitor), OSFolderTreeContents::Visitor::kContinue);
    // The target is opened by its own path "real/", not by a path under walk/link.
    EXPECT_TRUE(before(visitor.events, "open:real/", "file:real/inside"));
    // Walking from the root, "up" leads back to the root itself and is not entered (the root's name is "").
    EXPECT_EQ(std::count(visitor.events.begin(), visitor.events.end(), "link:walk/up"), 1);
    // No "open:" event means the root, whose name is "", was never entered a second time.
    EXPECT_EQ(std::count(visitor.events.begin(), visitor.events.end(), "open:"), 0);
}

} // namespace
} // namespace Nimbrel::SystemCore
