// A progress for a sub-task that maps its own 0..1 onto the interval [from, to] of a parent progress and hands
// its aggregated activity up to the parent (unless its mode is kOwnActivityOnly). Titles stay with it.
// Holds the parent for its whole life; ends itself (and so restores the parent) when destroyed while busy.
#pragma once

#include "SystemCore/Progress.h"

#include <memory>

namespace Nimbrel::SystemCore {

class MappedProgress : public Progress {
public:
    // A null parent throws InvalidObject.
    MappedProgress(std::shared_ptr<Progress> parent, double from, double to, MergeActivityDescriptionMode mode);
    // Ends as end() does when busy; lets no exception out.
    ~MappedProgress() override;

    // Stores the type; while busy the parent shows kUndetermined for a non-zero type and its own saved type
    // again for type 0.
    void setType(Type type) override;
    // Saves the parent's type, begins, moves the parent to `from` (or to kUndetermined for type 1) and hands
    // the activity up.
    void begin() override;
    // Ends (the parent reaches `to`), restores the parent's type and lets the parent show only its own
    // activity again. Nothing when this progress never began.
    void end() override;
    // The own value, and while busy the parent's value from + (to - from) * fraction.
    void setValue(double v) override;
    // The parent's heartbeat.
    void heartbeat() override;
    // The own aggregation, then handed up while busy.
    void setAggregatedActivity(Activities const& list, MergeActivityDescriptionMode mode) override;

    // Ends first when busy (it does not begin again), then stores the new interval.
    void changeMapping(double from, double to);

    std::shared_ptr<Progress> const& getParent() const { return mParent; }
    double getFrom() const { return mFrom; }
    double getTo() const { return mTo; }

private:
    void setParentAggregatedActivity() const;
    void endMapping();

    std::shared_ptr<Progress> mParent;
    Type mSavedParentType = kMeasurable;
    double mFrom;
    double mTo;
    MergeActivityDescriptionMode mMode;
};

} // namespace Nimbrel::SystemCore
