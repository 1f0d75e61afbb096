// User preferences: a facade over an exchangeable storage (PreferencesImpl) of typed values in nested groups.
// Copies of a facade share one storage; the storage is deleted with the last facade that shares it.
// The process-wide user preferences exist from the library's load to the process's end and can be replaced
// (the plug-in installs a host-backed store at start-up). Outside a host the library's own store keeps the
// values in a JSON file in the program's folder under $XDG_CONFIG_HOME.
// No locks: the user preferences are read and replaced without synchronisation.
#pragma once

#include "SystemCore/PreferencesGroup.h"

#include <memory>
#include <string>

namespace Nimbrel::SystemCore {

class PreferencesImpl;

class Preferences {
public:
    // A facade over a new store of the library's own.
    Preferences();
    // Takes ownership of `impl` (shared from then on); `impl` is deleted when the facade cannot be made.
    explicit Preferences(PreferencesImpl* impl);
    ~Preferences();
    Preferences(Preferences const&);
    Preferences& operator=(Preferences const&);

    // A copy of the user preferences (the same storage, copies of the strings).
    static Preferences getUserPreferences();
    // The user preferences take the given facade's storage (shared) and copies of its two strings.
    static void setUserPreferences(Preferences const& preferences);

    // Forwarded to the storage.
    void load();
    void save() const;
    PreferencesGroup getBaseGroup();

    // Carried with the facade, never interpreted by the library.
    void setPreferencesType(std::string const& type);
    std::string const& getPreferencesType() const;
    // Carried with the facade and handed back; it encrypts nothing, and no value is stored encrypted, so
    // secrets do not belong in the preferences.
    void setEncryptionSeed(std::string seed);
    std::string const& getEncryptionSeed() const;

    // Returns when `keyword` has at most 31 characters, each an ASCII letter, a digit or a blank (the empty
    // keyword is valid); throws Exceptions::ParameterError otherwise.
    static void isValidKeyword(std::string const& keyword);

private:
    std::shared_ptr<PreferencesImpl> mImpl;
    std::string mPreferencesType;
    std::string mEncryptionSeed;
};

} // namespace Nimbrel::SystemCore
