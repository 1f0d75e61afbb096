/*
 * Wraps a platform child process behind line-based reading and writing, and keeps every live
 * instance in a static set so all of them can be listed or terminated at once. Construction
 * registers the object. Destruction unregisters it under the static mutex before the
 * implementation is released. Three flags gate line input and output: setBlocking sets them, and
 * call sets the read flags from whether the start succeeded. A failed or ended stream clears its
 * flag for good.
 */
#include "SystemCore/SubProcess.h"

#include "SystemCore/OSFilePath.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Unix/SubProcessImpl.h"

#include <boost/thread/lock_guard.hpp>

namespace Nimbrel::SystemCore {

namespace pt = boost::posix_time;

boost::mutex SubProcess::sMutex;
std::set<SubProcess*> SubProcess::sAllSubProcesses;

SubProcess::SubProcess() : mImpl(std::make_unique<Unix::SubProcessImpl>()) { registerThis(); }

SubProcess::SubProcess(std::string const& command) : SubProcess() { mImpl->setCommand(command); }

SubProcess::SubProcess(OSFilePath const& command) : SubProcess() { mImpl->setCommand(command); }

SubProcess::SubProcess(std::string const& command, bool blocking) : SubProcess(command) { setBlocking(blocking); }

SubProcess::SubProcess(OSFilePath const& command, bool blocking) : SubProcess(command) { setBlocking(blocking); }

SubProcess::~SubProcess()
{
    {
        boost::lock_guard<boost::mutex> lock(sMutex);
        // Leaving the set first keeps terminateAll and getAllProcesses from reaching an object
        // whose implementation is being released.
        sAllSubProcesses.erase(this);
    }
    mProcess.reset();
    mImpl.reset();
}

void SubProcess::registerThis()
{
    boost::lock_guard<boost::mutex> lock(sMutex);
    sAllSubProcesses.insert(this);
}

void SubProcess::setCommand(std::string const& command) { mImpl->setCommand(command); }

void SubProcess::setCommand(OSFilePath const& command) { mImpl->setCommand(command); }

void SubProcess::setupPipes(bool input, bool output, bool error) { mImpl->setupPipes(input, output, error); }

void SubProcess::setWorkingDirectory(OSFilePath const& folder) { mImpl->setWorkingDirectory(folder); }

void SubProcess::handDescriptor(int fd) { mImpl->handDescriptor(fd); }

void SubProcess::setBlocking(bool blocking)
{
    mImpl->setBlocking(blocking);
    // Blocking mode turns all three line flags off, and non-blocking turns them on.
    mCanReadLine = mCanReadErrorLine = mCanWriteLine = !blocking;
}

bool SubProcess::call(TaskFace const& taskFace) { return call(std::vector<std::string>(), taskFace); }

bool SubProcess::call(std::string argument, TaskFace const& taskFace)
{
    return call(std::vector<std::string>{std::move(argument)}, taskFace);
}

bool SubProcess::call(std::vector<std::string> const& arguments, TaskFace const& taskFace)
{
    bool const started = mImpl->call(arguments, taskFace);
    // A failed start leaves both read flags off, so reads return nothing at once.
    mCanReadLine = mCanReadErrorLine = started;
    return started;
}

bool SubProcess::isRunning() const { return mImpl->isRunning(); }

bool SubProcess::wait() { return mImpl->wait(true, pt::time_duration(0, 0, 0)); }

bool SubProcess::wait(pt::time_duration timeout) { return mImpl->wait(false, timeout); }

bool SubProcess::terminate(Process::TerminationType type, pt::time_duration timeout)
{
    return mImpl->terminate(type, timeout);
}

int SubProcess::getCallResult() { return mImpl->getCallResult(); }

int SubProcess::getEndSignal() const { return mImpl->getEndSignal(); }

std::shared_ptr<Formattable> SubProcess::getLastError() const { return mImpl->getLastError(); }

std::shared_ptr<Process> SubProcess::getProcess() const
{
    // The Process is fetched once and cached for later calls.
    if (!mProcess) mProcess = mImpl->getProcess();
    return mProcess;
}

// Builds a line from the character reader. A -2 is skipped and reading goes on, and a newline ends
// the line without being kept. A -1 ends the stream and clears the flag, while 0 ends the line but
// clears the flag only when nothing was read. For a, b, -1 the result is ab, and every later call
// returns an empty string at once.
std::string SubProcess::readLineFrom(bool errorStream)
{
    bool& canRead = errorStream ? mCanReadErrorLine : mCanReadLine;
    if (!canRead) return {};
    std::wstring line;
    for (;;) {
        int const character = errorStream ? mImpl->readErrorChar() : mImpl->readChar();
        if (character == -2) continue;
        if (character == '\n') break;
        if (character == -1) {
            canRead = false;
            break;
        }
        if (character == 0) {
            if (line.empty()) canRead = false;
            break;
        }
        line.push_back(static_cast<wchar_t>(character));
    }
    return UTFSupport::wideToUTF8(line);
}

bool SubProcess::readLineWithin(bool errorStream, std::string& line, pt::time_duration timeout)
{
    bool const& canRead = errorStream ? mCanReadErrorLine : mCanReadLine;
    if (!canRead) {
        line.clear();
        return false;
    }
    bool const available =
        errorStream ? mImpl->checkReadErrorDataAvailable(timeout) : mImpl->checkReadDataAvailable(timeout);
    // When nothing arrives within the timeout, the call fails and leaves line as it was.
    if (!available) return false;
    line = readLineFrom(errorStream);
    // Reaching the end without a character is no line.
    return canRead || !line.empty();
}

bool SubProcess::readLine(std::string& line, pt::time_duration timeout) { return readLineWithin(false, line, timeout); }

std::string SubProcess::readLine() { return readLineFrom(false); }

bool SubProcess::canReadLine() const { return mCanReadLine; }

bool SubProcess::readErrorLine(std::string& line, pt::time_duration timeout)
{
    return readLineWithin(true, line, timeout);
}

std::string SubProcess::readErrorLine() { return readLineFrom(true); }

bool SubProcess::canReadErrorLine() const { return mCanReadErrorLine; }

void SubProcess::writeLine(std::string const& text)
{
    std::wstring const characters = UTFSupport::UTF8ToWide(text);
    for (wchar_t const character : characters) {
        // Writing stops at the first failed character, and the newline is sent only when every
        // character went through. Once the flag is off, later lines are skipped.
        if (!mCanWriteLine) return;
        if (!mImpl->writeChar(character)) mCanWriteLine = false;
    }
    if (mCanWriteLine && !mImpl->writeChar(L'\n')) mCanWriteLine = false;
}

bool SubProcess::canWriteLine() const { return mCanWriteLine; }

bool SubProcess::terminateAll(Process::TerminationType type, pt::time_duration timeout)
{
    // The lock is held through every terminate, so no instance can leave the set meanwhile; a
    // failure does not stop the rest from being tried.
    boost::lock_guard<boost::mutex> lock(sMutex);
    bool all = true;
    for (SubProcess* subProcess : sAllSubProcesses)
        if (!subProcess->terminate(type, timeout)) all = false;
    return all;
}

std::vector<std::shared_ptr<Process>> SubProcess::getAllProcesses()
{
    boost::lock_guard<boost::mutex> lock(sMutex);
    std::vector<std::shared_ptr<Process>> processes;
    for (SubProcess* subProcess : sAllSubProcesses) processes.push_back(subProcess->getProcess());
    return processes;
}

} // namespace Nimbrel::SystemCore
