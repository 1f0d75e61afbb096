// The implementation of native paths over POSIX calls.
// An existing item is identified by an ItemRef: its real path (every folder on the way resolved, the item's
// own name as on disk and not followed when it is a link) plus device and inode. The state tells what the
// reference stands for:
//   kFolder                     the folder itself; no name
//   kFile                       an existing item that is not a folder; its name
//   kFolderAndFileName          the folder that holds, or would hold, the file; the file's name
//   kSymbolicLink               an existing symbolic link; its name
//   kFolderAndSymbolicLinkName  the folder that holds the link; the link's name
// Reference, state and error fields are cached state that const operations update (a named file that has
// appeared moves from kFolderAndFileName to kFile), so one object is used by one thread at a time.
// Nothing throws for file-system conditions: failures make the path invalid or answer empty/false, and
// getLastError() gives the last error text, else the last errno value.
#pragma once

#include "SystemCore/FilePathImpl.h"
#include "SystemCore/private/Posix/FilePath.h"

#include <sys/types.h>

#include <string>

namespace Nimbrel::SystemCore::Posix {

// The identity of an existing item.
struct ItemRef {
    std::string path; // absolute real path without a closing "/"; "/" for the root folder
    dev_t device = 0;
    ino_t inode = 0;

    bool isNull() const { return path.empty(); }
    // Same device and inode.
    bool isSameItem(ItemRef const& other) const;

    // The reference of the item at `path` (which must be a real path), not following a final link.
    // Answers 0 or the errno value.
    static int make(std::string const& path, ItemRef& result);
    // Looks `name` up in the folder: the exact bytes first, then an entry whose name is
    // Unicode-normalization-equal. Names with "/" or NUL, ".", ".." and "" are never found (ENOENT).
    // Answers 0 or the errno value.
    static int lookUp(ItemRef const& folder, std::string const& name, ItemRef& result);
    // The folder that holds the item; ENOENT for the root.
    static int getParent(ItemRef const& item, ItemRef& result);
    // The item's own name as on disk; kVolumeName for the root.
    std::string getName() const;
    // Follows a chain of symbolic links to its end (the item itself when it is no link). Answers 0 or the
    // errno value (ELOOP for a loop, ENOENT for a dangling link).
    static int resolveLinks(ItemRef const& item, ItemRef& result);
    // What lstat says about the item now (0 or errno): whether it is a folder, a symbolic link.
    int getKind(bool& isFolder, bool& isLink) const;
};

class FilePathImpl : public SystemCore::FilePathImpl {
public:
    enum ItemState : int {
        kFolder = 0,
        kFile = 1,
        kFolderAndFileName = 2,
        kSymbolicLink = 3,
        kFolderAndSymbolicLinkName = 4
    };

    // Invalid, state kFolder, no reference.
    FilePathImpl();
    // From POSIX text (see Posix::FilePath).
    FilePathImpl(std::string const& path, FilePath::PathType type);
    // From the reference of an existing item: a folder, a symbolic link or a file.
    explicit FilePathImpl(ItemRef const& ref);
    // Copies start with no error; the shared part follows FilePathImpl's rules.
    FilePathImpl(FilePathImpl const& other);
    // Copies valid flag, reference, name, state and error fields; leaves the mode and delegate alone.
    FilePathImpl& operator=(FilePathImpl const& other);
    ~FilePathImpl() override;

    SystemCore::FilePathImpl* clone() const override;
    bool operator==(SystemCore::FilePathImpl const& other) const override;
    bool operator!=(SystemCore::FilePathImpl const& other) const override;
    // The POSIX texts compared byte by byte.
    bool operator<(SystemCore::FilePathImpl const& other) const override;
    // Notices a named file that has appeared, and symbolic links.
    void synchronize() const override;
    std::shared_ptr<Formattable> getLastError() const override;
    std::string getAsString() const override;
    bool isValid() const override;
    void makeInvalid() override;
    void toFile(std::string const& name) override;
    void toFolder(std::string const& name) override;
    void toParentFolder() override;
    void toEnclosingFolderOfFile() override;
    void resolveSymbolicLink() override;
    bool convertFrom(SystemCore::FilePathImpl const& other) override; // false: URL paths convert
    bool convertInto(SystemCore::FilePathImpl& other) const override; // false
    void split(SystemCore::FilePathImpl const& base, SystemCore::FilePathImpl& result) const override;
    void intersect(SystemCore::FilePathImpl const& other) override;
    // The folders from just below the root down to the path's folder (the root gives an empty list).
    std::vector<std::string> getFolderPathElements() const override;
    bool doesExist() const override;
    bool doesSubFolderExist(std::string const& name) const override;
    std::string getFileName() const override;
    std::string getFolderName() const override;
    bool isFolder() const override;
    bool isFile() const override;
    bool isSymbolicLink() const override;
    URLFilePath getSymbolicLink() const override;
    bool isAbsolute() const override; // true
    void normalize() override;

    // ---- Native extras ----
    std::string getOSPath(FilePath::PathType type) const;
    void toVolume(std::string const& volumeName);
    std::string getVolumeName() const;
    ItemState getState() const { return mState; }
    // The reference, after a named file or link that has appeared has been taken up.
    ItemRef const& getItemRef() const;
    // The folder of the path: the reference in the folder states, else the item's parent.
    ItemRef getFolderItemRef() const;
    // The POSIX text of getFolderItemRef() with a closing "/"; "" when invalid or not found.
    std::string getFolderOSPath() const;
    void resetLastError() const;
    void makeValid() { mValid = true; }
    // Records a failure for getLastError (used by the layers that work on native paths).
    void setLastError(int code, std::string const& text) const;

private:
    void combine() const;
    void splitItem() const;
    // In state kSymbolicLink: whether the link leads to a folder; the folder's reference when it does.
    bool linkLeadsToFolder(ItemRef& target) const;

    mutable bool mValid = false;
    mutable ItemRef mRef;
    mutable std::string mName;
    mutable ItemState mState = kFolder;
    mutable int mLastErrorCode = 0;
    mutable std::string mLastErrorText;
};

} // namespace Nimbrel::SystemCore::Posix
