/*
 * Maps a child progress onto the sub-range from..to of a parent progress. Begin saves the parent's
 * type, and while busy each child value is scaled into that range on the parent. End pushes a
 * measurable parent to the range end and restores the saved type. Unless the mode is
 * kOwnActivityOnly, the child's aggregated activity is copied to the parent while busy and cleared
 * at the end.
 */
#include "SystemCore/MappedProgress.h"

#include "SystemCore/Exceptions.h"

namespace Nimbrel::SystemCore {

MappedProgress::MappedProgress(std::shared_ptr<Progress> parent, double from, double to,
                               MergeActivityDescriptionMode mode)
    : mParent(std::move(parent)), mFrom(from), mTo(to), mMode(mode)
{
    if (!mParent) throw Exceptions::InvalidObject();
}

MappedProgress::~MappedProgress()
{
    try {
        if (isBusy()) endMapping();
    } catch (...) {
    }
}

void MappedProgress::setType(Type type)
{
    if (type == getType()) return;
    Progress::setType(type);
    if (!isBusy()) return;
    // A non-measurable child makes the parent undetermined, and switching back to measurable
    // restores the type saved at begin.
    mParent->setType(type != kMeasurable ? kUndetermined : mSavedParentType);
}

void MappedProgress::begin()
{
    if (isBusy()) return;
    mSavedParentType = mParent->getType();
    Progress::begin();
    if (getType() != kUndetermined)
        mParent->setValue(mFrom);
    else
        mParent->setType(kUndetermined);
    if (mMode != kOwnActivityOnly) setParentAggregatedActivity();
}

void MappedProgress::end()
{
    // A mapped progress that never began has no saved parent type to restore.
    if (!isBusy()) return;
    endMapping();
}

void MappedProgress::endMapping()
{
    Progress::end();
    if (getType() == kMeasurable) mParent->setValue(mTo);
    mParent->setType(mSavedParentType);
    if (mMode != kOwnActivityOnly) mParent->setAggregatedActivity({}, kOwnActivityOnly);
}

void MappedProgress::setValue(double v)
{
    Progress::setValue(v);
    // Example: with from 0.2 and to 0.6, a child value of 0.5 sets the parent to 0.2 + 0.4 * 0.5 =
    // 0.4.
    if (isBusy()) mParent->setValue(mFrom + (mTo - mFrom) * getValue());
}

void MappedProgress::heartbeat() { mParent->heartbeat(); }

void MappedProgress::setAggregatedActivity(Activities const& list, MergeActivityDescriptionMode mode)
{
    Progress::setAggregatedActivity(list, mode);
    if (isBusy() && mMode != kOwnActivityOnly) setParentAggregatedActivity();
}

void MappedProgress::changeMapping(double from, double to)
{
    // Ends the current mapping first, so the parent finishes the old range before the bounds
    // change.
    if (isBusy()) end();
    mFrom = from;
    mTo = to;
}

void MappedProgress::setParentAggregatedActivity() const { mParent->setAggregatedActivity(copyAggregatedActivity(), mMode); }

} // namespace Nimbrel::SystemCore
