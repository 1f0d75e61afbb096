/*
 * Wraps a platform ProcessImpl for the running process, for a process looked up by name, or for a
 * supplied implementation, and forwards status, waiting, termination, timing and lookup calls to
 * it. Copying clones the implementation, so copies do not share it, and it also copies the last
 * CPU sample. CPU load comes from the difference between two successive samples of user plus
 * system time.
 */
#include "SystemCore/Process.h"

#include "SystemCore/ProcessImpl.h"
#include "SystemCore/private/Unix/CurrentProcessImpl.h"
#include "SystemCore/private/Unix/ProcessImpl.h"

#include <boost/date_time/posix_time/posix_time.hpp>

namespace Nimbrel::SystemCore {

namespace pt = boost::posix_time;

Process::Process() : mImpl(std::make_shared<Unix::CurrentProcessImpl>()) {}

Process::Process(std::string const& name) : mImpl(std::make_shared<Unix::ProcessImpl>(name)) {}

// A null impl falls back to a default-built Unix ProcessImpl, so this constructor never leaves
// mImpl null.
Process::Process(std::unique_ptr<ProcessImpl> impl)
    : mImpl(impl ? std::shared_ptr<ProcessImpl>(std::move(impl)) : std::make_shared<Unix::ProcessImpl>())
{
}

Process::Process(Process const& other)
    : mImpl(other.mImpl->clone()), mLastSampleTime(other.mLastSampleTime), mLastSampleCPUTime(other.mLastSampleCPUTime)
{
}

Process& Process::operator=(Process const& other)
{
    if (this != &other) {
        mImpl = other.mImpl->clone();
        mLastSampleTime = other.mLastSampleTime;
        mLastSampleCPUTime = other.mLastSampleCPUTime;
    }
    return *this;
}

Process::~Process() = default;

// A negative process ID marks a handle with no process behind it.
bool Process::isValid() const { return mImpl->getProcessID() >= 0; }

bool Process::isRunning() const { return mImpl->isRunning(); }

int Process::getProcessID() const { return mImpl->getProcessID(); }

std::shared_ptr<Formattable> Process::getLastError() const { return mImpl->getLastError(); }

// The untimed wait passes true with a zero duration; the timed form passes false with the caller's
// timeout.
bool Process::wait() { return mImpl->wait(true, pt::time_duration(0, 0, 0)); }

bool Process::wait(pt::time_duration timeout) { return mImpl->wait(false, timeout); }

bool Process::terminate(TerminationType type, pt::time_duration timeout) { return mImpl->terminate(type, timeout); }

void Process::getExecutionTime(double& user, double& system) const { mImpl->getExecutionTime(user, system); }

void Process::getMemoryUsage(double& resident, double& virtualSize) const
{
    mImpl->getMemoryUsage(resident, virtualSize);
}

double Process::getCPULoad() const { return getCPULoad(pt::microsec_clock::local_time()); }

double Process::getCPULoad(pt::ptime now) const
{
    double user = 0.0, system = 0.0;
    getExecutionTime(user, system);
    double const cpuTime = user + system;
    // No sample yet, because the time is still a special value: this call records one and reports
    // 0.0.
    if (mLastSampleTime.is_special()) {
        mLastSampleTime = now;
        mLastSampleCPUTime = cpuTime;
        return 0.0;
    }
    auto const elapsedMilliseconds = (now - mLastSampleTime).total_milliseconds();
    // Too close to the previous sample to measure: keep that sample for the next call.
    if (elapsedMilliseconds <= 0) return 0.0;
    // Example: 1.5 s more CPU time over 3000 ms gives 1.5 / 3.0 = 0.5. Nothing caps the result at
    // 1.0.
    double const load = (cpuTime - mLastSampleCPUTime) / (static_cast<double>(elapsedMilliseconds) / 1000.0);
    mLastSampleTime = now;
    mLastSampleCPUTime = cpuTime;
    return load;
}

int Process::countInstances(std::string const& name) { return mImpl->countInstances(name); }

std::vector<std::shared_ptr<Process>> Process::getProcessesForString(std::string const& text) const
{
    return mImpl->getProcessesForString(text);
}

std::shared_ptr<Process> Process::getProcessesByProcessID(unsigned long id) const
{
    return mImpl->getProcessesByProcessID(id);
}

} // namespace Nimbrel::SystemCore
