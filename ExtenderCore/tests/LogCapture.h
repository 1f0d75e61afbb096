// Collects the lines that the framework's logger writes while a LogCapture lives, as "LEVEL message".
#pragma once

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>

#include <string>
#include <vector>

namespace Nimbrel::ExtenderCore::Testing {

class LogCapture {
public:
    // Opens the framework's logger for every level and attaches a collecting appender.
    LogCapture();
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    std::vector<std::string> const& lines() const;

private:
    log4cxx::LoggerPtr mLogger;
    log4cxx::AppenderPtr mAppender;
};

} // namespace Nimbrel::ExtenderCore::Testing
