#include "SystemCore/tests/Support/FreshProcess.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Nimbrel::Testing {
namespace {

// Names the case that a run of the program was started for.
constexpr char kFreshRunVariable[] = "NIMBREL_TEST_FRESH_RUN";

} // namespace

bool inAFreshProcess()
{
    ::testing::UnitTest& unitTest = *::testing::UnitTest::GetInstance();
    ::testing::TestInfo const& test = *unitTest.current_test_info();
    std::string const name = std::string(test.test_suite_name()) + "." + test.name();
    if (char const* const running = std::getenv(kFreshRunVariable); running != nullptr && name == running)
        return true;

    TemporaryFolder folder;
    std::filesystem::path const output = folder / "output.txt";
    std::string const program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string const filter = "--gtest_filter=" + name;
    std::string const startFolder = unitTest.original_working_dir();
    std::fflush(nullptr);
    pid_t const child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot start a fresh run of " << name;
        return false;
    }
    if (child == 0) {
        int const target = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (target < 0 || ::dup2(target, STDOUT_FILENO) < 0 || ::dup2(target, STDERR_FILENO) < 0 ||
            ::chdir(startFolder.c_str()) != 0)
            ::_exit(127);
        ::setenv(kFreshRunVariable, name.c_str(), 1);
        // The fresh run writes no report of its own over the program's.
        ::unsetenv("GTEST_OUTPUT");
        char const* const arguments[] = {program.c_str(), filter.c_str(), nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "lost the fresh run of " << name;
        return false;
    }
    std::string const written = readFileBytes(output);
    bool const endedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A case that skipped itself there is skipped here, with the run's output for its notice.
    if (endedWell && written.find("[  SKIPPED ] 1 test,") != std::string::npos &&
        written.find("[  PASSED  ] 0 tests.") != std::string::npos) {
        GTEST_MESSAGE_AT_(__FILE__, __LINE__, "", ::testing::TestPartResult::kSkip)
            << "skipped in its fresh run:\n" << written;
        return false;
    }
    // The run must have passed this one case, not merely ended well (a filter that matches nothing does).
    bool const passed = endedWell && written.find("[  PASSED  ] 1 test.") != std::string::npos;
    EXPECT_TRUE(passed) << "the fresh run of " << name << " "
                        << (WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                                : "exited with " + std::to_string(WEXITSTATUS(status)))
                        << ":\n"
                        << written;
    return false;
}

} // namespace Nimbrel::Testing
