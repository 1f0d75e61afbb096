/*
 * Event passes its name and documentation to Callable, and checkAndExecute simply forwards to the
 * subclass's execute, which answers nothing.
 */
#include "ExtenderCore/Event.h"

namespace Nimbrel::ExtenderCore {

Event::Event(std::string const& name, std::string const& documentation) : Callable(name, documentation) {}

Event::~Event() = default;

void Event::checkAndExecute(nlohmann::json const& parameters, Dispatcher const& dispatcher,
                            SystemCore::TaskFace const& taskFace)
{
    execute(parameters, dispatcher, taskFace);
}

} // namespace Nimbrel::ExtenderCore
