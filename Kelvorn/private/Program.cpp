#include "Kelvorn/Program.h"

#include "CommandLineTools/AsOSFilePath.h"
#include "CommandLineTools/CommandLocator.h"
#include "CommandLineTools/Console.h"
#include "CommandLineTools/ConsoleMessages.h"
#include "CommandLineTools/ConsoleProgress.h"
#include "CommandLineTools/OptionLocator.h"
#include "Kelvorn/LocalizationSetup.h"
#include "Kelvorn/LoggingSetup.h"
#include "Kelvorn/SorvantaToPDF.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/TaskFace.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <memory>
#include <string>

namespace Nimbrel::Kelvorn {
namespace {

using CommandLineTools::OptionLocator;
using SystemCore::StatusMessage;

// Logs what left a command or the set-up. Logging must not throw in its turn.
void logFailure(std::string const& what) noexcept
{
    try {
        NIMBREL_LOG_ERROR(getLogger(), "Exception: " << what);
    } catch (...) {
    }
}

// Whether the path leads to nothing at all; a path that leads to something that cannot be used (a FIFO, a
// folder, a loop of links, a file that may not be read) is left to the log configuration to name why.
bool namesNoExistingFile(std::string const& posixPath)
{
    struct stat status {};
    return ::stat(posixPath.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool hasVerbose(CommandLineTools::ArgumentList const& arguments)
{
    return OptionLocator(arguments, "-verbose", OptionLocator::kAttached).hasOption();
}

} // namespace

Program::Program(CommandLineTools::ArgumentList const& arguments) : mArguments(arguments) {}

int Program::run()
{
    // A write beyond the file-size limit fails as a write error, which the update handles by cutting the file
    // back, instead of ending the program half way through the write.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        LoggingSetup::configureBasic();
        LocalizationSetup::registerBuiltInTexts();
        return runCommands();
    } catch (SystemCore::Exceptions::BaseException const& error) {
        logFailure(error.what());
    } catch (std::exception const& error) {
        logFailure(error.what());
    } catch (...) {
        logFailure("unknown exception");
    }
    return kExitException;
}

int Program::runCommands()
{
    CommandLineTools::CommandLocator const commands(mArguments, kSorvantaToPDF);
    CommandLineTools::ArgumentList const globalOptions = commands.getArgumentList();
    // Messages and progress share the console, so that a message never lands on the progress line.
    auto const console = CommandLineTools::Console::standardOutput();
    auto const messages = std::make_shared<CommandLineTools::ConsoleMessages>(StatusMessage::kWarning, console);
    auto const progress = std::make_shared<CommandLineTools::ConsoleProgress>(hasVerbose(globalOptions), console);
    SystemCore::TaskFace const taskFace(progress, messages);

    if (commands.getNrOfCommands() == 0) {
        messages->addLocalizableMessage(StatusMessage::kWarning, "No command found", "No command found",
                                        kLocalizationContext);
        return kExitSuccess;
    }

    // A missing log configuration is reported and the commands run with the basic configuration.
    OptionLocator const logConfig(globalOptions, "-logconfig", OptionLocator::kAttached);
    if (logConfig.hasOption()) {
        // Taken by its POSIX text, also where the item-name rules refuse a name in its path (a ":", bytes that
        // are not UTF-8).
        std::string const file = CommandLineTools::AsOSFilePath(logConfig, SystemCore::OSFilePath()).getOSPath(0);
        if (namesNoExistingFile(file)) {
            messages
                ->addLocalizableMessage(StatusMessage::kWarning, "Config file not found", "Config %0 file not found",
                                        kLocalizationContext)
                ->add(logConfig.getValue());
        } else {
            LoggingSetup::configureFromFile(file);
        }
    }

    int exitCode = kExitSuccess;
    try {
        for (std::size_t d = 0; d < commands.getNrOfCommands(); ++d) {
            messages->setMinimumSeverityForPrint(hasVerbose(commands.getArgumentList(d)) ? StatusMessage::kVerbose
                                                                                         : StatusMessage::kWarning);
            std::string const name = commands.getName(d);
            if (name == kSorvantaToPDF) {
                SorvantaToPDF const command(commands.getArgumentList(d));
                if (!command.run(taskFace)) exitCode = kExitCommandFailed;
            } else {
                messages
                    ->addLocalizableMessage(StatusMessage::kWarning, "Unknown command", "Unknown command: %0",
                                            kLocalizationContext)
                    ->add(name);
            }
        }
    } catch (CommandsFileError const&) {
        // Already reported on the console, naming the file.
        return kExitException;
    } catch (SystemCore::Exceptions::BaseException const& error) {
        logFailure(error.what());
        return kExitException;
    } catch (std::exception const& error) {
        logFailure(error.what());
        return kExitException;
    } catch (...) {
        logFailure("unknown exception");
        return kExitException;
    }
    return exitCode;
}

} // namespace Nimbrel::Kelvorn
