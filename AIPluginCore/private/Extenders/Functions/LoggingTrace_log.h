// The panel function logging.trace.log: writes a panel's message to a logger at a level when the logger is
// enabled for it, on the same terms as logging.trace.isEnabledFor. The message is written as one line: line
// breaks in it become blanks, so a panel cannot forge further log lines.
#pragma once

#include "ExtenderCore/Function.h"

#include <string>

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class LoggingTrace_log : public ExtenderCore::Function {
public:
    LoggingTrace_log();
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
