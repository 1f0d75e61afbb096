// The native predefined folders, after the XDG base-directory rules:
//   home $HOME; documents $XDG_DOCUMENTS_DIR or ~/Documents; downloads $XDG_DOWNLOAD_DIR or ~/Downloads; users'
//   shared folder /home/Shared; applications /opt; temporary items $XDG_RUNTIME_DIR, else a private folder
//   "nimbrel-<uid>" in $TMPDIR, else in /tmp (privateTemporaryIn); logs $XDG_STATE_HOME (~/.local/state); user
//   application support $XDG_DATA_HOME (~/.local/share); machine-wide application support and fonts the first entry
//   of $XDG_DATA_DIRS (/usr/local/share) and its "fonts"; the current folder getcwd.
// Folders are created with ordinary rights (0700 below the user's home and temporary folders, 0755 elsewhere,
// never writable by others); the rights of existing folders are never changed.
#pragma once

#include "SystemCore/PredefinedOSFilePaths.h"

#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Posix {

class PredefinedOSFilePathsImpl : public SystemCore::PredefinedOSFilePathsImpl {
public:
    OSFilePath getFolder(PredefinedOSFilePaths::FolderType type, bool create) override;
    OSFilePath getFile(PredefinedOSFilePaths::FileType type) override;
    // The temporary-items folders by their text; the others as getFolder answers them.
    std::string getFolderText(PredefinedOSFilePaths::FolderType type, bool create, std::string* whyNone) override;
};

// The private folder "nimbrel-<uid>" in the first of the folders of POSIX texts `candidates` that passes, made 0700
// when missing. A candidate passes when it and every folder on the way to it is a folder, not a link, owned by the
// user or the superuser, that neither group nor others may write unless it is sticky, so that no other user can lead
// a name in it elsewhere. Its "nimbrel-<uid>" must then be a folder (not a link) owned by the user that group and
// others may not use at all; when it is not, no later candidate is tried. "" when there is no such folder, with the
// reasons in `whyNone`, separated by "; ". The private temporary folder is $XDG_RUNTIME_DIR when it is such a folder
// on such a way, else the one this answers for $TMPDIR and /tmp.
std::string privateTemporaryIn(std::vector<std::string> const& candidates, std::string& whyNone);

} // namespace Nimbrel::SystemCore::Posix
