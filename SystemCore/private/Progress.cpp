/*
 * Tracks one task's progress as a fraction from 0 to 1 of a settable range. It also keeps a title
 * and an activity list that can be merged with activities handed in from elsewhere. Values count
 * only between begin() and end(), and BusyGuard pairs the two for a scope. Title and activity
 * fields are guarded by one mutex shared by all Progress objects, while the busy flag, type, range
 * and value are atomics used without it.
 */
#include "SystemCore/Progress.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/LocalizableStringFormattable.h"

#include <boost/thread/locks.hpp>

#include <cmath>

namespace Nimbrel::SystemCore {

boost::mutex Progress::sMutex;

// ---- BusyGuard

Progress::BusyGuard::BusyGuard(std::shared_ptr<Progress> progress) : mProgress(std::move(progress)), mWasBusy(false)
{
    if (!mProgress) throw Exceptions::InvalidObject();
    mWasBusy = mProgress->isBusy();
    // Only a guard that found the progress idle starts it, so nested guards leave the outer
    // begin/end pair in charge.
    if (!mWasBusy) mProgress->begin();
}

Progress::BusyGuard::~BusyGuard()
{
    try {
        // Exceptions from end() are swallowed so the destructor does not throw.
        if (!mWasBusy && mProgress->isBusy()) mProgress->end();
    } catch (...) {
    }
}

// ---- Progress

Progress::Progress() = default;
Progress::~Progress() = default;

void Progress::setType(Type type) { mType.store(type); }

void Progress::begin()
{
    if (mBusy.load()) return;
    mBusy.store(true);
    setValue(0.0);
}

void Progress::end()
{
    if (!mBusy.load()) return;
    // The value is set to the full range, which stores 1.0, before busy is cleared; the other
    // order would be ignored, since setValue does nothing once not busy.
    setValue(mRange.load());
    mBusy.store(false);
}

void Progress::setValue(double v)
{
    if (!mBusy.load() || !std::isfinite(v)) return;
    double const range = mRange.load();
    // Example: with range 200, v = 50 stores 0.25, v = 250 stores 1.0 and v = -3 stores 0.0.
    if (v < 0.0)
        mValue.store(0.0);
    else if (v >= range)
        mValue.store(1.0);
    else
        mValue.store(v / range);
}

void Progress::heartbeat() {}

void Progress::setTitle(std::shared_ptr<Formattable> title)
{
    boost::lock_guard<boost::mutex> lock(sMutex);
    mTitle = std::move(title);
}

void Progress::setTitle(std::string const& key, std::string const& context)
{
    setTitle(std::make_shared<LocalizableStringFormattable>(key, context));
}

void Progress::setAggregatedActivity(Activities const& list, MergeActivityDescriptionMode mode)
{
    boost::lock_guard<boost::mutex> lock(sMutex);
    switch (mode) {
    case kAppendOwnActivity:
        mAggregatedActivity = list;
        if (mActivity) mAggregatedActivity.push_back(mActivity);
        break;
    case kListOnly: mAggregatedActivity = list; break;
    case kOwnActivityWhenListEmpty:
        mAggregatedActivity = list;
        if (list.empty() && mActivity) mAggregatedActivity.push_back(mActivity);
        break;
    case kOwnActivityOnly:
        mAggregatedActivity.clear();
        if (mActivity) mAggregatedActivity.push_back(mActivity);
        break;
    default: break;
    }
}

void Progress::setRange(double range)
{
    // The range changes only while not busy and must be finite and at least 0.001, which keeps the
    // division in setValue away from zero.
    if (!std::isfinite(range) || range < 0.001 || mBusy.load()) return;
    mRange.store(range);
}

double Progress::getValueInRange() const { return mValue.load() * mRange.load(); }

std::string Progress::getTitle() const
{
    boost::lock_guard<boost::mutex> lock(sMutex);
    return mTitle ? mTitle->format() : std::string();
}

void Progress::setActivity(std::shared_ptr<Formattable> activity)
{
    {
        boost::lock_guard<boost::mutex> lock(sMutex);
        mActivity = std::move(activity);
    }
    // Rebuilds the aggregated list from the own activity alone, dropping any list merged in
    // earlier.
    setAggregatedActivity({}, kOwnActivityOnly);
}

void Progress::setActivity(std::string const& key, std::string const& context)
{
    setActivity(std::make_shared<LocalizableStringFormattable>(key, context));
}

void Progress::clearActivity()
{
    {
        boost::lock_guard<boost::mutex> lock(sMutex);
        mActivity.reset();
    }
    setAggregatedActivity({}, kOwnActivityOnly);
}

std::string Progress::getAggregatedActivity() const
{
    if (!mBusy.load()) return {};
    boost::lock_guard<boost::mutex> lock(sMutex);
    std::string text;
    // Walks the list back to front: [A, B, C] gives "C / B / A". Null entries and empty texts are
    // skipped, and nothing is shown while not busy.
    for (auto it = mAggregatedActivity.rbegin(); it != mAggregatedActivity.rend(); ++it) {
        if (!*it) continue;
        std::string const part = (*it)->format();
        if (part.empty()) continue;
        if (!text.empty()) text += " / ";
        text += part;
    }
    return text;
}

Progress::Activities Progress::copyAggregatedActivity() const
{
    boost::lock_guard<boost::mutex> lock(sMutex);
    return mAggregatedActivity;
}

} // namespace Nimbrel::SystemCore
