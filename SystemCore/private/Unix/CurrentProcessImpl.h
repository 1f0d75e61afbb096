// The handle of the calling process itself: CPU times from getrusage, memory from /proc/self.
#pragma once

#include "SystemCore/private/Unix/ProcessImpl.h"

namespace Nimbrel::SystemCore::Unix {

class CurrentProcessImpl : public ProcessImpl {
public:
    CurrentProcessImpl();
    ~CurrentProcessImpl() override;

    std::unique_ptr<SystemCore::ProcessImpl> clone() const override;
    void getExecutionTime(double& user, double& system) const override;
    void getMemoryUsage(double& resident, double& virtualSize) const override;
};

} // namespace Nimbrel::SystemCore::Unix
