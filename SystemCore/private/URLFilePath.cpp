/*
 * Presents a URL as a FilePath by holding a URLFilePathImpl and reading protocol, node, port and
 * folder text from it, with empty or zero answers once the path is invalid. Converting from
 * another FilePath succeeds only when it is URL-backed too. The combineToFile family builds an
 * output file path from a target path and names. The list versions name the result after the part
 * that the input file names share.
 */
#include "SystemCore/URLFilePath.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/URLFilePathImpl.h"

namespace Nimbrel::SystemCore {

namespace {

// Null when the path is backed by another kind of implementation.
URLFilePathImpl const* asURL(FilePath const& path) { return dynamic_cast<URLFilePathImpl const*>(path.getImpl()); }

URLFilePath invalidURL() {
    URLFilePath result;
    result.makeInvalid();
    return result;
}

} // namespace

URLFilePath::URLFilePath() : FilePath(std::make_unique<URLFilePathImpl>()) {}

URLFilePath::URLFilePath(std::string const& text) : FilePath(std::make_unique<URLFilePathImpl>(text)) {}

URLFilePath::URLFilePath(URLFilePath const& other) : FilePath(other) {}

URLFilePath::URLFilePath(FilePath const& other) : FilePath(std::make_unique<URLFilePathImpl>()) {
    URLFilePathImpl const* url = asURL(other);
    // The implementation is cloned, so the two paths never share one.
    if (url == nullptr) throw Exceptions::ImplementationMismatch();
    setImpl(std::unique_ptr<FilePathImpl>(url->clone()));
}

URLFilePath& URLFilePath::operator=(URLFilePath const& other) {
    FilePath::operator=(other);
    return *this;
}

URLFilePath& URLFilePath::operator=(FilePath const& other) {
    if (this == &other) return *this;
    URLFilePathImpl const* url = asURL(other);
    // A failed assignment leaves this path invalid before it throws.
    if (url == nullptr) {
        makeInvalid();
        throw Exceptions::ImplementationMismatch();
    }
    setImpl(std::unique_ptr<FilePathImpl>(url->clone()));
    return *this;
}

URLFilePath::~URLFilePath() = default;

std::string URLFilePath::getPath() const { return isValid() ? asURL(*this)->getPath() : std::string(); }

std::string URLFilePath::getProtocol() const { return isValid() ? asURL(*this)->getProtocol() : std::string(); }

std::string URLFilePath::getNode() const { return isValid() ? asURL(*this)->getNode() : std::string(); }

std::uint32_t URLFilePath::getPort(bool useDefaultPort) const {
    if (!isValid()) return 0;
    std::uint32_t const port = asURL(*this)->getPort();
    if (port != 0 || !useDefaultPort) return port;
    std::string const protocol = getProtocol();
    if (protocol == "http") return 80;
    if (protocol == "https") return 443;
    if (protocol == "ftp") return 21;
    return 0;
}

std::string URLFilePath::getFolderPath(bool withFile) const {
    return isValid() ? asURL(*this)->getFolderPath(withFile) : std::string();
}

URLFilePath URLFilePath::combineToFile(URLFilePath const& path, std::string const& name,
                                       std::string const& extension) const {
    std::string newName = name;
    std::string newExtension = extension;
    // A file name and extension in path win over the given ones, so a target path that ends in a
    // file fixes the output name; an extension that is a lone dot is ignored.
    if (path.isFile()) {
        std::string const pathName = path.getFileNameWithoutExtension();
        if (!pathName.empty()) newName = pathName;
        std::string const pathExtension = path.getExtension();
        if (!pathExtension.empty() && pathExtension != ".") newExtension = pathExtension;
    }
    // An absolute path is taken as is; a relative one goes through join first.
    URLFilePath result = path.isAbsolute() ? path : URLFilePath(join(path));
    std::string fileName = newName + newExtension;
    // Trailing dots are dropped unless the combined name equals this path's own file name, so name
    // x with extension . gives x.
    if (fileName != getFileName()) {
        while (!fileName.empty() && fileName.back() == '.') fileName.pop_back();
    }
    return URLFilePath(result.toFile(fileName));
}

URLFilePath URLFilePath::combineToFile(URLFilePath const& path, std::string const& extension) const {
    return combineToFile(path, getFileNameWithoutExtension(), extension);
}

URLFilePath URLFilePath::combineToFile(URLFilePath const& path) const {
    return combineToFile(path, getFileNameWithoutExtension(), getExtension());
}

URLFilePath URLFilePath::combineToFile(std::vector<URLFilePath> paths, URLFilePath const& path,
                                       std::string const& name, std::string const& extension) {
    // An empty list gives an invalid path.
    if (paths.empty()) return invalidURL();
    std::string commonStart;
    std::string commonEnd;
    getCommonPartFromNames(paths, commonStart, commonEnd);
    // The base file is named from the shared start and end of the input names plus the first
    // path's extension.
    URLFilePath const base(paths.front().toFile(commonStart + commonEnd + paths.front().getExtension()));
    return base.combineToFile(path, name, extension);
}

URLFilePath URLFilePath::combineToFile(std::vector<URLFilePath> paths, URLFilePath const& path,
                                       std::string const& extension) {
    if (paths.empty()) return invalidURL();
    std::string commonStart;
    std::string commonEnd;
    getCommonPartFromNames(paths, commonStart, commonEnd);
    return combineToFile(paths, path, commonStart + commonEnd, extension);
}

URLFilePath URLFilePath::combineToFile(std::vector<URLFilePath> paths, URLFilePath const& path) {
    if (paths.empty()) return invalidURL();
    std::string const extension = paths.front().getExtension();
    return combineToFile(std::move(paths), path, extension);
}

void URLFilePath::getCommonPartFromNames(std::vector<URLFilePath> paths, std::string& commonStart,
                                         std::string& commonEnd) {
    // The pointers point into the by-value copy, which lives for the whole call.
    std::vector<FilePath*> pointers;
    for (URLFilePath& path : paths) pointers.push_back(&path);
    FilePath::getCommonPartFromNames(pointers, commonStart, commonEnd);
}

} // namespace Nimbrel::SystemCore
