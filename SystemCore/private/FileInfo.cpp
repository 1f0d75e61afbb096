/*
 * Forwards file-information queries to a platform implementation object. Size and time queries
 * first swap a symbolic link for its target, so they report on the linked-to item. The
 * writability, executability and visibility queries ask about the path as given, whether or not it
 * is a link. Errors are read back through getLastError, which the implementation keeps.
 */
#include "SystemCore/FileInfo.h"

#include "SystemCore/FilePath.h"
#include "SystemCore/Formattable.h"

namespace Nimbrel::SystemCore {

namespace {

// The path itself, or its target when it is a symbolic link.
FilePath followed(FilePath const& path)
{
    // Resolves a single level only; if the target is itself a link, it is not followed further
    // here.
    return path.isSymbolicLink() ? path.resolveSymbolicLink() : path;
}

} // namespace

FileInfo::FileInfo() = default;

FileInfo::FileInfo(std::unique_ptr<FileInfoImpl> impl) : mImpl(std::move(impl)) {}

FileInfo::~FileInfo() = default;

// Every query dereferences mImpl, so the instance must have been built with an implementation.
std::shared_ptr<Formattable> FileInfo::getLastError() const
{
    return mImpl->getLastError();
}

std::uint64_t FileInfo::getFileSize(FilePath const& path) const
{
    FilePath const target = followed(path);
    return mImpl->getFileSize(*target.getImpl());
}

std::int64_t FileInfo::getModificationTime(FilePath const& path) const
{
    FilePath const target = followed(path);
    return mImpl->getModificationTime(*target.getImpl());
}

std::int64_t FileInfo::getCreationTime(FilePath const& path) const
{
    FilePath const target = followed(path);
    return mImpl->getCreationTime(*target.getImpl());
}

std::int32_t FileInfo::isFileWritable(FilePath const& path) const
{
    return mImpl->isFileWritable(*path.getImpl());
}

std::int32_t FileInfo::isFileExecutable(FilePath const& path) const
{
    return mImpl->isFileExecutable(*path.getImpl());
}

std::int32_t FileInfo::isVisibleForUser(FilePath const& path) const
{
    return mImpl->isVisibleForUser(*path.getImpl());
}

FileInfoImpl::~FileInfoImpl() = default;

} // namespace Nimbrel::SystemCore
