// The simulated host's well-known folders ("AI Folders Suite"): the folder of each AIFolderType the host
// names. The application's frameworks folder is where the build puts the simulated panel runtime
// (libPlugPlug.so); tests may point any type elsewhere, or remove it so that FindFolder answers
// kBadParameterErr.
#pragma once

#include "HostSDK/AIFoldersSuite.h"
#include "HostSim/Host.h"

#include <filesystem>
#include <map>

namespace Nimbrel::HostSim {

class Folders : public Service {
public:
    Folders();

    std::map<AIFolderType, std::filesystem::path> folders;
};

} // namespace Nimbrel::HostSim
