/*
 * Hands out helper formattables that turn into status messages when their last owner lets go, and
 * keeps the stored messages with their counts. The collector and its helpers share a registry that
 * holds the lock and a back pointer. Once detachHelpers clears that pointer, helpers that finish
 * add nothing. Reading and clearing the list copy or reset it under the collector's own mutex.
 */
#include "SystemCore/StatusMessageCollector.h"

#include "SystemCore/Logging.h"

#include <boost/thread/locks.hpp>
#include <boost/thread/recursive_mutex.hpp>

namespace Nimbrel::SystemCore {

// Shared by a collector and the helpers it handed out. The collector pointer is read and cleared only under
// the lock, and a finishing helper holds the lock while it adds its message, so the collector cannot go away
// in the middle. Recursive, because adding a message may finish a further helper of the same collector.
struct StatusMessageCollector::HelperRegistry {
    boost::recursive_mutex mMutex;
    StatusMessageCollector* mCollector = nullptr;
};

// ---- AddFormattableHelper

StatusMessageCollector::AddFormattableHelper::AddFormattableHelper(StatusMessage::Severity severity,
                                                                   std::string const& type, std::string const& key,
                                                                   std::string const& context,
                                                                   std::shared_ptr<HelperRegistry> registry)
    : ComposedFormattable(key, context), mSeverity(severity), mType(type), mRegistry(std::move(registry))
{
}

// Runs when the last shared owner of the helper goes away. The filled-in key, setup and parts
// become a new message added to the collector, if it is still attached. No exception leaves the
// destructor; a failure is only logged.
StatusMessageCollector::AddFormattableHelper::~AddFormattableHelper()
{
    if (!mRegistry) return;
    try {
        boost::lock_guard<boost::recursive_mutex> lock(mRegistry->mMutex);
        if (mRegistry->mCollector == nullptr) return;
        auto description = std::make_shared<ComposedFormattable>(getKey(), getSetup(), getParts());
        mRegistry->mCollector->addMessage(std::make_shared<StatusMessage>(mSeverity, mType, std::move(description)));
    } catch (...) {
        try {
            NIMBREL_LOG_ERROR(getLogger(), "A status message could not be added: " << mType);
        } catch (...) {
        }
    }
}

Formattable* StatusMessageCollector::AddFormattableHelper::clone() const
{
    // Copies come back as a plain ComposedFormattable, so a copy never adds a message of its own.
    return new ComposedFormattable(getKey(), getSetup(), getParts());
}

std::string StatusMessageCollector::AddFormattableHelper::format() const { return ComposedFormattable::format(); }

// A helper is never equal to anything, itself included.
bool StatusMessageCollector::AddFormattableHelper::isEqual(Formattable const&) const { return false; }

// With the registry gone, the destructor adds nothing.
void StatusMessageCollector::AddFormattableHelper::resetStatusMessageCollector() { mRegistry.reset(); }

// ---- StatusMessageCollector

StatusMessageCollector::StatusMessageCollector() : mRegistry(std::make_shared<HelperRegistry>())
{
    mRegistry->mCollector = this;
}

StatusMessageCollector::~StatusMessageCollector() { detachHelpers(); }

// Derived collectors call this first in their own destructors, so no finishing helper can reach a
// collector that is partly torn down.
void StatusMessageCollector::detachHelpers()
{
    boost::lock_guard<boost::recursive_mutex> lock(mRegistry->mMutex);
    mRegistry->mCollector = nullptr;
}

std::shared_ptr<ComposedFormattable> StatusMessageCollector::addLocalizableMessage(StatusMessage::Severity severity,
                                                                                   std::string const& type,
                                                                                   std::string const& key,
                                                                                   std::string const& context)
{
    return std::make_shared<AddFormattableHelper>(severity, type, key, context, mRegistry);
}

void StatusMessageCollector::addMessages(StatusMessageCollector const& other)
{
    // Each entry is replayed count times, so this collector's own threshold and merging apply; an
    // entry counted 3 is added three times.
    for (StatusMessageAndCount const& entry : other.getMessages())
        for (uint64_t i = 0; i < entry.getCount(); ++i) addMessage(entry.getStatusMessagePtr());
}

void StatusMessageCollector::clear()
{
    boost::lock_guard<boost::mutex> lock(mMutex);
    mMessages.clear();
}

std::vector<StatusMessageCollector::StatusMessageAndCount> StatusMessageCollector::getMessages() const
{
    // Returns a copy, so the caller can read it while messages keep arriving.
    boost::lock_guard<boost::mutex> lock(mMutex);
    return mMessages;
}

} // namespace Nimbrel::SystemCore
