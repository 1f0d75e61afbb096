// The native predefined folders, after the XDG base-directory rules:
//   home $HOME; documents $XDG_DOCUMENTS_DIR or ~/Documents; downloads $XDG_DOWNLOAD_DIR or ~/Downloads;
//   users' shared folder /home/Shared; applications /opt; temporary items $XDG_RUNTIME_DIR, else a private
//   folder "nimbrel-<uid>" in $TMPDIR (or /tmp), created 0700 and checked (owned by the user, no link, not
//   writable by group or others); logs $XDG_STATE_HOME (~/.local/state); user application support
//   $XDG_DATA_HOME (~/.local/share); machine-wide application support and fonts the first entry of
//   $XDG_DATA_DIRS (/usr/local/share) and its "fonts"; the current folder getcwd.
// Folders are created with ordinary rights (0700 below the user's home and temporary folders, 0755 elsewhere,
// never writable by others); the rights of existing folders are never changed.
#pragma once

#include "SystemCore/PredefinedOSFilePaths.h"

namespace Nimbrel::SystemCore::Posix {

class PredefinedOSFilePathsImpl : public SystemCore::PredefinedOSFilePathsImpl {
public:
    OSFilePath getFolder(PredefinedOSFilePaths::FolderType type, bool create) override;
    OSFilePath getFile(PredefinedOSFilePaths::FileType type) override;
    // The temporary-items folders by their text; the others as getFolder answers them.
    std::string getFolderText(PredefinedOSFilePaths::FolderType type, bool create) override;
};

} // namespace Nimbrel::SystemCore::Posix
