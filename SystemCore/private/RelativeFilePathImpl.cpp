/*
 * Parses relative path text into folder elements and a file name, and writes it back with either
 * separator. The constructor checks each segment against the item-name rules, then splitPath folds
 * away "." steps and "name/.." pairs. Steps up left at the start are kept as empty elements.
 * Navigation edits the element list in place, and makePath turns empty elements back into "..".
 * Nothing here reads the file system: existence checks answer fixed values and conversions fail.
 */
#include "SystemCore/private/RelativeFilePathImpl.h"

#include "SystemCore/StringFormattable.h"
#include "SystemCore/URLFilePath.h"
#include "SystemCore/private/Posix/FSItemNameDelegate.h"

#include <algorithm>

namespace Nimbrel::SystemCore {

namespace {

bool isDotStep(std::string const& segment) { return segment == "." || segment == ".."; }

// Replaces every occurrence of `from` by `to`, one at a time from the left, until none is left.
void replaceRepeatedly(std::string& s, std::string const& from, std::string const& to) {
    // Searches again from the start after each replacement, so "///" becomes "/" in two passes.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from)) s.replace(at, from.size(), to);
}

// Splits a cleaned "/"-separated text into folder elements and a file name.
void splitPath(std::string s, std::vector<std::string>& elements, std::string& fileName) {
    replaceRepeatedly(s, "//", "/");
    while (s.compare(0, 2, "./") == 0) s.erase(0, 2);
    replaceRepeatedly(s, "/./", "/");

    // "name/../" pairs go, left to right; steps up that lead the text stay.
    std::size_t const searchStart = 0;
    std::size_t from = searchStart;
    // Example: in "a/b/../c/d.txt" the match after "b" erases "b/../" and the search restarts from
    // 0, leaving "a/c/d.txt". In "a/../../b" the pair "a/../" goes, leaving "../b", whose leading
    // step up stays.
    for (std::size_t match = s.find("/../", from); match != std::string::npos; match = s.find("/../", from)) {
        std::size_t const slashBefore = match == 0 ? std::string::npos : s.rfind('/', match - 1);
        std::size_t const elementStart = slashBefore == std::string::npos ? 0 : slashBefore + 1;
        // An element that is itself ".." cannot be cancelled, so the search moves past it.
        if (s.compare(elementStart, match - elementStart, "..") == 0) {
            from = match + 3;
            continue;
        }
        s.erase(elementStart, match + 4 - elementStart);
        from = searchStart;
    }

    fileName.clear();
    // Text after the last slash is the file name; text ending in "/" names a folder and leaves
    // fileName empty.
    if (!s.empty() && s.back() != '/') {
        std::size_t const lastSlash = s.rfind('/');
        std::size_t const nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
        fileName = s.substr(nameStart);
        s.erase(nameStart);
    }
    elements.clear();
    std::size_t start = 0;
    for (std::size_t slash = s.find('/'); slash != std::string::npos; slash = s.find('/', start)) {
        std::string const piece = s.substr(start, slash - start);
        // Empty pieces are skipped and ".." becomes an empty element: "../x/y" gives elements ["",
        // "x"] and file name "y".
        if (!piece.empty()) elements.push_back(piece == ".." ? std::string() : piece);
        start = slash + 1;
    }
}

} // namespace

RelativeFilePathImpl::RelativeFilePathImpl() : FilePathImpl(Posix::FSItemNameDelegate::getDefaultInstance()) {}

RelativeFilePathImpl::RelativeFilePathImpl(std::string const& path, RelativeFilePath::PathType type)
    : RelativeFilePathImpl() {
    char const separator = type == RelativeFilePath::kBackslash ? '\\' : '/';
    // A leading separator marks an absolute path, which makes the result invalid.
    if (!path.empty() && path.front() == separator) {
        mValid = false;
        return;
    }
    std::size_t start = 0;
    // Using <= lets a trailing separator produce a final empty segment, which is accepted.
    while (start <= path.size()) {
        std::size_t const end = path.find(separator, start);
        bool const last = end == std::string::npos;
        std::string const segment = path.substr(start, last ? std::string::npos : end - start);
        // A segment passes when it is empty, "." or "..", a valid folder name, or, for the last
        // one only, a valid file name.
        if (!segment.empty() && !isDotStep(segment) && !isValidFolderName(segment) &&
            !(last && isValidFileName(segment))) {
            mValid = false;
            return;
        }
        if (last) break;
        start = end + 1;
    }
    // Backslash text is converted to slashes first, since splitPath only splits on "/".
    if (type == RelativeFilePath::kBackslash) {
        std::string copy = path;
        std::replace(copy.begin(), copy.end(), '\\', '/');
        splitPath(copy, mElements, mFileName);
    } else if (type == RelativeFilePath::kSlash) {
        splitPath(path, mElements, mFileName);
    }
}

RelativeFilePathImpl::RelativeFilePathImpl(RelativeFilePathImpl const& other)
    : FilePathImpl(other), mElements(other.mElements), mFileName(other.mFileName), mValid(other.mValid) {}

RelativeFilePathImpl& RelativeFilePathImpl::operator=(RelativeFilePathImpl const& other) {
    FilePathImpl::operator=(other);
    mElements = other.mElements;
    mFileName = other.mFileName;
    mValid = other.mValid;
    return *this;
}

RelativeFilePathImpl::~RelativeFilePathImpl() = default;

FilePathImpl* RelativeFilePathImpl::clone() const { return new RelativeFilePathImpl(*this); }

bool RelativeFilePathImpl::operator==(FilePathImpl const& other) const {
    auto const* relative = dynamic_cast<RelativeFilePathImpl const*>(&other);
    return relative != nullptr && baseEqual(other) && mElements == relative->mElements &&
           mFileName == relative->mFileName;
}

bool RelativeFilePathImpl::operator!=(FilePathImpl const& other) const { return !(*this == other); }

bool RelativeFilePathImpl::operator<(FilePathImpl const& other) const {
    auto const* relative = dynamic_cast<RelativeFilePathImpl const*>(&other);
    if (relative == nullptr) return false;
    // Orders by the element lists compared lexicographically, then by file name; against another
    // implementation kind it returns false.
    if (mElements != relative->mElements) return mElements < relative->mElements;
    return mFileName < relative->mFileName;
}

void RelativeFilePathImpl::synchronize() const {}

std::shared_ptr<Formattable> RelativeFilePathImpl::getLastError() const {
    return std::make_shared<StringFormattable>(std::string());
}

std::string RelativeFilePathImpl::getAsString() const { return makePath(true, RelativeFilePath::kSlash); }

bool RelativeFilePathImpl::isValid() const { return mValid; }

void RelativeFilePathImpl::makeInvalid() { mValid = false; }

void RelativeFilePathImpl::toFile(std::string const& name) { mFileName = name; }

void RelativeFilePathImpl::toFolder(std::string const& name) { mElements.push_back(name); }

void RelativeFilePathImpl::toParentFolder() {
    // Going up from an empty path, or from one that already ends in a step up, adds another step:
    // [] gives [""], written "../", while [a] gives [].
    if (mElements.empty() || mElements.back().empty()) {
        mElements.emplace_back();
    } else {
        mElements.pop_back();
    }
}

void RelativeFilePathImpl::toEnclosingFolderOfFile() { mFileName.clear(); }

void RelativeFilePathImpl::resolveSymbolicLink() {}

bool RelativeFilePathImpl::convertFrom(FilePathImpl const&) {
    synchronize();
    return false;
}

bool RelativeFilePathImpl::convertInto(FilePathImpl&) const { return false; }

void RelativeFilePathImpl::split(FilePathImpl const& base, FilePathImpl& result) const {
    // A base of another kind makes result invalid; otherwise result.baseFolderSplit does the work.
    if (dynamic_cast<RelativeFilePathImpl const*>(&base) == nullptr) {
        result.makeInvalid();
        return;
    }
    result.baseFolderSplit(*this, base);
}

void RelativeFilePathImpl::intersect(FilePathImpl const&) { makeInvalid(); }

std::vector<std::string> RelativeFilePathImpl::getFolderPathElements() const { return mElements; }

bool RelativeFilePathImpl::doesExist() const { return true; }

bool RelativeFilePathImpl::doesSubFolderExist(std::string const&) const { return false; }

std::string RelativeFilePathImpl::getFileName() const { return mFileName; }

std::string RelativeFilePathImpl::getFolderName() const {
    // This can be the empty element that stands for a step up.
    return mElements.empty() ? std::string() : mElements.back();
}

bool RelativeFilePathImpl::isFolder() const { return mFileName.empty(); }

bool RelativeFilePathImpl::isFile() const { return !mFileName.empty(); }

bool RelativeFilePathImpl::isSymbolicLink() const { return false; }

URLFilePath RelativeFilePathImpl::getSymbolicLink() const {
    URLFilePath result;
    result.makeInvalid();
    return result;
}

bool RelativeFilePathImpl::isAbsolute() const { return false; }

void RelativeFilePathImpl::normalize() {}

std::string RelativeFilePathImpl::getPath(RelativeFilePath::PathType type) const { return makePath(true, type); }

std::string RelativeFilePathImpl::makePath(bool withFileName, RelativeFilePath::PathType type) const {
    if (!mValid) return {};
    char const separator = type == RelativeFilePath::kBackslash ? '\\' : '/';
    std::string text;
    for (std::string const& element : mElements) {
        // Example: elements ["", "x"] and file "y" with kBackslash give "..\x\y"; an invalid path
        // gives the empty text.
        text += element.empty() ? std::string("..") : element;
        text += separator;
    }
    if (withFileName) text += mFileName;
    return text;
}

} // namespace Nimbrel::SystemCore
