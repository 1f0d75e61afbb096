/*
 * Predefined folders and files come first from process-wide override maps and otherwise from the
 * Posix implementation. overrideFolder and overrideFile fill or empty these maps, which every
 * instance shares. An entry is kept as a URLFilePath and converted back to an OSFilePath at each
 * lookup. The running program's own file is read from the /proc/self/exe link.
 */
#include "SystemCore/PredefinedOSFilePaths.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/Posix/FileSystem.h"
#include "SystemCore/private/Posix/PredefinedOSFilePathsImpl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace Nimbrel::SystemCore {

namespace {

std::string textOf(OSFilePath const& folder)
{
    return Posix::FileSystem::withoutClosingSlash(folder.getOSPath(Posix::FilePath::kPOSIXPath));
}

} // namespace

std::string const PredefinedOSFilePaths::kCompanyName = "Nimbrel";

PredefinedOSFilePaths::PredefinedOSFilePaths() : mImpl(std::make_unique<Posix::PredefinedOSFilePathsImpl>()) {}

PredefinedOSFilePaths::~PredefinedOSFilePaths() = default;

OSFilePath PredefinedOSFilePaths::getFolder(FolderType type, bool create)
{
    // An overridden folder is answered as it was given: `create` is not applied to it.
    auto const& overrides = folderOverrides();
    auto const found = overrides.find(type);
    if (found != overrides.end()) {
        OSFilePath result;
        result.convert(found->second);
        return result;
    }
    return mImpl->getFolder(type, create);
}

std::string PredefinedOSFilePaths::getFolderText(FolderType type, bool create, std::string* whyNone)
{
    // Cleared first, so no reason from an earlier call is left when a folder is found or
    // overridden.
    if (whyNone != nullptr) whyNone->clear();
    if (folderOverrides().count(type) != 0) return textOf(getFolder(type, create));
    return mImpl->getFolderText(type, create, whyNone);
}

// The checks run in order, and the first one that fails names the reason; "" means the folder is
// private. Example: a user's folder with mode 0750 fails the last check, because its group bits
// are 050.
std::string PredefinedOSFilePaths::whyNotPrivate(struct ::stat const& status, std::string const& path)
{
    if (S_ISLNK(status.st_mode)) return path + " is a link";
    if (!S_ISDIR(status.st_mode)) return path + " is no folder";
    if (status.st_uid != ::geteuid()) return path + " is owned by another user";
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) return path + " is open to other users";
    return std::string();
}

OSFilePath PredefinedOSFilePaths::getFile(FileType type)
{
    auto const& overrides = fileOverrides();
    auto const found = overrides.find(type);
    if (found != overrides.end()) {
        OSFilePath result;
        result.convert(found->second);
        return result;
    }
    return mImpl->getFile(type);
}

void PredefinedOSFilePaths::overrideFolder(FolderType type, OSFilePath path)
{
    auto& overrides = folderOverrides();
    // A valid path sets or replaces the override. An invalid one removes it, and removing one that
    // was never set throws.
    if (path.isValid()) {
        // An overriding folder need not exist yet, unlike an overriding file.
        if (!path.isFolder()) throw Exceptions::ParameterError("override must be a folder");
        URLFilePath url;
        url.convert(path);
        overrides.insert_or_assign(type, url);
        return;
    }
    if (overrides.erase(type) == 0) throw Exceptions::ParameterError("invalid override");
}

void PredefinedOSFilePaths::overrideFile(FileType type, OSFilePath path)
{
    auto& overrides = fileOverrides();
    if (path.isValid()) {
        if (!path.isFile() || !path.doesExist()) {
            throw Exceptions::ParameterError("override must be an existing file");
        }
        URLFilePath url;
        url.convert(path);
        overrides.insert_or_assign(type, url);
        return;
    }
    if (overrides.erase(type) == 0) throw Exceptions::ParameterError("invalid override");
}

std::map<PredefinedOSFilePaths::FolderType, URLFilePath>& PredefinedOSFilePaths::folderOverrides()
{
    // Made on first use and shared by every instance for the life of the process.
    static std::map<FolderType, URLFilePath> sFolderOverrides;
    return sFolderOverrides;
}

std::map<PredefinedOSFilePaths::FileType, URLFilePath>& PredefinedOSFilePaths::fileOverrides()
{
    static std::map<FileType, URLFilePath> sFileOverrides;
    return sFileOverrides;
}

PredefinedOSFilePathsImpl::~PredefinedOSFilePathsImpl() = default;

// The default leaves `whyNone` as the caller cleared it and answers the text of getFolder's
// folder.
std::string PredefinedOSFilePathsImpl::getFolderText(PredefinedOSFilePaths::FolderType type, bool create,
                                                     std::string*)
{
    return textOf(getFolder(type, create));
}

OSFilePath getBinaryFilePath()
{
    std::string const text = getBinaryFileText();
    // When there is no link target, the answer is a default-made OSFilePath rather than one made
    // from an empty text.
    return text.empty() ? OSFilePath() : OSFilePath(text, Posix::FilePath::kPOSIXPath);
}

std::string getBinaryFileText()
{
    std::string text;
    // On Linux this link leads to the running program's file; any failure to read it answers "".
    if (Posix::FileSystem::readLinkTarget("/proc/self/exe", text) != 0) return std::string();
    return text;
}

} // namespace Nimbrel::SystemCore
