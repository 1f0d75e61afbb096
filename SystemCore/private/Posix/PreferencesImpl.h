// The library's own preferences store: every value in memory, keyed by its group path and keyword
// ("/Width", "/View/Grid/Width"), read from and written to one JSON file,
// $XDG_CONFIG_HOME/<program>/preferences.json ($HOME/.config when XDG_CONFIG_HOME is not an absolute path).
// The file is read on first use (or by load) and written by save only: atomically (a new file renamed over the
// old one) and readable by the user alone (mode 0600). A missing file is an empty store; a file that does not
// hold a JSON object is logged and treated as empty. Values are typed by their JSON kind; a value of another
// type than the one asked for counts as absent.
#pragma once

#include "SystemCore/PreferencesImpl.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace Nimbrel::SystemCore::Posix {

// The values shared by the store and every group made from it.
class PreferencesData {
public:
    explicit PreferencesData(std::filesystem::path file);

    // The values, read from the file on first use.
    nlohmann::json& values();
    void load();
    void save();
    std::filesystem::path const& getFile() const { return mFile; }

private:
    std::filesystem::path mFile; // empty: no place to keep the values (no HOME)
    nlohmann::json mValues = nlohmann::json::object();
    bool mLoaded = false;
};

class PreferencesImpl : public SystemCore::PreferencesImpl {
public:
    // The store of the running program in the user's configuration folder.
    PreferencesImpl();
    // A store kept in `file`.
    explicit PreferencesImpl(std::filesystem::path file);
    ~PreferencesImpl() override;

    // Reads the file again, replacing the values in memory.
    void load() override;
    // Writes the values to the file; failures are logged, not reported.
    void save() override;
    PreferencesGroup getBaseGroup() override;

    // The file of the running program's store ("" when neither XDG_CONFIG_HOME nor HOME is set).
    static std::filesystem::path getDefaultFile();

private:
    std::shared_ptr<PreferencesData> mData;
};

} // namespace Nimbrel::SystemCore::Posix
