// The native kind of FilePath: a path on the local file system. Its implementation (Posix::FilePathImpl)
// holds the identity of an existing item (real path, device and inode), or of the folder of a file or link
// that is only named. OSFilePath derives from it; users of the library hold native paths as OSFilePath.
// Names are kept as the bytes on disk; a name handed in is looked up exactly first, then by its
// Unicode-normalization-equal spelling. Names compare byte for byte.
// The local file system is one volume with the fixed name kVolumeName, whose root is "/".
#pragma once

#include "SystemCore/FilePath.h"

#include <string>

namespace Nimbrel::SystemCore::Posix {

// The name of the one volume (the root folder "/"); URL paths of native paths start with it.
inline constexpr char kVolumeName[] = "Root";

class FilePath : public SystemCore::FilePath {
public:
    // The text form of a native path. kPOSIXPath: "/"-separated and absolute; folders end in "/". It is
    // the only form read or written: any other value gives an invalid path or an empty text.
    enum PathType : int { kPOSIXPath = 0 };

    // An invalid native path.
    FilePath();
    // Throws Exceptions::ImplementationMismatch when `other` is not native (this path is then invalid).
    FilePath(FilePath const& other);
    // From POSIX text: the text must begin with "/"; "//" and "/./" collapse and "name/../" pairs go (a
    // text beginning "/../" becomes "/"). A text ending in "/" names a folder, which must exist; otherwise
    // the folder that holds the item must exist, and the item itself need not (a file to be created).
    // Failure gives an invalid path whose getLastError() says why.
    FilePath(std::string const& path, PathType type);
    FilePath& operator=(FilePath const& other);
    ~FilePath() override;

    // The POSIX text: folders end in "/", a link is named by its folder and its own name. "" when this
    // path is invalid, or `type` is not kPOSIXPath.
    std::string getOSPath(PathType type) const;
    // Moves to the root of the volume of that name (only kVolumeName exists); invalid otherwise.
    FilePath& toVolume(std::string const& volumeName);
    // kVolumeName for a valid path; "" otherwise.
    std::string getVolumeName() const;

    // Joins POSIX texts: folderPath + "/" + name, and a closing "/" when `asFolder`; "" for another type.
    static std::string join(std::string const& folderPath, std::string const& name, bool asFolder,
                            PathType type);
    using SystemCore::FilePath::join;

protected:
    explicit FilePath(std::unique_ptr<FilePathImpl> impl);
};

// The POSIX text of any FilePath: "" unless its implementation is native and valid.
std::string getOSPath(SystemCore::FilePath const& path, FilePath::PathType type);

} // namespace Nimbrel::SystemCore::Posix
