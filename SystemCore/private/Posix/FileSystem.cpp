/*
 * Copies, removes, renames and trashes file-system items over POSIX and Linux calls, answering 0
 * or an errno value instead of throwing. copyItem picks copyLink, copyFolder or copyFile from
 * lstat, and copyFolder recurses back through copyItem for each entry, using removeItem to undo a
 * partial copy. Public helpers strip closing slashes first, so lstat and rename act on a link
 * itself and not on the folder it leads to. moveToTrash chains makeFolders, an exclusive record
 * file, renameNoReplace and, across devices, copyItem followed by removeItem.
 */
#include "SystemCore/private/Posix/FileSystem.h"

#include "SystemCore/URLEncoder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Posix::FileSystem {

namespace {

int renameWithFlags(std::string const& from, std::string const& to, unsigned flags)
{
    // Both paths are taken relative to the current folder (AT_FDCWD), as rename does; syscall
    // answers -1 and sets errno on failure.
    long const result = ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    return result == 0 ? 0 : errno;
}

// The names in a folder, without "." and "..".
int listNames(std::string const& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return errno;
    // readdir answers null both at the end and on error, so errno is cleared before each call and
    // only a nonzero value afterwards marks an error.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
        errno = 0;
    }
    // errno is taken before closedir can change it; names gathered before an error stay in
    // `names`.
    int const error = errno;
    ::closedir(dir);
    return error;
}

// Copies up to `size` bytes from the descriptors' current offsets with copy_file_range, then
// finishes with read/write from wherever it stopped. Example: size 100, the range call copies 60
// and then answers 0, so the plain loop reads on from offset 60 to the real end of the file.
int copyBytes(int from, int to, off_t size)
{
    bool useRange = true;
    off_t done = 0;
    while (useRange && done < size) {
        ssize_t const n = ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(size - done), 0);
        if (n > 0) {
            done += n;
        } else if (n == 0) {
            // Short of the size: the file shrank, or the file system reports a size it does not copy this way.
            // Plain reads go on from here and end at the real end of the file.
            useRange = false;
        } else if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
            // These errors mean the range call cannot serve this pair of descriptors, so the plain
            // loop takes over; EINTR retries the range call.
            useRange = false;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    // Still using the range call here means all `size` bytes were copied; bytes added to the
    // source after its fstat are not copied.
    if (useRange) return 0;
    char buffer[65536];
    for (;;) {
        ssize_t const n = ::read(from, buffer, sizeof buffer);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // write may take fewer bytes than asked, so the rest of the chunk is written again; EINTR
        // retries the same part.
        for (ssize_t written = 0; written < n;) {
            ssize_t const w = ::write(to, buffer + written, static_cast<size_t>(n - written));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            written += w;
        }
    }
}

// Keeps permission and sticky bits only, e.g. 04755 gives 0755.
mode_t keptMode(mode_t mode)
{
    // Set-user and set-group bits are not carried to a copy.
    return mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
}

int copyFile(std::string const& source, std::string const& destination, struct stat const& status)
{
    // O_NOFOLLOW makes open fail on a link, and the fstat below checks the opened item itself, so
    // the copy reads only a regular file even if the item changed after the caller's lstat.
    ScopedDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) return errno;
    struct stat opened {};
    if (::fstat(in.get(), &opened) != 0) return errno;
    if (!S_ISREG(opened.st_mode)) return EINVAL;
    // O_EXCL answers EEXIST instead of writing into an existing file, so the unlink on failure
    // only removes a file this call made; 0600 holds until fchmod applies the kept mode.
    ScopedDescriptor out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) return errno;
    int error = copyBytes(in.get(), out.get(), opened.st_size);
    if (error == 0 && ::fchmod(out.get(), keptMode(status.st_mode)) != 0) error = errno;
    if (error == 0) {
        timespec const times[2] = {opened.st_atim, opened.st_mtim};
        if (::futimens(out.get(), times) != 0) error = errno;
    }
    // close can report a failed delayed write, so its error counts too.
    int const closeError = out.close();
    if (error == 0) error = closeError;
    if (error != 0) ::unlink(destination.c_str());
    return error;
}

// Copies the link's target text, not the item it leads to.
int copyLink(std::string const& source, std::string const& destination, struct stat const& status)
{
    std::string target;
    if (int const error = readLinkTarget(source, target)) return error;
    if (::symlink(target.c_str(), destination.c_str()) != 0) return errno;
    timespec const times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW); // times of links are best effort
    return 0;
}

int copyFolder(std::string const& source, std::string const& destination, struct stat const& status)
{
    // The folder starts as 0700 so entries can be created in it; the source's mode and times are
    // applied after the entries, because a read-only mode would block them and adding entries
    // changes the times.
    if (::mkdir(destination.c_str(), 0700) != 0) return errno;
    std::vector<std::string> names;
    int error = listNames(source, names);
    // Stops at the first entry that fails to copy.
    for (std::size_t i = 0; error == 0 && i < names.size(); ++i) {
        error = copyItem(source + "/" + names[i], destination + "/" + names[i]);
    }
    if (error == 0 && ::chmod(destination.c_str(), keptMode(status.st_mode)) != 0) error = errno;
    if (error == 0) {
        timespec const times[2] = {status.st_atim, status.st_mtim};
        if (::utimensat(AT_FDCWD, destination.c_str(), times, 0) != 0) error = errno;
    }
    // Reached only after mkdir made the folder, so only the partial copy is removed.
    if (error != 0) removeItem(destination);
    return error;
}

std::string trashHome()
{
    char const* dataHome = std::getenv("XDG_DATA_HOME");
    // Only absolute values count; "" makes moveToTrash answer ENOENT.
    if (dataHome != nullptr && dataHome[0] == '/') return withoutClosingSlash(dataHome) + "/Trash";
    char const* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return withoutClosingSlash(home) + "/.local/share/Trash";
    return std::string();
}

std::string deletionDate()
{
    std::time_t const now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    // Local time without a zone, e.g. 2000-01-31T09:05:00 in form, for the record's DeletionDate
    // line.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

ScopedDescriptor::~ScopedDescriptor()
{
    if (mFd >= 0) ::close(mFd);
}

// The descriptor is set to -1 first so the destructor does not close it a second time.
int ScopedDescriptor::close()
{
    int const fd = mFd;
    mFd = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

// Loops because write may be partial; EINTR retries.
int writeAll(int fd, std::string const& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t const n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// readlink neither terminates the text nor reports truncation, so a full buffer is treated as
// possibly cut and doubled: a 1500-byte target fills 1024, then fits in 2048. A full buffer of at
// least `limit` bytes answers ENAMETOOLONG.
int readLinkTarget(std::string const& path, std::string& target, std::size_t limit)
{
    std::string buffer(1024, '\0');
    for (;;) {
        ssize_t const n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            target = std::move(buffer);
            return 0;
        }
        if (buffer.size() >= limit) return ENAMETOOLONG;
        buffer.resize(buffer.size() * 2);
    }
}

// Keeps a lone "/": "/a//" gives "/a", "///" gives "/".
std::string withoutClosingSlash(std::string const& path)
{
    std::string result = path;
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

// "a" gives ".", "/a" gives "/", "/a/b/" gives "/a".
std::string parentOf(std::string const& path)
{
    std::string const clean = withoutClosingSlash(path);
    std::size_t const slash = clean.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return clean.substr(0, slash);
}

// "/a/b/" gives "b"; "/" gives "".
std::string nameOf(std::string const& path)
{
    std::string const clean = withoutClosingSlash(path);
    std::size_t const slash = clean.rfind('/');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
}

int lstatItem(std::string const& path, struct stat& status)
{
    return ::lstat(withoutClosingSlash(path).c_str(), &status) == 0 ? 0 : errno;
}

bool itemExists(std::string const& path)
{
    struct stat status {};
    return lstatItem(path, status) == 0;
}

int copyItem(std::string const& source, std::string const& destination)
{
    std::string const from = withoutClosingSlash(source);
    std::string const to = withoutClosingSlash(destination);
    struct stat status {};
    if (::lstat(from.c_str(), &status) != 0) return errno;
    if (S_ISLNK(status.st_mode)) return copyLink(from, to, status);
    if (S_ISDIR(status.st_mode)) return copyFolder(from, to, status);
    if (S_ISREG(status.st_mode)) return copyFile(from, to, status);
    return EINVAL; // devices, sockets and pipes are not copied
}

// Links and files are unlinked, never followed. Every entry is tried even after a failure; the
// first error is answered and the folder is then left in place.
int removeItem(std::string const& path)
{
    std::string const item = withoutClosingSlash(path);
    struct stat status {};
    if (::lstat(item.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ::unlink(item.c_str()) == 0 ? 0 : errno;
    std::vector<std::string> names;
    int error = listNames(item, names);
    for (std::string const& name : names) {
        int const entryError = removeItem(item + "/" + name);
        if (error == 0) error = entryError;
    }
    if (error != 0) return error;
    return ::rmdir(item.c_str()) == 0 ? 0 : errno;
}

int renameNoReplace(std::string const& from, std::string const& to)
{
    // The kernel answers EEXIST instead of replacing an existing destination.
    return renameWithFlags(withoutClosingSlash(from), withoutClosingSlash(to), RENAME_NOREPLACE);
}

int renameReplace(std::string const& from, std::string const& to)
{
    return ::rename(withoutClosingSlash(from).c_str(), withoutClosingSlash(to).c_str()) == 0 ? 0 : errno;
}

int exchangeItems(std::string const& a, std::string const& b)
{
    // Both items must exist; they trade places in one step.
    return renameWithFlags(withoutClosingSlash(a), withoutClosingSlash(b), RENAME_EXCHANGE);
}

// A hidden name beside the item, e.g. "/a/x.txt" gives "/a/.x.txt.<pid>-<n>.tmp"; the atomic
// counter gives each call its own number. The name is only checked to be free, not reserved.
std::string temporarySibling(std::string const& path)
{
    static std::atomic<unsigned> sCounter {0};
    std::string const folder = parentOf(path);
    std::string const name = nameOf(path);
    for (;;) {
        std::string candidate = (folder == "/" ? std::string() : folder) + "/." + name.substr(0, 200) + "." +
                                std::to_string(::getpid()) + "-" + std::to_string(++sCounter) + ".tmp";
        if (!itemExists(candidate)) return candidate;
    }
}

bool onSameDevice(std::string const& a, std::string const& b)
{
    auto deviceOf = [](std::string const& path, dev_t& device) {
        struct stat status {};
        // A missing item is judged by the device of its parent folder; false when neither can be
        // read.
        if (::lstat(withoutClosingSlash(path).c_str(), &status) != 0 && ::stat(parentOf(path).c_str(), &status) != 0) {
            return false;
        }
        device = status.st_dev;
        return true;
    };
    dev_t first = 0;
    dev_t second = 0;
    return deviceOf(a, first) && deviceOf(b, second) && first == second;
}

int makeFolders(std::string const& path, mode_t mode)
{
    std::string const folder = withoutClosingSlash(path);
    struct stat status {};
    // stat follows links, so a link to a folder counts as an existing folder; any other existing
    // item gives ENOTDIR.
    if (::stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (folder != "/" && folder.find('/') != std::string::npos) {
        int const error = makeFolders(parentOf(folder), mode);
        if (error != 0) return error;
    }
    // EEXIST is accepted in case the folder was created between stat and mkdir.
    if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return errno;
    return 0;
}

int moveToTrash(std::string const& path)
{
    std::string const item = withoutClosingSlash(path);
    if (!itemExists(item)) return ENOENT;
    std::string const home = trashHome();
    if (home.empty()) return ENOENT;
    int error = makeFolders(home + "/files", 0700);
    if (error == 0) error = makeFolders(home + "/info", 0700);
    if (error != 0) return error;

    // Reserve a name: the record is created exclusively, and no item of that name may be in files/.
    std::string const name = nameOf(item);
    std::string trashName;
    std::string infoPath;
    int infoFd = -1;
    // Tries "x", "x.2", "x.3" and so on. Exclusive creation of the record reserves the name across
    // processes; when files/ already holds that name, the record is removed and the next number
    // tried.
    for (unsigned number = 1; infoFd < 0; ++number) {
        trashName = number == 1 ? name : name + "." + std::to_string(number);
        infoPath = home + "/info/" + trashName + ".trashinfo";
        infoFd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (infoFd < 0) {
            if (errno != EEXIST) return errno;
            continue;
        }
        if (itemExists(home + "/files/" + trashName)) {
            ::close(infoFd);
            ::unlink(infoPath.c_str());
            infoFd = -1;
        }
    }
    ScopedDescriptor info(infoFd);
    Encodings::URLEncoder const encoder(true, true);
    error =
        writeAll(info.get(), "[Trash Info]\nPath=" + encoder.process(item) + "\nDeletionDate=" + deletionDate() + "\n");
    int const closeError = info.close();
    if (error == 0) error = closeError;
    std::string const trashed = home + "/files/" + trashName;
    if (error == 0) {
        // The record exists before the move, so a trashed item always has one; a failed move
        // removes it below and leaves the item where it was.
        error = renameNoReplace(item, trashed);
        if (error == EXDEV) {
            // Another device: the item is copied into the trash first and removed only once the copy is whole.
            error = copyItem(item, trashed);
            if (error == 0) {
                // When the removal stops half-way, the whole copy stays in the trash with its record, so
                // nothing is lost.
                return removeItem(item);
            }
        }
    }
    if (error != 0) ::unlink(infoPath.c_str());
    return error;
}

} // namespace Nimbrel::SystemCore::Posix::FileSystem
