/*
 * Tests Process handles: the current process, lookup by executable name, argument or id, instance
 * counting, the CPU load arithmetic, and waiting and terminating. Real children are started from
 * the test child program through SubProcess. NamedChild copies that program under a name that
 * carries this test process's id, so lookups cannot hit unrelated processes; it starts the copy in
 * a mode that waits on standard input and kills it when destroyed. FakeCPUProcess stands in for a
 * real process so the CPU load test chooses both the CPU time and the timestamps it passes to
 * getCPULoad.
 */
#include "SystemCore/Process.h"
#include "SystemCore/ProcessImpl.h"
#include "SystemCore/SubProcess.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/ProcessTestSupport.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::kChildPatience;
using Nimbrel::Testing::kProcessTestChild;
using Nimbrel::Testing::TemporaryFolder;
namespace pt = boost::posix_time;

namespace {

// A process whose CPU time the test sets.
class FakeCPUProcess : public ProcessImpl {
public:
    // Keeps a pointer to the test's double, so a change to it between calls is seen; clones share
    // the same pointer.
    explicit FakeCPUProcess(double* cpuTime) : mCPUTime(cpuTime) {}
    std::unique_ptr<ProcessImpl> clone() const override { return std::make_unique<FakeCPUProcess>(mCPUTime); }
    std::shared_ptr<Formattable> getLastError() const override { return nullptr; }
    bool isValid() const override { return true; }
    bool isRunning() const override { return true; }
    bool terminate(Process::TerminationType, pt::time_duration) override { return true; }
    bool wait(bool, pt::time_duration) override { return true; }
    int countInstances(std::string const&) const override { return 0; }
    void getExecutionTime(double& user, double& system) const override
    {
        // A 3:1 split whose sum is the whole CPU time the test set, for example 2.0 gives 1.5 and
        // 0.5.
        user = *mCPUTime * 0.75;
        system = *mCPUTime * 0.25;
    }
    void getMemoryUsage(double& resident, double& virtualSize) const override { resident = virtualSize = 0; }
    int getProcessID() const override { return 1; }
    std::vector<std::shared_ptr<Process>> getProcessesForString(std::string const&) const override { return {}; }
    std::shared_ptr<Process> getProcessesByProcessID(unsigned long) const override { return nullptr; }

private:
    double* mCPUTime;
};

// A copy of the child program under a name of this test run, started with `arguments`.
class NamedChild {
public:
    // mPath may use mFolder here only because mFolder is declared first, and members are built in
    // declaration order.
    NamedChild(std::string const& name, std::vector<std::string> const& arguments) : mPath(mFolder / name)
    {
        std::filesystem::copy_file(kProcessTestChild, mPath);
        mProcess = std::make_unique<SubProcess>(mPath.string());
        // The input pipe keeps a "hold" child waiting on its line; the call returns after the
        // first output line, so the child is running before any lookup.
        Nimbrel::Testing::startChildAndReadFirstLine(*mProcess, arguments, true);
    }
    // Kills the child in the body, before mProcess and mFolder are destroyed, so the copied
    // program is no longer running when its folder is removed.
    ~NamedChild() { mProcess->terminate(Process::kKill, kChildPatience); }

    std::filesystem::path const& path() const { return mPath; }
    int pid() const { return mProcess->getProcess()->getProcessID(); }

private:
    TemporaryFolder mFolder;
    std::filesystem::path mPath;
    std::unique_ptr<SubProcess> mProcess;
};

// Appending this process's id keeps names distinct between concurrent test runs.
std::string uniqueName(std::string const& prefix) { return prefix + std::to_string(::getpid()); }

bool containsProcess(std::vector<std::shared_ptr<Process>> const& processes, int pid)
{
    return std::any_of(processes.begin(), processes.end(), [pid](auto const& p) { return p->getProcessID() == pid; });
}

} // namespace

TEST(Process, CurrentProcess)
{
    Process self;
    EXPECT_TRUE(self.isValid());
    EXPECT_TRUE(self.isRunning());
    EXPECT_EQ(self.getProcessID(), ::getpid());
    double resident = 0, virtualSize = 0;
    self.getMemoryUsage(resident, virtualSize);
    EXPECT_GT(resident, 0.0);
    EXPECT_GE(virtualSize, resident);
    double user = -1, system = -1;
    self.getExecutionTime(user, system);
    EXPECT_GE(user, 0.0);
    EXPECT_GE(system, 0.0);
}

TEST(Process, ProgramThatDoesNotRunGivesAnInvalidHandle)
{
    Process process(uniqueName("no-such-program-"));
    EXPECT_FALSE(process.isValid());
    EXPECT_FALSE(process.isRunning());
    EXPECT_TRUE(process.wait());
    EXPECT_TRUE(process.terminate(Process::kKill, pt::seconds(0)));
    double user = -1, system = -1;
    process.getExecutionTime(user, system);
    EXPECT_EQ(user + system, 0.0);
}

TEST(Process, FindsAProcessByItsExecutableName)
{
    std::string const name = uniqueName("pchild-");
    NamedChild child(name, {"hold"});
    EXPECT_EQ(Process(name).getProcessID(), child.pid());
    // By its path as the system keeps a process's executable: with no link on the way.
    EXPECT_EQ(Process(std::filesystem::canonical(child.path()).string()).getProcessID(), child.pid());
    // A name that only ends the last component is another program.
    Process partial(name.substr(1));
    EXPECT_NE(partial.getProcessID(), child.pid());
    // Counting matches the full name exactly: 1 for the name, 0 when its first character is
    // dropped.
    EXPECT_EQ(Process().countInstances(name), 1);
    EXPECT_EQ(Process().countInstances(name.substr(1)), 0);
}

TEST(Process, CountsInstancesOfLongCommandNames)
{
    std::string const name = uniqueName("a-rather-long-program-name-");
    NamedChild child(name, {"hold"});
    EXPECT_EQ(Process().countInstances(name), 1);
    // The kernel's short command name keeps at most 15 characters; counting with just that prefix
    // finds nothing, so the full name is what gets matched.
    EXPECT_EQ(Process().countInstances(name.substr(0, 15)), 0);
}

TEST(Process, FindsProcessesByAnArgument)
{
    std::string const token = uniqueName("token-") + ".pdf";
    NamedChild child(uniqueName("argchild-"), {"hold", "/some folder/" + token, "plain"});
    Process self;
    struct Case {
        std::string text;
        bool found;
    };
    // An argument matches when the text runs to its end and starts it or follows a "/"; the empty
    // text matches nothing.
    Case const cases[] = {
        {token, true},
        {"some folder/" + token, true},
        {"plain", true},
        {token.substr(1), false},                        // follows another character than "/"
        {token.substr(0, token.size() - 1), false},      // the argument goes on after it
        {"", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(containsProcess(self.getProcessesForString(c.text), child.pid()), c.found) << c.text;
}

TEST(Process, CPULoadIsCPUTimeOverElapsedTime)
{
    double cpuTime = 2.0;
    Process process(std::make_unique<FakeCPUProcess>(&cpuTime));
    pt::ptime const start(boost::gregorian::date(2024, 1, 1), pt::hours(12));
    // With no earlier sample the load is 0, and (2.0 s, start) becomes the base.
    EXPECT_EQ(process.getCPULoad(start), 0.0);
    cpuTime = 2.5;
    // 0.5 s of CPU over 1 s gives 0.5.
    EXPECT_DOUBLE_EQ(process.getCPULoad(start + pt::seconds(1)), 0.5);
    // No time passed: no load, and no division by zero.
    cpuTime = 3.0;
    EXPECT_EQ(process.getCPULoad(start + pt::seconds(1)), 0.0);
    // The sample of the previous measurable call stays the base.
    EXPECT_DOUBLE_EQ(process.getCPULoad(start + pt::seconds(3)), 0.25);
}

TEST(Process, ChildHandleWaitsWithoutTakingTheExitStatus)
{
    TaskFace taskFace;
    SubProcess owner(kProcessTestChild, false);
    ASSERT_TRUE(owner.call(std::vector<std::string>{"exit", "7"}, taskFace));
    auto const handle = owner.getProcess();
    Process copy(*handle);
    int const pid = handle->getProcessID();
    // wait on the handle returns once the child ends, and both handles then report it gone. The
    // status is not taken, so owner.wait below still collects exit status 7.
    EXPECT_TRUE(handle->wait());
    EXPECT_FALSE(handle->isValid());
    EXPECT_FALSE(copy.isRunning());
    // Looking the ended child up by its id does not collect it either.
    EXPECT_FALSE(Process().getProcessesByProcessID(static_cast<unsigned long>(pid))->isValid());
    // The owner still collects the child and learns its status.
    EXPECT_TRUE(owner.wait());
    EXPECT_EQ(owner.getCallResult(), 7);
}

TEST(Process, ChildThatIgnoresSIGTERMOutlivesTheTimeOut)
{
    SubProcess owner(kProcessTestChild);
    ASSERT_EQ(Nimbrel::Testing::startChildAndReadFirstLine(owner, {"ignore-term"}), "ready");
    auto handle = owner.getProcess();
    Process copy(*handle);
    handle.reset(); // a copy keeps working after the first handle is gone
    Nimbrel::Testing::expectOutlivesTimeOutsUntilKilled(copy);
    EXPECT_TRUE(owner.wait());
    // A child ended by SIGKILL leaves 1 as the owner's call result.
    EXPECT_EQ(owner.getCallResult(), 1);
}

TEST(Process, ProcessThatIsNoChildIsWatchedUntilItEnds)
{
    SubProcess parent(kProcessTestChild);
    std::string const line = Nimbrel::Testing::startChildAndReadFirstLine(parent, {"orphan"});
    // The parent exits right after printing the grandchild's id. The grandchild is then no child
    // of the test process, so its handle can only watch it: wait times out while it runs, and the
    // handle turns invalid only after the kill.
    EXPECT_TRUE(parent.wait());
    unsigned long const id = std::stoul(line);

    auto const grandchild = Process().getProcessesByProcessID(id);
    ASSERT_TRUE(grandchild);
    ASSERT_EQ(grandchild->getProcessID(), static_cast<int>(id));
    EXPECT_TRUE(grandchild->isRunning());
    EXPECT_FALSE(grandchild->wait(pt::milliseconds(200))); // still running: not done
    EXPECT_TRUE(grandchild->isValid());
    EXPECT_TRUE(grandchild->terminate(Process::kKill, kChildPatience));
    EXPECT_FALSE(grandchild->isValid());
}
