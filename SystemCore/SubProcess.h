// Starts a program as a child process: an absolute command path, arguments, an optional working folder and
// optional pipes to the child's standard input, output and error; waits for it, terminates it, reads its output
// line by line and writes lines to it.
// The child is started without running any code of ours between fork and exec and inherits no descriptor of
// the parent but the pipes it was given and the one descriptor handed to it; the parent's current folder and
// signal handling are never changed.
// Failures to start are reported as status messages to the task face's collector and as a false result with
// call result 1; nothing is thrown. Every live SubProcess is in a process-wide registry (guarded by sMutex).
// One SubProcess is not safe for concurrent use. Destroying it sends SIGTERM to a child that still runs.
#pragma once

#include "SystemCore/Process.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/thread/mutex.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Formattable;
class OSFilePath;
class SubProcessImpl;
class TaskFace;

class SubProcess {
public:
    // Blocking (call returns when the child has ended), no pipes; the line flags are false.
    SubProcess();
    explicit SubProcess(std::string const& command);
    explicit SubProcess(OSFilePath const& command);
    // The line flags become !blocking.
    SubProcess(std::string const& command, bool blocking);
    SubProcess(OSFilePath const& command, bool blocking);
    ~SubProcess();
    SubProcess(SubProcess const&) = delete;
    SubProcess& operator=(SubProcess const&) = delete;

    // The command must be an absolute path of an executable file.
    void setCommand(std::string const& command);
    void setCommand(OSFilePath const& command);
    void setupPipes(bool input, bool output, bool error);
    // The folder the child starts in (the parent's folder is not changed).
    void setWorkingDirectory(OSFilePath const& folder);
    // Blocking: call waits until the child has ended. The line flags become !blocking.
    void setBlocking(bool blocking);
    // The number at which the child finds the descriptor handed to it.
    static constexpr int kHandedDescriptor = 3;
    // Hands the child of the next calls a descriptor of its own (not close-on-exec) as kHandedDescriptor, open on
    // what the open descriptor `fd` is open on; -1 hands none. `fd` stays the caller's: it must stay open until
    // call has returned, and it is not changed.
    void handDescriptor(int fd);

    // Starts the child with no, one or the given arguments. True when the child was started. A missing,
    // empty, relative or not executable command, or a failure to make pipes or the child, answers false,
    // sets the call result to 1 and (except for a failed execution) adds an error to the task face.
    bool call(TaskFace const& taskFace);
    bool call(std::string argument, TaskFace const& taskFace);
    bool call(std::vector<std::string> const& arguments, TaskFace const& taskFace);

    bool isRunning() const;
    // Blocks until the child has ended (closes the pipes first). Always true.
    bool wait();
    // Checks in steps of at most 0.1 s; false when the child still runs at the time-out.
    bool wait(boost::posix_time::time_duration timeout);
    // SIGTERM (type 0) or SIGKILL, then wait(timeout). True at once without a child.
    bool terminate(Process::TerminationType type, boost::posix_time::time_duration timeout);

    // 0 until set; the exit status of a child that ended normally; 1 when the start failed, a signal ended
    // the child, or the child was no longer there to wait for.
    int getCallResult();
    // The signal that ended the child (its call result is then 1); 0 when the child exited, did not start or
    // still runs.
    int getEndSignal() const;
    std::shared_ptr<Formattable> getLastError() const;
    // A handle of the child, made once and kept.
    std::shared_ptr<Process> getProcess() const;

    // ---- Reading the child's output and error output, writing to its input ----
    // False with line "" when no line can be read any more; false with `line` unchanged when nothing arrived
    // within `timeout`; otherwise one line without its "\n" (UTF-8) and true.
    bool readLine(std::string& line, boost::posix_time::time_duration timeout);
    // One line, waiting for it without end; "" when no line can be read any more.
    std::string readLine();
    bool canReadLine() const;
    bool readErrorLine(std::string& line, boost::posix_time::time_duration timeout);
    std::string readErrorLine();
    bool canReadErrorLine() const;
    // Writes the text and "\n"; the first failed write (the child has gone) clears canWriteLine. Never raises
    // SIGPIPE. Text that is not UTF-8 throws Exceptions::IllegalData before anything is written.
    void writeLine(std::string const& text);
    bool canWriteLine() const;

    // Terminates the child of every registered SubProcess; true when every termination answered true.
    static bool terminateAll(Process::TerminationType type, boost::posix_time::time_duration timeout);
    // The handles of the children of every registered SubProcess.
    static std::vector<std::shared_ptr<Process>> getAllProcesses();

private:
    void registerThis();
    std::string readLineFrom(bool errorStream);
    bool readLineWithin(bool errorStream, std::string& line, boost::posix_time::time_duration timeout);

    std::unique_ptr<SubProcessImpl> mImpl;
    bool mCanReadLine = false;
    bool mCanReadErrorLine = false;
    bool mCanWriteLine = false;
    mutable std::shared_ptr<Process> mProcess;

    static boost::mutex sMutex;
    static std::set<SubProcess*> sAllSubProcesses;
};

} // namespace Nimbrel::SystemCore
