#include "SystemCore/tests/Support/FreshProcess.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace Nimbrel::Testing {
namespace {

// Names the case that a run of the program was started for.
constexpr char kFreshRunVariable[] = "NIMBREL_TEST_FRESH_RUN";
// The property of the fresh run's report that holds the notice of its skip; GoogleTest's report holds none.
constexpr char kSkipProperty[] = "nimbrel_skip";

// In the fresh run, records the notice of a skip as a property of the case, for the report.
class SkipRecorder : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(::testing::TestPartResult const& part) override
    {
        if (part.skipped()) ::testing::Test::RecordProperty(kSkipProperty, part.message());
    }
};

// The environment of the fresh run: this one's, without what would shard the program's cases (the fresh run's
// one case could fall to another shard) or name another fresh run, and naming the case.
std::vector<std::string> freshRunEnvironment(std::string const& name)
{
    char const* const dropped[] = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE",
                                   kFreshRunVariable};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string const variable = *entry;
        bool keep = true;
        for (char const* const drop : dropped)
            keep = keep && !variable.starts_with(std::string(drop) + "=");
        if (keep) environment.push_back(variable);
    }
    environment.push_back(std::string(kFreshRunVariable) + "=" + name);
    return environment;
}

// The null-ended array of pointers into `strings` that posix_spawn takes.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Whole contents of `file`, or nothing when it cannot be read.
std::string readIfThere(std::filesystem::path const& file)
{
    try {
        return readFileBytes(file);
    } catch (std::runtime_error const&) {
        return {};
    }
}

// Starts `arguments` (the program first) with `environment`, in `folder`, its standard output and error going to
// the file `output`; answers the new process, or throws std::system_error. Nothing of this process runs in the
// new one before the program: it may have other threads.
pid_t start(std::vector<std::string> arguments, std::vector<std::string> environment,
            std::filesystem::path const& output, char const* folder)
{
    std::vector<char*> const argv = pointersTo(arguments);
    std::vector<char*> const envp = pointersTo(environment);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    int error = ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (error == 0) error = ::posix_spawn_file_actions_addchdir_np(&actions, folder);
    pid_t child = -1;
    if (error == 0) error = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start " + arguments[0]);
    return child;
}

// The one case that the GoogleTest report `report` holds, which must be `test` of `suite`, run; throws
// std::exception naming what is wrong with the report.
nlohmann::json reportedCase(std::filesystem::path const& report, std::string const& suite, std::string const& test)
{
    nlohmann::json const whole = nlohmann::json::parse(readFileBytes(report));
    std::vector<nlohmann::json> cases;
    for (nlohmann::json const& reportedSuite : whole.at("testsuites"))
        for (nlohmann::json const& reported : reportedSuite.at("testsuite")) cases.push_back(reported);
    if (cases.size() != 1 || whole.at("testsuites").at(0).at("name") != suite || cases[0].at("name") != test ||
        cases[0].at("status") != "RUN")
        throw std::runtime_error("holds not this one case, run, but " + nlohmann::json(cases).dump());
    return cases[0];
}

} // namespace

bool inAFreshProcess()
{
    ::testing::UnitTest& unitTest = *::testing::UnitTest::GetInstance();
    ::testing::TestInfo const& test = *unitTest.current_test_info();
    std::string const suite = test.test_suite_name();
    std::string const name = suite + "." + test.name();
    if (char const* const running = std::getenv(kFreshRunVariable); running != nullptr && name == running) {
        static bool recording = false;
        if (!recording) {
            unitTest.listeners().Append(new SkipRecorder);
            recording = true;
        }
        return true;
    }

    TemporaryFolder folder;
    std::filesystem::path const output = std::filesystem::absolute(folder / "output.txt");
    std::filesystem::path const report = std::filesystem::absolute(folder / "report.json");
    std::string const program = std::filesystem::read_symlink("/proc/self/exe").string();
    // The case alone, once, reported to the file read below, and every setting of GoogleTest that could change
    // how it ends, or where it is told, pinned; the console is plain text for the notices below.
    std::vector<std::string> const arguments = {program,
                                                "--gtest_filter=" + name,
                                                "--gtest_output=json:" + report.string(),
                                                "--gtest_also_run_disabled_tests=1",
                                                "--gtest_repeat=1",
                                                "--gtest_fail_fast=0",
                                                "--gtest_break_on_failure=0",
                                                "--gtest_throw_on_failure=0",
                                                "--gtest_catch_exceptions=1",
                                                "--gtest_stream_result_to=",
                                                "--gtest_color=no",
                                                "--gtest_brief=0"};
    pid_t child = -1;
    try {
        child = start(arguments, freshRunEnvironment(name), output, unitTest.original_working_dir());
    } catch (std::system_error const& failure) {
        ADD_FAILURE() << "no fresh run of " << name << ": " << failure.what();
        return false;
    }
    int status = 0;
    pid_t waited = -1;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != child) {
        ADD_FAILURE() << "lost the fresh run of " << name << ": " << std::strerror(errno);
        return false;
    }
    std::string const ended = WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                                  : "exited with " + std::to_string(WEXITSTATUS(status));
    std::string const written = "\nThe fresh run " + ended + "; its output:\n" + readIfThere(output);

    nlohmann::json ran;
    try {
        ran = reportedCase(report, suite, test.name());
    } catch (std::exception const& failure) {
        ADD_FAILURE() << "the report of the fresh run of " << name << ": " << failure.what() << written;
        return false;
    }
    if (nlohmann::json const failures = ran.value("failures", nlohmann::json::array()); !failures.empty()) {
        std::string texts;
        for (nlohmann::json const& failure : failures) texts += failure.value("failure", std::string()) + "\n";
        ADD_FAILURE() << name << " failed in its fresh run:\n" << texts << written;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << name << " did not end well in its fresh run." << written;
    } else if (ran.value("result", std::string()) == "SKIPPED") {
        GTEST_MESSAGE_AT_(__FILE__, __LINE__, "", ::testing::TestPartResult::kSkip)
            << ran.value(kSkipProperty, std::string("(no notice)")) << "\n(skipped in its fresh run)" << written;
    }
    return false;
}

} // namespace Nimbrel::Testing
