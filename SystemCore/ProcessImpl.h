// The implementation behind a Process handle. The POSIX one lives in private/Unix/.
#pragma once

#include "SystemCore/Process.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

// Abstract interface that a platform class derives from to carry out the queries and actions of a
// Process handle. Errors come back as shared Formattable pointers, so only a declaration of
// Formattable is needed here.
class Formattable;

class ProcessImpl {
public:
    virtual ~ProcessImpl() = default;

    // Returns a new object of the derived type. Copying is protected, so outside code copies an
    // implementation only through this call.
    virtual std::unique_ptr<ProcessImpl> clone() const = 0;
    virtual std::shared_ptr<Formattable> getLastError() const = 0;
    virtual bool isValid() const = 0;
    virtual bool isRunning() const = 0;
    virtual bool terminate(Process::TerminationType type, boost::posix_time::time_duration timeout) = 0;
    // block: wait without end (timeout unused); otherwise check until timeout.
    virtual bool wait(bool block, boost::posix_time::time_duration timeout) = 0;
    virtual int countInstances(std::string const& name) const = 0;
    virtual void getExecutionTime(double& user, double& system) const = 0;
    virtual void getMemoryUsage(double& resident, double& virtualSize) const = 0;
    virtual int getProcessID() const = 0;
    virtual std::vector<std::shared_ptr<Process>> getProcessesForString(std::string const& text) const = 0;
    virtual std::shared_ptr<Process> getProcessesByProcessID(unsigned long id) const = 0;

protected:
    // Protected so that only a derived class can construct, copy or assign this base part.
    ProcessImpl() = default;
    ProcessImpl(ProcessImpl const&) = default;
    ProcessImpl& operator=(ProcessImpl const&) = default;
};

} // namespace Nimbrel::SystemCore
