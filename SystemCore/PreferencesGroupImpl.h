// The storage of one preferences group: typed values and sub-groups under keywords.
// Owned exclusively by the PreferencesGroup facade that holds it. Keywords arrive already checked.
#pragma once

#include <string>

namespace Nimbrel::SystemCore {

class PreferencesGroup;

class PreferencesGroupImpl {
public:
    explicit PreferencesGroupImpl(std::string const& keyword) : mKeyword(keyword) {}
    virtual ~PreferencesGroupImpl() = default;

    std::string const& getKeyword() const { return mKeyword; }

    // A new group for the sub-group `keyword`; its storage continues this group's path with the keyword.
    virtual PreferencesGroup getGroup(std::string const& keyword) const = 0;
    // The same, for a sub-group that is to be created; addresses the same values as getGroup.
    virtual PreferencesGroup addGroup(std::string const& keyword) = 0;

    // A setter replaces whatever the keyword held. A getter answers true and fills `value` when the keyword
    // holds a value of that type, else false (leaving `value` as it may be).
    virtual void setString(std::string const& keyword, std::string const& value) = 0;
    virtual bool getString(std::string const& keyword, std::string& value) const = 0;
    virtual void setInteger(std::string const& keyword, int value) = 0;
    virtual bool getInteger(std::string const& keyword, int& value) const = 0;
    virtual void setDouble(std::string const& keyword, double value) = 0;
    virtual bool getDouble(std::string const& keyword, double& value) const = 0;
    virtual void setBool(std::string const& keyword, bool value) = 0;
    virtual bool getBool(std::string const& keyword, bool& value) const = 0;

protected:
    PreferencesGroupImpl(PreferencesGroupImpl const&) = delete;
    PreferencesGroupImpl& operator=(PreferencesGroupImpl const&) = delete;

private:
    std::string mKeyword;
};

} // namespace Nimbrel::SystemCore
