/*
 * Tests for ReadConfigs, which parses a JSON processing-step definition file into an InfoSet, and
 * for InfoSet::getInstance, which loads the built-in ISO and GWG files from resources() and then
 * the .psdef files of the company and GWG custom folders. For the same group and type, the first
 * definition seen is kept, presets for one step merge with later values winning, and later
 * translation tables replace earlier ones. A file with any malformed member is rejected whole and
 * logged with its path, while a malformed localization costs only that table. writeFile puts the
 * inputs into the fixture's temporary and resource folders, and LogCapture records the log lines
 * the tests check.
 */
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/ReadConfigs.h"
#include "ArtMetadata/tests/ArtMetadataTestSupport.h"
#include "SystemCore/TaskFace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::ArtMetadata::ProcessingSteps {
namespace {

using Testing::CatalogueTest;
using Testing::LogCapture;
using Testing::osPath;

class ReadConfigsLoad : public CatalogueTest {};
class InfoSetInitialize : public CatalogueTest {};

// Loads a file from the test data folder into the given set with a fresh TaskFace and returns
// whether ReadConfigs accepted it.
bool loadData(std::string const& name, InfoSet& infoSet)
{
    return ReadConfigs().load(osPath(Testing::dataFolder() / name), infoSet, SystemCore::TaskFace());
}

// Compares all three Lab components exactly and labels any failure with the preset name.
void expectLab(Preset const& preset, double L, double a, double b)
{
    double gotL = 0, gotA = 0, gotB = 0;
    preset.getColorantLab(gotL, gotA, gotB);
    EXPECT_EQ(gotL, L) << preset.getName();
    EXPECT_EQ(gotA, a) << preset.getName();
    EXPECT_EQ(gotB, b) << preset.getName();
}

TEST_F(ReadConfigsLoad, ReadsDefinitionsWithTheirDefaultsPresetsAndTranslations)
{
    InfoSet infoSet;
    LogCapture log;
    ASSERT_TRUE(loadData("definition-defaults.psdef", infoSet));
    // No line may be logged; front() is evaluated only for the failure message, which appears only
    // when the list is not empty.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    ASSERT_EQ(infoSet.getAll().size(), 3u);
    // A definition with only a group gets Anywhere, Any, not printing and no default flag.
    Info const& legend = infoSet.getAll()[0];
    EXPECT_EQ(legend.getGroup(), "Legend");
    EXPECT_EQ(legend.getType(), "");
    EXPECT_EQ(legend.getColorant(), "");
    EXPECT_EQ(legend.getArtPositioning(), Info::ArtPositioning::Anywhere);
    EXPECT_EQ(legend.getArtTypes(), Info::ArtTypes::Any);
    EXPECT_FALSE(legend.getIsPrinting());
    EXPECT_FALSE(legend.getIsDefaultType());

    // Cutting's colorant comes from the definition itself.
    Info const* const cutting = infoSet.getInfo("Structural", "Cutting");
    ASSERT_NE(cutting, nullptr);
    EXPECT_EQ(cutting->getColorant(), "Die");
    EXPECT_EQ(cutting->getArtPositioning(), Info::ArtPositioning::OffBleedArea);
    EXPECT_EQ(cutting->getArtTypes(), Info::ArtTypes::Strokes);
    EXPECT_TRUE(cutting->getIsPrinting());
    EXPECT_TRUE(cutting->getIsDefaultType());

    // Unknown texts fall back silently.
    Info const* const barcode = infoSet.getInfo("Positions", "Barcode");
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->getArtPositioning(), Info::ArtPositioning::Anywhere);
    EXPECT_EQ(barcode->getArtTypes(), Info::ArtTypes::Any);

    // The definition's presets belong to its group and type, not to its colorant; Lab is clamped; a
    // non-object element adds an empty preset that merges into the unnamed one without changing it.
    auto const cut = infoSet.getPresetAndDefault("Structural", "Cutting", "Thin");
    // first is the named preset and second the unnamed default; both must exist before they are
    // dereferenced.
    ASSERT_TRUE(cut.first && cut.second);
    EXPECT_EQ(cut.first->getLayerName(), "Thin cut");
    EXPECT_EQ(cut.first->getColorantName(), "");
    EXPECT_EQ(cut.second->getLayerName(), "Cut");
    EXPECT_EQ(cut.second->getColorantName(), "Cut ink");
    expectLab(*cut.second, 100, -128, 20);
    // Two presets, "Thin" and the unnamed one, show that the empty element added no third entry.
    EXPECT_EQ(infoSet.getPresets("Structural", "Cutting", true).size(), 2u);

    // Root presets name their step in "for"; without "for" the step is empty.
    auto const barcodePreset = infoSet.getPresetAndDefault("Positions", "Barcode", "");
    ASSERT_TRUE(barcodePreset.first);
    expectLab(*barcodePreset.first, 0, 128, -20.5);
    EXPECT_EQ(infoSet.getPresets("Legend", "", false).at(0).getLayerName(), "Key");
    // A root preset without "for" is stored under the empty group and type.
    EXPECT_EQ(infoSet.getPresets("", "", true).at(0).getName(), "Loose");

    // Loading also registers the file's translation table.
    EXPECT_EQ(ProcessingStep("Structural", "Cutting").getGroupDescription(), "Structural elements");
}

TEST_F(ReadConfigsLoad, LogsRejectedDefinitionsAndStillReadsTheirPresets)
{
    InfoSet infoSet;
    LogCapture log;
    ASSERT_TRUE(loadData("group-rules.psdef", infoSet));

    // Exactly these three errors, in this order, and the load still succeeds.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ERROR group Legend contains items with and without type, not adding",
                               "ERROR group Structural already has a default",
                               "ERROR value of 'isDefaultType' is not set to 'true'",
                           }));
    // As the test name says, presets of rejected definitions are still stored, here those for
    // Legend/Key.
    EXPECT_EQ(infoSet.getTypes("Legend").size(), 1u);
    EXPECT_EQ(infoSet.getPresets("Legend", "Key", true).at(0).getLayerName(), "Key layer");
    // The rejected Structural definition leaves no Creasing entry.
    EXPECT_EQ(infoSet.getInfo("Structural", "Creasing"), nullptr);
    // "isDefaultType": false still marks the default type.
    ASSERT_NE(infoSet.getDefaultFromGroup("White"), nullptr);
    EXPECT_TRUE(infoSet.getDefaultFromGroup("White")->getIsDefaultType());
}

TEST_F(ReadConfigsLoad, WithoutDefinitionsArrayStillReadsPresetsAndTranslations)
{
    InfoSet infoSet;
    // A missing definitions array does not fail the load.
    ASSERT_TRUE(loadData("definitions-not-an-array.psdef", infoSet));
    EXPECT_TRUE(infoSet.getAll().empty());
    EXPECT_EQ(infoSet.getPresets("White", "", true).at(0).getLayerName(), "White ink");
    EXPECT_EQ(ProcessingStep("White", "").getGroupDescription(), "Opaque white");

    // Root members of other types are ignored, not errors.
    InfoSet other;
    // Wrong-typed root members (a string, an object, an array) let load succeed with nothing
    // added, unlike wrong-typed members inside definitions or presets, which reject the file.
    EXPECT_TRUE(ReadConfigs().load(osPath(writeFile(mTemporary.path(), "other-types.psdef",
                                                    R"({"definitions": "none", "presets": {"name": "x"},
                                                        "localization": ["en"]})")),
                                   other, SystemCore::TaskFace()));
    EXPECT_TRUE(other.getAll().empty());
    EXPECT_TRUE(other.getPresets("", "", true).empty());
}

TEST_F(ReadConfigsLoad, AnswersFalseWithoutLogForAFileThatCannotBeReadOrParsed)
{
    InfoSet infoSet;
    LogCapture log;
    ReadConfigs reader;
    SystemCore::TaskFace const taskFace;
    // Neither a missing file nor truncated JSON makes load itself log; InfoSet::getInstance
    // reports such files, as the last tests show.
    EXPECT_FALSE(reader.load(osPath(mTemporary / "absent.psdef"), infoSet, taskFace));
    EXPECT_FALSE(reader.load(osPath(writeFile(mTemporary.path(), "cut.psdef", "{\"definitions\": [")), infoSet,
                             taskFace));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(infoSet.getAll().empty());
}

TEST_F(ReadConfigsLoad, SkipsAMalformedFileWholeAndLogsItsPath)
{
    // Every row would otherwise add this definition and its preset before reaching the fault.
    std::string const good =
        R"({"GTS_ProcStepsGroup": "Structural", "GTS_ProcStepsType": "Cutting", "presets": [{"layerName": "Cut"}]})";
    // definitions appends a bad element after the good definition; withRoot appends a bad root
    // member after the definitions array, so the good parts come before each fault.
    auto definitions = [&](std::string const& bad) { return "{\"definitions\": [" + good + ", " + bad + "]}"; };
    auto withRoot = [&](std::string const& member) { return "{\"definitions\": [" + good + "], " + member + "}"; };
    struct Row {
        std::string name;
        std::string text;
    };
    // Each row breaks one typing rule: a non-object root or definition, wrong JSON types for
    // strings, booleans or names, an empty definition or "for", or a Lab that is not three
    // numbers.
    std::vector<Row> const rows = {
        {"root-array", "[" + good + "]"},
        {"printing-yes", definitions(R"({"GTS_ProcStepsGroup": "White", "isPrinting": "yes"})")},
        {"definition-text", definitions(R"("Structural")")},
        {"definition-empty", definitions("{}")},
        {"group-number", definitions(R"({"GTS_ProcStepsGroup": 5})")},
        {"type-null", definitions(R"({"GTS_ProcStepsGroup": "White", "GTS_ProcStepsType": null})")},
        {"art-types-number", definitions(R"({"GTS_ProcStepsGroup": "White", "artTypes": 2})")},
        {"default-text", definitions(R"({"GTS_ProcStepsGroup": "White", "isDefaultType": "true"})")},
        {"preset-name-number", definitions(R"({"GTS_ProcStepsGroup": "White", "presets": [{"name": 1}]})")},
        {"layer-name-number", withRoot(R"("presets": [{"for": {"GTS_ProcStepsGroup": "White"}, "layerName": 2}])")},
        {"for-text", withRoot(R"("presets": [{"for": "White"}])")},
        {"for-empty", withRoot(R"("presets": [{"for": {}}])")},
        {"colorant-name-number", withRoot(R"("presets": [{"colorant": {"name": 3}}])")},
        {"lab-short", withRoot(R"("presets": [{"colorant": {"Lab": [50, 0]}}])")},
        {"lab-text", withRoot(R"("presets": [{"colorant": {"Lab": [50, "0", 0]}}])")},
        {"lab-object", withRoot(R"("presets": [{"colorant": {"Lab": {"L": 50}}}])")},
    };
    for (Row const& row : rows) {
        InfoSet infoSet;
        LogCapture log;
        std::filesystem::path const file = writeFile(mTemporary.path(), row.name + ".psdef", row.text);
        SystemCore::OSFilePath const path = osPath(file);
        bool loaded = true;
        // load must report the fault by returning false, not by throwing.
        EXPECT_NO_THROW(loaded = ReadConfigs().load(path, infoSet, SystemCore::TaskFace())) << row.name;
        EXPECT_FALSE(loaded) << row.name;
        // Nothing of the good definition or its preset may remain: the file is rejected whole.
        EXPECT_TRUE(infoSet.getAll().empty()) << row.name;
        EXPECT_TRUE(infoSet.getPresets("Structural", "Cutting", true).empty()) << row.name;
        ASSERT_EQ(log.lines().size(), 1u) << row.name;
        // rfind at position 0 tests that the line starts with the prefix; the text after it varies
        // with the fault.
        EXPECT_EQ(log.lines()[0].rfind("ERROR Processing Step Definitions " + path.getAsString() + " are malformed: ", 0),
                  0u)
            << log.lines()[0];
    }
}

TEST_F(ReadConfigsLoad, AMalformedLocalizationLosesOnlyThatTable)
{
    // The English texts are well formed, but the table is used whole or not at all.
    std::string const file = R"({"definitions": [{"GTS_ProcStepsGroup": "Structural", "GTS_ProcStepsType": "Cutting",
                                                  "presets": [{"layerName": "Cut"}]}],
                                 "localization": {"en": {"Structural": "Struct"}, )";
    // Each row closes the open localization object with a faulty language or translation, and the
    // expected fault text names which one.
    struct Row {
        std::string name;
        std::string localization;
        std::string fault;
    };
    std::vector<Row> const rows = {
        {"language-text", R"("fr": "Coupe"})", R"(localization: language "fr" is not an object)"},
        {"translation-number", R"("fr": {"Cutting": 4}})", R"(localization "fr": "Cutting" is not a string)"},
    };
    for (Row const& row : rows) {
        InfoSet infoSet;
        LogCapture log;
        SystemCore::OSFilePath const path =
            osPath(writeFile(mTemporary.path(), row.name + ".psdef", file + row.localization + "}"));
        // The file still loads with its definition and preset, but even the valid "en" entry is
        // dropped, so the group description stays the raw group name.
        EXPECT_TRUE(ReadConfigs().load(path, infoSet, SystemCore::TaskFace())) << row.name;
        EXPECT_NE(infoSet.getInfo("Structural", "Cutting"), nullptr) << row.name;
        EXPECT_EQ(infoSet.getPresets("Structural", "Cutting", true).at(0).getLayerName(), "Cut") << row.name;
        EXPECT_EQ(ProcessingStep("Structural", "Cutting").getGroupDescription(), "Structural") << row.name;
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR Processing Step Definitions " + path.getAsString() +
                                                         " have a malformed localization, which is not used: " +
                                                         row.fault}));
    }
}

TEST_F(InfoSetInitialize, LoadsBuiltInThenCustomFilesAndTheFirstDefinitionWins)
{
    // Load order traced: ISO, GWG, company custom, then GWG custom. ISO defines Cutting first, so
    // its Strokes beats GWG's Areas, and its "ISO ink" survives because no later preset sets a
    // colorant name.
    writeFile(resources(), ReadConfigs::kISOFileName, R"({
        "definitions": [{"GTS_ProcStepsGroup": "Structural", "GTS_ProcStepsType": "Cutting", "artTypes": "Strokes",
                         "presets": [{"layerName": "ISO cut", "colorant": {"name": "ISO ink"}}]}],
        "localization": {"en": {"Structural": "From ISO", "Cutting": "Cut"}}})");
    // GWG repeats Cutting, which is ignored, and its "From GWG" replaces ISO's group text while
    // ISO's "Cut" type text stays.
    writeFile(resources(), ReadConfigs::kGWGFileName, R"({
        "definitions": [{"GTS_ProcStepsGroup": "Structural", "GTS_ProcStepsType": "Cutting", "artTypes": "Areas"},
                        {"GTS_ProcStepsGroup": "GWG__Primer", "isPrinting": true}],
        "presets": [{"for": {"GTS_ProcStepsGroup": "Structural", "GTS_ProcStepsType": "Cutting"},
                     "layerName": "GWG cut"}],
        "localization": {"en": {"Structural": "From GWG"}}})");
    // The company file precedes the GWG custom one, so Custom/Order keeps isPrinting true, and
    // "Company cut" replaces "GWG cut".
    writeFile(companyCustomFolder(), "a.psdef", R"({
        "definitions": [{"GTS_ProcStepsGroup": "Custom", "GTS_ProcStepsType": "Order", "isPrinting": true}],
        "presets": [{"for": {"GTS_ProcStepsGroup": "Structural", "GTS_ProcStepsType": "Cutting"},
                     "layerName": "Company cut"}]})");
    // This file fails, producing the first two log lines and then the summary line.
    std::filesystem::path const broken = writeFile(companyCustomFolder(), "broken.psdef",
                                                   R"({"definitions": [{"GTS_ProcStepsGroup": 1}]})");
    // Files without the .psdef extension, and a directory named like one, are not loaded: neither
    // Backup nor Notes becomes a group.
    writeFile(companyCustomFolder(), "a.psdef.bak", R"({"definitions": [{"GTS_ProcStepsGroup": "Backup"}]})");
    writeFile(companyCustomFolder(), "notes.txt", R"({"definitions": [{"GTS_ProcStepsGroup": "Notes"}]})");
    std::filesystem::create_directories(companyCustomFolder() / "folder.psdef");
    // The GWG custom folder loads last; its preset sets only Lab, which wins, and its Custom/Order
    // redefinition is ignored.
    writeFile(gwgCustomFolder(), "b.psdef", R"({
        "definitions": [{"GTS_ProcStepsGroup": "Custom", "GTS_ProcStepsType": "Order", "isPrinting": false},
                        {"GTS_ProcStepsGroup": "Gwg", "GTS_ProcStepsType": "Custom"}],
        "presets": [{"for": {"GTS_ProcStepsGroup": "Structural", "GTS_ProcStepsType": "Cutting"},
                     "colorant": {"Lab": [30, 20, 10]}}]})");

    LogCapture log;
    // All files are written before this test's first getInstance call, which reads them.
    InfoSet& infoSet = InfoSet::getInstance();

    // Groups come from the surviving definitions only; Backup, Notes and the broken file's group
    // are absent.
    EXPECT_EQ(infoSet.getGroups(), (std::set<std::string>{"Custom", "GWG__Primer", "Gwg", "Structural"}));
    ASSERT_NE(infoSet.getInfo("Structural", "Cutting"), nullptr);
    EXPECT_EQ(infoSet.getInfo("Structural", "Cutting")->getArtTypes(), Info::ArtTypes::Strokes);
    ASSERT_NE(infoSet.getInfo("Custom", "Order"), nullptr);
    EXPECT_TRUE(infoSet.getInfo("Custom", "Order")->getIsPrinting());

    // Presets merge in load order: the latest value wins, earlier ones fill the gaps.
    std::vector<Preset> const presets = infoSet.getPresets("Structural", "Cutting", true);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].getLayerName(), "Company cut");
    EXPECT_EQ(presets[0].getColorantName(), "ISO ink");
    expectLab(presets[0], 30, 20, 10);
    // Translations of later files replace those of earlier ones.
    EXPECT_EQ(ProcessingStep("Structural", "Cutting").getGroupDescription(), "From GWG");
    EXPECT_EQ(ProcessingStep("Structural", "Cutting").getTypeDescription(), "Cut");

    std::string const brokenPath = osPath(broken).getAsString();
    // One malformed custom file yields three lines: the malformed detail, the read failure and a
    // summary for custom files.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].rfind("ERROR Processing Step Definitions " + brokenPath + " are malformed: ", 0), 0u);
    EXPECT_EQ(log.lines()[1], "ERROR Processing Step Definitions " + brokenPath + " could not be read");
    EXPECT_EQ(log.lines()[2], "ERROR One or more custom Processing Step Definitions could not be read");

    // The instance is loaded once.
    writeFile(gwgCustomFolder(), "c.psdef", R"({"definitions": [{"GTS_ProcStepsGroup": "Late"}]})");
    // A file written after loading is not read, because the same instance is returned.
    EXPECT_EQ(&InfoSet::getInstance(), &infoSet);
    EXPECT_EQ(InfoSet::getInstance().getInfo("Late", ""), nullptr);
}

TEST_F(InfoSetInitialize, WithoutFilesLoadsNothingAndCreatesNoCustomFolder)
{
    LogCapture log;
    // With no files present, the instance is empty and nothing is logged.
    EXPECT_TRUE(InfoSet::getInstance().getAll().empty());
    EXPECT_TRUE(log.lines().empty());
    // Loading only reads the custom folders; it does not create them.
    EXPECT_FALSE(std::filesystem::exists(companyCustomFolder()));
    EXPECT_FALSE(std::filesystem::exists(support() / "GWG"));
}

TEST_F(InfoSetInitialize, SkipsAMalformedBuiltInFileAndLoadsTheOther)
{
    // The string isPrinting of the second definition makes the ISO file malformed, so the valid
    // Dimensions definition before it is dropped too.
    std::filesystem::path const iso = writeFile(resources(), ReadConfigs::kISOFileName,
        R"({"definitions": [{"GTS_ProcStepsGroup": "Dimensions"}, {"GTS_ProcStepsGroup": "White", "isPrinting": "yes"}]})");
    writeFile(resources(), ReadConfigs::kGWGFileName, R"({"definitions": [{"GTS_ProcStepsGroup": "GWG__Primer"}]})");

    LogCapture log;
    InfoSet* infoSet = nullptr;
    // A failing built-in file must not make getInstance throw.
    ASSERT_NO_THROW(infoSet = &InfoSet::getInstance());
    EXPECT_EQ(infoSet->getGroups(), std::set<std::string>{"GWG__Primer"});
    // The ISO failure is logged once, and the GWG file still supplies its group.
    EXPECT_EQ(log.count("ERROR Processing Step Definitions " + osPath(iso).getAsString() + " could not be read"), 1u);
}

} // namespace
} // namespace Nimbrel::ArtMetadata::ProcessingSteps
