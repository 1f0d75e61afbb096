// Collects what one logger writes while a LogCapture lives, as "LEVEL message" lines.
#pragma once

#include <log4cxx/appender.h>
#include <log4cxx/logger.h>

#include <string>
#include <vector>

namespace Nimbrel::Testing {

class LogCapture {
public:
    // Opens `logger` for every level, stops it from passing events up and attaches a collecting appender;
    // the destructor undoes all three.
    explicit LogCapture(log4cxx::LoggerPtr logger);
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    std::vector<std::string> const& lines() const;
    // How many lines equal `line`.
    std::size_t count(std::string const& line) const;

private:
    log4cxx::LoggerPtr mLogger;
    log4cxx::AppenderPtr mAppender;
};

} // namespace Nimbrel::Testing
