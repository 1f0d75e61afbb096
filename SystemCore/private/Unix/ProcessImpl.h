// The POSIX process handle of the library: a process id, whether it is a child of the calling process, and the
// last errno. Processes are found and measured through /proc; signals go through kill.
// A handle never collects (reaps) a process: a child's exit status stays with whoever started it (a
// SubProcess). A process counts as ended once it is a zombie or gone.
#pragma once

#include "SystemCore/ProcessImpl.h"

#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Unix {

class ProcessImpl : public SystemCore::ProcessImpl {
public:
    // An invalid handle.
    ProcessImpl();
    // The process `pid`; `child` when it is a child of the calling process.
    ProcessImpl(int pid, bool child);
    // The first process (lowest id) whose executable path is `name` or ends in "/" and `name`; invalid when none.
    explicit ProcessImpl(std::string const& name);
    ~ProcessImpl() override;

    std::unique_ptr<SystemCore::ProcessImpl> clone() const override;
    std::shared_ptr<Formattable> getLastError() const override;
    bool isValid() const override;
    bool isRunning() const override;
    bool terminate(Process::TerminationType type, boost::posix_time::time_duration timeout) override;
    bool wait(bool block, boost::posix_time::time_duration timeout) override;
    int countInstances(std::string const& name) const override;
    void getExecutionTime(double& user, double& system) const override;
    void getMemoryUsage(double& resident, double& virtualSize) const override;
    int getProcessID() const override;
    std::vector<std::shared_ptr<Process>> getProcessesForString(std::string const& text) const override;
    std::shared_ptr<Process> getProcessesByProcessID(unsigned long id) const override;

    bool isChild() const { return mChild; }

    // ---- /proc readers, shared with the calling-process handle ----
    // The ids of all processes, ascending.
    static std::vector<int> listProcessIDs();
    // The arguments of a process (argv, in order); empty when they cannot be read.
    static std::vector<std::string> readArguments(int pid);
    // The path of a process's executable; its first argument when the link cannot be read.
    static std::string readExecutablePath(int pid);
    // True while the process exists and is not a zombie.
    static bool isAlive(int pid);
    // Resident and virtual size in megabytes from /proc/<pid>/statm (or "self"); false when unreadable.
    static bool readMemoryUsage(std::string const& pid, double& resident, double& virtualSize);

protected:
    // Marks the handle as ended: id -1.
    void setEnded() const;

    mutable int mPid = -1;
    bool mChild = false;
    mutable int mLastError = 0;
};

} // namespace Nimbrel::SystemCore::Unix
