// Questions about one file-system item named by a path: size, modification time, status-change time (called
// creation time here), and whether it is writable, executable and visible to the user.
// A facade over an owned FileInfoImpl; the native implementation is installed by derived classes (OSFileInfo).
// Nothing is thrown for file-system conditions: failures give neutral answers (0, or a "cannot tell" code) and
// keep the platform error for getLastError. A path of another kind than the implementation's throws
// Exceptions::ImplementationMismatch. One object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

namespace Nimbrel::SystemCore {

class FilePath;
class FilePathImpl;
class FileInfoImpl;
class Formattable;

class FileInfo {
public:
    FileInfo();
    virtual ~FileInfo();
    FileInfo(FileInfo const&) = delete;
    FileInfo& operator=(FileInfo const&) = delete;

    std::shared_ptr<Formattable> getLastError() const;

    // Size, modification and status-change times (seconds since 1970) ask a symbolic link's target.
    std::uint64_t getFileSize(FilePath const& path) const;
    std::int64_t getModificationTime(FilePath const& path) const;
    std::int64_t getCreationTime(FilePath const& path) const;

    // Answer codes in which 0 means yes; asked of the path as given (a link is not resolved).
    // isFileWritable: 0 writable, 1 not writable, 2 missing file whose folder denies writing, 3 cannot tell.
    std::int32_t isFileWritable(FilePath const& path) const;
    // isFileExecutable: 0 executable, 1 not executable, 2 cannot tell.
    std::int32_t isFileExecutable(FilePath const& path) const;
    // isVisibleForUser: 0 visible, 1 hidden (the name begins with "."), 2 cannot tell.
    std::int32_t isVisibleForUser(FilePath const& path) const;

protected:
    explicit FileInfo(std::unique_ptr<FileInfoImpl> impl);

private:
    std::unique_ptr<FileInfoImpl> mImpl;
};

// The abstract implementation; answers as described for FileInfo.
class FileInfoImpl {
public:
    FileInfoImpl() = default;
    virtual ~FileInfoImpl();
    FileInfoImpl(FileInfoImpl const&) = delete;
    FileInfoImpl& operator=(FileInfoImpl const&) = delete;

    virtual std::shared_ptr<Formattable> getLastError() const = 0;
    virtual std::uint64_t getFileSize(FilePathImpl const& path) const = 0;
    virtual std::int64_t getModificationTime(FilePathImpl const& path) const = 0;
    virtual std::int64_t getCreationTime(FilePathImpl const& path) const = 0;
    virtual std::int32_t isFileWritable(FilePathImpl const& path) const = 0;
    virtual std::int32_t isFileExecutable(FilePathImpl const& path) const = 0;
    virtual std::int32_t isVisibleForUser(FilePathImpl const& path) const = 0;
};

} // namespace Nimbrel::SystemCore
