#include "CommandLineTools/AsOSFilePath.h"

#include "SystemCore/OSFolderContents.h"
#include "SystemCore/OSFolderTreeContents.h"

#include <filesystem>
#include <system_error>

namespace Nimbrel::CommandLineTools {
namespace {

using SystemCore::OSFilePath;

// A relative text is taken relative to the current folder.
std::string absoluteText(std::string const& text)
{
    if (text.front() == '/') return text;
    std::error_code error;
    std::string const current = std::filesystem::current_path(error).string();
    if (error) return std::string();
    return current + "/" + text;
}

// The name an entry of a listing is matched by: a file's or a folder's name (links count as what they point
// to), nothing for anything else.
std::string entryName(OSFilePath const& entry)
{
    if (entry.isFile()) return entry.getFileName();
    if (entry.isFolder()) return entry.isSymbolicLink() ? entry.getFileName() : entry.getFolderName();
    return std::string();
}

bool hasPrefixAndSuffix(std::string const& name, std::string const& prefix, std::string const& suffix)
{
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One text, one or more paths: a literal path, or the entries of a folder that a "*" in the name matches.
std::vector<OSFilePath> splitIntoPaths(std::string const& text)
{
    if (text.empty()) return {};
    if (text.find('*') == std::string::npos) return {createOSFilePath(text)};

    // A file that exists under this very name is meant, even when its name holds a "*".
    OSFilePath const literal = createOSFilePath(text);
    if (literal.isFile() && literal.doesExist()) return {literal};

    auto const slash = text.rfind('/');
    std::string const folderPart = slash == std::string::npos ? std::string(".") : text.substr(0, slash);
    std::string const namePart = slash == std::string::npos ? text : text.substr(slash + 1);
    auto const star = namePart.find('*');
    if (star == std::string::npos) return {literal};
    std::string const prefix = namePart.substr(0, star);
    std::string const suffix = namePart.substr(star + 1);

    std::vector<OSFilePath> result;
    SystemCore::OSFolderContents const listing(createOSFilePath(folderPart + "/"),
                                               SystemCore::OSFolderContents::kPlainListing);
    for (auto it = listing.begin(), end = listing.end(); it != end; ++it) {
        OSFilePath const entry = *it;
        if (hasPrefixAndSuffix(entryName(entry), prefix, suffix)) result.push_back(entry);
    }
    return result;
}

std::vector<OSFilePath> convert(std::vector<std::string> const& values, std::vector<std::size_t>& sourceIndexes)
{
    sourceIndexes.clear();
    std::vector<OSFilePath> result;
    for (std::size_t k = 0; k < values.size(); ++k) {
        for (auto& path : splitIntoPaths(values[k])) {
            result.push_back(path);
            sourceIndexes.push_back(k);
        }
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
                                                                   std::vector<std::size_t>& sourceIndexes) const
{
    return convert(values, sourceIndexes);
}

std::vector<OSFilePath> OSFilePathConvertor::operator()(std::vector<std::string> const& values,
                                                        std::vector<std::size_t>& sourceIndexes) const
{
    std::vector<std::size_t> splitIndexes;
    std::vector<OSFilePath> const paths = convert(values, splitIndexes);
    sourceIndexes.clear();
    std::vector<OSFilePath> result;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i].isFolder()) {
            result.push_back(paths[i]);
            sourceIndexes.push_back(splitIndexes[i]);
            continue;
        }
        SystemCore::OSFolderTreeContents tree(paths[i], SystemCore::OSFolderContents::kPlainListing);
        tree.setFileNamePattern(".*");
        tree.setFollowSymbolicLinks(false);
        for (auto it = tree.begin(), end = tree.end(); it != end; ++it) {
            OSFilePath const item = *it;
            if (!item.isFile()) continue;
            result.push_back(item);
            sourceIndexes.push_back(splitIndexes[i]);
        }
    }
    return result;
}

} // namespace Nimbrel::CommandLineTools
