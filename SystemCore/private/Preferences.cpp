/*
 * Holds a preferences store behind a shared PreferencesImpl and hands out its base group; loading,
 * saving and groups all forward to that store. One process-wide user preferences object is made on
 * first use and can be replaced. The copy operations copy the shared pointer, so copies share one
 * store. Keyword checking for the group calls lives here.
 */
#include "SystemCore/Preferences.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/PreferencesImpl.h"
#include "SystemCore/private/Posix/PreferencesImpl.h"

namespace Nimbrel::SystemCore {
namespace {

// Longest keyword accepted: 31 characters pass, 32 throw.
constexpr std::size_t kMaxKeywordLength = 31;

// The user preferences, made on first use with a store of the library's own.
Preferences& userPreferences()
{
    // Built once, on the first call, with the default Posix store.
    static Preferences sUserPreferences;
    return sUserPreferences;
}

} // namespace

Preferences::Preferences() : mImpl(std::make_shared<Posix::PreferencesImpl>()) {}

// shared_ptr deletes impl itself when it cannot allocate its control block.
Preferences::Preferences(PreferencesImpl* impl) : mImpl(impl) {}

Preferences::~Preferences() = default;
Preferences::Preferences(Preferences const&) = default;
Preferences& Preferences::operator=(Preferences const&) = default;

// Returns a copy that shares the current store; a later setUserPreferences replaces the static's
// store but leaves this copy on the old one.
Preferences Preferences::getUserPreferences() { return userPreferences(); }

void Preferences::setUserPreferences(Preferences const& preferences) { userPreferences() = preferences; }

void Preferences::load() { mImpl->load(); }

void Preferences::save() const { mImpl->save(); }

PreferencesGroup Preferences::getBaseGroup() { return mImpl->getBaseGroup(); }

void Preferences::setPreferencesType(std::string const& type) { mPreferencesType = type; }

std::string const& Preferences::getPreferencesType() const { return mPreferencesType; }

void Preferences::setEncryptionSeed(std::string seed) { mEncryptionSeed = std::move(seed); }

std::string const& Preferences::getEncryptionSeed() const { return mEncryptionSeed; }

// Throws ParameterError instead of returning a result: "Window Size" passes, while "a_b" or a
// 32-character keyword throws. The empty keyword passes, since the loop has nothing to reject.
void Preferences::isValidKeyword(std::string const& keyword)
{
    if (keyword.size() > kMaxKeywordLength)
        throw Exceptions::ParameterError("preferences keyword longer than 31 characters: " + keyword);
    for (char c : keyword) {
        bool const ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        if (!ok) throw Exceptions::ParameterError("invalid preferences keyword: " + keyword);
    }
}

} // namespace Nimbrel::SystemCore
