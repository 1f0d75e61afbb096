#include "HostSim/HandleTable.h"

namespace Nimbrel::HostSim {

std::uintptr_t nextHandleNumber()
{
    // Far from null and aligned like a real allocation; never reused within the process.
    static std::atomic<std::uintptr_t> sNext{0x10000};
    return sNext.fetch_add(0x10);
}

} // namespace Nimbrel::HostSim
