// The child program of the process tests (tests/ProcessTestChild.cpp) and the steps the tests share with it.
#pragma once

#include "SystemCore/Process.h"
#include "SystemCore/SubProcess.h"
#include "SystemCore/TaskFace.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::Testing {

inline std::string const kProcessTestChild = NIMBREL_PROCESS_TEST_CHILD;
// How long a test waits for something a child does at once.
inline boost::posix_time::time_duration const kChildPatience = boost::posix_time::seconds(20);

// Starts `process` (not blocking, its output read through a pipe; its input too with `withInput`) with
// `arguments`, and returns the first line the child writes: the child is up once it is there.
inline std::string startChildAndReadFirstLine(SystemCore::SubProcess& process,
                                              std::vector<std::string> const& arguments, bool withInput = false)
{
    process.setBlocking(false);
    process.setupPipes(withInput, true, false);
    std::string line;
    EXPECT_TRUE(process.call(arguments, SystemCore::TaskFace()));
    EXPECT_TRUE(process.readLine(line, kChildPatience));
    return line;
}

// For a running child that ignores SIGTERM, through a SubProcess or a Process handle: waiting and terminating
// time out (false) while it runs on; SIGKILL ends it.
template <typename Handle>
void expectOutlivesTimeOutsUntilKilled(Handle& handle)
{
    boost::posix_time::time_duration const shortWhile = boost::posix_time::milliseconds(200);
    EXPECT_TRUE(handle.isRunning());
    EXPECT_FALSE(handle.wait(shortWhile));
    EXPECT_TRUE(handle.isRunning());
    EXPECT_FALSE(handle.terminate(SystemCore::Process::kTerminate, shortWhile));
    EXPECT_TRUE(handle.isRunning());
    EXPECT_TRUE(handle.terminate(SystemCore::Process::kKill, kChildPatience));
    EXPECT_FALSE(handle.isRunning());
}

} // namespace Nimbrel::Testing
