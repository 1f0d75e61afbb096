// Native paths for the files and folders that the file-layer tests make in their temporary folders.
#pragma once

#include "SystemCore/OSFilePath.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace Nimbrel::Testing {

inline SystemCore::OSFilePath folderPath(std::filesystem::path const& path)
{
    std::string text = path.string();
    if (text.empty() || text.back() != '/') text += '/';
    return SystemCore::OSFilePath(text, SystemCore::Posix::FilePath::kPOSIXPath);
}

inline SystemCore::OSFilePath filePath(std::filesystem::path const& path)
{
    return SystemCore::OSFilePath(path.string(), SystemCore::Posix::FilePath::kPOSIXPath);
}

} // namespace Nimbrel::Testing

namespace Nimbrel::SystemCore {

// Readable paths in test failure messages.
inline void PrintTo(FilePath const& path, std::ostream* out)
{
    *out << (path.isValid() ? path.getAsString() : std::string("<invalid path>"));
}

} // namespace Nimbrel::SystemCore
