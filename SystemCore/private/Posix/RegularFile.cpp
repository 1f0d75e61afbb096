#include "SystemCore/private/Posix/RegularFile.h"

#include "SystemCore/private/Posix/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <random>

namespace Nimbrel::SystemCore::Posix {

namespace {

using FileSystem::ScopedDescriptor;

std::string randomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static char const digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += digits[generator() % (sizeof(digits) - 1)];
    return suffix;
}

} // namespace

FileResult readRegularFile(std::string const& osPath, std::string& bytes) {
    // Opened without blocking, so that a FIFO cannot stall the open before it is refused.
    ScopedDescriptor file(::open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return FileResult::kCannotOpen;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileResult::kCannotOpen;
    std::size_t const size = static_cast<std::size_t>(info.st_size);
    std::string content(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        ssize_t const n = ::read(file.get(), content.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FileResult::kFailed;
        done += static_cast<std::size_t>(n);
    }
    bytes = std::move(content);
    return FileResult::kDone;
}

FileResult replaceFile(std::string const& osPath, std::string const& bytes) {
    // The file a link leads to is replaced, not the link.
    std::string target = osPath;
    if (std::unique_ptr<char, void (*)(void*)> real(::realpath(osPath.c_str(), nullptr), &std::free); real) {
        target = real.get();
    }
    std::size_t const slash = target.rfind('/');
    if (slash == std::string::npos || slash + 1 == target.size()) return FileResult::kCannotOpen;
    std::string const folder = target.substr(0, slash + 1);
    std::string const name = target.substr(slash + 1);

    struct stat old {};
    bool const exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return FileResult::kCannotOpen;

    // The new text of an existing file is never readable by more users than the old one: the temporary file
    // starts private and takes the old file's rights before anything is written to it.
    std::string temporary;
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        temporary = folder + "." + name.substr(0, 200) + "." + randomSuffix() + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return FileResult::kCannotOpen;
    ScopedDescriptor file(fd);
    bool ok = !exists || ::fchmod(file.get(), old.st_mode & 07777) == 0;
    ok = ok && FileSystem::writeAll(file.get(), bytes) == 0;
    ok = ok && ::fsync(file.get()) == 0;
    ok = file.close() == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return FileResult::kFailed;
    }
    return FileResult::kDone;
}

} // namespace Nimbrel::SystemCore::Posix
