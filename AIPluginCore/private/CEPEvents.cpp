#include "AIPluginCore/CEPEvents.h"

namespace Nimbrel::AIPluginCore {

std::string makeAPIExtensionID(std::string const& pluginName)
{
    return "com.nimbrel.illustrator." + pluginName + ".api";
}

std::string toEventData(nlohmann::json const& value)
{
    // nlohmann's objects are ordered maps of std::string, whose comparison is by unsigned byte.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace Nimbrel::AIPluginCore
