/*
 * Checks and repairs single path-component names for the local file system, counting length in
 * wide characters after decoding UTF-8. Folder names follow the file-name rules, and extensions
 * are handled as file names that begin with a dot.
 */
#include "SystemCore/private/Posix/FSItemNameDelegate.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/UTFSupport.h"

namespace Nimbrel::SystemCore::Posix {

namespace {

// Counted in wide characters, not bytes, so 255 characters that each take several UTF-8 bytes
// still pass.
constexpr std::size_t kMaxNameLength = 255;

bool isForbidden(wchar_t c) { return c == L'/' || c == L':' || c == L'\0'; }

} // namespace

// Made on first use, so that paths built while other static objects start up find it ready.
std::shared_ptr<SystemCore::FSItemNameDelegate> FSItemNameDelegate::getDefaultInstance() {
    static std::shared_ptr<SystemCore::FSItemNameDelegate> const sDefaultInstance =
        std::make_shared<FSItemNameDelegate>();
    return sDefaultInstance;
}

bool FSItemNameDelegate::isValidFileName(std::string const& name) const {
    // These cases are decided before any decoding.
    if (name.empty() || name == "." || name == "..") return false;
    std::wstring wide;
    try {
        wide = UTFSupport::UTF8ToWide(name);
    } catch (Exceptions::IllegalData const&) {
        return false;
    }
    if (wide.size() > kMaxNameLength) return false;
    for (wchar_t c : wide) {
        if (isForbidden(c)) return false;
    }
    return true;
}

bool FSItemNameDelegate::isValidFolderName(std::string const& name) const { return isValidFileName(name); }

bool FSItemNameDelegate::isValidExtension(std::string const& extension) const {
    if (extension.empty() || extension[0] != '.') return false;
    return isValidFileName(extension);
}

std::string FSItemNameDelegate::fixFileName(std::string const& name, char replacement) const {
    std::wstring wide;
    try {
        wide = UTFSupport::UTF8ToWide(name);
    } catch (Exceptions::IllegalData const&) {
        // Undecodable input is repaired with the replacement byte and then decoded again.
        wide = UTFSupport::UTF8ToWide(UTFSupport::replaceIllegalUTF8Characters(name, std::string(1, replacement)));
    }
    if (wide.size() > kMaxNameLength) wide.resize(kMaxNameLength);
    // Goes through unsigned char so that a replacement byte above 127 becomes a code point from
    // 128 to 255, not a negative value.
    wchar_t const r = static_cast<wchar_t>(static_cast<unsigned char>(replacement));
    if (wide.empty() || wide == L".") {
        wide = std::wstring(1, r);
    } else if (wide == L"..") {
        wide = std::wstring(2, r);
    }
    for (wchar_t& c : wide) {
        if (isForbidden(c)) c = r;
    }
    return UTFSupport::wideToUTF8(wide);
}

std::string FSItemNameDelegate::fixFolderName(std::string const& name, char replacement) const {
    return fixFileName(name, replacement);
}

std::string FSItemNameDelegate::fixExtension(std::string const& extension, char replacement) const {
    if (extension.empty()) return ".";
    std::string const fixed = fixFileName(extension, replacement);
    // fixFileName keeps a leading dot, so ".pdf" comes back as it was.
    if (!fixed.empty() && fixed[0] == '.') return fixed;
    // Prefixing the dot could pass 255 characters, so the text is first cut to 254. For example,
    // 255 characters "pdf…" give "." plus 254 of them. The byte size is a quick pre-check, since
    // fewer than 255 bytes means fewer than 255 characters.
    if (fixed.size() >= kMaxNameLength) {
        std::wstring wide = UTFSupport::UTF8ToWide(fixed);
        if (wide.size() > kMaxNameLength - 1) wide.resize(kMaxNameLength - 1);
        return "." + UTFSupport::wideToUTF8(wide);
    }
    return "." + fixed;
}

std::string FSItemNameDelegate::getExtension(std::string const& name) const {
    std::size_t const dot = name.rfind('.');
    // A dot at position 0 is part of the name, not an extension.
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot);
}

} // namespace Nimbrel::SystemCore::Posix
