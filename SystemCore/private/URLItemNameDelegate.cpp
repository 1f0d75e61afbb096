/*
 * Name rules for URL items: every file and folder name is accepted and returned unchanged, while
 * extensions are held with a leading dot. All callers of getDefaultInstance share one instance.
 */
#include "SystemCore/URLItemNameDelegate.h"

namespace Nimbrel::SystemCore {

std::shared_ptr<FSItemNameDelegate> URLItemNameDelegate::getDefaultInstance() {
    static std::shared_ptr<FSItemNameDelegate> const sDefaultInstance = std::make_shared<URLItemNameDelegate>();
    return sDefaultInstance;
}

bool URLItemNameDelegate::isValidFileName(std::string const&) const { return true; }

bool URLItemNameDelegate::isValidFolderName(std::string const& name) const { return isValidFileName(name); }

bool URLItemNameDelegate::isValidExtension(std::string const& extension) const {
    return !extension.empty() && extension[0] == '.';
}

std::string URLItemNameDelegate::fixFileName(std::string const& name, char) const { return name; }

std::string URLItemNameDelegate::fixFolderName(std::string const& name, char replacement) const {
    return fixFileName(name, replacement);
}

// An empty extension becomes "." and "txt" becomes ".txt"; one already starting with a dot is
// returned as it is.
std::string URLItemNameDelegate::fixExtension(std::string const& extension, char) const {
    if (extension.empty()) return ".";
    if (extension[0] == '.') return extension;
    return "." + extension;
}

// The extension runs from the last dot to the end: "a.tar.gz" gives ".gz", "notes." gives "." and
// a name without a dot gives "".
std::string URLItemNameDelegate::getExtension(std::string const& name) const {
    std::size_t const dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return name.substr(dot);
}

} // namespace Nimbrel::SystemCore
