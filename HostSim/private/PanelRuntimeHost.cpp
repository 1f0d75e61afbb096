// The host's turn after a panel runtime listener: a plug-in's listener is a call of the plug-in like a message,
// so what it changed is reported once it has returned (Host::pluginCallReturned). Installed for every Host,
// removed with it.
#include "HostSim/Host.h"
#include "HostSim/PanelRuntime.h"

namespace Nimbrel::HostSim {
namespace {

struct AfterListener : Service {
    ~AfterListener() override { PanelRuntime::get().setAfterListener(nullptr); }
};

void install(Host& host)
{
    host.service<AfterListener>();
    PanelRuntime::get().setAfterListener([&host] { host.pluginCallReturned(); });
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
