/*
 * Resolves POSIX texts to on-disk identities and keeps each path in one of five states: a folder,
 * an existing file or link held by its own reference, or a folder plus a file or link name not yet
 * found there. combine turns a named state into an item state once the item appears, and splitItem
 * goes back to folder plus name so navigation can start from the folder; many methods call one of
 * them first, so const queries may change the stored state. The constructor cleans and checks the
 * text, then resolves links with realpath, retrying with names matched on disk. Errors are an
 * errno code with an optional text, and the text wins when read.
 */
#include "SystemCore/private/Posix/FilePathImpl.h"

#include "SystemCore/ErrnoFormattable.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/RelativeFilePath.h"
#include "SystemCore/StringFormattable.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/FSItemNameDelegate.h"
#include "SystemCore/private/Posix/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Nimbrel::SystemCore::Posix {

namespace {

char const kInvalidPath[] = "invalid path";
char const kNotUTF8[] = "path is not a valid UTF8 string";
char const kFileInsteadOfFolder[] = "incoming path is folder, but a file is found on disk";
char const kNoFolder[] = "could not create folder CFURL";
char const kNoParentFolder[] = "could not create FSRef from CFURL";
char const kVolumeNotFound[] = "volume not found (by name)";

bool isDotStep(std::string const& segment) { return segment == "." || segment == ".."; }

// Rescans from the start after each replacement, so longer runs collapse fully: "///" becomes "//"
// and then "/".
void replaceRepeatedly(std::string& s, std::string const& from, std::string const& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from)) s.replace(at, from.size(), to);
}

// "//" and "/./" collapse, and every "/../" goes together with the element before it; a "/../" right
// after the first "/" has no element before it and simply goes ("/../x" is "/x").
std::string cleanUp(std::string text) {
    replaceRepeatedly(text, "//", "/");
    replaceRepeatedly(text, "/./", "/");
    // Example: "/a/b/../c" finds "/../" at 4 and the slash before it at 2, and erasing five
    // characters from 2 leaves "/a/c". A final "/.." without a closing slash is not matched here;
    // the constructor treats such a last step as a folder and lets realpath resolve it.
    for (std::size_t at = text.find("/../"); at != std::string::npos; at = text.find("/../")) {
        if (at == 0) {
            // Erasing "/.." keeps the following slash, so "/../x" becomes "/x".
            text.erase(0, 3);
        } else {
            std::size_t const before = text.rfind('/', at - 1);
            text.erase(before, at + 3 - before);
        }
    }
    return text;
}

std::string systemRealPath(std::string const& text, int& code) {
    // realpath with a null buffer allocates its result, which the unique_ptr hands back to free.
    std::unique_ptr<char, void (*)(void*)> real(::realpath(text.c_str(), nullptr), &std::free);
    if (!real) {
        // errno is read at once, before anything else can change it; on success the code is set to
        // 0 so callers can test it alone.
        code = errno;
        return {};
    }
    code = 0;
    return real.get();
}

// The text with every name replaced by the spelling on disk that ItemRef::lookUp finds for it.
std::string matchOnDisk(std::string const& text) {
    std::string matched;
    // Walks the text one name at a time after the leading "/", and each lookUp runs in the folder
    // matched so far. Names not found, and "." and "..", are kept as written; empty names from
    // "//" or a closing "/" are dropped. The text must not be empty, and callers pass texts
    // beginning with "/".
    std::size_t start = 1;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string const name = text.substr(start, end - start);
        ItemRef folder;
        folder.path = matched.empty() ? std::string("/") : matched;
        ItemRef item;
        if (!name.empty() && !isDotStep(name) && ItemRef::lookUp(folder, name, item) == 0) {
            matched += "/" + item.getName();
        } else if (!name.empty()) {
            matched += "/" + name;
        }
        start = end + 1;
    }
    // The closing "/" is put back so the result still names a folder, and an empty result stands
    // for the root.
    if (text.back() == '/') matched += "/";
    return matched.empty() ? std::string("/") : matched;
}

// The real path of the folder or item that `text` names, every link on the way followed. Names are found
// by their exact bytes first, then by their Unicode-normalization-equal spelling on disk.
std::string realPath(std::string const& text, int& code) {
    std::string real = systemRealPath(text, code);
    // Only a missing name triggers the second try, and only when matching changed the spelling;
    // other errors are returned as they are.
    if (real.empty() && code == ENOENT) {
        std::string const matched = matchOnDisk(text);
        if (matched != text) real = systemRealPath(matched, code);
    }
    return real;
}

// The root's text is already "/", so it gets no second slash; any other folder gets one, e.g. "/a"
// becomes "/a/".
std::string folderText(ItemRef const& folder) { return folder.path == "/" ? folder.path : folder.path + "/"; }

std::string childText(ItemRef const& folder, std::string const& name) { return folderText(folder) + name; }

FilePathImpl const* asNative(SystemCore::FilePathImpl const& other) {
    return dynamic_cast<FilePathImpl const*>(&other);
}

} // namespace

// ---- Construction ----

FilePathImpl::FilePathImpl() : SystemCore::FilePathImpl(FSItemNameDelegate::getDefaultInstance()) {}

FilePathImpl::FilePathImpl(std::string const& path, FilePath::PathType type) : FilePathImpl() {
    // Another type leaves the default invalid path without setting any error.
    if (type != FilePath::kPOSIXPath) return;
    if (path.empty() || path.front() != '/') {
        setLastError(0, kInvalidPath);
        return;
    }
    // Each segment must be a valid folder name, or for the last one a valid file name; empty
    // segments and "." or ".." pass here and are dealt with by cleanUp.
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t const end = path.find('/', start);
        bool const last = end == std::string::npos;
        std::string const segment = path.substr(start, last ? std::string::npos : end - start);
        if (!segment.empty() && !isDotStep(segment) && !isValidFolderName(segment) &&
            !(last && isValidFileName(segment))) {
            setLastError(0, kInvalidPath);
            return;
        }
        if (last) break;
        start = end + 1;
    }
    try {
        // The conversion is only a check: a text that is not valid UTF-8 throws IllegalData and is
        // refused before any disk access.
        UTFSupport::UTF8ToWide(path);
    } catch (Exceptions::IllegalData const&) {
        setLastError(0, kNotUTF8);
        return;
    }

    std::string const text = cleanUp(path);
    std::size_t const lastSlash = text.rfind('/');
    std::string const lastSegment = text.substr(lastSlash + 1);
    // A closing "/" or a last "." or ".." makes the text name a folder; anything else names an
    // item whose folder must exist.
    bool const namesFolder = text.back() == '/';
    int code = 0;
    if (namesFolder || isDotStep(lastSegment)) {
        // The whole text names a folder; links on the way, the last one included, are followed.
        std::string const real = realPath(text, code);
        if (real.empty()) {
            // A file where the text asks for a folder is told apart from a folder that is missing.
            std::string const withoutSlash = text.substr(0, text.find_last_not_of('/') + 1);
            int itemCode = 0;
            // Only ENOTDIR suggests a file on the way, so the text is resolved again without its
            // closing slashes. Example: "/a/f/" with f a file fails with ENOTDIR, "/a/f" resolves
            // to a non-folder, and the error becomes kFileInsteadOfFolder.
            std::string const realItem = code == ENOTDIR ? realPath(withoutSlash, itemCode) : std::string();
            ItemRef item;
            bool isFolder = false;
            bool isLink = false;
            if (!realItem.empty() && ItemRef::make(realItem, item) == 0 && item.getKind(isFolder, isLink) == 0 &&
                !isFolder) {
                setLastError(ENOTDIR, kFileInsteadOfFolder);
            } else {
                setLastError(code, kNoFolder);
            }
            return;
        }
        ItemRef folder;
        bool isFolder = false;
        bool isLink = false;
        // The assignments inside the condition keep the code of whichever step failed first.
        if ((code = ItemRef::make(real, folder)) != 0 || (code = folder.getKind(isFolder, isLink)) != 0) {
            setLastError(code, {});
            return;
        }
        // The resolved item is checked once more to be a folder before the path takes it.
        if (!isFolder) {
            setLastError(ENOTDIR, kFileInsteadOfFolder);
            return;
        }
        mRef = folder;
        mState = kFolder;
        mValid = true;
        return;
    }

    // A file, link or folder named without a closing "/": its folder must exist, the item need not.
    std::string const parentText = lastSlash == 0 ? std::string("/") : text.substr(0, lastSlash);
    std::string const realParent = realPath(parentText, code);
    ItemRef parent;
    bool parentIsFolder = false;
    bool parentIsLink = false;
    if (realParent.empty() || (code = ItemRef::make(realParent, parent)) != 0 ||
        (code = parent.getKind(parentIsFolder, parentIsLink)) != 0 || !parentIsFolder) {
        // A parent that resolves but is not a folder leaves code at 0, so ENOTDIR is reported
        // instead.
        setLastError(code != 0 ? code : ENOTDIR, kNoParentFolder);
        return;
    }
    ItemRef item;
    // The item itself is not resolved: a link found here stays a link, so the path names the link
    // rather than where it leads.
    code = ItemRef::lookUp(parent, lastSegment, item);
    bool isFolder = false;
    bool isLink = false;
    if (code == 0) code = item.getKind(isFolder, isLink);
    // A missing item still gives a valid path: the folder and the precomposed name are kept in the
    // named-file state, and the lookup's code stays readable as the last error.
    mValid = true;
    if (code != 0) {
        mLastErrorCode = code;
        mRef = parent;
        mName = UTFSupport::makePreComposed(lastSegment);
        mState = kFolderAndFileName;
    } else if (isFolder) {
        // A folder named without a closing slash becomes a folder path, and mName keeps its empty
        // default.
        mRef = item;
        mState = kFolder;
    } else {
        mRef = item;
        mName = item.getName();
        mState = isLink ? kSymbolicLink : kFile;
    }
}

FilePathImpl::FilePathImpl(ItemRef const& ref) : FilePathImpl() {
    bool isFolder = false;
    bool isLink = false;
    // If the kind cannot be read, the path stays invalid with only the code set.
    if (int const code = ref.getKind(isFolder, isLink)) {
        mLastErrorCode = code;
        return;
    }
    mRef = ref;
    if (isFolder) {
        mState = kFolder;
    } else {
        mName = ref.getName();
        mState = isLink ? kSymbolicLink : kFile;
    }
    mValid = true;
}

FilePathImpl::FilePathImpl(FilePathImpl const& other)
    : SystemCore::FilePathImpl(other), mValid(other.mValid), mRef(other.mRef), mName(other.mName),
      mState(other.mState) {}

FilePathImpl& FilePathImpl::operator=(FilePathImpl const& other) {
    SystemCore::FilePathImpl::operator=(other);
    mValid = other.mValid;
    mRef = other.mRef;
    mName = other.mName;
    mState = other.mState;
    mLastErrorCode = other.mLastErrorCode;
    mLastErrorText = other.mLastErrorText;
    return *this;
}

FilePathImpl::~FilePathImpl() = default;

// clone allocates with new; FilePath wraps the result in a unique_ptr.
SystemCore::FilePathImpl* FilePathImpl::clone() const { return new FilePathImpl(*this); }

// ---- Keeping the states consistent ----

void FilePathImpl::combine() const {
    // Only the two named states can become an item; item and folder states are left as they are.
    if (mState != kFolderAndFileName && mState != kFolderAndSymbolicLinkName) return;
    ItemRef item;
    int code = ItemRef::lookUp(mRef, mName, item);
    bool isFolder = false;
    bool isLink = false;
    if (code == 0) code = item.getKind(isFolder, isLink);
    mLastErrorCode = code;
    // A folder under that name, or a name still missing, keeps the named state. Either way the
    // lookup's code becomes the last error, which is 0 when the item was found.
    if (code != 0 || isFolder) return;
    mRef = item;
    mName = item.getName();
    // The file or link flavour of the named state carries over to the item state; synchronize
    // later turns a kFile that is a link into kSymbolicLink.
    mState = mState == kFolderAndFileName ? kFile : kSymbolicLink;
}

void FilePathImpl::splitItem() const {
    if (mState != kFile && mState != kSymbolicLink) return;
    ItemRef parent;
    // On failure the state is unchanged, which callers such as toFile detect by seeing kFile or
    // kSymbolicLink still set.
    int const code = ItemRef::getParent(mRef, parent);
    mLastErrorCode = code;
    if (code != 0) return;
    mRef = parent;
    mState = mState == kFile ? kFolderAndFileName : kFolderAndSymbolicLinkName;
}

bool FilePathImpl::linkLeadsToFolder(ItemRef& target) const {
    // Writes `target` only when the link resolves to a folder; resolution errors are stored and
    // give false.
    if (mState != kSymbolicLink) return false;
    ItemRef resolved;
    bool isFolder = false;
    bool isLink = false;
    int code = ItemRef::resolveLinks(mRef, resolved);
    if (code == 0) code = resolved.getKind(isFolder, isLink);
    if (code != 0) {
        mLastErrorCode = code;
        return false;
    }
    if (!isFolder) return false;
    target = resolved;
    return true;
}

// ---- Comparison ----

bool FilePathImpl::operator==(SystemCore::FilePathImpl const& other) const {
    FilePathImpl const* native = asNative(other);
    if (native == nullptr || !baseEqual(other)) return false;
    // combine lets a path made before its file existed compare equal to one made after.
    combine();
    native->combine();
    bool const thisIsLink = mState == kSymbolicLink || mState == kFolderAndSymbolicLinkName;
    bool const otherIsLink = native->mState == kSymbolicLink || native->mState == kFolderAndSymbolicLinkName;
    if (!thisIsLink && !otherIsLink) {
        resetLastError();
        // In the same state, isSameItem decides; the named-file state also needs equal names,
        // because its reference is only the folder.
        if (mState == native->mState) {
            if (!mRef.isSameItem(native->mRef)) return false;
            return mState != kFolderAndFileName || mName == native->mName;
        }
        // Differing states are comparable only as an existing file against a name in a folder: the
        // file's parent must be that folder and the names must match. Any other mix is unequal.
        FilePathImpl const* file = mState == kFile ? this : native;
        FilePathImpl const* named = mState == kFile ? native : this;
        if (file->mState != kFile || named->mState != kFolderAndFileName) return false;
        ItemRef parent;
        if (int const code = ItemRef::getParent(file->mRef, parent)) {
            mLastErrorCode = code;
            return false;
        }
        return parent.isSameItem(named->mRef) && file->mName == named->mName;
    }
    // Links are compared by where they lead, using copies so neither path's own state changes.
    FilePathImpl thisTarget(*this);
    FilePathImpl otherTarget(*native);
    thisTarget.resolveSymbolicLink();
    otherTarget.resolveSymbolicLink();
    auto const unresolved = [](FilePathImpl const& path) {
        return !path.mValid || path.mState == kSymbolicLink || path.mState == kFolderAndSymbolicLinkName;
    };
    // A link that leads nowhere is only equal to itself.
    if (unresolved(thisTarget) || unresolved(otherTarget)) {
        return getOSPath(FilePath::kPOSIXPath) == native->getOSPath(FilePath::kPOSIXPath);
    }
    return thisTarget == otherTarget;
}

bool FilePathImpl::operator!=(SystemCore::FilePathImpl const& other) const { return !(*this == other); }

// The order is by POSIX text, byte by byte, and a non-native path is never less.
bool FilePathImpl::operator<(SystemCore::FilePathImpl const& other) const {
    FilePathImpl const* native = asNative(other);
    if (native == nullptr) return false;
    return getOSPath(FilePath::kPOSIXPath) < native->getOSPath(FilePath::kPOSIXPath);
}

// ---- State ----

void FilePathImpl::synchronize() const {
    // A named path first takes up an item that now exists, and a kFile is checked again in case
    // the item is a link.
    combine();
    if (mState != kFile) return;
    bool isFolder = false;
    bool isLink = false;
    if (int const code = mRef.getKind(isFolder, isLink)) {
        mLastErrorCode = code;
        return;
    }
    if (isLink) mState = kSymbolicLink;
}

std::shared_ptr<Formattable> FilePathImpl::getLastError() const {
    // Text set by setLastError wins over the code; otherwise the errno code, 0 after a reset, is
    // formatted.
    if (!mLastErrorText.empty()) return std::make_shared<StringFormattable>(mLastErrorText);
    return std::make_shared<Unix::ErrnoFormattable>(mLastErrorCode);
}

std::string FilePathImpl::getAsString() const { return getOSPath(FilePath::kPOSIXPath); }

bool FilePathImpl::isValid() const { return mValid; }

void FilePathImpl::makeInvalid() { mValid = false; }

void FilePathImpl::resetLastError() const {
    mLastErrorCode = 0;
    mLastErrorText.clear();
}

void FilePathImpl::setLastError(int code, std::string const& text) const {
    mLastErrorCode = code;
    mLastErrorText = text;
}

// ---- Moving through the tree ----

void FilePathImpl::toFile(std::string const& name) {
    // A named link is combined first so a link that now exists can be followed below.
    if (mState == kFolderAndSymbolicLinkName) combine();
    ItemRef target;
    // A link to a folder counts as that folder, so the file is looked up inside it.
    if (mState == kSymbolicLink && linkLeadsToFolder(target)) {
        mRef = target;
        mState = kFolder;
    }
    if (mState == kFile || mState == kSymbolicLink) {
        // A file or link gives way to its folder; if the split fails, the state is unchanged and
        // the path becomes invalid.
        splitItem();
        if (mState == kFile || mState == kSymbolicLink) {
            makeInvalid();
            return;
        }
    }
    // The path holds the folder and the precomposed name before the lookup, so a missing file
    // leaves a valid named path carrying the lookup's code.
    mName = UTFSupport::makePreComposed(name);
    mState = kFolderAndFileName;
    ItemRef item;
    int code = ItemRef::lookUp(mRef, mName, item);
    bool isFolder = false;
    bool isLink = false;
    if (code == 0) code = item.getKind(isFolder, isLink);
    if (code != 0) {
        mLastErrorCode = code;
        return;
    }
    // A folder by that name cannot be a file, so the path becomes invalid.
    if (isFolder) {
        makeInvalid();
        return;
    }
    mRef = item;
    mName = item.getName();
    mState = isLink ? kSymbolicLink : kFile;
}

void FilePathImpl::toFolder(std::string const& name) {
    resetLastError();
    if (mState == kFolderAndSymbolicLinkName) combine();
    ItemRef target;
    // A link must lead to a folder, a file gives way to its folder, and a folder or named-file
    // path is used as it is. Any other state, such as a named link still missing, makes the path
    // invalid.
    if (mState == kSymbolicLink) {
        if (linkLeadsToFolder(target)) {
            mRef = target;
            mState = kFolder;
        } else {
            makeInvalid();
            return;
        }
    } else if (mState == kFile) {
        splitItem();
        if (mState != kFolderAndFileName) {
            makeInvalid();
            return;
        }
    } else if (mState != kFolder && mState != kFolderAndFileName) {
        makeInvalid();
        return;
    }
    ItemRef item;
    int code = ItemRef::lookUp(mRef, UTFSupport::makePreComposed(name), item);
    bool isFolder = false;
    bool isLink = false;
    if (code == 0) code = item.getKind(isFolder, isLink);
    if (code != 0) {
        mLastErrorCode = code;
        makeInvalid();
        return;
    }
    // Only mRef moves: a folder path stays a folder, and a named path keeps its name inside the
    // subfolder. Example: kFile "/a/x" splits to "/a" plus "x", and toFolder("b") gives "/a/b"
    // plus "x".
    if (isFolder) {
        mRef = item;
        return;
    }
    ItemRef const link = item;
    // A link under the name is accepted only when it leads to a folder; anything else under the
    // name makes the path invalid.
    if (isLink && ItemRef::resolveLinks(link, target) == 0 && target.getKind(isFolder, isLink) == 0 && isFolder) {
        if (mState == kFolderAndFileName) {
            // A file path keeps its file name, now inside the folder the link leads to.
            mRef = target;
        } else {
            // A folder path becomes a path to the link itself, so later steps see it as a link to
            // a folder.
            mRef = link;
            mName = link.getName();
            mState = kSymbolicLink;
        }
        return;
    }
    makeInvalid();
}

void FilePathImpl::toParentFolder() {
    resetLastError();
    if (mState == kFolderAndSymbolicLinkName) combine();
    ItemRef target;
    // The parent of a link to a folder is the folder that holds the link, not the parent of where
    // the link leads.
    if (mState == kSymbolicLink && linkLeadsToFolder(target)) {
        splitItem();
        mName.clear();
        mState = kFolder;
        return;
    }
    if (mState == kFile || mState == kSymbolicLink) {
        splitItem();
        if (mState == kFile || mState == kSymbolicLink) {
            makeInvalid();
            return;
        }
    }
    // A named state keeps its name, so a file path moves up with its name: "/a/b/x" becomes
    // "/a/x".
    ItemRef parent;
    if (int const code = ItemRef::getParent(mRef, parent)) {
        mLastErrorCode = code;
        makeInvalid();
        return;
    }
    mRef = parent;
}

void FilePathImpl::toEnclosingFolderOfFile() {
    resetLastError();
    if (mState == kFolderAndSymbolicLinkName) combine();
    ItemRef target;
    // A link to a folder already stands for a folder and is left as it is.
    if (mState == kSymbolicLink && linkLeadsToFolder(target)) return;
    if (mState == kFile || mState == kSymbolicLink) splitItem();
    if (mState == kFolder) return;
    // The name is dropped, leaving the folder the item was in; an item whose split failed falls
    // through and becomes invalid.
    if (mState == kFolderAndFileName || mState == kFolderAndSymbolicLinkName) {
        mName.clear();
        mState = kFolder;
        return;
    }
    makeInvalid();
}

void FilePathImpl::resolveSymbolicLink() {
    if (mState == kFolderAndSymbolicLinkName) combine();
    if (mState != kSymbolicLink) return;
    resetLastError();
    ItemRef target;
    // A link that cannot be resolved makes the path invalid with the resolution's code.
    if (int const code = ItemRef::resolveLinks(mRef, target)) {
        mLastErrorCode = code;
        makeInvalid();
        return;
    }
    mRef = target;
    bool isFolder = false;
    bool isLink = false;
    // If the target's kind cannot be read, the path is still treated as a file at the resolved
    // reference.
    if (int const code = target.getKind(isFolder, isLink)) {
        mLastErrorCode = code;
        mState = kFile;
        return;
    }
    if (isFolder) {
        mName.clear();
        mState = kFolder;
    } else {
        mName = target.getName();
        mState = kFile;
    }
}

bool FilePathImpl::convertFrom(SystemCore::FilePathImpl const&) {
    // Nothing converts from or into other kinds; convertFrom only refreshes this path's own state
    // before reporting false.
    synchronize();
    return false;
}

bool FilePathImpl::convertInto(SystemCore::FilePathImpl&) const { return false; }

void FilePathImpl::split(SystemCore::FilePathImpl const& base, SystemCore::FilePathImpl& result) const {
    FilePathImpl const* native = asNative(base);
    // Native paths all report kVolumeName, so only a non-native base fails this test.
    if (native == nullptr || getVolumeName() != native->getVolumeName()) {
        result.makeInvalid();
        return;
    }
    result.baseFolderSplit(*this, base);
}

void FilePathImpl::intersect(SystemCore::FilePathImpl const& other) {
    FilePathImpl const* native = asNative(other);
    if (native == nullptr || getVolumeName() != native->getVolumeName()) {
        makeInvalid();
        return;
    }
    baseFolderIntersect(other);
}

// ---- Queries ----

std::vector<std::string> FilePathImpl::getFolderPathElements() const {
    resetLastError();
    ItemRef const folder = getFolderItemRef();
    std::vector<std::string> elements;
    // A null folder reference gives no elements; the root "/" also gives none, because its path
    // holds no name.
    if (folder.isNull()) return elements;
    std::size_t start = 1;
    // Example: "/a/b" gives "a" and then "b"; empty pieces from repeated slashes are skipped.
    while (start < folder.path.size()) {
        std::size_t end = folder.path.find('/', start);
        if (end == std::string::npos) end = folder.path.size();
        if (end > start) elements.push_back(folder.path.substr(start, end - start));
        start = end + 1;
    }
    return elements;
}

bool FilePathImpl::doesExist() const {
    combine();
    // A name that is still missing does not exist yet, while the path itself stays valid.
    if (mState == kFolderAndFileName || mState == kFolderAndSymbolicLinkName) return false;
    // When getMode() is not positive, the stored identity is accepted without a new look at the
    // disk.
    if (getMode() <= 0) return true;
    ItemRef now;
    int const code = ItemRef::make(mRef.path, now);
    // The stored path is looked up again; if it now holds another item or nothing, the path is
    // made invalid with ENOENT or the lookup's code.
    if (code == 0 && now.isSameItem(mRef)) return true;
    mLastErrorCode = code != 0 ? code : ENOENT;
    mValid = false;
    return false;
}

bool FilePathImpl::doesSubFolderExist(std::string const& name) const {
    if (mState == kFolderAndSymbolicLinkName) combine();
    ItemRef base;
    // The base is the folder a link leads to, or else the path's own folder after any file or link
    // is split off.
    if (!(mState == kSymbolicLink && linkLeadsToFolder(base))) {
        splitItem();
        // A failed split leaves no folder to search.
        if (mState == kFile || mState == kSymbolicLink) return false;
        base = mRef;
    }
    ItemRef item;
    int code = ItemRef::lookUp(base, UTFSupport::makePreComposed(name), item);
    bool isFolder = false;
    bool isLink = false;
    if (code == 0) code = item.getKind(isFolder, isLink);
    if (code != 0) {
        mLastErrorCode = code;
        return false;
    }
    return isFolder;
}

std::string FilePathImpl::getFileName() const {
    resetLastError();
    // A folder path has no file name; every other state returns the stored name, which for a
    // missing item is the precomposed spelling.
    return mState == kFolder ? std::string() : mName;
}

std::string FilePathImpl::getFolderName() const {
    resetLastError();
    ItemRef const folder = getFolderItemRef();
    return folder.isNull() ? std::string() : folder.getName();
}

bool FilePathImpl::isFolder() const { return mState == kFolder; }

bool FilePathImpl::isFile() const { return mState == kFile || mState == kFolderAndFileName; }

bool FilePathImpl::isSymbolicLink() const {
    return mState == kSymbolicLink || mState == kFolderAndSymbolicLinkName;
}

URLFilePath FilePathImpl::getSymbolicLink() const {
    URLFilePath result;
    result.makeInvalid();
    std::string const linkText = getOSPath(FilePath::kPOSIXPath);
    if (linkText.empty()) return result;
    std::string target;
    if (int const error = FileSystem::readLinkTarget(linkText, target)) {
        mLastErrorCode = error;
        return result;
    }
    // A target beginning with "/" becomes a native path, which is invalid if its folder is
    // missing; any other target becomes a relative path with "/" separators.
    if (!target.empty() && target.front() == '/') {
        result.convert(FilePath(target, FilePath::kPOSIXPath));
    } else {
        result.convert(RelativeFilePath(target, RelativeFilePath::kSlash));
    }
    return result;
}

bool FilePathImpl::isAbsolute() const { return true; }

void FilePathImpl::normalize() {
    combine();
    // Folders and named states are left alone here.
    if (mState != kFile && mState != kSymbolicLink) return;
    ItemRef now;
    // While the stored text still leads to the same item, only the name is refreshed from it.
    if (ItemRef::make(mRef.path, now) == 0 && now.isSameItem(mRef)) {
        mName = mRef.getName();
        return;
    }
    // The item has another name now: find it in its folder by its identity.
    ItemRef parent;
    int code = ItemRef::getParent(mRef, parent);
    if (code == 0) {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(parent.path.c_str()), &::closedir);
        if (!dir) {
            code = errno;
        } else {
            // Every entry of the parent is checked by identity. ENOENT stays when none matches,
            // and the old reference and name are then kept.
            code = ENOENT;
            while (dirent const* entry = ::readdir(dir.get())) {
                std::string const entryName = entry->d_name;
                if (isDotStep(entryName)) continue;
                if (ItemRef::make(childText(parent, entryName), now) == 0 && now.isSameItem(mRef)) {
                    mRef = now;
                    mName = entryName;
                    code = 0;
                    break;
                }
            }
        }
    }
    mLastErrorCode = code;
}

// ---- Native extras ----

std::string FilePathImpl::getOSPath(FilePath::PathType type) const {
    resetLastError();
    // A null reference, as in a default-made path, gives "".
    if (type != FilePath::kPOSIXPath || mRef.isNull()) return {};
    switch (mState) {
    // Examples: folder "/a" gives "/a/", an existing file gives its own path, and folder "/a" with
    // the name "x" gives "/a/x".
    case kFolder: return folderText(mRef);
    case kFile:
    case kSymbolicLink: return mRef.path;
    case kFolderAndFileName:
    case kFolderAndSymbolicLinkName: return childText(mRef, mName);
    }
    return {};
}

void FilePathImpl::toVolume(std::string const& volumeName) {
    resetLastError();
    ItemRef root;
    // Only kVolumeName names a volume; any other name gives ENODEV with kVolumeNotFound and an
    // invalid path.
    int const code = volumeName == kVolumeName ? ItemRef::make("/", root) : ENODEV;
    if (code != 0) {
        setLastError(code, kVolumeNotFound);
        makeInvalid();
        return;
    }
    mName.clear();
    mRef = root;
    mState = kFolder;
    mValid = true;
}

std::string FilePathImpl::getVolumeName() const {
    resetLastError();
    return kVolumeName;
}

ItemRef const& FilePathImpl::getItemRef() const {
    // Combining first means a file created after the path was made is returned as its own
    // reference rather than its folder's; an invalid path returns the stored reference unchanged.
    if (mValid) combine();
    return mRef;
}

ItemRef FilePathImpl::getFolderItemRef() const {
    // Folders and named paths already hold their folder; only items need getParent, whose code
    // becomes the last error.
    if (!mValid || (mState != kFile && mState != kSymbolicLink)) return mRef;
    resetLastError();
    ItemRef parent;
    mLastErrorCode = ItemRef::getParent(mRef, parent);
    return parent;
}

std::string FilePathImpl::getFolderOSPath() const {
    // The folder text with a closing "/", or "" for an invalid path or a null folder.
    if (!mValid) return {};
    ItemRef const folder = getFolderItemRef();
    return folder.isNull() ? std::string() : folderText(folder);
}

} // namespace Nimbrel::SystemCore::Posix
