/*
 * Simulates the folders suite. The Folders service maps folder types to real paths and starts with
 * only the frameworks folder. FindFolder looks up the requested type and writes its path into a
 * file path object held by the FilePaths service, creating the folder on disk first when asked.
 * The suite table is registered through the provider macro.
 */
#include "HostSim/Folders.h"

#include "HostSim/FilePaths.h"

#include <system_error>

namespace Nimbrel::HostSim {

Folders::Folders() : folders{{kAIApplicationFrameworksFolderType, HOSTSIM_FRAMEWORKS_FOLDER}} {}

namespace {

ASErr FindFolder(AIFolderType type, ASBoolean createFolder, AIFilePathRef folder)
{
    return Host::call(kAIFoldersSuite, "FindFolder", [&](Host& host) -> ASErr {
        auto const& folders = host.service<Folders>().folders;
        auto const found = folders.find(type);
        if (found == folders.end()) return kBadParameterErr;
        auto* path = host.service<FilePaths>().paths.find(folder);
        if (path == nullptr) return kBadHandleErr;
        // create_directories reports no error for a folder that already exists, so only a real
        // failure becomes kHostInternalErr.
        if (createFolder) {
            std::error_code error;
            std::filesystem::create_directories(found->second, error);
            if (error) return kHostInternalErr;
        }
        *path = found->second.string();
        return kNoErr;
    });
}

AIFoldersSuite const kTable = {FindFolder};

void install(Host& host) { host.suites().add(kAIFoldersSuite, kAIFoldersSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
