#include "SystemCore/tests/Support/TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

namespace fs = std::filesystem;

// Another user reaches what its own rights let it reach, its groups included, and the notice names the folder on
// the way that keeps it out. Acting as another user needs the superuser.
TEST(TestSupport, AnotherUserReachesWhatItsOwnRightsLetItAndIsToldWhatKeepsItOut)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
    TemporaryFolder folder;
    fs::path const open = folderForOthers(folder, "open", fs::perms(0777));
    fs::path const closed = folderForOthers(folder, "closed", fs::perms(0700));
    fs::path const inner = closed / "inner";
    fs::create_directory(inner);
    fs::permissions(inner, fs::perms(0777));
    fs::path const ofTheGroup = folderForOthers(folder, "of the group", fs::perms(0070));
    ASSERT_EQ(::chown(ofTheGroup.c_str(), 0, 1235), 0);
    NIMBREL_REQUIRE_USER_REACHES(1234, 1234, {1234}, {{open, R_OK | W_OK | X_OK}});
    struct Row {
        std::vector<gid_t> groups; // the user's group first
        std::vector<UserNeed> needs;
        std::optional<std::string> notice;
    };
    Row const rows[] = {
        {{1234}, {{open, W_OK | X_OK}, {ofTheGroup, F_OK}}, std::nullopt},
        {{1234}, {{open, X_OK}, {inner / "file", F_OK}},
         "user 1234 cannot reach " + (inner / "file").string() + ": a folder above it, " + closed.string() +
             ", is closed to others"},
        {{1234}, {{closed, X_OK}}, "user 1234 cannot reach " + closed.string() + ": Permission denied"},
        {{1234}, {{ofTheGroup, X_OK}}, "user 1234 cannot reach " + ofTheGroup.string() + ": Permission denied"},
        {{1234, 1235}, {{ofTheGroup, R_OK | W_OK | X_OK}}, std::nullopt},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.groups) + " " + row.needs.back().path.string());
        EXPECT_EQ(whyUserCannotReach(1234, row.groups.front(), row.groups, row.needs), row.notice);
    }
    // The folder is entered as the user: the superuser could enter this one.
    EXPECT_FALSE(asUser(1234, 1234, {1234}, inner, [] { return true; }));
    EXPECT_TRUE(asUser(1234, 1234, {1234, 1235}, ofTheGroup, [] {
        return ::getuid() == 1234 && ::getgid() == 1234 && ::close(::creat("made", 0644)) == 0;
    }));
    struct stat status {};
    ASSERT_EQ(::stat((ofTheGroup / "made").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 1234u);
}

} // namespace
} // namespace Nimbrel::Testing
