/*
 * Wraps a PreferencesGroupImpl that holds typed values and sub-groups under keywords. Each keyword
 * call first runs Preferences::isValidKeyword, which throws ParameterError on a bad keyword, and
 * then forwards to the implementation. Index calls turn the index into a decimal keyword and use
 * the same storage, so index 3 and keyword "3" name the same entry. Getters return the caller's
 * default when the implementation reports that nothing is stored.
 */
#include "SystemCore/PreferencesGroup.h"

#include "SystemCore/Preferences.h"
#include "SystemCore/PreferencesGroupImpl.h"

#include <cstdio>

namespace Nimbrel::SystemCore {
namespace {

// The keyword of an index: the index as a signed 32-bit number in decimal.
std::string indexKeyword(unsigned long index)
{
    // 32 bytes hold any int in decimal, with its sign and the terminator.
    char buffer[32];
    // Example: index 12 gives the keyword "12".
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(index));
    return buffer;
}

} // namespace

PreferencesGroup::PreferencesGroup(std::string const& keyword, PreferencesGroupImpl* impl) : mImpl(impl)
{
    mKeyword = keyword; // when this throws, mImpl deletes impl on the way out
}

PreferencesGroup::~PreferencesGroup() = default;
PreferencesGroup::PreferencesGroup(PreferencesGroup&&) noexcept = default;
PreferencesGroup& PreferencesGroup::operator=(PreferencesGroup&&) noexcept = default;

std::string const& PreferencesGroup::getKeyword() const { return mKeyword; }

std::string const& PreferencesGroup::getPreferencesType() const
{
    // Every group answers with the same empty text, kept static so the returned reference stays
    // valid after the call.
    static std::string const sEmpty;
    return sEmpty;
}

PreferencesGroup PreferencesGroup::getGroup(std::string const& keyword) const
{
    Preferences::isValidKeyword(keyword);
    return mImpl->getGroup(keyword);
}

PreferencesGroup PreferencesGroup::addGroup(std::string const& keyword)
{
    Preferences::isValidKeyword(keyword);
    return mImpl->addGroup(keyword);
}

void PreferencesGroup::setString(std::string const& keyword, std::string const& value)
{
    Preferences::isValidKeyword(keyword);
    mImpl->setString(keyword, value);
}

void PreferencesGroup::setInteger(std::string const& keyword, int value)
{
    Preferences::isValidKeyword(keyword);
    mImpl->setInteger(keyword, value);
}

void PreferencesGroup::setDouble(std::string const& keyword, double value)
{
    Preferences::isValidKeyword(keyword);
    mImpl->setDouble(keyword, value);
}

void PreferencesGroup::setBool(std::string const& keyword, bool value)
{
    Preferences::isValidKeyword(keyword);
    mImpl->setBool(keyword, value);
}

std::string PreferencesGroup::getString(std::string const& keyword, std::string const& defaultValue) const
{
    Preferences::isValidKeyword(keyword);
    // The implementation fills value and returns true only when the keyword is stored; otherwise
    // defaultValue is returned, so a missing entry gives the default rather than the
    // zero-initialized local.
    std::string value;
    return mImpl->getString(keyword, value) ? value : defaultValue;
}

int PreferencesGroup::getInteger(std::string const& keyword, int defaultValue) const
{
    Preferences::isValidKeyword(keyword);
    int value = 0;
    return mImpl->getInteger(keyword, value) ? value : defaultValue;
}

double PreferencesGroup::getDouble(std::string const& keyword, double defaultValue) const
{
    Preferences::isValidKeyword(keyword);
    double value = 0.0;
    return mImpl->getDouble(keyword, value) ? value : defaultValue;
}

bool PreferencesGroup::getBool(std::string const& keyword, bool defaultValue) const
{
    Preferences::isValidKeyword(keyword);
    bool value = false;
    return mImpl->getBool(keyword, value) ? value : defaultValue;
}

// The index forms of getGroup, addGroup and the setters pass the numeric keyword straight to the
// implementation, without the keyword check.
PreferencesGroup PreferencesGroup::getGroup(unsigned long index) const { return mImpl->getGroup(indexKeyword(index)); }

PreferencesGroup PreferencesGroup::addGroup(unsigned long index) { return mImpl->addGroup(indexKeyword(index)); }

void PreferencesGroup::setString(unsigned long index, std::string const& value)
{
    mImpl->setString(indexKeyword(index), value);
}

void PreferencesGroup::setInteger(unsigned long index, int value) { mImpl->setInteger(indexKeyword(index), value); }

void PreferencesGroup::setDouble(unsigned long index, double value) { mImpl->setDouble(indexKeyword(index), value); }

void PreferencesGroup::setBool(unsigned long index, bool value) { mImpl->setBool(indexKeyword(index), value); }

std::string PreferencesGroup::getString(unsigned long index, std::string const& defaultValue) const
{
    // The index getters go through the keyword getters, so they do run the keyword check before
    // the lookup.
    return getString(indexKeyword(index), defaultValue);
}

int PreferencesGroup::getInteger(unsigned long index, int defaultValue) const
{
    return getInteger(indexKeyword(index), defaultValue);
}

double PreferencesGroup::getDouble(unsigned long index, double defaultValue) const
{
    return getDouble(indexKeyword(index), defaultValue);
}

bool PreferencesGroup::getBool(unsigned long index, bool defaultValue) const
{
    return getBool(indexKeyword(index), defaultValue);
}

} // namespace Nimbrel::SystemCore
