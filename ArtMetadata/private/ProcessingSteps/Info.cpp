/*
 * Describes one processing-step definition: group, type, colorant, art positioning, art types and
 * printing flag. It also derives names and Lab colours for new layers and colorants. Each
 * derivation asks the shared catalogue for a named preset and for the step's unnamed preset and
 * takes the first non-empty value; names are then translated. Without any preset value it falls
 * back to translated step descriptions or, for Lab, to a neutral grey. The member overloads build
 * a ProcessingStep from the definition's group and type only, so their results never include a
 * colorant part.
 */
#include "ArtMetadata/Info.h"

#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/Logging.h"
#include "ArtMetadata/private/ProcessingSteps/Translation.h"
#include "SystemCore/EnumerationToString.h"

#include <log4cxx/logger.h>

#include <cmath>

namespace Nimbrel::ArtMetadata::ProcessingSteps {
namespace {

using SystemCore::EnumerationToString;

EnumerationToString<Info::ArtPositioning> positioningNames()
{
    return EnumerationToString<Info::ArtPositioning>("Unknown/OffBleedArea/Anywhere", Info::ArtPositioning::Anywhere);
}

EnumerationToString<Info::ArtTypes> artTypesNames()
{
    return EnumerationToString<Info::ArtTypes>("Unknown/Strokes/Areas/Any", Info::ArtTypes::Any);
}

// The name of `value`, the default's name for a value outside the list.
template <typename Enumeration>
std::string nameOf(EnumerationToString<Enumeration> names, Enumeration value)
{
    // names is a copy, so setting it leaves the caller's list untouched.
    names.set(value);
    return names.asString();
}

// The value named `text` (also with spaces around it); the default, with `unknown` set, for any other text.
template <typename Enumeration>
Enumeration valueOf(EnumerationToString<Enumeration> names, std::string const& text, bool& unknown)
{
    unknown = !names.set(text);
    return names.get();
}

// Which value of a preset a rule takes.
using PresetText = std::string const& (Preset::*)() const;

void logMissingPreset(std::string const& presetName)
{
    NIMBREL_LOG_ERROR(getLogger(), "preset " << presetName << " not found");
}

// The text of the named preset, else of the step's unnamed preset, translated by the first of the keys
// "<group> <type> <name>" (only with a type), "<group> <name>" and "<fallbackPrefix><name>" that a source
// knows. Empty when neither preset gives a text.
std::string presetText(ProcessingStep const& step, std::string const& presetName, PresetText text,
                       std::string const& fallbackPrefix)
{
    // With an empty presetName the named slot holds the step's unnamed preset and the fallback
    // slot stays empty, so the unnamed preset is tried once.
    auto const [named, fallback] = InfoSet::getInstance().getPresetAndDefault(step, presetName);
    std::string name;
    if (named)
        name = ((*named).*text)();
    else if (!presetName.empty())
        logMissingPreset(presetName);
    // The unnamed preset is tried when the named one is absent or gives an empty text; an absent
    // named preset has already been logged above.
    if (name.empty() && fallback) name = ((*fallback).*text)();
    if (name.empty()) return name;

    std::string const& group = step.getGroup();
    std::string const& type = step.getType();
    std::string translated;
    // Example: group "Varnish", type "Spot", preset text "Gloss" and prefix "New layer name for "
    // try "Varnish Spot Gloss", then "Varnish Gloss", then "New layer name for Gloss"; if none is
    // known the untranslated "Gloss" is returned.
    if (!type.empty() && Translation::lookUp(group + " " + type + " " + name, translated)) return translated;
    if (Translation::lookUp(group + " " + name, translated)) return translated;
    if (Translation::lookUp(fallbackPrefix + name, translated)) return translated;
    return name;
}

bool isUnset(double L, double a, double b)
{
    // Each component within 0.0001 of zero counts as unset, so a preset Lab of (0, 0, 0) means no
    // colour was given.
    return std::fabs(L) < 0.0001 && std::fabs(a) < 0.0001 && std::fabs(b) < 0.0001;
}

} // namespace

std::string const Info::kStructuralGroup = "Structural";
std::string const Info::kDimensionsGroup = "Dimensions";
std::string const Info::kBrailleGroup = "Braille";
std::string const Info::kLegendGroup = "Legend";
std::string const Info::kPlateMakingGroup = "GWG__PlateMaking";
std::string const Info::kPositionsGroup = "Positions";
std::string const Info::kPrimerGroup = "GWG__Primer";
std::string const Info::kWhiteGroup = "White";
std::string const Info::kVarnishGroup = "Varnish";

Info::Info(std::string const& group, std::string const& type, ArtPositioning artPositioning, ArtTypes artTypes,
           bool isPrinting)
    : Info(group, type, std::string(), artPositioning, artTypes, isPrinting)
{
}

Info::Info(std::string const& group, std::string const& type, std::string const& colorant,
           ArtPositioning artPositioning, ArtTypes artTypes, bool isPrinting)
    : mGroup(group), mType(type), mColorant(colorant), mArtPositioning(artPositioning), mArtTypes(artTypes),
      mIsPrinting(isPrinting)
{
}

// ---- Texts of the enumerations

std::string Info::artPositioningToString(ArtPositioning value) { return nameOf(positioningNames(), value); }

std::string Info::artTypesToString(ArtTypes value) { return nameOf(artTypesNames(), value); }

Info::ArtPositioning Info::stringToArtPositioning(std::string const& text, bool& unknown)
{
    return valueOf(positioningNames(), text, unknown);
}

Info::ArtTypes Info::stringToArtTypes(std::string const& text, bool& unknown)
{
    return valueOf(artTypesNames(), text, unknown);
}

// ---- New layers

std::string Info::getNameForNewLayer(ProcessingStep const& step, std::string const& presetName)
{
    std::string name = presetText(step, presetName, &Preset::getLayerName, "New layer name for ");
    if (!name.empty()) return name;
    name = step.getGroupDescription();
    // Without a preset text the name becomes "<group description> - <type description> - <colorant
    // description>", each part added only when its field is non-empty.
    if (!step.getType().empty()) name += " - " + step.getTypeDescription();
    if (!step.getColorant().empty()) name += " - " + step.getColorantDescription();
    return name;
}

std::string Info::getDefaultNameForNewLayer(ProcessingStep const& step) { return getNameForNewLayer(step, ""); }

std::string Info::getNameForNewLayer(std::string const& presetName) const
{
    // Building the step from group and type drops mColorant, so this overload never appends a
    // colorant description.
    return getNameForNewLayer(ProcessingStep(mGroup, mType), presetName);
}

std::string Info::getDefaultNameForNewLayer() const { return getNameForNewLayer(""); }

// ---- New colorants

std::string Info::getNameForNewColorant(ProcessingStep const& step, std::string const& presetName)
{
    std::string name = presetText(step, presetName, &Preset::getColorantName, "New colorant name for ");
    if (!name.empty()) return name;
    name = step.getGroupDescription();
    if (!step.getType().empty()) {
        // A line-like step (a cutting line, say) is named after its group alone.
        Info const* const info = InfoSet::getInstance().getInfo(step);
        // A type the catalogue does not know also leaves the name at the group description,
        // because info is null.
        if (info != nullptr && info->getArtTypes() != ArtTypes::Strokes) name += " - " + step.getTypeDescription();
    }
    return name;
}

std::string Info::getDefaultNameForNewColorant(ProcessingStep const& step)
{
    return getNameForNewColorant(step, "");
}

std::string Info::getNameForNewColorant(std::string const& presetName) const
{
    return getNameForNewColorant(ProcessingStep(mGroup, mType), presetName);
}

std::string Info::getDefaultNameForNewColorant() const { return getNameForNewColorant(""); }

void Info::getLabForNewColorant(double& L, double& a, double& b, ProcessingStep const& step,
                                std::string const& presetName)
{
    // The outputs are zeroed first, so a missing preset reads as unset in the checks below.
    L = a = b = 0.0;
    auto const [named, fallback] = InfoSet::getInstance().getPresetAndDefault(step, presetName);
    if (named)
        named->getColorantLab(L, a, b);
    else if (!presetName.empty())
        logMissingPreset(presetName);
    // The unnamed preset is used only when the named one gave no colour; with an empty presetName
    // the fallback is null (see presetText).
    if (isUnset(L, a, b) && fallback) fallback->getColorantLab(L, a, b);
    if (isUnset(L, a, b)) {
        // Last resort: L 50 with a and b at 0, a neutral grey at half lightness, so callers never
        // receive (0, 0, 0).
        L = 50.0;
        a = 0.0;
        b = 0.0;
    }
}

void Info::getDefaultLabForNewColorant(double& L, double& a, double& b, ProcessingStep const& step)
{
    getLabForNewColorant(L, a, b, step, "");
}

void Info::getLabForNewColorant(double& L, double& a, double& b, std::string const& presetName) const
{
    getLabForNewColorant(L, a, b, ProcessingStep(mGroup, mType), presetName);
}

void Info::getDefaultLabForNewColorant(double& L, double& a, double& b) const { getLabForNewColorant(L, a, b, ""); }

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
