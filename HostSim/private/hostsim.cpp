// hostsim [--plugin BUNDLE] SCRIPT.json: runs a script of user actions against a plug-in bundle in the simulated
// host and prints one JSON line per step (HostSim/ScriptRunner.h).
// hostsim --serve [--plugin BUNDLE] [SCRIPT.json]: serves the bundle's panel pages to a web browser on
// 127.0.0.1, prints their URLs, runs the script when one is given, then reads steps from standard input, one
// JSON object per line, until its end.
// The bundle defaults to Sorvanta.aip beside the program. Exit code: 0 when every step succeeded, 1 when a step
// failed, 2 when the command line, the script or the bundle cannot be used.
#include "HostSim/ScriptRunner.h"
#include "SystemCore/PredefinedOSFilePaths.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

int usage()
{
    std::cerr << "usage: hostsim [--plugin BUNDLE] SCRIPT.json\n"
                 "       hostsim --serve [--plugin BUNDLE] [SCRIPT.json]\n";
    return Nimbrel::HostSim::ScriptRunner::kUnusable;
}

} // namespace

int main(int argc, char* argv[])
{
    // A write past the file-size limit fails the step that writes ("File too large"), leaving the old file as it
    // was, instead of ending the program half way through the write.
    std::signal(SIGXFSZ, SIG_IGN);
    std::filesystem::path bundle;
    std::optional<std::filesystem::path> script;
    bool serve = false;
    for (int index = 1; index < argc; ++index) {
        std::string const argument = argv[index];
        if (argument == "--plugin" && index + 1 < argc) bundle = argv[++index];
        else if (argument.rfind("--plugin=", 0) == 0) bundle = argument.substr(9);
        else if (argument == "--serve") serve = true;
        else if (argument.rfind("--", 0) != 0 && !script) script = argument;
        else return usage();
    }
    if (!script && !serve) return usage();
    if (bundle.empty()) {
        // By its text: the program may lie in a folder whose path the path rules refuse.
        std::string const program = Nimbrel::SystemCore::getBinaryFileText();
        if (program.empty()) {
            std::cout << nlohmann::json{{"error", "the program's own path cannot be told; name the bundle with --plugin"}}
                             .dump()
                      << std::endl;
            return Nimbrel::HostSim::ScriptRunner::kUnusable;
        }
        bundle = std::filesystem::path(program).parent_path() / "Sorvanta.aip";
    }
    // The plug-in finds its resources and tools by its bundle's path, from wherever the host works: a path
    // given relative to the folder the program starts in is made absolute before anything changes folder.
    std::error_code noFolder;
    if (std::filesystem::path const absolute = std::filesystem::absolute(bundle, noFolder); !noFolder)
        bundle = absolute;
    try {
        Nimbrel::HostSim::ScriptRunner runner(bundle);
        if (serve) return runner.serve(script, std::cin, std::cout);
        return runner.runFile(*script, std::cout);
    } catch (std::exception const& error) {
        std::cout << nlohmann::json{{"error", error.what()}}.dump(-1, ' ', false,
                                                                  nlohmann::json::error_handler_t::replace)
                  << std::endl;
        return Nimbrel::HostSim::ScriptRunner::kUnusable;
    }
}
