/*
 * A store owns one PreferencesData and hands it to every group it makes, so all groups see and
 * change the same JSON object in memory. The data reads its file lazily, on the first call of
 * values(), or at once when load is called. Save writes the whole object to a temporary file,
 * flushes it and renames it over the old file.
 */
#include "SystemCore/private/Posix/PreferencesImpl.h"

#include "SystemCore/Logging.h"
#include "SystemCore/PreferencesGroup.h"
#include "SystemCore/private/Posix/FileSystem.h"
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
    // The name becomes one folder of the file's path, so an empty name, ".", ".." or a name
    // holding a slash falls back to "Nimbrel".
    std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) name = "Nimbrel";
    return name;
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
    // Marked first, so a missing or unreadable file is not read again at every use; the reset also
    // drops any values not yet saved.
    mLoaded = true;
    mValues = nlohmann::json::object();
    if (mFile.empty()) return;
    std::ifstream in(mFile, std::ios::binary);
    if (!in) return; // no file yet: an empty store
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions gives a discarded value on bad text; that is no object, so it
    // ends in the warning below.
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_object()) {
        mValues = std::move(parsed);
    } else {
        NIMBREL_LOG_WARN(logger(), "Preferences file " << mFile.string() << " holds no JSON object; starting empty");
    }
}

void PreferencesData::save()
{
    if (mFile.empty()) {
        NIMBREL_LOG_WARN(logger(), "No folder for the preferences (neither XDG_CONFIG_HOME nor HOME is set)");
        return;
    }
    // values() loads the file first when nothing was read yet, so a save before any use keeps the
    // file's values.
    std::string const text = values().dump(1, '\t');
    auto const folder = mFile.parent_path();
    // Missing folders are made readable by the user alone.
    if (int const error = FileSystem::makeFolders(folder.string(), 0700); error != 0) {
        NIMBREL_LOG_WARN(logger(), "Could not create the folder " << folder.string() << ": " << std::strerror(error));
        return;
    }
    // A new file beside the old one, created with mode 0600, then renamed over it, so that a reader sees the
    // old or the new values and never a half-written file.
    std::string temporary = mFile.string() + ".XXXXXX";
    int const fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        NIMBREL_LOG_WARN(logger(), "Could not create a file in " << folder.string() << ": " << std::strerror(errno));
        return;
    }
    int error = FileSystem::writeAll(fd, text);
    // Flushed before the rename, so the name never leads to a file whose content is not yet on
    // disk.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    bool const written = error == 0;
    // close runs first and always, and rename runs only when everything before it succeeded. When
    // the writing succeeded, errno comes from close or rename; otherwise the saved error is
    // reported. The temporary file is removed on each failing path.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), mFile.c_str()) != 0) {
        NIMBREL_LOG_WARN(logger(), "Could not write the preferences file " << mFile.string() << ": "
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
    // Only absolute paths count: with XDG_CONFIG_HOME unset and HOME=/home/user, a program "edit"
    // keeps /home/user/.config/edit/preferences.json.
    if (config && config[0] == '/') {
        folder = config;
    } else if (home && home[0] == '/') {
        folder = std::filesystem::path(home) / ".config";
    } else {
        // An empty path makes an empty store whose save only logs a warning.
        return {};
    }
    return folder / programName() / "preferences.json";
}

} // namespace Nimbrel::SystemCore::Posix
