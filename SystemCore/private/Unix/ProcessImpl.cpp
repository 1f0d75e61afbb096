/*
 * Unix process handles built on /proc. A handle holds a pid, which is negative once invalid or
 * ended, and whether the process is a child of the caller. Lookups by name, argument or id scan
 * the numeric entries of /proc and read exe, cmdline, comm, stat and statm. Waiting and
 * terminating poll liveness and set the pid to -1 once the process is gone, so later calls return
 * at once. Failed system calls leave errno in mLastError for getLastError.
 */
#include "SystemCore/private/Unix/ProcessImpl.h"

#include "SystemCore/ErrnoFormattable.h"
#include "SystemCore/Logging.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <limits.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Nimbrel::SystemCore::Unix {
namespace {

namespace pt = boost::posix_time;

// The longest a non-blocking wait sleeps between two checks.
pt::time_duration const kMaxWaitStep = pt::seconds(1);
// The step of a blocking wait that has to watch a process it cannot wait for.
pt::time_duration const kBlockingPollStep = pt::milliseconds(100);
// The kernel keeps at most this many bytes of a command name (comm).
constexpr std::size_t kCommandNameLength = 15;

log4cxx::LoggerPtr logger() { return SystemCore::getLogger("process"); }

// The whole content of a /proc file; "" when it cannot be read (the process may end at any moment).
std::string readWholeFile(std::string const& path)
{
    // O_CLOEXEC keeps the descriptor out of programs that other threads start through exec.
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t const n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            if (n < 0) text.clear();
            break;
        }
    }
    ::close(fd);
    return text;
}

// The fields of /proc/<pid>/stat after the command name (which may hold blanks and parentheses): the state is
// field 0, utime field 11, stime field 12.
std::vector<std::string> readStatFields(std::string const& pid)
{
    std::string const text = readWholeFile("/proc/" + pid + "/stat");
    // The last ')' is searched because the command name may hold ')' itself: "12 (a) b) S 1"
    // leaves " S 1", so the state "S" is field 0.
    auto const close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream in(text.substr(close + 1));
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::string baseName(std::string const& path)
{
    // "/usr/bin/foo" gives "foo"; a path without a slash is returned whole.
    auto const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWithPathElement(std::string const& path, std::string const& name)
{
    // The name must be the whole path or a tail after a '/': "/usr/bin/foo" matches "foo" and
    // "bin/foo" but not "oo"; an empty name matches nothing.
    if (name.empty()) return false;
    if (path == name) return true;
    return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

bool isTimeoutOver(pt::ptime start, pt::time_duration timeout, pt::time_duration& remaining)
{
    // An infinite timeout never ends and asks for steps of kMaxWaitStep. Other special values,
    // negative timeouts and a zero timeout end at once. Otherwise remaining gets the time left: 3
    // s after 1.2 s leaves 1.8 s.
    if (timeout.is_pos_infinity()) {
        remaining = kMaxWaitStep;
        return false;
    }
    if (timeout.is_special() || timeout.is_negative()) return true;
    auto const elapsed = pt::microsec_clock::universal_time() - start;
    if (elapsed >= timeout) return true;
    remaining = timeout - elapsed;
    return false;
}

} // namespace

ProcessImpl::ProcessImpl() = default;

// child decides whether a blocking wait may sleep in waitid instead of polling.
ProcessImpl::ProcessImpl(int pid, bool child) : mPid(pid), mChild(child) {}

ProcessImpl::ProcessImpl(std::string const& name)
{
    // Takes the lowest matching pid, because listProcessIDs sorts. With an empty name or no match,
    // mPid keeps its default.
    if (name.empty()) return;
    for (int const pid : listProcessIDs()) {
        if (endsWithPathElement(readExecutablePath(pid), name)) {
            mPid = pid;
            return;
        }
    }
}

ProcessImpl::~ProcessImpl() = default;

std::unique_ptr<SystemCore::ProcessImpl> ProcessImpl::clone() const { return std::make_unique<ProcessImpl>(*this); }

std::shared_ptr<Formattable> ProcessImpl::getLastError() const { return std::make_shared<ErrnoFormattable>(mLastError); }

bool ProcessImpl::isValid() const { return mPid >= 0; }

int ProcessImpl::getProcessID() const { return mPid; }

// From here on isValid is false, and wait and terminate return true at once.
void ProcessImpl::setEnded() const { mPid = -1; }

bool ProcessImpl::isRunning() const
{
    if (mPid < 0) return false;
    if (isAlive(mPid)) return true;
    setEnded();
    return false;
}

bool ProcessImpl::wait(bool block, pt::time_duration timeout)
{
    // An invalid or ended handle counts as done.
    if (mPid < 0) return true;
    int const pid = mPid;
    NIMBREL_LOG_TRACE(logger(), "start to wait on pid " << pid);
    auto const start = pt::microsec_clock::universal_time();

    if (block && mChild) {
        // Sleep until the child has ended, leaving it for its owner to collect.
        siginfo_t info{};
        int result;
        do {
            result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
        } while (result == -1 && errno == EINTR);
        if (result == -1) mLastError = errno; // collected by its owner meanwhile: watch it below
    }

    for (;;) {
        if (!isAlive(pid)) {
            setEnded();
            NIMBREL_LOG_TRACE(logger(), "done waiting on pid " << pid);
            return true;
        }
        // A blocking wait ignores the timeout and polls every 100 ms until the process is gone. A
        // non-blocking wait sleeps the time left, capped at 1 s: a 2.5 s timeout sleeps 1 s, 1 s
        // and 0.5 s before its last check.
        pt::time_duration remaining = kBlockingPollStep;
        if (!block && isTimeoutOver(start, timeout, remaining)) {
            NIMBREL_LOG_TRACE(logger(), "end waiting on pid " << pid << ", process still running");
            return false;
        }
        auto const step = block ? kBlockingPollStep : std::min(remaining, kMaxWaitStep);
        std::this_thread::sleep_for(std::chrono::microseconds(step.total_microseconds()));
    }
}

bool ProcessImpl::terminate(Process::TerminationType type, pt::time_duration timeout)
{
    if (mPid < 0) return true;
    NIMBREL_LOG_TRACE(logger(), "terminate pid " << mPid << ", mode " << type);
    // kTerminate sends SIGTERM and any other type sends SIGKILL. A failed kill is recorded, but
    // the wait still runs, so the result only says whether the process is gone before the timeout.
    if (::kill(mPid, type == Process::kTerminate ? SIGTERM : SIGKILL) != 0) mLastError = errno;
    return wait(false, timeout);
}

int ProcessImpl::countInstances(std::string const& name) const
{
    if (name.empty()) return 0;
    // The kernel keeps only the first 15 bytes of a command name.
    std::string const command = name.substr(0, kCommandNameLength);
    int count = 0;
    for (int const pid : listProcessIDs()) {
        // The comm file ends with a newline, which is dropped before comparing.
        std::string comm = readWholeFile("/proc/" + std::to_string(pid) + "/comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (comm != command) continue;
        // A name of 15 bytes may have been cut from a longer one: the executable's name decides.
        if (comm.size() == kCommandNameLength && baseName(readExecutablePath(pid)) != name) continue;
        ++count;
    }
    return count;
}

void ProcessImpl::getExecutionTime(double& user, double& system) const
{
    user = system = 0.0;
    if (mPid < 0) return;
    auto const fields = readStatFields(std::to_string(mPid));
    // stat counts CPU time in clock ticks: utime 250 at 100 ticks per second gives 2.5 s.
    long const ticks = ::sysconf(_SC_CLK_TCK);
    // A short or unreadable stat file, or a field that stod cannot parse, leaves both times at
    // zero.
    if (fields.size() < 13 || ticks <= 0) return;
    try {
        user = std::stod(fields[11]) / static_cast<double>(ticks);
        system = std::stod(fields[12]) / static_cast<double>(ticks);
    } catch (std::exception const&) {
        user = system = 0.0;
    }
}

void ProcessImpl::getMemoryUsage(double& resident, double& virtualSize) const
{
    resident = virtualSize = 0.0;
    if (mPid >= 0) readMemoryUsage(std::to_string(mPid), resident, virtualSize);
}

std::vector<std::shared_ptr<Process>> ProcessImpl::getProcessesForString(std::string const& text) const
{
    std::vector<std::shared_ptr<Process>> result;
    if (text.empty()) return result;
    for (int const pid : listProcessIDs()) {
        auto const arguments = readArguments(pid);
        bool const matches = std::any_of(arguments.begin(), arguments.end(),
                                         [&](std::string const& argument) { return endsWithPathElement(argument, text); });
        // Each process with an argument ending in text as a path element is listed as a non-child
        // handle.
        if (matches) result.push_back(std::make_shared<Process>(std::make_unique<ProcessImpl>(pid, false)));
    }
    return result;
}

std::shared_ptr<Process> ProcessImpl::getProcessesByProcessID(unsigned long id) const
{
    // Id 0, an id above INT_MAX or a dead process gives an invalid default handle.
    if (id > static_cast<unsigned long>(INT_MAX) || id == 0 || !isAlive(static_cast<int>(id)))
        return std::make_shared<Process>(std::make_unique<ProcessImpl>());
    int const pid = static_cast<int>(id);
    // Asked without collecting anything (WNOWAIT), so a child's exit status stays with its owner.
    siginfo_t info{};
    // waitid succeeds only for the caller's own children, and WNOHANG makes it return at once even
    // for a running child.
    bool const child = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
    return std::make_shared<Process>(std::make_unique<ProcessImpl>(pid, child));
}

std::vector<int> ProcessImpl::listProcessIDs()
{
    std::vector<int> ids;
    DIR* folder = ::opendir("/proc");
    if (!folder) return ids;
    while (dirent const* entry = ::readdir(folder)) {
        char const* name = entry->d_name;
        // Skips ".", ".." and named entries such as "self"; with a leading 1 to 9, a leading zero
        // can never pass.
        if (*name < '1' || *name > '9') continue;
        char* end = nullptr;
        long const id = std::strtol(name, &end, 10);
        if (*end == '\0' && id > 0 && id <= INT_MAX) ids.push_back(static_cast<int>(id));
    }
    ::closedir(folder);
    // Sorted so that name lookups pick the lowest matching pid.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::string> ProcessImpl::readArguments(int pid)
{
    std::string const area = readWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // Arguments are separated by NUL bytes: "a\0\0b\0" gives "a", "" and "b", with no empty
    // argument after the final NUL. An empty file gives none.
    while (start < area.size()) {
        auto end = area.find('\0', start);
        if (end == std::string::npos) end = area.size();
        arguments.push_back(area.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

std::string ProcessImpl::readExecutablePath(int pid)
{
    std::string const link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[PATH_MAX];
    ssize_t const length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink writes no terminator, and a length that fills the buffer may be cut short, so it is
    // rejected.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        std::string path(buffer, static_cast<std::size_t>(length));
        std::string const deleted = " (deleted)";
        // The kernel appends " (deleted)" when the executable file has been removed.
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        return path;
    }
    auto const arguments = readArguments(pid);
    return arguments.empty() ? std::string() : arguments.front();
}

bool ProcessImpl::isAlive(int pid)
{
    if (pid <= 0) return false;
    auto const fields = readStatFields(std::to_string(pid));
    // Zombie (Z) and dead (X) states count as ended. A pid of 0 or less never reaches kill, where
    // it would address process groups.
    if (!fields.empty()) return fields[0] != "Z" && fields[0] != "X";
    // Without /proc the signal test is all there is (it also answers yes for a zombie).
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool ProcessImpl::readMemoryUsage(std::string const& pid, double& resident, double& virtualSize)
{
    std::istringstream in(readWholeFile("/proc/" + pid + "/statm"));
    unsigned long long size = 0, pages = 0;
    // statm holds the total size and the resident pages. Both are given in MiB: 25600 pages of
    // 4096 bytes give 100.0.
    if (!(in >> size >> pages)) return false;
    double const pageSize = static_cast<double>(::sysconf(_SC_PAGESIZE));
    resident = static_cast<double>(pages) * pageSize / 1048576.0;
    virtualSize = static_cast<double>(size) * pageSize / 1048576.0;
    return true;
}

} // namespace Nimbrel::SystemCore::Unix
