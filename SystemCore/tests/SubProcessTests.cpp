/*
 * Runs a test child program through SubProcess and checks the whole life of a child. This covers
 * start failures and their status messages, exit status and ending signal, line reading from
 * output and error pipes, writing input, the working folder, and arguments passed without a shell.
 * It also covers which descriptors and signal mask the child starts with, and ending it by signal.
 * The child's first argument picks what it does, and several tests read /proc to inspect the
 * child's descriptors and blocked signals.
 */
#include "SystemCore/Formattable.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/SubProcess.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/ProcessTestSupport.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::kChildPatience;
using Nimbrel::Testing::kProcessTestChild;
using Nimbrel::Testing::NativeTemporaryFolder;
using Nimbrel::Testing::TemporaryFolder;
namespace pt = boost::posix_time;
namespace fs = std::filesystem;

namespace {

// collector is declared before taskFace, so it is built first and taskFace receives a ready
// collector. Swapping the two members would hand taskFace a collector not yet built.
struct Collected {
    // kNeverUnite with kVerbose keeps every message as its own entry, so types() lists each one.
    std::shared_ptr<StatusMessageBasicCollector> collector =
        std::make_shared<StatusMessageBasicCollector>(StatusMessageBasicCollector::kNeverUnite, StatusMessage::kVerbose);
    TaskFace taskFace{collector};

    std::vector<std::string> types() const
    {
        std::vector<std::string> result;
        for (auto const& entry : collector->getMessages()) result.push_back(entry.getStatusMessage().getType());
        return result;
    }
};

// Every line of the child's output until it ends.
std::vector<std::string> readAllLines(SubProcess& process)
{
    std::vector<std::string> lines;
    std::string line;
    while (process.readLine(line, kChildPatience)) lines.push_back(line);
    return lines;
}

std::set<std::string> openDescriptors(int pid)
{
    std::set<std::string> names;
    // Each entry of /proc/<pid>/fd is one open descriptor named by its number. If the folder
    // cannot be opened, the set stays empty.
    DIR* folder = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!folder) return names;
    // Skips the "." and ".." entries.
    while (dirent const* entry = ::readdir(folder))
        if (entry->d_name[0] != '.') names.insert(entry->d_name);
    ::closedir(folder);
    return names;
}

} // namespace

TEST(SubProcess, BlockingCallGivesTheExitStatus)
{
    // Exit statuses up to 255 come back unchanged. call is true for each, non-zero included, and
    // no message is collected.
    for (int const status : {0, 3, 255}) {
        Collected collected;
        SubProcess process;
        process.setCommand(OSFilePath(kProcessTestChild, OSFilePath::kPOSIXPath));
        EXPECT_TRUE(process.call({"exit", std::to_string(status)}, collected.taskFace));
        EXPECT_EQ(process.getCallResult(), status);
        EXPECT_EQ(process.getEndSignal(), 0);
        EXPECT_FALSE(process.isRunning());
        EXPECT_TRUE(collected.types().empty());
    }
}

TEST(SubProcess, RefusesCommandsThatCannotBeStarted)
{
    TemporaryFolder folder;
    Nimbrel::Testing::writeFileBytes(folder / "plain.txt", "not a program\n");
    struct Case {
        std::string command;
        std::string type;
    };
    // The collected message type is what tells a missing command apart from one that cannot run.
    std::string const notFound = "SubProcess command could not be found";
    std::string const notExecutable = "SubProcess command is not executable";
    Case const cases[] = {
        {(folder / "missing").string(), notFound},
        {"", notFound},
        {"ProcessTestChild", notFound}, // a bare name is not looked up through the search path
        {"sh", notFound},
        {(folder / "plain.txt").string(), notExecutable},
        {folder.path().string(), notExecutable},
    };
    // Each failed start makes call false, sets the call result to 1 and leaves exactly one
    // message. A folder counts as not executable rather than not found.
    for (auto const& c : cases) {
        Collected collected;
        SubProcess process(c.command);
        EXPECT_FALSE(process.call(collected.taskFace)) << c.command;
        EXPECT_EQ(process.getCallResult(), 1) << c.command;
        EXPECT_EQ(collected.types(), std::vector<std::string>{c.type}) << c.command;
        EXPECT_FALSE(process.isRunning());
    }
    // The description names the command.
    Collected collected;
    SubProcess(folder / "missing").call(collected.taskFace);
    auto const messages = collected.collector->getMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].getStatusMessage().getDescription().find((folder / "missing").string()), std::string::npos);
}

TEST(SubProcess, ExecutableThatCannotBeExecutedFailsWithoutMessage)
{
    TemporaryFolder folder;
    auto const program = folder / "garbage";
    // With owner permissions set below, the file is found and executable, so no status message is
    // made. Its contents are refused with ENOEXEC, which only getLastError reports.
    Nimbrel::Testing::writeFileBytes(program, "\x7f" "ELF garbage");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    Collected collected;
    SubProcess process(program.string());
    EXPECT_FALSE(process.call(collected.taskFace));
    EXPECT_EQ(process.getCallResult(), 1);
    EXPECT_EQ(process.getLastError()->format(), "errno: " + std::to_string(ENOEXEC));
    EXPECT_TRUE(collected.types().empty());
}

TEST(SubProcess, ReadsOutputLinesToTheEnd)
{
    TaskFace taskFace;
    SubProcess process(kProcessTestChild, false);
    // The three flags choose pipes for the child's input, output and error, in that order, as the
    // later tests use them; only output is piped here.
    process.setupPipes(false, true, false);
    ASSERT_TRUE(process.call("lines", taskFace));
    EXPECT_TRUE(process.canReadLine());
    EXPECT_EQ(readAllLines(process), (std::vector<std::string>{"first", "zweite Zeile \xC3\xBC", "partial"}));
    EXPECT_FALSE(process.canReadLine());
    std::string line = "unchanged";
    // A failed read after the end clears line rather than leaving its old value.
    EXPECT_FALSE(process.readLine(line, pt::milliseconds(10)));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(process.wait());
    EXPECT_EQ(process.getCallResult(), 0);
}

TEST(SubProcess, OutputOfAChildThatHasEndedIsNotLost)
{
    // The child is over and collected before anything is read.
    TaskFace taskFace;
    // Several rounds make a race between the child ending and its output being read more likely to
    // show.
    for (int round = 0; round < 5; ++round) {
        SubProcess process(kProcessTestChild, false);
        process.setupPipes(false, true, false);
        ASSERT_TRUE(process.call("lines", taskFace));
        // getProcess()->wait lets the child end, and isRunning on the next line collects it, all
        // before any output is read.
        ASSERT_TRUE(process.getProcess()->wait()) << "round " << round;
        EXPECT_FALSE(process.isRunning()); // collects the child
        EXPECT_EQ(process.getCallResult(), 0);
        EXPECT_EQ(readAllLines(process).size(), 3u) << "round " << round;
    }
}

TEST(SubProcess, SkipsBytesThatAreNoUTF8AndReadsErrorOutput)
{
    TaskFace taskFace;
    SubProcess bytes(kProcessTestChild, false);
    bytes.setupPipes(false, true, false);
    ASSERT_TRUE(bytes.call("bytes", taskFace));
    // The no-argument readLine returns the line itself. Bytes that are not UTF-8 are dropped,
    // leaving "ab".
    EXPECT_EQ(bytes.readLine(), "ab");

    SubProcess errors(kProcessTestChild, false);
    errors.setupPipes(false, false, true);
    ASSERT_TRUE(errors.call("stderr", taskFace));
    std::string line;
    EXPECT_TRUE(errors.readErrorLine(line, kChildPatience));
    EXPECT_EQ(line, "oops");
    // The error pipe ends after its single line, so a second read fails.
    EXPECT_FALSE(errors.readErrorLine(line, kChildPatience));
    EXPECT_FALSE(errors.canReadErrorLine());
}

TEST(SubProcess, ArgumentsWithBlanksAndNonASCIIArriveWhole)
{
    NativeTemporaryFolder folder;
    // Blanks and non-ASCII in the folder and program names check that the program path, too, is
    // passed whole.
    auto const programFolder = folder / "folder with blank \xC3\xA9";
    std::filesystem::create_directory(programFolder);
    auto const program = programFolder / "child program";
    std::filesystem::copy_file(kProcessTestChild, program);
    std::string const argument = "/a b/\xC3\xBC \xC3\xB1.pdf";

    TaskFace taskFace;
    SubProcess process(program.string(), false);
    process.setupPipes(false, true, false);
    process.setWorkingDirectory(OSFilePath(programFolder.string() + "/", OSFilePath::kPOSIXPath));
    auto const before = std::filesystem::current_path();
    // The empty argument and "$HOME;x" come back unchanged, so arguments reach the child as they
    // are, with no shell expansion.
    ASSERT_TRUE(process.call({"args", argument, "", "$HOME;x"}, taskFace));
    EXPECT_EQ(std::filesystem::current_path(), before); // only the child changes its folder
    EXPECT_EQ(readAllLines(process),
              (std::vector<std::string>{argument, "", "$HOME;x", std::filesystem::canonical(programFolder).string()}));
    EXPECT_TRUE(process.wait());
    EXPECT_EQ(process.getCallResult(), 0);
}

TEST(SubProcess, ChildInheritsOnlyItsStandardStreams)
{
    TaskFace taskFace;
    SubProcess first(kProcessTestChild, false);
    // Both children get all three pipes, so the first holds pipe descriptors that could leak into
    // the second.
    first.setupPipes(true, true, true);
    ASSERT_TRUE(first.call("hold", taskFace));
    SubProcess second(kProcessTestChild, false);
    second.setupPipes(true, true, true);
    ASSERT_TRUE(second.call("hold", taskFace));

    for (SubProcess* process : {&first, &second}) {
        std::string line;
        // Waiting for "ready" makes sure each child has started before its descriptors are listed.
        ASSERT_TRUE(process->readLine(line, kChildPatience));
        ASSERT_EQ(line, "ready");
    }
    // The second child sees none of the first child's pipes, nor any other descriptor of this process (the test
    // process itself may hold inherited descriptors without close-on-exec).
    EXPECT_EQ(openDescriptors(second.getProcess()->getProcessID()), (std::set<std::string>{"0", "1", "2"}));

    for (SubProcess* process : {&first, &second}) {
        // "go" lets each held child finish. canWriteLine is still true right after a successful
        // write.
        process->writeLine("go");
        EXPECT_TRUE(process->canWriteLine());
        EXPECT_TRUE(process->wait());
        EXPECT_EQ(process->getCallResult(), 0);
    }
}

// A descriptor handed to the child is there as descriptor 3, open on the same file even after its name has gone,
// beside the standard streams only; the caller's descriptor is left as it was. A descriptor that is itself
// numbered 3 is handed without close-on-exec too.
TEST(SubProcess, HandsOneDescriptorToTheChildAsDescriptor3)
{
    TemporaryFolder folder;
    struct Row {
        std::string name;
        int number; // the caller's descriptor: 3, or above the standard streams and 3 (-1)
    };
    for (Row const& row : {Row{"any number", -1}, Row{"numbered 3", 3}}) {
        SCOPED_TRACE(row.name);
        fs::path const file = folder.path() / (row.name + ".pdf");
        std::ofstream(file) << "handed";
        // O_PATH opens the file without reading or writing it. O_CLOEXEC makes sure the descriptor
        // reaches the child only because it is handed, not by plain inheritance.
        int fd = ::open(file.c_str(), O_PATH | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // What this process holds as descriptor 3 is put aside for the row and given back after it.
        int const heldFlags = ::fcntl(3, F_GETFD);
        int const held = row.number == 3 && heldFlags >= 0 ? ::fcntl(3, F_DUPFD_CLOEXEC, 10) : -1;
        // For the row numbered 3, the file's descriptor is moved onto 3, replacing whatever was
        // there.
        if (row.number == 3 && fd != 3) {
            ASSERT_EQ(::dup3(fd, 3, O_CLOEXEC), 3);
            ::close(fd);
            fd = 3;
        }
        // After the name is removed, only the descriptor still leads to the file.
        fs::remove(file);
        struct stat handed {};
        ASSERT_EQ(::fstat(fd, &handed), 0);
        // The flags must be the same after the child has run, so handing the descriptor must not
        // change the caller's copy.
        int const flags = ::fcntl(fd, F_GETFD);
        std::set<std::string> const before = openDescriptors(::getpid());

        SubProcess process(kProcessTestChild);
        process.handDescriptor(fd);
        ASSERT_EQ(Nimbrel::Testing::startChildAndReadFirstLine(process, {"hold"}, true), "ready");
        int const pid = process.getProcess()->getProcessID();
        EXPECT_EQ(openDescriptors(pid), (std::set<std::string>{"0", "1", "2", "3"}));
        struct stat seen {};
        // stat through /proc/<pid>/fd/3 follows to the open file, so an equal device and inode
        // mean the child holds the same unnamed file.
        EXPECT_EQ(::stat(("/proc/" + std::to_string(pid) + "/fd/3").c_str(), &seen), 0);
        EXPECT_EQ(seen.st_dev, handed.st_dev);
        EXPECT_EQ(seen.st_ino, handed.st_ino);
        process.writeLine("go");
        EXPECT_TRUE(process.wait());
        EXPECT_EQ(process.getCallResult(), 0);

        // The caller's set of descriptors is unchanged, so nothing opened for the hand-over is
        // left behind.
        EXPECT_EQ(openDescriptors(::getpid()), before);
        EXPECT_EQ(::fcntl(fd, F_GETFD), flags);
        ::close(fd);
        // Descriptor 3 of this process gets its earlier file and close-on-exec flag back.
        if (held >= 0) {
            ::dup3(held, 3, (heldFlags & FD_CLOEXEC) != 0 ? O_CLOEXEC : 0);
            ::close(held);
        }
    }
}

TEST(SubProcess, ChildStartsWithNoSignalBlockedAndEndsOnSIGTERM)
{
    // A host thread that blocks SIGTERM starts the child.
    sigset_t term, previous;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // The block is undone as soon as the child has started, so only the start runs with SIGTERM
    // blocked.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &previous), 0);
    SubProcess process(kProcessTestChild);
    std::string const first = Nimbrel::Testing::startChildAndReadFirstLine(process, {"hold"}, true);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_EQ(first, "ready");

    std::ifstream status("/proc/" + std::to_string(process.getProcess()->getProcessID()) + "/status");
    std::string line, blocked;
    while (std::getline(status, line))
        if (line.rfind("SigBlk:", 0) == 0) blocked = line.substr(line.find_first_not_of(" \t", 7));
    EXPECT_EQ(blocked, "0000000000000000");
    EXPECT_TRUE(process.terminate(Process::kTerminate, kChildPatience));
    // A child ended by a signal gives a call result of 1, with the signal itself reported by
    // getEndSignal.
    EXPECT_EQ(process.getCallResult(), 1); // ended by the signal
    EXPECT_EQ(process.getEndSignal(), SIGTERM);
}

TEST(SubProcess, WritesLinesAndSurvivesAChildThatHasGone)
{
    TaskFace taskFace;
    SubProcess echo(kProcessTestChild, false);
    echo.setupPipes(true, true, false);
    ASSERT_TRUE(echo.call("echo", taskFace));
    echo.writeLine("gr\xC3\xBC\xC3\x9F" " dich");
    EXPECT_EQ(echo.readLine(), "gr\xC3\xBC\xC3\x9F" " dich");

    SubProcess gone(kProcessTestChild, false);
    gone.setupPipes(true, false, false);
    ASSERT_TRUE(gone.call(std::vector<std::string>{"exit", "0"}, taskFace));
    ASSERT_TRUE(gone.getProcess()->wait()); // ended, not yet collected: its input pipe has no reader
    gone.writeLine("into the void");       // would end this test with SIGPIPE if the signal got through
    // After the write to a pipe with no reader, canWriteLine reports false.
    EXPECT_FALSE(gone.canWriteLine());
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // SIGPIPE is neither pending nor left blocked, so the failed write did not just put the signal
    // off for later.
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGPIPE), 0);
    EXPECT_TRUE(gone.wait());
    EXPECT_EQ(gone.getCallResult(), 0);
}

TEST(SubProcess, WaitAndTerminateOfAChildThatOutlivesTheTimeOut)
{
    SubProcess process(kProcessTestChild);
    ASSERT_EQ(Nimbrel::Testing::startChildAndReadFirstLine(process, {"ignore-term"}), "ready");
    // The child ignores SIGTERM, so only the kill ends it, as the SIGKILL end signal shows.
    Nimbrel::Testing::expectOutlivesTimeOutsUntilKilled(process);
    EXPECT_EQ(process.getCallResult(), 1); // ended by a signal
    EXPECT_EQ(process.getEndSignal(), SIGKILL);
    // Nothing left to end.
    EXPECT_TRUE(process.terminate(Process::kKill, pt::milliseconds(0)));
    EXPECT_TRUE(process.wait(pt::milliseconds(0)));
}

TEST(SubProcess, RegistryHoldsEveryLiveSubProcess)
{
    // The registry may already hold other processes, so counts are measured against before.
    auto const before = SubProcess::getAllProcesses().size();
    TaskFace taskFace;
    {
        SubProcess process(kProcessTestChild, false);
        ASSERT_TRUE(process.call("hold", taskFace));
        auto const all = SubProcess::getAllProcesses();
        ASSERT_EQ(all.size(), before + 1);
        bool found = false;
        for (auto const& handle : all) found = found || handle->getProcessID() == process.getProcess()->getProcessID();
        EXPECT_TRUE(found);
        // terminateAll kills every registered child, this one included, within kChildPatience.
        EXPECT_TRUE(SubProcess::terminateAll(Process::kKill, kChildPatience));
        EXPECT_FALSE(process.isRunning());
    }
    // Destroying the SubProcess takes it out of the registry, bringing the count back to before.
    EXPECT_EQ(SubProcess::getAllProcesses().size(), before);
}
