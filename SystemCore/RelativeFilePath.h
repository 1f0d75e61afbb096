// A path relative to some folder: folder elements (names, or steps up written "..") and an optional file
// name. Parsed from text once, in the constructor, against the native item-name rules; it never touches
// the disk. It exists to be joined onto folders (FilePath::join) and to express the way from one path to
// another (FilePath::split). An absolute text, or an element the native rules reject, gives an invalid path.
#pragma once

#include "SystemCore/FilePath.h"

#include <string>

namespace Nimbrel::SystemCore {

class RelativeFilePath : public FilePath {
public:
    // The separator of the text form: kSlash "/" (what every caller uses) or kBackslash "\".
    enum PathType : int { kSlash = 0, kBackslash = 1 };

    // The empty, valid relative path (a folder path whose text is "").
    RelativeFilePath();
    // Parses `path`: "//", leading and inner "./" and "name/../" pairs go; steps up lead the list. A text
    // ending with the separator is a folder path; otherwise the last element is the file name.
    RelativeFilePath(std::string const& path, PathType type);
    RelativeFilePath(RelativeFilePath const& other);
    // A copy when `other` is relative; otherwise throws Exceptions::ImplementationMismatch.
    RelativeFilePath(FilePath const& other);
    RelativeFilePath& operator=(RelativeFilePath const& other);
    // Takes `other` when it is relative; otherwise makes this path invalid and throws
    // Exceptions::ImplementationMismatch.
    RelativeFilePath& operator=(FilePath const& other);
    ~RelativeFilePath() override;

    // The text with the separator of `type`; folders end with it. "" when invalid.
    std::string getPath(PathType type) const;
};

} // namespace Nimbrel::SystemCore
