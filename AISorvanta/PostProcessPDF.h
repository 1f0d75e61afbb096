// Hands a file that the host has written for a tracked document to the command-line tool Kelvorn, which writes
// the processing steps of the document's layers into the file's optional-content groups.
// The layers that carry a step (a group or a type) are listed in a commands file of its own for each save,
// "commands_" + the written file's name without extension (made a valid name and cut to at most 100 bytes) + a
// number + ".json", made new in the maker's folder inside the user's private temporary folder, through a descriptor
// of that folder, which must be the user's alone (never through an existing file or link), and removed through it
// once the tool has ended, or at once when it cannot be written whole: JSON with one tab per level, keys in
// ascending order, no line feed after the last brace. When no private temporary folder can be had (no candidate
// folder on a way that only the user or the superuser can change), the save fails with an alert that says why.
// Kelvorn matches groups by name, so a name that layers with different steps share (a layer without a step counting
// as a different step) is left out, and the user is told to rename them; layers that share a name and a step are
// listed as they are. A layer whose stored step holds a NUL character (which no PDF name can hold) is left out too,
// with every layer of its name; one whose stored step cannot be read counts as a layer without a step. For either
// the user is told at every save, naming the layer; the other layers are listed. The written file is opened (for
// reference only, nothing read) as soon as the call starts, by the POSIX path the host gives (also one with a name
// that the item-name rules refuse); that open file is checked to be a regular file and handed to Kelvorn, found
// among the resources of the package stack ("Kelvorn.app/Contents/MacOS/Kelvorn"), as its descriptor 3. Kelvorn is
// started without a shell with the arguments "SorvantaToPDF", "-commands=" and the commands file's path, and
// "/dev/fd/3", so that it updates the file that was checked whatever becomes of its name meanwhile (renamed over,
// removed, its folder swapped) and never takes the name as a pattern or a folder; its standard streams go to
// /dev/null and the call returns when it has ended. A document without step layers writes no commands file and
// starts nothing; neither does a written path that did not lead to a regular file when it was opened, which counts
// as steps not written (below). Messages and the log name the file by the path the host gave.
// Holds no state. Host main thread only (it reads the document's layers through the host).
// Errors: when the steps were not written (the document is not the current one, whose layers alone the host reads;
// the written name leads to no regular file; the commands file cannot be made, the tool is missing or cannot be
// started, exits with another code than 0 or is ended by a signal) this is logged at ERROR naming the file and the
// cause, the error "The processing steps could not be written into %0" goes to the task face, and StepsNotWritten (or
// the foundation's exception about the commands file) is thrown. When the maker's folder in the private temporary
// folder cannot be used (a link, no folder, another user's, open to others, no file can be made in it), the error
// names why: "The processing steps could not be written into %0: the folder for them cannot be used (%1)". The
// callback form gives its messages to the plug-in's task face, which shows errors as host alerts, and lets the
// exception reach the document tracker, which keeps the document modified so that the next save tries again.
#pragma once

#include "AIPluginCore/Document.h"
#include "SystemCore/Exceptions.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::AISorvanta {

class PostProcessPDF {
public:
    // Thrown when Kelvorn did not write the steps; the text says why.
    class StepsNotWritten : public SystemCore::Exceptions::Exception {
    public:
        using SystemCore::Exceptions::Exception::Exception;
    };

    // The start of every commands file's name in the maker's temporary folder.
    static constexpr char kCommandsFilePrefix[] = "commands_";
    // The tool among the resources of the package stack.
    static constexpr char kToolResource[] = "Kelvorn.app/Contents/MacOS/Kelvorn";

    // A layer with a step that cannot be handed to Kelvorn, and why.
    struct LeftOutLayer {
        enum class Reason {
            kUnreadable, // the stored step cannot be read (Layer::readProcessingStep)
            kHoldsNul,   // a value holds a NUL character
        };
        std::string name;
        Reason reason;
        std::string detail; // what reading the step raised, for the log
    };

    // What makeCommands found.
    struct Commands {
        // {"commands": [{"id": "processingSteps", "layers": [{"name", "group", "type", "colorant"}]}]}, each step
        // value only when not empty; null when no layer is listed.
        nlohmann::json commands;
        // The names left out because layers of different steps share them, in the document's layer order.
        std::vector<std::string> unclearNames;
        // The layers whose step is not handed over although they have one, in the document's layer order.
        std::vector<LeftOutLayer> leftOutLayers;
    };

    PostProcessPDF() = default;

    // The document tracker's write callback: the document's own file, with the plug-in's task face.
    void execute(AIPluginCore::DocumentPtr& document) const;
    // Post-processes the file at `writtenFile`, a POSIX path as the host gives it, for `document`.
    void execute(AIPluginCore::DocumentPtr& document, std::string const& writtenFile,
                 SystemCore::TaskFace const& taskFace) const;

    // The commands of the document's step layers, in the document's layer order.
    static Commands makeCommands(AIPluginCore::DocumentPtr& document);
};

} // namespace Nimbrel::AISorvanta
