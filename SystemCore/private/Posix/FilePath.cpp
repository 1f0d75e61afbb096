/*
 * Wraps a Posix::FilePathImpl in the public FilePath type. Constructors create or clone that
 * implementation, and each accessor reaches it through a dynamic_cast. A path whose implementation
 * is of another kind therefore gives an empty text, an invalid path or an ImplementationMismatch
 * exception.
 */
#include "SystemCore/private/Posix/FilePath.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/Posix/FilePathImpl.h"

namespace Nimbrel::SystemCore::Posix {

namespace {

// Null when the implementation is not native, which every caller below checks before using it.
FilePathImpl const* asNative(SystemCore::FilePath const& path) {
    return dynamic_cast<FilePathImpl const*>(path.getImpl());
}

FilePathImpl* asNative(SystemCore::FilePath& path) { return dynamic_cast<FilePathImpl*>(path.getImpl()); }

} // namespace

FilePath::FilePath() : SystemCore::FilePath(std::make_unique<FilePathImpl>()) {}

FilePath::FilePath(std::unique_ptr<SystemCore::FilePathImpl> impl) : SystemCore::FilePath(std::move(impl)) {}

// The base first gets a fresh empty implementation so it is never without one; the clone of the
// other path's implementation then replaces it.
FilePath::FilePath(FilePath const& other) : SystemCore::FilePath(std::make_unique<FilePathImpl>()) {
    FilePathImpl const* native = asNative(other);
    if (native == nullptr) throw Exceptions::ImplementationMismatch();
    setImpl(std::unique_ptr<SystemCore::FilePathImpl>(native->clone()));
}

FilePath::FilePath(std::string const& path, PathType type)
    : SystemCore::FilePath(std::make_unique<FilePathImpl>(path, type)) {}

FilePath& FilePath::operator=(FilePath const& other) {
    if (this == &other) return *this;
    FilePathImpl const* native = asNative(other);
    // The path is made invalid before throwing, so a failed assignment never leaves the old value
    // looking current.
    if (native == nullptr) {
        makeInvalid();
        throw Exceptions::ImplementationMismatch();
    }
    setImpl(std::unique_ptr<SystemCore::FilePathImpl>(native->clone()));
    return *this;
}

FilePath::~FilePath() = default;

std::string FilePath::getOSPath(PathType type) const { return Posix::getOSPath(*this, type); }

FilePath& FilePath::toVolume(std::string const& volumeName) {
    if (FilePathImpl* native = asNative(*this)) {
        native->toVolume(volumeName);
    } else {
        makeInvalid();
    }
    return *this;
}

std::string FilePath::getVolumeName() const {
    FilePathImpl const* native = asNative(*this);
    return native != nullptr && native->isValid() ? native->getVolumeName() : std::string();
}

// Example: ("/a", "b", true, kPOSIXPath) gives "/a/b/"; the texts are joined as given, without any
// lookup on disk.
std::string FilePath::join(std::string const& folderPath, std::string const& name, bool asFolder, PathType type) {
    if (type != kPOSIXPath) return {};
    return folderPath + "/" + name + (asFolder ? "/" : "");
}

std::string getOSPath(SystemCore::FilePath const& path, FilePath::PathType type) {
    FilePathImpl const* native = asNative(path);
    return native != nullptr && native->isValid() ? native->getOSPath(type) : std::string();
}

} // namespace Nimbrel::SystemCore::Posix
