#include "AISorvanta/PostProcessPDF.h"

#include "AIPluginCore/Layer.h"
#include "AIPluginCore/Plugin.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/private/WindowSupport.h"
#include "ArtMetadata/ProcessingStep.h"
#include "SystemCore/JSONFile.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/PredefinedOSFilePaths.h"
#include "SystemCore/SubProcess.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/UTFSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::AISorvanta {

namespace {

using SystemCore::OSFilePath;
constexpr auto kPOSIXPath = SystemCore::Posix::FilePath::kPOSIXPath;

// The longest stem of a commands file's name, in bytes. The name only has to be unique in its folder; a stem of
// the item-name rules' 255 characters may take far more than the 255 bytes a file system allows for a name.
constexpr std::size_t kMaxStemBytes = 100;

// The written file's name without its extension, made a valid name ("_" for what the rules refuse) and cut to
// kMaxStemBytes at a character boundary.
std::string commandsFileStem(std::string const& writtenFile)
{
    OSFilePath const rules;
    std::string stem =
        rules.fixFileName(rules.getFileNameWithoutExtension(writtenFile.substr(writtenFile.rfind('/') + 1)), '_');
    if (stem.size() > kMaxStemBytes) {
        std::size_t end = kMaxStemBytes;
        while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
        stem.resize(end);
    }
    return stem;
}

// The folder of the commands files cannot be used; the text says why, naming it.
class FolderNotUsable : public PostProcessPDF::StepsNotWritten {
public:
    using PostProcessPDF::StepsNotWritten::StepsNotWritten;
};

// The written file as the plug-in found it: opened once, without reading it (no device or FIFO acts on the
// open), and closed on every way out.
class WrittenFile {
public:
    explicit WrittenFile(std::string const& path)
        : mFd(!path.empty() && path.front() == '/' ? ::open(path.c_str(), O_PATH | O_CLOEXEC) : -1)
    {
    }
    ~WrittenFile()
    {
        if (mFd >= 0) ::close(mFd);
    }
    WrittenFile(WrittenFile const&) = delete;
    WrittenFile& operator=(WrittenFile const&) = delete;

    // Open on a regular file.
    bool isRegularFile() const
    {
        struct stat info {};
        return mFd >= 0 && ::fstat(mFd, &info) == 0 && S_ISREG(info.st_mode);
    }
    int fd() const { return mFd; }

private:
    int mFd;
};

// The commands file of one save, in the private folder of POSIX text `folder`: the folder is opened once, checked
// to be the user's alone, and the file is made, written and removed through that descriptor, never through an
// existing file or link, so that no name on the way can lead any step elsewhere. The file goes with this object,
// whatever happened in between; a file that was made but could not be written is removed before the constructor
// throws. A folder that cannot be used or in which no file can be made throws FolderNotUsable.
class CommandsFile {
public:
    CommandsFile(nlohmann::json const& commands, std::string const& folder, std::string const& writtenFile)
    {
        std::string text;
        try {
            // The layout of JSON::File.
            text = commands.dump(1, '\t', false, nlohmann::json::error_handler_t::strict);
        } catch (nlohmann::json::exception const&) {
            // A name that is not UTF-8 cannot be written as JSON.
            throw SystemCore::Exceptions::Exception("file could not be written");
        }
        // Looked at again through the descriptor: the folder may have been changed since it was found.
        mFolder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (mFolder < 0 || ::fstat(mFolder, &info) != 0) {
            int const error = errno;
            closeFolder();
            throw FolderNotUsable(error == ELOOP ? folder + " is a link"
                                  : error == ENOTDIR ? folder + " is no folder"
                                                     : folder + ": " + std::strerror(error));
        }
        if (std::string const why = SystemCore::PredefinedOSFilePaths::whyNotPrivate(info, folder); !why.empty()) {
            closeFolder();
            throw FolderNotUsable(why);
        }
        // A number of random start makes the name unique in the folder; the name is taken by creating the file.
        int fd = -1;
        errno = 0;
        mName = SystemCore::makeUniqueFileName(
            mFolder, PostProcessPDF::kCommandsFilePrefix + commandsFileStem(writtenFile) + ".json",
            SystemCore::FilePath::kRandomStart, true, fd);
        if (mName.empty() || fd < 0) {
            int const error = errno;
            if (fd >= 0) ::close(fd);
            mName.clear();
            closeFolder();
            throw FolderNotUsable(folder + ": " +
                                  (error != 0 ? std::strerror(error) : "no free name for a commands file"));
        }
        mPath = folder + "/" + mName;
        try {
            write(fd, text);
        } catch (...) {
            remove();
            throw;
        }
    }
    ~CommandsFile() { remove(); }
    CommandsFile(CommandsFile const&) = delete;
    CommandsFile& operator=(CommandsFile const&) = delete;

    std::string const& path() const { return mPath; }

private:
    // Writes `text` into the file just made, open as `fd`, and closes it.
    static void write(int fd, std::string const& text)
    {
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            ::close(fd);
            throw SystemCore::Exceptions::Exception("file could not be written");
        }
        bool const written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (std::fclose(file) != 0 || !written) throw SystemCore::Exceptions::Exception("file could not be written");
    }

    void remove()
    {
        if (!mName.empty()) ::unlinkat(mFolder, mName.c_str(), 0);
        mName.clear();
        closeFolder();
    }

    void closeFolder()
    {
        if (mFolder >= 0) ::close(mFolder);
        mFolder = -1;
    }

    int mFolder = -1;  // the folder, open for lookups only
    std::string mName; // set once the file has been made; it is removed from then on
    std::string mPath; // its POSIX text, for Kelvorn
};

// Runs the tool on the file open as `written`, which it reaches by the descriptor it inherits, whatever has
// become of the file's name; throws StepsNotWritten when it did not end with exit code 0.
void runTool(std::string const& toolPath, std::string const& commandsFile, int written)
{
    if (toolPath.empty()) throw PostProcessPDF::StepsNotWritten("Kelvorn is not among the plug-in's resources");
    // Its own messages are replaced by the one the caller gives.
    SystemCore::SubProcess process(toolPath);
    process.handDescriptor(written);
    std::string const handed = "/dev/fd/" + std::to_string(SystemCore::SubProcess::kHandedDescriptor);
    if (!process.call(std::vector<std::string>{"SorvantaToPDF", "-commands=" + commandsFile, handed},
                      SystemCore::TaskFace()))
        throw PostProcessPDF::StepsNotWritten("Kelvorn (" + toolPath + ") could not be started");
    if (int const signal = process.getEndSignal(); signal != 0)
        throw PostProcessPDF::StepsNotWritten("Kelvorn was ended by signal " + std::to_string(signal) + " (" +
                                              strsignal(signal) + ")");
    if (int const code = process.getCallResult(); code != 0)
        throw PostProcessPDF::StepsNotWritten("Kelvorn ended with exit code " + std::to_string(code));
}

} // namespace

PostProcessPDF::Commands PostProcessPDF::makeCommands(AIPluginCore::DocumentPtr& document)
{
    // Each layer's entry: null for a layer without a step. Kelvorn tells groups apart by name only, so a name
    // is unclear when its layers' entries differ; a layer whose step holds a NUL differs from every other layer,
    // one whose step cannot be read counts as a layer without a step.
    using Stored = AIPluginCore::Layer::StoredProcessingStep;
    struct Entry {
        std::string name;
        nlohmann::json step;
        std::optional<LeftOutLayer::Reason> leftOut;
        bool holdsNul() const { return leftOut == LeftOutLayer::Reason::kHoldsNul; }
        bool operator==(Entry const& other) const { return !holdsNul() && !other.holdsNul() && step == other.step; }
    };
    Commands result;
    std::vector<Entry> entries;
    for (AIPluginCore::LayerPtr const& layer : document->getLayers(document)) {
        Entry entry{layer->getName(), nullptr, std::nullopt};
        Stored const stored = layer->readProcessingStep();
        ArtMetadata::ProcessingSteps::ProcessingStep const& step = stored.step;
        if (stored.state == Stored::State::kUnreadable) {
            entry.leftOut = LeftOutLayer::Reason::kUnreadable;
            result.leftOutLayers.push_back({entry.name, *entry.leftOut, stored.problem});
        } else if (!step.getGroup().empty() || !step.getType().empty()) {
            if ((step.getGroup() + step.getType() + step.getColorant()).find('\0') != std::string::npos) {
                // Kelvorn could not write it as a PDF name.
                entry.leftOut = LeftOutLayer::Reason::kHoldsNul;
                result.leftOutLayers.push_back({entry.name, *entry.leftOut, std::string()});
            } else {
                entry.step = {{"name", entry.name}};
                if (!step.getGroup().empty()) entry.step["group"] = step.getGroup();
                if (!step.getType().empty()) entry.step["type"] = step.getType();
                if (!step.getColorant().empty()) entry.step["colorant"] = step.getColorant();
            }
        }
        entries.push_back(std::move(entry));
    }

    std::map<std::string, Entry const*> firstByName;
    std::set<std::string> unclear;
    for (Entry const& entry : entries) {
        auto const [first, isNew] = firstByName.emplace(entry.name, &entry);
        if (!isNew && !(*first->second == entry)) unclear.insert(entry.name);
    }
    nlohmann::json layers = nlohmann::json::array();
    for (Entry const& entry : entries) {
        if (unclear.count(entry.name) != 0) {
            if (firstByName.at(entry.name) == &entry) result.unclearNames.push_back(entry.name);
        } else if (!entry.leftOut && !entry.step.is_null()) {
            layers.push_back(entry.step);
        }
    }
    if (!layers.empty())
        result.commands = {{"commands", nlohmann::json::array({{{"id", "processingSteps"}, {"layers", layers}}})}};
    return result;
}

void PostProcessPDF::execute(AIPluginCore::DocumentPtr& document) const
{
    // Called inside the host's notification: a failure goes back to the document tracker, which keeps the
    // document modified and lets the host's call answer normally.
    execute(document, document->getPOSIXFilePath(), document->getPlugin().getTaskFace());
}

void PostProcessPDF::execute(AIPluginCore::DocumentPtr& document, std::string const& written,
                             SystemCore::TaskFace const& taskFace) const
{
    // The file the host has just written, taken at once: what is checked and handed to Kelvorn is this file,
    // whatever becomes of its name meanwhile.
    WrittenFile const writtenFile(written);
    // A path that is not UTF-8 is shown with its illegal bytes replaced.
    std::string const shown = SystemCore::UTFSupport::replaceIllegalUTF8Characters(written, "\xEF\xBF\xBD");
    auto const fail = [&](std::string const& why) {
        NIMBREL_LOG_ERROR(getLogger(), written << ": the processing steps were not written into the file: " << why);
        WindowSupport::addError(taskFace, "Processing steps not written",
                                "The processing steps could not be written into %0", shown);
    };
    // The host's suites read the layers of the current document only.
    if (!document->checkIfCurrentDocument("PostProcessPDF", false)) {
        std::string const why = "the document written is not the current one; its layers cannot be read";
        fail(why);
        throw StepsNotWritten(why);
    }
    // By its text: the bundle may lie in a folder whose path the path rules refuse.
    std::vector<std::string> const tools = SystemCore::PackageManager::getInstance()->getResourceTexts(
        std::string(kToolResource), SystemCore::PackageManager::kWhileGoToNext);
    std::string const tool = tools.empty() ? std::string() : tools.front();

    Commands const commands = makeCommands(document);
    for (LeftOutLayer const& layer : commands.leftOutLayers) {
        bool const unreadable = layer.reason == LeftOutLayer::Reason::kUnreadable;
        NIMBREL_LOG_WARN(getLogger(), written << ": the processing step of layer " << layer.name
                                              << (unreadable ? " cannot be read (" + layer.detail + ")"
                                                             : std::string(" holds a NUL character"))
                                              << "; the layer is left out of the commands for Kelvorn");
        if (unreadable)
            WindowSupport::addError(taskFace, "Processing step not written",
                                    "The processing step of layer \"%0\" cannot be read; it is not written into the PDF",
                                    layer.name);
        else
            WindowSupport::addError(taskFace, "Processing step not written",
                                    "The processing step of layer \"%0\" holds a NUL character; it is not written into the PDF",
                                    layer.name);
    }
    for (std::string const& name : commands.unclearNames) {
        NIMBREL_LOG_WARN(getLogger(), written << ": layers named " << name
                                              << " carry different processing steps; the name is left out of the "
                                                 "commands for Kelvorn");
        WindowSupport::addError(
            taskFace, "Layer name not unique",
            "Layers named \"%0\" carry different processing steps; rename them to have their steps written into the PDF",
            name);
    }
    if (commands.commands.is_null()) return;

    // Only a written regular file is handed over. A name that no longer led to one when it was opened (its
    // folder renamed while the host wrote, say) is a failed hand-over too.
    if (!writtenFile.isRegularFile()) {
        std::string const why = "the written name does not lead to a regular file; it is not handed to Kelvorn";
        fail(why);
        throw StepsNotWritten(why);
    }

    // Only a folder that no other user can change: one that could lead the commands file elsewhere would let
    // that user put steps of their own into the file. Why none can be had is logged and shown.
    auto const notWritten = [&](std::string const& why) {
        NIMBREL_LOG_ERROR(getLogger(), written << ": the processing steps were not written into the file: " << why);
        return StepsNotWritten(why);
    };
    auto const folderNotUsable = [&](std::string const& reason) {
        StepsNotWritten const error = notWritten("the folder of the commands files cannot be used (" + reason + ")");
        WindowSupport::addMessage(
            taskFace, SystemCore::StatusMessage::kError, "Processing steps not written",
            "The processing steps could not be written into %0: the folder for them cannot be used (%1)",
            {shown, reason});
        throw error;
    };
    SystemCore::PredefinedOSFilePaths paths;
    std::string whyNoFolder;
    std::string const folder =
        paths.getFolderText(SystemCore::PredefinedOSFilePaths::kTemporaryCompanyFolder, true, &whyNoFolder);
    if (folder.empty()) {
        // Told apart only when it failed: no private temporary folder at all, or only the maker's folder in it.
        std::string whyNoPrivate;
        if (paths.getFolderText(SystemCore::PredefinedOSFilePaths::kTemporaryFolder, false, &whyNoPrivate).empty() &&
            !whyNoPrivate.empty()) {
            StepsNotWritten const error =
                notWritten("no temporary folder is private to the user (" + whyNoPrivate + ")");
            WindowSupport::addMessage(
                taskFace, SystemCore::StatusMessage::kError, "Processing steps not written",
                "The processing steps could not be written into %0: no temporary folder is private to you (%1)",
                {shown, whyNoPrivate});
            throw error;
        }
        folderNotUsable(whyNoFolder.empty() ? std::string("it cannot be found") : whyNoFolder);
    }
    std::unique_ptr<CommandsFile> file;
    try {
        file = std::make_unique<CommandsFile>(commands.commands, folder, written);
    } catch (FolderNotUsable const& error) {
        folderNotUsable(error.what());
    } catch (SystemCore::Exceptions::BaseException const& error) {
        fail("the commands file cannot be written (" + error.what() + ")");
        throw;
    }
    try {
        runTool(tool, file->path(), writtenFile.fd());
    } catch (StepsNotWritten const& error) {
        fail(error.what());
        throw;
    }
}

} // namespace Nimbrel::AISorvanta
