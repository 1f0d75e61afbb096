/*
 * Starts and drives one child process with posix_spawn and talks to it over up to three pipes. The
 * setters only record options; call() checks the command, builds the pipes and the spawn actions,
 * starts the child and opens unbuffered streams on the parent's ends. isRunning(), wait() and
 * terminate() collect the child with waitpid and record its result through setEnded(), after which
 * mPid is -1. Reading decodes UTF-8 one character at a time, with a look-ahead buffer for bytes a
 * bad sequence left over, and writing encodes one wide character. The pipes are closed by wait()
 * and by the destructor.
 */
#include "SystemCore/private/Unix/SubProcessImpl.h"

#include "SystemCore/ErrnoFormattable.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/Logging.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/SubProcess.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Unix/ProcessImpl.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Nimbrel::SystemCore::Unix {
namespace {

namespace pt = boost::posix_time;

// The longest a non-blocking wait sleeps between two checks.
pt::time_duration const kMaxWaitStep = pt::milliseconds(100);

// The category name is looked up on each call rather than cached.
log4cxx::LoggerPtr logger() { return SystemCore::getLogger("subprocess"); }

void addError(TaskFace const& taskFace, std::string const& type, std::string const& key,
              std::shared_ptr<Formattable> argument)
{
    taskFace.getStatusMessageCollector()
        ->addLocalizableMessage(StatusMessage::kError, type, key, kLocalizationContext)
        ->add(std::move(argument));
}

void addError(TaskFace const& taskFace, std::string const& type, std::string const& key, std::string const& argument)
{
    taskFace.getStatusMessageCollector()
        ->addLocalizableMessage(StatusMessage::kError, type, key, kLocalizationContext)
        ->add(argument);
}

// Moves a descriptor above the standard streams (so that handing it to the child as 0, 1 or 2 always makes a
// new, inheritable descriptor) and keeps it close-on-exec.
int moveAboveStandardStreams(int fd)
{
    if (fd > 2) return fd;
    int const moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int const error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

// Retries waitpid while a signal interrupts it, so -1 here always means a real error such as
// ECHILD.
int waitForChild(int pid, int* status, int options)
{
    int result;
    do {
        result = ::waitpid(pid, status, options);
    } while (result == -1 && errno == EINTR);
    return result;
}

// Runs `write` with SIGPIPE blocked for this thread only; a SIGPIPE that the write raised is taken back, so
// neither the thread nor the process sees it.
template <typename Write>
bool writeWithoutSIGPIPE(Write write)
{
    sigset_t pipeSignal, oldMask, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigemptyset(&pending);
    sigpending(&pending);
    // A SIGPIPE that was already pending before the write is not ours and must not be consumed
    // below.
    bool const wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &oldMask);
    bool const written = write();
    // errno is saved before the sigpending and mask calls, which may change it, so the caller sees
    // the write's own error.
    int const error = errno;
    if (!written && !wasPending) {
        sigemptyset(&pending);
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            // A zero timeout makes sigtimedwait take the pending signal without ever waiting.
            timespec const zero{0, 0};
            while (sigtimedwait(&pipeSignal, nullptr, &zero) == -1 && errno == EINTR) {
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    errno = error;
    return written;
}

// Converts a timeout to poll's milliseconds: positive infinity gives -1 (wait forever), negative
// or other special values give 0 (do not wait), and the rest rounds up, so 1500 µs becomes (1500 +
// 999) / 1000 = 2 ms and a short positive timeout never turns into a non-blocking poll.
int pollTimeout(pt::time_duration timeout)
{
    if (timeout.is_pos_infinity()) return -1;
    if (timeout.is_special() || timeout.is_negative()) return 0;
    auto const milliseconds = (timeout.total_microseconds() + 999) / 1000;
    return static_cast<int>(std::min<long long>(milliseconds, 0x7fffffff));
}

} // namespace

SubProcessImpl::SubProcessImpl() = default;

SubProcessImpl::~SubProcessImpl()
{
    try {
        // Sends SIGTERM and checks once without waiting; a child that is still running is neither
        // killed harder nor collected.
        terminate(Process::kTerminate, pt::time_duration(0, 0, 0));
    } catch (...) {
        // logging failed; the child is left as it is
    }
    // wait() already closed the pipes when a child was running; closing again does nothing because
    // closed ends are marked -1.
    closePipes();
}

std::shared_ptr<Formattable> SubProcessImpl::getLastError() const
{
    return std::make_shared<ErrnoFormattable>(mLastError);
}

void SubProcessImpl::setCommand(std::string const& command) { mCommand = command; }

void SubProcessImpl::setCommand(OSFilePath const& command) { mCommand = command.getOSPath(OSFilePath::kPOSIXPath); }

void SubProcessImpl::setBlocking(bool blocking) { mBlocking = blocking; }

void SubProcessImpl::setupPipes(bool input, bool output, bool error)
{
    // Only recorded here; the pipes are created by call().
    mInputRequested = input;
    mOutputRequested = output;
    mErrorRequested = error;
}

void SubProcessImpl::setWorkingDirectory(OSFilePath const& folder) { mWorkingDirectory = folder; }

// The descriptor stays the caller's: call() works on its own duplicate and never closes this one.
void SubProcessImpl::handDescriptor(int fd) { mHandedFd = fd; }

bool SubProcessImpl::makePipe(int fds[2])
{
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        mLastError = errno;
        fds[0] = fds[1] = -1;
        return false;
    }
    // Both ends are close-on-exec from pipe2 already; moving them also keeps 0, 1 and 2 free as
    // the targets of the child's dup2 actions.
    fds[0] = moveAboveStandardStreams(fds[0]);
    fds[1] = moveAboveStandardStreams(fds[1]);
    if (fds[0] < 0 || fds[1] < 0) {
        mLastError = errno;
        closePipe(fds);
        return false;
    }
    return true;
}

void SubProcessImpl::closePipe(int fds[2])
{
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) ::close(fds[i]);
        fds[i] = -1;
    }
}

bool SubProcessImpl::call(std::vector<std::string> const& arguments, TaskFace const& taskFace)
{
    NIMBREL_LOG_TRACE(logger(), "Creating process " << mCommand);
    // The caller's buffered output is written out before the child starts.
    std::fflush(stdout);
    std::fflush(stderr);
    closePipes();
    mPid = -1;
    mEndSignal = 0;
    mRunningAfterStart = false;
    // closePipes() marked both read pipes ended; fresh values clear that flag and any look-ahead
    // bytes from a previous run.
    mOutput = ReadPipe();
    mError = ReadPipe();

    // Only an absolute path of an executable file is started; nothing is looked up through the search path.
    struct stat info {};
    // An empty command, a relative path or a path that stat cannot reach all end here with call
    // result 1.
    if (mCommand.empty() || mCommand.front() != '/' || ::stat(mCommand.c_str(), &info) != 0) {
        addError(taskFace, "SubProcess command could not be found", "SubProcess command (%0) could not be found",
                 mCommand);
        mCallResult = 1;
        return false;
    }
    if (!S_ISREG(info.st_mode) || ::access(mCommand.c_str(), X_OK) != 0) {
        addError(taskFace, "SubProcess command is not executable", "SubProcess command (%0) is not executable",
                 mCommand);
        mCallResult = 1;
        return false;
    }

    // Everything the child needs is built before it is started.
    std::vector<std::string> argumentTexts;
    argumentTexts.reserve(arguments.size() + 1);
    // argv[0] is the full command path, followed by the caller's arguments in order.
    argumentTexts.push_back(mCommand);
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into argumentTexts, which is complete at this point and must outlive the
    // posix_spawn call.
    for (auto& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    if (logger()->isDebugEnabled()) {
        std::string line = mCommand;
        for (auto const& argument : arguments) line += " " + argument;
        NIMBREL_LOG_DEBUG(logger(), "Executing CommandLine : " << line);
    }

    struct PipeRequest {
        bool requested;
        int* fds;
        char const* type;
        char const* key;
    };
    PipeRequest const pipes[] = {
        {mOutputRequested, mOutput.fds, "Output pipe could not be created", "Output pipe could not be created. %0"},
        {mInputRequested, mInputFds, "Input pipe could not be created", "Input pipe could not be created. %0"},
        {mErrorRequested, mError.fds, "Error pipe could not be created", "Error pipe could not be created. %0"},
    };
    // Pipes are made in the order output, input, error; on the first failure all three are closed,
    // including those made before it.
    for (auto const& pipe : pipes) {
        if (pipe.requested && !makePipe(pipe.fds)) {
            addError(taskFace, pipe.type, pipe.key, std::make_shared<ErrnoFormattable>(mLastError));
            closePipe(mOutput.fds);
            closePipe(mInputFds);
            closePipe(mError.fds);
            mCallResult = 1;
            return false;
        }
    }

    // The handed descriptor reaches the child through a duplicate above the number it gets there: duplicated
    // onto another number it is always a new descriptor without close-on-exec, which onto its own number it
    // would not be.
    int handed = -1;
    if (mHandedFd >= 0) {
        // The duplicate is close-on-exec, so only the dup2 action below carries it into the child.
        handed = ::fcntl(mHandedFd, F_DUPFD_CLOEXEC, SubProcess::kHandedDescriptor + 1);
        if (handed < 0) {
            mLastError = errno;
            addError(taskFace, "SubProcess could not be created", "SubProcess could not be created. %0",
                     std::make_shared<ErrnoFormattable>(mLastError));
            closePipes();
            mCallResult = 1;
            return false;
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child starts with no signal blocked: the calling thread of a host may block some (SIGTERM, say),
    // and a mask inherited through exec would make the child deaf to terminate().
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    // POSIX_SPAWN_SETSID puts the child in a new session, so signals sent to the caller's terminal
    // process group do not reach it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    // A stream without a pipe is opened on /dev/null, so the child never shares the parent's
    // standard streams.
    if (mInputRequested)
        posix_spawn_file_actions_adddup2(&actions, mInputFds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (mOutputRequested)
        posix_spawn_file_actions_adddup2(&actions, mOutput.fds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (mErrorRequested)
        posix_spawn_file_actions_adddup2(&actions, mError.fds[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (handed >= 0) posix_spawn_file_actions_adddup2(&actions, handed, SubProcess::kHandedDescriptor);
    // Descriptors that the host process opened without close-on-exec stay out of the child as well.
    posix_spawn_file_actions_addclosefrom_np(&actions, handed >= 0 ? SubProcess::kHandedDescriptor + 1
                                                                   : STDERR_FILENO + 1);
    std::string const folder = mWorkingDirectory.getOSPath(OSFilePath::kPOSIXPath);
    if (!folder.empty()) {
        NIMBREL_LOG_DEBUG(logger(), "Using working directory : " << folder);
        // The directory change happens in the child, so the parent's working directory is never
        // changed; if it fails, posix_spawn returns the error.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }

    pid_t pid = -1;
    int const spawnError = ::posix_spawn(&pid, mCommand.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    // The child's ends belong to the child alone.
    auto closeChildEnd = [](int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    };
    // The parent must close the write ends of the output and error pipes so that its reads see end
    // of file once the child has ended, and the read end of the input pipe so that writing to an
    // ended child fails with EPIPE.
    closeChildEnd(mInputFds[0]);
    closeChildEnd(mOutput.fds[1]);
    closeChildEnd(mError.fds[1]);
    closeChildEnd(handed);

    if (spawnError != 0) {
        mLastError = spawnError;
        mCallResult = 1;
        // Only these two errors, where the child could not be created, produce a status message.
        if (spawnError == EAGAIN || spawnError == ENOMEM) {
            NIMBREL_LOG_TRACE(logger(), "Fork failed : " << spawnError);
            addError(taskFace, "SubProcess could not be created", "SubProcess could not be created. %0",
                     std::make_shared<ErrnoFormattable>(spawnError));
        }
        // Otherwise the program could not be executed (the child has already been collected): no message.
        closePipes();
        return false;
    }
    mPid = pid;

    auto openStream = [](int& fd, char const* mode) -> FILE* {
        if (fd < 0) return nullptr;
        FILE* stream = ::fdopen(fd, mode);
        // Unbuffered streams keep no data in a stdio buffer, so poll on the descriptor in
        // checkAvailable sees exactly what is still unread.
        if (stream)
            std::setvbuf(stream, nullptr, _IONBF, 0);
        return stream;
    };
    // openStream leaves the descriptor number in the array; poll uses it, and the close functions
    // clear it after fclose.
    mInputStream = openStream(mInputFds[1], "wb");
    mOutput.stream = openStream(mOutput.fds[0], "rb");
    mError.stream = openStream(mError.fds[0], "rb");
    NIMBREL_LOG_TRACE(logger(), "Process created, pid : " << mPid);

    int status = 0;
    int const checked = waitForChild(mPid, &status, WNOHANG);
    // A child that already ended by now is collected at once, and call() still returns true.
    if (checked == mPid) {
        setEnded(status);
    } else if (checked == 0) {
        mRunningAfterStart = true;
        // wait() closes the parent's pipe ends first, so in blocking mode the child's output is
        // not readable by the caller; the zero timeout is unused, since a blocking waitpid returns
        // only once the child ends.
        if (mBlocking) wait(true, pt::time_duration(0, 0, 0));
    } else {
        // The child's id stays in mPid here.
        mLastError = errno;
        return false;
    }
    return true;
}

void SubProcessImpl::setEnded(int status) const
{
    // Example: exit(3) gives call result 3 and end signal 0; an end by SIGKILL gives call result 1
    // and end signal SIGKILL.
    mCallResult = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    mEndSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // The child is collected now; resetting the id keeps later calls from waiting on or signalling
    // an id that may belong to another process.
    mPid = -1;
}

bool SubProcessImpl::isRunning() const
{
    if (mPid < 0) return false;
    int status = 0;
    // A non-blocking waitpid that finds the child ended also collects it, so isRunning() can
    // change the stored result.
    int const result = waitForChild(mPid, &status, WNOHANG);
    if (result == mPid) {
        setEnded(status);
        return false;
    }
    if (result == -1) {
        // No longer there to wait for.
        mLastError = errno;
        mPid = -1;
        mCallResult = 1;
        return false;
    }
    return true;
}

bool SubProcessImpl::wait(bool block, pt::time_duration timeout)
{
    // The pipes are closed whether or not the wait succeeds.
    closePipes();
    if (mPid < 0) return true;
    int const pid = mPid;
    NIMBREL_LOG_TRACE(logger(), "start to wait on pid " << pid);
    auto const start = pt::microsec_clock::universal_time();
    for (;;) {
        int status = 0;
        // With block set, waitpid returns only when the child ends or fails, so the loop ends on
        // its first pass.
        int const result = waitForChild(pid, &status, block ? 0 : WNOHANG);
        if (result == pid) {
            setEnded(status);
            NIMBREL_LOG_TRACE(logger(), "done waiting on pid " << pid << ", result " << mCallResult);
            return true;
        }
        if (result == -1) {
            // ECHILD (or any error but EINTR, which waitForChild retries): the child is no longer there.
            mLastError = errno;
            mPid = -1;
            mCallResult = 1;
            NIMBREL_LOG_TRACE(logger(), "done waiting on pid " << pid << ", result " << mCallResult);
            return true;
        }
        // Example for a non-blocking wait with 250 ms: checks at 0, 100 and 200 ms, a last sleep
        // of 50 ms, one more check, then false. Positive infinity checks every 100 ms without end;
        // zero or negative checks once.
        pt::time_duration step = kMaxWaitStep;
        if (!timeout.is_pos_infinity()) {
            if (timeout.is_special() || timeout.is_negative()) step = pt::time_duration(0, 0, 0);
            else step = std::min(kMaxWaitStep, timeout - (pt::microsec_clock::universal_time() - start));
            if (step <= pt::time_duration(0, 0, 0)) {
                NIMBREL_LOG_TRACE(logger(), "end waiting on pid " << pid << ", process still running");
                return false;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(step.total_microseconds()));
    }
}

bool SubProcessImpl::terminate(Process::TerminationType type, pt::time_duration timeout)
{
    if (mPid < 0) return true;
    NIMBREL_LOG_TRACE(logger(), "terminate pid " << mPid << ", mode " << type);
    // A failed kill is recorded but the wait still runs, so a child that had already ended is
    // collected.
    if (::kill(mPid, type == Process::kTerminate ? SIGTERM : SIGKILL) != 0) mLastError = errno;
    // Returns false when the child is still running after the timeout, for example when it ignores
    // SIGTERM.
    return wait(false, timeout);
}

int SubProcessImpl::nextByte(ReadPipe& pipe)
{
    if (!pipe.lookAhead.empty()) {
        // Bytes are returned as unsigned values, so 0xFF stays 255 and is not mistaken for EOF
        // (-1).
        int const byte = static_cast<unsigned char>(pipe.lookAhead.front());
        pipe.lookAhead.erase(0, 1);
        return byte;
    }
    return std::fgetc(pipe.stream);
}

// Returns the character's code, 0 when the pipe was never opened or is closed, -1 at end of file
// (closing the pipe), or -2 for a byte that starts no valid character.
int SubProcessImpl::readCharFrom(ReadPipe& pipe)
{
    // Output that a short-lived child wrote before it ended is still in the pipe: it is read to its end.
    if (!pipe.stream) return 0;
    int const first = nextByte(pipe);
    if (first == EOF) {
        if (std::ferror(pipe.stream)) mLastError = EPIPE;
        closeReadPipe(pipe);
        return -1;
    }
    std::string sequence(1, static_cast<char>(first));
    std::size_t const length = UTFSupport::getUTF8CharacterSequenceLength(sequence);
    // At most four bytes are read; a sequence cut short by end of file is passed on as it is and
    // fails to decode.
    while (sequence.size() < std::min<std::size_t>(length, 4)) {
        int const byte = nextByte(pipe);
        if (byte == EOF) break;
        sequence.push_back(static_cast<char>(byte));
    }
    try {
        std::wstring const character = UTFSupport::UTF8ToWide(sequence);
        // A length above four is never accepted, even when the bytes decode.
        if (length <= 4 && character.size() == 1) return static_cast<int>(character.front());
    } catch (Exceptions::IllegalData const&) {
    }
    // Not a character: drop the first byte, keep the rest for the next call.
    pipe.lookAhead = sequence.substr(1) + pipe.lookAhead;
    return -2;
}

bool SubProcessImpl::checkAvailable(ReadPipe& pipe, pt::time_duration timeout)
{
    // Look-ahead bytes can be read without touching the pipe.
    if (!pipe.lookAhead.empty()) return true;
    // Without a stream there is nothing to wait for: a read answers at once.
    if (!pipe.stream) return true;
    pollfd request{pipe.fds[0], POLLIN, 0};
    int result;
    do {
        result = ::poll(&request, 1, pollTimeout(timeout));
    } while (result == -1 && errno == EINTR);
    // Also true on a poll error or on hang-up, since a read then returns at once with end of file
    // or an error.
    return result != 0;
}

int SubProcessImpl::readChar() { return readCharFrom(mOutput); }

bool SubProcessImpl::checkReadDataAvailable(pt::time_duration timeout) { return checkAvailable(mOutput, timeout); }

int SubProcessImpl::readErrorChar() { return readCharFrom(mError); }

bool SubProcessImpl::checkReadErrorDataAvailable(pt::time_duration timeout) { return checkAvailable(mError, timeout); }

bool SubProcessImpl::writeChar(wchar_t character)
{
    // After the child is collected mPid is -1, so writing stops even while the pipe is still open.
    if (!mInputStream || mPid < 0) return false;
    std::string bytes;
    try {
        bytes = UTFSupport::wideToUTF8(std::wstring(1, character));
    } catch (Exceptions::IllegalData const&) {
        return false;
    }
    bool const written = writeWithoutSIGPIPE(
        [&] { return std::fwrite(bytes.data(), 1, bytes.size(), mInputStream) == bytes.size(); });
    // Every failure, not only a closed pipe, is recorded as EPIPE.
    if (!written) mLastError = EPIPE;
    return written;
}

int SubProcessImpl::getCallResult() { return mCallResult; }

int SubProcessImpl::getEndSignal() const { return mEndSignal; }

std::shared_ptr<Process> SubProcessImpl::getProcess() const
{
    if (mPid < 0) return std::make_shared<Process>(std::make_unique<ProcessImpl>());
    // The handle never collects the child, so the exit status stays with this object.
    return std::make_shared<Process>(std::make_unique<ProcessImpl>(mPid, true));
}

void SubProcessImpl::closeInputPipe()
{
    if (mInputStream) {
        // fclose closes the descriptor too, so it is marked -1 before closePipe to avoid closing
        // the number again after it may have been reused.
        std::fclose(mInputStream);
        mInputStream = nullptr;
        mInputFds[1] = -1;
    }
    closePipe(mInputFds);
}

void SubProcessImpl::closeReadPipe(ReadPipe& pipe)
{
    if (pipe.stream) {
        std::fclose(pipe.stream);
        pipe.stream = nullptr;
        pipe.fds[0] = -1;
    }
    closePipe(pipe.fds);
    // Set even when the pipe was never opened.
    pipe.ended = true;
}

void SubProcessImpl::closeOutputPipe() { closeReadPipe(mOutput); }

void SubProcessImpl::closeErrorPipe() { closeReadPipe(mError); }

void SubProcessImpl::closePipes()
{
    closeInputPipe();
    closeOutputPipe();
    closeErrorPipe();
}

} // namespace Nimbrel::SystemCore::Unix
