#include "SystemCore/private/Posix/PreferencesImpl.h"

#include "SystemCore/Logging.h"
#include "SystemCore/PreferencesGroup.h"
#include "SystemCore/private/Posix/PreferencesGroupImpl.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Nimbrel::SystemCore::Posix {
namespace {

log4cxx::LoggerPtr logger() { return SystemCore::getLogger("preferences"); }

std::string programName()
{
    std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) name = "Nimbrel";
    return name;
}

// Creates every missing folder of `folder`, each readable by the user alone.
bool makeFolders(std::filesystem::path const& folder)
{
    std::filesystem::path partial;
    for (auto const& element : folder) {
        partial /= element;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writeAll(int fd, std::string const& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t const n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

PreferencesData::PreferencesData(std::filesystem::path file) : mFile(std::move(file)) {}

nlohmann::json& PreferencesData::values()
{
    if (!mLoaded) load();
    return mValues;
}

void PreferencesData::load()
{
    mLoaded = true;
    mValues = nlohmann::json::object();
    if (mFile.empty()) return;
    std::ifstream in(mFile, std::ios::binary);
    if (!in) return; // no file yet: an empty store
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_object()) {
        mValues = std::move(parsed);
    } else {
        LOG4CXX_WARN(logger(), "Preferences file " << mFile.string() << " holds no JSON object; starting empty");
    }
}

void PreferencesData::save()
{
    if (mFile.empty()) {
        LOG4CXX_WARN(logger(), "No folder for the preferences (neither XDG_CONFIG_HOME nor HOME is set)");
        return;
    }
    std::string const text = values().dump(1, '\t');
    auto const folder = mFile.parent_path();
    if (!makeFolders(folder)) {
        LOG4CXX_WARN(logger(), "Could not create the folder " << folder.string() << ": " << std::strerror(errno));
        return;
    }
    // A new file beside the old one, created with mode 0600, then renamed over it, so that a reader sees the
    // old or the new values and never a half-written file.
    std::string temporary = mFile.string() + ".XXXXXX";
    int const fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        LOG4CXX_WARN(logger(), "Could not create a file in " << folder.string() << ": " << std::strerror(errno));
        return;
    }
    bool const written = writeAll(fd, text) && ::fsync(fd) == 0;
    int const error = errno;
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), mFile.c_str()) != 0) {
        LOG4CXX_WARN(logger(), "Could not write the preferences file " << mFile.string() << ": "
                                   << std::strerror(written ? errno : error));
        ::unlink(temporary.c_str());
    }
}

PreferencesImpl::PreferencesImpl() : PreferencesImpl(getDefaultFile()) {}

PreferencesImpl::PreferencesImpl(std::filesystem::path file)
    : mData(std::make_shared<PreferencesData>(std::move(file)))
{
}

PreferencesImpl::~PreferencesImpl() = default;

void PreferencesImpl::load() { mData->load(); }

void PreferencesImpl::save() { mData->save(); }

PreferencesGroup PreferencesImpl::getBaseGroup()
{
    return PreferencesGroup("", new PreferencesGroupImpl(mData, "/", ""));
}

std::filesystem::path PreferencesImpl::getDefaultFile()
{
    std::filesystem::path folder;
    char const* config = std::getenv("XDG_CONFIG_HOME");
    char const* home = std::getenv("HOME");
    if (config && config[0] == '/') {
        folder = config;
    } else if (home && home[0] == '/') {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return folder / programName() / "preferences.json";
}

} // namespace Nimbrel::SystemCore::Posix
