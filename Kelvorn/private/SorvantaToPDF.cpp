#include "Kelvorn/SorvantaToPDF.h"

#include "CommandLineTools/AsOSFilePath.h"
#include "CommandLineTools/DirectArgumentLocator.h"
#include "CommandLineTools/OptionLocator.h"
#include "Kelvorn/LoggingSetup.h"
#include "Kelvorn/OptionalContentUpdate.h"
#include "Kelvorn/private/ProcessingSteps.h"
#include "SystemCore/JSONFile.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace Nimbrel::Kelvorn {

namespace {

using SystemCore::StatusMessage;

// Adds a message whose type and key are the same text.
void report(SystemCore::TaskFace const& taskFace, StatusMessage::Severity severity, std::string const& text)
{
    taskFace.getStatusMessageCollector()->addLocalizableMessage(severity, text, text, kLocalizationContext);
}

// Adds the error `type` about one input file: its key is the type, " - " and the file's name, followed by ": "
// and the reason when there is one.
void reportFile(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& file,
                std::string const& reason = std::string())
{
    if (reason.empty()) {
        taskFace.getStatusMessageCollector()
            ->addLocalizableMessage(StatusMessage::kError, type, type + " - %0", kLocalizationContext)
            ->add(file);
        return;
    }
    taskFace.getStatusMessageCollector()
        ->addLocalizableMessage(StatusMessage::kError, type, type + " - %0: %1", kLocalizationContext)
        ->add(file)
        .add(reason);
}

// A folder that could not be listed, or a pattern that matched nothing: the files the user asked for there are
// not taken.
void reportUnlisted(SystemCore::TaskFace const& taskFace, CommandLineTools::Unlisted const& unlisted)
{
    if (unlisted.error == 0)
        reportFile(taskFace, "No file matches", unlisted.osPath);
    else
        reportFile(taskFace, "Folder could not be read", unlisted.osPath, std::strerror(unlisted.error));
}

// Why the update of `path` failed: the error's text without the path that leads it (the parser's own text
// may name the file once more).
std::string reasonOf(PdfUpdateError const& error, std::string const& path)
{
    std::string reason = error.what();
    while (!path.empty() && reason.rfind(path, 0) == 0) {
        reason.erase(0, path.size());
        reason.erase(0, reason.rfind(": ", 0) == 0 ? 2 : reason.rfind(' ', 0) == 0 ? 1 : 0);
    }
    return reason;
}

// How messages name the index-th input: as it was written when the argument named the file itself; by its path
// when the file was found in a folder or by a pattern. A path the item-name rules refuse is named by its text.
std::string inputName(CommandLineTools::AsOSFilePath const& inputs, std::size_t index)
{
    std::string const value = inputs.getSourceValue(index);
    bool const namedItself = !value.empty() && value.back() != '/' && value.find('*') == std::string::npos;
    if (namedItself) return value;
    SystemCore::OSFilePath const file = inputs.getValue(index);
    return file.isValid() ? file.getAsString() : inputs.getOSPath(index);
}

// Whether the text names an existing folder without the trailing "/" that marks a folder argument.
bool isFolderWithoutSlash(std::string const& value)
{
    std::error_code ignored;
    return !value.empty() && value.back() != '/' && std::filesystem::is_directory(value, ignored);
}

// The index-th input when the item-name rules refuse a name in its path: taken by its POSIX text as given or
// found, when something that is no folder is there; "" otherwise.
std::string takenAsGiven(CommandLineTools::AsOSFilePath const& inputs, std::size_t index)
{
    if (inputs.getValue(index).isValid()) return std::string();
    std::string const osPath = inputs.getOSPath(index);
    std::error_code ignored;
    auto const status = std::filesystem::status(osPath, ignored);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status) ? osPath : std::string();
}

char const kInvalidCommandsFile[] = "Invalid Sorvanta commands file";

// Reads and checks the whole commands file at `osPath` (its POSIX text). What makes it unusable is reported as
// an error naming the file (`shownName`) and leaves as CommandsFileError.
nlohmann::json readCommands(std::string const& osPath, std::string const& shownName,
                            SystemCore::TaskFace const& taskFace)
{
    auto const invalid = [&](std::string const& what) {
        taskFace.getStatusMessageCollector()
            ->addLocalizableMessage(StatusMessage::kError, kInvalidCommandsFile,
                                    "Sorvanta commands file %0 is not valid: %1", kLocalizationContext)
            ->add(shownName)
            .add(what);
        return CommandsFileError("Sorvanta commands file " + shownName + " is not valid: " + what);
    };
    std::string text;
    try {
        text = SystemCore::readFromFile(osPath);
    } catch (SystemCore::Exceptions::Exception const& error) {
        taskFace.getStatusMessageCollector()
            ->addLocalizableMessage(StatusMessage::kError, kInvalidCommandsFile,
                                    "Sorvanta commands file %0 could not be read", kLocalizationContext)
            ->add(shownName);
        throw CommandsFileError("Sorvanta commands file " + shownName + " could not be read: " + error.what());
    }
    // The text ends at the first zero byte.
    text.resize(std::min(text.size(), text.find('\0')));
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (nlohmann::json::exception const& error) {
        // The library's text after its "[json.exception.parse_error.101] " tag, with the line and column.
        std::string detail = error.what();
        if (!detail.empty() && detail.front() == '[' && detail.find("] ") != std::string::npos)
            detail.erase(0, detail.find("] ") + 2);
        throw invalid(detail);
    }
    try {
        checkCommands(root);
    } catch (CommandsFileError const& error) {
        throw invalid(error.what());
    }
    return root;
}

} // namespace

SorvantaToPDF::SorvantaToPDF(CommandLineTools::ArgumentList const& arguments) : mArguments(arguments) {}

SorvantaToPDF::~SorvantaToPDF() = default;

bool SorvantaToPDF::run(SystemCore::TaskFace const& taskFace) const
{
    auto const collector = taskFace.getStatusMessageCollector();
    auto const progress = taskFace.getProgress();
    collector->addLocalizableMessage(StatusMessage::kInfo, "Injecting Sorvanta metadata in PDF",
                                     "Injecting Sorvanta in PDF", kLocalizationContext);
    progress->setActivity("Injecting Sorvanta metadata in PDF", kLocalizationContext);

    CommandLineTools::DirectArgumentLocator const direct(mArguments);
    CommandLineTools::AsOSFilePath const inputs(direct, SystemCore::OSFilePath());
    if (inputs.getNrOfValues() == 0) {
        for (auto const& unlisted : inputs.getUnlisted()) reportUnlisted(taskFace, unlisted);
        report(taskFace, StatusMessage::kWarning, "No files found");
        return false;
    }

    CommandLineTools::OptionLocator const option(mArguments, "-commands", CommandLineTools::OptionLocator::kAttached);
    if (!option.hasOption()) {
        report(taskFace, StatusMessage::kError, "Sorvanta commands not specified");
        return false;
    }
    if (option.getValue().empty()) {
        // Most often "-commands FILE": the value belongs in the same argument.
        collector->addLocalizableMessage(StatusMessage::kError, "Sorvanta commands file not found",
                                         "No Sorvanta commands file given: write -commands=FILE", kLocalizationContext);
        return false;
    }
    CommandLineTools::AsOSFilePath const commandsPaths(option, SystemCore::OSFilePath());
    SystemCore::OSFilePath const commandsPath = commandsPaths.getValue(0);
    std::string const commandsAsGiven = takenAsGiven(commandsPaths, 0);
    if (commandsAsGiven.empty() && !commandsPath.doesExist()) {
        collector
            ->addLocalizableMessage(StatusMessage::kError, "Sorvanta commands file not found",
                                    "Sorvanta commands file %0 not found", kLocalizationContext)
            ->add(option.getValue());
        return false;
    }

    // Read before the progress begins: a command that cannot start shows no progress.
    std::string const commandsText =
        commandsAsGiven.empty() ? commandsPath.getOSPath(SystemCore::OSFilePath::kPOSIXPath) : commandsAsGiven;
    nlohmann::json const root = readCommands(commandsText, option.getValue(), taskFace);

    std::size_t const fileCount = inputs.getNrOfValues();
    progress->setRange(static_cast<double>(fileCount));
    SystemCore::Progress::BusyGuard const busy(progress);

    if (!root.is_object() || !root.contains("commands")) {
        report(taskFace, StatusMessage::kWarning, "No commands found");
        return true;
    }
    nlohmann::json const& commands = root.at("commands");

    bool result = true;
    auto unlisted = inputs.getUnlisted().begin();
    // What the arguments asked for but did not give, each where its files would have been.
    auto const reportUnlistedBefore = [&](std::size_t index) {
        for (; unlisted != inputs.getUnlisted().end() && unlisted->position <= index; ++unlisted) {
            reportUnlisted(taskFace, *unlisted);
            result = false;
        }
    };
    for (std::size_t index = 0; index < fileCount; ++index) {
        reportUnlistedBefore(index);
        SystemCore::OSFilePath const file = inputs.getValue(index);
        std::string const value = inputs.getSourceValue(index);
        progress->setValue(static_cast<double>(index));
        // A file whose path the item-name rules refuse (a name holding ":" or bytes that are not UTF-8) gives an
        // invalid path: it is taken by its text as given or found.
        std::string const asGiven = takenAsGiven(inputs, index);
        if (asGiven.empty() && !file.doesExist()) {
            if (isFolderWithoutSlash(value)) {
                collector
                    ->addLocalizableMessage(StatusMessage::kError, "File not found",
                                            "%0 is a folder: write %0/ to tag the PDF files in it",
                                            kLocalizationContext)
                    ->add(value);
            } else {
                reportFile(taskFace, "File not found", inputName(inputs, index));
            }
            result = false;
            continue;
        }
        collector->addLocalizableMessage(StatusMessage::kInfo, "Processing file", "Processing file %0",
                                         kLocalizationContext)
            ->add(asGiven.empty() ? file.getAsString() : asGiven);

        std::string const path = asGiven.empty() ? file.getOSPath(SystemCore::Posix::FilePath::kPOSIXPath) : asGiven;
        std::unique_ptr<OptionalContentUpdate> update;
        try {
            update = std::make_unique<OptionalContentUpdate>(path);
        } catch (PdfUpdateError const& error) {
            NIMBREL_LOG_TRACE(getLogger(), "Can't open " << error.what());
            reportFile(taskFace, "Could not open file", inputName(inputs, index), reasonOf(error, path));
            result = false;
            continue;
        }

        bool injected = true;
        std::string reason;
        try {
            for (nlohmann::json const& command : commands) {
                if (!isProcessingStepsCommand(command)) continue;
                if (!injectProcessingSteps(*update, command, taskFace, &reason)) {
                    injected = false;
                    break;
                }
            }
            // Appends nothing when no group changed.
            update->commit();
        } catch (PdfUpdateError const& error) {
            NIMBREL_LOG_TRACE(getLogger(), "Can't update " << error.what());
            injected = false;
            reason = reasonOf(error, path);
        }
        if (!injected) {
            reportFile(taskFace, "File could not be updated", inputName(inputs, index), reason);
            result = false;
        }
    }
    reportUnlistedBefore(fileCount);
    progress->setValue(static_cast<double>(fileCount));
    return result;
}

} // namespace Nimbrel::Kelvorn
