// File operations on the local file system: the native FileOperations plus createFolder answering a native
// path. See FileOperations for the contract.
#pragma once

#include "SystemCore/private/Posix/FileOperations.h"

#include <string>

namespace Nimbrel::SystemCore {

class OSFilePath;

class OSFileOperations : public Posix::FileOperations {
public:
    OSFileOperations();

    using FileOperations::createFolder;
    // The sub-folder `name` of `parent`, created when missing (an existing folder is taken as it is, with its
    // rights); invalid when the name is not valid or the folder cannot be made.
    OSFilePath createFolder(OSFilePath const& parent, std::string const& name);
};

} // namespace Nimbrel::SystemCore
