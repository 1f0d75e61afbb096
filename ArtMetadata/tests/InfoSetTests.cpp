/*
 * Tests the catalogue class on instances built directly, without definition files or the
 * singleton. definition() makes an Info with positioning Anywhere and art types Any, so test
 * definitions differ only in group, type and the default and printing flags. The tests cover which
 * additions are refused and which refusals are logged, that pointers into the set stay valid while
 * it grows, the group, step and preset queries, and how a preset with the same name and step is
 * merged into the one already held.
 */
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/tests/ArtMetadataTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Nimbrel::ArtMetadata::ProcessingSteps {
namespace {

using Testing::CatalogueTest;
using Testing::LogCapture;

class InfoSetContents : public CatalogueTest {};

Info definition(std::string const& group, std::string const& type, bool isDefault = false, bool isPrinting = false)
{
    Info info(group, type, Info::ArtPositioning::Anywhere, Info::ArtTypes::Any, isPrinting);
    info.setIsDefaultType(isDefault);
    return info;
}

std::vector<std::string> typesOf(InfoSet const& infoSet, std::string const& group)
{
    std::vector<std::string> types;
    for (Info const& info : infoSet.getTypes(group)) types.push_back(info.getType());
    return types;
}

TEST_F(InfoSetContents, AddInfoKeepsTheFirstDefinitionOfAStepSilently)
{
    InfoSet infoSet;
    LogCapture log;
    EXPECT_TRUE(infoSet.addInfo(definition("Structural", "Cutting", false, false)));
    // Same group and type counts as a duplicate whatever the flags; the call returns false, logs
    // nothing, and the first definition stays.
    EXPECT_FALSE(infoSet.addInfo(definition("Structural", "Cutting", true, true)));
    // The colorant is not part of the comparison.
    Info coloured = definition("Structural", "Cutting");
    coloured.setColorant("Red");
    EXPECT_FALSE(infoSet.addInfo(coloured));

    ASSERT_EQ(infoSet.getAll().size(), 1u);
    EXPECT_FALSE(infoSet.getAll().front().getIsPrinting());
    // The stored definition still has no colorant, so nothing from the Red one was taken over.
    EXPECT_EQ(infoSet.getAll().front().getColorant(), "");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(InfoSetContents, AddInfoRejectsASecondDefaultAndMixedTypedAndUntyped)
{
    InfoSet infoSet;
    LogCapture log;
    EXPECT_TRUE(infoSet.addInfo(definition("Structural", "Cutting", true)));
    // A second default in one group is refused; the same type without the default flag is then
    // accepted.
    EXPECT_FALSE(infoSet.addInfo(definition("Structural", "Creasing", true)));
    EXPECT_TRUE(infoSet.addInfo(definition("Structural", "Creasing", false)));
    // An untyped definition cannot join a group that already has typed ones.
    EXPECT_FALSE(infoSet.addInfo(definition("Structural", "")));

    EXPECT_TRUE(infoSet.addInfo(definition("Legend", "")));
    // The reverse holds too: a group that started untyped refuses a typed definition.
    EXPECT_FALSE(infoSet.addInfo(definition("Legend", "Key")));
    // Another group is not affected by either rule.
    EXPECT_TRUE(infoSet.addInfo(definition("Positions", "Barcode", true)));

    // Only these three refusals log, one ERROR line each naming the group, in call order.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ERROR group Structural already has a default",
                               "ERROR group Structural contains items with and without type, not adding",
                               "ERROR group Legend contains items with and without type, not adding",
                           }));
    // Types keep insertion order: Cutting then Creasing, not the alphabetical Creasing then
    // Cutting.
    EXPECT_EQ(typesOf(infoSet, "Structural"), (std::vector<std::string>{"Cutting", "Creasing"}));
    EXPECT_EQ(typesOf(infoSet, "Legend"), (std::vector<std::string>{""}));
    ASSERT_NE(infoSet.getDefaultFromGroup("Structural"), nullptr);
    EXPECT_EQ(infoSet.getDefaultFromGroup("Structural")->getType(), "Cutting");
    // No Legend definition carries the default flag, so there is no default for that group.
    EXPECT_EQ(infoSet.getDefaultFromGroup("Legend"), nullptr);
}

TEST_F(InfoSetContents, DefinitionPointersStayValidWhileDefinitionsAreAdded)
{
    InfoSet infoSet;
    infoSet.addInfo(definition("Structural", "Cutting", true));
    Info const* const cutting = infoSet.getInfo("Structural", "Cutting");
    Info const* const byDefault = infoSet.getDefaultFromGroup("Structural");
    Info const& first = infoSet.getAll().front();
    // Adding 2000 new groups makes the storage grow many times; the earlier pointers and reference
    // must still reach the same definition.
    for (int i = 0; i < 2000; ++i) infoSet.addInfo(definition("Group" + std::to_string(i), "Type"));

    // Read through the old pointers (AddressSanitizer reports any that dangle).
    EXPECT_EQ(cutting->getType(), "Cutting");
    EXPECT_EQ(byDefault, cutting);
    EXPECT_EQ(&first, cutting);
    EXPECT_EQ(infoSet.getInfo("Structural", "Cutting"), cutting);
}

TEST_F(InfoSetContents, QueriesAnswerGroupsStepsAndPresets)
{
    InfoSet infoSet;
    infoSet.addInfo(definition("White", ""));
    infoSet.addInfo(definition("Structural", "Creasing"));
    infoSet.addInfo(definition("Structural", "Cutting"));
    infoSet.addInfo(definition("GWG__PlateMaking", "GWG__Cutting"));

    EXPECT_EQ(infoSet.getGroups(), (std::set<std::string>{"GWG__PlateMaking", "Structural", "White"}));
    // A step with a colorant finds the same definition as group and type alone; the colorant plays
    // no part in the lookup.
    EXPECT_EQ(infoSet.getInfo(ProcessingStep("Structural", "Cutting", "Red")),
              infoSet.getInfo("Structural", "Cutting"));
    // An empty type does not match a typed group, and a type from another group gives null too.
    EXPECT_EQ(infoSet.getInfo("Structural", ""), nullptr);
    EXPECT_EQ(infoSet.getInfo("White", "Cutting"), nullptr);
    EXPECT_EQ(typesOf(infoSet, "Nothing"), std::vector<std::string>{});

    ProcessingStep const cutting("Structural", "Cutting");
    Preset unnamed("", cutting);
    unnamed.setLayerName("Cut");
    Preset thin("Thin", cutting);
    thin.setLayerName("Thin cut");
    Preset creasing("Thin", ProcessingStep("Structural", "Creasing"));
    // Each of the three presets differs from the others in name or step, so each is added.
    for (Preset const& preset : {unnamed, thin, creasing}) EXPECT_TRUE(infoSet.addPreset(preset));

    // With false only one of the two Cutting presets is counted, with true both; the Creasing
    // preset never counts for Cutting.
    EXPECT_EQ(infoSet.getPresets(cutting, false).size(), 1u);
    EXPECT_EQ(infoSet.getPresets("Structural", "Cutting", true).size(), 2u);
    // An empty type gives no presets for a typed group.
    EXPECT_TRUE(infoSet.getPresets("Structural", "", true).empty());

    auto const unnamedOnly = infoSet.getPresetAndDefault(cutting, "");
    ASSERT_TRUE(unnamedOnly.first);
    EXPECT_EQ(unnamedOnly.first->getLayerName(), "Cut");
    // Asking for the unnamed preset itself gives no separate default.
    EXPECT_FALSE(unnamedOnly.second);

    // With the name Thin, first is the named preset and second the unnamed one acting as default;
    // the step's colorant Red does not affect the match.
    auto const named = infoSet.getPresetAndDefault(ProcessingStep("Structural", "Cutting", "Red"), "Thin");
    ASSERT_TRUE(named.first && named.second);
    EXPECT_EQ(named.first->getLayerName(), "Thin cut");
    EXPECT_EQ(named.second->getLayerName(), "Cut");

    // Creasing has only a named preset, so there is no default; an unknown name gives no preset at
    // all.
    auto const noDefault = infoSet.getPresetAndDefault("Structural", "Creasing", "Thin");
    EXPECT_TRUE(noDefault.first);
    EXPECT_FALSE(noDefault.second);
    EXPECT_FALSE(infoSet.getPresetAndDefault("Structural", "Creasing", "Thick").first);
}

TEST_F(InfoSetContents, AddPresetMergesAPresetOfTheSameNameAndStep)
{
    InfoSet infoSet;
    ProcessingStep const cutting("Structural", "Cutting");
    Preset earlier("", cutting);
    earlier.setLayerName("Cut");
    earlier.setColorantName("Cut ink");
    earlier.setColorantLab(40, 10, 10);
    Preset later("", cutting);
    later.setLayerName("Die cut");
    infoSet.addPreset(earlier);
    // later has the same name and step as earlier, so it is merged into it rather than added.
    infoSet.addPreset(later);

    std::vector<Preset> const presets = infoSet.getPresets(cutting, true);
    ASSERT_EQ(presets.size(), 1u);
    // The layer name set in later replaces the old one, while the colorant name and Lab, not set
    // in later, are kept from earlier.
    EXPECT_EQ(presets[0].getLayerName(), "Die cut");
    EXPECT_EQ(presets[0].getColorantName(), "Cut ink");
    double L = 0, a = 0, b = 0;
    presets[0].getColorantLab(L, a, b);
    EXPECT_EQ(L, 40.0);
}

} // namespace
} // namespace Nimbrel::ArtMetadata::ProcessingSteps
