// The platform-neutral path value of the whole system. A FilePath owns one implementation of one kind
// (native OSFilePath, RelativeFilePath or URLFilePath) and forwards to it; the derived classes fix the kind.
// Paths are values: copying copies the implementation, and every navigation operation returns a new path.
// Paths report failure by becoming invalid, never by exceptions: every operation on an invalid path gives
// an invalid path, an empty string, an empty list or false, and getLastError() tells why where the kind
// records a reason. Only the derived kinds throw (Exceptions::ImplementationMismatch) when handed a path of
// another kind. A FilePath is used by one thread at a time.
#pragma once

#include "SystemCore/FilePathImpl.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Formattable;
class URLFilePath;

class FilePath {
public:
    // Stored in the implementation; 0 for every new or copied path. Above 0, the native doesExist asks the
    // file system every time and turns the path invalid when the item is gone.
    enum Mode : int { kModeCached = 0, kModeCheckDisk = 1 };
    // kRandomStart starts the numbering of unique names at a random number, every other value at 1.
    enum UniqueNameMode : int { kCountFromOne = 0, kRandomStart = 1 };

    FilePath(FilePath const& other);
    FilePath& operator=(FilePath const& other);
    virtual ~FilePath();

    // ---- Comparison: paths of different kinds are never equal and never ordered ----
    // Both invalid: equal. One invalid: unequal, and the invalid one is the smaller.
    bool operator==(FilePath const& other) const;
    bool operator!=(FilePath const& other) const;
    bool operator<(FilePath const& other) const;

    // ---- State ----
    bool isValid() const;
    void makeInvalid();
    void setMode(Mode mode);
    Mode getMode() const;
    void synchronize() const;
    std::shared_ptr<Formattable> getLastError() const;
    // Empty for an invalid path.
    std::string getAsString() const;
    FilePathImpl* getImpl() { return mImpl.get(); }
    FilePathImpl const* getImpl() const { return mImpl.get(); }

    // ---- Navigation: each returns a new path; an invalid path gives an invalid copy ----
    // An invalid name for the role gives an invalid path. A symbolic link to a folder is followed, a link
    // to a file is not (the result is then the link's sibling).
    FilePath toFile(std::string const& name) const;
    FilePath toFolder(std::string const& name) const;
    FilePath toParentFolder() const;
    FilePath toEnclosingFolderOfFile() const;
    FilePath resolveSymbolicLink() const;

    // ---- Queries: false, empty or invalid for an invalid path ----
    // Symbolic links are followed to their end.
    bool isFolder() const;
    bool isFile() const;
    bool isSymbolicLink() const;
    bool isAbsolute() const;
    // Valid and not absolute.
    bool isRelative() const;
    bool doesExist() const;
    // Asked of the link's target when this path is a link.
    bool doesSubFolderExist(std::string const& name) const;
    std::vector<std::string> getFolderPathElements() const;
    std::string getFileName() const;
    std::string getFolderName() const;
    // The link's content when this path is a valid link; otherwise an invalid URL path.
    URLFilePath getSymbolicLink() const;

    // ---- Combination ----
    // `relative` joined onto `folder`: invalid when `relative` is invalid or absolute, or `folder` invalid.
    static FilePath join(FilePath const& folder, FilePath const& relative);
    FilePath join(FilePath const& relative) const;
    // The path leading from `base` to `path`, of the kind of this path, which must be a valid relative path
    // (its content does not matter). Invalid when the kinds of `path` and `base` differ or either is invalid.
    FilePath split(FilePath const& path, FilePath const& base) const;
    // The deepest folder enclosing this path and `other`; both must be valid, absolute and of one kind.
    FilePath intersect(FilePath const& other) const;
    // Whether `other` lies inside this folder (a folder encloses itself and the files directly in it).
    bool encloses(FilePath const& other) const;
    // Makes this path denote `other`'s location in this path's own kind; invalid when that cannot be done.
    // Only the URL kind converts (to and from native and relative paths).
    void convert(FilePath const& other);

    // ---- Names (the kind's item-name rules; they do not look at the path) ----
    bool isValidFileName(std::string const& name) const;
    bool isValidFolderName(std::string const& name) const;
    bool isValidExtension(std::string const& extension) const;
    std::string fixFileName(std::string const& name, char replacement) const;
    std::string fixFolderName(std::string const& name, char replacement) const;
    virtual std::string fixExtension(std::string const& extension, char replacement) const;
    std::string getExtension(std::string const& name) const;
    // The extension of getFileName(); empty for an invalid path.
    std::string getExtension() const;
    std::string getFileNameWithoutExtension() const;
    std::string getFileNameWithoutExtension(std::string const& name) const;
    // This file with another extension (which must begin with "."); a folder path comes back unchanged.
    FilePath replaceExtension(std::string const& extension) const;
    // `name` with its extension replaced; no checks.
    std::string replaceExtension(std::string const& name, std::string const& extension) const;
    // Brings the spelling of the name in line with the file system.
    virtual void normalize();

    // A file name not yet used in this folder (a file path stands for its folder); empty when this path is
    // no folder. Unless `alwaysNumber` is set, the repaired `name` itself is tried first; then the stem, a
    // blank and a number, then the extension ("report 2.pdf"). The stem is shortened when needed so that
    // every candidate is a valid name, and the tries are bounded: "" when no free name was found.
    // On the native kind, a name that is returned has just been created as an empty file, so that no other
    // caller can take it; the caller overwrites or removes that file.
    std::string makeUniqueFileName(std::string name, UniqueNameMode mode, bool alwaysNumber) const;
    // The same for folders, without an extension; empty when this path is no folder. On the native kind the
    // folder has been created when a name is returned.
    std::string makeUniqueFolderName(std::string name, UniqueNameMode mode, bool alwaysNumber) const;

    // The longest common start and end of the paths' file names without extension.
    static void getCommonPartFromNames(std::vector<FilePath*> paths, std::string& commonStart,
                                       std::string& commonEnd);

protected:
    // Only for the derived kinds, which install their implementation.
    FilePath();
    explicit FilePath(std::unique_ptr<FilePathImpl> impl);
    void setImpl(std::unique_ptr<FilePathImpl> impl);

private:
    std::unique_ptr<FilePathImpl> mImpl;
};

// The native fopen when `path` is a native path; otherwise a null pointer.
FILE* fopen(FilePath const& path, char const* mode);

} // namespace Nimbrel::SystemCore

#include "SystemCore/URLFilePath.h"
