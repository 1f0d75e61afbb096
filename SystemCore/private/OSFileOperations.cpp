/*
 * Creates a folder through the base FilePath operation. On success it returns the child path built
 * from the parent and name, and otherwise an invalid OSFilePath.
 */
#include "SystemCore/OSFileOperations.h"

#include "SystemCore/OSFilePath.h"

namespace Nimbrel::SystemCore {

OSFileOperations::OSFileOperations() = default;

OSFilePath OSFileOperations::createFolder(OSFilePath const& parent, std::string const& name)
{
    FilePath const created = FileOperations::createFolder(static_cast<FilePath const&>(parent), name);
    if (!created.isValid()) return OSFilePath();
    return OSFilePath(parent.toFolder(name));
}

} // namespace Nimbrel::SystemCore
