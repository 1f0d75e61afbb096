// Runs a test under a local time zone far from UTC, so that any use of local time in place of UTC shows.
#pragma once

#include "SystemCore/tests/Support/TestSupport.h"

#include <ctime>
#include <optional>

namespace Nimbrel::Testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(char const* zone = "America/New_York") : mZone(std::in_place, "TZ", zone) { tzset(); }
    ~ScopedTimeZone()
    {
        mZone.reset();
        tzset();
    }
    ScopedTimeZone(ScopedTimeZone const&) = delete;
    ScopedTimeZone& operator=(ScopedTimeZone const&) = delete;

private:
    std::optional<ScopedEnvironment> mZone;
};

} // namespace Nimbrel::Testing
