/*
 * Forms the shared base of path implementations. Name validation, repair and extension lookup go
 * to a delegate that copies share. join, baseFolderSplit and baseFolderIntersect are built only
 * from the virtual steps toFolder, toParentFolder, toFile and toEnclosingFolderOfFile. These
 * algorithms compare folder element lists and stop as soon as a step leaves the path invalid.
 */
#include "SystemCore/FilePathImpl.h"

#include <algorithm>
#include <utility>

namespace Nimbrel::SystemCore {

FilePathImpl::FilePathImpl(FSItemNameDelegatePtr delegate) : mDelegate(std::move(delegate)) {}

// A copy shares the delegate but starts with mode 0, not the source's mode.
FilePathImpl::FilePathImpl(FilePathImpl const& other) : mMode(0), mDelegate(other.mDelegate) {}

// The shared part stays: a path keeps its own mode and delegate.
FilePathImpl& FilePathImpl::operator=(FilePathImpl const&) { return *this; }

bool FilePathImpl::isValidFileName(std::string const& name) const { return mDelegate->isValidFileName(name); }

bool FilePathImpl::isValidFolderName(std::string const& name) const { return mDelegate->isValidFolderName(name); }

bool FilePathImpl::isValidExtension(std::string const& extension) const {
    return mDelegate->isValidExtension(extension);
}

std::string FilePathImpl::fixFileName(std::string const& name, char replacement) const {
    return mDelegate->fixFileName(name, replacement);
}

std::string FilePathImpl::fixFolderName(std::string const& name, char replacement) const {
    return mDelegate->fixFolderName(name, replacement);
}

std::string FilePathImpl::fixExtension(std::string const& extension, char replacement) const {
    return mDelegate->fixExtension(extension, replacement);
}

std::string FilePathImpl::getExtension(std::string const& name) const { return mDelegate->getExtension(name); }

// Delegates are compared by identity, so equal rules held in separate delegate objects do not
// count as the same base.
bool FilePathImpl::baseEqual(FilePathImpl const& other) const { return mDelegate == other.mDelegate; }

void FilePathImpl::join(FilePathImpl const& relative) {
    // Joining starts from the folder, dropping any file name; an empty relative element steps to
    // the parent.
    toEnclosingFolderOfFile();
    for (std::string const& element : relative.getFolderPathElements()) {
        if (!isValid()) return;
        if (element.empty()) {
            toParentFolder();
        } else {
            toFolder(element);
        }
    }
    if (!isValid() || !relative.isFile()) return;
    std::string const name = relative.getFileName();
    // The relative file name becomes a folder step when this folder already has a subfolder of
    // that name.
    if (doesSubFolderExist(name)) {
        toFolder(name);
    } else {
        toFile(name);
    }
}

namespace {

// Example: {"home","u","docs"} and {"home","u","tmp"} share 2 leading elements.
std::size_t countCommonElements(std::vector<std::string> const& a, std::vector<std::string> const& b) {
    std::size_t const n = std::min(a.size(), b.size());
    std::size_t k = 0;
    while (k < n && a[k] == b[k]) ++k;
    return k;
}

} // namespace

void FilePathImpl::baseFolderSplit(FilePathImpl const& path, FilePathImpl const& base) {
    std::vector<std::string> const a = path.getFolderPathElements();
    std::vector<std::string> const b = base.getFolderPathElements();
    std::size_t const k = countCommonElements(a, b);
    // Example: base folders a/b/c and path folders a/d give k=1, so two parent steps, then
    // toFolder("d"), before the item itself is added.
    for (std::size_t i = k; i < b.size() && isValid(); ++i) toParentFolder();
    for (std::size_t i = k; i < a.size() && isValid(); ++i) toFolder(a[i]);
    if (!isValid()) return;

    bool const isLink = path.isSymbolicLink();
    std::unique_ptr<FilePathImpl> resolved;
    FilePathImpl const* target = &path;
    // A link is judged by its target, resolved on a clone so that path itself stays untouched.
    if (isLink) {
        resolved.reset(path.clone());
        resolved->resolveSymbolicLink();
        target = resolved.get();
    }
    if (target->isValid() && target->isFile()) {
        toFile(path.getFileName());
    } else if (target->isValid() && target->isFolder()) {
        // A link to a folder is entered under the link's own name, not its target's.
        if (isLink) toFolder(path.getFileName());
        if (isValid()) toEnclosingFolderOfFile();
    } else {
        // A dangling link, or an item that is neither file nor folder, makes the result invalid.
        makeInvalid();
    }
}

void FilePathImpl::baseFolderIntersect(FilePathImpl const& other) {
    // Walks this path up until only the leading folders it shares with other remain.
    if (isFile()) toEnclosingFolderOfFile();
    std::vector<std::string> const a = other.getFolderPathElements();
    std::vector<std::string> const b = getFolderPathElements();
    std::size_t const k = countCommonElements(a, b);
    for (std::size_t i = k; i < b.size() && isValid(); ++i) toParentFolder();
}

} // namespace Nimbrel::SystemCore
