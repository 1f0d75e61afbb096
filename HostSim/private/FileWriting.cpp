#include "HostSim/private/FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Nimbrel::HostSim {

namespace {

[[noreturn]] void failWith(int error)
{
    throw std::runtime_error(std::strerror(error));
}

// The file that `file` names at the end of its links, with its status when it exists.
std::filesystem::path followLinks(std::filesystem::path file, std::optional<struct stat>& status)
{
    // As many links as the system follows itself before it gives up (ELOOP).
    constexpr int kMostLinks = 40;
    for (int links = 0;; ++links) {
        struct stat found {};
        if (::lstat(file.c_str(), &found) != 0) {
            if (errno != ENOENT) failWith(errno);
            status.reset();
            return file;
        }
        if (!S_ISLNK(found.st_mode)) {
            status = found;
            return file;
        }
        if (links == kMostLinks) failWith(ELOOP);
        std::error_code error;
        std::filesystem::path const named = std::filesystem::read_symlink(file, error);
        if (error) failWith(error.value());
        file = named.is_absolute() ? named : file.parent_path() / named;
    }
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

} // namespace

void replaceFile(std::filesystem::path const& file, std::string const& bytes)
{
    static std::atomic<unsigned> sCounter{0};
    std::optional<struct stat> existing;
    std::filesystem::path const target = followLinks(file, existing);
    if (existing && !S_ISREG(existing->st_mode)) throw std::runtime_error("it is not a regular file");
    if (existing && !writableByUser(*existing)) throw std::runtime_error("the file is locked");

    std::filesystem::path const folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::filesystem::path const temporary =
        folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                  std::to_string(++sCounter) + ".tmp");
    int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) failWith(errno);
    int error = 0;
    if (existing && ::fchmod(fd, existing->st_mode & 0777) != 0) error = errno;
    std::size_t written = 0;
    while (written < bytes.size() && error == 0) {
        ssize_t const n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        failWith(error);
    }
}

} // namespace Nimbrel::HostSim
