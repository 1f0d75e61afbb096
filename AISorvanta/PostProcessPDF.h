// Hands a file that the host has written for a tracked document to the command-line tool Kelvorn, which writes
// the processing steps of the document's layers into the file's optional-content groups.
// The layers that carry a step (a group or a type) are listed in the commands file "commands.json" of the
// maker's folder inside the user's private temporary folder: JSON with one tab per level, keys in ascending
// order, no line feed after the last brace. The file is written under a new name and renamed over the old one,
// so a link planted at its name is replaced, never followed. Kelvorn, found among the resources of the package
// stack ("Kelvorn.app/Contents/MacOS/Kelvorn"), is then started without a shell with the arguments
// "SorvantaToPDF", "-commands=" and the commands file's path, and the written file's path; its standard
// streams go to /dev/null and the call returns when it has ended. Its exit code and output are not looked at.
// A document without step layers writes no commands file and starts nothing; neither does a written path that
// is not an existing regular file (Kelvorn would walk a folder as a tree), which is logged at ERROR.
// Holds no state. Host main thread only (it reads the document's layers through the host).
// Errors: a commands file that cannot be written throws SystemCore::Exceptions::Exception ("file could not be
// created" or "file could not be written") and Kelvorn is not started; the callback form logs that at ERROR
// instead, so that nothing reaches the host. A missing or unusable tool is reported to the task face only.
#pragma once

#include "AIPluginCore/Document.h"
#include "SystemCore/OSFilePath.h"

#include <nlohmann/json.hpp>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::AISorvanta {

class PostProcessPDF {
public:
    // The commands file's name in the maker's temporary folder.
    static constexpr char kCommandsFileName[] = "commands.json";
    // The tool among the resources of the package stack.
    static constexpr char kToolResource[] = "Kelvorn.app/Contents/MacOS/Kelvorn";

    PostProcessPDF() = default;

    // The document tracker's write callback: the document's own file, with a task face whose messages are
    // discarded. A failure is logged at ERROR and thrown on to the tracker, which keeps the document modified.
    void execute(AIPluginCore::DocumentPtr& document) const;
    // Post-processes `writtenFile` for `document`.
    void execute(AIPluginCore::DocumentPtr& document, SystemCore::OSFilePath const& writtenFile,
                 SystemCore::TaskFace const& taskFace) const;

    // The commands of the document's step layers, in the document's layer order: {"commands": [{"id":
    // "processingSteps", "layers": [{"name", "group", "type", "colorant"}]}]}, each step value only when not
    // empty; null when no layer has a group or a type.
    static nlohmann::json makeCommands(AIPluginCore::DocumentPtr& document);
};

} // namespace Nimbrel::AISorvanta
