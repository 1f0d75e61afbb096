// File information for native paths, plus MIME type detection: the first bytes of a file are matched against
// a table of signatures, XML and JSON files are looked into for the document's kind, and the file name's
// extension refines the result. Every call opens, reads and closes the file anew; a file that does not exist or
// cannot be opened has no type. Nothing is thrown for file-system conditions.
#pragma once

#include "SystemCore/private/Posix/FileInfo.h"

#include <set>
#include <string>

namespace Nimbrel::SystemCore {

class OSFilePath;

class OSFileInfo : public Posix::FileInfo {
public:
    OSFileInfo();

    // The most specific detected type (the last one found), or "" when none.
    std::string getMimeType(OSFilePath const& path) const;
    // Every detected type.
    std::set<std::string> getMimeTypes(OSFilePath const& path) const;
    // Whether `mimeType` is among the detected types (exact comparison).
    bool checkMimeType(OSFilePath const& path, std::string const& mimeType) const;
};

} // namespace Nimbrel::SystemCore
