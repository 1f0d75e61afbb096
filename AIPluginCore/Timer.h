// A host timer: the host sends "AI Timer"/"AI Go" every period while it is active, and the plug-in routes the
// message here by the timer's handle. Subclasses override fire().
// The constructor registers with the host (Timer suite; the period in ticks of 1/60 second, 60 x ms / 1000
// rounded down) and enters the plug-in's registry only when the host accepted; a refusal leaves an
// unregistered object, with no exception and no message. The destructor deactivates the host timer and leaves
// the registry. Not copyable. Host main thread only.
#pragma once

#include "AIPluginCore/Plugin.h"

#include <string>

namespace Nimbrel::AIPluginCore {

class Timer {
public:
    // No registration.
    explicit Timer(Plugin& plugin);
    Timer(Plugin& plugin, SPInterfaceMessage const& message, std::string const& name,
          unsigned long periodMilliseconds);
    virtual ~Timer();
    Timer(Timer const&) = delete;
    Timer& operator=(Timer const&) = delete;

    // The period has come; answers "!MSG" unless overridden.
    virtual ASErr fire(AITimerMessage const& message);

    // Answers fire(message).
    ASErr message(char const* caller, char const* selector, AITimerMessage const& message);
    // Null when the host refused the registration.
    AITimerHandle getAITimerHandle() const { return mHandle; }
    Plugin& getPlugin() const { return *mPlugin; }

    // 60 x ms / 1000 in unsigned arithmetic: 1000 ms are 60 ticks, less than 17 ms are 0.
    static ASInt32 toTicks(unsigned long periodMilliseconds);

private:
    Plugin* mPlugin;
    AITimerHandle mHandle = nullptr;
};

} // namespace Nimbrel::AIPluginCore
