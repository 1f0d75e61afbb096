// The base of every panel event: a notification that an HTML panel sends by qualified name with a JSON object
// of parameters and that gets no answer.
// Built like a Function (name, documentation, signatures, checkParameters and the typed getters), but execute
// returns nothing and there is no getJSONParameter with a default. The Dispatcher discards whatever an event
// throws; status messages the event added stay in the task face's collector.
#pragma once

#include "ExtenderCore/Callable.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Nimbrel::ExtenderCore {

class Event : public Callable {
public:
    Event(std::string const& name, std::string const& documentation);
    ~Event() override;

    // Runs execute with the same arguments.
    virtual void checkAndExecute(nlohmann::json const& parameters, Dispatcher const& dispatcher,
                                 SystemCore::TaskFace const& taskFace);
    // The event's work; by convention it begins with checkParameters.
    virtual void execute(nlohmann::json const& parameters, Dispatcher const& dispatcher,
                         SystemCore::TaskFace const& taskFace) = 0;

    using Callable::getJSONParameter;
    static nlohmann::json getJSONParameter(nlohmann::json const& parameters, std::string const& name,
                                           nlohmann::json const& defaultValue) = delete;
};

} // namespace Nimbrel::ExtenderCore
