// The panel function illustrator.showStatusMessages: a panel's messages ({"description", "type", "severity"},
// each optional) go to the plug-in's own task face one by one as they are read, which logs them and shows
// those of severity error or graver as host alerts, one alert each. None comes back in the call's result.
// Borrows the plug-in.
#pragma once

#include "ExtenderCore/Function.h"

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Illustrator_showStatusMessages : public ExtenderCore::Function {
public:
    explicit Illustrator_showStatusMessages(Plugin& plugin);
    // An element that is neither an object nor null fails the call; the messages before it have been shown.
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;

private:
    Plugin& mPlugin;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
