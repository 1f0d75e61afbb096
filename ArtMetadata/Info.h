// One processing-step definition as read from a definition file: the step's group, type and optional colorant,
// and the properties the rules use (where its art may lie, which kind of art it holds, whether it prints,
// whether it is its group's default type). Also the rules that give a new layer or colorant of a step its name
// and colour, from the presets of the catalogue (InfoSet) and the step's translations.
// A plain copyable value. The default rules never fail; they only log "preset <name> not found" at ERROR when a
// named preset is missing. They ask InfoSet::getInstance(), which loads the catalogue on its first use.
#pragma once

#include "ArtMetadata/ProcessingStep.h"

#include <cstdint>
#include <string>

namespace Nimbrel::ArtMetadata::ProcessingSteps {

class Info {
public:
    // Where art of a step may lie. Text names: "Unknown/OffBleedArea/Anywhere".
    enum class ArtPositioning : std::int32_t { Unknown = 0, OffBleedArea = 1, Anywhere = 2 };
    // Which kind of art a step holds. Text names: "Unknown/Strokes/Areas/Any".
    enum class ArtTypes : std::int32_t { Unknown = 0, Strokes = 1, Areas = 2, Any = 3 };

    // ---- The group names the rules refer to
    static std::string const kStructuralGroup;  // "Structural"
    static std::string const kDimensionsGroup;  // "Dimensions"
    static std::string const kBrailleGroup;     // "Braille"
    static std::string const kLegendGroup;      // "Legend"
    static std::string const kPlateMakingGroup; // "GWG__PlateMaking"
    static std::string const kPositionsGroup;   // "Positions"
    static std::string const kPrimerGroup;      // "GWG__Primer"
    static std::string const kWhiteGroup;       // "White"
    static std::string const kVarnishGroup;     // "Varnish"

    // Both constructors leave the definition not marked as default type.
    Info(std::string const& group, std::string const& type, ArtPositioning artPositioning, ArtTypes artTypes,
         bool isPrinting);
    Info(std::string const& group, std::string const& type, std::string const& colorant,
         ArtPositioning artPositioning, ArtTypes artTypes, bool isPrinting);

    std::string const& getGroup() const { return mGroup; }
    std::string const& getType() const { return mType; }
    std::string const& getColorant() const { return mColorant; }
    ArtPositioning getArtPositioning() const { return mArtPositioning; }
    ArtTypes getArtTypes() const { return mArtTypes; }
    bool getIsPrinting() const { return mIsPrinting; }
    bool getIsDefaultType() const { return mIsDefaultType; }

    void setColorant(std::string const& colorant) { mColorant = colorant; }
    void setIsDefaultType(bool isDefaultType) { mIsDefaultType = isDefaultType; }

    // ---- Texts of the enumerations
    // The value's name; a value outside the list gives "Anywhere" or "Any".
    static std::string artPositioningToString(ArtPositioning value);
    static std::string artTypesToString(ArtTypes value);
    // The value whose name equals `text`, also after blanks are trimmed from both ends (names are
    // case-sensitive); any other text gives Anywhere or Any and sets `unknown` (cleared otherwise).
    static ArtPositioning stringToArtPositioning(std::string const& text, bool& unknown);
    static ArtTypes stringToArtTypes(std::string const& text, bool& unknown);

    // ---- Defaults for a new layer or colorant of a step (only group and type of the step count)
    // The layer name from the named preset, else the step's unnamed preset (translated by the keys
    // "<group> <type> <name>", "<group> <name>", "New layer name for <name>", the first that a source knows),
    // else built from the group, type and colorant descriptions joined by " - ".
    static std::string getNameForNewLayer(ProcessingStep const& step, std::string const& presetName);
    static std::string getDefaultNameForNewLayer(ProcessingStep const& step);
    std::string getNameForNewLayer(std::string const& presetName) const;
    std::string getDefaultNameForNewLayer() const;

    // The colorant name, found as the layer name is (with "New colorant name for <name>"); without presets the
    // group description, followed by " - " and the type description only when the catalogue defines the step
    // with art types other than Strokes.
    static std::string getNameForNewColorant(ProcessingStep const& step, std::string const& presetName);
    static std::string getDefaultNameForNewColorant(ProcessingStep const& step);
    std::string getNameForNewColorant(std::string const& presetName) const;
    std::string getDefaultNameForNewColorant() const;

    // The Lab colour from the named preset, else the unnamed preset, else (50, 0, 0); a preset Lab whose three
    // values are all below 0.0001 in size counts as not given.
    static void getLabForNewColorant(double& L, double& a, double& b, ProcessingStep const& step,
                                     std::string const& presetName);
    static void getDefaultLabForNewColorant(double& L, double& a, double& b, ProcessingStep const& step);
    void getLabForNewColorant(double& L, double& a, double& b, std::string const& presetName) const;
    void getDefaultLabForNewColorant(double& L, double& a, double& b) const;

private:
    std::string mGroup;
    std::string mType;
    std::string mColorant;
    ArtPositioning mArtPositioning;
    ArtTypes mArtTypes;
    bool mIsPrinting;
    bool mIsDefaultType = false;
};

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
