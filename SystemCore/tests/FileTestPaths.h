// Native paths for the files and folders that the file-layer tests make in their temporary folders.
#pragma once

#include "SystemCore/OSFilePath.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace Nimbrel::Testing {

inline SystemCore::OSFilePath folderPath(std::filesystem::path const& path)
{
    std::string text = path.string();
    if (text.empty() || text.back() != '/') text += '/';
    return SystemCore::OSFilePath(text, SystemCore::Posix::FilePath::kPOSIXPath);
}

inline SystemCore::OSFilePath filePath(std::filesystem::path const& path)
{
    return SystemCore::OSFilePath(path.string(), SystemCore::Posix::FilePath::kPOSIXPath);
}

// Makes a file or folder immutable for a scope, so that not even the superuser can change, rename or remove it
// (or, for a folder, add or remove entries). Tests that need it skip when the file system refuses the flag.
class ScopedImmutable {
public:
    explicit ScopedImmutable(std::filesystem::path const& path) : mPath(path) { mActive = setFlag(true); }
    ~ScopedImmutable()
    {
        if (mActive) setFlag(false);
    }
    ScopedImmutable(ScopedImmutable const&) = delete;
    ScopedImmutable& operator=(ScopedImmutable const&) = delete;
    bool active() const { return mActive; }

private:
    bool setFlag(bool on) const
    {
        int const fd = ::open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::filesystem::path mPath;
    bool mActive = false;
};

} // namespace Nimbrel::Testing

namespace Nimbrel::SystemCore {

// Readable paths in test failure messages.
inline void PrintTo(FilePath const& path, std::ostream* out)
{
    *out << (path.isValid() ? path.getAsString() : std::string("<invalid path>"));
}

} // namespace Nimbrel::SystemCore
