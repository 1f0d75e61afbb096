// Serving the bundle's panel pages to a web browser while steps arrive from a script and a prompt.
#include "HostSim/ScriptRunner.h"

#include "HostSim/BrowserBridge.h"
#include "HostSim/private/LimitedJSON.h"
#include "HostSim/private/ScriptRunnerPrivate.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <thread>

namespace Nimbrel::HostSim {

using nlohmann::json;

int ScriptRunner::serve(std::optional<std::filesystem::path> const& script, std::istream& in, std::ostream& out)
{
    // The panel pages are served from Contents/Resources/Panels inside the plugin bundle.
    std::filesystem::path const panels = mImpl->plugin->getBundle() / "Contents" / "Resources" / "Panels";
    BrowserBridge bridge(BrowserBridge::optionsForPanels(panels));
    json const listening = {
        {"origin", bridge.getOrigin()}, {"token", bridge.getToken()}, {"pages", bridge.getPageURLs()}};
    // The listening line is printed before any step, and endl flushes it so a reader can connect
    // at once.
    out << compactJSON({{"listening", listening}}) << std::endl;

    int exitCode = kSucceeded;
    // Step numbers start at 1, and the same counter goes to the script run and then to each prompt
    // line.
    int number = 1;
    if (script) {
        std::optional<json> const steps = readScriptFile(*script, out);
        // The script runs before bridge.run() starts, and it is given the script's own absolute
        // directory. An unreadable script yields kUnusable, and the prompt is still served.
        exitCode = steps ? mImpl->runSteps(*steps, std::filesystem::absolute(*script).parent_path(), out, number)
                         : static_cast<int>(kUnusable);
    }
    // Prompt steps use the working directory captured once, here.
    std::filesystem::path const here = std::filesystem::current_path();
    // The prompt is read on a thread of its own; every step runs on this one, between the bridge's work.
    std::thread prompt([&] {
        for (std::string line; std::getline(in, line);) {
            // Blank lines are skipped and use no step number.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            // `line` is captured by value because the loop reuses it. The posted work runs on the
            // bridge's thread, so number, exitCode and out are touched only there.
            bridge.post([&, line] {
                bool tooDeep = false;
                json const step = parseLimitedJSON(line, tooDeep);
                std::string const refusal =
                    tooDeep ? "a step is " + tooDeepJSONMessage() : "a step is one JSON object on one line";
                bool stop = false;
                json const result = step.is_discarded() ? json{{"step", number++}, {"error", refusal}}
                                                        : mImpl->runLine(step, number++, here, stop);
                // exitCode is only ever raised by this, never lowered.
                if (result.contains("error")) exitCode = std::max(exitCode, static_cast<int>(kStepFailed));
                out << compactJSON(result) << std::endl;
            });
        }
        // The stop is posted after every step line of the input.
        bridge.post([&bridge] { bridge.stop(); });
    });
    bridge.run();
    // The prompt thread refers to bridge, so it is joined before bridge goes out of scope.
    prompt.join();
    return exitCode;
}

} // namespace Nimbrel::HostSim
