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

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Kelvorn {

namespace {

using SystemCore::StatusMessage;

// Adds a message whose type and key are the same text.
void report(SystemCore::TaskFace const& taskFace, StatusMessage::Severity severity, std::string const& text)
{
    taskFace.getStatusMessageCollector()->addLocalizableMessage(severity, text, text, kLocalizationContext);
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
    std::vector<SystemCore::OSFilePath> files;
    for (std::size_t i = 0; i < inputs.getNrOfValues(); ++i) files.push_back(inputs.getValue(i));
    if (files.empty()) {
        report(taskFace, StatusMessage::kWarning, "No files found");
        return false;
    }

    CommandLineTools::OptionLocator const option(mArguments, "-commands", CommandLineTools::OptionLocator::kAttached);
    if (!option.hasOption()) {
        report(taskFace, StatusMessage::kError, "Sorvanta commands not specified");
        return false;
    }
    CommandLineTools::AsOSFilePath const commandsPaths(option, SystemCore::OSFilePath());
    SystemCore::OSFilePath const commandsPath = commandsPaths.getValue(0);
    if (!commandsPath.doesExist()) {
        collector
            ->addLocalizableMessage(StatusMessage::kError, "Sorvanta commands file not found",
                                    "Sorvanta commands file %0 not found", kLocalizationContext)
            ->add(option.getValue());
        return false;
    }

    progress->setRange(static_cast<double>(files.size()));
    SystemCore::Progress::BusyGuard const busy(progress);

    SystemCore::JSON::File commandsFile;
    commandsFile.readFromFile(commandsPath, taskFace);
    nlohmann::json const& root = commandsFile.getJSON();
    if (!root.is_object() || !root.contains("commands")) {
        report(taskFace, StatusMessage::kWarning, "No commands found");
        return true;
    }
    // Every entry is checked before the first PDF is opened, so a malformed commands file touches no file.
    checkCommands(root);
    nlohmann::json const& commands = root.at("commands");

    bool result = true;
    for (std::size_t index = 0; index < files.size(); ++index) {
        SystemCore::OSFilePath const& file = files[index];
        progress->setValue(static_cast<double>(index));
        if (!file.doesExist()) {
            report(taskFace, StatusMessage::kError, "File not found");
            result = false;
            continue;
        }
        collector->addLocalizableMessage(StatusMessage::kInfo, "Processing file", "Processing file %0",
                                         kLocalizationContext)
            ->add(file.getAsString());

        std::unique_ptr<OptionalContentUpdate> update;
        try {
            update = std::make_unique<OptionalContentUpdate>(file.getOSPath(SystemCore::Posix::FilePath::kPOSIXPath));
        } catch (PdfUpdateError const& error) {
            LOG4CXX_ERROR(getLogger(), "Can't open " << error.what());
            report(taskFace, StatusMessage::kError, "Could not open file");
            result = false;
            continue;
        }

        bool injected = true;
        try {
            for (nlohmann::json const& command : commands) {
                if (!isProcessingStepsCommand(command)) continue;
                if (!injectProcessingSteps(*update, command, taskFace)) {
                    injected = false;
                    break;
                }
            }
            // Appends nothing when no group changed.
            update->commit();
        } catch (PdfUpdateError const& error) {
            LOG4CXX_ERROR(getLogger(), "Can't update " << error.what());
            injected = false;
        }
        if (!injected) {
            report(taskFace, StatusMessage::kError, "File could not be updated");
            result = false;
        }
    }
    progress->setValue(static_cast<double>(files.size()));
    return result;
}

} // namespace Nimbrel::Kelvorn
