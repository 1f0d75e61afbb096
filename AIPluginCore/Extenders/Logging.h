// The panel function groups "logging" and "logging.trace": let the panels ask whether a logger of the plug-in
// is enabled for a level and write a line to it. Only loggers under "com.nimbrel." are reachable from a panel,
// and a message is written as one line. Hand the group "logging" to a Dispatcher with addGroup; it carries
// "trace" as its sub-group.
#pragma once

#include "ExtenderCore/Group.h"

namespace Nimbrel::AIPluginCore::Extenders {

class Logging : public ExtenderCore::Group {
public:
    // The group named "logging" holding the group "trace".
    Logging();
    ~Logging() override;
};

class LoggingTrace : public ExtenderCore::Group {
public:
    // The group named "trace" with the functions isEnabledFor and log.
    LoggingTrace();
    ~LoggingTrace() override;
};

} // namespace Nimbrel::AIPluginCore::Extenders
