// One group of the library's own preferences store: a path into the shared values ("/" for the base group).
#pragma once

#include "SystemCore/PreferencesGroupImpl.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace Nimbrel::SystemCore::Posix {

class PreferencesData;

class PreferencesGroupImpl : public SystemCore::PreferencesGroupImpl {
public:
    // The path is the parent's path, then "/" when the parent's path has two characters or more, then the
    // keyword; the base group is made with the parent path "/" and the empty keyword.
    PreferencesGroupImpl(std::shared_ptr<PreferencesData> data, std::string const& parentPath,
                         std::string const& keyword);
    ~PreferencesGroupImpl() override;

    std::string const& getPath() const { return mPath; }
    // The key of a value of this group, formed like a sub-group's path.
    std::string getKey(std::string const& keyword) const;

    PreferencesGroup getGroup(std::string const& keyword) const override;
    PreferencesGroup addGroup(std::string const& keyword) override;
    void setString(std::string const& keyword, std::string const& value) override;
    bool getString(std::string const& keyword, std::string& value) const override;
    void setInteger(std::string const& keyword, int value) override;
    bool getInteger(std::string const& keyword, int& value) const override;
    void setDouble(std::string const& keyword, double value) override;
    bool getDouble(std::string const& keyword, double& value) const override;
    void setBool(std::string const& keyword, bool value) override;
    bool getBool(std::string const& keyword, bool& value) const override;

    static std::string makePath(std::string const& parentPath, std::string const& keyword);

private:
    nlohmann::json const* find(std::string const& keyword) const;

    std::shared_ptr<PreferencesData> mData;
    std::string mPath;
};

} // namespace Nimbrel::SystemCore::Posix
