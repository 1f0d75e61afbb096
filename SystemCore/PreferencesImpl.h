// The storage behind a Preferences facade. The library's own store and a host-backed store implement it.
// A storage is shared by every facade made from it and deleted with the last one.
#pragma once

namespace Nimbrel::SystemCore {

class PreferencesGroup;

class PreferencesImpl {
public:
    virtual ~PreferencesImpl() = default;

    // Brings the stored values in.
    virtual void load() = 0;
    // Writes the values out.
    virtual void save() = 0;
    // A new group for the root of the store (empty keyword).
    virtual PreferencesGroup getBaseGroup() = 0;

protected:
    PreferencesImpl() = default;
    PreferencesImpl(PreferencesImpl const&) = delete;
    PreferencesImpl& operator=(PreferencesImpl const&) = delete;
};

} // namespace Nimbrel::SystemCore
