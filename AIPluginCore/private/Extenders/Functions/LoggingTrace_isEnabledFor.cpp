/*
 * Answers whether a logger would write at a given level. findTarget resolves the logger from the
 * context text and the level from its name, and is static so that LoggingTrace_log makes the same
 * decision before writing. The answer is {"enabled": true} or {"enabled": false}.
 */
#include "AIPluginCore/private/Extenders/Functions/LoggingTrace_isEnabledFor.h"

#include "AIPluginCore/Logging.h"
#include "SystemCore/Logging.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

#include <utility>

namespace Nimbrel::AIPluginCore::Extenders::Functions {
namespace {

// Matches exact lowercase text only, so "DEBUG" or "warning" yield null.
log4cxx::LevelPtr levelNamed(std::string const& level)
{
    if (level == "debug") return log4cxx::Level::getDebug();
    if (level == "info") return log4cxx::Level::getInfo();
    if (level == "warn") return log4cxx::Level::getWarn();
    if (level == "error") return log4cxx::Level::getError();
    if (level == "fatal") return log4cxx::Level::getFatal();
    if (level == "trace") return log4cxx::Level::getTrace();
    // Null marks an unknown level; findTarget then answers disabled without asking the logger.
    return nullptr;
}

} // namespace

LoggingTrace_isEnabledFor::LoggingTrace_isEnabledFor()
    : Function("isEnabledFor", "\nCheck if tracing is enabled for the specified context and level\n")
{
    addSignature("string context, string level", "");
}

nlohmann::json LoggingTrace_isEnabledFor::execute(nlohmann::json const& parameters,
                                                  ExtenderCore::Dispatcher const& dispatcher,
                                                  SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    // Records what the progress is doing while the check runs.
    taskFace.getProgress()->setActivity("Check tracing", kLoggerName);
    auto const target =
        findTarget(getStringParameter(parameters, "context"), getStringParameter(parameters, "level"));
    return {{"enabled", target.enabled}};
}

LoggingTrace_isEnabledFor::Target LoggingTrace_isEnabledFor::findTarget(std::string const& context,
                                                                        std::string const& level)
{
    Target target;
    target.logger = SystemCore::Logging::getModuleLogger(context);
    target.level = levelNamed(level);
    // The null test comes first, so isEnabledFor is never called with a null level; for example,
    // level "verbose" answers false whatever the logger's setup.
    target.enabled = target.level != nullptr && target.logger->isEnabledFor(target.level);
    return target;
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
