// Reads processing-step definition files (UTF-8 JSON, extension ".psdef") into a catalogue, and finds the
// custom ones in the machine-wide folders "<application support>/Nimbrel/ProcessingSteps" and
// "<application support>/GWG/ProcessingSteps".
// A file is checked whole before anything of it enters the catalogue: a file that cannot be read, is not JSON
// or holds a value of the wrong type (or lacks a required member) contributes nothing and makes load answer
// false. Stateless.
#pragma once

#include <string>

namespace Nimbrel::SystemCore {
class OSFilePath;
class TaskFace;
} // namespace Nimbrel::SystemCore

namespace Nimbrel::ArtMetadata::ProcessingSteps {

class InfoSet;

class ReadConfigs {
public:
    // The names of the built-in definition files, in load order.
    static std::string const kISOFileName;  // "ProcessingSteps_ISO_19593-1_2018.psdef"
    static std::string const kGWGFileName;  // "ProcessingSteps_GWG2023.psdef"
    // The pattern that custom file names must match.
    static std::string const kFileNamePattern; // "\.psdef$"

    ReadConfigs() = default;

    // Adds the file's definitions, presets and translations to `infoSet` (definitions that the catalogue
    // rejects are logged there and skipped). False, with nothing added, when the file cannot be read, is not
    // JSON or is malformed; a malformed file is logged with its path and the reason.
    bool load(SystemCore::OSFilePath const& path, InfoSet& infoSet, SystemCore::TaskFace const& taskFace);
    // The same for the POSIX text of a path, also one holding names that the item-name rules refuse.
    bool load(std::string const& osPath, InfoSet& infoSet, SystemCore::TaskFace const& taskFace);
    // Loads every ".psdef" file of the two custom folders, in that order (folders are not created). False when
    // any of them could not be loaded (each such file is logged); the others are still loaded.
    bool loadCustomProcessingSteps(InfoSet& infoSet, SystemCore::TaskFace const& taskFace);
};

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
