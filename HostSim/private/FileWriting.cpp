#include "HostSim/private/FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    int get() const { return mFd; }
    // Closes now; answers 0 or errno.
    int close()
    {
        int const fd = std::exchange(mFd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int mFd;
};

// The name the system has for an open file: where the links that led to it ended.
std::filesystem::path pathOf(Descriptor const& file)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file.get()), error);
    if (error) failWith(error.value());
    return path;
}

// What a name leads to, its links followed by the system.
struct Target {
    std::filesystem::path path;
    std::optional<struct stat> status; // when something is there
    bool madeHere = false;             // an empty file made at the end of a link to a file not yet there
};

Target findTarget(std::filesystem::path const& file)
{
    // Opened for its name and status only: no FIFO or device is opened for reading or writing.
    Descriptor found(::open(file.c_str(), O_PATH | O_CLOEXEC));
    if (found.get() >= 0) {
        struct stat status {};
        if (::fstat(found.get(), &status) != 0) failWith(errno);
        return {pathOf(found), status};
    }
    if (errno != ENOENT) failWith(errno);
    struct stat link {};
    if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {file, std::nullopt};
    // A link to a file not yet there: the system makes that file, following the links, and the new file is
    // renamed over it.
    Descriptor made(::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (made.get() < 0) failWith(errno);
    return {pathOf(made), std::nullopt, true};
}

bool inGroup(gid_t group)
{
    if (::getegid() == group) return true;
    int const count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    int const listed = ::getgroups(count, groups.data());
    for (int i = 0; i < listed; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

// Whether the file's permission bits let the user write it: the owner's bits for its owner, the group's for a
// member of its group, else the others'. The superuser is held to the bits as well, as the host holds every
// user to a locked file.
bool writableByUser(struct stat const& status)
{
    if (status.st_uid == ::geteuid()) return (status.st_mode & S_IWUSR) != 0;
    if (inGroup(status.st_gid)) return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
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

// The permission bits of a new file: 0666 less the umask, read from the system's record of the process rather
// than by setting it, which would change it for every thread meanwhile.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    mode_t const mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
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

} // namespace

void replaceFile(std::filesystem::path const& file, std::string const& bytes)
{
    Target const target = findTarget(file);
    std::optional<struct stat> const& existing = target.status;
    if (existing && !S_ISREG(existing->st_mode)) throw std::runtime_error("it is not a regular file");
    if (existing && !writableByUser(*existing)) throw std::runtime_error("the file is locked");

    // A short name, whatever the length of the target's, that nobody can foresee and take first; made new
    // (never an existing file or link) and readable by the user alone.
    std::filesystem::path const folder = target.path.has_parent_path() ? target.path.parent_path() : ".";
    std::string temporary = (folder / ".saving-XXXXXX").string();
    Descriptor written(::mkostemp(temporary.data(), O_CLOEXEC));
    bool const made = written.get() >= 0;
    int error = made ? 0 : errno;
    if (error == 0 && existing) keepOwners(written, *existing);
    if (error == 0) error = writeAll(written, bytes);
    // Only the whole file takes the bits that may let others read it.
    if (error == 0 && ::fchmod(written.get(), existing ? existing->st_mode & 0777 : newFileMode()) != 0) error = errno;
    if (error == 0 && ::fsync(written.get()) != 0) error = errno;
    if (int const closed = written.close(); error == 0) error = closed;
    if (error == 0 && ::rename(temporary.c_str(), target.path.c_str()) != 0) error = errno;
    if (error != 0) {
        if (made) ::unlink(temporary.c_str());
        if (target.madeHere) ::unlink(target.path.c_str());
        failWith(error);
    }
}

std::string readRegularFile(std::filesystem::path const& file)
{
    // Opened without waiting, so that a FIFO is refused rather than waited on.
    Descriptor opened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.get() < 0) failWith(errno);
    struct stat status {};
    if (::fstat(opened.get(), &status) != 0) failWith(errno);
    if (!S_ISREG(status.st_mode)) throw std::runtime_error("it is not a regular file");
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

} // namespace Nimbrel::HostSim
