/*
 * Answers file questions for native paths by calling stat or access on the path's POSIX text.
 * Failures are recorded as a File Manager style code in mLastError, which getLastError wraps on
 * request. Each query first checks the abstract path (valid, file or folder, existing). When a
 * check or system call fails, it answers a neutral value: 0, or a "cannot tell" code. The
 * writable, executable and visible queries return small integer codes rather than bools.
 */
#include "SystemCore/private/Posix/FileInfo.h"

#include "SystemCore/FilePath.h"
#include "SystemCore/MacErrorFormattable.h"
#include "SystemCore/private/Posix/MacErrors.h"
#include "SystemCore/private/Posix/NativePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Nimbrel::SystemCore::Posix {

namespace {

bool isAccessDenial(int error)
{
    // These errno values mean the process lacks the right, as opposed to other failures. Callers
    // use this to choose between a "denied" code and 3.
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

} // namespace

FileInfo::FileInfo() : SystemCore::FileInfo(std::make_unique<FileInfoImpl>()) {}

std::timespec FileInfo::getPreciseModificationTime(SystemCore::FilePath const& path) const
{
    SystemCore::FilePathImpl const* impl = path.getImpl();
    struct stat status {};
    // Any failure along the way returns the zero-initialized timespec.
    if (impl == nullptr || !impl->isValid() || ::stat(osPathOf(nativeImpl(*impl)).c_str(), &status) != 0) return {};
    return status.st_mtim;
}

std::shared_ptr<Formattable> FileInfoImpl::getLastError() const
{
    return std::make_shared<MacOS::MacErrorFormattable>(mLastError);
}

std::uint64_t FileInfoImpl::getFileSize(SystemCore::FilePathImpl const& path) const
{
    if (!path.isValid() || !path.isFile()) return 0;
    std::string const text = osPathOf(nativeImpl(path));
    struct stat status {};
    if (::stat(text.c_str(), &status) != 0) {
        mLastError = MacErrors::fromErrno(errno);
        return 0;
    }
    mLastError = 0;
    // A non-regular item such as a device reports size 0 even though stat succeeded and mLastError
    // was cleared.
    return S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
}

std::int64_t FileInfoImpl::getModificationTime(SystemCore::FilePathImpl const& path) const
{
    if (!path.isValid() || !path.doesExist()) return 0;
    struct stat status {};
    if (::stat(osPathOf(nativeImpl(path)).c_str(), &status) != 0) return 0;
    // Only the whole seconds of st_mtim are kept; the nanoseconds are dropped.
    return static_cast<std::int64_t>(status.st_mtim.tv_sec);
}

std::int64_t FileInfoImpl::getCreationTime(SystemCore::FilePathImpl const& path) const
{
    if (!path.isValid() || !path.doesExist()) return 0;
    struct stat status {};
    if (::stat(osPathOf(nativeImpl(path)).c_str(), &status) != 0) return 0;
    return static_cast<std::int64_t>(status.st_ctim.tv_sec);
}

std::int32_t FileInfoImpl::isFileWritable(SystemCore::FilePathImpl const& path) const
{
    if (!path.isValid() || !path.isFile()) {
        mLastError = MacErrors::kParamErr;
        // Codes: 0 writable, 1 existing file denied, 2 missing file whose folder denies creation,
        // 3 bad path or any other failure.
        return 3;
    }
    if (!isNative(path)) mLastError = MacErrors::kParamErr;
    FilePathImpl const& native = nativeImpl(path);
    if (native.doesExist()) {
        if (::access(osPathOf(native).c_str(), W_OK) == 0) {
            mLastError = 0;
            return 0;
        }
        int const error = errno;
        mLastError = MacErrors::fromErrno(error);
        return isAccessDenial(error) ? 1 : 3;
    }
    // A file yet to be made: the folder must let this process add entries.
    std::string const folder = native.getFolderOSPath();
    if (folder.empty()) {
        mLastError = MacErrors::kFnfErr;
        return 3;
    }
    // W_OK allows adding an entry, and X_OK allows searching the folder for the new name.
    if (::access(folder.c_str(), W_OK | X_OK) == 0) {
        mLastError = 0;
        return 0;
    }
    int const error = errno;
    mLastError = MacErrors::fromErrno(error);
    return isAccessDenial(error) ? 2 : 3;
}

std::int32_t FileInfoImpl::isFileExecutable(SystemCore::FilePathImpl const& path) const
{
    if (!path.isValid() || !path.isFile()) {
        mLastError = MacErrors::kParamErr;
        return 2;
    }
    if (!isNative(path)) mLastError = MacErrors::kParamErr;
    FilePathImpl const& native = nativeImpl(path);
    // A missing file answers 2 without touching mLastError.
    if (!native.doesExist()) return 2;
    struct stat status {};
    if (::stat(osPathOf(native).c_str(), &status) != 0) {
        mLastError = MacErrors::fromErrno(errno);
        return 2;
    }
    mLastError = 0;
    // Only the owner execute bit is read, not whether this process itself could execute the file.
    return (status.st_mode & S_IXUSR) != 0 ? 0 : 1;
}

std::int32_t FileInfoImpl::isVisibleForUser(SystemCore::FilePathImpl const& path) const
{
    if (!path.isValid()) {
        mLastError = MacErrors::kParamErr;
        return 2;
    }
    std::string name;
    // A file counts only if it exists, while a folder is taken as it is. For example, ".hidden"
    // gives 1, "notes" gives 0, and any other path gives 2.
    if (path.isFile() && path.doesExist()) {
        name = path.getFileName();
    } else if (path.isFolder()) {
        name = path.getFolderName();
    } else {
        mLastError = MacErrors::kParamErr;
        return 2;
    }
    return !name.empty() && name[0] == '.' ? 1 : 0;
}

} // namespace Nimbrel::SystemCore::Posix
