// The native file information: answers from lstat/stat and access() on the path's POSIX text.
// Failures are kept as the last error code (File Manager style codes, see MacErrors.h).
#pragma once

#include "SystemCore/FileInfo.h"

#include <cstdint>
#include <ctime>

namespace Nimbrel::SystemCore::Posix {

class FileInfo : public SystemCore::FileInfo {
public:
    FileInfo();

    // The modification time of the item at `path` (a symbolic link's target) to the nanosecond, where
    // getModificationTime answers whole seconds: it tells apart two changes within one second. Zero for an
    // invalid or missing path.
    std::timespec getPreciseModificationTime(SystemCore::FilePath const& path) const;
};

class FileInfoImpl : public SystemCore::FileInfoImpl {
public:
    std::shared_ptr<Formattable> getLastError() const override;
    // 0 for an invalid path, a folder, or a failure; else the file's size in bytes.
    std::uint64_t getFileSize(SystemCore::FilePathImpl const& path) const override;
    // 0 for an invalid or missing path; else whole seconds since 1970.
    std::int64_t getModificationTime(SystemCore::FilePathImpl const& path) const override;
    // The time of the last status change (not the birth time).
    std::int64_t getCreationTime(SystemCore::FilePathImpl const& path) const override;
    // An existing file: whether this process may write it (access W_OK). A missing file: whether this process may
    // create it in its folder (write and search rights on the folder); 2 when not.
    std::int32_t isFileWritable(SystemCore::FilePathImpl const& path) const override;
    // 0 when the mode has the owner execute bit, 1 when not, 2 for a missing file or a failure.
    std::int32_t isFileExecutable(SystemCore::FilePathImpl const& path) const override;
    std::int32_t isVisibleForUser(SystemCore::FilePathImpl const& path) const override;

private:
    mutable std::int32_t mLastError = 0;
};

} // namespace Nimbrel::SystemCore::Posix
