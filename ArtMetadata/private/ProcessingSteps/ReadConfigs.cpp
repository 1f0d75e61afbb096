/*
 * Reads processing-step definition files, which are JSON with "definitions", "presets" and
 * "localization", into the shared catalogue. Each file is first parsed completely into a
 * FileContents, so a format fault throws before anything is added and that file contributes
 * nothing. Only then are its definitions offered to InfoSet::addInfo and its presets to addPreset,
 * and a well-formed localization table is registered with the localizer manager.
 * loadCustomProcessingSteps repeats this for each matching file in two application-support
 * folders.
 */
#include "ArtMetadata/ReadConfigs.h"

#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/Logging.h"
#include "ArtMetadata/Preset.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/JSONFile.h"
#include "SystemCore/JSONMemoryLocalizer.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/OSFolderContents.h"
#include "SystemCore/PredefinedOSFilePaths.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Nimbrel::ArtMetadata::ProcessingSteps {

// Bundled file names, looked up as package resources by InfoSet::initialize.
std::string const ReadConfigs::kISOFileName = "ProcessingSteps_ISO_19593-1_2018.psdef";
std::string const ReadConfigs::kGWGFileName = "ProcessingSteps_GWG2023.psdef";
// Read as a regular expression, it matches names ending in ".psdef"; the backslash makes the dot
// literal.
std::string const ReadConfigs::kFileNamePattern = "\\.psdef$";

namespace {

using nlohmann::json;

// Keys of the definition file format.
constexpr char kDefinitions[] = "definitions";
constexpr char kPresets[] = "presets";
constexpr char kLocalization[] = "localization";
constexpr char kGroup[] = "GTS_ProcStepsGroup";
constexpr char kType[] = "GTS_ProcStepsType";
constexpr char kColorant[] = "GWG__ProcStepsColorant";
constexpr char kArtPositioning[] = "artPositioning";
constexpr char kArtTypes[] = "artTypes";
constexpr char kIsPrinting[] = "isPrinting";
constexpr char kIsDefaultType[] = "isDefaultType";
// kPresetName and kColorantName share the text "name" but are read from different objects: the
// preset itself and its "colorant" member.
constexpr char kPresetName[] = "name";
constexpr char kPresetFor[] = "for";
constexpr char kPresetColorant[] = "colorant";
constexpr char kColorantName[] = "name";
constexpr char kColorantLab[] = "Lab";
constexpr char kLayerName[] = "layerName";

// A file whose content does not follow the format.
class MalformedFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Example: describe("definition 3", "not an object") gives "definition 3: not an object".
std::string describe(std::string const& where, std::string const& what) { return where + ": " + what; }

// The member `key` of `object`, or null when absent.
json const* findMember(json const& object, char const* key)
{
    auto const found = object.find(key);
    // nlohmann's find returns end() for a value that is not an object, so a non-object gives null
    // rather than an exception.
    return found == object.end() ? nullptr : &*found;
}

std::string readString(json const& object, char const* key, std::string const& where)
{
    json const* const value = findMember(object, key);
    // A required member: absence and a wrong kind both abort the whole file.
    if (value == nullptr) throw MalformedFile(describe(where, std::string("missing \"") + key + "\""));
    if (!value->is_string()) throw MalformedFile(describe(where, std::string("\"") + key + "\" is not a string"));
    return value->get<std::string>();
}

std::optional<std::string> readOptionalString(json const& object, char const* key, std::string const& where)
{
    // Absence gives nullopt, but a present member of the wrong kind, JSON null included, still
    // throws.
    if (findMember(object, key) == nullptr) return std::nullopt;
    return readString(object, key, where);
}

std::optional<bool> readOptionalBoolean(json const& object, char const* key, std::string const& where)
{
    json const* const value = findMember(object, key);
    if (value == nullptr) return std::nullopt;
    // Same rule as readOptionalString: only absence is tolerated.
    if (!value->is_boolean()) throw MalformedFile(describe(where, std::string("\"") + key + "\" is not a boolean"));
    return value->get<bool>();
}

double readLabElement(json const& lab, std::size_t index, double low, double high, std::string const& where)
{
    json const& element = lab[index];
    if (!element.is_number()) throw MalformedFile(describe(where, "\"Lab\" holds a value that is not a number"));
    // Out-of-range numbers are clamped, not rejected: an L of 120 becomes 100 and an a of -200
    // becomes -128.
    return std::clamp(element.get<double>(), low, high);
}

// One definition as read, before the catalogue has judged it.
struct ReadDefinition {
    Info info;
    bool defaultFlagFalse; // "isDefaultType": false (still marks the default type, with a log line)
};

// Everything one file contributes, read completely before any of it enters the catalogue.
struct FileContents {
    std::vector<ReadDefinition> definitions;
    std::vector<Preset> presets;
    std::optional<json> localization;
    std::string localizationFault; // why the "localization" object is not used; "" when it is
};

Info readDefinition(json const& element, std::string const& where, bool& defaultFlagFalse)
{
    if (!element.is_object()) throw MalformedFile(describe(where, "not an object"));
    // The group is mandatory; type and colorant default to "".
    std::string const group = readString(element, kGroup, where);
    std::string const type = readOptionalString(element, kType, where).value_or("");
    std::string const colorant = readOptionalString(element, kColorant, where).value_or("");
    bool unknown = false;
    Info::ArtPositioning positioning = Info::ArtPositioning::Anywhere;
    // An unrecognised text gives the list's default value and does not fault the file.
    if (auto const text = readOptionalString(element, kArtPositioning, where))
        positioning = Info::stringToArtPositioning(*text, unknown);
    Info::ArtTypes artTypes = Info::ArtTypes::Any;
    if (auto const text = readOptionalString(element, kArtTypes, where))
        artTypes = Info::stringToArtTypes(*text, unknown);
    // An absent "isPrinting" means the step does not print.
    bool const isPrinting = readOptionalBoolean(element, kIsPrinting, where).value_or(false);

    Info info(group, type, colorant, positioning, artTypes, isPrinting);
    defaultFlagFalse = false;
    // Leaving the member out is the only way to keep a definition non-default.
    if (auto const isDefault = readOptionalBoolean(element, kIsDefaultType, where)) {
        info.setIsDefaultType(true);
        defaultFlagFalse = !*isDefault;
    }
    return info;
}

// Reads a "presets" value for `step`; a step with an empty group takes each preset's step from its "for".
void readPresets(json const& presets, ProcessingStep const& step, std::string const& where,
                 std::vector<Preset>& into)
{
    // A "presets" value that is not an array is ignored without a fault.
    if (!presets.is_array()) return;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        json const& element = presets[i];
        // Locations read like "definition 2 preset 0" or "root preset 1".
        std::string const here = where + " preset " + std::to_string(i);
        if (!element.is_object()) {
            // Nothing to read: a nameless preset without values.
            into.emplace_back("", step.getGroup().empty() ? ProcessingStep() : step);
            continue;
        }
        std::string const name = readOptionalString(element, kPresetName, here).value_or("");
        ProcessingStep presetStep = step;
        // Inside a definition the group is non-empty, so "for" is ignored there and the preset
        // belongs to that definition's step.
        if (step.getGroup().empty()) {
            // A root preset without "for" belongs to the empty step, and so matches no step that
            // has a group.
            presetStep = ProcessingStep();
            if (json const* const forStep = findMember(element, kPresetFor)) {
                if (!forStep->is_object()) throw MalformedFile(describe(here, "\"for\" is not an object"));
                presetStep = ProcessingStep(readString(*forStep, kGroup, here + " \"for\""),
                                            readOptionalString(*forStep, kType, here + " \"for\"").value_or(""));
            }
        }
        Preset preset(name, presetStep);
        // A "colorant" that is not an object is ignored; only its "name" and "Lab" members are
        // read.
        if (json const* const colorant = findMember(element, kPresetColorant); colorant && colorant->is_object()) {
            if (auto const colorantName = readOptionalString(*colorant, kColorantName, here + " \"colorant\""))
                preset.setColorantName(*colorantName);
            if (json const* const lab = findMember(*colorant, kColorantLab)) {
                if (!lab->is_array()) throw MalformedFile(describe(here, "\"Lab\" is not an array"));
                // Elements past the third are ignored; the first three are read as L, a and b, in
                // that order.
                if (lab->size() < 3) throw MalformedFile(describe(here, "\"Lab\" holds fewer than three numbers"));
                preset.setColorantLab(readLabElement(*lab, 0, 0.0, 100.0, here),
                                      readLabElement(*lab, 1, -128.0, 128.0, here),
                                      readLabElement(*lab, 2, -128.0, 128.0, here));
            }
        }
        if (auto const layerName = readOptionalString(element, kLayerName, here)) preset.setLayerName(*layerName);
        into.push_back(std::move(preset));
    }
}

// A translation table must be an object of language objects whose members are texts. Answers what is wrong
// with it, "" when nothing is.
std::string checkLocalization(json const& table)
{
    // Stops at the first fault, so only one problem is reported per table.
    for (auto const& [language, texts] : table.items()) {
        if (!texts.is_object()) return describe("localization", "language \"" + language + "\" is not an object");
        for (auto const& [key, text] : texts.items())
            if (!text.is_string())
                return describe("localization \"" + language + "\"", "\"" + key + "\" is not a string");
    }
    return {};
}

FileContents readContents(json const& root)
{
    // A root that is not an object aborts the file, while a missing or non-array "definitions"
    // simply contributes no definitions.
    if (!root.is_object()) throw MalformedFile("the document is not an object");
    FileContents contents;
    if (json const* const definitions = findMember(root, kDefinitions); definitions && definitions->is_array()) {
        for (std::size_t i = 0; i < definitions->size(); ++i) {
            json const& element = (*definitions)[i];
            std::string const where = "definition " + std::to_string(i);
            bool defaultFlagFalse = false;
            Info info = readDefinition(element, where, defaultFlagFalse);
            // Nested presets take the definition's group and type but not its colorant.
            ProcessingStep const step(info.getGroup(), info.getType());
            contents.definitions.push_back({std::move(info), defaultFlagFalse});
            if (json const* const presets = findMember(element, kPresets))
                readPresets(*presets, step, where, contents.presets);
        }
    }
    if (json const* const presets = findMember(root, kPresets))
        readPresets(*presets, ProcessingStep(), "root", contents.presets);
    if (json const* const localization = findMember(root, kLocalization); localization && localization->is_object()) {
        // A faulty table is recorded rather than thrown, so the rest of the file still loads.
        contents.localizationFault = checkLocalization(*localization);
        if (contents.localizationFault.empty()) contents.localization = *localization;
    }
    return contents;
}

} // namespace

bool ReadConfigs::load(SystemCore::OSFilePath const& path, InfoSet& infoSet, SystemCore::TaskFace const& taskFace)
{
    // A path that is not a regular file fails without a log line here; callers log the failure.
    return path.isFile() && load(path.getOSPath(SystemCore::OSFilePath::kPOSIXPath), infoSet, taskFace);
}

bool ReadConfigs::load(std::string const& osPath, InfoSet& infoSet, SystemCore::TaskFace const& taskFace)
{
    SystemCore::JSON::File file;
    try {
        // A read failure returns false without a log line; both callers log it.
        file.readFromFile(osPath, taskFace);
    } catch (SystemCore::Exceptions::Exception const&) {
        return false;
    }

    FileContents contents;
    try {
        // Any std::exception from parsing, not only MalformedFile, discards the whole file before
        // the catalogue is touched.
        contents = readContents(file.getJSON());
    } catch (std::exception const& error) {
        NIMBREL_LOG_ERROR(getLogger(),
                      "Processing Step Definitions " << osPath << " are malformed: " << error.what());
        return false;
    }

    for (ReadDefinition const& definition : contents.definitions) {
        if (definition.defaultFlagFalse) NIMBREL_LOG_ERROR(getLogger(), "value of 'isDefaultType' is not set to 'true'");
        // Rejected definitions do not make the file fail, and load still returns true.
        infoSet.addInfo(definition.info);
    }
    // Presets are added after all of the file's definitions, in the order they were read.
    for (Preset const& preset : contents.presets) infoSet.addPreset(preset);
    if (!contents.localizationFault.empty())
        NIMBREL_LOG_ERROR(getLogger(), "Processing Step Definitions " << osPath
                                       << " have a malformed localization, which is not used: "
                                       << contents.localizationFault);
    // The table is registered only when checkLocalization found nothing wrong.
    if (contents.localization)
        SystemCore::Localizers::JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance(
            kProcessingStepsLocalizationContext, *contents.localization);
    return true;
}

bool ReadConfigs::loadCustomProcessingSteps(InfoSet& infoSet, SystemCore::TaskFace const& taskFace)
{
    SystemCore::PredefinedOSFilePaths predefined;
    SystemCore::OSFilePath const companyFolder =
        predefined.getFolder(SystemCore::PredefinedOSFilePaths::kLocalApplicationSupportCompanyFolder, true);
    SystemCore::OSFilePath const supportFolder =
        predefined.getFolder(SystemCore::PredefinedOSFilePaths::kLocalApplicationSupportFolder, true);
    // The folders are searched in this order. Within a folder, the listing order decides which of
    // two custom definitions of the same step is kept, because the first one wins.
    SystemCore::OSFilePath const folders[] = {
        SystemCore::OSFilePath(companyFolder.toFolder("ProcessingSteps")),
        SystemCore::OSFilePath(supportFolder.toFolder("GWG").toFolder("ProcessingSteps")),
    };

    bool allRead = true;
    for (SystemCore::OSFilePath const& folder : folders) {
        // A folder that could not be resolved is skipped and does not count as a failure.
        if (!folder.isValid()) continue;
        SystemCore::OSFolderContents contents(folder, SystemCore::OSFolderContents::kPlainListing);
        contents.setFileNamePattern(kFileNamePattern);
        for (auto entry = contents.begin(); entry != contents.end(); ++entry) {
            SystemCore::OSFilePath const file = *entry;
            if (!file.isFile()) continue;
            // A failing file is logged and makes the result false, but the remaining files are
            // still read.
            if (!load(file, infoSet, taskFace)) {
                NIMBREL_LOG_ERROR(getLogger(),
                              "Processing Step Definitions " << file.getAsString() << " could not be read");
                allRead = false;
            }
        }
    }
    // The result is also true when neither folder exists or no file matches.
    return allRead;
}

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
