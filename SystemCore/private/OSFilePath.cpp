/*
 * Presents the POSIX file path as the OS-level path type. Its constructors and assignments copy or
 * clone the native path implementation. A generic FilePath is accepted only when its
 * implementation is the POSIX one. Free helpers open or read the file that a path names.
 */
#include "SystemCore/OSFilePath.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/Posix/FilePathImpl.h"
#include "SystemCore/private/Posix/RegularFile.h"

#include <cstring>

namespace Nimbrel::SystemCore {

namespace {

Posix::FilePathImpl const* asNative(FilePath const& path) {
    // dynamic_cast yields null when the path's implementation is some other kind, or when there is
    // none.
    return dynamic_cast<Posix::FilePathImpl const*>(path.getImpl());
}

} // namespace

OSFilePath::OSFilePath() = default;

OSFilePath::OSFilePath(OSFilePath const& other) : Posix::FilePath(other) {}

OSFilePath::OSFilePath(Posix::FilePath const& other) : Posix::FilePath(other) {}

OSFilePath::OSFilePath(std::string const& path, Posix::FilePath::PathType type) : Posix::FilePath(path, type) {}

OSFilePath::OSFilePath(SystemCore::FilePath const& other) {
    Posix::FilePathImpl const* native = asNative(other);
    auto* mine = dynamic_cast<Posix::FilePathImpl*>(getImpl());
    // The implementation is copied only when both sides are POSIX; otherwise this path keeps what
    // default construction gave it.
    if (native != nullptr && mine != nullptr) *mine = *native;
}

OSFilePath& OSFilePath::operator=(OSFilePath const& other) {
    // The other path's implementation is cloned rather than shared, so each path owns its own.
    if (this != &other) setImpl(std::unique_ptr<FilePathImpl>(other.getImpl()->clone()));
    return *this;
}

OSFilePath& OSFilePath::operator=(SystemCore::FilePath const& other) {
    if (this == &other) return *this;
    Posix::FilePathImpl const* native = asNative(other);
    if (native == nullptr) {
        // The target is made invalid before throwing, so a failed assignment does not leave it
        // holding its old path.
        makeInvalid();
        throw Exceptions::ImplementationMismatch();
    }
    setImpl(std::unique_ptr<FilePathImpl>(native->clone()));
    return *this;
}

OSFilePath::~OSFilePath() = default;

std::string OSFilePath::getOSPath(SystemCore::FilePath const& path, Posix::FilePath::PathType type) {
    return Posix::getOSPath(path, type);
}

void OSFilePath::getCommonPartFromNames(std::vector<OSFilePath> paths, std::string& commonStart,
                                        std::string& commonEnd) {
    std::vector<SystemCore::FilePath*> pointers;
    // The pointers refer into the by-value copy `paths`, which lives until the base call returns.
    for (OSFilePath& path : paths) pointers.push_back(&path);
    SystemCore::FilePath::getCommonPartFromNames(pointers, commonStart, commonEnd);
}

FILE* fopen(OSFilePath const& path, char const* mode) {
    if (!path.isFile()) return nullptr;
    // "rt+" is mapped to "r+"; every other mode goes to std::fopen unchanged.
    std::string const actualMode = std::strcmp(mode, "rt+") == 0 ? std::string("r+") : std::string(mode);
    FILE* const file = std::fopen(path.getOSPath(Posix::FilePath::kPOSIXPath).c_str(), actualMode.c_str());
    // synchronize runs after the open, whether or not the open succeeded.
    path.synchronize();
    return file;
}

std::string readFromFile(OSFilePath const& path) {
    if (!path.isFile()) throw Exceptions::Exception("Could not open file");
    return readFromFile(path.getOSPath(Posix::FilePath::kPOSIXPath));
}

std::string readFromFile(std::string const& osPath) {
    std::string bytes;
    // Failure to open and failure to read raise exceptions with different messages.
    switch (Posix::readRegularFile(osPath, bytes)) {
    case Posix::FileResult::kDone: return bytes;
    case Posix::FileResult::kCannotOpen: throw Exceptions::Exception("Could not open file");
    case Posix::FileResult::kFailed: break;
    }
    throw Exceptions::Exception("Could not read data");
}

} // namespace Nimbrel::SystemCore
