// The panel function logging.trace.isEnabledFor: whether a logger is enabled for a level ("debug", "info",
// "warn", "error", "fatal" or "trace", exactly so); the logger is the one named by the panel's context text.
// Any other level text answers false.
#pragma once

#include "ExtenderCore/Function.h"

#include <log4cxx/level.h>
#include <log4cxx/logger.h>

#include <string>

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class LoggingTrace_isEnabledFor : public ExtenderCore::Function {
public:
    LoggingTrace_isEnabledFor();
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;

    // What both trace functions share: the logger named `context` and the level named `level` (runs the
    // module's log configuration check first). Enabled only when the level text is one of the six and the
    // logger is enabled for it; the level is null for any other text.
    struct Target {
        log4cxx::LoggerPtr logger;
        log4cxx::LevelPtr level;
        bool enabled = false;
    };
    static Target findTarget(std::string const& context, std::string const& level);
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
