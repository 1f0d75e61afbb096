/*
 * Implements the file path suite over a handle table of strings holding POSIX paths, where the
 * empty string means an empty path. Each entry point runs its work inside Host::call under the
 * suite's name and its own name, and reaches the tables through host services. URL conversion
 * accepts only local file URLs and appends a slash for an existing folder. install registers
 * kTable under the suite name and version through HOSTSIM_SUITE_PROVIDER.
 */
#include "HostSim/FilePaths.h"

#include "HostSDK/AIFilePathSuite.h"
#include "HostSim/Strings.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/URLDecoder.h"
#include "SystemCore/URLEncoder.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace Nimbrel::HostSim {

std::string FilePaths::getPath(AIFilePathRef path) const
{
    auto const* value = paths.find(path);
    // An unknown handle throws instead of returning an error.
    if (value == nullptr) throw HostError(kBadHandleErr);
    return *value;
}

std::string pathToURL(std::string const& posixPath)
{
    if (posixPath.empty()) return std::string();
    std::string url = "file://" + SystemCore::Encodings::URLEncoder(true, true).process(posixPath);
    std::error_code error;
    // The error_code form means a failed check does not throw; the URL then just gets no slash.
    if (url.back() != '/' && std::filesystem::is_directory(posixPath, error)) url += '/';
    return url;
}

std::string urlToPath(std::string const& url)
{
    if (url.empty()) return std::string();
    std::string rest;
    if (url.rfind("file:///", 0) == 0) {
        rest = url.substr(7);
    } else if (url.rfind("file://localhost/", 0) == 0) {
        rest = url.substr(16);
    } else {
        throw HostError(kBadParameterErr);
    }
    std::string decoded;
    try {
        decoded = SystemCore::Encodings::URLDecoder().process(rest);
    } catch (SystemCore::Exceptions::BaseException const&) {
        throw HostError(kBadParameterErr);
    }
    // A decoded "%00" would give a path that cannot be passed to the system.
    if (decoded.find('\0') != std::string::npos) throw HostError(kBadParameterErr);
    return decoded;
}

namespace {

constexpr char const* kSuite = kAIFilePathSuite;

// A trailing "/" does not make another path.
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A lone "/" is kept, and "/a//" becomes "/a".
    return path;
}

ASErr NewFilePath(AIFilePathRef* path)
{
    return Host::call(kSuite, "NewFilePath", [&](Host& host) -> ASErr {
        if (path == nullptr) return kBadParameterErr;
        *path = host.service<FilePaths>().makePath(std::string());
        return kNoErr;
    });
}

ASErr DisposeFilePath(AIFilePathRef path)
{
    return Host::call(kSuite, "DisposeFilePath", [&](Host& host) -> ASErr {
        return host.service<FilePaths>().paths.remove(path) ? kNoErr : kBadHandleErr;
    });
}

ASErr CopyFilePath(AIFilePathRef source, AIFilePathRef target)
{
    return Host::call(kSuite, "CopyFilePath", [&](Host& host) -> ASErr {
        auto& paths = host.service<FilePaths>();
        // The source is read first, so an unknown source throws before the target is looked up.
        std::string const text = paths.getPath(source);
        auto* value = paths.paths.find(target);
        if (value == nullptr) return kBadHandleErr;
        *value = text;
        return kNoErr;
    });
}

ASErr SetFromPlatformSpecification(AIFilePathRef path, SPPlatformFileSpecification const* file)
{
    return Host::call(kSuite, "SetFromPlatformSpecification", [&](Host& host) -> ASErr {
        auto* value = host.service<FilePaths>().paths.find(path);
        if (value == nullptr) return kBadHandleErr;
        // No NUL within the buffer means the path is unterminated, and it is refused.
        if (file == nullptr || ::strnlen(file->path, sizeof(file->path)) == sizeof(file->path))
            return kBadParameterErr;
        *value = file->path;
        return kNoErr;
    });
}

ASErr GetAsPlatformSpecification(AIFilePathRef path, SPPlatformFileSpecification* file)
{
    return Host::call(kSuite, "GetAsPlatformSpecification", [&](Host& host) -> ASErr {
        std::string const text = host.service<FilePaths>().getPath(path);
        // Room is needed for the terminating NUL as well, so a path of exactly the buffer's size
        // is refused.
        if (file == nullptr || text.size() >= sizeof(file->path)) return kBadParameterErr;
        std::memcpy(file->path, text.c_str(), text.size() + 1);
        return kNoErr;
    });
}

ASErr SetFromURL(AIFilePathRef path, AIUnicodeStringRef url)
{
    return Host::call(kSuite, "SetFromURL", [&](Host& host) -> ASErr {
        // The URL is converted before the handle is looked up, so a malformed URL is reported even
        // for an unknown handle.
        std::string const text = urlToPath(host.service<Strings>().getUTF8(url));
        auto* value = host.service<FilePaths>().paths.find(path);
        if (value == nullptr) return kBadHandleErr;
        *value = text;
        return kNoErr;
    });
}

ASErr GetAsURL(AIFilePathRef path, AIUnicodeStringRef url)
{
    return Host::call(kSuite, "GetAsURL", [&](Host& host) -> ASErr {
        host.service<Strings>().setUTF8(url, pathToURL(host.service<FilePaths>().getPath(path)));
        return kNoErr;
    });
}

ASErr IsEmpty(AIFilePathRef path, ASBoolean* empty)
{
    return Host::call(kSuite, "IsEmpty", [&](Host& host) -> ASErr {
        // getPath runs before the null check, so an unknown handle is reported first.
        std::string const text = host.service<FilePaths>().getPath(path);
        if (empty == nullptr) return kBadParameterErr;
        *empty = text.empty();
        return kNoErr;
    });
}

ASErr IsEqual(AIFilePathRef first, AIFilePathRef second, ASBoolean* equal)
{
    return Host::call(kSuite, "IsEqual", [&](Host& host) -> ASErr {
        auto const& paths = host.service<FilePaths>();
        std::string const a = paths.getPath(first);
        std::string const b = paths.getPath(second);
        if (equal == nullptr) return kBadParameterErr;
        *equal = withoutTrailingSlash(a) == withoutTrailingSlash(b);
        return kNoErr;
    });
}

// The order must follow the fields of AIFilePathSuite.
AIFilePathSuite const kTable = {NewFilePath,  DisposeFilePath, CopyFilePath, SetFromPlatformSpecification,
                                GetAsPlatformSpecification, SetFromURL, GetAsURL, IsEmpty, IsEqual};

void install(Host& host) { host.suites().add(kAIFilePathSuite, kAIFilePathSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
