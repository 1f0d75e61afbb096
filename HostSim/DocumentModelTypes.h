// The handle and result types of the simulated host's document model.
// A model handle is the number behind one of the interface's opaque handles (see HostSim/HandleTable.h): the
// suites convert between the two without looking inside. 0 is null.
#pragma once

#include "HostSDK/ASTypes.h"

#include <cstdint>

namespace Nimbrel::HostSim {

using Handle = std::uintptr_t;
// kNoErr or a host error code: kBadParameterErr for a null, stale or foreign handle, a bad index or a refused
// request; kNoSuchKeyErr for a dictionary key without entry.
using Result = ASErr;

} // namespace Nimbrel::HostSim
