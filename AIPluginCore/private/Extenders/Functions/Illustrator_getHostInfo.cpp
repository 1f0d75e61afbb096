/*
 * Reports host and language facts. It reads the selected and available languages from the
 * LocalizationManager singleton, picks the language to run with, logs that choice at trace level
 * and returns everything in three groups: host, plug_in and localization. The parameters and
 * dispatcher are not read.
 */
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getHostInfo.h"

#include "AIPluginCore/Logging.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore::Extenders::Functions {

Illustrator_getHostInfo::Illustrator_getHostInfo()
    : Function("getHostInfo", "\nGet information about the host, like host name, selected user language in the host, etc\n")
{
}

nlohmann::json Illustrator_getHostInfo::execute(nlohmann::json const& parameters,
                                                ExtenderCore::Dispatcher const& dispatcher,
                                                SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    auto& manager = SystemCore::LocalizationManager::getInstance();
    std::vector<std::string> const selected = manager.getSelectedLanguages();
    std::vector<std::string> const available = manager.getAvailableLanguages();

    // The first selected language that the plug-in offers; English when there is none.
    auto const chosen = std::find_first_of(selected.begin(), selected.end(), available.begin(), available.end());
    // Selected {"de", "fr"} with available {"en", "fr"} gives "fr". An empty selection gives "en",
    // even when "en" is not in the available list.
    std::string const language = chosen == selected.end() ? "en" : *chosen;
    if (chosen == selected.end())
        NIMBREL_LOG_TRACE(getLogger("plugin"), "Plugin will run with default language: en");
    else
        NIMBREL_LOG_TRACE(getLogger("plugin"), "Plugin should run with language: " << language);

    // The identifier and name are fixed text. host.languages is the full selected list, not only
    // the languages that matched.
    return {{"host", {{"identifier", "illustrator"}, {"name", "Illustrator"}, {"languages", selected}}},
            {"plug_in", {{"languages", available}}},
            {"localization", {{"language", language}}}};
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
