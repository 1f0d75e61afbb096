// Small POSIX helpers of the native file layer, on plain POSIX texts (absolute, without a closing "/" except for
// the root). Each answers 0 or the errno value of the failed call; none throws.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace Nimbrel::SystemCore::Posix::FileSystem {

// Closes a descriptor on every way out.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int fd) : mFd(fd) {}
    ~ScopedDescriptor();
    ScopedDescriptor(ScopedDescriptor const&) = delete;
    ScopedDescriptor& operator=(ScopedDescriptor const&) = delete;
    int get() const { return mFd; }
    // Closes now; answers 0 or errno.
    int close();

private:
    int mFd;
};

// Writes all of `bytes`, retrying short writes and interruptions.
int writeAll(int fd, std::string const& bytes);

// The whole target text of the symbolic link at `path`: the buffer grows until the target fits, so it is never
// cut short. ENAMETOOLONG when it would pass `limit` bytes.
std::size_t const kMaxLinkTargetSize = std::size_t(1) << 20;
int readLinkTarget(std::string const& path, std::string& target, std::size_t limit = kMaxLinkTargetSize);

// The text without a closing "/" (the root stays "/").
std::string withoutClosingSlash(std::string const& path);
// The folder holding the item and the item's name.
std::string parentOf(std::string const& path);
std::string nameOf(std::string const& path);

// lstat: the item itself, a symbolic link not followed.
int lstatItem(std::string const& path, struct stat& status);
// Whether something (also a dangling link) is at the path.
bool itemExists(std::string const& path);

// Copies the item at `source` (a file, a symbolic link as a link, or a folder with all its contents) to
// `destination`, which must not exist (O_EXCL). Mode and times are kept. On failure nothing is left at
// `destination`.
int copyItem(std::string const& source, std::string const& destination);
// Removes the item and, for a folder, everything in it; a symbolic link is removed, never followed.
int removeItem(std::string const& path);
// rename that never replaces (renameat2 RENAME_NOREPLACE).
int renameNoReplace(std::string const& from, std::string const& to);
// rename that replaces an existing item of the same kind atomically.
int renameReplace(std::string const& from, std::string const& to);
// Swaps two items atomically (renameat2 RENAME_EXCHANGE); EXDEV across devices.
int exchangeItems(std::string const& a, std::string const& b);
// A name beside `path` (in the same folder) at which nothing exists yet: ".<name>.<pid>-<n>.tmp".
std::string temporarySibling(std::string const& path);
// Whether both lie on one device; for a missing item its folder is asked. False when either cannot be read.
bool onSameDevice(std::string const& a, std::string const& b);
// Creates the folder with `mode` (and any missing folders above it with the same mode); an existing folder is
// left as it is.
int makeFolders(std::string const& path, mode_t mode);

// Moves the item into the freedesktop.org trash in $XDG_DATA_HOME/Trash (else ~/.local/share/Trash), writing
// its ".trashinfo" record; across devices the item is copied there and then removed. Never deletes the item
// without a copy in the trash.
int moveToTrash(std::string const& path);

} // namespace Nimbrel::SystemCore::Posix::FileSystem
