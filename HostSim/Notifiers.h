// The simulated host's notifiers ("AI Notifier Suite"): registrations by type, in registration order, and the
// notifications that tests send to them.
// What a plug-in changes through the suites (layers, the selection) the host reports as well, as a host does:
// the suite posts the notification's type, and the host sends each type posted once, without data, after the
// outermost plug-in call returns (Host::pluginCallReturned), never while the plug-in is still in its call.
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

    // Notes a change that the host reports with a notification of `type` once the plug-in's call returns.
    void post(std::string const& type);
    // Sends what was posted, each type once, in the order first posted; types that the plug-ins post while
    // they are notified follow in further rounds (a bounded number: what is left waits for the next call).
    // Does nothing while it is already sending.
    void sendPosted(Host& host);
    std::vector<std::string> const& getPosted() const { return mPosted; }

    HandleTable<AINotifierHandle, Entry> notifiers;

private:
    std::vector<std::string> mPosted;
    bool mSending = false;
};

} // namespace Nimbrel::HostSim
