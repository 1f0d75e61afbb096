// What the registration suites (notifiers, timers, annotators) share: the registration behind a handle, and
// its active flag.
#pragma once

#include "HostSim/Host.h"

namespace Nimbrel::HostSim {

// The registration behind a handle of `table`; kBadHandleErr when it is not live.
template <typename Table, typename Handle>
auto& require(Table& table, Handle handle)
{
    auto* found = table.find(handle);
    if (found == nullptr) throw HostError(kBadHandleErr);
    return *found;
}

// The active flag of the registration behind a handle of one area's table.
template <typename Area, typename Table, typename Handle>
ASErr setActive(char const* suite, char const* function, Table Area::*table, Handle handle, ASBoolean active)
{
    return Host::call(suite, function, [&](Host& host) -> ASErr {
        require(host.service<Area>().*table, handle).active = active != 0;
        return kNoErr;
    });
}

template <typename Area, typename Table, typename Handle>
ASErr isActive(char const* suite, char const* function, Table Area::*table, Handle handle, ASBoolean* active)
{
    return Host::call(suite, function, [&](Host& host) -> ASErr {
        bool const value = require(host.service<Area>().*table, handle).active;
        if (active == nullptr) return kBadParameterErr;
        *active = value;
        return kNoErr;
    });
}

} // namespace Nimbrel::HostSim
