// The implementation behind a SubProcess. The POSIX one lives in private/Unix/.
#pragma once

#include "SystemCore/Process.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Formattable;
class OSFilePath;
class TaskFace;

class SubProcessImpl {
public:
    virtual ~SubProcessImpl() = default;

    virtual std::shared_ptr<Formattable> getLastError() const = 0;
    virtual void setCommand(std::string const& command) = 0;
    virtual void setCommand(OSFilePath const& command) = 0;
    virtual void setBlocking(bool blocking) = 0;
    virtual void setupPipes(bool input, bool output, bool error) = 0;
    virtual void setWorkingDirectory(OSFilePath const& folder) = 0;
    virtual void handDescriptor(int fd) = 0;
    virtual bool call(std::vector<std::string> const& arguments, TaskFace const& taskFace) = 0;
    virtual bool isRunning() const = 0;
    virtual bool wait(bool block, boost::posix_time::time_duration timeout) = 0;
    virtual bool terminate(Process::TerminationType type, boost::posix_time::time_duration timeout) = 0;
    // One Unicode character of the child's output: the code point, 0 when there is no stream, -1 at the end
    // of the output, -2 for bytes that are not UTF-8 (the first byte is dropped).
    virtual int readChar() = 0;
    // True when output can be read without blocking within `timeout` (data or the end of the output).
    virtual bool checkReadDataAvailable(boost::posix_time::time_duration timeout) = 0;
    virtual int readErrorChar() = 0;
    virtual bool checkReadErrorDataAvailable(boost::posix_time::time_duration timeout) = 0;
    // Writes one character as UTF-8 to the child's input; false when it could not be written.
    virtual bool writeChar(wchar_t character) = 0;
    virtual int getCallResult() = 0;
    // The signal that ended the child of the last call; 0 when it exited, was not started or still runs.
    virtual int getEndSignal() const = 0;
    // A handle of the child as it stands now (invalid when no child runs).
    virtual std::shared_ptr<Process> getProcess() const = 0;

protected:
    SubProcessImpl() = default;
    SubProcessImpl(SubProcessImpl const&) = delete;
    SubProcessImpl& operator=(SubProcessImpl const&) = delete;
};

} // namespace Nimbrel::SystemCore
