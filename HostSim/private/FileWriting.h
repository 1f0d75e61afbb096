// How the simulated host writes a file the user names, as the host does when it saves: the bytes go to a new
// file beside the target, which is then renamed over it, so a failed write leaves what was there before.
// A link is written through: the file it names (at the end of a chain of links) is replaced and the link stays.
// The links are followed by the system, so a link it refuses to follow (one that another user planted in a
// sticky world-writable folder, where the system protects links) is refused here as well.
// A target that exists and is not a regular file (a folder, a FIFO, a device) is refused without being opened;
// so is an existing file whose permission bits do not let the user write it ("locked"), whoever the user is.
// The new file is made under a short random name, readable by the user alone, and only when it is whole does it
// take the permission bits of the file it replaces (of a new file: 0666 less the umask). It keeps the old
// file's owner and group as far as the user may set them: the superuser keeps both; another user keeps the
// group when a member of it, and becomes the owner.
// Reading a document the user opens takes regular files only, so that a FIFO cannot keep the host waiting.
#pragma once

#include <filesystem>
#include <string>

namespace Nimbrel::HostSim {

// Writes `bytes` to `file` as above. Throws std::runtime_error with the reason ("the file is locked", "it is not
// a regular file", or the system's text); nothing is left behind but what was there.
void replaceFile(std::filesystem::path const& file, std::string const& bytes);

// The whole content of the regular file `file` (links followed). Throws std::runtime_error with the reason ("it is
// not a regular file", or the system's text).
std::string readRegularFile(std::filesystem::path const& file);

} // namespace Nimbrel::HostSim
