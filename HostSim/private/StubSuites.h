// The stub table of every suite the interface defines (HostSDK/SuiteCatalog.h).
#pragma once

namespace Nimbrel::HostSim {

class SuiteRegistry;

void addStubSuites(SuiteRegistry& registry);

} // namespace Nimbrel::HostSim
