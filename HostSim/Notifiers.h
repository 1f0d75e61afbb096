// The simulated host's notifiers ("AI Notifier Suite"): registrations by type, in registration order, and the
// notifications that tests send to them.
#pragma once

#include "HostSDK/ASTypes.h"
#include "HostSim/Host.h"

#include <string>
#include <vector>

namespace Nimbrel::HostSim {

class Notifiers : public Service {
public:
    struct Entry {
        SPPluginRef plugin;
        std::string name;
        std::string type;
        bool active;
    };

    // Sends "AI Notifier"/"AI Notify" with `type` and `data` to every active notifier of `type`, oldest first,
    // each to its own plug-in. Answers the first non-zero answer; every notifier is called.
    ASErr notify(Host& host, std::string const& type, void* data);
    // The registrations of one type (every type when empty), oldest first.
    std::vector<Entry> getNotifiers(std::string const& type) const;

    HandleTable<AINotifierHandle, Entry> notifiers;
};

} // namespace Nimbrel::HostSim
