// How the simulated host writes a file the user names, as the host does when it saves: the bytes go to a new
// file beside the target, which is then renamed over it, so a failed write leaves what was there before.
// A link is written through: the file it names (at the end of a chain of links) is replaced and the link stays.
// A target that exists and is not a regular file (a folder, a FIFO, a device) is refused without being opened;
// so is an existing file whose permission bits do not let the user write it ("locked"), whoever the user is.
// The new file keeps the permission bits of the file it replaces.
#pragma once

#include <filesystem>
#include <string>

namespace Nimbrel::HostSim {

// Writes `bytes` to `file` as above. Throws std::runtime_error with the reason ("the file is locked", "it is not
// a regular file", or the system's text); nothing is left behind but what was there.
void replaceFile(std::filesystem::path const& file, std::string const& bytes);

} // namespace Nimbrel::HostSim
