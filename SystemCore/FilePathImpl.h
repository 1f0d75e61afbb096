// The abstract implementation behind every FilePath. Each kind of path (native, relative, URL) derives its
// own implementation; FilePath owns exactly one and forwards to it. The operations are primitive: they
// assume a valid path (FilePath checks validity first) and express failure by making the path invalid.
// Operations declared const may update cached state (the native kind caches what it found on disk), so one
// implementation object is used by one thread at a time.
#pragma once

#include "SystemCore/FSItemNameDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Formattable;
class URLFilePath;

class FilePathImpl {
public:
    // See FilePath::Mode.
    using Mode = int;

    virtual ~FilePathImpl() = default;

    // A new implementation equal to this one, owned by the caller. The mode starts at 0 again.
    virtual FilePathImpl* clone() const = 0;
    // Called only with an implementation of the same class.
    virtual bool operator==(FilePathImpl const& other) const = 0;
    virtual bool operator!=(FilePathImpl const& other) const = 0;
    // A strict order within one class.
    virtual bool operator<(FilePathImpl const& other) const = 0;

    // Brings cached state up to date with the file system.
    virtual void synchronize() const = 0;
    // The last failure (an empty text when there was none).
    virtual std::shared_ptr<Formattable> getLastError() const = 0;
    // The path in the kind's own notation.
    virtual std::string getAsString() const = 0;
    virtual bool isValid() const = 0;
    virtual void makeInvalid() = 0;

    // ---- Navigation (applied in place) ----
    // The file `name` in the folder this path denotes; a file path is replaced by its sibling.
    virtual void toFile(std::string const& name) = 0;
    // The sub-folder `name` of the folder this path denotes.
    virtual void toFolder(std::string const& name) = 0;
    virtual void toParentFolder() = 0;
    // A file path becomes the folder holding the file; a folder path is unchanged.
    virtual void toEnclosingFolderOfFile() = 0;
    // The path of the link's target; no change when the path is no link.
    virtual void resolveSymbolicLink() = 0;
    // Takes over `other`'s location when this kind can; whether it did.
    virtual bool convertFrom(FilePathImpl const& other) = 0;
    // Gives this location to `other` when this kind can; whether it did.
    virtual bool convertInto(FilePathImpl& other) const = 0;
    // Joins a relative path onto this folder (one implementation for every kind): the file name is dropped,
    // each folder element is entered (an empty element goes one folder up), and a relative file name is
    // entered as a folder when this folder holds a sub-folder of that name, else taken as the file.
    virtual void join(FilePathImpl const& relative);
    // The path from `base` to this one, written into the (emptied) `result`.
    virtual void split(FilePathImpl const& base, FilePathImpl& result) const = 0;
    // Becomes the deepest folder enclosing both paths.
    virtual void intersect(FilePathImpl const& other) = 0;

    // ---- Queries ----
    // Folder elements, outermost first. An empty element is one step up (relative kinds only).
    virtual std::vector<std::string> getFolderPathElements() const = 0;
    virtual bool doesExist() const = 0;
    // Whether this folder holds a folder `name`.
    virtual bool doesSubFolderExist(std::string const& name) const = 0;
    // Empty for a folder path.
    virtual std::string getFileName() const = 0;
    // Name of the innermost folder.
    virtual std::string getFolderName() const = 0;
    virtual bool isFolder() const = 0;
    virtual bool isFile() const = 0;
    virtual bool isSymbolicLink() const = 0;
    // The link's content as a URL path; invalid when there is none.
    virtual URLFilePath getSymbolicLink() const = 0;
    virtual bool isAbsolute() const = 0;
    // Brings the spelling of the name in line with the file system.
    virtual void normalize() = 0;

    // ---- Shared part ----
    void setMode(Mode mode) { mMode = mode; }
    Mode getMode() const { return mMode; }
    FSItemNameDelegatePtr const& getDelegate() const { return mDelegate; }

    // The delegate's name rules (they do not look at the path).
    bool isValidFileName(std::string const& name) const;
    bool isValidFolderName(std::string const& name) const;
    bool isValidExtension(std::string const& extension) const;
    std::string fixFileName(std::string const& name, char replacement) const;
    std::string fixFolderName(std::string const& name, char replacement) const;
    std::string fixExtension(std::string const& extension, char replacement) const;
    std::string getExtension(std::string const& name) const;

    // Whether both hold the very same delegate object.
    bool baseEqual(FilePathImpl const& other) const;

    // On an emptied path: the steps from `base` to `path` (steps up, then folders, then the file name).
    void baseFolderSplit(FilePathImpl const& path, FilePathImpl const& base);
    // Goes up to the deepest folder that holds both this path and `other`.
    void baseFolderIntersect(FilePathImpl const& other);

protected:
    explicit FilePathImpl(FSItemNameDelegatePtr delegate);
    // Copies share the delegate; the mode starts at 0.
    FilePathImpl(FilePathImpl const& other);
    FilePathImpl& operator=(FilePathImpl const& other);

private:
    Mode mMode = 0;
    FSItemNameDelegatePtr mDelegate;
};

} // namespace Nimbrel::SystemCore
