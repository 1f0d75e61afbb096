// The simulated host's file paths ("AI File Path Suite"): each a POSIX path text ("" for the empty path).
// As a URL a path reads "file://" followed by the percent-encoded path, with a "/" after an existing folder;
// SetFromURL takes that form ("file:///folder/name"), also with "localhost" as host, and refuses anything else
// with kBadParameterErr.
#pragma once

#include "HostSDK/ASTypes.h"
#include "HostSim/Host.h"

#include <string>

namespace Nimbrel::HostSim {

class FilePaths : public Service {
public:
    // The POSIX text of a live path; throws HostError(kBadHandleErr) for anything else.
    std::string getPath(AIFilePathRef path) const;
    // A new path, owned by whoever receives the handle (for example a notification's data, disposed of by the
    // sender).
    AIFilePathRef makePath(std::string const& posixPath) { return paths.add(posixPath); }
    void disposePath(AIFilePathRef path) { paths.remove(path); }
    std::size_t getLiveCount() const { return paths.size(); }

    HandleTable<AIFilePathRef, std::string> paths;
};

// The URL text of a POSIX path, and back (throws HostError(kBadParameterErr) for a text of another form).
std::string pathToURL(std::string const& posixPath);
std::string urlToPath(std::string const& url);

} // namespace Nimbrel::HostSim
