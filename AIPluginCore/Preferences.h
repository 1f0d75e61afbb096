// The foundation library's user preferences kept in the host's preference file, through the Preference suite
// (sAIPreference): every value under the prefix "Nimbrel" and the key made of its group path and its keyword
// joined by "/" ("A/B/K" for the value K of the group B inside the group A; a bare "K" in the base group).
// Installed at start-up as the user preferences (SystemCore::Preferences::setUserPreferences). Groups exist
// only as key paths: asking for one never asks the host. Host errors are not reported: a setter that fails
// stores nothing, a getter that fails answers false and leaves the caller's value as it was.
#pragma once

#include "SystemCore/Preferences.h"
#include "SystemCore/PreferencesGroup.h"
#include "SystemCore/PreferencesGroupImpl.h"
#include "SystemCore/PreferencesImpl.h"

#include <string>

namespace Nimbrel::AIPluginCore {

inline constexpr char kPreferencesPrefix[] = "Nimbrel";

// A SystemCore::Preferences over a new PreferencesImpl with the prefix "Nimbrel".
class Preferences : public SystemCore::Preferences {
public:
    Preferences();
};

class PreferencesImpl : public SystemCore::PreferencesImpl {
public:
    explicit PreferencesImpl(std::string const& prefix);
    ~PreferencesImpl() override;

    // Nothing: the host keeps its preference file itself.
    void load() override;
    void save() override;
    // A group with an empty keyword and an empty path.
    SystemCore::PreferencesGroup getBaseGroup() override;

private:
    std::string mPrefix;
};

class PreferencesGroupImpl : public SystemCore::PreferencesGroupImpl {
public:
    // The path is `keyword` below an empty parent path, else the parent path, "/" and `keyword`.
    PreferencesGroupImpl(std::string const& prefix, std::string const& parentPath, std::string const& keyword);
    ~PreferencesGroupImpl() override;

    SystemCore::PreferencesGroup getGroup(std::string const& keyword) const override;
    SystemCore::PreferencesGroup addGroup(std::string const& keyword) override;

    void setString(std::string const& key, std::string const& value) override;
    bool getString(std::string const& key, std::string& value) const override;
    void setInteger(std::string const& key, int value) override;
    bool getInteger(std::string const& key, int& value) const override;
    void setDouble(std::string const& key, double value) override;
    bool getDouble(std::string const& key, double& value) const override;
    void setBool(std::string const& key, bool value) override;
    bool getBool(std::string const& key, bool& value) const override;

    std::string const& getPath() const { return mPath; }

private:
    // The host key of a value of this group.
    std::string hostKey(std::string const& key) const;

    std::string mPrefix;
    std::string mPath;
};

} // namespace Nimbrel::AIPluginCore
