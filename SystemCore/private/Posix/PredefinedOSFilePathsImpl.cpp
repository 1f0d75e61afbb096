#include "SystemCore/private/Posix/PredefinedOSFilePathsImpl.h"

#include "SystemCore/OSFileOperations.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/private/Posix/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Posix {

namespace {

using Type = PredefinedOSFilePaths::FolderType;

mode_t const kPrivateMode = 0700;
mode_t const kSharedMode = 0755;

// An environment value that is an absolute path; "" otherwise.
std::string absoluteEnvironment(char const* name)
{
    char const* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::string();
    return FileSystem::withoutClosingSlash(value);
}

std::string homeText()
{
    std::string home = absoluteEnvironment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return FileSystem::withoutClosingSlash(found->pw_dir);
    }
    return std::string();
}

// $variable, else the home folder joined with `fallback`.
std::string userText(char const* variable, char const* fallback)
{
    std::string text = absoluteEnvironment(variable);
    if (!text.empty()) return text;
    std::string const home = homeText();
    return home.empty() ? std::string() : home + "/" + fallback;
}

// The first absolute entry of $XDG_DATA_DIRS, else /usr/local/share.
std::string localDataText()
{
    char const* value = std::getenv("XDG_DATA_DIRS");
    std::string const list = value == nullptr ? std::string() : value;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t const colon = list.find(':', start);
        std::string const entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!entry.empty() && entry[0] == '/') return FileSystem::withoutClosingSlash(entry);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "/usr/local/share";
}

// Why the item of POSIX text `path` is no folder this user alone controls (PredefinedOSFilePaths::whyNotPrivate);
// "" when it is one.
std::string whyNotPrivateFolder(std::string const& path)
{
    struct stat status {};
    if (int const error = FileSystem::lstatItem(path, status); error != 0) return path + ": " + std::strerror(error);
    return PredefinedOSFilePaths::whyNotPrivate(status, path);
}

bool isPrivateFolder(std::string const& path) { return whyNotPrivateFolder(path).empty(); }

// Why a folder of this status, named `path`, could let another user change what lies in it; "" when it cannot.
std::string whyNotTrusted(struct stat const& status, std::string const& path)
{
    if (!S_ISDIR(status.st_mode)) return path + " is no folder";
    if (status.st_uid != ::geteuid() && status.st_uid != 0) return path + " is owned by another user";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0)
        return path + " may be written by other users";
    return std::string();
}

// Why the folder of POSIX text `path`, or a folder on the way to it, could let another user lead a name in it
// elsewhere; "" when none can. Each must be a folder, not a link, owned by the user or the superuser, that
// neither group nor others may write unless it is sticky. The folders are looked at through descriptors, each
// found in the one before, so that the way checked is the way taken.
std::string whyNotTrustedWay(std::string const& path)
{
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return "/ cannot be opened";
    std::string reached = "/";
    std::string why;
    for (std::size_t start = 0; why.empty();) {
        struct stat status {};
        if (::fstat(folder, &status) != 0) why = reached + " cannot be looked at";
        else why = whyNotTrusted(status, reached);
        while (start < path.size() && path[start] == '/') ++start;
        if (!why.empty() || start >= path.size()) break;
        std::size_t const end = std::min(path.find('/', start), path.size());
        std::string const name = path.substr(start, end - start);
        start = end;
        if (name == ".") continue;
        reached = (reached == "/" ? std::string() : reached) + "/" + name;
        int const next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int const error = errno;
        ::close(folder);
        folder = next;
        if (folder < 0) {
            struct stat link {};
            if (FileSystem::lstatItem(reached, link) == 0 && S_ISLNK(link.st_mode)) return reached + " is a link";
            return reached + (error == ENOTDIR ? std::string(" is no folder") : ": " + std::string(std::strerror(error)));
        }
    }
    ::close(folder);
    return why;
}

// The folder holding the folder of POSIX text `path` ("/" for a folder in the root).
std::string parentText(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The user's private temporary folder: $XDG_RUNTIME_DIR when it is set and private, else "nimbrel-<uid>" in
// $TMPDIR, else in /tmp (privateTemporaryIn).
std::string privateTemporaryText(std::string* whyNone)
{
    std::string const runtime = absoluteEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime != "/" && isPrivateFolder(runtime) && whyNotTrustedWay(parentText(runtime)).empty())
        return runtime;
    std::vector<std::string> candidates;
    std::string const base = absoluteEnvironment("TMPDIR");
    if (!base.empty() && base != "/tmp") candidates.push_back(base);
    candidates.push_back("/tmp");
    std::string why;
    std::string const folder = privateTemporaryIn(candidates, why);
    if (whyNone != nullptr) *whyNone = why;
    return folder;
}

// The base folder as a native path; with `create`, a missing one is made with `mode`.
OSFilePath baseFolder(std::string const& text, bool create, mode_t mode)
{
    if (text.empty()) return OSFilePath();
    if (create && FileSystem::makeFolders(text, mode) != 0) return OSFilePath();
    return OSFilePath(text + "/", Posix::FilePath::kPOSIXPath);
}

// Appends a sub-folder: created when `create` is set (an existing one is taken as it is), else it must exist.
OSFilePath appendFolder(OSFilePath const& path, std::string const& name, bool create)
{
    if (!path.isValid()) return OSFilePath();
    if (create) return OSFileOperations().createFolder(path, name);
    return path.toFolder(name);
}

// A sub-folder of the private temporary folder `parent`: made 0700 and checked like its parent. "" when it
// cannot be had, with why in `whyNone` when given (the caller's reason is kept when there is no parent).
std::string privateSubFolderText(std::string const& parent, std::string const& name, bool create,
                                 std::string* whyNone)
{
    if (parent.empty()) return std::string();
    std::string const text = (parent == "/" ? std::string() : parent) + "/" + name;
    std::string why;
    if (create && ::mkdir(text.c_str(), kPrivateMode) != 0 && errno != EEXIST)
        why = text + ": " + std::strerror(errno);
    else
        why = whyNotPrivateFolder(text);
    if (whyNone != nullptr) *whyNone = why;
    return why.empty() ? text : std::string();
}

std::string programName()
{
    return getBinaryFilePath().getFileNameWithoutExtension();
}

} // namespace

std::string privateTemporaryIn(std::vector<std::string> const& candidates, std::string& whyNone)
{
    whyNone.clear();
    std::vector<std::string> told;
    // A folder on the way to several candidates (/tmp for a $TMPDIR in it) is named once.
    auto const tell = [&](std::string const& why) {
        if (std::find(told.begin(), told.end(), why) != told.end()) return;
        told.push_back(why);
        whyNone += (whyNone.empty() ? "" : "; ") + why;
    };
    std::string const name = "nimbrel-" + std::to_string(::geteuid());
    for (std::string const& base : candidates) {
        if (std::string const why = whyNotTrustedWay(base); !why.empty()) {
            tell(why);
            continue;
        }
        // A trusted folder whose private folder cannot be had is not passed over: what is there stays as it is.
        std::string const folder = (base == "/" ? std::string() : FileSystem::withoutClosingSlash(base)) + "/" + name;
        std::string why;
        if (::mkdir(folder.c_str(), kPrivateMode) != 0 && errno != EEXIST) why = folder + ": " + std::strerror(errno);
        else if (!isPrivateFolder(folder)) why = folder + " is not a folder of the user's alone";
        if (why.empty()) {
            whyNone.clear();
            return folder;
        }
        tell(why);
        return std::string();
    }
    return std::string();
}

OSFilePath PredefinedOSFilePathsImpl::getFolder(PredefinedOSFilePaths::FolderType type, bool create)
{
    std::string const& company = PredefinedOSFilePaths::kCompanyName;
    switch (type) {
    case PredefinedOSFilePaths::kHomeFolder: return baseFolder(homeText(), false, kPrivateMode);
    case PredefinedOSFilePaths::kDocumentsFolder:
        return baseFolder(userText("XDG_DOCUMENTS_DIR", "Documents"), create, kPrivateMode);
    case PredefinedOSFilePaths::kSharedFolder:
        return appendFolder(baseFolder("/home", false, kSharedMode), "Shared", create);
    case PredefinedOSFilePaths::kSharedCompanyFolder:
        return appendFolder(appendFolder(baseFolder("/home", false, kSharedMode), "Shared", create), company, create);
    case PredefinedOSFilePaths::kDownloadsFolder:
        return baseFolder(userText("XDG_DOWNLOAD_DIR", "Downloads"), create, kPrivateMode);
    case PredefinedOSFilePaths::kApplicationFolder: {
        OSFilePath folder = PackageManager::getInstance()->getPath(Package::kRootFolder, create, nullptr);
        if (PackageManager::getInstance()->isStructured()) folder = folder.toParentFolder();
        if (!folder.isValid()) folder = getBinaryFilePath().toEnclosingFolderOfFile();
        return folder;
    }
    case PredefinedOSFilePaths::kApplicationsFolder: return baseFolder("/opt", create, kSharedMode);
    case PredefinedOSFilePaths::kExecutableFolder: {
        OSFilePath executable = PackageManager::getInstance()->getPath(Package::kExecutableFile, create, nullptr);
        if (!executable.isValid()) executable = getBinaryFilePath();
        return executable.toEnclosingFolderOfFile();
    }
    case PredefinedOSFilePaths::kTemporaryFolder:
    case PredefinedOSFilePaths::kTemporaryCompanyFolder:
        return baseFolder(getFolderText(type, create, nullptr), false, kPrivateMode);
    case PredefinedOSFilePaths::kLogsFolder:
        return baseFolder(userText("XDG_STATE_HOME", ".local/state"), create, kPrivateMode);
    case PredefinedOSFilePaths::kLogsCompanyFolder:
        return appendFolder(baseFolder(userText("XDG_STATE_HOME", ".local/state"), create, kPrivateMode), company,
                            create);
    case PredefinedOSFilePaths::kFontsFolder:
        return appendFolder(baseFolder(localDataText(), create, kSharedMode), "fonts", create);
    case PredefinedOSFilePaths::kCurrentFolder: {
        char* current = ::getcwd(nullptr, 0);
        if (current == nullptr) return OSFilePath();
        std::string const text = current;
        std::free(current);
        return OSFilePath(FileSystem::withoutClosingSlash(text) + (text == "/" ? "" : "/"),
                          Posix::FilePath::kPOSIXPath);
    }
    case PredefinedOSFilePaths::kJavaBinFolder: {
        OSFilePath folder = baseFolder(localDataText(), create, kSharedMode);
        for (char const* name : {"Internet Plug-Ins", "JavaAppletPlugin.plugin", "Contents", "Home", "bin"}) {
            folder = appendFolder(folder, name, false);
        }
        return folder;
    }
    case PredefinedOSFilePaths::kUserApplicationSupportProgramFolder:
        return appendFolder(
            appendFolder(baseFolder(userText("XDG_DATA_HOME", ".local/share"), create, kPrivateMode), company, create),
            programName(), create);
    case PredefinedOSFilePaths::kUserApplicationSupportFolder:
        return baseFolder(userText("XDG_DATA_HOME", ".local/share"), create, kPrivateMode);
    case PredefinedOSFilePaths::kUserApplicationSupportCompanyFolder:
        return appendFolder(baseFolder(userText("XDG_DATA_HOME", ".local/share"), create, kPrivateMode), company,
                            create);
    case PredefinedOSFilePaths::kLocalApplicationSupportProgramFolder:
        return appendFolder(appendFolder(baseFolder(localDataText(), create, kSharedMode), company, create),
                            programName(), create);
    case PredefinedOSFilePaths::kLocalApplicationSupportFolder: return baseFolder(localDataText(), create, kSharedMode);
    case PredefinedOSFilePaths::kLocalApplicationSupportCompanyFolder:
        return appendFolder(baseFolder(localDataText(), create, kSharedMode), company, create);
    }
    return OSFilePath();
}

std::string PredefinedOSFilePathsImpl::getFolderText(PredefinedOSFilePaths::FolderType type, bool create,
                                                     std::string* whyNone)
{
    switch (type) {
    case PredefinedOSFilePaths::kTemporaryFolder: return privateTemporaryText(whyNone);
    case PredefinedOSFilePaths::kTemporaryCompanyFolder:
        return privateSubFolderText(privateTemporaryText(whyNone), PredefinedOSFilePaths::kCompanyName, create,
                                    whyNone);
    default: return SystemCore::PredefinedOSFilePathsImpl::getFolderText(type, create, whyNone);
    }
}

OSFilePath PredefinedOSFilePathsImpl::getFile(PredefinedOSFilePaths::FileType type)
{
    if (type == PredefinedOSFilePaths::kExecutableFile || type == PredefinedOSFilePaths::kApplicationBinaryFile) {
        return getBinaryFilePath();
    }
    return OSFilePath();
}

} // namespace Nimbrel::SystemCore::Posix
