// The item-name rules of the local file system, used by native and relative paths.
// A valid name is 1 to 255 characters of valid UTF-8, not "." or "..", without "/", ":" or NUL.
#pragma once

#include "SystemCore/FSItemNameDelegate.h"

namespace Nimbrel::SystemCore::Posix {

class FSItemNameDelegate : public SystemCore::FSItemNameDelegate {
public:
    // The process-wide instance that every native and relative path holds.
    static std::shared_ptr<SystemCore::FSItemNameDelegate> getDefaultInstance();

    bool isValidFileName(std::string const& name) const override;
    bool isValidFolderName(std::string const& name) const override;
    // Not empty, begins with "." and is a valid file name: ".gz" and ".tar.gz" are, "." and ".." are not.
    bool isValidExtension(std::string const& extension) const override;
    // Illegal UTF-8 runs become `replacement` first; then the name is cut to 255 characters, "" and "."
    // become one `replacement`, ".." two, and every "/", ":" and NUL becomes `replacement`.
    std::string fixFileName(std::string const& name, char replacement) const override;
    std::string fixFolderName(std::string const& name, char replacement) const override;
    // Always begins with "." and has at most 255 characters: "pdf" gives ".pdf", "" gives ".".
    std::string fixExtension(std::string const& extension, char replacement) const override;
    // From the last "." on, unless there is none or it is the first byte: "notes." gives ".",
    // ".profile" gives "".
    std::string getExtension(std::string const& name) const override;
};

} // namespace Nimbrel::SystemCore::Posix
