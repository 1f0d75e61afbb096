/*
 * Holds the shared catalogue of processing-step definitions and presets. It is loaded once, on
 * first access, from the bundled ISO and GWG definition files and then from the custom folders.
 * addInfo keeps one definition per group and type and enforces the per-group rules, addPreset
 * merges repeats, and the getters search the two vectors linearly. Pointers from getInfo and
 * getDefaultFromGroup point into mInfos and stay valid only until it changes or the instance is
 * reset.
 */
#include "ArtMetadata/InfoSet.h"

#include "ArtMetadata/Logging.h"
#include "ArtMetadata/ReadConfigs.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

namespace Nimbrel::ArtMetadata::ProcessingSteps {

std::unique_ptr<InfoSet> InfoSet::sInstance;

InfoSet& InfoSet::getInstance()
{
    if (!sInstance) {
        // Registered before it is loaded, so that a load cut short still leaves a usable (partial) catalogue.
        sInstance = std::make_unique<InfoSet>();
        // The load runs with a default TaskFace, whichever task first asks for the catalogue.
        sInstance->initialize(SystemCore::TaskFace());
    }
    return *sInstance;
}

// The next getInstance builds and loads a new catalogue; references and pointers into the old one
// dangle.
void InfoSet::resetInstance() { sInstance.reset(); }

InfoSet::InfoSet() = default;

InfoSet::~InfoSet() = default;

void InfoSet::initialize(SystemCore::TaskFace const& taskFace)
{
    mInfos.clear();

    SystemCore::PackageManager* const packages = SystemCore::PackageManager::getInstance();
    // By their texts: the bundle may lie in a folder whose path the path rules refuse.
    std::vector<std::string> files =
        packages->getResourceTexts(ReadConfigs::kISOFileName, SystemCore::PackageManager::kWhileGoToNext);
    std::vector<std::string> const gwgFiles =
        packages->getResourceTexts(ReadConfigs::kGWGFileName, SystemCore::PackageManager::kWhileGoToNext);
    // ISO files come before GWG files, and both come before the custom files; because addInfo
    // keeps the first definition of a step, earlier sources win conflicts.
    files.insert(files.end(), gwgFiles.begin(), gwgFiles.end());

    ReadConfigs reader;
    // A file that fails to load is logged and skipped, and the remaining files still load.
    for (std::string const& file : files)
        if (!reader.load(file, *this, taskFace))
            NIMBREL_LOG_ERROR(getLogger(), "Processing Step Definitions " << file << " could not be read");

    if (!reader.loadCustomProcessingSteps(*this, taskFace))
        NIMBREL_LOG_ERROR(getLogger(), "One or more custom Processing Step Definitions could not be read");
}

bool InfoSet::addInfo(Info const& info)
{
    bool groupHasType = false;
    bool groupHasUntyped = false;
    bool groupHasDefault = false;
    for (Info const& held : mInfos) {
        if (held.getGroup() != info.getGroup()) continue;
        // The first definition of a step wins; a later one is dropped without comment.
        if (held.getType() == info.getType()) return false;
        (held.getType().empty() ? groupHasUntyped : groupHasType) = true;
        if (held.getIsDefaultType()) groupHasDefault = true;
    }
    // Checks run in this order: duplicate step (silent), a second default in the group, then a mix
    // of typed and untyped definitions. For example, a group that holds an untyped definition
    // rejects a later type "Spot".
    if (info.getIsDefaultType() && groupHasDefault) {
        NIMBREL_LOG_ERROR(getLogger(), "group " << info.getGroup() << " already has a default");
        return false;
    }
    if (info.getType().empty() ? groupHasType : groupHasUntyped) {
        NIMBREL_LOG_ERROR(getLogger(), "group " << info.getGroup() << " contains items with and without type, not adding");
        return false;
    }
    // The return value reports acceptance; ReadConfigs::load does not use it.
    mInfos.push_back(info);
    return true;
}

bool InfoSet::addPreset(Preset const& preset)
{
    for (Preset& held : mPresets) {
        // Equality compares only name and step, so a repeat is merged in place rather than added.
        // The incoming preset's non-empty values win, the held preset fills its gaps, and the
        // result is always true.
        if (held == preset) {
            held = preset.merge(held);
            return true;
        }
    }
    mPresets.push_back(preset);
    return true;
}

std::set<std::string> InfoSet::getGroups() const
{
    std::set<std::string> groups;
    // The set sorts the groups and removes repeats.
    for (Info const& info : mInfos) groups.insert(info.getGroup());
    return groups;
}

std::vector<Info> InfoSet::getTypes(std::string const& group) const
{
    std::vector<Info> types;
    for (Info const& info : mInfos)
        if (info.getGroup() == group) types.push_back(info);
    return types;
}

Info const* InfoSet::getDefaultFromGroup(std::string const& group) const
{
    for (Info const& info : mInfos)
        if (info.getGroup() == group && info.getIsDefaultType()) return &info;
    return nullptr;
}

Info const* InfoSet::getInfo(std::string const& group, std::string const& type) const
{
    for (Info const& info : mInfos)
        if (info.getGroup() == group && info.getType() == type) return &info;
    return nullptr;
}

Info const* InfoSet::getInfo(ProcessingStep const& step) const { return getInfo(step.getGroup(), step.getType()); }

std::vector<Preset> InfoSet::getPresets(std::string const& group, std::string const& type,
                                        bool includeUnnamed) const
{
    std::vector<Preset> presets;
    for (Preset const& preset : mPresets) {
        ProcessingStep const& step = preset.getForProcessingStep();
        // With includeUnnamed false, presets with an empty name are dropped.
        if (step.getGroup() == group && step.getType() == type && (includeUnnamed || !preset.getName().empty()))
            presets.push_back(preset);
    }
    return presets;
}

std::vector<Preset> InfoSet::getPresets(ProcessingStep const& step, bool includeUnnamed) const
{
    return getPresets(step.getGroup(), step.getType(), includeUnnamed);
}

std::pair<InfoSet::PresetPtr, InfoSet::PresetPtr> InfoSet::getPresetAndDefault(std::string const& group,
                                                                                 std::string const& type,
                                                                                 std::string const& name) const
{
    Preset const* named = nullptr;
    Preset const* unnamed = nullptr;
    for (Preset const& preset : mPresets) {
        ProcessingStep const& step = preset.getForProcessingStep();
        if (step.getGroup() != group || step.getType() != type) continue;
        if (preset.getName() == name) named = &preset;
        // The unnamed preset is reported as the fallback only for a non-empty name; with name ""
        // it already fills the named slot.
        if (!name.empty() && preset.getName().empty()) unnamed = &preset;
    }
    // Copies are returned, so callers hold no pointers into mPresets.
    return {named != nullptr ? std::make_unique<Preset>(*named) : nullptr,
            unnamed != nullptr ? std::make_unique<Preset>(*unnamed) : nullptr};
}

std::pair<InfoSet::PresetPtr, InfoSet::PresetPtr> InfoSet::getPresetAndDefault(ProcessingStep const& step,
                                                                                 std::string const& name) const
{
    return getPresetAndDefault(step.getGroup(), step.getType(), name);
}

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
