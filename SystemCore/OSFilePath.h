// The path type in which the system names files and folders on the local disk. A native FilePath
// (Posix::FilePath) that accepts other kinds of paths only where that is safe:
// constructing from a FilePath of another kind gives an invalid path, assigning one throws
// Exceptions::ImplementationMismatch. A URL path becomes native through FilePath::convert.
// Also the free functions that open, read and make files named by native paths.
#pragma once

#include "SystemCore/private/Posix/FilePath.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class OSFilePath : public Posix::FilePath {
public:
    // An invalid native path.
    OSFilePath();
    OSFilePath(OSFilePath const& other);
    OSFilePath(Posix::FilePath const& other);
    // The native path named by POSIX text; see Posix::FilePath. Example: OSFilePath("/tmp/a.txt", kPOSIXPath).
    OSFilePath(std::string const& path, Posix::FilePath::PathType type);
    // A copy when `other` is native; an invalid path (nothing thrown, nothing converted) otherwise.
    OSFilePath(SystemCore::FilePath const& other);
    OSFilePath& operator=(OSFilePath const& other);
    // Takes `other` when it is native; otherwise makes this path invalid and throws
    // Exceptions::ImplementationMismatch. Results of toFile, toFolder, join ... come back through it.
    OSFilePath& operator=(SystemCore::FilePath const& other);
    ~OSFilePath() override;

    // The text of a valid native path in the form `type`; "" otherwise.
    static std::string getOSPath(SystemCore::FilePath const& path, Posix::FilePath::PathType type);
    using Posix::FilePath::getOSPath;
    static void getCommonPartFromNames(std::vector<OSFilePath> paths, std::string& commonStart,
                                       std::string& commonEnd);
};

// Opens the file with the C library (the mode "rt+" is read as "r+"). A null pointer, with nothing
// opened, when `path` is not a file (links followed; a file not created yet counts as a file). The path
// is synchronized afterwards, so a file just created is seen as existing. The caller closes the stream.
FILE* fopen(OSFilePath const& path, char const* mode);

// The whole content of a regular file as bytes. Throws Exceptions::Exception "Could not open file" when it
// cannot be opened (also for anything that is no regular file), "Could not read data" when a read fails
// or the file shrinks while it is read.
std::string readFromFile(OSFilePath const& path);
// The same for the POSIX text of a path, also one holding names that the item-name rules refuse.
std::string readFromFile(std::string const& osPath);

// A file name not yet used in the folder of that POSIX text, also one holding names that the item-name rules
// refuse: chosen by the native rules as FilePath::makeUniqueFileName chooses it, and created there as an empty
// file, which the caller overwrites or removes. "" when no free name was found or the folder cannot be written.
std::string makeUniqueFileName(std::string const& folderText, std::string const& name,
                               FilePath::UniqueNameMode mode, bool alwaysNumber);
// The same in the folder open as the descriptor `folder`, whatever names lead to it: the file is made there
// through the descriptor, never through a link, readable and writable by the user alone, and handed over open
// for writing as `file` (-1 when none was made), which the caller closes.
std::string makeUniqueFileName(int folder, std::string const& name, FilePath::UniqueNameMode mode,
                               bool alwaysNumber, int& file);

} // namespace Nimbrel::SystemCore
