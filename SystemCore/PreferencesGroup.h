// One group of user preferences: typed values (string, integer, double, boolean) and nested sub-groups,
// each addressed by a keyword or by a numeric index.
// Owns its storage exclusively and is handed back by value (movable, not copyable). Sub-groups are cheap
// holders of a path: two groups made with the same keyword address the same values.
// An invalid keyword throws Exceptions::ParameterError before the storage is touched; a missing value is no
// error (the getters return the caller's default).
#pragma once

#include <memory>
#include <string>

namespace Nimbrel::SystemCore {

class PreferencesGroupImpl;

class PreferencesGroup {
public:
    // Takes exclusive ownership of `impl` (deleted with the group, also when the keyword cannot be copied).
    PreferencesGroup(std::string const& keyword, PreferencesGroupImpl* impl);
    ~PreferencesGroup();
    PreferencesGroup(PreferencesGroup&&) noexcept;
    PreferencesGroup& operator=(PreferencesGroup&&) noexcept;
    PreferencesGroup(PreferencesGroup const&) = delete;
    PreferencesGroup& operator=(PreferencesGroup const&) = delete;

    // The group's own name ("" for the base group).
    std::string const& getKeyword() const;
    // Always the empty string, whatever the type of the preferences the group came from.
    std::string const& getPreferencesType() const;

    // ---- By keyword (checked with Preferences::isValidKeyword) ----
    PreferencesGroup getGroup(std::string const& keyword) const;
    PreferencesGroup addGroup(std::string const& keyword);

    void setString(std::string const& keyword, std::string const& value);
    void setInteger(std::string const& keyword, int value);
    void setDouble(std::string const& keyword, double value);
    void setBool(std::string const& keyword, bool value);

    // The stored value, or `defaultValue` when the keyword holds none.
    std::string getString(std::string const& keyword, std::string const& defaultValue) const;
    int getInteger(std::string const& keyword, int defaultValue) const;
    double getDouble(std::string const& keyword, double defaultValue) const;
    bool getBool(std::string const& keyword, bool defaultValue) const;

    // ---- By index: the keyword is the index written in decimal (as a signed 32-bit number) ----
    // The getters check that keyword; the setters and the group accessors do not.
    PreferencesGroup getGroup(unsigned long index) const;
    PreferencesGroup addGroup(unsigned long index);

    void setString(unsigned long index, std::string const& value);
    void setInteger(unsigned long index, int value);
    void setDouble(unsigned long index, double value);
    void setBool(unsigned long index, bool value);

    std::string getString(unsigned long index, std::string const& defaultValue) const;
    int getInteger(unsigned long index, int defaultValue) const;
    double getDouble(unsigned long index, double defaultValue) const;
    bool getBool(unsigned long index, bool defaultValue) const;

private:
    std::unique_ptr<PreferencesGroupImpl> mImpl;
    std::string mKeyword;
};

} // namespace Nimbrel::SystemCore
