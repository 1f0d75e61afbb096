#include "HostSim/private/FileWriting.h"

#include "SystemCore/UTFSupport.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {

namespace {

[[noreturn]] void failWith(int error)
{
    throw std::runtime_error(std::strerror(error));
}

[[noreturn]] void failRemoved()
{
    throw std::runtime_error("the file was removed or replaced");
}

void refuseNUL(std::filesystem::path const& file)
{
    if (holdsNUL(file.native())) throw std::runtime_error(kNULInName);
}

std::function<void(WriteStep)>& writeStepHook()
{
    static std::function<void(WriteStep)> hook;
    return hook;
}

void reached(WriteStep step)
{
    if (writeStepHook()) writeStepHook()(step);
}

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : mFd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(Descriptor&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    int get() const { return mFd; }
    void reset(int fd)
    {
        close();
        mFd = fd;
    }
    // Closes now; answers 0 or errno.
    int close()
    {
        int const fd = std::exchange(mFd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int mFd;
};

// A name for the open file that the system resolves to the file itself, whatever has become of its names.
std::string throughDescriptor(Descriptor const& file)
{
    return "/proc/self/fd/" + std::to_string(file.get());
}

// The name the system has for an open file: where the links that led to it ended.
std::filesystem::path pathOf(Descriptor const& file)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink(throughDescriptor(file), error);
    if (error) failWith(error.value());
    return path;
}

bool sameFile(struct stat const& one, struct stat const& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// What a name leads to, its links followed by the system once, and the folder that holds it.
struct Target {
    Descriptor folder;                 // opened for lookups only
    std::string name;                  // the target's name in `folder`
    Descriptor file;                   // the file there, opened for its status only; none when nothing is there
    std::optional<struct stat> status; // of an existing file
    bool madeHere = false;             // an empty file made at the end of a link to a file not yet there

    // Removes the file made here as long as `name` still names it.
    void removeMadeFile() const
    {
        struct stat made {};
        struct stat named {};
        if (madeHere && ::fstat(file.get(), &made) == 0 &&
            ::fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(made, named))
            ::unlinkat(folder.get(), name.c_str(), 0);
    }
};

void findFolder(Target& target, std::filesystem::path const& file)
{
    std::filesystem::path const folder = file.has_parent_path() ? file.parent_path() : ".";
    target.folder.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (target.folder.get() < 0) failWith(errno);
    target.name = file.filename().string();
}

// Finds the folder of the open file `target.file` and checks that it holds that file under the name the
// system has for it; a file removed or replaced since it was opened is not there (its name then ends in
// " (deleted)", or names another file).
void findFolderOfFile(Target& target, struct stat const& status)
{
    std::filesystem::path const where = pathOf(target.file);
    target.folder.reset(::open(where.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (target.folder.get() < 0 && (errno == ENOENT || errno == ENOTDIR)) failRemoved();
    if (target.folder.get() < 0) failWith(errno);
    target.name = where.filename().string();
    struct stat named {};
    if (::fstatat(target.folder.get(), target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) failRemoved();
        failWith(errno);
    }
    if (!sameFile(named, status)) failRemoved();
}

Target findTarget(std::filesystem::path const& file)
{
    Target target;
    // Opened for its name and status only: no FIFO or device is opened for reading or writing.
    target.file.reset(::open(file.c_str(), O_PATH | O_CLOEXEC));
    if (target.file.get() < 0) {
        if (errno != ENOENT) failWith(errno);
        struct stat link {};
        if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            findFolder(target, file);
            return target;
        }
        // A link to a file not yet there: the system makes that file, following the links, and the new file is
        // renamed over it.
        target.file.reset(::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        if (target.file.get() < 0) failWith(errno);
        target.madeHere = true;
    }
    struct stat status {};
    if (::fstat(target.file.get(), &status) != 0) failWith(errno);
    if (!S_ISREG(status.st_mode)) throw std::runtime_error("it is not a regular file");
    if (!target.madeHere) target.status = status;
    try {
        findFolderOfFile(target, status);
    } catch (...) {
        target.removeMadeFile();
        throw;
    }
    return target;
}

// Whether the system lets the user write the file, by its access rules: permission bits, ACL, the
// superuser's rights, an immutable file.
bool writableByUser(Descriptor const& file)
{
    if (::faccessat(file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return true;
    if (errno == EACCES || errno == EPERM) return false;
    failWith(errno);
}

// Gives the new file the old file's owner and group as far as the user may: both for the superuser, the group
// for a member of it. What the system refuses stays the user's own.
void keepOwners(Descriptor const& file, struct stat const& old)
{
    if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 &&
        ::fchown(file.get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not even the group: the new file stays the user's own.
    }
}

constexpr char kAccessACL[] = "system.posix_acl_access";

// The extended attributes of `file` (a name the system resolves), by name; answers 0 or errno.
int readAttributes(std::string const& file, std::vector<std::pair<std::string, std::string>>& attributes)
{
    std::vector<char> names;
    for (;;) {
        ssize_t const size = ::listxattr(file.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? 0 : errno;
        names.resize(static_cast<std::size_t>(size));
        ssize_t const listed = ::listxattr(file.c_str(), names.data(), names.size());
        if (listed >= 0) {
            names.resize(static_cast<std::size_t>(listed));
            break;
        }
        if (errno != ERANGE) return errno; // else it grew meanwhile
    }
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        std::string const name = names.data() + at;
        std::string value;
        for (;;) {
            ssize_t const size = ::getxattr(file.c_str(), name.c_str(), nullptr, 0);
            if (size >= 0) value.resize(static_cast<std::size_t>(size));
            ssize_t const read = size < 0 ? -1 : ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
            if (read >= 0) {
                value.resize(static_cast<std::size_t>(read));
                attributes.emplace_back(name, value);
                break;
            }
            if (errno == ERANGE) continue;
            if (errno == ENODATA) break;
            // One the user may not read: the ACL must be kept, any other the user cannot keep.
            if (name == kAccessACL || (errno != EACCES && errno != EPERM)) return errno;
            break;
        }
    }
    return 0;
}

// Gives the new file the extended attributes of the old one (`old`, a name the system resolves) as far as the
// user may set them, but its ACL in any case: without it the new file could let in users that the old one kept
// out. A file capability is not kept: the system drops it whenever a file is written. Answers 0 or errno.
int keepAttributes(Descriptor const& file, std::string const& old)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    if (int const error = readAttributes(old, attributes); error != 0) return error;
    bool withACL = false;
    for (auto const& [name, value] : attributes) {
        if (name == "security.capability") continue;
        withACL = withACL || name == kAccessACL;
        if (::fsetxattr(file.get(), name.c_str(), value.data(), value.size(), 0) == 0) continue;
        if (name == kAccessACL || (errno != EPERM && errno != EACCES && errno != ENOTSUP)) return errno;
    }
    // An ACL that the folder gave the new file goes when the old file had none.
    if (!withACL && ::fremovexattr(file.get(), kAccessACL) != 0 && errno != ENODATA && errno != ENOTSUP) return errno;
    return 0;
}

int writeAll(Descriptor const& file, std::string const& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t const n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR) return errno;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    return 0;
}

// ---- The new file, removed when a signal ends the program

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The new file of the write under way: its folder and name, for the signal handler. Set and cleared by the
// write that holds `gWriting`; read by the handler.
std::atomic<int> gPendingFolder{-1};
char gPendingName[64];
std::mutex gWriting;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void removePendingFile(int signal)
{
    int const folder = gPendingFolder.load();
    if (folder >= 0) ::unlinkat(folder, gPendingName, 0);
    // Then the signal's own action: it is held until this handler returns.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

sigset_t endingSignals()
{
    sigset_t signals;
    ::sigemptyset(&signals);
    for (int const signal : kEndingSignals) ::sigaddset(&signals, signal);
    return signals;
}

// For the time of one write: the signals that would end the program at once remove its new file first.
class RemovalOnSignals {
public:
    RemovalOnSignals() : mLock(gWriting)
    {
        struct sigaction removing {};
        removing.sa_handler = removePendingFile;
        removing.sa_mask = endingSignals();
        for (std::size_t index = 0; index < std::size(kEndingSignals); ++index) {
            struct sigaction old {};
            mTaken[index] = ::sigaction(kEndingSignals[index], nullptr, &old) == 0 &&
                            (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL &&
                            ::sigaction(kEndingSignals[index], &removing, nullptr) == 0;
        }
    }
    ~RemovalOnSignals()
    {
        forget();
        for (std::size_t index = 0; index < std::size(kEndingSignals); ++index) {
            struct sigaction defaults {};
            defaults.sa_handler = SIG_DFL;
            if (mTaken[index]) ::sigaction(kEndingSignals[index], &defaults, nullptr);
        }
    }
    RemovalOnSignals(RemovalOnSignals const&) = delete;
    RemovalOnSignals& operator=(RemovalOnSignals const&) = delete;

    // Makes a new file of `mode` under a short random name in `folder` and records it; the signals wait
    // meanwhile, so that none comes between the two. Answers the open file, or -1 with errno set.
    int make(Descriptor const& folder, mode_t mode, std::string& name)
    {
        sigset_t const signals = endingSignals();
        sigset_t held;
        ::pthread_sigmask(SIG_BLOCK, &signals, &held);
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            if (!randomName(name)) break;
            fd = ::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST) break;
        }
        int const error = errno;
        if (fd >= 0) {
            std::strncpy(gPendingName, name.c_str(), sizeof gPendingName - 1);
            gPendingFolder.store(folder.get());
        }
        ::pthread_sigmask(SIG_SETMASK, &held, nullptr);
        errno = error;
        return fd;
    }

    // The new file is renamed or removed.
    void forget() { gPendingFolder.store(-1); }

private:
    // A short name, whatever the length of the target's, that nobody can foresee and take first.
    // Answers false, with errno set, when the system gives no random bytes.
    static bool randomName(std::string& name)
    {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        unsigned char bytes[8] = {};
        if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
        name = ".saving-";
        for (unsigned char const byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
        return true;
    }

    std::lock_guard<std::mutex> mLock;
    bool mTaken[std::size(kEndingSignals)] = {};
};

// Renames the new file `name` over the target, provided that the target's name still holds the file found at
// first, or still nothing when nothing was there: `replaced` tells otherwise, and nothing is renamed. Where
// nothing was, the system refuses the rename itself when a file has come meanwhile. Answers 0 or errno.
int renameOverTarget(Target const& target, std::string const& name, bool& replaced)
{
    int const folder = target.folder.get();
    struct stat named {};
    bool const namedThere = ::fstatat(folder, target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    if (!namedThere && errno != ENOENT) return errno;
    if (target.file.get() >= 0) {
        struct stat found {};
        if (::fstat(target.file.get(), &found) != 0) return errno;
        replaced = !namedThere || !sameFile(found, named);
        if (replaced) return 0;
        return ::renameat(folder, name.c_str(), folder, target.name.c_str()) == 0 ? 0 : errno;
    }
    replaced = namedThere;
    if (replaced) return 0;
    if (::renameat2(folder, name.c_str(), folder, target.name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EEXIST) {
        replaced = true;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace: the check above is the last word.
    return ::renameat(folder, name.c_str(), folder, target.name.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::string shownName(std::filesystem::path const& file)
{
    return SystemCore::UTFSupport::escapeControlCharacters(file.native());
}

void replaceFile(std::filesystem::path const& file, std::string const& bytes)
{
    refuseNUL(file);
    Target const target = findTarget(file);
    std::optional<struct stat> const& existing = target.status;
    if (existing && !writableByUser(target.file)) throw std::runtime_error("the file is locked");
    reached(WriteStep::kTargetFound);

    // Beside an existing file the new one is readable by the user alone until it is whole; beside none it is
    // made as the folder makes files, which lets in no one whom the finished file would keep out.
    RemovalOnSignals removal;
    std::string name;
    Descriptor written(removal.make(target.folder, existing ? 0600 : 0666, name));
    bool const made = written.get() >= 0;
    int error = made ? 0 : errno;
    if (error == 0) reached(WriteStep::kNewFileMade);
    if (error == 0 && existing) keepOwners(written, *existing);
    if (error == 0) error = writeAll(written, bytes);
    // Only the whole file takes the ACL and the bits that may let others read it: the ACL first, so that an ACL
    // that the folder gave it never counts under the old file's bits.
    if (error == 0 && existing) error = keepAttributes(written, throughDescriptor(target.file));
    if (error == 0 && existing && ::fchmod(written.get(), existing->st_mode & 0777) != 0) error = errno;
    if (error == 0 && ::fsync(written.get()) != 0) error = errno;
    if (int const closed = written.close(); error == 0) error = closed;
    if (error == 0) reached(WriteStep::kNewFileWhole);
    int const folder = target.folder.get();
    bool replaced = false;
    if (error == 0) error = renameOverTarget(target, name, replaced);
    if (error != 0 || replaced) {
        if (made) ::unlinkat(folder, name.c_str(), 0);
        target.removeMadeFile();
        if (replaced) failRemoved();
        failWith(error);
    }
}

std::string readRegularFile(std::filesystem::path const& file)
{
    refuseNUL(file);
    // Looked at before it is opened: a FIFO is never opened, which would release a writer waiting on it.
    Descriptor found(::open(file.c_str(), O_PATH | O_CLOEXEC));
    if (found.get() < 0) failWith(errno);
    struct stat status {};
    if (::fstat(found.get(), &status) != 0) failWith(errno);
    if (!S_ISREG(status.st_mode)) throw std::runtime_error("it is not a regular file");
    Descriptor opened(::open(throughDescriptor(found).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (opened.get() < 0) failWith(errno);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t const n = ::read(opened.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failWith(errno);
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void setWriteStepHook(std::function<void(WriteStep)> hook)
{
    writeStepHook() = std::move(hook);
}

} // namespace Nimbrel::HostSim
