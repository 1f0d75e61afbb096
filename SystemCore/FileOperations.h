// Changes to the file system: creating, deleting, copying, moving and exchanging files, symbolic links and
// folders, and setting access rights, modification times and sizes.
// A facade over an owned FileOperationsImpl that performs single platform steps; the facade decides where an item
// goes, what happens to an existing target under the caller's replace mode, and what each operation answers.
// Nothing is thrown for file-system conditions: operations answer false or a Result and keep the last error for
// getLastError. No operation loses data when it fails: a replaced target stays in place until the new item is
// complete. Operations that take a task face report progress through it. One object is used by one thread at a
// time. Some operations write back into paths received as `FilePath const&` (stated with each).
#pragma once

#include <memory>
#include <string>

namespace Nimbrel::SystemCore {

class FilePath;
class FilePathImpl;
class FileOperationsImpl;
class Formattable;
class TaskFace;
class URLFilePath;

class FileOperations {
public:
    // The answer of the copy, move and link operations.
    enum Result : int {
        kNotDone = 0,    // a precondition failed; for a folder's contents, at least one entry failed
        kFailed = 1,     // the platform operation failed; getLastError tells why
        kTargetKept = 2, // an existing target was kept, or a folder would go into itself
        kDone = 3,       // done, also when there was nothing to do
        kPartlyDone = 4, // a folder's contents were handled, some existing targets were kept
        kAllDone = 5,    // every entry of a folder's contents was handled
    };
    enum ReplaceFileMode : int {
        kKeepExistingFile = 0,
        kReplaceFile = 1,
        kReplaceFileToTrash = 2,
    };
    // 0 to 2 as for files, for an existing folder of the same name; 3 to 5 merge the source's contents into the
    // existing folder, files meeting existing files under the file mode (this mode minus 3).
    enum ReplaceFolderMode : int {
        kKeepExistingFolder = 0,
        kReplaceFolder = 1,
        kReplaceFolderToTrash = 2,
        kMergeKeepFiles = 3,
        kMergeReplaceFiles = 4,
        kMergeReplaceFilesToTrash = 5,
    };
    // Presets of access rights; the implementation gives them their meaning. Any value not listed counts as 0.
    enum PredefinedAccessRights : int {
        kAllUsersReadWrite = 0,
        kAllUsersReadOnly = 1,
        kOwnerReadWrite = 2,
        kOwnerReadOnly = 3,
    };

    FileOperations();
    virtual ~FileOperations();
    FileOperations(FileOperations const&) = delete;
    FileOperations& operator=(FileOperations const&) = delete;

    std::shared_ptr<Formattable> getLastError() const;

    // ---- Forwarded to the implementation
    bool setFileAccessRights(FilePath const& path, PredefinedAccessRights rights);
    bool makeFileExecutable(FilePath const& path, bool executable);
    bool setFolderAccessRights(FilePath const& path, PredefinedAccessRights rights);
    bool setModificationTime(FilePath const& path, long seconds);
    bool setFileSize(FilePath const& path, unsigned long long size);
    bool createFile(FilePath const& path);
    // A missing item is a failure.
    bool deleteFile(FilePath const& path, bool toTrash);
    bool deleteFile(FilePath const& path, bool toTrash, TaskFace const& taskFace);
    bool deleteSymbolicLink(FilePath const& path, bool toTrash);
    bool deleteSymbolicLink(FilePath const& path, bool toTrash, TaskFace const& taskFace);
    // False when either path is invalid.
    bool areOnSameDevice(FilePath const& a, FilePath const& b);

    // ---- Folders
    // The new (or already existing) sub-folder `name` of `parent`; invalid when the name is not a valid folder
    // name or the folder cannot be made.
    FilePath createFolder(FilePath const& parent, std::string const& name);
    // Deletes the folder with its contents. The folder path is made invalid on success.
    bool deleteFolder(FilePath& folder, bool toTrash);
    bool deleteFolder(FilePath& folder, bool toTrash, TaskFace const* taskFace);
    bool deleteFolder(FilePath& folder, bool toTrash, TaskFace const& taskFace);
    // Deletes everything inside the folder, which stays; false when the path is not a folder or an entry failed.
    bool deleteFolderContents(FilePath const& folder, bool toTrash);
    bool deleteFolderContents(FilePath const& folder, bool toTrash, TaskFace const* taskFace);
    bool deleteFolderContents(FilePath const& folder, bool toTrash, TaskFace const& taskFace);

    // ---- Single items. The target is a folder (the item keeps its name there) or the path of the item to make.
    // On kDone a target that names a file is set to the new item; a rename of a file's spelling sets the source.
    Result copyFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode);
    Result copyFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode, TaskFace const* taskFace);
    Result copyFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode, TaskFace const& taskFace);
    Result moveFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode);
    Result moveFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode, TaskFace const* taskFace);
    Result moveFile(FilePath const& source, FilePath const& target, ReplaceFileMode mode, TaskFace const& taskFace);
    Result copySymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode);
    Result copySymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                            TaskFace const* taskFace);
    Result copySymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                            TaskFace const& taskFace);
    Result moveSymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode);
    Result moveSymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                            TaskFace const* taskFace);
    Result moveSymbolicLink(FilePath const& link, FilePath const& target, ReplaceFileMode mode,
                            TaskFace const& taskFace);
    // A link at `link` pointing to `target`, which must exist.
    Result createSymbolicLink(FilePath const& target, FilePath const& link, ReplaceFileMode mode);
    Result createSymbolicLink(FilePath const& target, FilePath const& link, ReplaceFileMode mode,
                              TaskFace const* taskFace);
    Result createSymbolicLink(FilePath const& target, FilePath const& link, ReplaceFileMode mode,
                              TaskFace const& taskFace);
    // The same with the link's text given as a URL path (relative or absolute), not checked.
    Result createSymbolicLink(URLFilePath const& target, FilePath const& link, ReplaceFileMode mode);
    Result createSymbolicLink(URLFilePath const& target, FilePath const& link, ReplaceFileMode mode,
                              TaskFace const* taskFace);
    Result createSymbolicLink(URLFilePath const& target, FilePath const& link, ReplaceFileMode mode,
                              TaskFace const& taskFace);

    // ---- Whole folders; the folder keeps its name inside `targetParent`.
    Result copyFolder(FilePath const& source, FilePath const& targetParent, ReplaceFolderMode mode);
    Result copyFolder(FilePath const& source, FilePath const& targetParent, ReplaceFolderMode mode,
                      TaskFace const* taskFace);
    Result copyFolder(FilePath const& source, FilePath const& targetParent, ReplaceFolderMode mode,
                      TaskFace const& taskFace);
    // A merging move removes the source only once it is empty; a source that keeps an entry the walk could not
    // move (a name no path can express) stays, and the answer is kNotDone.
    Result moveFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode);
    Result moveFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode, TaskFace const* taskFace);
    Result moveFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode, TaskFace const& taskFace);
    // The contents of `source` into the folder `target`; merge modes only. kNotDone, kPartlyDone or kAllDone.
    Result copyFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode);
    Result copyFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                              TaskFace const* taskFace);
    Result copyFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                              TaskFace const& taskFace);
    Result moveFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode);
    Result moveFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                              TaskFace const* taskFace);
    Result moveFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode,
                              TaskFace const& taskFace);

    // ---- Exchanges
    // Swaps the contents of two existing files.
    bool exchangeFiles(FilePath const& a, FilePath const& b);
    bool exchangeFiles(FilePath const& a, FilePath const& b, TaskFace const* taskFace);
    bool exchangeFiles(FilePath const& a, FilePath const& b, TaskFace const& taskFace);
    // `a` receives what `b` held and `b` is gone: true exactly when moving b onto a with kReplaceFile is kDone.
    bool exchangeAndDeleteFiles(FilePath const& a, FilePath const& b);
    bool exchangeAndDeleteFiles(FilePath const& a, FilePath const& b, TaskFace const* taskFace);
    bool exchangeAndDeleteFiles(FilePath const& a, FilePath const& b, TaskFace const& taskFace);

protected:
    explicit FileOperations(std::unique_ptr<FileOperationsImpl> impl);
    FileOperationsImpl& impl() const;

private:
    // Moves a file or link to another device by copy and delete; an existing target is kept until the source
    // is gone.
    Result moveAcrossDevices(FilePath const& source, FilePath const& destinationFolder, std::string const& name,
                             FilePath const& destination, bool replaceExisting, ReplaceFileMode mode, bool link,
                             TaskFace const* taskFace);
    Result placeFolder(FilePath& source, FilePath const& targetParent, ReplaceFolderMode mode, bool move,
                       TaskFace const* taskFace);
    Result placeFolderContents(FilePath const& source, FilePath const& target, ReplaceFolderMode mode, bool move,
                               TaskFace const* taskFace);

    std::unique_ptr<FileOperationsImpl> mImpl;
};

// The single platform steps behind FileOperations. `replaceExisting` says that an existing destination is to be
// replaced, `toTrash` that it goes to the trash instead of being deleted. A null task face is allowed.
class FileOperationsImpl {
public:
    FileOperationsImpl();
    virtual ~FileOperationsImpl();
    FileOperationsImpl(FileOperationsImpl const&) = delete;
    FileOperationsImpl& operator=(FileOperationsImpl const&) = delete;

    virtual std::shared_ptr<Formattable> getLastError() const;
    virtual void resetLastError() const;
    virtual void setLastError(std::shared_ptr<Formattable> error);
    virtual bool setFileAccessRights(FilePathImpl const& path, FileOperations::PredefinedAccessRights rights) = 0;
    virtual bool makeFileExecutable(FilePathImpl const& path, bool executable) = 0;
    virtual bool setFolderAccessRights(FilePathImpl const& path, FileOperations::PredefinedAccessRights rights) = 0;
    virtual bool setModificationTime(FilePathImpl const& path, long seconds) = 0;
    virtual bool setFileSize(FilePathImpl const& path, unsigned long long size) = 0;
    virtual bool createFile(FilePathImpl const& path) = 0;
    virtual FileOperations::Result createSymbolicLink(URLFilePath const& target, FilePathImpl const& link,
                                                      bool replaceExisting, bool toTrash, TaskFace const* taskFace) = 0;
    virtual bool deleteFile(FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                            TaskFace const* taskFace) = 0;
    virtual bool deleteSymbolicLink(FilePathImpl const& path, bool toTrash, bool succeedWhenMissing,
                                    TaskFace const* taskFace) = 0;
    // Turns `parent` into the new folder's path, or makes it invalid when the folder cannot be made.
    virtual bool createFolder(FilePathImpl& parent, std::string const& name) = 0;
    // Whether deleteFolder handles a folder that still has contents (this base: `toTrash`).
    virtual bool canNativeDeleteNotEmptyFolder(bool toTrash) const;
    virtual bool deleteFolder(FilePathImpl& folder, bool toTrash, TaskFace const* taskFace) = 0;
    // Deletes the folder only when it is empty (for a folder whose contents were moved away one by one, where an
    // entry the walk could not handle must stay). This base: deleteFolder when that cannot delete a folder with
    // contents, else false.
    virtual bool deleteEmptyFolder(FilePathImpl& folder);
    virtual FileOperations::Result copyFile(FilePathImpl const& source, FilePathImpl const& destination,
                                            bool replaceExisting, bool toTrash, TaskFace const* taskFace) = 0;
    virtual FileOperations::Result copySymbolicLink(FilePathImpl const& source, FilePathImpl const& destination,
                                                    bool replaceExisting, bool toTrash, TaskFace const* taskFace) = 0;
    // This base: false.
    virtual bool canNativeMoveFilesOverDevices() const;
    virtual FileOperations::Result moveFile(FilePathImpl const& source, FilePathImpl const& destination,
                                            bool replaceExisting, bool toTrash, TaskFace const* taskFace) = 0;
    virtual FileOperations::Result moveSymbolicLink(FilePathImpl const& source, FilePathImpl const& destination,
                                                    bool replaceExisting, bool toTrash, TaskFace const* taskFace) = 0;
    // This base: true.
    virtual bool hasNativeCopyFolder() const;
    virtual FileOperations::Result copyFolder(FilePathImpl const& source, FilePathImpl const& targetParent,
                                              FileOperations::ReplaceFolderMode mode, bool replaceExisting,
                                              TaskFace const* taskFace) = 0;
    // This base: true.
    virtual bool hasNativeMoveFolder() const;
    virtual FileOperations::Result moveFolder(FilePathImpl& source, FilePathImpl const& targetParent,
                                              FileOperations::ReplaceFolderMode mode, bool replaceExisting,
                                              TaskFace const* taskFace) = 0;
    // This base: false.
    virtual bool hasNativeExchangeFiles(bool acrossDevices) const;
    virtual bool exchangeFiles(FilePathImpl const& a, FilePathImpl const& b, TaskFace const* taskFace) = 0;
    virtual bool areOnSameDevice(FilePathImpl const& a, FilePathImpl const& b) = 0;

protected:
    mutable std::shared_ptr<Formattable> mLastError;
};

} // namespace Nimbrel::SystemCore
