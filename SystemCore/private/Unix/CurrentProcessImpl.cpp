/*
 * Represents the calling process as a non-child handle built from getpid. It takes its CPU times
 * from getrusage and reads its memory through the "self" entry under /proc.
 */
#include "SystemCore/private/Unix/CurrentProcessImpl.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace Nimbrel::SystemCore::Unix {

CurrentProcessImpl::CurrentProcessImpl() : ProcessImpl(static_cast<int>(::getpid()), false) {}

CurrentProcessImpl::~CurrentProcessImpl() = default;

std::unique_ptr<SystemCore::ProcessImpl> CurrentProcessImpl::clone() const
{
    return std::make_unique<CurrentProcessImpl>(*this);
}

void CurrentProcessImpl::getExecutionTime(double& user, double& system) const
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) {
        // errno is kept for getLastError, and both times read zero.
        mLastError = errno;
        user = system = 0.0;
        return;
    }
    // Microseconds are scaled to seconds: 2 s and 500000 µs give 2.5.
    user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 0.000001;
    system = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 0.000001;
}

void CurrentProcessImpl::getMemoryUsage(double& resident, double& virtualSize) const
{
    resident = virtualSize = 0.0;
    readMemoryUsage("self", resident, virtualSize);
}

} // namespace Nimbrel::SystemCore::Unix
