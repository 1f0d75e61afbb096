// Base of progress displays: turns the stream of progress changes into a few well-spaced calls of changed():
// on begin and end, on a value step of at least the threshold (or, with a time interval, after that much time),
// on a new aggregated-activity text and on a new title text. The display reads whatever it needs from the
// progress itself inside changed().
// The clock is the UTC clock unless one is given (for displays driven by another time source).
#pragma once

#include "SystemCore/Progress.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace Nimbrel::SystemCore {

class ProgressTrigger : public Progress {
public:
    enum Change : int32_t {
        kBusyChanged = 0,     // begin() or end() was called
        kValueChanged = 1,    // the value moved enough, or enough time passed
        kActivityChanged = 2, // the aggregated-activity text changed
        kTitleChanged = 3,    // the title text changed
    };

    using Clock = std::function<boost::posix_time::ptime()>;

    // Threshold 0.02, no time trigger.
    ProgressTrigger();
    // A negative threshold becomes 0; no time trigger.
    explicit ProgressTrigger(double threshold);
    // A negative interval becomes 0 (this form always has a time trigger).
    ProgressTrigger(double threshold, boost::posix_time::time_duration const& interval);
    // As above, reading the time from `clock`.
    ProgressTrigger(double threshold, boost::posix_time::time_duration const& interval, Clock clock);
    ~ProgressTrigger() override;

    void begin() override;
    void end() override;
    void setValue(double v) override;
    void setTitle(std::shared_ptr<Formattable> title) override;
    using Progress::setTitle;
    void setAggregatedActivity(Activities const& list, MergeActivityDescriptionMode mode) override;

    // Implemented by the display.
    virtual void changed(Change change) = 0;

private:
    ProgressTrigger(double threshold, boost::posix_time::time_duration const& interval, bool timeTrigger,
                    Clock clock);

    double mThreshold;
    boost::posix_time::time_duration mInterval;
    bool mTimeTrigger;
    double mLastValue;
    std::string mLastActivity;
    std::string mLastTitle;
    boost::posix_time::ptime mLastTime;
    Clock mClock;
};

} // namespace Nimbrel::SystemCore
