/*
 * Function passes its name and documentation to Callable, and checkAndExecute returns execute's
 * JSON unchanged, leaving the dispatcher to judge it and add "success".
 */
#include "ExtenderCore/Function.h"

namespace Nimbrel::ExtenderCore {

Function::Function(std::string const& name, std::string const& documentation) : Callable(name, documentation) {}

Function::~Function() = default;

nlohmann::json Function::checkAndExecute(nlohmann::json const& parameters, Dispatcher const& dispatcher,
                                         SystemCore::TaskFace const& taskFace)
{
    return execute(parameters, dispatcher, taskFace);
}

} // namespace Nimbrel::ExtenderCore
