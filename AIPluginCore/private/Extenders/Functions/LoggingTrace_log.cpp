/*
 * Writes a panel's message to a logger only when LoggingTrace_isEnabledFor::findTarget reports the
 * logger enabled for the level, and tells the panel whether it did. Both functions therefore agree
 * on the answer for the same context and level.
 */
#include "AIPluginCore/private/Extenders/Functions/LoggingTrace_log.h"

#include "AIPluginCore/Logging.h"
#include "AIPluginCore/private/Extenders/Functions/LoggingTrace_isEnabledFor.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

LoggingTrace_log::LoggingTrace_log()
    : Function("log", "\nAdd a tracing message if tracing is enabled for the specified context and level\n")
{
    addSignature("string context, string level, string message", "");
}

nlohmann::json LoggingTrace_log::execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                         SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    taskFace.getProgress()->setActivity("Trace logging", kLoggerName);
    // Shares the decision with isEnabledFor, so an unknown level text silently writes nothing.
    auto const target = LoggingTrace_isEnabledFor::findTarget(getStringParameter(parameters, "context"),
                                                              getStringParameter(parameters, "level"));
    if (target.enabled) {
        // logUTF8 escapes the line breaks: one message is one line.
        SystemCore::Logging::logUTF8(target.logger, target.level, getStringParameter(parameters, "message"),
                                     LOG4CXX_LOCATION);
    }
    // The same flag comes back whether or not anything was written, so {"enabled": false} tells
    // the panel its message was dropped.
    return {{"enabled", target.enabled}};
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
