// The process-wide catalogue of processing-step definitions (Info) and presets (Preset), filled on first use
// from the built-in definition files among the program's resources and then from the custom ".psdef" files in
// two machine-wide folders (see ReadConfigs).
// The instance lives from the first getInstance() until resetInstance() or process exit. Definitions are kept
// in stable storage: a pointer or reference handed out stays valid while later definitions are added, until
// initialize() or resetInstance(). Queries hand out copies of presets. No lock: the catalogue is made, filled
// and read on one thread. A definition file that cannot be read or is malformed is logged and skipped, so
// getInstance() does not throw for the files' content.
#pragma once

#include "ArtMetadata/Info.h"
#include "ArtMetadata/Preset.h"
#include "ArtMetadata/ProcessingStep.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::ArtMetadata::ProcessingSteps {

class InfoSet {
public:
    // Definitions in load order; a deque, so that adding never moves the ones already held.
    using Infos = std::deque<Info>;
    // An owned copy of a preset, or empty for "none".
    using PresetPtr = std::unique_ptr<Preset>;

    // The instance. The first call makes it, registers it as the instance and then loads it (initialize with a
    // default task face, whose messages are discarded); later calls return it unchanged.
    static InfoSet& getInstance();
    // Deletes the instance; the next getInstance() makes and loads a new one.
    static void resetInstance();

    // An empty catalogue that is not the instance (for readers and tests).
    InfoSet();
    ~InfoSet();
    InfoSet(InfoSet const&) = delete;
    InfoSet& operator=(InfoSet const&) = delete;

    // Empties the definitions (the presets stay) and loads the built-in files found in the package stack, then
    // the custom files. Files that cannot be read are logged and skipped.
    void initialize(SystemCore::TaskFace const& taskFace);

    // Adds the definition unless its group and type are known already (silently false), its group has a
    // default type already and it is one too, or it would mix typed and untyped definitions in its group
    // (both logged, false).
    bool addInfo(Info const& info);
    // Merges the preset into a held one of the same name and step (the new one's values win), or appends it.
    // Always true.
    bool addPreset(Preset const& preset);

    // ---- Queries
    Infos const& getAll() const { return mInfos; }
    // Every group once, in byte order.
    std::set<std::string> getGroups() const;
    // Copies of the group's definitions, in load order.
    std::vector<Info> getTypes(std::string const& group) const;
    // The group's first definition marked as default type, or null.
    Info const* getDefaultFromGroup(std::string const& group) const;
    // The definition of exactly that group and type, or null.
    Info const* getInfo(std::string const& group, std::string const& type) const;
    // The same for the step's group and type; its colorant is not compared.
    Info const* getInfo(ProcessingStep const& step) const;
    // Copies of the presets of that group and type, in load order; the unnamed one only when includeUnnamed.
    std::vector<Preset> getPresets(std::string const& group, std::string const& type, bool includeUnnamed) const;
    std::vector<Preset> getPresets(ProcessingStep const& step, bool includeUnnamed) const;
    // First: the preset of that group and type named `name`. Second: the unnamed preset of that group and type,
    // looked up only when `name` is not empty. Either may be empty; of several candidates the last one wins.
    std::pair<PresetPtr, PresetPtr> getPresetAndDefault(std::string const& group, std::string const& type,
                                                        std::string const& name) const;
    std::pair<PresetPtr, PresetPtr> getPresetAndDefault(ProcessingStep const& step, std::string const& name) const;

private:
    Infos mInfos;
    std::vector<Preset> mPresets;

    static std::unique_ptr<InfoSet> sInstance;
};

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
