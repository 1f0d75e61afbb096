// The base of every panel function: an operation that an HTML panel calls by qualified name with a JSON
// object of parameters and that answers with a JSON object.
// A derived class calls Function(name, documentation), then addSignature once per accepted combination of
// parameters, and implements execute, which begins with checkParameters. Functions are owned (shared) by the
// groups that register them and run by the Dispatcher, which turns every outcome into the call's result.
#pragma once

#include "ExtenderCore/Callable.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Nimbrel::ExtenderCore {

class Function : public Callable {
public:
    Function(std::string const& name, std::string const& documentation);
    ~Function() override;

    // Runs execute with the same arguments and returns its value unchanged; the dispatcher calls this.
    virtual nlohmann::json checkAndExecute(nlohmann::json const& parameters, Dispatcher const& dispatcher,
                                           SystemCore::TaskFace const& taskFace);
    // The function's work. Returns a JSON object (a member "messages", if any, is an array); throws
    // Exceptions::ParameterError or Exceptions::ExecutionFailure to report a failed call, usually after
    // adding a status message to `taskFace`.
    virtual nlohmann::json execute(nlohmann::json const& parameters, Dispatcher const& dispatcher,
                                   SystemCore::TaskFace const& taskFace) = 0;
};

} // namespace Nimbrel::ExtenderCore
