// The one parameter through which a long operation talks to whoever started it: a Progress to report how far
// it has come, a StatusMessageCollector to report problems, and a Cancelable to ask whether to stop.
// Copied by value, passed by const reference; all three members are shared and never null (null arguments
// are refused with InvalidObject and leave the task face as it was). No lock of its own.
#pragma once

#include "SystemCore/Cancelable.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessageCollector.h"

#include <memory>

namespace Nimbrel::SystemCore {

class TaskFace {
public:
    // A new Progress, a new Cancelable and a StatusMessageFlushingCollector (messages are discarded).
    TaskFace();
    // A new Progress and Cancelable with the given collector.
    explicit TaskFace(std::shared_ptr<StatusMessageCollector> collector);
    // A new Cancelable with the given progress and collector.
    TaskFace(std::shared_ptr<Progress> progress, std::shared_ptr<StatusMessageCollector> collector);
    // A sub-task: the given progress, the other's cancelable and collector (shared).
    TaskFace(TaskFace const& other, std::shared_ptr<Progress> progress);

    std::shared_ptr<Progress> getProgress() const { return mProgress; }
    std::shared_ptr<Cancelable> getCancelable() const { return mCancelable; }
    std::shared_ptr<StatusMessageCollector> getStatusMessageCollector() const { return mCollector; }

    void setProgress(std::shared_ptr<Progress> progress);
    void setCancelable(std::shared_ptr<Cancelable> cancelable);
    void setStatusMessageCollector(std::shared_ptr<StatusMessageCollector> collector);

    bool isCancelled() const { return mCancelable->isCancelled(); }

private:
    std::shared_ptr<Progress> mProgress;
    std::shared_ptr<Cancelable> mCancelable;
    std::shared_ptr<StatusMessageCollector> mCollector;
};

} // namespace Nimbrel::SystemCore
