#include "SystemCore/tests/Support/TestSupport.h"

#include "SystemCore/tests/Support/FreshProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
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

// A case ends in the program's own process as it ended in its fresh run, whatever set-up of GoogleTest the program
// inherits: nothing for a pass, a skip whose notice is the one given there, a failure holding the failure there.
// The fresh run ends as NIMBREL_TEST_FRESH_OUTCOME asks.
TEST(TestSupport, AFreshRunEndsHereAsItEndedThereWhateverTheInheritedSetUp)
{
    constexpr char kOutcome[] = "NIMBREL_TEST_FRESH_OUTCOME";
    if (char const* const asked = std::getenv(kOutcome)) {
        if (!inAFreshProcess()) return;
        if (std::string(asked) == "skip") GTEST_SKIP() << "skipped as asked";
        if (std::string(asked) == "fail") ADD_FAILURE() << "failed as asked";
        return;
    }
    using Part = ::testing::TestPartResult;
    struct Outcome {
        char const* asked;
        std::optional<Part::Type> reported;
        ::testing::Matcher<std::string> message;
    };
    Outcome const outcomes[] = {
        {"pass", std::nullopt, ::testing::_},
        {"skip", Part::kSkip, ::testing::StartsWith("skipped as asked")},
        {"fail", Part::kNonFatalFailure, ::testing::HasSubstr("failed as asked")},
    };
    std::vector<std::vector<std::pair<std::string, std::string>>> const setUps = {
        {},
        {{"GTEST_COLOR", "yes"}},
        {{"GTEST_BRIEF", "1"}},
        // Two shards: a run of the one case alone has it in the first.
        {{"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", "1"}},
        {{"GTEST_REPEAT", "2"}},
    };
    for (auto const& setUp : setUps) {
        for (Outcome const& outcome : outcomes) {
            std::list<ScopedEnvironment> environment;
            std::string described = outcome.asked;
            for (auto const& [name, value] : setUp) {
                environment.emplace_back(name, value);
                described += " " + name + "=" + value;
            }
            environment.emplace_back(kOutcome, outcome.asked);
            SCOPED_TRACE(described);
            ::testing::TestPartResultArray reported;
            bool fresh = true;
            {
                ::testing::ScopedFakeTestPartResultReporter const intercept(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
                fresh = inAFreshProcess();
            }
            EXPECT_FALSE(fresh);
            std::ostringstream listed;
            for (int i = 0; i < reported.size(); ++i) listed << reported.GetTestPartResult(i);
            EXPECT_EQ(reported.size(), outcome.reported ? 1 : 0) << listed.str();
            if (!outcome.reported || reported.size() != 1) continue;
            EXPECT_EQ(reported.GetTestPartResult(0).type(), *outcome.reported) << listed.str();
            EXPECT_THAT(std::string(reported.GetTestPartResult(0).message()), outcome.message);
        }
    }
}

} // namespace
} // namespace Nimbrel::Testing
