// Native paths of well-known folders and files of the machine, the user and the running program.
// Folders follow the XDG base-directory rules (user data in $XDG_DATA_HOME, logs in $XDG_STATE_HOME, machine-wide
// data in the first entry of $XDG_DATA_DIRS, by default /usr/local/share); the temporary-items folders are private
// to the user. With `create` set a missing folder is created with ordinary rights; existing folders keep theirs.
// A process-wide table of overrides replaces the answer for any kind; the override tables take no lock, so they
// are set before other threads ask. getFolder and getFile never throw and never report: a folder that cannot be
// found or made is answered as an invalid path.
#pragma once

#include "SystemCore/OSFilePath.h"
#include "SystemCore/URLFilePath.h"

#include <map>
#include <memory>
#include <string>

struct stat;

namespace Nimbrel::SystemCore {

class PredefinedOSFilePathsImpl;

class PredefinedOSFilePaths {
public:
    enum FolderType : int {
        kHomeFolder = 0,
        kDocumentsFolder = 1,
        kSharedFolder = 2,
        kSharedCompanyFolder = 3,
        kDownloadsFolder = 4,
        kApplicationFolder = 5, // the folder holding the application (package stack)
        kApplicationsFolder = 6,
        kExecutableFolder = 7, // the folder holding the executable (package stack)
        kTemporaryFolder = 8,  // private to the user
        kTemporaryCompanyFolder = 9,
        kLogsFolder = 10,
        kLogsCompanyFolder = 11,
        kFontsFolder = 12,
        kCurrentFolder = 13,
        kJavaBinFolder = 14,
        kUserApplicationSupportProgramFolder = 15,
        kUserApplicationSupportFolder = 16,
        kUserApplicationSupportCompanyFolder = 17,
        kLocalApplicationSupportProgramFolder = 18,
        kLocalApplicationSupportFolder = 19,
        kLocalApplicationSupportCompanyFolder = 20,
    };
    // Both values name the running executable's own file; any other value names no file.
    enum FileType : int {
        kExecutableFile = 0,
        kApplicationBinaryFile = 1,
    };

    // The maker folder's name, appended to several base folders.
    static std::string const kCompanyName; // "Nimbrel"

    PredefinedOSFilePaths();
    ~PredefinedOSFilePaths();
    PredefinedOSFilePaths(PredefinedOSFilePaths const&) = delete;
    PredefinedOSFilePaths& operator=(PredefinedOSFilePaths const&) = delete;

    // The override when one is set (then nothing is created), else the platform's answer; invalid when the
    // folder cannot be found or created.
    OSFilePath getFolder(FolderType type, bool create);
    OSFilePath getFile(FileType type);
    // The POSIX text of the folder getFolder answers, without a closing "/"; "" when there is none. The private
    // temporary folders are also answered where their path holds names that the item-name rules refuse (a ":",
    // bytes that are not UTF-8), which getFolder answers as an invalid path. When a private temporary folder (or
    // the maker's folder in it) cannot be had, `whyNone`, when given, receives why; it is "" otherwise.
    std::string getFolderText(FolderType type, bool create, std::string* whyNone = nullptr);
    // Why the item of this lstat status, named `path`, is no folder that the user alone controls (a link, no
    // folder, another user's, or one that group or others may use at all), naming it; "" when it is one.
    static std::string whyNotPrivate(struct ::stat const& status, std::string const& path);

    // Sets the override of `type` to the folder `path`; an invalid path removes it. Throws
    // Exceptions::ParameterError "override must be a folder" for a valid non-folder, "invalid override" when an
    // invalid path is given and no override is set.
    static void overrideFolder(FolderType type, OSFilePath path);
    // The same for files: a valid path must be an existing file ("override must be an existing file").
    static void overrideFile(FileType type, OSFilePath path);

    static std::map<FolderType, URLFilePath>& folderOverrides();
    static std::map<FileType, URLFilePath>& fileOverrides();

private:
    std::unique_ptr<PredefinedOSFilePathsImpl> mImpl;
};

// The abstract implementation.
class PredefinedOSFilePathsImpl {
public:
    virtual ~PredefinedOSFilePathsImpl();
    virtual OSFilePath getFolder(PredefinedOSFilePaths::FolderType type, bool create) = 0;
    virtual OSFilePath getFile(PredefinedOSFilePaths::FileType type) = 0;
    // By default the text of getFolder.
    virtual std::string getFolderText(PredefinedOSFilePaths::FolderType type, bool create, std::string* whyNone);
};

// The native path of the running executable (from /proc/self/exe); invalid when the system cannot tell it.
OSFilePath getBinaryFilePath();
// Its POSIX text, also where the path rules refuse its path (a ":", bytes that are not UTF-8); "" when the
// system cannot tell it.
std::string getBinaryFileText();

} // namespace Nimbrel::SystemCore
