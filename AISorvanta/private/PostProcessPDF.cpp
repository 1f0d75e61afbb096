#include "AISorvanta/PostProcessPDF.h"

#include "AIPluginCore/Layer.h"
#include "AISorvanta/Logging.h"
#include "ArtMetadata/ProcessingStep.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/JSONFile.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/PredefinedOSFilePaths.h"
#include "SystemCore/SubProcess.h"
#include "SystemCore/TaskFace.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace Nimbrel::AISorvanta {

namespace {

using SystemCore::OSFilePath;
constexpr auto kPOSIXPath = SystemCore::Posix::FilePath::kPOSIXPath;

// A name of the folder that no file has: the commands file's name with a random part.
std::string freshName()
{
    std::random_device random;
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    return std::string(".") + PostProcessPDF::kCommandsFileName + "." + suffix + ".new";
}

// Writes the commands under a new name in `folder` and renames that file over the commands file, so whatever
// lies at the commands file's name (a link included) is replaced, not written through.
OSFilePath writeCommandsFile(nlohmann::json const& commands, OSFilePath const& folder)
{
    OSFilePath const target(folder.toFile(PostProcessPDF::kCommandsFileName));
    OSFilePath const fresh(folder.toFile(freshName()));
    SystemCore::JSON::File file;
    file.setJSON(commands);
    try {
        file.writeToFile(fresh, SystemCore::TaskFace());
    } catch (nlohmann::json::exception const&) {
        // A name that is not UTF-8 cannot be written as JSON.
        throw SystemCore::Exceptions::Exception("file could not be written");
    }
    std::string const freshText = fresh.getOSPath(kPOSIXPath);
    if (std::rename(freshText.c_str(), target.getOSPath(kPOSIXPath).c_str()) != 0) {
        std::remove(freshText.c_str());
        throw SystemCore::Exceptions::Exception("file could not be written");
    }
    return target;
}

} // namespace

nlohmann::json PostProcessPDF::makeCommands(AIPluginCore::DocumentPtr& document)
{
    nlohmann::json layers = nlohmann::json::array();
    for (AIPluginCore::LayerPtr const& layer : document->getLayers(document)) {
        ArtMetadata::ProcessingSteps::ProcessingStep step;
        layer->getProcessingStep(step);
        if (step.getGroup().empty() && step.getType().empty()) continue;
        nlohmann::json entry = {{"name", layer->getName()}};
        if (!step.getGroup().empty()) entry["group"] = step.getGroup();
        if (!step.getType().empty()) entry["type"] = step.getType();
        if (!step.getColorant().empty()) entry["colorant"] = step.getColorant();
        layers.push_back(entry);
    }
    if (layers.empty()) return nullptr;
    return {{"commands", nlohmann::json::array({{{"id", "processingSteps"}, {"layers", layers}}})}};
}

void PostProcessPDF::execute(AIPluginCore::DocumentPtr& document) const
{
    OSFilePath const writtenFile = document->getFilePath();
    // Called inside the host's notification: the file stays as the host wrote it, and the failure goes back to
    // the document tracker, which keeps the document modified and lets the host's call answer normally.
    auto const report = [&](std::string const& reason) {
        LOG4CXX_ERROR(getLogger(), writtenFile.getOSPath(kPOSIXPath)
                                       << ": the processing steps were not written into the file: the commands file "
                                       << kCommandsFileName << " cannot be written (" << reason << ")");
    };
    try {
        execute(document, writtenFile, SystemCore::TaskFace());
    } catch (SystemCore::Exceptions::BaseException const& error) {
        report(error.what());
        throw;
    } catch (std::exception const& error) {
        report(error.what());
        throw;
    }
}

void PostProcessPDF::execute(AIPluginCore::DocumentPtr& document, OSFilePath const& writtenFile,
                             SystemCore::TaskFace const& taskFace) const
{
    std::vector<OSFilePath> const tools = SystemCore::PackageManager::getInstance()->getResourcePaths(
        std::string(kToolResource), SystemCore::PackageManager::kWhileGoToNext);
    OSFilePath const tool = tools.empty() ? OSFilePath() : tools.front();

    nlohmann::json const commands = makeCommands(document);
    if (commands.is_null()) return;

    // Kelvorn takes a folder argument as a tree to walk: only a written regular file is handed over.
    std::string const written = writtenFile.getOSPath(kPOSIXPath);
    std::error_code ignored;
    if (written.empty() || written.front() != '/' || !std::filesystem::is_regular_file(written, ignored)) {
        LOG4CXX_ERROR(getLogger(), (written.empty() ? std::string("(no path)") : written)
                                       << ": not a written file; the processing steps are not handed to Kelvorn");
        return;
    }

    OSFilePath const folder =
        SystemCore::PredefinedOSFilePaths().getFolder(SystemCore::PredefinedOSFilePaths::kTemporaryCompanyFolder, true);
    OSFilePath const commandsFile = writeCommandsFile(commands, folder);

    // Without a tool the command is empty: the sub-process refuses to start, with its message to the task face.
    SystemCore::SubProcess process(tool.getOSPath(kPOSIXPath));
    process.call(std::vector<std::string>{"SorvantaToPDF",
                                          "-commands=" + commandsFile.getOSPath(kPOSIXPath),
                                          written},
                 taskFace);
}

} // namespace Nimbrel::AISorvanta
