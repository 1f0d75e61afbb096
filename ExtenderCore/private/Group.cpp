/*
 * Collects functions and events under dotted keys: each callable added is stored under the group
 * name, a dot and its own name, or its bare name when the group name is empty. Adding a group
 * copies its already qualified entries with this group's prefix in front, then destroys the added
 * group while the shared pointers keep its callables alive. An equal key replaces the earlier
 * entry.
 */
#include "ExtenderCore/Group.h"

#include "ExtenderCore/Event.h"
#include "ExtenderCore/Function.h"
#include "SystemCore/Exceptions.h"

namespace Nimbrel::ExtenderCore {
namespace {

// Example: qualified("trevalis", "layer.getAlertInfo") gives "trevalis.layer.getAlertInfo".
std::string qualified(std::string const& groupName, std::string const& key)
{
    return groupName.empty() ? key : groupName + "." + key;
}

template <typename T>
void requireObject(std::unique_ptr<T> const& object)
{
    if (!object) throw SystemCore::Exceptions::InvalidObject();
}

} // namespace

Group::Group(std::string const& name) : mName(name) {}

Group::~Group() = default;

void Group::addFunction(std::unique_ptr<Function> function)
{
    requireObject(function);
    auto key = qualified(mName, function->getName());
    mFunctions[std::move(key)] = std::shared_ptr<Function>(std::move(function));
}

void Group::addEvent(std::unique_ptr<Event> event)
{
    requireObject(event);
    auto key = qualified(mName, event->getName());
    mEvents[std::move(key)] = std::shared_ptr<Event>(std::move(event));
}

void Group::addGroup(std::unique_ptr<Group> group)
{
    requireObject(group);
    for (auto const& [key, function] : group->mFunctions) mFunctions[qualified(mName, key)] = function;
    for (auto const& [key, event] : group->mEvents) mEvents[qualified(mName, key)] = event;
    // The added group's documentation is not carried over.
    group.reset();
}

std::string Group::getDocumentation() const { return mDocumentation; }

void Group::setDocumentation(std::string const& text) { mDocumentation = text; }

} // namespace Nimbrel::ExtenderCore
