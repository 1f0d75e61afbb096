/*
 * Implements copying, moving, deleting and exchanging of files, symbolic links and folders on top
 * of FileOperationsImpl, which does the native work and keeps the last error. The public methods
 * check the paths, work out where an item lands and apply the keep, replace or trash mode. Where
 * the implementation reports that it lacks support, they build the operation from simpler ones:
 * cross-device moves, folder copies, deleting non-empty folders and exchanges. Folder-content
 * walks call back into the single-item methods and combine their results into kAllDone,
 * kPartlyDone or kNotDone. Each operation comes with no TaskFace, with a reference, or with a
 * pointer where nullptr means no progress reporting.
 */
#include "SystemCore/FileOperations.h"

#include "SystemCore/FilePath.h"
#include "SystemCore/LocalizableStringFormattable.h"
#include "SystemCore/Logging.h"
#include "SystemCore/MacErrorFormattable.h"
#include "SystemCore/MappedProgress.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/OSFolderContents.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/URLFilePath.h"

#include <optional>

namespace Nimbrel::SystemCore {

namespace {

using Ops = FileOperations;

// A native exchange that fails with this code is not treated as final: exchangeFiles falls back to
// copies, and moveFile goes on with an ordinary move.
int const kParamErr = -50;

// Merge modes put a source folder's items into an existing folder of the same name;
// placeFolderContents refuses every other mode.
bool isMergeMode(Ops::ReplaceFolderMode mode)
{
    return mode == Ops::kMergeKeepFiles || mode == Ops::kMergeReplaceFiles || mode == Ops::kMergeReplaceFilesToTrash;
}

// A null error, or any Formattable other than a MacErrorFormattable, counts as no parameter error.
bool isParameterError(std::shared_ptr<Formattable> const& error)
{
    auto const* code = dynamic_cast<MacOS::MacErrorFormattable const*>(error.get());
    return code != nullptr && code->getCode() == kParamErr;
}

// Writes the new location back into a path that the caller handed in as const, as the operations promise.
void writeBack(FilePath const& path, FilePath const& value)
{
    // The caller's FilePath object itself is overwritten, so after a successful operation the
    // caller holds the new location.
    const_cast<FilePath&>(path) = value;
}

// Where a single item goes: into the target when it is a folder (keeping the item's name), else to the target
// itself. Empty when the destination's folder does not exist.
struct Destination {
    // The folder the item lands in.
    FilePath folder;
    // The item's final name: the source's name when the target is a folder, else the target's own
    // name.
    std::string name;
    // Always folder.toFile(name).
    FilePath path;
    // When false, callers write path back into the caller's target.
    bool targetIsFolder;
};

std::optional<Destination> destinationOf(FilePath const& item, FilePath const& target, bool targetIsFolder)
{
    // Item /a/x.txt with folder target /b gives /b/x.txt; with file target /b/y.txt it gives
    // folder /b and name y.txt.
    FilePath folder = targetIsFolder ? target : target.toEnclosingFolderOfFile();
    std::string name = targetIsFolder ? item.getFileName() : target.getFileName();
    // Only the folder must exist; whether path exists is left to the callers, which decide between
    // keeping and replacing.
    if (!folder.isValid() || !folder.doesExist()) return std::nullopt;
    FilePath path = folder.toFile(name);
    if (!path.isValid()) return std::nullopt;
    return Destination {folder, name, path, targetIsFolder};
}

// The progress of a walk over a folder's contents: undetermined, busy for the walk.
class WalkProgress {
public:
    // With no TaskFace nothing is reported. Otherwise the BusyGuard lives as long as this object,
    // so the object must outlive the walk.
    explicit WalkProgress(TaskFace const* taskFace)
    {
        if (taskFace == nullptr) return;
        mProgress = taskFace->getProgress();
        mProgress->setType(Progress::kUndetermined);
        mGuard.emplace(mProgress);
    }
    void step()
    {
        // Sets the same value, 0.5, at each entry rather than a fraction of the walk.
        if (mProgress) mProgress->setValue(0.5);
    }

private:
    std::shared_ptr<Progress> mProgress;
    // Optional, so a guard exists only when there is a progress; it is emplaced after setType.
    std::optional<Progress::BusyGuard> mGuard;
};

} // namespace

// ---- FileOperationsImpl defaults

FileOperationsImpl::FileOperationsImpl() = default;

FileOperationsImpl::~FileOperationsImpl() = default;

std::shared_ptr<Formattable> FileOperationsImpl::getLastError() const
{
    return mLastError;
}

void FileOperationsImpl::resetLastError() const
{
    // resetLastError is const yet clears mLastError, so that member must be mutable; this lets
    // const paths start from no error.
    mLastError.reset();
}

void FileOperationsImpl::setLastError(std::shared_ptr<Formattable> error)
{
    mLastError = std::move(error);
}

bool FileOperationsImpl::canNativeDeleteNotEmptyFolder(bool toTrash) const
{
    // By default a non-empty folder can be deleted natively only when it goes to the trash;
    // otherwise FileOperations::deleteFolder empties it first.
    return toTrash;
}

bool FileOperationsImpl::deleteEmptyFolder(FilePathImpl& folder)
{
    // If the implementation reports that it can delete non-empty folders natively, this returns
    // false and deletes nothing, so a folder that still holds items is never removed through this
    // default.
    return !canNativeDeleteNotEmptyFolder(false) && deleteFolder(folder, false, nullptr);
}

bool FileOperationsImpl::canNativeMoveFilesOverDevices() const
{
    // By default a move across devices goes through moveAcrossDevices: a copy, then a deletion.
    return false;
}

bool FileOperationsImpl::hasNativeCopyFolder() const
{
    // Native folder copy and move are assumed by default, so placeFolder hands whole folders to
    // the implementation.
    return true;
}

bool FileOperationsImpl::hasNativeMoveFolder() const
{
    return true;
}

bool FileOperationsImpl::hasNativeExchangeFiles(bool /*acrossDevices*/) const
{
    // With no native exchange, exchangeFiles always copies through a temporary file, and moveFile
    // skips its exchange step.
    return false;
}

// ---- FileOperations

FileOperations::FileOperations() = default;

FileOperations::FileOperations(std::unique_ptr<FileOperationsImpl> impl) : mImpl(std::move(impl)) {}

FileOperations::~FileOperations() = default;

FileOperationsImpl& FileOperations::impl() const
{
    return *mImpl;
}

std::shared_ptr<Formattable> FileOperations::getLastError() const
{
    return mImpl->getLastError();
}

bool FileOperations::setFileAccessRights(FilePath const& path, PredefinedAccessRights rights)
{
    return mImpl->setFileAccessRights(*path.getImpl(), rights);
}

bool FileOperations::makeFileExecutable(FilePath const& path, bool executable)
{
    return mImpl->makeFileExecutable(*path.getImpl(), executable);
}

bool FileOperations::setFolderAccessRights(FilePath const& path, PredefinedAccessRights rights)
{
    return mImpl->setFolderAccessRights(*path.getImpl(), rights);
}

bool FileOperations::setModificationTime(FilePath const& path, long seconds)
{
    return mImpl->setModificationTime(*path.getImpl(), seconds);
}

bool FileOperations::setFileSize(FilePath const& path, unsigned long long size)
{
    return mImpl->setFileSize(*path.getImpl(), size);
}

bool FileOperations::createFile(FilePath const& path)
{
    return mImpl->createFile(*path.getImpl());
}

bool FileOperations::deleteFile(FilePath const& path, bool toTrash)
{
    return mImpl->deleteFile(*path.getImpl(), toTrash, false, nullptr);
}

bool FileOperations::deleteFile(FilePath const& path, bool toTrash, TaskFace const& taskFace)
{
    return mImpl->deleteFile(*path.getImpl(), toTrash, false, &taskFace);
}

bool FileOperations::deleteSymbolicLink(FilePath const& path, bool toTrash)
{
    return mImpl->deleteSymbolicLink(*path.getImpl(), toTrash, false, nullptr);
}

bool FileOperations::deleteSymbolicLink(FilePath const& path, bool toTrash, TaskFace const& taskFace)
{
    return mImpl->deleteSymbolicLink(*path.getImpl(), toTrash, false, &taskFace);
}

bool FileOperations::areOnSameDevice(FilePath const& a, FilePath const& b)
{
    // Invalid paths count as different devices.
    if (!a.isValid() || !b.isValid()) return false;
    return mImpl->areOnSameDevice(*a.getImpl(), *b.getImpl());
}

// ---- Folders

FilePath FileOperations::createFolder(FilePath const& parent, std::string const& name)
{
    // result starts as a copy of parent and is handed to the implementation with the name. The
    // native call's return value is ignored, so callers such as placeFolder judge success by
    // whether the returned path is valid.
    FilePath result(parent);
    if (!parent.isValidFolderName(name)) {
        result.makeInvalid();
        return result;
    }
    mImpl->createFolder(*result.getImpl(), name);
    return result;
}

bool FileOperations::deleteFolder(FilePath& folder, bool toTrash)
{
    return deleteFolder(folder, toTrash, nullptr);
}

bool FileOperations::deleteFolder(FilePath& folder, bool toTrash, TaskFace const& taskFace)
{
    return deleteFolder(folder, toTrash, &taskFace);
}

bool FileOperations::deleteFolder(FilePath& folder, bool toTrash, TaskFace const* taskFace)
{
    // The result of emptying the folder is ignored; whether anything failed shows only in the
    // native delete's answer.
    if (!mImpl->canNativeDeleteNotEmptyFolder(toTrash)) deleteFolderContents(folder, toTrash, taskFace);
    return mImpl->deleteFolder(*folder.getImpl(), toTrash, taskFace);
}

bool FileOperations::deleteFolderContents(FilePath const& folder, bool toTrash)
{
    return deleteFolderContents(folder, toTrash, nullptr);
}

bool FileOperations::deleteFolderContents(FilePath const& folder, bool toTrash, TaskFace const& taskFace)
{
    return deleteFolderContents(folder, toTrash, &taskFace);
}

bool FileOperations::deleteFolderContents(FilePath const& folder, bool toTrash, TaskFace const* taskFace)
{
    OSFilePath const native(folder);
    // Anything that is not a folder, including a missing path, gives false with nothing deleted.
    if (!native.isFolder()) return false;
    WalkProgress progress(taskFace);
    // Dot-names and .DS_Store are listed too, so hidden items are deleted along with the rest.
    OSFolderContents const contents(native, OSFolderContents::kReadAllAtOnce | OSFolderContents::kIncludeDSStore |
                                                OSFolderContents::kIncludeDotNames);
    bool allDeleted = true;
    for (OSFolderContents::Iterator entry = contents.begin(); entry != contents.end(); ++entry) {
        OSFilePath path = *entry;
        bool deleted = false;
        // Links are checked first and removed as links, so a link to a folder never has its target
        // emptied.
        if (path.isSymbolicLink()) {
            deleted = mImpl->deleteSymbolicLink(*path.getImpl(), toTrash, true, nullptr);
        } else if (path.isFile()) {
            deleted = mImpl->deleteFile(*path.getImpl(), toTrash, true, nullptr);
        } else {
            // Sub-folders are handled like deleteFolder, but without the TaskFace.
            if (!mImpl->canNativeDeleteNotEmptyFolder(toTrash)) deleteFolderContents(path, toTrash, nullptr);
            deleted = mImpl->deleteFolder(*path.getImpl(), toTrash, nullptr);
        }
        // The walk goes on after a failure; the result is false if any entry failed.
        allDeleted = deleted && allDeleted;
        progress.step();
    }
    return allDeleted;
}

// ---- Single items

namespace {

// Where a plain file goes when copied or moved to `target`; empty when the source is no existing plain file or
// the destination's folder does not exist.
std::optional<Destination> fileDestinationOf(FilePath const& source, FilePath const& target)
{
    // Symbolic links are refused here; they go through copySymbolicLink and moveSymbolicLink
    // instead.
    if (!source.isValid() || !source.doesExist() || source.isSymbolicLink() || !source.isFile() || !target.isValid())
        return std::nullopt;
    return destinationOf(source, target, target.isFolder());
}

} // namespace

Ops::Result FileOperations::copyFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode)
{
    return copyFile(source, target, mode, nullptr);
}

Ops::Result FileOperations::copyFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode,
                                     TaskFace const& taskFace)
{
    return copyFile(source, target, mode, &taskFace);
}

Ops::Result FileOperations::copyFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode,
                                     TaskFace const* taskFace)
{
    std::optional<Destination> destination = fileDestinationOf(source, target);
    if (!destination) return kNotDone;
    // Paths can compare equal while the name strings differ; only when the names match as well is
    // there nothing to do.
    bool const plainSame = destination->path == source;
    if (plainSame && source.getFileName() == destination->name) return kDone;
    bool const exists = destination->path.doesExist();
    bool sameItem = plainSame;
    // An existing destination that is a different path can still be the source itself once both
    // are normalized; it is then treated as a rename rather than a replacement.
    if (exists && !plainSame) {
        FilePath a(source);
        FilePath b(destination->path);
        a.normalize();
        b.normalize();
        if (a == b) {
            sameItem = true;
            destination->path = destination->folder.toFile(destination->name);
        }
    }
    // kKeepExistingFile protects only a different existing item; renames of the same item go on.
    if (exists && !sameItem && mode == kKeepExistingFile) return kTargetKept;
    // True for any existing destination that does not compare equal to the source, including the
    // normalized-same case.
    bool const replaceExisting = exists && !plainSame;
    bool const toTrash = mode == kReplaceFileToTrash;
    Result result;
    if (sameItem) {
        // Only the spelling of the name differs: a rename.
        result = mImpl->moveFile(*source.getImpl(), *destination->path.getImpl(), replaceExisting, toTrash, taskFace);
        // The old location is gone after a rename, so the caller's source is updated as well.
        if (result == kDone) writeBack(source, destination->path);
    } else {
        result = mImpl->copyFile(*source.getImpl(), *destination->path.getImpl(), replaceExisting, toTrash, taskFace);
    }
    // The caller's target is updated only when it named a file; a folder target stays as passed.
    if (result == kDone && !destination->targetIsFolder) writeBack(target, destination->path);
    return result;
}

Ops::Result FileOperations::moveFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode)
{
    return moveFile(source, target, mode, nullptr);
}

Ops::Result FileOperations::moveFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode,
                                     TaskFace const& taskFace)
{
    return moveFile(source, target, mode, &taskFace);
}

Ops::Result FileOperations::moveFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode,
                                     TaskFace const* taskFace)
{
    std::optional<Destination> destination = fileDestinationOf(source, target);
    if (!destination) return kNotDone;
    bool const plainSame = destination->path == source;
    if (plainSame && source.getFileName() == destination->name) return kDone;
    // Decided before any exchange; it selects both the exchange variant and the cross-device path.
    bool const sameDevice = areOnSameDevice(source, destination->path);
    bool const toTrash = mode == kReplaceFileToTrash;
    bool replaceExisting = false;
    if (destination->path.doesExist() && !plainSame) {
        FilePath a(source);
        FilePath b(destination->path);
        a.normalize();
        b.normalize();
        if (a == b) {
            // The existing item is the source itself, so this stays a plain move with
            // replaceExisting false.
            destination->path = destination->folder.toFile(destination->name);
        } else {
            if (mode == kKeepExistingFile) return kTargetKept;
            replaceExisting = true;
            // An exchange is tried only when normalizing left the existing item's name equal to
            // the requested one. It swaps the two items, so the target's place is never empty.
            if (mImpl->hasNativeExchangeFiles(!sameDevice) && b.getFileName() == destination->name) {
                if (mImpl->exchangeFiles(*destination->path.getImpl(), *source.getImpl(), taskFace)) {
                    // The source's place now holds the old target; it goes as the mode says.
                    bool const removed = mImpl->deleteFile(*source.getImpl(), toTrash, false, nullptr);
                    if (removed && !destination->targetIsFolder) writeBack(target, destination->path);
                    // If the old target cannot be deleted after a successful exchange, the result
                    // is kFailed, although the target already holds the source's content.
                    return removed ? kDone : kFailed;
                }
                // A parameter error falls through to an ordinary move; any other exchange failure
                // ends with kTargetKept.
                if (!isParameterError(mImpl->getLastError())) return kTargetKept;
            }
        }
    }
    // The destination is handed over already resolved, so moveAcrossDevices only copies, deletes
    // and places.
    if (!sameDevice && !mImpl->canNativeMoveFilesOverDevices()) {
        Result const result = moveAcrossDevices(source, destination->folder, destination->name, destination->path,
                                                replaceExisting, mode, false, taskFace);
        if (result == kDone && !destination->targetIsFolder) writeBack(target, destination->path);
        return result;
    }
    Result const result =
        mImpl->moveFile(*source.getImpl(), *destination->path.getImpl(), replaceExisting, toTrash, taskFace);
    if (!destination->targetIsFolder) writeBack(target, destination->path);
    return result;
}

Ops::Result FileOperations::moveAcrossDevices(FilePath const& source, FilePath const& destinationFolder,
                                              std::string const& name, FilePath const& destination,
                                              bool replaceExisting, ReplaceFileMode mode, bool link,
                                              TaskFace const* taskFace)
{
    // link chooses link or file deletion; removals never go to the trash because the content has
    // already been copied.
    auto removeSource = [&](FilePath const& path) {
        return link ? mImpl->deleteSymbolicLink(*path.getImpl(), false, false, nullptr)
                    : mImpl->deleteFile(*path.getImpl(), false, false, nullptr);
    };
    if (!replaceExisting) {
        FilePath copy(destination);
        // Copying into a local copy keeps copyFile's write-back away from the caller's
        // destination. The caller's mode applies because no target exists yet.
        Result const result =
            link ? copySymbolicLink(source, copy, mode, nullptr) : copyFile(source, copy, mode, taskFace);
        if (result != kDone) return result;
        if (!removeSource(source)) {
            // The source stays the only copy.
            removeSource(copy);
            return kFailed;
        }
        return kDone;
    }
    // An existing target stays untouched until the source is gone: the copy is made under a free name beside
    // it and then takes its place in one step on the target's own device.
    std::string const freeName = destinationFolder.makeUniqueFileName(name, FilePath::kRandomStart, true);
    // No free name was found, so nothing has been touched.
    if (freeName.empty()) return kFailed;
    FilePath staged = destinationFolder.toFile(freeName);
    // kReplaceFile lets the copy overwrite the empty placeholder that holds the free name, as in
    // exchangeFiles.
    Result const copied = link ? copySymbolicLink(source, staged, kReplaceFile, nullptr)
                               : copyFile(source, staged, kReplaceFile, taskFace);
    if (copied != kDone) {
        // Clears the placeholder or any partial copy; the result is ignored.
        mImpl->deleteFile(*staged.getImpl(), false, true, nullptr);
        // kTargetKept here refers to the staged name, not the caller's target, so it is reported
        // as kFailed.
        return copied == kTargetKept ? kFailed : copied;
    }
    if (!removeSource(source)) {
        removeSource(staged);
        return kFailed;
    }
    bool const toTrash = mode == kReplaceFileToTrash;
    Result const placed =
        link ? mImpl->moveSymbolicLink(*staged.getImpl(), *destination.getImpl(), true, toTrash, nullptr)
             : mImpl->moveFile(*staged.getImpl(), *destination.getImpl(), true, toTrash, nullptr);
    // Any other placement result becomes kFailed. By then the source is already deleted, and the
    // content stays under the staged name.
    return placed == kDone ? kDone : kFailed;
}

Ops::Result FileOperations::copySymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode)
{
    return copySymbolicLink(link, target, mode, nullptr);
}

Ops::Result FileOperations::copySymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                                             TaskFace const& taskFace)
{
    return copySymbolicLink(link, target, mode, &taskFace);
}

Ops::Result FileOperations::copySymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                                             TaskFace const* taskFace)
{
    if (!link.isValid() || !link.doesExist() || !link.isSymbolicLink() || !target.isValid()) return kNotDone;
    // Any target that is not a file is taken as the folder to copy into; moveSymbolicLink asks
    // isFolder() instead.
    std::optional<Destination> const destination = destinationOf(link, target, !target.isFile());
    if (!destination) return kNotDone;
    // Unlike copyFile, there is no normalization: only an exact path match counts as already done.
    if (destination->path == link) return kDone;
    bool const exists = destination->path.doesExist();
    if (exists && mode == kKeepExistingFile) return kTargetKept;
    // exists is passed as the flag to replace the existing item.
    return mImpl->copySymbolicLink(*link.getImpl(), *destination->path.getImpl(), exists, mode == kReplaceFileToTrash,
                                   taskFace);
}

Ops::Result FileOperations::moveSymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode)
{
    return moveSymbolicLink(link, target, mode, nullptr);
}

Ops::Result FileOperations::moveSymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                                             TaskFace const& taskFace)
{
    return moveSymbolicLink(link, target, mode, &taskFace);
}

Ops::Result FileOperations::moveSymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                                             TaskFace const* taskFace)
{
    if (!link.isValid() || !link.doesExist() || !link.isSymbolicLink() || !target.isValid()) return kNotDone;
    std::optional<Destination> const destination = destinationOf(link, target, target.isFolder());
    if (!destination) return kNotDone;
    if (destination->path == link) return kDone;
    bool const sameDevice = areOnSameDevice(link, destination->path);
    bool const toTrash = mode == kReplaceFileToTrash;
    bool const exists = destination->path.doesExist();
    if (exists) {
        if (mode == kKeepExistingFile) return kTargetKept;
        if (mImpl->hasNativeExchangeFiles(!sameDevice)) {
            // Unlike moveFile, a failed exchange never falls back to an ordinary move.
            if (!mImpl->exchangeFiles(*destination->path.getImpl(), *link.getImpl(), taskFace)) return kTargetKept;
            // The link's place now holds the old target, a file or a link; it goes as the mode says.
            link.synchronize();
            // The item at this path was swapped, so it is synchronized before isSymbolicLink
            // chooses between link and file deletion.
            bool const removed = link.isSymbolicLink()
                                     ? mImpl->deleteSymbolicLink(*link.getImpl(), toTrash, false, nullptr)
                                     : mImpl->deleteFile(*link.getImpl(), toTrash, false, nullptr);
            return removed ? kDone : kFailed;
        }
    }
    if (!sameDevice && !mImpl->canNativeMoveFilesOverDevices()) {
        // exists tells moveAcrossDevices whether to stage under a free name; no TaskFace is
        // passed.
        return moveAcrossDevices(link, destination->folder, destination->name, destination->path, exists, mode, true,
                                 nullptr);
    }
    return mImpl->moveSymbolicLink(*link.getImpl(), *destination->path.getImpl(), exists, toTrash, taskFace);
}

Ops::Result FileOperations::createSymbolicLink(FilePath const& target, FilePath const& link, ReplaceFileMode mode)
{
    return createSymbolicLink(target, link, mode, nullptr);
}

Ops::Result FileOperations::createSymbolicLink(FilePath const& target, FilePath const& link, ReplaceFileMode mode,
                                               TaskFace const& taskFace)
{
    return createSymbolicLink(target, link, mode, &taskFace);
}

Ops::Result FileOperations::createSymbolicLink(FilePath const& target, FilePath const& link, ReplaceFileMode mode,
                                               TaskFace const* taskFace)
{
    // Only an existing target is accepted; it is converted to a URLFilePath, and that overload
    // does the work.
    if (!target.isValid() || !target.doesExist()) return kNotDone;
    URLFilePath url;
    url.convert(target);
    return createSymbolicLink(url, link, mode, taskFace);
}

Ops::Result FileOperations::createSymbolicLink(URLFilePath const& target, FilePath const& link, ReplaceFileMode mode)
{
    return createSymbolicLink(target, link, mode, nullptr);
}

Ops::Result FileOperations::createSymbolicLink(URLFilePath const& target, FilePath const& link, ReplaceFileMode mode,
                                               TaskFace const& taskFace)
{
    return createSymbolicLink(target, link, mode, &taskFace);
}

Ops::Result FileOperations::createSymbolicLink(URLFilePath const& target, FilePath const& link, ReplaceFileMode mode,
                                               TaskFace const* taskFace)
{
    // The link location must be a valid path that reads as a file or a link; a folder path gives
    // kNotDone.
    if (!link.isValid() || !(link.isFile() || link.isSymbolicLink())) return kNotDone;
    bool const exists = link.doesExist();
    if (exists && mode == kKeepExistingFile) return kTargetKept;
    return mImpl->createSymbolicLink(target, *link.getImpl(), exists, mode == kReplaceFileToTrash, taskFace);
}

// ---- Whole folders

Ops::Result FileOperations::copyFolder(FilePath const& source, FilePath const& targetParent, ReplaceFolderMode mode)
{
    return copyFolder(source, targetParent, mode, nullptr);
}

Ops::Result FileOperations::copyFolder(FilePath const& source, FilePath const& targetParent, ReplaceFolderMode mode,
                                       TaskFace const& taskFace)
{
    return copyFolder(source, targetParent, mode, &taskFace);
}

Ops::Result FileOperations::copyFolder(FilePath const& source, FilePath const& targetParent, ReplaceFolderMode mode,
                                       TaskFace const* taskFace)
{
    // Clears any earlier error so that only a message set by this call, such as placeFolder's, is
    // reported.
    mImpl->resetLastError();
    // A symbolic link to a folder is refused for copying; moveFolder does not test isSymbolicLink.
    if (!source.isValid() || !source.doesExist() || source.isSymbolicLink() || !source.isFolder()) return kNotDone;
    return placeFolder(const_cast<FilePath&>(source), targetParent, mode, false, taskFace);
}

Ops::Result FileOperations::moveFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode)
{
    return moveFolder(source, targetParent, mode, nullptr);
}

Ops::Result FileOperations::moveFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode,
                                       TaskFace const& taskFace)
{
    return moveFolder(source, targetParent, mode, &taskFace);
}

Ops::Result FileOperations::moveFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode,
                                       TaskFace const* taskFace)
{
    mImpl->resetLastError();
    if (!source.isValid() || !source.doesExist() || !source.isFolder()) return kNotDone;
    return placeFolder(source, targetParent, mode, true, taskFace);
}

Ops::Result FileOperations::placeFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode,
                                        bool move, TaskFace const* taskFace)
{
    if (!targetParent.isValid() || !targetParent.doesExist() || !targetParent.isFolder()) return kNotDone;
    // A folder already inside targetParent is left as it is and reported as kDone.
    if (source.toParentFolder() == targetParent) return kDone;
    // A target inside the source is refused with a localizable message and kTargetKept.
    if (source.encloses(targetParent)) {
        mImpl->setLastError(std::make_shared<LocalizableStringFormattable>(
            move ? "A Folder cannot be moved in a sub folder of itself"
                 : "A Folder cannot be copied into a sub folder of itself",
            kLocalizationContext));
        return kTargetKept;
    }
    std::string const name = source.getFolderName();
    bool const toTrash = mode == kReplaceFolderToTrash;
    bool replaceExisting = false;
    if (targetParent.doesSubFolderExist(name)) {
        FilePath const existing = targetParent.toFolder(name);
        if (isMergeMode(mode)) {
            // A merge copy passes no TaskFace, while a merge move passes the caller's.
            if (!move) return copyFolderContents(source, existing, mode, nullptr);
            Result const result = moveFolderContents(source, existing, mode, taskFace);
            // kPartlyDone or kNotDone is returned as it is, and the source folder stays.
            if (result != kAllDone) return result;
            // Only an emptied source goes: what the walk could not move (a name no path can express) stays.
            return mImpl->deleteEmptyFolder(*source.getImpl()) ? kAllDone : kNotDone;
        }
        // Any remaining mode keeps the existing folder.
        if (mode != kReplaceFolder && mode != kReplaceFolderToTrash) return kTargetKept;
        replaceExisting = true;
    }
    bool const native = move ? mImpl->hasNativeMoveFolder() : mImpl->hasNativeCopyFolder();
    // Without native support the folder is rebuilt: the existing one is deleted as the mode says,
    // a fresh one is created and filled by merging, and for a move the emptied source is deleted.
    if (!native) {
        if (replaceExisting) {
            FilePath existing = targetParent.toFolder(name);
            // A failed delete returns kTargetKept before anything is created.
            if (!deleteFolder(existing, toTrash)) return kTargetKept;
        }
        FilePath const created = createFolder(targetParent, name);
        if (!created.isValid()) return kFailed;
        Result const result = move ? moveFolderContents(source, created, kMergeReplaceFiles, taskFace)
                                   : copyFolderContents(source, created, kMergeReplaceFiles, taskFace);
        // kPartlyDone counts as failure here too.
        if (result != kAllDone) return kFailed;
        if (move && !mImpl->deleteEmptyFolder(*source.getImpl())) return kFailed;
        return kDone;
    }
    // When the implementation cannot replace a non-empty folder itself, the existing folder is
    // deleted first; that result is ignored, and the native call is then told there is nothing to
    // replace.
    if (replaceExisting && !mImpl->canNativeDeleteNotEmptyFolder(toTrash)) {
        FilePath existing = targetParent.toFolder(name);
        deleteFolder(existing, toTrash);
        replaceExisting = false;
    }
    // The implementation receives the parent folder, not the final path, together with the mode.
    if (move) return mImpl->moveFolder(*source.getImpl(), *targetParent.getImpl(), mode, replaceExisting, taskFace);
    return mImpl->copyFolder(*source.getImpl(), *targetParent.getImpl(), mode, replaceExisting, taskFace);
}

Ops::Result FileOperations::copyFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode)
{
    return copyFolderContents(source, target, mode, nullptr);
}

Ops::Result FileOperations::copyFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                                               TaskFace const& taskFace)
{
    return copyFolderContents(source, target, mode, &taskFace);
}

Ops::Result FileOperations::copyFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                                               TaskFace const* taskFace)
{
    return placeFolderContents(source, target, mode, false, taskFace);
}

Ops::Result FileOperations::moveFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode)
{
    return moveFolderContents(source, target, mode, nullptr);
}

Ops::Result FileOperations::moveFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                                               TaskFace const& taskFace)
{
    return moveFolderContents(source, target, mode, &taskFace);
}

Ops::Result FileOperations::moveFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                                               TaskFace const* taskFace)
{
    return placeFolderContents(source, target, mode, true, taskFace);
}

Ops::Result FileOperations::placeFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                                                bool move, TaskFace const* taskFace)
{
    OSFilePath const folder(source);
    if (!folder.isValid()) return kNotDone;
    // Moving a folder's contents onto itself does nothing; a copy with source equal to target goes
    // on.
    if (move && source == target) return kAllDone;
    if (!isMergeMode(mode)) return kNotDone;
    WalkProgress progress(taskFace);
    std::optional<TaskFace> subTask;
    if (taskFace != nullptr) {
        // Entries report through a sub-task with a MappedProgress over the caller's progress,
        // while the walk keeps its own undetermined WalkProgress.
        subTask.emplace(
            *taskFace, std::make_shared<MappedProgress>(taskFace->getProgress(), 0.5, 0.5, Progress::kOwnActivityOnly));
    }
    TaskFace const* entryTask = subTask ? &*subTask : nullptr;
    // This relies on the merge modes being consecutive from kMergeKeepFiles and declared in the
    // same order as the file modes. If they are, kMergeReplaceFilesToTrash minus kMergeKeepFiles
    // gives the third file mode, 2.
    auto const fileMode = static_cast<ReplaceFileMode>(mode - kMergeKeepFiles);
    OSFolderContents const contents(folder, OSFolderContents::kIncludeDSStore | OSFolderContents::kIncludeDotNames);
    Result answer = kAllDone;
    for (OSFolderContents::Iterator entry = contents.begin(); entry != contents.end(); ++entry) {
        OSFilePath path = *entry;
        if (path.isSymbolicLink() || path.isFile()) {
            // Links travel as links, so a copied folder keeps them.
            Result result;
            if (path.isSymbolicLink()) {
                result = move ? moveSymbolicLink(path, target, fileMode, entryTask)
                              : copySymbolicLink(path, target, fileMode, entryTask);
            } else {
                result =
                    move ? moveFile(path, target, fileMode, entryTask) : copyFile(path, target, fileMode, entryTask);
            }
            // Results ordered below kTargetKept are failures and fix the answer at kNotDone.
            // kTargetKept only lowers kAllDone to kPartlyDone, and a later failure still overrides
            // it.
            if (result < kTargetKept) {
                answer = kNotDone;
            } else if (result == kTargetKept && answer == kAllDone) {
                answer = kPartlyDone;
            }
        } else {
            Result const result =
                move ? moveFolder(path, target, mode, entryTask) : copyFolder(path, target, mode, entryTask);
            // kAllDone and kDone leave the answer as it is; kPartlyDone lowers kAllDone.
            if (result < kDone) {
                answer = kNotDone;
            } else if (result == kPartlyDone && answer == kAllDone) {
                answer = kPartlyDone;
            }
        }
        progress.step();
    }
    return answer;
}

// ---- Exchanges

bool FileOperations::exchangeFiles(FilePath const& a, FilePath const& b)
{
    return exchangeFiles(a, b, nullptr);
}

bool FileOperations::exchangeFiles(FilePath const& a, FilePath const& b, TaskFace const& taskFace)
{
    return exchangeFiles(a, b, &taskFace);
}

bool FileOperations::exchangeFiles(FilePath const& a, FilePath const& b, TaskFace const* taskFace)
{
    if (!a.isValid() || !a.doesExist() || !a.isFile() || !b.isValid() || !b.doesExist() || !b.isFile()) return false;
    // Same fallback rule as moveFile: only a parameter error leads on to copying.
    if (mImpl->hasNativeExchangeFiles(!areOnSameDevice(a, b))) {
        if (mImpl->exchangeFiles(*a.getImpl(), *b.getImpl(), taskFace)) return true;
        if (!isParameterError(mImpl->getLastError())) return false;
    }
    // By copies through a temporary file beside a. Each copy replaces its target only once it is complete, and
    // the temporary file, which holds a's old content, is deleted only after every step succeeded.
    FilePath const folder = a.toEnclosingFolderOfFile();
    // The temporary file sits beside a, so the restoring move stays within a's folder.
    std::string const temporaryName = folder.makeUniqueFileName("TempFileForExchange", FilePath::kRandomStart, true);
    if (temporaryName.empty()) return false;
    FilePath temporary = folder.toFile(temporaryName);
    // The free name is held by an empty file made for it, which the first copy replaces.
    if (copyFile(a, temporary, kReplaceFile) != kDone) {
        mImpl->deleteFile(*temporary.getImpl(), false, true, nullptr);
        return false;
    }
    if (copyFile(b, a, kReplaceFile) != kDone) {
        // a still holds its old content, since a copy replaces its target only when complete, so
        // only the temporary file is removed.
        mImpl->deleteFile(*temporary.getImpl(), false, true, nullptr);
        return false;
    }
    if (copyFile(temporary, b, kReplaceFile) != kDone) {
        // a gets its old content back; when even that fails the temporary file keeps it.
        mImpl->moveFile(*temporary.getImpl(), *a.getImpl(), true, false, nullptr);
        return false;
    }
    // Both files are already swapped, so false here means only that the temporary file was left
    // behind.
    return mImpl->deleteFile(*temporary.getImpl(), false, false, nullptr);
}

bool FileOperations::exchangeAndDeleteFiles(FilePath const& a, FilePath const& b)
{
    return exchangeAndDeleteFiles(a, b, nullptr);
}

bool FileOperations::exchangeAndDeleteFiles(FilePath const& a, FilePath const& b, TaskFace const& taskFace)
{
    return exchangeAndDeleteFiles(a, b, &taskFace);
}

bool FileOperations::exchangeAndDeleteFiles(FilePath const& a, FilePath const& b, TaskFace const* taskFace)
{
    // Moves b onto a, replacing it, so a ends up with b's content and a's old content is deleted,
    // not sent to the trash. Any result other than kDone, including kTargetKept, gives false.
    return moveFile(b, a, kReplaceFile, taskFace) == kDone;
}

} // namespace Nimbrel::SystemCore
