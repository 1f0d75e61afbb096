// The abstract sink of status messages. Derived collectors decide in addMessage what happens to a message; the
// base keeps the (message, count) list that collecting collectors fill, guarded by the collector's mutex.
// addLocalizableMessage hands out a helper that adds the finished message when its last reference goes.
// Helpers are registered and detached under a lock of their own shared with the collector, so a helper may
// finish on any thread and may outlive its collector: once the collector is gone it adds nothing.
// Errors of the threading library (making or taking a mutex) pass to the caller.
#pragma once

#include "SystemCore/ComposedFormattable.h"
#include "SystemCore/StatusMessage.h"

#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class StatusMessageCollector {
public:
    // One entry of the message list: a message and how often it was added.
    class StatusMessageAndCount {
    public:
        explicit StatusMessageAndCount(StatusMessagePtr message) : mMessage(std::move(message)) {}
        StatusMessage const& getStatusMessage() const { return *mMessage; }
        StatusMessagePtr getStatusMessagePtr() const { return mMessage; }
        uint64_t getCount() const { return mCount; }
        void increaseCount() { ++mCount; }

    private:
        StatusMessagePtr mMessage;
        uint64_t mCount = 1;
    };

    struct HelperRegistry;

    // The composed text that addLocalizableMessage returns. When its last reference goes and it is still
    // attached to its collector, it adds a StatusMessage (its severity and type, its composed text as the
    // description) to the collector. format() and clone() act as on its composed text; it is never equal to
    // anything.
    class AddFormattableHelper : public ComposedFormattable {
    public:
        AddFormattableHelper(StatusMessage::Severity severity, std::string const& type, std::string const& key,
                             std::string const& context, std::shared_ptr<HelperRegistry> registry);
        // Adds the message when still attached; lets no exception out.
        ~AddFormattableHelper() override;

        // A plain ComposedFormattable with the same key, setup and parts.
        Formattable* clone() const override;
        std::string format() const override;
        bool isEqual(Formattable const& other) const override;

        // Detaches the helper: it will add nothing when it finishes.
        void resetStatusMessageCollector();

    private:
        StatusMessage::Severity mSeverity;
        std::string mType;
        std::shared_ptr<HelperRegistry> mRegistry;
    };

    virtual ~StatusMessageCollector();
    StatusMessageCollector(StatusMessageCollector const&) = delete;
    StatusMessageCollector& operator=(StatusMessageCollector const&) = delete;

    // What this collector does with a message.
    virtual void addMessage(StatusMessagePtr message) = 0;

    // A helper for `key` under LocalizationSetup(context); append the arguments for "%0", "%1", ... with add().
    // The message is added when the last copy of the returned pointer is dropped.
    std::shared_ptr<ComposedFormattable> addLocalizableMessage(StatusMessage::Severity severity,
                                                               std::string const& type, std::string const& key,
                                                               std::string const& context);
    // Copies the other's entries (under its mutex), then calls addMessage once per count, in order.
    void addMessages(StatusMessageCollector const& other);
    // Removes all entries.
    void clear();
    // A copy of the entries (sharing the messages).
    std::vector<StatusMessageAndCount> getMessages() const;

protected:
    StatusMessageCollector();

    // Detaches every live helper, waiting for one that is adding its message right now. The base destructor
    // does this too, but a derived collector whose addMessage uses its own members calls it first thing in its
    // destructor, so no helper reaches a half-destroyed object.
    void detachHelpers();

    // The message list and the mutex that guards it, for collecting collectors.
    boost::mutex& getMutex() const { return mMutex; }
    std::vector<StatusMessageAndCount>& getMessageList() { return mMessages; }

private:
    std::vector<StatusMessageAndCount> mMessages;
    mutable boost::mutex mMutex;
    std::shared_ptr<HelperRegistry> mRegistry;
};

} // namespace Nimbrel::SystemCore
