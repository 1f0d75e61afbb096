/*
 * Unit tests, run with GoogleTest, for ProcessingStep equality, ordering and localized
 * descriptions, for Info's enum-text conversions, for Preset comparison and merge, and for the
 * rules Info uses to build default names and Lab values for new layers and colorants. addEnglish
 * feeds texts into the in-memory localizer under the processing-steps context. makePreset and
 * addDefinition build presets and definitions, and the tests that put them into the InfoSet
 * singleton derive from the CatalogueTest fixture. Table-driven tests loop over Row structs and
 * stream each row's key into the failure message.
 */
#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/Logging.h"
#include "ArtMetadata/Preset.h"
#include "ArtMetadata/ProcessingStep.h"
#include "ArtMetadata/tests/ArtMetadataTestSupport.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/JSONMemoryLocalizer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Nimbrel::ArtMetadata::ProcessingSteps {
namespace {

using Testing::CatalogueTest;
using Testing::LogCapture;

// Empty subclasses give the description and new-name tests CatalogueTest's setup under their own
// suite names.
class ProcessingStepDescription : public CatalogueTest {};
class InfoNewLayerAndColorant : public CatalogueTest {};

// Registers English texts under the processing-steps context.
void addEnglish(nlohmann::json const& texts)
{
    // Registers the given key-to-text object as the "en" table of the in-memory localizer for this
    // context.
    SystemCore::Localizers::JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance(
        kProcessingStepsLocalizationContext, {{"en", texts}});
}

// Sets every field of a preset so a test can vary only the fields under study; Lab defaults to (0,
// 0, 0), which the merge and Lab-fallback tests treat as unset.
Preset makePreset(std::string const& name, ProcessingStep const& step, std::string const& layerName,
                  std::string const& colorantName, double L = 0, double a = 0, double b = 0)
{
    Preset preset(name, step);
    preset.setLayerName(layerName);
    preset.setColorantName(colorantName);
    preset.setColorantLab(L, a, b);
    return preset;
}

// The module logger carries the fixed prefix, and a named sub-logger appends its name after a dot.
TEST(ArtMetadataLogging, NamesTheModuleLoggers)
{
    EXPECT_EQ(getLogger()->getName(), "com.nimbrel.artmetadata");
    EXPECT_EQ(getLogger("catalogue")->getName(), "com.nimbrel.artmetadata.catalogue");
}

// ---- ProcessingStep

TEST(ProcessingStep, ComparesAllThreeStringsByteForByte)
{
    // An omitted colorant equals an explicit empty one, while a different colorant or a different
    // letter case in the group makes the steps unequal.
    EXPECT_EQ(ProcessingStep("Structural", "Cutting"), ProcessingStep("Structural", "Cutting", ""));
    EXPECT_NE(ProcessingStep("Structural", "Cutting"), ProcessingStep("Structural", "Cutting", "Red"));
    EXPECT_NE(ProcessingStep("Structural", "Cutting"), ProcessingStep("structural", "Cutting"));
    // A default-constructed step is the all-empty step.
    EXPECT_EQ(ProcessingStep(), ProcessingStep("", "", ""));
    ProcessingStep const none;
    EXPECT_TRUE(none.getGroup().empty() && none.getType().empty() && none.getColorant().empty());
}

TEST(ProcessingStep, OrdersByGroupTypeColorantAsUnsignedBytes)
{
    struct Row {
        ProcessingStep lower;
        ProcessingStep higher;
    };
    // Each row pairs a strictly lower step with a higher one; both directions are checked below,
    // so a comparison that answered true both ways would fail.
    std::vector<Row> const rows = {
        {{"A", "b"}, {"A", "ba"}},                 // a proper prefix first
        {{"B", "x"}, {"a", "x"}},                  // case-sensitive: upper case first
        {{"A", "z"}, {"B", "a"}},                  // the group decides before the type
        {{"A", "b", "Cyan"}, {"A", "b", "Red"}},   // then the colorant
        {{"A", "b"}, {"A", "b", "Red"}},           // the empty colorant first
        {{"z", ""}, {"\xC3\xA9", ""}},             // non-ASCII bytes after ASCII
    };
    for (Row const& row : rows) {
        EXPECT_TRUE(row.lower < row.higher) << row.lower.getGroup() << "/" << row.lower.getType();
        EXPECT_FALSE(row.higher < row.lower) << row.higher.getGroup() << "/" << row.higher.getType();
    }
    // Equal steps are not less than each other, which std::set and std::map keys require.
    EXPECT_FALSE(ProcessingStep("A", "b") < ProcessingStep("A", "b"));
}

TEST_F(ProcessingStepDescription, DescriptionsTranslateKnownTextsAndFallBack)
{
    // Only one group, one type and one colorant name get English texts; every other lookup falls
    // back.
    addEnglish({{"Structural", "Structural elements"}, {"Cutting", "Cut line"}, {"Magenta", "Pink"}});

    ProcessingStep const known("Structural", "Cutting", "Magenta");
    EXPECT_EQ(known.getGroupDescription(), "Structural elements");
    EXPECT_EQ(known.getTypeDescription(), "Cut line");
    EXPECT_EQ(known.getColorantDescription(), "Pink");

    ProcessingStep const unknown("Mystery", "Thing", "Cyan");
    EXPECT_EQ(unknown.getGroupDescription(), "Mystery");
    EXPECT_EQ(unknown.getTypeDescription(), "Thing");
    // A well-known colorant name is always a text of its own; other names are shown as they are.
    EXPECT_EQ(unknown.getColorantDescription(), "NOT LOCALIZED: Cyan");
    // "Gold" is not a well-known colorant, so it comes back as it is, and "cyan" shows the
    // well-known check is case-sensitive, because only "Cyan" got the NOT LOCALIZED marker.
    EXPECT_EQ(ProcessingStep("Structural", "Cutting", "Gold").getColorantDescription(), "Gold");
    EXPECT_EQ(ProcessingStep("Structural", "Cutting", "cyan").getColorantDescription(), "cyan");
}

// ---- Info

TEST(Info, ConvertsEnumerationTexts)
{
    // Each row gives one text and the results of both parsers, including the flag each parser
    // reports through its out parameter.
    struct Row {
        std::string text;
        Info::ArtTypes types;
        bool typesUnknown;
        Info::ArtPositioning positioning;
        bool positioningUnknown;
    };
    // Surrounding spaces are ignored but letter case is not; an unrecognised or empty text yields
    // Any or Anywhere with the flag set, while "Unknown" is a real value of both enums and sets no
    // flag.
    std::vector<Row> const rows = {
        {"Areas", Info::ArtTypes::Areas, false, Info::ArtPositioning::Anywhere, true},
        {" Areas ", Info::ArtTypes::Areas, false, Info::ArtPositioning::Anywhere, true},
        {"areas", Info::ArtTypes::Any, true, Info::ArtPositioning::Anywhere, true},
        {"Unknown", Info::ArtTypes::Unknown, false, Info::ArtPositioning::Unknown, false},
        {"OffBleedArea", Info::ArtTypes::Any, true, Info::ArtPositioning::OffBleedArea, false},
        {"  Strokes", Info::ArtTypes::Strokes, false, Info::ArtPositioning::Anywhere, true},
        {"", Info::ArtTypes::Any, true, Info::ArtPositioning::Anywhere, true},
    };
    for (Row const& row : rows) {
        // The flag starts at the opposite of the expected result, so the check proves the parser
        // wrote it, whether to true or to false.
        bool unknown = !row.typesUnknown;
        EXPECT_EQ(Info::stringToArtTypes(row.text, unknown), row.types) << '"' << row.text << '"';
        EXPECT_EQ(unknown, row.typesUnknown) << '"' << row.text << '"';
        unknown = !row.positioningUnknown;
        EXPECT_EQ(Info::stringToArtPositioning(row.text, unknown), row.positioning) << '"' << row.text << '"';
        EXPECT_EQ(unknown, row.positioningUnknown) << '"' << row.text << '"';
    }

    EXPECT_EQ(Info::artPositioningToString(Info::ArtPositioning::OffBleedArea), "OffBleedArea");
    // Integer-cast values fall back to the texts "Anywhere" and "Any".
    EXPECT_EQ(Info::artPositioningToString(static_cast<Info::ArtPositioning>(7)), "Anywhere");
    EXPECT_EQ(Info::artTypesToString(Info::ArtTypes::Unknown), "Unknown");
    EXPECT_EQ(Info::artTypesToString(Info::ArtTypes::Strokes), "Strokes");
    EXPECT_EQ(Info::artTypesToString(static_cast<Info::ArtTypes>(-1)), "Any");
}

TEST(Info, StartsWithoutDefaultTypeOrColorant)
{
    // The five-argument constructor takes no colorant, and neither constructor form sets the
    // default-type flag.
    Info info("Structural", "Cutting", Info::ArtPositioning::OffBleedArea, Info::ArtTypes::Strokes, true);
    EXPECT_EQ(info.getColorant(), "");
    EXPECT_FALSE(info.getIsDefaultType());
    EXPECT_EQ(info.getArtPositioning(), Info::ArtPositioning::OffBleedArea);
    EXPECT_EQ(info.getArtTypes(), Info::ArtTypes::Strokes);
    EXPECT_TRUE(info.getIsPrinting());
    EXPECT_FALSE(Info("G", "T", "Spot", Info::ArtPositioning::Anywhere, Info::ArtTypes::Any, false).getIsDefaultType());
}

// ---- Preset

TEST(Preset, DropsTheColorantOfItsStep)
{
    // Built from a step that has a colorant, the preset keeps only the group and type; layer,
    // colorant name and Lab start empty and zero.
    Preset const preset("Cut", ProcessingStep("Structural", "Cutting", "Cyan"));
    EXPECT_EQ(preset.getForProcessingStep(), ProcessingStep("Structural", "Cutting"));
    EXPECT_EQ(preset.getName(), "Cut");
    EXPECT_EQ(preset.getLayerName(), "");
    EXPECT_EQ(preset.getColorantName(), "");
    // Seeded with 1 so a getter that left its outputs untouched would fail.
    double L = 1, a = 1, b = 1;
    preset.getColorantLab(L, a, b);
    EXPECT_EQ(L, 0.0);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

TEST(Preset, ComparesNameAndStepOnly)
{
    ProcessingStep const cutting("Structural", "Cutting");
    // Layer, colorant name and Lab differ, yet the presets compare equal: only the name and the
    // step count.
    EXPECT_EQ(makePreset("x", cutting, "Layer A", "Ink A", 10), makePreset("x", cutting, "Layer B", "Ink B", 90));
    EXPECT_NE(makePreset("x", cutting, "", ""), makePreset("y", cutting, "", ""));
    EXPECT_NE(makePreset("x", cutting, "", ""), makePreset("x", ProcessingStep("Structural", "Creasing"), "", ""));
    // By name first, then by step.
    EXPECT_TRUE(Preset("a", ProcessingStep("Z", "")) < Preset("b", ProcessingStep("A", "")));
    // With equal names, the comparison falls through to ProcessingStep's order on the step.
    EXPECT_TRUE(Preset("a", ProcessingStep("A", "")) < Preset("a", ProcessingStep("B", "")));
}

TEST(Preset, MergeFillsOnlyTheGaps)
{
    ProcessingStep const cutting("Structural", "Cutting");
    Preset const gaps = makePreset("", cutting, "", "");
    Preset const full = makePreset("", cutting, "Cut", "Cut ink", 90, 0, 0);

    // merge returns a new preset in which the receiver's empty layer and colorant names and its
    // all-zero Lab take the argument's values.
    Preset const filled = gaps.merge(full);
    EXPECT_EQ(filled.getLayerName(), "Cut");
    EXPECT_EQ(filled.getColorantName(), "Cut ink");
    double L = 0, a = 0, b = 0;
    filled.getColorantLab(L, a, b);
    EXPECT_EQ(L, 90.0);

    // Values of the merging preset win, also a Lab that is not exactly (0, 0, 0).
    Preset const own = makePreset("", cutting, "Own", "", 0, 0, 5).merge(full);
    // Trace: the receiver has layer "Own", no colorant name and Lab (0, 0, 5); the result keeps
    // "Own" and (0, 0, 5) and takes "Cut ink" from full.
    EXPECT_EQ(own.getLayerName(), "Own");
    EXPECT_EQ(own.getColorantName(), "Cut ink");
    own.getColorantLab(L, a, b);
    EXPECT_EQ(L, 0.0);
    EXPECT_EQ(b, 5.0);

    // Merging presets of different steps is refused with IllegalData instead of mixing their
    // values.
    EXPECT_THROW_WITH_TEXT(gaps.merge(makePreset("", ProcessingStep("Structural", "Creasing"), "Crease", "")),
                           SystemCore::Exceptions::IllegalData, "Illegal Data");
}

// ---- Defaults for new layers and colorants

Info const& addDefinition(std::string const& group, std::string const& type, Info::ArtTypes artTypes)
{
    // Adds a non-printing definition positioned Anywhere to the singleton and returns the entry as
    // stored there, so callers see what InfoSet lookups see.
    InfoSet& infoSet = InfoSet::getInstance();
    infoSet.addInfo(Info(group, type, Info::ArtPositioning::Anywhere, artTypes, false));
    return *infoSet.getInfo(group, type);
}

TEST_F(InfoNewLayerAndColorant, NewLayerAndColorantNamesTranslatePresetNamesByTheFirstKnownKey)
{
    // Traced from the rows: for a preset layer name N, the lookup tries "<group> <type> <N>", then
    // "<group> <N>", then "New layer name for <N>" ("New colorant name for <N>" for colorants),
    // and keeps N when none is known.
    InfoSet& infoSet = InfoSet::getInstance();
    // The "Legend  Key" entry, with two spaces, is the typed key an empty type would build; its
    // text must never appear in the results.
    addEnglish({
        {"Structural Cut", "Group cut"},
        {"New layer name for Cut", "Fallback cut"},
        {"Structural Creasing Crease", "Typed crease"},
        {"Structural Crease", "Group crease"},
        {"Legend  Key", "Must not be asked"},
        {"New layer name for Key", "Legend key"},
        {"New colorant name for Key", "Legend ink"},
        {"New layer name for Ink", "Wrong table"},
        {"Positions", "Places"},
        {"Barcode", "Bar code"},
        {"Black", "Deep black"},
    });
    // Unnamed presets serve as each step's default preset; the Braille colorant "Ink" has only a
    // layer-table key, so it stays untranslated.
    infoSet.addPreset(makePreset("", {"Structural", "Cutting"}, "Cut", "Cut"));
    infoSet.addPreset(makePreset("", {"Structural", "Creasing"}, "Crease", ""));
    infoSet.addPreset(makePreset("", {"Legend", ""}, "Key", "Key"));
    infoSet.addPreset(makePreset("", {"Braille", ""}, "Dots", "Ink"));

    struct Row {
        ProcessingStep step;
        std::string layerName;
        std::string colorantName;
    };
    // Positions/Barcode has no preset, so its layer name joins the group, type and colorant
    // descriptions with " - ", and its colorant name is the group description alone.
    std::vector<Row> const rows = {
        {{"Structural", "Cutting"}, "Group cut", "Group cut"},
        {{"Structural", "Creasing"}, "Typed crease", "Structural"}, // no colorant name: built from the step
        {{"Legend", ""}, "Legend key", "Legend ink"},                // no type: the typed key is never asked
        {{"Braille", ""}, "Dots", "Ink"},                           // no key known: the name unchanged
        {{"Positions", "Barcode", "Black"}, "Places - Bar code - Deep black", "Places"},
        // The step's colorant takes no part in the preset lookup.
        {{"Structural", "Cutting", "Red"}, "Group cut", "Group cut"},
    };
    for (Row const& row : rows) {
        EXPECT_EQ(Info::getDefaultNameForNewLayer(row.step), row.layerName) << row.step.getGroup();
        EXPECT_EQ(Info::getDefaultNameForNewColorant(row.step), row.colorantName) << row.step.getGroup();
    }
}

TEST_F(InfoNewLayerAndColorant, NewColorantNameWithoutPresetNamesTheTypeOnlyForNonStrokeDefinitions)
{
    addEnglish({{"Structural", "Structural elements"}, {"Cutting", "Cut line"}, {"Gluing", "Glue"}});
    Info const& cutting = addDefinition("Structural", "Cutting", Info::ArtTypes::Strokes);
    Info const& gluing = addDefinition("Structural", "Gluing", Info::ArtTypes::Areas);

    // Cutting covers only strokes, so its new colorant name is the group description alone; Gluing
    // covers areas, so " - " and the type description are appended.
    EXPECT_EQ(cutting.getDefaultNameForNewColorant(), "Structural elements");
    EXPECT_EQ(gluing.getDefaultNameForNewColorant(), "Structural elements - Glue");
    // A step the catalogue does not define is named after its group.
    EXPECT_EQ(Info::getDefaultNameForNewColorant({"Structural", "Unheard"}), "Structural elements");
    // The layer name shows the type whatever the art types.
    EXPECT_EQ(cutting.getDefaultNameForNewLayer(), "Structural elements - Cut line");
}

TEST_F(InfoNewLayerAndColorant, MissingNamedPresetIsLoggedOncePerCallAndFallsBackToTheDefaultPreset)
{
    InfoSet& infoSet = InfoSet::getInstance();
    ProcessingStep const cutting("Structural", "Cutting");
    // The unnamed preset is the fallback for every lookup of this step; "Thin" has a layer name
    // but no colorant name and a zero Lab.
    infoSet.addPreset(makePreset("", cutting, "Cut", "Cut ink", 90, 0, 0));
    infoSet.addPreset(makePreset("Thin", cutting, "Thin cut", "", 0, 0, 0));
    Info const& info = addDefinition("Structural", "Cutting", Info::ArtTypes::Strokes);

    // Each of the next three calls asks for the absent "Special" preset and logs exactly one
    // error, so the count climbs by one per call.
    LogCapture log;
    EXPECT_EQ(Info::getNameForNewLayer(cutting, "Special"), "Cut");
    EXPECT_EQ(log.count("ERROR preset Special not found"), 1u);
    EXPECT_EQ(info.getNameForNewColorant("Special"), "Cut ink");
    EXPECT_EQ(log.count("ERROR preset Special not found"), 2u);
    double L = 0, a = 0, b = 0;
    Info::getLabForNewColorant(L, a, b, cutting, "Special");
    EXPECT_EQ(L, 90.0);
    EXPECT_EQ(log.count("ERROR preset Special not found"), 3u);

    // An existing named preset wins where it has a value and leaves the rest to the default preset.
    EXPECT_EQ(Info::getNameForNewLayer(cutting, "Thin"), "Thin cut");
    EXPECT_EQ(Info::getNameForNewColorant(cutting, "Thin"), "Cut ink");
    // Lookups of an existing preset log nothing, so the total stays at the three errors.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(InfoNewLayerAndColorant, NewColorantLabFallsBackToTheDefaultPresetThenToMidGrey)
{
    InfoSet& infoSet = InfoSet::getInstance();
    ProcessingStep const withDefault("Structural", "Cutting");
    ProcessingStep const withoutDefault("Structural", "Creasing");
    // Cutting has a default preset with L 90; Creasing has only a named preset with a zero Lab and
    // no default.
    infoSet.addPreset(makePreset("", withDefault, "", "", 90, 0, 0));
    infoSet.addPreset(makePreset("Unset", withDefault, "", "", 0, 0, 0));
    infoSet.addPreset(makePreset("Tiny", withDefault, "", "", 0.00005, -0.00005, 0.00009));
    infoSet.addPreset(makePreset("Own", withDefault, "", "", 20, 5, -5));
    infoSet.addPreset(makePreset("Unset", withoutDefault, "", "", 0, 0, 0));

    struct Row {
        ProcessingStep step;
        std::string preset;
        double L, a, b;
    };
    // A zero Lab and a Lab whose components are all tiny both count as unset and take the
    // default's (90, 0, 0); without a default, including a group with no presets at all, the
    // result is (50, 0, 0).
    std::vector<Row> const rows = {
        {withDefault, "Unset", 90, 0, 0},
        {withDefault, "Tiny", 90, 0, 0},
        {withDefault, "Own", 20, 5, -5},
        {withDefault, "", 90, 0, 0},
        {withoutDefault, "Unset", 50, 0, 0},
        {ProcessingStep("Nowhere", ""), "", 50, 0, 0},
    };
    for (Row const& row : rows) {
        // Outputs start at -1, so every component must be written.
        double L = -1, a = -1, b = -1;
        Info::getLabForNewColorant(L, a, b, row.step, row.preset);
        EXPECT_EQ(L, row.L) << row.step.getType() << " " << row.preset;
        EXPECT_EQ(a, row.a) << row.step.getType() << " " << row.preset;
        EXPECT_EQ(b, row.b) << row.step.getType() << " " << row.preset;
    }
}

} // namespace
} // namespace Nimbrel::ArtMetadata::ProcessingSteps
