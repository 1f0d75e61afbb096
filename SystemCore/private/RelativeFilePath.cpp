/*
 * Gives FilePath a relative-path implementation and returns its text in slash or backslash form.
 * Construction and assignment from a general FilePath accept only a relative implementation, which
 * they clone, and throw ImplementationMismatch for any other kind.
 */
#include "SystemCore/RelativeFilePath.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/RelativeFilePathImpl.h"

namespace Nimbrel::SystemCore {

namespace {

RelativeFilePathImpl const* asRelative(FilePath const& path) {
    return dynamic_cast<RelativeFilePathImpl const*>(path.getImpl());
}

} // namespace

RelativeFilePath::RelativeFilePath() : FilePath(std::make_unique<RelativeFilePathImpl>()) {}

RelativeFilePath::RelativeFilePath(std::string const& path, PathType type)
    : FilePath(std::make_unique<RelativeFilePathImpl>(path, type)) {}

RelativeFilePath::RelativeFilePath(RelativeFilePath const& other) : FilePath(other) {}

RelativeFilePath::RelativeFilePath(FilePath const& other) : FilePath(std::make_unique<RelativeFilePathImpl>()) {
    RelativeFilePathImpl const* relative = asRelative(other);
    // The placeholder implementation set up in the initializer list is replaced by a clone of the
    // source.
    if (relative == nullptr) throw Exceptions::ImplementationMismatch();
    setImpl(std::unique_ptr<FilePathImpl>(relative->clone()));
}

RelativeFilePath& RelativeFilePath::operator=(RelativeFilePath const& other) {
    FilePath::operator=(other);
    return *this;
}

RelativeFilePath& RelativeFilePath::operator=(FilePath const& other) {
    if (this == &other) return *this;
    RelativeFilePathImpl const* relative = asRelative(other);
    if (relative == nullptr) {
        // The target is made invalid before throwing, so a failed assignment leaves no old path
        // looking valid.
        makeInvalid();
        throw Exceptions::ImplementationMismatch();
    }
    setImpl(std::unique_ptr<FilePathImpl>(relative->clone()));
    return *this;
}

RelativeFilePath::~RelativeFilePath() = default;

std::string RelativeFilePath::getPath(PathType type) const {
    auto const* relative = asRelative(*this);
    // Any other implementation kind gives the empty text.
    return relative != nullptr ? relative->getPath(type) : std::string();
}

} // namespace Nimbrel::SystemCore
