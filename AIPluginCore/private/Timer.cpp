/*
 * Registers a host timer for a plugin and passes each of its messages to fire, which by default
 * answers kUnhandledMsgErr. If the timer suite is missing or refuses the timer, the handle stays
 * null and the plugin is never told of it. The destructor deactivates any handle and always asks
 * the plugin to remove the timer.
 */
#include "AIPluginCore/Timer.h"

#include "HostSDK/AITimerSuite.h"

namespace Nimbrel::AIPluginCore {

ASInt32 Timer::toTicks(unsigned long periodMilliseconds)
{
    // Converts milliseconds to sixtieths of a second, multiplying before dividing: 250 ms gives
    // 15, and anything under 17 ms gives 0.
    return static_cast<ASInt32>(60UL * periodMilliseconds / 1000UL);
}

Timer::Timer(Plugin& plugin) : mPlugin(&plugin) {}

Timer::Timer(Plugin& plugin, SPInterfaceMessage const& message, std::string const& name,
             unsigned long periodMilliseconds)
    : mPlugin(&plugin)
{
    AITimerHandle handle = nullptr;
    if (sAITimer == nullptr ||
        sAITimer->AddTimer(message.d.self, name.c_str(), toTicks(periodMilliseconds), &handle) != kNoErr)
        return;
    mHandle = handle;
    mPlugin->addTimer(this);
}

Timer::~Timer()
{
    if (mHandle != nullptr && sAITimer != nullptr) sAITimer->SetTimerActive(mHandle, false);
    mPlugin->removeTimer(this);
}

ASErr Timer::fire(AITimerMessage const&) { return kUnhandledMsgErr; }

ASErr Timer::message(char const*, char const*, AITimerMessage const& message) { return fire(message); }

} // namespace Nimbrel::AIPluginCore
