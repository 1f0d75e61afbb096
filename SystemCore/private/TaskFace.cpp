/*
 * Bundles the progress, cancel state and status message collector that a task reports through, and
 * refuses null parts by throwing InvalidObject.
 */
#include "SystemCore/TaskFace.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/StatusMessageFlushingCollector.h"

namespace Nimbrel::SystemCore {
namespace {

template <typename T>
std::shared_ptr<T> required(std::shared_ptr<T> pointer)
{
    if (!pointer) throw Exceptions::InvalidObject();
    return pointer;
}

} // namespace

// Without a collector, messages go to a flushing collector, which discards them.
TaskFace::TaskFace() : TaskFace(std::make_shared<StatusMessageFlushingCollector>()) {}

TaskFace::TaskFace(std::shared_ptr<StatusMessageCollector> collector)
    : TaskFace(std::make_shared<Progress>(), std::move(collector))
{
}

TaskFace::TaskFace(std::shared_ptr<Progress> progress, std::shared_ptr<StatusMessageCollector> collector)
    : mProgress(required(std::move(progress))), mCancelable(std::make_shared<Cancelable>()),
      mCollector(required(std::move(collector)))
{
}

// The copy gets its own progress but shares the cancel state and collector with the original, so
// canceling either one is seen by both.
TaskFace::TaskFace(TaskFace const& other, std::shared_ptr<Progress> progress)
    : mProgress(required(std::move(progress))), mCancelable(other.mCancelable), mCollector(other.mCollector)
{
}

void TaskFace::setProgress(std::shared_ptr<Progress> progress) { mProgress = required(std::move(progress)); }

void TaskFace::setCancelable(std::shared_ptr<Cancelable> cancelable) { mCancelable = required(std::move(cancelable)); }

void TaskFace::setStatusMessageCollector(std::shared_ptr<StatusMessageCollector> collector)
{
    mCollector = required(std::move(collector));
}

} // namespace Nimbrel::SystemCore
