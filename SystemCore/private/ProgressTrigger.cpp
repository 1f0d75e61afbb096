/*
 * Extends Progress with change notifications: each setter compares the new state with what was
 * last reported and calls changed() with the matching kind. A value change is reported when the
 * value has risen by at least the threshold since the last report or, with the time trigger on,
 * when more than the interval has passed. begin() and end() always report a busy change and report
 * the activity text when it differs. A clock function can be supplied; otherwise universal time is
 * used.
 */
#include "SystemCore/ProgressTrigger.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cmath>

namespace Nimbrel::SystemCore {
namespace {

// Where the value counts from at begin(), whatever the threshold: the step to 0.0 shows for thresholds up to
// 0.04.
constexpr double kValueBeforeBegin = -0.04;

boost::posix_time::ptime universalTime() { return boost::posix_time::microsec_clock::universal_time(); }

} // namespace

ProgressTrigger::ProgressTrigger() : ProgressTrigger(0.02, boost::posix_time::seconds(0), false, Clock()) {}

ProgressTrigger::ProgressTrigger(double threshold)
    : ProgressTrigger(threshold, boost::posix_time::seconds(0), false, Clock())
{
}

ProgressTrigger::ProgressTrigger(double threshold, boost::posix_time::time_duration const& interval)
    : ProgressTrigger(threshold, interval, true, Clock())
{
}

ProgressTrigger::ProgressTrigger(double threshold, boost::posix_time::time_duration const& interval, Clock clock)
    : ProgressTrigger(threshold, interval, true, std::move(clock))
{
}

ProgressTrigger::ProgressTrigger(double threshold, boost::posix_time::time_duration const& interval,
                                 bool timeTrigger, Clock clock)
    : mThreshold(std::max(threshold, 0.0)),
      mInterval(interval.is_negative() ? boost::posix_time::time_duration(0, 0, 0) : interval),
      mTimeTrigger(timeTrigger), mLastValue(-2.0 * std::max(threshold, 0.0)), mClock(std::move(clock))
{
    // Without a clock the start time comes from the whole-second clock; later times come from
    // universalTime.
    mLastTime = mClock ? mClock() : boost::posix_time::second_clock::universal_time();
    if (!mClock) mClock = &universalTime;
}

ProgressTrigger::~ProgressTrigger() = default;

void ProgressTrigger::setValue(double v)
{
    if (!std::isfinite(v)) return;
    Progress::setValue(v);
    boost::posix_time::ptime const now = mClock();
    double const value = getValue();
    // Example with threshold 0.02: after a report at 0.10, a value of 0.115 stays quiet and 0.12
    // fires. A falling value never meets the threshold, so only the time trigger reports it.
    if (value - mLastValue >= mThreshold || (mTimeTrigger && now - mLastTime > mInterval)) {
        changed(kValueChanged);
        mLastValue = value;
        mLastTime = now;
    }
}

void ProgressTrigger::begin()
{
    mLastValue = kValueBeforeBegin;
    Progress::begin();
    changed(kBusyChanged);
    std::string const activity = getAggregatedActivity();
    if (activity != mLastActivity) {
        changed(kActivityChanged);
        mLastActivity = activity;
    }
    // The timer restarts after the busy and activity reports, so the interval counts from begin().
    mLastTime = mClock();
}

void ProgressTrigger::end()
{
    Progress::end();
    if (!mLastActivity.empty()) {
        changed(kActivityChanged);
        mLastActivity.clear();
    }
    changed(kBusyChanged);
    mLastTime = mClock();
}

void ProgressTrigger::setTitle(std::shared_ptr<Formattable> title)
{
    Progress::setTitle(std::move(title));
    std::string const text = getTitle();
    if (text != mLastTitle) {
        changed(kTitleChanged);
        mLastTitle = text;
        mLastTime = mClock();
    }
}

void ProgressTrigger::setAggregatedActivity(Activities const& list, MergeActivityDescriptionMode mode)
{
    Progress::setAggregatedActivity(list, mode);
    std::string const text = getAggregatedActivity();
    if (text != mLastActivity) {
        changed(kActivityChanged);
        mLastActivity = text;
        mLastTime = mClock();
    }
}

} // namespace Nimbrel::SystemCore
