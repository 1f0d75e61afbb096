/*
 * Carries out file, folder and symbolic link changes for native paths: creating, deleting,
 * copying, moving and exchanging items, and changing modes, sizes and times. Copies and moves all
 * go through placeItem. It runs copyStep or moveStep, possibly on a worker thread via runLong, and
 * turns the errno in the resulting Outcome into the File Manager style mLastErrorCode. Replacing
 * an existing item goes through replaceWith, which keeps the old item until the new one can take
 * its place. After a change, refresh rebuilds the affected path objects so that they name what now
 * lives at their location.
 */
#include "SystemCore/private/Posix/FileOperations.h"

#include "SystemCore/Logging.h"
#include "SystemCore/MacErrorFormattable.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/Progress.h"
#include "SystemCore/RelativeFilePath.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/FileSystem.h"
#include "SystemCore/private/Posix/MacErrors.h"
#include "SystemCore/private/Posix/NativePath.h"

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>

namespace Nimbrel::SystemCore::Posix {

namespace {

using Result = SystemCore::FileOperations::Result;
using Ops = SystemCore::FileOperations;

// Mode of new folders: readable by all, writable by the owner only.
mode_t const kFolderMode = 0755;

log4cxx::LoggerPtr logger()
{
    return SystemCore::getLogger("files");
}

// Runs one long step. Without a task face it runs here; with one it runs on a worker thread while this thread
// keeps the task face's progress busy (undetermined) and touches it once a second until the step is done.
void runLong(std::function<void()> const& step, TaskFace const* taskFace)
{
    if (taskFace == nullptr) {
        step();
        return;
    }
    std::shared_ptr<Progress> const progress = taskFace->getProgress();
    // Undetermined, because the step reports no fraction of its own.
    progress->setType(Progress::kUndetermined);
    // The guard lives to the end of the function, across the wait and any rethrow.
    Progress::BusyGuard const guard(progress);
    boost::mutex mutex;
    boost::condition_variable_any wake;
    bool done = false;
    std::exception_ptr failure;
    // The worker catches everything, since an exception escaping a boost::thread ends the process.
    // The exception is stored and rethrown on this thread after join.
    boost::thread worker([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        // done is set under the mutex so that the waiting loop cannot miss the notification
        // between testing done and sleeping.
        boost::mutex::scoped_lock lock(mutex);
        done = true;
        wake.notify_all();
    });
    {
        boost::mutex::scoped_lock lock(mutex);
        while (!done) {
            // The one-second timeout is the tick: each wake, whether timed out or notified,
            // touches the progress once.
            wake.timed_wait(lock, boost::posix_time::seconds(1));
            progress->setValue(0.5);
        }
    }
    // Joined before the captured locals (mutex, wake, done, failure) go out of scope.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

bool isFolderItem(std::string const& path)
{
    struct stat status {};
    return FileSystem::lstatItem(path, status) == 0 && S_ISDIR(status.st_mode);
}

// The outcome of one step: an answer and the errno behind it.
struct Outcome {
    // The default, kDone with errno 0, is what a successful step returns.
    Result result = Ops::kDone;
    int error = 0;
};

Outcome failed(Result result, int error)
{
    return Outcome {result, error};
}

// Puts the complete new item `fresh` in place of the existing `target`. The target stays where it is until
// the new item can take its place: it goes to the trash first, or is renamed aside and removed only once the
// new item is in place (a file is replaced in one rename). On failure the target is unchanged (or in the
// trash) and `fresh` is left for the caller to remove.
Outcome replaceWith(std::string const& fresh, std::string const& target, bool toTrash)
{
    // With the trash, the target is removed first because that removal can be undone. If the
    // rename then fails, the result is kFailed rather than kTargetKept, since the target is
    // already in the trash.
    if (toTrash) {
        if (int const error = FileSystem::moveToTrash(target)) return failed(Ops::kTargetKept, error);
        if (int const error = FileSystem::renameNoReplace(fresh, target)) return failed(Ops::kFailed, error);
        return Outcome {};
    }
    if (!isFolderItem(fresh) && !isFolderItem(target)) {
        if (int const error = FileSystem::renameReplace(fresh, target)) return failed(Ops::kTargetKept, error);
        return Outcome {};
    }
    // Folders are swapped in three steps: the target is moved aside, fresh takes its name, and the
    // aside item is removed.
    std::string const aside = FileSystem::temporarySibling(target);
    if (int const error = FileSystem::renameNoReplace(target, aside)) return failed(Ops::kTargetKept, error);
    if (int const error = FileSystem::renameNoReplace(fresh, target)) {
        // Puts the target back under its name before reporting the failure.
        FileSystem::renameNoReplace(aside, target);
        return failed(Ops::kTargetKept, error);
    }
    // The replacement has already succeeded here, so a leftover aside item is only logged and the
    // step still reports kDone.
    if (int const error = FileSystem::removeItem(aside)) {
        NIMBREL_LOG_WARN(logger(), "could not remove the replaced item " << aside << ": errno " << error);
    }
    return Outcome {};
}

// Copies `source` to `destination`; an existing destination is replaced only when `replaceExisting` is set,
// and only once the copy is complete.
Outcome copyStep(std::string const& source, std::string const& destination, bool replaceExisting, bool toTrash)
{
    // Without replacement, or with nothing to replace, the copy goes straight to the destination.
    if (!replaceExisting || !FileSystem::itemExists(destination)) {
        if (int const error = FileSystem::copyItem(source, destination)) return failed(Ops::kFailed, error);
        return Outcome {};
    }
    std::string const fresh = FileSystem::temporarySibling(destination);
    if (int const error = FileSystem::copyItem(source, fresh)) return failed(Ops::kFailed, error);
    Outcome const outcome = replaceWith(fresh, destination, toTrash);
    // fresh is removed only on failure; on success, replaceWith has already renamed it into place.
    if (outcome.result != Ops::kDone) FileSystem::removeItem(fresh);
    return outcome;
}

// Moves across devices: the copy is made beside the destination, the source is set aside in its own folder
// (so that it can be put back), then the copy takes the destination's place and the source is removed. When a
// step fails, everything is put back as it was.
Outcome moveAcrossDevices(std::string const& source, std::string const& destination, bool replaceExisting, bool toTrash)
{
    bool const replacing = FileSystem::itemExists(destination);
    if (replacing && !replaceExisting) return failed(Ops::kFailed, EEXIST);
    // The copy is built as a temporary sibling, so the destination is never half written.
    std::string const fresh = FileSystem::temporarySibling(destination);
    if (int const error = FileSystem::copyItem(source, fresh)) return failed(Ops::kFailed, error);
    // The source is renamed rather than removed, so a later failure can restore it with one rename
    // in its own folder.
    std::string const sourceAside = FileSystem::temporarySibling(source);
    if (int const error = FileSystem::renameNoReplace(source, sourceAside)) {
        FileSystem::removeItem(fresh);
        return failed(Ops::kFailed, error);
    }
    Outcome outcome;
    if (replacing) {
        outcome = replaceWith(fresh, destination, toTrash);
    } else if (int const error = FileSystem::renameNoReplace(fresh, destination)) {
        outcome = failed(Ops::kFailed, error);
    }
    // Rollback: the copy is dropped and the source is renamed back.
    if (outcome.result != Ops::kDone) {
        FileSystem::removeItem(fresh);
        FileSystem::renameNoReplace(sourceAside, source);
        return outcome;
    }
    // Everything is in place by now, so a leftover old source is only logged.
    if (int const error = FileSystem::removeItem(sourceAside)) {
        NIMBREL_LOG_WARN(logger(), "moved " << source << ", but could not remove its old copy " << sourceAside << ": errno "
                                        << error);
    }
    return Outcome {};
}

// Moves `source` to `destination`: one rename on a device, copy and delete across devices.
Outcome moveStep(std::string const& source, std::string const& destination, bool replaceExisting, bool toTrash)
{
    if (!replaceExisting || !FileSystem::itemExists(destination)) {
        int const error = FileSystem::renameNoReplace(source, destination);
        // false here means that if the destination exists and replacing was not asked for,
        // moveAcrossDevices answers kFailed with EEXIST.
        if (error == EXDEV) return moveAcrossDevices(source, destination, false, toTrash);
        if (error != 0) return failed(Ops::kFailed, error);
        return Outcome {};
    }
    if (!FileSystem::onSameDevice(source, destination)) {
        return moveAcrossDevices(source, destination, true, toTrash);
    }
    // On the same device, the source itself is the new item, so replaceWith renames it over the
    // destination with no copy.
    return replaceWith(source, destination, toTrash);
}

// Only the read and write bits of the three classes change; execute, setuid and sticky bits pass
// through. For example, 0755 with kOwnerReadWrite gives (0755 & ~0666) | 0600 = 0711. Unknown
// values fall to read and write for all.
mode_t fileRights(mode_t mode, Ops::PredefinedAccessRights rights)
{
    switch (rights) {
    case Ops::kAllUsersReadOnly: return (mode & ~mode_t(0666)) | 0444;
    case Ops::kOwnerReadWrite: return (mode & ~mode_t(0666)) | 0600;
    case Ops::kOwnerReadOnly: return (mode & ~mode_t(0666)) | 0400;
    case Ops::kAllUsersReadWrite:
    default: return mode | 0666;
    }
}

// Folders include the search bit. For example, kOwnerReadOnly on 0755 gives 0500, so only the
// owner may list and enter the folder.
mode_t folderRights(mode_t mode, Ops::PredefinedAccessRights rights)
{
    switch (rights) {
    case Ops::kAllUsersReadOnly: return (mode & ~mode_t(0777)) | 0555;
    case Ops::kOwnerReadWrite: return (mode & ~mode_t(0777)) | 0700;
    case Ops::kOwnerReadOnly: return (mode & ~mode_t(0777)) | 0500;
    case Ops::kAllUsersReadWrite:
    default: return mode | 0777;
    }
}

// Makes a path name again what is now at its place, after the item there was removed, replaced or moved away:
// a path keeps naming a location and does not follow an item.
void refresh(Posix::FilePathImpl const& path, std::string const& text)
{
    if (text.empty()) return;
    // The caller's path object is rebuilt in place from its POSIX text, even though the caller
    // passed it as const.
    const_cast<Posix::FilePathImpl&>(path) = Posix::FilePathImpl(text, Posix::FilePath::kPOSIXPath);
}

} // namespace

FileOperations::FileOperations() : SystemCore::FileOperations(std::make_unique<FileOperationsImpl>()) {}

std::shared_ptr<Formattable> FileOperationsImpl::getLastError() const
{
    // A stored formattable error takes precedence over the numeric code.
    if (mLastError) return mLastError;
    return std::make_shared<MacOS::MacErrorFormattable>(mLastErrorCode);
}

// Clears both, so getLastError then wraps code 0.
void FileOperationsImpl::resetLastError() const
{
    mLastError.reset();
    mLastErrorCode = 0;
}

bool FileOperationsImpl::setFileAccessRights(SystemCore::FilePathImpl const& path, Ops::PredefinedAccessRights rights)
{
    return changeMode(path, false, [rights](mode_t mode) { return fileRights(mode, rights); });
}

bool FileOperationsImpl::makeFileExecutable(SystemCore::FilePathImpl const& path, bool executable)
{
    return changeMode(path, false, [executable](mode_t mode) {
        // For example, 0644 becomes 0644 | 0111 = 0755, and 0600 becomes 0600 | 0100 = 0700.
        mode &= ~mode_t(0111);
        if (executable) mode |= (mode & 0444) >> 2; // each class may execute where it may read
        return mode;
    });
}

bool FileOperationsImpl::setFolderAccessRights(SystemCore::FilePathImpl const& path, Ops::PredefinedAccessRights rights)
{
    return changeMode(path, true, [rights](mode_t mode) { return folderRights(mode, rights); });
}

bool FileOperationsImpl::changeMode(SystemCore::FilePathImpl const& path, bool folder,
                                    std::function<mode_t(mode_t)> const& change)
{
    if (!path.isValid() || !(folder ? path.isFolder() : path.isFile())) {
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    std::string const text = osPathOf(nativeImpl(path));
    struct stat status {};
    // stat follows a symbolic link, so the mode that is read is the target's.
    if (::stat(text.c_str(), &status) != 0) {
        mLastErrorCode = MacErrors::fromErrno(errno);
        return false;
    }
    // Only the permission bits (07777) reach the change function, so chmod receives a plain mode
    // without the file type bits.
    mLastErrorCode = ::chmod(text.c_str(), change(status.st_mode & 07777)) == 0 ? 0 : MacErrors::fromErrno(errno);
    return mLastErrorCode == 0;
}

bool FileOperationsImpl::setModificationTime(SystemCore::FilePathImpl const& path, long seconds)
{
    if (!path.isValid() || !path.isFile()) return false;
    std::string const text = osPathOf(nativeImpl(path));
    // The access time is kept as it is.
    timespec const times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    // Flags 0 follow a symbolic link, so its target's time is set.
    return ::utimensat(AT_FDCWD, text.c_str(), times, 0) == 0;
}

bool FileOperationsImpl::setFileSize(SystemCore::FilePathImpl const& path, unsigned long long size)
{
    // Cleared first: only EFBIG leaves a code behind, and other failures answer false with code 0.
    mLastErrorCode = 0;
    if (!path.isValid() || !path.isFile()) return false;
    std::string const text = osPathOf(nativeImpl(path));
    // truncate both shrinks and extends; extended bytes read as zero.
    if (::truncate(text.c_str(), static_cast<off_t>(size)) == 0) return true;
    if (errno == EFBIG) mLastErrorCode = MacErrors::kDskFulErr;
    return false;
}

bool FileOperationsImpl::createFile(SystemCore::FilePathImpl const& path)
{
    if (!path.isValid()) {
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    auto const& native = nativeImpl(path);
    // An existing item of any kind is a duplicate name. O_EXCL below also refuses an item that
    // appears in between.
    if (native.doesExist()) {
        mLastErrorCode = MacErrors::kDupFNErr;
        return false;
    }
    UTFSupport::UTF8ToUTF16(native.getFileName()); // a name that is not UTF-8 throws IllegalData
    // Mode 0666 is reduced by the process umask, as for open(2).
    int const fd = ::open(osPathOf(native).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    mLastErrorCode = fd >= 0 ? 0 : MacErrors::fromErrno(errno);
    if (fd >= 0) ::close(fd);
    native.synchronize();
    return mLastErrorCode == 0;
}

Result FileOperationsImpl::createSymbolicLink(URLFilePath const& target, SystemCore::FilePathImpl const& link,
                                              bool replaceExisting, bool toTrash, TaskFace const* /*taskFace*/)
{
    auto const& native = nativeImpl(link);
    std::string targetText;
    // symlink stores the target text verbatim. A relative target is written as a slash path, which
    // resolves from the link's folder; an absolute one loses its closing slash.
    if (target.isRelative()) {
        RelativeFilePath relative;
        relative.convert(target);
        targetText = relative.getPath(RelativeFilePath::kSlash);
    } else {
        OSFilePath absolute;
        absolute.convert(target);
        targetText = FileSystem::withoutClosingSlash(absolute.getOSPath(Posix::FilePath::kPOSIXPath));
    }
    std::string const linkText = osPathOf(native);
    if (targetText.empty() || linkText.empty()) {
        mLastErrorCode = MacErrors::kParamErr;
        return Ops::kFailed;
    }
    Outcome outcome;
    if (replaceExisting && FileSystem::itemExists(linkText)) {
        // The new link is made beside the old item and renamed into its place.
        std::string const fresh = FileSystem::temporarySibling(linkText);
        if (::symlink(targetText.c_str(), fresh.c_str()) != 0) {
            outcome = failed(Ops::kFailed, errno);
        } else {
            outcome = replaceWith(fresh, linkText, toTrash);
            if (outcome.result != Ops::kDone) FileSystem::removeItem(fresh);
        }
    } else if (::symlink(targetText.c_str(), linkText.c_str()) != 0) {
        outcome = failed(Ops::kFailed, errno);
    }
    mLastErrorCode = MacErrors::fromErrno(outcome.error);
    // The link path is rebuilt so that it names the new link.
    refresh(native, linkText);
    return outcome.result;
}

bool FileOperationsImpl::deleteFile(SystemCore::FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                                    TaskFace const* taskFace)
{
    // Links and folders are refused here; they go through deleteSymbolicLink and deleteFolder.
    if (path.isSymbolicLink() || path.isFolder()) {
        mLastErrorCode = MacErrors::kErrFSNotAFile;
        return false;
    }
    return removeItem(path, toTrash, succeedWhenMissing, taskFace);
}

bool FileOperationsImpl::deleteSymbolicLink(SystemCore::FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                                            TaskFace const* taskFace)
{
    if (!path.isSymbolicLink()) {
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    return removeItem(path, toTrash, succeedWhenMissing, taskFace);
}

bool FileOperationsImpl::removeItem(SystemCore::FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                                    TaskFace const* taskFace)
{
    if (!path.isValid()) {
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    auto const& native = nativeImpl(path);
    // For example, deleting twice with succeedWhenMissing set answers true both times.
    if (!native.doesExist()) {
        if (succeedWhenMissing) return true;
        mLastErrorCode = MacErrors::kFnfErr;
        return false;
    }
    std::string const text = osPathOf(native);
    int error = 0;
    if (toTrash) {
        // Only the trash move runs through runLong; unlink runs on this thread.
        runLong([&] { error = FileSystem::moveToTrash(text); }, taskFace);
    } else if (::unlink(text.c_str()) != 0) {
        error = errno;
    }
    mLastErrorCode = MacErrors::fromErrno(error);
    refresh(native, text);
    return error == 0;
}

bool FileOperationsImpl::createFolder(SystemCore::FilePathImpl& parent, std::string const& name)
{
    // A bad name also invalidates parent, unlike the invalid-parent case below, which leaves
    // parent as it is.
    if (name.empty() || name.find('/') != std::string::npos) {
        mLastErrorCode = MacErrors::kBdNamErr;
        parent.makeInvalid();
        return false;
    }
    if (!parent.isValid()) {
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    auto& native = nativeImpl(parent);
    // An existing folder moves parent onto it but answers false with no error, so callers can tell
    // "already there" from "made".
    if (native.doesSubFolderExist(name)) {
        resetLastError();
        native.toFolder(name);
        return false;
    }
    UTFSupport::UTF8ToUTF16(name); // a name that is not UTF-8 throws IllegalData
    std::string const folder = native.getFolderOSPath();
    if (folder.empty()) {
        mLastErrorCode = MacErrors::kFnfErr;
        native.makeInvalid();
        return false;
    }
    // For example, a folder text of "/a/b/" gives "/a/b/name".
    std::string const text = FileSystem::withoutClosingSlash(folder) + (folder == "/" ? "" : "/") + name;
    mLastErrorCode = ::mkdir(text.c_str(), kFolderMode) == 0 ? 0 : MacErrors::fromErrno(errno);
    // A duplicate-name error counts as success when the item now there is a folder, such as one
    // made since the check above.
    if (mLastErrorCode == MacErrors::kDupFNErr && isFolderItem(text)) resetLastError();
    // On failure, parent is made invalid rather than left naming the parent folder.
    if (mLastErrorCode != 0) {
        native.makeInvalid();
        return false;
    }
    native.synchronize();
    native.toFolder(name);
    return true;
}

bool FileOperationsImpl::canNativeDeleteNotEmptyFolder(bool /*toTrash*/) const
{
    // deleteFolder removes a folder with everything in it, so a folder about to be replaced need not be
    // emptied (and lost) before its replacement is complete.
    return true;
}

bool FileOperationsImpl::deleteFolder(SystemCore::FilePathImpl& folder, bool toTrash, TaskFace const* taskFace)
{
    // A symbolic link is refused even when it points to a folder.
    if (!folder.isValid() || folder.isFile() || folder.isSymbolicLink()) {
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    auto& native = nativeImpl(folder);
    if (!native.doesExist()) {
        mLastErrorCode = MacErrors::kFnfErr;
        return false;
    }
    std::string const text = osPathOf(native);
    int error = 0;
    runLong(
        [&] {
            if (toTrash) {
                error = FileSystem::moveToTrash(text);
                return;
            }
            error = FileSystem::removeItem(text);
            // EBUSY gets a single retry after 10 ms; any other error, or a second EBUSY, is
            // reported.
            if (error == EBUSY) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                error = FileSystem::removeItem(text);
            }
        },
        toTrash ? taskFace : nullptr);
    mLastErrorCode = MacErrors::fromErrno(error);
    if (error != 0) return false;
    // The folder is gone, so the path object is invalidated rather than refreshed.
    native.makeInvalid();
    return true;
}

bool FileOperationsImpl::deleteEmptyFolder(SystemCore::FilePathImpl& folder)
{
    if (!folder.isValid() || !folder.isFolder()) {
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    auto& native = nativeImpl(folder);
    std::string const text = osPathOf(native);
    mLastErrorCode = ::rmdir(text.c_str()) == 0 ? 0 : MacErrors::fromErrno(errno);
    if (mLastErrorCode != 0) return false;
    native.makeInvalid();
    return true;
}

Result FileOperationsImpl::copyFile(SystemCore::FilePathImpl const& source, SystemCore::FilePathImpl const& destination,
                                    bool replaceExisting, bool toTrash, TaskFace const* taskFace)
{
    auto const& to = nativeImpl(destination);
    std::string const toText = osPathOf(to);
    // Only the destination is refreshed, because a copy leaves the source where it was.
    Result const result = placeItem(osPathOf(nativeImpl(source)), toText, false, replaceExisting, toTrash, taskFace);
    refresh(to, toText);
    return result;
}

Result FileOperationsImpl::copySymbolicLink(SystemCore::FilePathImpl const& source,
                                            SystemCore::FilePathImpl const& destination, bool replaceExisting,
                                            bool toTrash, TaskFace const* taskFace)
{
    return copyFile(source, destination, replaceExisting, toTrash, taskFace);
}

Result FileOperationsImpl::moveFile(SystemCore::FilePathImpl const& source, SystemCore::FilePathImpl const& destination,
                                    bool replaceExisting, bool toTrash, TaskFace const* taskFace)
{
    auto const& from = nativeImpl(source);
    auto const& to = nativeImpl(destination);
    std::string const fromText = osPathOf(from);
    std::string const toText = osPathOf(to);
    Result const result = placeItem(fromText, toText, true, replaceExisting, toTrash, taskFace);
    // The source keeps naming the place the file left.
    refresh(from, fromText);
    refresh(to, toText);
    return result;
}

Result FileOperationsImpl::moveSymbolicLink(SystemCore::FilePathImpl const& source,
                                            SystemCore::FilePathImpl const& destination, bool replaceExisting,
                                            bool toTrash, TaskFace const* taskFace)
{
    return moveFile(source, destination, replaceExisting, toTrash, taskFace);
}

Result FileOperationsImpl::copyFolder(SystemCore::FilePathImpl const& source,
                                      SystemCore::FilePathImpl const& targetParent, Ops::ReplaceFolderMode mode,
                                      bool replaceExisting, TaskFace const* taskFace)
{
    auto const& from = nativeImpl(source);
    std::string const parent = osPathOf(nativeImpl(targetParent));
    // The item keeps its name under the new parent. For example, source /x/Data with parent /y
    // gives /y/Data.
    std::string const destination = FileSystem::withoutClosingSlash(parent) + "/" + from.getFolderName();
    // With replaceExisting, the destination must already be a folder; otherwise the call answers
    // kTargetKept with a file-not-found code and changes nothing.
    if (replaceExisting && !isFolderItem(destination)) {
        mLastErrorCode = MacErrors::kFnfErr;
        return Ops::kTargetKept;
    }
    // kReplaceFolderToTrash becomes the toTrash flag that replaceWith uses for the old folder.
    return placeItem(osPathOf(from), destination, false, replaceExisting, mode == Ops::kReplaceFolderToTrash, taskFace);
}

Result FileOperationsImpl::moveFolder(SystemCore::FilePathImpl& source, SystemCore::FilePathImpl const& targetParent,
                                      Ops::ReplaceFolderMode mode, bool replaceExisting, TaskFace const* taskFace)
{
    auto const& from = nativeImpl(source);
    std::string const parent = osPathOf(nativeImpl(targetParent));
    std::string const destination = FileSystem::withoutClosingSlash(parent) + "/" + from.getFolderName();
    // Same check as in copyFolder.
    if (replaceExisting && !isFolderItem(destination)) {
        mLastErrorCode = MacErrors::kFnfErr;
        return Ops::kTargetKept;
    }
    return placeItem(osPathOf(from), destination, true, replaceExisting, mode == Ops::kReplaceFolderToTrash, taskFace);
}

bool FileOperationsImpl::hasNativeExchangeFiles(bool acrossDevices) const
{
    // Same device only; across devices, FileOperations falls back to copies, as exchangeFiles
    // below asks for.
    return !acrossDevices;
}

bool FileOperationsImpl::exchangeFiles(SystemCore::FilePathImpl const& a, SystemCore::FilePathImpl const& b,
                                       TaskFace const* taskFace)
{
    if (!isNative(a) || !isNative(b)) mLastErrorCode = MacErrors::kParamErr;
    std::string const first = osPathOf(nativeImpl(a));
    std::string const second = osPathOf(nativeImpl(b));
    if (first.empty() || second.empty() || !FileSystem::onSameDevice(first, second)) {
        // Exchanges across devices are done by copies in FileOperations; the parameter error asks for that.
        mLastErrorCode = MacErrors::kParamErr;
        return false;
    }
    int error = 0;
    // Runs on the worker thread when a task face is given.
    runLong([&] { error = FileSystem::exchangeItems(first, second); }, taskFace);
    // A file system without atomic exchange answers EINVAL, which becomes the parameter error as well.
    mLastErrorCode = MacErrors::fromErrno(error);
    // Both paths are rebuilt so that each names the item now at its place.
    refresh(nativeImpl(a), first);
    refresh(nativeImpl(b), second);
    return error == 0;
}

bool FileOperationsImpl::areOnSameDevice(SystemCore::FilePathImpl const& a, SystemCore::FilePathImpl const& b)
{
    return FileSystem::onSameDevice(osPathOf(nativeImpl(a)), osPathOf(nativeImpl(b)));
}

Result FileOperationsImpl::placeItem(std::string const& source, std::string const& destination, bool move,
                                     bool replaceExisting, bool toTrash, TaskFace const* taskFace)
{
    // Empty source or destination text fails with a parameter error before anything runs.
    if (source.empty() || destination.empty()) {
        mLastErrorCode = MacErrors::kParamErr;
        return Ops::kFailed;
    }
    Outcome outcome;
    runLong(
        [&] {
            // The outcome is written by the step, possibly on the worker thread. runLong joins
            // before returning, so reading it afterwards is ordered.
            outcome = move ? moveStep(source, destination, replaceExisting, toTrash)
                           : copyStep(source, destination, replaceExisting, toTrash);
        },
        taskFace);
    mLastErrorCode = MacErrors::fromErrno(outcome.error);
    return outcome.result;
}

} // namespace Nimbrel::SystemCore::Posix
