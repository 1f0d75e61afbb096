// The native file operations: each single step done with POSIX calls on the paths' POSIX texts.
// Copies keep mode and times and copy links as links; a replaced target is only removed once its replacement is
// complete (the new item is made beside it and renamed into place); moves use renameat2 and fall back to copy
// and delete across devices; exchanges use renameat2(RENAME_EXCHANGE); the trash is the freedesktop.org Trash
// in $XDG_DATA_HOME/Trash. The last error is kept as a File Manager style code (see MacErrors.h). Given a task
// face, a long step runs on a worker thread while the caller keeps the progress alive once a second.
#pragma once

#include "SystemCore/FileOperations.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>

namespace Nimbrel::SystemCore::Posix {

class FileOperations : public SystemCore::FileOperations {
public:
    FileOperations();
};

class FileOperationsImpl : public SystemCore::FileOperationsImpl {
public:
    using Result = SystemCore::FileOperations::Result;

    std::shared_ptr<Formattable> getLastError() const override;
    void resetLastError() const override;
    bool setFileAccessRights(SystemCore::FilePathImpl const& path,
                             SystemCore::FileOperations::PredefinedAccessRights rights) override;
    bool makeFileExecutable(SystemCore::FilePathImpl const& path, bool executable) override;
    bool setFolderAccessRights(SystemCore::FilePathImpl const& path,
                               SystemCore::FileOperations::PredefinedAccessRights rights) override;
    bool setModificationTime(SystemCore::FilePathImpl const& path, long seconds) override;
    bool setFileSize(SystemCore::FilePathImpl const& path, unsigned long long size) override;
    bool createFile(SystemCore::FilePathImpl const& path) override;
    Result createSymbolicLink(URLFilePath const& target, SystemCore::FilePathImpl const& link, bool replaceExisting,
                              bool toTrash, TaskFace const* taskFace) override;
    bool deleteFile(SystemCore::FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                    TaskFace const* taskFace) override;
    bool deleteSymbolicLink(SystemCore::FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                            TaskFace const* taskFace) override;
    bool createFolder(SystemCore::FilePathImpl& parent, std::string const& name) override;
    // True: deleteFolder removes a folder with its contents.
    bool canNativeDeleteNotEmptyFolder(bool toTrash) const override;
    bool deleteFolder(SystemCore::FilePathImpl& folder, bool toTrash, TaskFace const* taskFace) override;
    // rmdir: a folder that still holds anything (also entries no path can name) is kept.
    bool deleteEmptyFolder(SystemCore::FilePathImpl& folder) override;
    Result copyFile(SystemCore::FilePathImpl const& source, SystemCore::FilePathImpl const& destination,
                    bool replaceExisting, bool toTrash, TaskFace const* taskFace) override;
    Result copySymbolicLink(SystemCore::FilePathImpl const& source, SystemCore::FilePathImpl const& destination,
                            bool replaceExisting, bool toTrash, TaskFace const* taskFace) override;
    Result moveFile(SystemCore::FilePathImpl const& source, SystemCore::FilePathImpl const& destination,
                    bool replaceExisting, bool toTrash, TaskFace const* taskFace) override;
    Result moveSymbolicLink(SystemCore::FilePathImpl const& source, SystemCore::FilePathImpl const& destination,
                            bool replaceExisting, bool toTrash, TaskFace const* taskFace) override;
    Result copyFolder(SystemCore::FilePathImpl const& source, SystemCore::FilePathImpl const& targetParent,
                      SystemCore::FileOperations::ReplaceFolderMode mode, bool replaceExisting,
                      TaskFace const* taskFace) override;
    Result moveFolder(SystemCore::FilePathImpl& source, SystemCore::FilePathImpl const& targetParent,
                      SystemCore::FileOperations::ReplaceFolderMode mode, bool replaceExisting,
                      TaskFace const* taskFace) override;
    // True exactly when `acrossDevices` is false.
    bool hasNativeExchangeFiles(bool acrossDevices) const override;
    bool exchangeFiles(SystemCore::FilePathImpl const& a, SystemCore::FilePathImpl const& b,
                       TaskFace const* taskFace) override;
    // Whether both items (or, for missing ones, their folders) lie on one device; false when either cannot be read.
    bool areOnSameDevice(SystemCore::FilePathImpl const& a, SystemCore::FilePathImpl const& b) override;

private:
    // Places `source` at `destination`, keeping an existing destination until the new item is complete.
    Result placeItem(std::string const& source, std::string const& destination, bool move, bool replaceExisting,
                     bool toTrash, TaskFace const* taskFace);
    bool removeItem(SystemCore::FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                    TaskFace const* taskFace);
    // chmod of a file (or, with `folder`, a folder) to what `change` makes of its current permission bits.
    bool changeMode(SystemCore::FilePathImpl const& path, bool folder, std::function<mode_t(mode_t)> const& change);

    mutable std::int32_t mLastErrorCode = 0;
};

} // namespace Nimbrel::SystemCore::Posix
