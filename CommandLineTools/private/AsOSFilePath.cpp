#include "CommandLineTools/AsOSFilePath.h"

#include "SystemCore/OSFolderContents.h"

#include <filesystem>
#include <system_error>

namespace Nimbrel::CommandLineTools {
namespace {

using SystemCore::OSFilePath;
using SystemCore::OSFolderContents;

// A relative text is taken relative to the current folder; the empty text is the current folder itself.
std::string absoluteText(std::string const& text)
{
    if (!text.empty() && text.front() == '/') return text;
    std::error_code error;
    std::string const current = std::filesystem::current_path(error).string();
    if (error) return std::string();
    return text.empty() ? current + "/" : current + "/" + text;
}

// One result: its path, invalid when the item-name rules refuse a name in it, and its POSIX text as given (a
// value as it was written) or found (the listed folder's absolute text and the entry's name), which names the
// item either way. What the item is was asked of the path when the rules take it, else of
// the text (links followed either way).
struct Found {
    OSFilePath path;
    std::string osPath;
    bool isFile = false;
    bool isFolder = false;
};

// Kind of an item the rules refuse: whether it is a file (anything that exists and is no folder) or a folder.
void askText(Found& found)
{
    std::error_code error;
    auto const status = std::filesystem::status(found.osPath, error);
    found.isFolder = std::filesystem::is_directory(status);
    found.isFile = std::filesystem::exists(status) && !found.isFolder;
}

// Whether the text names a descriptor the process holds ("/dev/fd/N", "/proc/self/fd/N"). Such a name is a link
// to the name the file had when it was opened, which may since have gone or lead to another file; the text
// itself, opened, reaches the file the descriptor holds.
bool namesDescriptor(std::string const& text)
{
    for (std::string const folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0 &&
            text.find_first_not_of("0123456789", folder.size()) == std::string::npos)
            return true;
    }
    return false;
}

// A value: as for createOSFilePath, a folder only when written with the closing "/". A descriptor is taken by
// its text alone (an invalid path): never resolved to a name, listed, walked or matched as a pattern.
Found literal(std::string const& text)
{
    if (namesDescriptor(text)) {
        Found found{OSFilePath(), text};
        askText(found);
        found.isFolder = false;
        return found;
    }
    Found found{createOSFilePath(text), text};
    if (found.path.isValid()) {
        found.isFile = found.path.isFile();
        found.isFolder = found.path.isFolder();
    } else {
        askText(found);
        if (text.back() != '/') found.isFolder = false;
    }
    return found;
}

Found listed(OSFolderContents::OSPathEntry const& entry)
{
    Found found{OSFilePath(entry.osPath, OSFilePath::kPOSIXPath), entry.osPath};
    if (found.path.isValid()) {
        found.isFile = found.path.isFile();
        found.isFolder = found.path.isFolder();
    } else {
        askText(found);
    }
    return found;
}

// The name an entry of a listing is matched by: a file's or a folder's name (links count as what they point
// to), nothing for anything else.
std::string entryName(Found const& entry)
{
    if (entry.path.isValid()) {
        OSFilePath const& path = entry.path;
        if (path.isFile()) return path.getFileName();
        if (path.isFolder()) return path.isSymbolicLink() ? path.getFileName() : path.getFolderName();
        return std::string();
    }
    if (!entry.isFile && !entry.isFolder) return std::string();
    std::string const text = entry.osPath.substr(0, entry.osPath.find_last_not_of('/') + 1);
    return text.substr(text.rfind('/') + 1);
}

bool hasPrefixAndSuffix(std::string const& name, std::string const& prefix, std::string const& suffix)
{
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One text, one or more results: a literal path, or the entries of a folder that a "*" in the name matches.
// A pattern whose folder cannot be listed, or that matches no entry, is added to `unlisted` (position and source
// index left for the caller).
std::vector<Found> splitIntoPaths(std::string const& text, std::vector<Unlisted>& unlisted)
{
    if (text.empty()) return {};
    Found const whole = literal(text);
    if (text.find('*') == std::string::npos) return {whole};

    // A file that exists under this very name is meant, even when its name holds a "*".
    if (whole.isFile && (!whole.path.isValid() || whole.path.doesExist())) return {whole};

    auto const slash = text.rfind('/');
    std::string const namePart = slash == std::string::npos ? text : text.substr(slash + 1);
    auto const star = namePart.find('*');
    if (star == std::string::npos) return {whole};
    std::string const prefix = namePart.substr(0, star);
    std::string const suffix = namePart.substr(star + 1);

    std::string const folder = absoluteText(slash == std::string::npos ? std::string() : text.substr(0, slash + 1));
    std::vector<Found> result;
    int error = 0;
    for (auto const& entry : OSFolderContents::listByOSPath(folder, OSFolderContents::kPlainListing, &error)) {
        Found item = listed(entry);
        if (hasPrefixAndSuffix(entryName(item), prefix, suffix)) result.push_back(std::move(item));
    }
    // The folder as written, or the current folder by its absolute text.
    if (error != 0)
        unlisted.push_back({0, 0, slash == std::string::npos ? folder : text.substr(0, slash + 1), error});
    else if (result.empty())
        unlisted.push_back({0, 0, text, 0});
    return result;
}

// Every file below the folder at `folderOSPath`, depth first, symbolic links not followed into folders. A folder
// that cannot be listed (wholly or in part) is added to `unlisted`, named by `shownText`, its subfolders by
// their texts as found.
void appendFilesBelow(std::string const& folderOSPath, std::string const& shownText, std::size_t sourceIndex,
                      std::vector<Found>& files, std::vector<Unlisted>& unlisted)
{
    int error = 0;
    for (auto const& entry : OSFolderContents::listByOSPath(folderOSPath, OSFolderContents::kPlainListing, &error)) {
        if (entry.isFolder) {
            appendFilesBelow(entry.osPath, entry.osPath, sourceIndex, files, unlisted);
            continue;
        }
        Found item = listed(entry);
        if (item.isFile) files.push_back(std::move(item));
    }
    if (error != 0) unlisted.push_back({files.size(), sourceIndex, shownText, error});
}

// Splits every value; the results keep the order of the values. Each entry of `unlisted` gets its value's index
// and, as its position, the number of results before it.
std::vector<Found> convert(std::vector<std::string> const& values, std::vector<std::size_t>& sourceIndexes,
                           std::vector<Unlisted>& unlisted)
{
    sourceIndexes.clear();
    unlisted.clear();
    std::vector<Found> result;
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::size_t const before = unlisted.size();
        for (auto& found : splitIntoPaths(values[k], unlisted)) {
            result.push_back(std::move(found));
            sourceIndexes.push_back(k);
        }
        for (std::size_t i = before; i < unlisted.size(); ++i) {
            unlisted[i].position = result.size();
            unlisted[i].sourceIndex = k;
        }
    }
    return result;
}

std::vector<OSFilePath> paths(std::vector<Found> const& found, std::vector<std::string>& osPaths)
{
    std::vector<OSFilePath> result;
    osPaths.clear();
    for (auto const& item : found) {
        result.push_back(item.path);
        osPaths.push_back(item.osPath);
    }
    return result;
}

} // namespace

OSFilePath createOSFilePath(std::string const& text)
{
    if (text.empty()) return OSFilePath();
    std::string const absolute = absoluteText(text);
    if (absolute.empty()) return OSFilePath();
    OSFilePath path(absolute, OSFilePath::kPOSIXPath);
    bool const namesFolder = text.back() == '/';
    if (namesFolder ? path.isFile() : path.isFolder()) path.makeInvalid();
    return path;
}

std::vector<OSFilePath> OSFilePathWithFoldersConvertor::operator()(std::vector<std::string> const& values,
                                                                   std::vector<std::size_t>& sourceIndexes,
                                                                   std::vector<std::string>& osPaths,
                                                                   std::vector<Unlisted>& unlisted) const
{
    return paths(convert(values, sourceIndexes, unlisted), osPaths);
}

std::vector<OSFilePath> OSFilePathConvertor::operator()(std::vector<std::string> const& values,
                                                        std::vector<std::size_t>& sourceIndexes,
                                                        std::vector<std::string>& osPaths,
                                                        std::vector<Unlisted>& unlisted) const
{
    std::vector<std::size_t> splitIndexes;
    std::vector<Unlisted> splitUnlisted;
    std::vector<Found> const split = convert(values, splitIndexes, splitUnlisted);
    sourceIndexes.clear();
    unlisted.clear();
    std::vector<Found> result;
    auto next = splitUnlisted.begin();
    // What the split found unlisted before the i-th split path, placed among the final results.
    auto const takeUnlistedBefore = [&](std::size_t i) {
        for (; next != splitUnlisted.end() && next->position <= i; ++next) {
            unlisted.push_back(*next);
            unlisted.back().position = result.size();
        }
    };
    for (std::size_t i = 0; i < split.size(); ++i) {
        takeUnlistedBefore(i);
        if (!split[i].isFolder) {
            result.push_back(split[i]);
            sourceIndexes.push_back(splitIndexes[i]);
            continue;
        }
        appendFilesBelow(split[i].path.isValid() ? split[i].path.getOSPath(OSFilePath::kPOSIXPath)
                                                 : absoluteText(split[i].osPath),
                         split[i].osPath, splitIndexes[i], result, unlisted);
        sourceIndexes.resize(result.size(), splitIndexes[i]);
    }
    takeUnlistedBefore(split.size());
    return paths(result, osPaths);
}

} // namespace Nimbrel::CommandLineTools
