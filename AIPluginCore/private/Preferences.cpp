/*
 * Stores preferences in the host's preference suite. Preferences hands SystemCore a
 * PreferencesImpl whose base group is a PreferencesGroupImpl; each nested group keeps the same
 * prefix and a slash-joined path that goes in front of every key. Every set and get goes straight
 * through sAIPreference, so load and save have nothing to do. When the suite is absent or the host
 * refuses, a set is dropped without a report, and a get returns false with the caller's value
 * unchanged.
 */
#include "AIPluginCore/Preferences.h"

#include "HostSDK/AIPreferenceSuite.h"
#include "HostSDK/AIUnicodeString.h"

namespace Nimbrel::AIPluginCore {
namespace {

// Writes a plain value through one of the suite's put operations; a refusal is not reported.
template <typename HostValue, typename Value>
void put(ASErr (*AIPreferenceSuite::*operation)(char const*, char const*, HostValue), std::string const& prefix,
         std::string const& key, Value value)
{
    // The put's result code is discarded.
    if (sAIPreference != nullptr) (sAIPreference->*operation)(prefix.c_str(), key.c_str(), static_cast<HostValue>(value));
}

// Reads a plain value through one of the suite's get operations; false (and `value` untouched) on a refusal.
template <typename HostValue, typename Value>
bool get(ASErr (*AIPreferenceSuite::*operation)(char const*, char const*, HostValue*), std::string const& prefix,
         std::string const& key, Value& value)
{
    // Zero-initialised, and copied into `value` only after the host answers kNoErr.
    HostValue stored{};
    if (sAIPreference == nullptr || (sAIPreference->*operation)(prefix.c_str(), key.c_str(), &stored) != kNoErr)
        return false;
    // Converts the host's type to the caller's, e.g. the suite's boolean to bool.
    value = static_cast<Value>(stored);
    return true;
}

} // namespace

// kPreferencesPrefix becomes the prefix argument of every host call made through this object's
// groups.
Preferences::Preferences() : SystemCore::Preferences(new PreferencesImpl(kPreferencesPrefix)) {}

PreferencesImpl::PreferencesImpl(std::string const& prefix) : mPrefix(prefix) {}

PreferencesImpl::~PreferencesImpl() = default;

// Empty because values are never cached; each set and get already reaches the host.
void PreferencesImpl::load() {}

void PreferencesImpl::save() {}

SystemCore::PreferencesGroup PreferencesImpl::getBaseGroup()
{
    // The base group has an empty path, so its keys reach the host exactly as given.
    return SystemCore::PreferencesGroup("", new PreferencesGroupImpl(mPrefix, "", ""));
}

// Example: parent "view" and keyword "grid" give the path "view/grid"; an empty parent gives just
// "grid".
PreferencesGroupImpl::PreferencesGroupImpl(std::string const& prefix, std::string const& parentPath,
                                           std::string const& keyword)
    : SystemCore::PreferencesGroupImpl(keyword), mPrefix(prefix),
      mPath(parentPath.empty() ? keyword : parentPath + "/" + keyword)
{
}

PreferencesGroupImpl::~PreferencesGroupImpl() = default;

SystemCore::PreferencesGroup PreferencesGroupImpl::getGroup(std::string const& keyword) const
{
    return SystemCore::PreferencesGroup(keyword, new PreferencesGroupImpl(mPrefix, mPath, keyword));
}

// Groups exist only as key paths, so adding one is the same as getting it; nothing reaches the
// host until a value is written.
SystemCore::PreferencesGroup PreferencesGroupImpl::addGroup(std::string const& keyword) { return getGroup(keyword); }

// Example: path "view/grid" and key "size" give "view/grid/size". In the base group the key is
// used unchanged.
std::string PreferencesGroupImpl::hostKey(std::string const& key) const
{
    return mPath.empty() ? key : mPath + "/" + key;
}

void PreferencesGroupImpl::setString(std::string const& key, std::string const& value)
{
    if (sAIPreference == nullptr) return;
    try {
        // The UTF-8 text is converted through ai::UnicodeString. The call's result code is
        // ignored, as in put().
        sAIPreference->PutUnicodeStringPreference(mPrefix.c_str(), hostKey(key).c_str(),
                                                  ai::UnicodeString(value).getRef());
    } catch (ai::Error const&) {
        // Not reported: the value is not stored.
    }
}

bool PreferencesGroupImpl::getString(std::string const& key, std::string& value) const
{
    if (sAIPreference == nullptr) return false;
    try {
        ai::UnicodeString stored;
        // Any answer other than kNoErr returns false and leaves `value` untouched.
        if (sAIPreference->GetUnicodeStringPreference(mPrefix.c_str(), hostKey(key).c_str(), stored.getRef()) != kNoErr)
            return false;
        value = stored.as_UTF8();
        return true;
    } catch (ai::Error const&) {
        return false;
    }
}

void PreferencesGroupImpl::setInteger(std::string const& key, int value)
{
    // Example: setInteger("size", 12) on group "view" writes key "view/size" under the prefix.
    put(&AIPreferenceSuite::PutIntegerPreference, mPrefix, hostKey(key), value);
}

bool PreferencesGroupImpl::getInteger(std::string const& key, int& value) const
{
    return get(&AIPreferenceSuite::GetIntegerPreference, mPrefix, hostKey(key), value);
}

void PreferencesGroupImpl::setDouble(std::string const& key, double value)
{
    put(&AIPreferenceSuite::PutRealPreference, mPrefix, hostKey(key), value);
}

bool PreferencesGroupImpl::getDouble(std::string const& key, double& value) const
{
    return get(&AIPreferenceSuite::GetRealPreference, mPrefix, hostKey(key), value);
}

void PreferencesGroupImpl::setBool(std::string const& key, bool value)
{
    put(&AIPreferenceSuite::PutBooleanPreference, mPrefix, hostKey(key), value);
}

bool PreferencesGroupImpl::getBool(std::string const& key, bool& value) const
{
    return get(&AIPreferenceSuite::GetBooleanPreference, mPrefix, hostKey(key), value);
}

} // namespace Nimbrel::AIPluginCore
