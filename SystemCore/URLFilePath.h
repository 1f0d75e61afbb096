// A path written as a URL text: protocol, node, port, folder elements and a file name, all held decoded
// and written back percent-encoded ("smb://server:445/a/b%20c/d.txt", "file:///Root/home/x.txt", the
// relative "../x/y.txt"). It never touches a file system except when converted to or from a native path
// (FilePath::convert) and in normalize(): it always exists, has no links and reports no errors.
// Decoded elements that could change what a native path names ("/", NUL, "." or "..") are refused when
// the path is converted into a native or relative path; such a conversion fails.
#pragma once

#include "SystemCore/FilePath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class URLFilePath : public FilePath {
public:
    // A valid, empty, relative URL path.
    URLFilePath();
    // Parses `text`; a text that cannot be read (a malformed escape, a protocol followed by a relative
    // path, an absolute path starting with a step up, a port out of range) gives an invalid path.
    URLFilePath(std::string const& text);
    URLFilePath(URLFilePath const& other);
    // A copy when `other` is a URL path; otherwise throws Exceptions::ImplementationMismatch. Native and
    // relative paths become URL paths through FilePath::convert.
    URLFilePath(FilePath const& other);
    URLFilePath& operator=(URLFilePath const& other);
    // Takes `other` when it is a URL path; otherwise makes this path invalid and throws
    // Exceptions::ImplementationMismatch.
    URLFilePath& operator=(FilePath const& other);
    ~URLFilePath() override;

    // ---- Getters: "" or 0 for an invalid path ----
    // The whole URL text.
    std::string getPath() const;
    std::string getProtocol() const;
    std::string getNode() const;
    // The port of the text; with `useDefaultPort`, a missing port is 80 for "http", 443 for "https",
    // 21 for "ftp".
    std::uint32_t getPort(bool useDefaultPort) const;
    // The text without protocol, node and port.
    std::string getFolderPath(bool withFile) const;

    // ---- Output names from input names ----
    // `path` (joined onto this path when relative) moved to the file `name` + `extension`; a file `path`
    // gives its own name and extension. Trailing "." are removed from a name that differs from this one's.
    URLFilePath combineToFile(URLFilePath const& path, std::string const& name,
                              std::string const& extension) const;
    URLFilePath combineToFile(URLFilePath const& path, std::string const& extension) const;
    URLFilePath combineToFile(URLFilePath const& path) const;
    // The same with the common part of the names of `paths` as this path's name; invalid for no paths.
    static URLFilePath combineToFile(std::vector<URLFilePath> paths, URLFilePath const& path,
                                     std::string const& name, std::string const& extension);
    static URLFilePath combineToFile(std::vector<URLFilePath> paths, URLFilePath const& path,
                                     std::string const& extension);
    static URLFilePath combineToFile(std::vector<URLFilePath> paths, URLFilePath const& path);
    static void getCommonPartFromNames(std::vector<URLFilePath> paths, std::string& commonStart,
                                       std::string& commonEnd);
};

} // namespace Nimbrel::SystemCore
