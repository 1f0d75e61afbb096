// The POSIX sub-process: started with posix_spawn (no code of ours runs in the child), in a session of its
// own, with its standard streams on the requested pipes or on /dev/null. Every descriptor made here is
// close-on-exec, so the child inherits only its three standard streams and the descriptor handed to it (a
// duplicate made for the call). The working folder is entered by the child alone. Reading waits with poll;
// writing to a child that has gone fails without raising SIGPIPE.
#pragma once

#include "SystemCore/OSFilePath.h"
#include "SystemCore/SubProcessImpl.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Unix {

class SubProcessImpl : public SystemCore::SubProcessImpl {
public:
    SubProcessImpl();
    // Sends SIGTERM to a child that still runs and checks once whether it has ended.
    ~SubProcessImpl() override;

    std::shared_ptr<Formattable> getLastError() const override;
    void setCommand(std::string const& command) override;
    void setCommand(OSFilePath const& command) override;
    void setBlocking(bool blocking) override;
    void setupPipes(bool input, bool output, bool error) override;
    void setWorkingDirectory(OSFilePath const& folder) override;
    void handDescriptor(int fd) override;
    bool call(std::vector<std::string> const& arguments, TaskFace const& taskFace) override;
    bool isRunning() const override;
    bool wait(bool block, boost::posix_time::time_duration timeout) override;
    bool terminate(Process::TerminationType type, boost::posix_time::time_duration timeout) override;
    int readChar() override;
    bool checkReadDataAvailable(boost::posix_time::time_duration timeout) override;
    int readErrorChar() override;
    bool checkReadErrorDataAvailable(boost::posix_time::time_duration timeout) override;
    bool writeChar(wchar_t character) override;
    int getCallResult() override;
    int getEndSignal() const override;
    std::shared_ptr<Process> getProcess() const override;

    // Close the parent's end of a pipe (its stream, or the descriptor); the reading ends also mark their end.
    void closeInputPipe();
    void closeOutputPipe();
    void closeErrorPipe();
    void closePipes();

private:
    // One of the two pipes the parent reads from.
    struct ReadPipe {
        int fds[2] = {-1, -1};
        FILE* stream = nullptr;
        std::string lookAhead; // bytes read but not yet used, at most four
        bool ended = false;
    };

    bool makePipe(int fds[2]);
    void closePipe(int fds[2]);
    void closeReadPipe(ReadPipe& pipe);
    int nextByte(ReadPipe& pipe);
    int readCharFrom(ReadPipe& pipe);
    bool checkAvailable(ReadPipe& pipe, boost::posix_time::time_duration timeout);
    // Records the end of the child from a wait status.
    void setEnded(int status) const;

    std::string mCommand;
    bool mBlocking = true;
    bool mInputRequested = false;
    bool mOutputRequested = false;
    bool mErrorRequested = false;
    OSFilePath mWorkingDirectory;
    int mHandedFd = -1; // the caller's
    mutable int mPid = -1;
    mutable int mCallResult = 0;
    mutable int mEndSignal = 0;
    int mInputFds[2] = {-1, -1};
    FILE* mInputStream = nullptr;
    ReadPipe mOutput;
    ReadPipe mError;
    bool mRunningAfterStart = false;
    mutable int mLastError = 0;
};

} // namespace Nimbrel::SystemCore::Unix
