/*
 * Lists one folder's entries through a POSIX-backed iterator. OSFolderContents holds the folder,
 * the options and a name pattern, and its begin and end build iterators whose implementation
 * object does the reading. Each Iterator owns its implementation; copies duplicate it, and
 * comparison requires both implementations to be of the same dynamic type.
 */
#include "SystemCore/OSFolderContents.h"

#include "SystemCore/Formattable.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/FolderContentsIteratorImpl.h"

#include <typeinfo>

namespace Nimbrel::SystemCore {

// ---- FolderContentsIteratorImpl

FolderContentsIteratorImpl::FolderContentsIteratorImpl(OSFolderContents const& contents, bool /*atEnd*/)
    : mOptions(contents.getOptions())
{
}

FolderContentsIteratorImpl::FolderContentsIteratorImpl(FolderContentsIteratorImpl const& other) = default;

FolderContentsIteratorImpl::~FolderContentsIteratorImpl() = default;

// ---- OSFolderContents

std::vector<OSFolderContents::OSPathEntry> OSFolderContents::listByOSPath(std::string const& folderOSPath,
                                                                           Options options, int* error)
{
    return Posix::listByOSPath(folderOSPath, options, error);
}

OSFolderContents::OSFolderContents(OSFilePath const& folder, Options options)
    : mFolder(folder), mOptions(options), mPattern(".*")
{
    // A missing path or a non-folder is made invalid here, so any listing afterwards starts from
    // an invalid folder.
    if (!folder.doesExist() || !folder.isFolder()) mFolder.makeInvalid();
}

OSFolderContents::~OSFolderContents() = default;

void OSFolderContents::setOptions(Options options)
{
    mOptions = options;
}

OSFolderContents::Options OSFolderContents::getOptions() const
{
    return mOptions;
}

void OSFolderContents::setFileNamePattern(std::string const& pattern)
{
    // The pattern is stored in precomposed form, and getFileNamePattern returns that form rather
    // than the text passed in; until set, the pattern is ".*".
    mPattern = UTFSupport::makePreComposed(pattern);
}

std::string OSFolderContents::getFileNamePattern() const
{
    return mPattern;
}

OSFilePath const& OSFolderContents::getOSFilePath() const
{
    return mFolder;
}

OSFolderContents::Iterator OSFolderContents::begin() const
{
    return Iterator(*this, false);
}

OSFolderContents::Iterator OSFolderContents::end() const
{
    return Iterator(*this, true);
}

// ---- OSFolderContents::Iterator

OSFolderContents::Iterator::Iterator(OSFolderContents const& contents, bool atEnd)
    : mImpl(std::make_unique<Posix::FolderContentsIteratorImpl>(contents, atEnd))
{
}

OSFolderContents::Iterator::Iterator(Iterator const& other)
    : mImpl(std::make_unique<Posix::FolderContentsIteratorImpl>(
          dynamic_cast<Posix::FolderContentsIteratorImpl const&>(*other.mImpl)))
{
}

OSFolderContents::Iterator& OSFolderContents::Iterator::operator=(Iterator const& other)
{
    // The implementation is assigned in place, so mImpl keeps pointing at the same object.
    if (&other != this) *mImpl = *other.mImpl;
    return *this;
}

OSFolderContents::Iterator::~Iterator() = default;

bool OSFolderContents::Iterator::operator==(Iterator const& other) const
{
    // The typeid check comes first, so the implementations' operator== only ever compares objects
    // of the same kind.
    if (typeid(*mImpl) != typeid(*other.mImpl)) return false;
    return *mImpl == *other.mImpl;
}

bool OSFolderContents::Iterator::operator!=(Iterator const& other) const
{
    return !(*this == other);
}

OSFilePath OSFolderContents::Iterator::operator*()
{
    // Each call returns a new path, not a reference into the iterator.
    return mImpl->getFilePath();
}

OSFolderContents::Iterator& OSFolderContents::Iterator::operator++()
{
    mImpl->increment();
    return *this;
}

std::shared_ptr<Formattable> OSFolderContents::Iterator::getLastError() const
{
    return mImpl->getLastError();
}

} // namespace Nimbrel::SystemCore
