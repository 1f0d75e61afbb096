/*
 * Checks the real built-in definition files against the properties the processing-step rules rely
 * on. The test copies the ISO and GWG files from the resources folder into the temporary resource
 * folder and gets the catalogue singleton while the module log is captured. It then checks the set
 * of groups, the types and art types of each group, the untyped groups, one default per group, a
 * preset with translated names for every step, a distinct Lab colour for each definition, and
 * translations for groups, types and standard colorants. isTranslated and typesOf read the
 * process-wide localization manager and catalogue.
 */
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/Logging.h"
#include "ArtMetadata/ReadConfigs.h"
#include "ArtMetadata/tests/ArtMetadataTestSupport.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Localizer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Nimbrel::ArtMetadata::ProcessingSteps {
namespace {

using Testing::CatalogueTest;
using Testing::LogCapture;

class BuiltInDefinitions : public CatalogueTest {};

// A key counts as translated when the quality the manager reports is not kNotFound; the returned
// text is not looked at.
bool isTranslated(std::string const& key)
{
    auto& manager = SystemCore::LocalizationManager::getInstance();
    unsigned int quality = SystemCore::Localizer::kNotFound;
    bool cacheable = false;
    manager.localize(key, manager.makeLocalizationSetup(kProcessingStepsLocalizationContext), quality, cacheable);
    return quality != SystemCore::Localizer::kNotFound;
}

std::vector<std::string> typesOf(std::string const& group)
{
    std::vector<std::string> types;
    // Types come back in the order the group's definitions are held.
    for (Info const& info : InfoSet::getInstance().getTypes(group)) types.push_back(info.getType());
    return types;
}

TEST_F(BuiltInDefinitions, DefineTheStandardGroupsAndTypes)
{
    for (std::string const& name : {ReadConfigs::kISOFileName, ReadConfigs::kGWGFileName})
        std::filesystem::copy_file(Testing::resourcesFolder() / name, resources() / name);
    LogCapture log;
    // Taken while the capture is active, so anything logged as the catalogue is built shows up in
    // log.
    InfoSet const& infoSet = InfoSet::getInstance();
    // The streamed front() is only evaluated when the expectation fails, that is when lines is not
    // empty.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    EXPECT_EQ(infoSet.getGroups(),
              (std::set<std::string>{"Braille", "Dimensions", "GWG__PlateMaking", "GWG__Primer", "Legend",
                                     "Positions", "Structural", "Varnish", "White"}));
    std::vector<std::string> const lineLike = {
        "Cutting", "PartialCutting", "ReversePartialCutting", "Creasing", "ReverseCreasing", "CuttingCreasing",
        "ReverseCuttingCreasing", "PartialCuttingCreasing", "ReversePartialCuttingCreasing", "Perforating", "Bleed"};
    std::vector<std::string> const areaLike = {"Gluing",    "FoilStamping", "ColdFoilStamping",
                                               "Embossing", "Debossing",    "Drilling",
                                               "VarnishFree", "InkFree",    "InkVarnishFree"};
    std::set<std::string> structural(lineLike.begin(), lineLike.end());
    structural.insert(areaLike.begin(), areaLike.end());
    std::vector<std::string> const structuralTypes = typesOf("Structural");
    EXPECT_EQ(std::set<std::string>(structuralTypes.begin(), structuralTypes.end()), structural);
    // The set comparison ignores order and duplicates, so the count of 20 (11 line-like plus 9
    // area-like) is also checked to rule out a type defined twice.
    EXPECT_EQ(structuralTypes.size(), 20u);
    for (std::string const& type : lineLike)
        EXPECT_EQ(infoSet.getInfo("Structural", type)->getArtTypes(), Info::ArtTypes::Strokes) << type;
    for (std::string const& type : areaLike)
        EXPECT_EQ(infoSet.getInfo("Structural", type)->getArtTypes(), Info::ArtTypes::Areas) << type;

    std::vector<std::string> const positions = typesOf("Positions");
    EXPECT_EQ(std::set<std::string>(positions.begin(), positions.end()),
              (std::set<std::string>{"Hologram", "Barcode", "ContentArea", "CodingMarking", "Imprinting"}));
    std::vector<std::string> const plateMaking = typesOf("GWG__PlateMaking");
    EXPECT_EQ(std::set<std::string>(plateMaking.begin(), plateMaking.end()),
              (std::set<std::string>{"GWG__StationInfo", "GWG__PlateStamping", "GWG__OverstepArea", "GWG__Cutting",
                                     "GWG__Bleed", "GWG__NoMark"}));
    // Every plate-making step must be non-printing and use the GWG__Default colorant.
    for (Info const& info : infoSet.getTypes("GWG__PlateMaking")) {
        EXPECT_EQ(info.getColorant(), "GWG__Default") << info.getType();
        EXPECT_FALSE(info.getIsPrinting()) << info.getType();
    }

    // Groups without types: one untyped definition each, with the properties the rules rely on.
    struct Untyped {
        std::string group;
        Info::ArtPositioning positioning;
        Info::ArtTypes artTypes;
        bool printing;
    };
    for (Untyped const& row : std::vector<Untyped>{
             {"Dimensions", Info::ArtPositioning::OffBleedArea, Info::ArtTypes::Any, false},
             {"Legend", Info::ArtPositioning::OffBleedArea, Info::ArtTypes::Any, false},
             {"Braille", Info::ArtPositioning::Anywhere, Info::ArtTypes::Areas, false},
             {"White", Info::ArtPositioning::Anywhere, Info::ArtTypes::Any, true},
             {"Varnish", Info::ArtPositioning::Anywhere, Info::ArtTypes::Any, true},
             {"GWG__Primer", Info::ArtPositioning::Anywhere, Info::ArtTypes::Any, true},
         }) {
        // An untyped group must hold exactly one definition, and its type is the empty string.
        EXPECT_EQ(typesOf(row.group), std::vector<std::string>{""}) << row.group;
        Info const* const info = infoSet.getInfo(row.group, "");
        ASSERT_NE(info, nullptr) << row.group;
        EXPECT_EQ(info->getArtPositioning(), row.positioning) << row.group;
        EXPECT_EQ(info->getArtTypes(), row.artTypes) << row.group;
        EXPECT_EQ(info->getIsPrinting(), row.printing) << row.group;
    }
    // All types of Positions must take areas.
    for (Info const& info : infoSet.getTypes("Positions")) EXPECT_EQ(info.getArtTypes(), Info::ArtTypes::Areas);

    // Every group has one default type; every step has a preset with a layer name, a colorant name and a
    // Lab colour of its own; every group, type, colorant and preset name is translated.
    std::set<std::tuple<double, double, double>> colours;
    for (std::string const& group : infoSet.getGroups()) {
        EXPECT_NE(infoSet.getDefaultFromGroup(group), nullptr) << group;
        EXPECT_TRUE(isTranslated(group)) << group;
    }
    for (Info const& info : infoSet.getAll()) {
        std::string const& type = info.getType();
        if (!type.empty()) {
            EXPECT_TRUE(isTranslated(type)) << type;
        }
        // An empty preset name asks for the step's unnamed preset, which is the first member of
        // the returned pair.
        auto const preset = infoSet.getPresetAndDefault(info.getGroup(), type, "").first;
        ASSERT_TRUE(preset) << info.getGroup() << " " << type;
        // The key is the prefix plus the preset's name, for a layer named Cut the key would be
        // "New layer name for Cut".
        EXPECT_TRUE(isTranslated("New layer name for " + preset->getLayerName())) << preset->getLayerName();
        EXPECT_TRUE(isTranslated("New colorant name for " + preset->getColorantName())) << preset->getColorantName();
        double L = 0, a = 0, b = 0;
        info.getDefaultLabForNewColorant(L, a, b);
        EXPECT_TRUE(colours.insert({L, a, b}).second) << info.getGroup() << " " << type << " shares its colour";
    }
    for (std::string const colorant :
         {"Cyan", "Magenta", "Yellow", "Black", "Red", "Green", "Blue", "Orange", "Violet", "GWG__Default"})
        EXPECT_TRUE(isTranslated(colorant)) << colorant;

    // With the English setup, the layer name for PartialCutting is expected as "Partial Cutting".
    EXPECT_EQ(Info::getDefaultNameForNewLayer({"Structural", "PartialCutting"}), "Partial Cutting");
    // The colorant description of GWG__Default is expected as "Default" in English.
    EXPECT_EQ(ProcessingStep("GWG__PlateMaking", "GWG__Cutting", "GWG__Default").getColorantDescription(), "Default");
}

} // namespace
} // namespace Nimbrel::ArtMetadata::ProcessingSteps
