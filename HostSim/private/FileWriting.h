// How the simulated host writes a file the user names, as the host does when it saves: the bytes go to a new
// file beside the target, which is then renamed over it, so a failed write leaves what was there before.
// A link is written through: the file it names (at the end of a chain of links) is replaced and the link stays.
// The links are followed by the system, once, so a link it refuses to follow (one that another user planted in a
// sticky world-writable folder, where the system protects links) is refused here as well. Every later step (the
// new file, its rename, the clean-up) acts on the folder found then, through a descriptor, so that a folder on
// the way swapped for another meanwhile cannot lead them elsewhere. The target is checked twice: when it is
// found (the file the system opened must be the one its folder holds under that name), and again just before
// the new file is renamed over it (the name must still hold that file, or still nothing where nothing was); a
// target removed, replaced or put in place meanwhile fails the write ("the file was removed or replaced") and
// stays as it is. Only the name is replaced: other hard links of the old file keep the old content.
// A target that exists and is not a regular file (a folder, a FIFO, a device) is refused without being opened;
// so is an existing file that the system does not let the user write ("the file is locked"): its access rules
// decide (permission bits, ACL, the superuser's rights).
// The new file beside an existing one is made under a short random name, readable by the user alone, and only
// when it is whole does it take the old file's permission bits, ACL and other extended attributes. It keeps the
// old file's owner and group as far as the user may set them: the superuser keeps both; another user keeps the
// group when a member of it, and becomes the owner. A new file beside no old one is made as any file made in
// that folder (the folder's default ACL, else the umask, applied by the system to 0666), from the start: it is
// then readable by no one who may not read the finished file.
// A new file that SIGTERM, SIGINT or SIGHUP finds half-written is removed before the signal ends the program,
// where that signal would end it (its default action); a program that handles them itself keeps them.
// Reading a document the user opens takes regular files only, looked at before they are opened, so that a FIFO
// is never opened (which would keep the host waiting, or release a writer waiting on it).
// A name holding a NUL byte is refused by both before anything is opened ("a file name cannot hold a NUL byte"):
// the system would end the name there and so reach another file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Nimbrel::HostSim {

// Why a text cannot name a file: a NUL byte ends a name for the system, which would take the bytes before it for
// the whole name. A text from a script, a document or a page that becomes a path is checked with holdsNUL.
inline constexpr char kNULInName[] = "a file name cannot hold a NUL byte";
inline bool holdsNUL(std::string_view text) { return text.find('\0') != std::string_view::npos; }
// The file's name as messages show it: control characters escaped (UTFSupport::escapeControlCharacters), so that
// no message is cut short at a NUL byte.
std::string shownName(std::filesystem::path const& file);

// Writes `bytes` to `file` as above. Throws std::runtime_error with the reason ("the file is locked", "it is not
// a regular file", "the file was removed or replaced", kNULInName, or the system's text); nothing is left behind
// but what was there.
void replaceFile(std::filesystem::path const& file, std::string const& bytes);

// The whole content of the regular file `file` (links followed). Throws std::runtime_error with the reason ("it is
// not a regular file", kNULInName, or the system's text).
std::string readRegularFile(std::filesystem::path const& file);

// ---- For tests

// The points between the steps of replaceFile.
enum class WriteStep {
    kTargetFound, // the target and its folder are found and checked
    kNewFileMade, // the new file exists under its random name, still empty
    kNewFileWhole, // the new file is written and closed, not yet renamed
};

// Calls `hook` at each of these points of every later replaceFile, on its thread (none: no call), so that a
// test can change the files between the steps.
void setWriteStepHook(std::function<void(WriteStep)> hook);

} // namespace Nimbrel::HostSim
