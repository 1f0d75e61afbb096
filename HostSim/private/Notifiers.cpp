/*
 * Keeps the notifiers that plug-ins register by type, and delivers notifications to them either at
 * once or later. notify sends a type straight away to every active notifier of that type, through
 * the owning plug-in's entry point, and returns the first nonzero result. post queues a type once.
 * sendPosted drains the queue in a bounded number of rounds and guards against being entered again
 * while it runs. The notifier suite's functions add notifiers and switch them on or off.
 */
#include "HostSim/Notifiers.h"

#include "HostSDK/AINotifierSuite.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/private/RegistrationSupport.h"

#include <algorithm>
#include <utility>

namespace Nimbrel::HostSim {

ASErr Notifiers::notify(Host& host, std::string const& type, void* data)
{
    // Collected first: a plug-in may add notifiers while it is notified.
    std::vector<AINotifierHandle> targets;
    notifiers.forEach([&](AINotifierHandle handle, Entry const& entry) {
        if (entry.type == type && entry.active) targets.push_back(handle);
    });
    ASErr first = kNoErr;
    for (AINotifierHandle handle : targets) {
        // Looked up again for each target because an earlier handler may have removed this
        // notifier. Removed notifiers, and those whose plug-in is gone, are skipped.
        Entry const* entry = notifiers.find(handle);
        LoadedPlugin* plugin = entry == nullptr ? nullptr : host.findPlugin(entry->plugin);
        if (plugin == nullptr) continue;
        AINotifierMessage message{};
        message.notifier = handle;
        message.type = type.c_str();
        message.notifyData = data;
        ASErr const result = plugin->send(kCallerAINotifier, kSelectorAINotify, &message);
        // Every target is still notified. Only the first nonzero result is returned.
        if (first == kNoErr) first = result;
    }
    return first;
}

std::vector<Notifiers::Entry> Notifiers::getNotifiers(std::string const& type) const
{
    std::vector<Entry> result;
    notifiers.forEach([&](AINotifierHandle, Entry const& entry) {
        // An empty type matches every notifier, active or not.
        if (type.empty() || entry.type == type) result.push_back(entry);
    });
    return result;
}

void Notifiers::post(std::string const& type)
{
    // Duplicate posts collapse, so a type already in the queue is sent only once per round.
    if (std::find(mPosted.begin(), mPosted.end(), type) == mPosted.end()) mPosted.push_back(type);
}

void Notifiers::sendPosted(Host& host)
{
    // A plug-in that answers every notification with another change would keep the host sending for ever.
    constexpr int kRounds = 8;
    // A handler that triggers sendPosted while a drain is running returns here at once. Whatever
    // it posted is picked up by the running loop's next round.
    if (mSending) return;
    struct Sending {
        bool& flag;
        explicit Sending(bool& sending) : flag(sending) { flag = true; }
        ~Sending() { flag = false; }
    } const sending(mSending);
    // For example, handlers that keep posting stop after 8 rounds. Whatever they posted in the
    // eighth round stays queued for the next sendPosted.
    for (int round = 0; round < kRounds && !mPosted.empty(); ++round) {
        // exchange empties the queue before sending, so types posted by handlers during this round
        // go into a fresh queue for the next round.
        std::vector<std::string> const types = std::exchange(mPosted, {});
        for (std::string const& type : types) notify(host, type, nullptr);
    }
}

namespace {

constexpr char const* kSuite = kAINotifierSuite;

ASErr AddNotifier(SPPluginRef self, char const* name, char const* type, AINotifierHandle* notifier)
{
    return Host::call(kSuite, "AddNotifier", [&](Host& host) -> ASErr {
        if (host.findPlugin(self) == nullptr) return kBadHandleErr;
        if (name == nullptr || type == nullptr || notifier == nullptr) return kBadParameterErr;
        *notifier = host.service<Notifiers>().notifiers.add({self, name, type, true});
        return kNoErr;
    });
}

ASErr SetNotifierActive(AINotifierHandle notifier, ASBoolean active)
{
    return setActive<Notifiers>(kSuite, "SetNotifierActive", &Notifiers::notifiers, notifier, active);
}

ASErr IsNotifierActive(AINotifierHandle notifier, ASBoolean* active)
{
    return isActive<Notifiers>(kSuite, "IsNotifierActive", &Notifiers::notifiers, notifier, active);
}

AINotifierSuite const kTable = {AddNotifier, SetNotifierActive, IsNotifierActive};

void install(Host& host) { host.suites().add(kAINotifierSuite, kAINotifierSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
