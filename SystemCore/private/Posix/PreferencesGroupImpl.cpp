/*
 * Groups read and write typed values in the one JSON object that all groups of a store share
 * through PreferencesData. Each value sits under a flat key joined from the group's path and its
 * keyword. A sub-group is only a new group on the same data with a longer path, so the JSON never
 * nests. Setters change memory only. Getters answer false when the key is missing or holds another
 * JSON kind.
 */
#include "SystemCore/private/Posix/PreferencesGroupImpl.h"

#include "SystemCore/PreferencesGroup.h"
#include "SystemCore/private/Posix/PreferencesImpl.h"

#include <limits>

namespace Nimbrel::SystemCore::Posix {

PreferencesGroupImpl::PreferencesGroupImpl(std::shared_ptr<PreferencesData> data, std::string const& parentPath,
                                           std::string const& keyword)
    : SystemCore::PreferencesGroupImpl(keyword), mData(std::move(data)), mPath(makePath(parentPath, keyword))
{
}

PreferencesGroupImpl::~PreferencesGroupImpl() = default;

std::string PreferencesGroupImpl::makePath(std::string const& parentPath, std::string const& keyword)
{
    // The slash is left out after a path of fewer than two characters, so the base path "/" is not
    // doubled: "/" and "Width" give "/Width", "/View" and "Grid" give "/View/Grid", and "/" with
    // "" stays "/".
    return parentPath + (parentPath.size() >= 2 ? "/" : "") + keyword;
}

std::string PreferencesGroupImpl::getKey(std::string const& keyword) const { return makePath(mPath, keyword); }

PreferencesGroup PreferencesGroupImpl::getGroup(std::string const& keyword) const
{
    // Each call makes a fresh group on the same shared data; nothing about the group is kept.
    return PreferencesGroup(keyword, new PreferencesGroupImpl(mData, mPath, keyword));
}

PreferencesGroup PreferencesGroupImpl::addGroup(std::string const& keyword)
{
    // A group exists only through the keys of its values: nothing is written.
    return getGroup(keyword);
}

nlohmann::json const* PreferencesGroupImpl::find(std::string const& keyword) const
{
    auto const& values = mData->values();
    // values() reads the file the first time any group touches the data.
    auto const it = values.find(getKey(keyword));
    return it == values.end() ? nullptr : &*it;
}

void PreferencesGroupImpl::setString(std::string const& keyword, std::string const& value)
{
    mData->values()[getKey(keyword)] = value;
}

bool PreferencesGroupImpl::getString(std::string const& keyword, std::string& value) const
{
    auto const* found = find(keyword);
    if (!found || !found->is_string()) return false;
    value = found->get<std::string>();
    return true;
}

void PreferencesGroupImpl::setInteger(std::string const& keyword, int value)
{
    mData->values()[getKey(keyword)] = value;
}

bool PreferencesGroupImpl::getInteger(std::string const& keyword, int& value) const
{
    auto const* found = find(keyword);
    if (!found || !found->is_number_integer()) return false;
    // A value edited by hand beyond the 32-bit range counts as absent.
    auto const wide = found->get<long long>();
    // Example: a stored 3000000000 is an integer but above 2147483647, so false is answered and
    // `value` is left alone.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(wide);
    return true;
}

void PreferencesGroupImpl::setDouble(std::string const& keyword, double value)
{
    mData->values()[getKey(keyword)] = value;
}

bool PreferencesGroupImpl::getDouble(std::string const& keyword, double& value) const
{
    auto const* found = find(keyword);
    // Any number passes, so a value set by setInteger reads back as a double: 3 gives 3.0.
    if (!found || !found->is_number()) return false;
    value = found->get<double>();
    return true;
}

void PreferencesGroupImpl::setBool(std::string const& keyword, bool value) { mData->values()[getKey(keyword)] = value; }

bool PreferencesGroupImpl::getBool(std::string const& keyword, bool& value) const
{
    auto const* found = find(keyword);
    // Only true and false pass; a stored 0 or 1 counts as absent.
    if (!found || !found->is_boolean()) return false;
    value = found->get<bool>();
    return true;
}

} // namespace Nimbrel::SystemCore::Posix
