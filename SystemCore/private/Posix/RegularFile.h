// Whole-file reading and replacing for the layers above native paths.
// Reading accepts regular files only (a FIFO or device would block or never end) and checks every read.
// Replacing writes a new file beside the target and renames it over the target only when every write,
// the flush to disk and the close succeeded, so a failure leaves the old file as it was.
#pragma once

#include <string>

namespace Nimbrel::SystemCore::Posix {

enum class FileResult {
    kDone,
    kCannotOpen,  // reading: missing, no regular file, or no access; replacing: the new file cannot be made
    kFailed       // reading: a read failed or the file shrank; replacing: a write, flush, close or rename failed
};

// The whole content of the regular file at `osPath` (links followed).
FileResult readRegularFile(std::string const& osPath, std::string& bytes);

// Replaces the file at `osPath` (a link is replaced at the file it leads to) by `bytes`. A file that exists
// keeps its permission bits; a new one gets those of a file created with 0666 under the current umask.
FileResult replaceFile(std::string const& osPath, std::string const& bytes);

} // namespace Nimbrel::SystemCore::Posix
