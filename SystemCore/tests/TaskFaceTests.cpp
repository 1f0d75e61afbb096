/*
 * Tests of TaskFace covering its defaults, what the sub-task and copy forms share, and how it
 * rejects null members. A default face routes messages to a flushing collector that keeps nothing,
 * and starts neither busy nor cancelled. A face built from another face takes over its collector
 * and cancel flag but uses the progress it is given. A face built from a progress and a collector
 * gets a new cancel flag. Every setter and constructor rejects null with InvalidObject and leaves
 * the members as they were.
 */
#include "SystemCore/Exceptions.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/StatusMessageFlushingCollector.h"
#include "SystemCore/TaskFace.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Nimbrel::SystemCore;

TEST(TaskFace, DefaultDiscardsMessages)
{
    TaskFace face;
    auto collector = face.getStatusMessageCollector();
    // The default collector is expected to be a StatusMessageFlushingCollector, and both adds
    // below, a plain message and a localizable one filled by add(1), must leave getMessages()
    // empty.
    EXPECT_NE(dynamic_cast<StatusMessageFlushingCollector*>(collector.get()), nullptr);
    collector->addMessage(std::make_shared<StatusMessage>(StatusMessage::kFatal, "T", nullptr));
    collector->addLocalizableMessage(StatusMessage::kError, "T", "k", "ctx")->add(1);
    EXPECT_TRUE(collector->getMessages().empty());
    EXPECT_FALSE(face.getProgress()->isBusy());
    EXPECT_FALSE(face.isCancelled());
}

TEST(TaskFace, SubTaskSharesCollectorAndCancelFlag)
{
    auto collector = std::make_shared<StatusMessageBasicCollector>(StatusMessageBasicCollector::kNeverUnite,
                                                                   StatusMessage::kVerbose);
    TaskFace const outer(collector);
    auto progress = std::make_shared<Progress>();
    // sub is built from outer's collector and cancel flag but with its own progress, as the next
    // two expectations check.
    TaskFace const sub(outer, progress);
    EXPECT_EQ(sub.getProgress(), progress);
    EXPECT_NE(outer.getProgress(), progress);
    // The single message added through sub must show up in outer's collector, counted as 1.
    sub.getStatusMessageCollector()->addMessage(std::make_shared<StatusMessage>(StatusMessage::kInfo, "T", nullptr));
    EXPECT_EQ(outer.getStatusMessageCollector()->getMessages().size(), 1u);
    outer.getCancelable()->cancel();
    EXPECT_TRUE(outer.isCancelled());
    // Cancelling through outer's cancelable shows in sub because both hold the same flag.
    EXPECT_TRUE(sub.isCancelled());
    // A copy shares everything.
    TaskFace const copy = outer;
    EXPECT_EQ(copy.getCancelable(), outer.getCancelable());
    EXPECT_EQ(copy.getProgress(), outer.getProgress());
}

TEST(TaskFace, ProgressAndCollectorFaceGetsFreshCancelFlag)
{
    TaskFace const first;
    first.getCancelable()->cancel();
    // This constructor gives second a new cancel flag, so first's cancellation does not carry
    // over, yet the collector is shared.
    TaskFace const second(first.getProgress(), first.getStatusMessageCollector());
    EXPECT_FALSE(second.isCancelled());
    EXPECT_NE(second.getCancelable(), first.getCancelable());
    EXPECT_EQ(second.getStatusMessageCollector(), first.getStatusMessageCollector());
}

TEST(TaskFace, RefusesNullMembers)
{
    TaskFace face;
    auto const progress = face.getProgress();
    auto const cancelable = face.getCancelable();
    auto const collector = face.getStatusMessageCollector();
    // Only setProgress's message text is checked, and each rejected set must leave the member
    // equal to the value saved above.
    EXPECT_THROW_WITH_TEXT(face.setProgress(nullptr), Exceptions::InvalidObject, "Invalid Object");
    EXPECT_THROW(face.setCancelable(nullptr), Exceptions::InvalidObject);
    EXPECT_THROW(face.setStatusMessageCollector(nullptr), Exceptions::InvalidObject);
    EXPECT_EQ(face.getProgress(), progress);
    EXPECT_EQ(face.getCancelable(), cancelable);
    EXPECT_EQ(face.getStatusMessageCollector(), collector);
    EXPECT_THROW(TaskFace(std::shared_ptr<StatusMessageCollector>()), Exceptions::InvalidObject);
    EXPECT_THROW(TaskFace(nullptr, collector), Exceptions::InvalidObject);
    EXPECT_THROW(TaskFace(progress, nullptr), Exceptions::InvalidObject);
    // The sub-task form given a null progress is rejected just like the other forms.
    EXPECT_THROW(TaskFace(face, nullptr), Exceptions::InvalidObject);

    auto replacement = std::make_shared<Cancelable>();
    // After setCancelable swaps the flag, cancelling the replacement shows in isCancelled().
    face.setCancelable(replacement);
    replacement->cancel();
    EXPECT_TRUE(face.isCancelled());
}
