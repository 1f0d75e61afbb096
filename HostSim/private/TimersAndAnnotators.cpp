/*
 * Keeps the simulated host's timer and annotator registries and delivers their messages to the
 * plug-ins that own them. Plug-ins register through the suite functions. Each checks that the
 * calling plug-in is loaded, then stores an entry holding its ref, name and active flag, and
 * returns a handle. The host later calls fire or send with that handle. These look the entry up,
 * refuse it while it is inactive, find the owning plug-in again and send it a message that carries
 * the handle. install publishes both function tables as suites.
 */
#include "HostSDK/AIAnnotatorSuite.h"
#include "HostSDK/AITimerSuite.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/Registrations.h"
#include "HostSim/private/RegistrationSupport.h"

namespace Nimbrel::HostSim {

AITimerHandle Timers::findTimer(std::string const& name) const
{
    // Names may repeat, since AddTimer does not check them. The nullptr test keeps the first match
    // in forEach order, and a name with no match answers nullptr.
    AITimerHandle found = nullptr;
    timers.forEach([&](AITimerHandle handle, Timer const& timer) {
        if (found == nullptr && timer.name == name) found = handle;
    });
    return found;
}

ASErr Timers::fire(Host& host, AITimerHandle timer)
{
    Timer const* found = timers.find(timer);
    // Checked in this order: an unknown handle, then an inactive timer, then an owner that is no
    // longer loaded. Each stops before any message is sent.
    if (found == nullptr) return kBadHandleErr;
    if (!found->active) return kRefusedErr;
    LoadedPlugin* plugin = host.findPlugin(found->plugin);
    if (plugin == nullptr) return kBadHandleErr;
    AITimerMessage message{};
    message.timer = timer;
    return plugin->send(kCallerAITimer, kSelectorAIGo, &message);
}

ASErr Annotators::send(Host& host, AIAnnotatorHandle annotator, char const* selector)
{
    Annotator const* found = annotators.find(annotator);
    if (found == nullptr) return kBadHandleErr;
    if (!found->active) return kRefusedErr;
    LoadedPlugin* plugin = host.findPlugin(found->plugin);
    if (plugin == nullptr) return kBadHandleErr;
    AIAnnotatorMessage message{};
    message.annotator = annotator;
    return plugin->send(kCallerAIAnnotation, selector, &message);
}

namespace {

ASErr AddTimer(SPPluginRef self, char const* name, ASInt32 periodTicks, AITimerHandle* timer)
{
    return Host::call(kAITimerSuite, "AddTimer", [&](Host& host) -> ASErr {
        if (host.findPlugin(self) == nullptr) return kBadHandleErr;
        // A period of zero ticks is accepted. Timers start active, while annotators start inactive
        // until SetAnnotatorActive turns them on.
        if (name == nullptr || timer == nullptr || periodTicks < 0) return kBadParameterErr;
        *timer = host.service<Timers>().timers.add({self, name, periodTicks, true});
        return kNoErr;
    });
}

ASErr SetTimerActive(AITimerHandle timer, ASBoolean active)
{
    return setActive<Timers>(kAITimerSuite, "SetTimerActive", &Timers::timers, timer, active);
}

ASErr IsTimerActive(AITimerHandle timer, ASBoolean* active)
{
    return isActive<Timers>(kAITimerSuite, "IsTimerActive", &Timers::timers, timer, active);
}

ASErr AddAnnotator(SPPluginRef self, char const* name, AIAnnotatorHandle* annotator)
{
    return Host::call(kAIAnnotatorSuite, "AddAnnotator", [&](Host& host) -> ASErr {
        if (host.findPlugin(self) == nullptr) return kBadHandleErr;
        if (name == nullptr || annotator == nullptr) return kBadParameterErr;
        *annotator = host.service<Annotators>().annotators.add({self, name, false});
        return kNoErr;
    });
}

ASErr SetAnnotatorActive(AIAnnotatorHandle annotator, ASBoolean active)
{
    return setActive<Annotators>(kAIAnnotatorSuite, "SetAnnotatorActive", &Annotators::annotators, annotator, active);
}

ASErr IsAnnotatorActive(AIAnnotatorHandle annotator, ASBoolean* active)
{
    return isActive<Annotators>(kAIAnnotatorSuite, "IsAnnotatorActive", &Annotators::annotators, annotator, active);
}

// Positional initialisers, so the order must follow the fields of each suite struct.
AITimerSuite const kTimerTable = {AddTimer, SetTimerActive, IsTimerActive};
AIAnnotatorSuite const kAnnotatorTable = {AddAnnotator, SetAnnotatorActive, IsAnnotatorActive};

void install(Host& host)
{
    host.suites().add(kAITimerSuite, kAITimerSuiteVersion, &kTimerTable);
    host.suites().add(kAIAnnotatorSuite, kAIAnnotatorSuiteVersion, &kAnnotatorTable);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
