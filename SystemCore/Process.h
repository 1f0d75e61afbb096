// A handle of a process of the machine: the calling process, a process found by its program name or id, or
// the child of a SubProcess. Answers whether it runs, waits for it, terminates it and reports its CPU time,
// CPU load and memory.
// Copies are separate handles of the same process id. Nothing here throws: a name or id that finds no process
// gives an invalid handle (id -1), and failed system calls leave zeros and a last error.
// A handle never collects (reaps) a child: the exit status belongs to whoever started it.
// Not safe for concurrent use of one handle.
#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Formattable;
class ProcessImpl;

class Process {
public:
    // 0 asks the process to end (SIGTERM); any other value kills it (SIGKILL).
    using TerminationType = int;
    static constexpr TerminationType kTerminate = 0;
    static constexpr TerminationType kKill = 1;

    // The calling process.
    Process();
    // The first process (lowest id) whose executable is `name` or ends in "/" and `name`; invalid when none.
    explicit Process(std::string const& name);
    // Takes over an implementation.
    explicit Process(std::unique_ptr<ProcessImpl> impl);
    // The copy gets a clone of the implementation: a separate handle of the same process id.
    Process(Process const& other);
    Process& operator=(Process const& other);
    ~Process();

    // The id is not negative.
    bool isValid() const;
    // False for an invalid handle and for a process that has ended (also one not yet collected).
    bool isRunning() const;
    int getProcessID() const;
    // The last system error (errno), empty text when there was none.
    std::shared_ptr<Formattable> getLastError() const;

    // Blocks until the process has ended. True when it has ended (the handle becomes invalid).
    bool wait();
    // Checks until `timeout` has passed; false when the process still runs then, true when it has ended.
    // Positive infinity waits without end; an invalid duration or negative infinity checks once.
    bool wait(boost::posix_time::time_duration timeout);
    // Sends SIGTERM (type 0) or SIGKILL, then wait(timeout). True at once for an invalid handle.
    bool terminate(TerminationType type, boost::posix_time::time_duration timeout);

    // CPU seconds used by the process; zeros when they cannot be read.
    void getExecutionTime(double& user, double& system) const;
    // Resident and virtual size in megabytes (bytes / 1,048,576); zeros when they cannot be read.
    void getMemoryUsage(double& resident, double& virtualSize) const;

    // CPU time used since the previous call divided by the time passed (1.0: one processor fully busy);
    // 0 on the first call and when no whole millisecond has passed since the previous sample.
    double getCPULoad() const;
    double getCPULoad(boost::posix_time::ptime now) const;

    // The number of running processes whose command name is `name`.
    int countInstances(std::string const& name);
    // Every process (once, by ascending id) that has an argument equal to `text` or ending in "/" and `text`.
    std::vector<std::shared_ptr<Process>> getProcessesForString(std::string const& text) const;
    // A handle for the process `id` (invalid when there is no such process).
    std::shared_ptr<Process> getProcessesByProcessID(unsigned long id) const;

private:
    std::shared_ptr<ProcessImpl> mImpl;
    mutable boost::posix_time::ptime mLastSampleTime;
    mutable double mLastSampleCPUTime = 0.0;
};

} // namespace Nimbrel::SystemCore
