// A named collection of panel functions and events. Groups nest: a function is reached by the names of its
// groups and its own name joined by dots ("trevalis.layer.getAlertInfo"); a group with an empty name (the
// Dispatcher) adds no prefix.
// Functions and events are shared: a group takes them over from the unique pointers it is given, and each
// lives as long as any group holds it. A key added again replaces (and releases) the earlier entry. Null
// objects are refused with SystemCore::Exceptions::InvalidObject.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace Nimbrel::ExtenderCore {

class Event;
class Function;

class Group {
public:
    using FunctionMap = std::map<std::string, std::shared_ptr<Function>>;
    using EventMap = std::map<std::string, std::shared_ptr<Event>>;

    explicit Group(std::string const& name);
    virtual ~Group();
    Group(Group const&) = delete;
    Group& operator=(Group const&) = delete;

    std::string const& getName() const { return mName; }

    // Stores the function under this group's name, ".", and the function's name (only the function's name
    // when this group's name is empty).
    void addFunction(std::unique_ptr<Function> function);
    // The same for events.
    void addEvent(std::unique_ptr<Event> event);
    // Takes over every function and event of `group`, each key prefixed with this group's name and "." (no
    // prefix when this group's name is empty); the group's own documentation is dropped and the group object
    // is destroyed before the call returns.
    void addGroup(std::unique_ptr<Group> group);

    // Qualified name to function, in ascending byte order of the names.
    FunctionMap& getFunctions() { return mFunctions; }
    FunctionMap const& getFunctions() const { return mFunctions; }
    EventMap& getEvents() { return mEvents; }
    EventMap const& getEvents() const { return mEvents; }

    // Free text, empty until set.
    virtual std::string getDocumentation() const;
    void setDocumentation(std::string const& text);

private:
    std::string mName;
    FunctionMap mFunctions;
    EventMap mEvents;
    std::string mDocumentation;
};

} // namespace Nimbrel::ExtenderCore
