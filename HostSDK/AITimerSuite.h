// Timers: the host sends "AI Timer"/"AI Go" every period (in ticks of 1/60 second) while the timer is active.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AITimerSuite_FUNCTIONS(X) \
    X(AddTimer, (SPPluginRef self, char const* name, ASInt32 periodTicks, AITimerHandle* timer)) \
    X(SetTimerActive, (AITimerHandle timer, ASBoolean active)) \
    X(IsTimerActive, (AITimerHandle timer, ASBoolean* active))
HOSTSDK_DEFINE_SUITE(AITimerSuite)
