// The processing-step keys of ISO 19593-1 (with the colorant key of the Ghent Workgroup) in the optional-content
// groups of a PDF, driven by the "processingSteps" commands of a commands file.
#pragma once

#include "Kelvorn/OptionalContentUpdate.h"
#include "Kelvorn/SorvantaToPDF.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Kelvorn {

// True when `command` is an object whose "id" is the string "processingSteps".
bool isProcessingStepsCommand(nlohmann::json const& command);

// Checks a whole commands document before any PDF is touched: every command must be an object; every
// "processingSteps" command needs "layers"; every layer must be an object with a string "name", and "group",
// "type" and "colorant", when present, must be strings. A root without "commands" passes.
// Throws CommandsFileError for the first entry that fails, naming it by its place in the document
// ("commands[1].layers[0].name is missing"; a member of an object by its key, "commands.first").
void checkCommands(nlohmann::json const& root);

// Queues, in `update`, every group whose name matches a layer of `command` (the first layer of that name) and
// whose present processing step differs from the layer's. Returns false (after logging why, and putting the
// reason in words for the user into `reason` when given) when the file has no catalog, no optional-content
// properties or no group array; true otherwise. A step value that cannot be written as a PDF name is skipped
// with a warning. `command` must have passed checkCommands.
bool injectProcessingSteps(OptionalContentUpdate& update, nlohmann::json const& command,
                           SystemCore::TaskFace const& taskFace, std::string* reason = nullptr);

} // namespace Nimbrel::Kelvorn
