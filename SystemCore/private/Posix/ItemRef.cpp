/*
 * Finds and compares file system items by path, device and inode, all read with lstat, so a
 * symbolic link is an item in its own right. make is the one place that fills an ItemRef; lookUp,
 * getParent and resolveLinks each derive a path and hand it to make, and each answers 0 or an
 * errno. Two refs name the same item when device and inode agree, whatever their paths.
 */
#include "SystemCore/private/Posix/FilePathImpl.h"

#include "SystemCore/UTFSupport.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace Nimbrel::SystemCore::Posix {

namespace {

std::string childPath(std::string const& folderPath, std::string const& name) {
    // The root gets no doubled slash: "/" with "a" gives "/a", and "/x" with "a" gives "/x/a".
    return folderPath == "/" ? "/" + name : folderPath + "/" + name;
}

// Only plain names are looked up: a name that would step elsewhere is never found.
bool isPlainName(std::string const& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool isASCII(std::string const& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

} // namespace

bool ItemRef::isSameItem(ItemRef const& other) const {
    return !isNull() && !other.isNull() && device == other.device && inode == other.inode;
}

int ItemRef::make(std::string const& path, ItemRef& result) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno;
    result.path = path;
    result.device = info.st_dev;
    result.inode = info.st_ino;
    return 0;
}

int ItemRef::lookUp(ItemRef const& folder, std::string const& name, ItemRef& result) {
    if (folder.isNull() || !isPlainName(name)) return ENOENT;
    int const exact = make(childPath(folder.path, name), result);
    // An all-ASCII name has no other normalization-equal spelling.
    if (exact != ENOENT || isASCII(name)) return exact;
    // A non-ASCII name missing under its own spelling is searched for among the folder's entries
    // by precomposed form, so a decomposed "é" finds an entry stored composed; the first match in
    // readdir order wins.
    std::string const wanted = UTFSupport::makePreComposed(name);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.path.c_str()), &::closedir);
    if (!dir) return errno;
    while (dirent const* entry = ::readdir(dir.get())) {
        std::string const entryName = entry->d_name;
        // ASCII entries are skipped since no other spelling of theirs can be equal, and the exact
        // lookup already missed them.
        if (!isPlainName(entryName) || isASCII(entryName)) continue;
        if (UTFSupport::makePreComposed(entryName) == wanted) return make(childPath(folder.path, entryName), result);
    }
    return ENOENT;
}

int ItemRef::getParent(ItemRef const& item, ItemRef& result) {
    if (item.isNull() || item.path == "/") return ENOENT;
    std::size_t const lastSlash = item.path.rfind('/');
    if (lastSlash == std::string::npos) return ENOENT;
    // A last slash at position 0 means the parent is the root: "/a" gives "/", and "/a/b" gives
    // "/a".
    return make(lastSlash == 0 ? std::string("/") : item.path.substr(0, lastSlash), result);
}

std::string ItemRef::getName() const {
    // The root has no last component, so it is given kVolumeName.
    if (path == "/") return kVolumeName;
    return path.substr(path.rfind('/') + 1);
}

int ItemRef::resolveLinks(ItemRef const& item, ItemRef& result) {
    bool isFolder = false;
    bool isLink = false;
    if (int const code = item.getKind(isFolder, isLink)) return code;
    if (!isLink) {
        result = item;
        return 0;
    }
    // realpath follows the whole chain and fails with ELOOP on a loop, ENOENT when the end is missing.
    std::unique_ptr<char, void (*)(void*)> real(::realpath(item.path.c_str(), nullptr), &std::free);
    if (!real) return errno;
    // The canonical path that realpath answers becomes the result's path, so it can differ from
    // item.path even for the same target.
    return make(real.get(), result);
}

int ItemRef::getKind(bool& isFolder, bool& isLink) const {
    struct stat info {};
    if (isNull()) return ENOENT;
    if (::lstat(path.c_str(), &info) != 0) return errno;
    isFolder = S_ISDIR(info.st_mode);
    isLink = S_ISLNK(info.st_mode);
    return 0;
}

} // namespace Nimbrel::SystemCore::Posix
