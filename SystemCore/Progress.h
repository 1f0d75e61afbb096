// The progress state of one long operation: busy flag, type, value (a fraction 0..1 of a range), title,
// activity and the aggregated activity that nested sub-tasks build up. The state-changing operations are
// virtual so that displays observe them by derivation.
// Not copyable: shared as std::shared_ptr<Progress>.
// Threads: busy flag, type, range and value are atomics written by the working thread. The texts of every
// Progress are guarded by the one process-wide, non-recursive sMutex, under which titles and activities are
// formatted (and so translated): a Formattable used as title or activity must never touch a Progress while it
// formats. No operation calls another progress operation while it holds sMutex.
#pragma once

#include "SystemCore/Formattable.h"

#include <boost/thread/mutex.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Progress {
public:
    enum Type : int32_t {
        kMeasurable = 0, // displays show the fraction
        kUndetermined = 1, // displays show that something goes on, without a fraction
    };

    // How setAggregatedActivity(list, mode) combines the list with the own activity.
    enum MergeActivityDescriptionMode : int32_t {
        kAppendOwnActivity = 0,       // the list, then the own activity (when there is one)
        kListOnly = 1,                // the list only
        kOwnActivityWhenListEmpty = 2, // the list; the own activity only when the list is empty
        kOwnActivityOnly = 3,         // the own activity alone; the list is ignored
        // any other value: the call does nothing
    };

    using Activities = std::vector<std::shared_ptr<Formattable>>;

    // Begins an idle progress for a scope and ends it on leaving; on a busy progress it does neither, so an
    // inner guard leaves begin and end to the outer one.
    class BusyGuard {
    public:
        // A null progress throws InvalidObject.
        explicit BusyGuard(std::shared_ptr<Progress> progress);
        // Ends the progress when the guard began it and it is still busy; lets no exception out.
        ~BusyGuard();
        BusyGuard(BusyGuard const&) = delete;
        BusyGuard& operator=(BusyGuard const&) = delete;

    private:
        std::shared_ptr<Progress> mProgress;
        bool mWasBusy;
    };

    Progress();
    virtual ~Progress();
    Progress(Progress const&) = delete;
    Progress& operator=(Progress const&) = delete;

    // ---- State (virtual: displays observe these)
    virtual void setType(Type type);
    // When idle: busy, then setValue(0.0). When busy: nothing.
    virtual void begin();
    // When busy: setValue(range) (the value becomes 1.0 while still busy), then idle. When idle: nothing.
    virtual void end();
    // Ignored when idle or when v is not finite. Otherwise the fraction: 0.0 for v < 0, 1.0 for v >= range,
    // else v / range.
    virtual void setValue(double v);
    // A sign of life for displays; does nothing here.
    virtual void heartbeat();
    virtual void setTitle(std::shared_ptr<Formattable> title);
    // setTitle with a new LocalizableStringFormattable(key, context).
    virtual void setTitle(std::string const& key, std::string const& context);
    // Builds the aggregated activity from the list and the own activity by `mode`; other modes do nothing.
    virtual void setAggregatedActivity(Activities const& list, MergeActivityDescriptionMode mode);

    Type getType() const { return mType.load(); }
    bool isBusy() const { return mBusy.load(); }
    // Stores the range only when it is finite, at least 0.001 and the progress is idle.
    void setRange(double range);
    double getRange() const { return mRange.load(); }
    double getValue() const { return mValue.load(); }
    // The fraction times the range.
    double getValueInRange() const;

    // ---- Texts
    // The title's text; "" without a title.
    std::string getTitle() const;
    // Replaces the activity, then setAggregatedActivity({}, kOwnActivityOnly).
    void setActivity(std::shared_ptr<Formattable> activity);
    void setActivity(std::string const& key, std::string const& context);
    // Removes the activity, then setAggregatedActivity({}, kOwnActivityOnly).
    void clearActivity();
    // "" when idle; else the aggregated entries' texts from the last to the first, empty ones skipped, joined
    // with " / " (so the outermost activity comes first).
    std::string getAggregatedActivity() const;

    // Guards the texts of every Progress.
    static boost::mutex sMutex;

protected:
    // The aggregated entries (copy taken under sMutex), for derived progresses that pass them on.
    Activities copyAggregatedActivity() const;

private:
    std::atomic<bool> mBusy{false};
    std::atomic<Type> mType{kMeasurable};
    std::atomic<double> mValue{0.0};
    std::atomic<double> mRange{1.0};
    std::shared_ptr<Formattable> mTitle;
    std::shared_ptr<Formattable> mActivity;
    Activities mAggregatedActivity;
};

} // namespace Nimbrel::SystemCore
