// The item-name rules of URL paths: every file and folder name is accepted and comes back unchanged from
// the fix operations; an extension is the rest of a name from its last "." on (a leading "." counts).
#pragma once

#include "SystemCore/FSItemNameDelegate.h"

namespace Nimbrel::SystemCore {

class URLItemNameDelegate : public FSItemNameDelegate {
public:
    // The process-wide instance that every URL path holds.
    static std::shared_ptr<FSItemNameDelegate> getDefaultInstance();

    bool isValidFileName(std::string const& name) const override;   // always true
    bool isValidFolderName(std::string const& name) const override;  // always true
    // True when the extension is not empty and begins with ".".
    bool isValidExtension(std::string const& extension) const override;
    std::string fixFileName(std::string const& name, char replacement) const override;
    std::string fixFolderName(std::string const& name, char replacement) const override;
    // "" gives "."; an extension without a leading "." gets one put in front. No length limit.
    std::string fixExtension(std::string const& extension, char replacement) const override;
    // The rest of the name from its last "." on; "" when there is none. ".profile" gives ".profile".
    std::string getExtension(std::string const& name) const override;
};

} // namespace Nimbrel::SystemCore
