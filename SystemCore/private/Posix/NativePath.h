// Access to the native implementation of a path handed to the native file layer.
#pragma once

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/Posix/FilePathImpl.h"

namespace Nimbrel::SystemCore::Posix {

// The native implementation of `path`; throws Exceptions::ImplementationMismatch for another kind.
inline FilePathImpl const& nativeImpl(SystemCore::FilePathImpl const& path)
{
    auto const* native = dynamic_cast<FilePathImpl const*>(&path);
    if (native == nullptr) throw Exceptions::ImplementationMismatch();
    return *native;
}

inline FilePathImpl& nativeImpl(SystemCore::FilePathImpl& path)
{
    auto* native = dynamic_cast<FilePathImpl*>(&path);
    if (native == nullptr) throw Exceptions::ImplementationMismatch();
    return *native;
}

// Whether `path` is of the native kind.
inline bool isNative(SystemCore::FilePathImpl const& path)
{
    return dynamic_cast<FilePathImpl const*>(&path) != nullptr;
}

// The POSIX text of a native implementation; "" when it is invalid.
inline std::string osPathOf(FilePathImpl const& path)
{
    return path.isValid() ? path.getOSPath(FilePath::kPOSIXPath) : std::string();
}

} // namespace Nimbrel::SystemCore::Posix
