/*
 * Implements LogCapture with a private log4cxx appender that keeps each event as the level's name,
 * a space and the message. The capture holds both the logger and the appender, and lines() reaches
 * the collected text by casting the stored appender back to its own type.
 */
#include "SystemCore/tests/Support/LogCapture.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/level.h>
#include <log4cxx/spi/loggingevent.h>

#include <algorithm>

namespace Nimbrel::Testing {
namespace {

using namespace log4cxx; // the object macros of log4cxx name its namespaces unqualified

class CollectingAppender : public log4cxx::AppenderSkeleton {
public:
    DECLARE_LOG4CXX_OBJECT(CollectingAppender)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(CollectingAppender)
    LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
    END_LOG4CXX_CAST_MAP()

    void append(log4cxx::spi::LoggingEventPtr const& event, log4cxx::helpers::Pool&) override
    {
        // A warning "disk full" is kept as "WARN disk full", the whole form that count compares
        // against.
        mLines.push_back(event->getLevel()->toString() + " " + event->getMessage());
    }
    void close() override {}
    bool requiresLayout() const override { return false; }

    std::vector<std::string> mLines;
};

IMPLEMENT_LOG4CXX_OBJECT(CollectingAppender)

} // namespace

LogCapture::LogCapture(::log4cxx::LoggerPtr logger)
    : mLogger(std::move(logger)), mAppender(std::make_shared<CollectingAppender>())
{
    mLogger->setLevel(::log4cxx::Level::getAll());
    mLogger->setAdditivity(false);
    mLogger->addAppender(mAppender);
}

LogCapture::~LogCapture()
{
    mLogger->removeAppender(mAppender);
    mLogger->setAdditivity(true);
    // A null level makes the logger inherit its parent's level again, whatever level it had before
    // the capture.
    mLogger->setLevel(nullptr);
}

std::vector<std::string> const& LogCapture::lines() const
{
    return std::dynamic_pointer_cast<CollectingAppender>(mAppender)->mLines;
}

std::size_t LogCapture::count(std::string const& line) const
{
    return static_cast<std::size_t>(std::count(lines().begin(), lines().end(), line));
}

} // namespace Nimbrel::Testing
