/*
 * Tests the artMetadata functions as a client sees them, calling them by name through an
 * ExtenderCore dispatcher that holds only the ArtMetadata group. Each test starts from the clean
 * process state CatalogueTest provides and may copy a test catalogue in as the built-in ISO
 * definition file before its first call. The tests check the registered names, documentation and
 * signatures, the JSON answers for groups, types and step info, the replies to unusable
 * parameters, and that a malformed definition file still lets calls succeed.
 */
#include "ArtMetadata/Extenders/ArtMetadata.h"
#include "ArtMetadata/ReadConfigs.h"
#include "ArtMetadata/tests/ArtMetadataTestSupport.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Function.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::ArtMetadata::Extenders {
namespace {

using nlohmann::json;
using SystemCore::StatusMessage;

class ArtMetadataFunctions : public Testing::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Added after the base SetUp has reset the process-wide state; gtest builds a new fixture
        // for each test, so every test gets its own dispatcher.
        mDispatcher.addGroup(std::make_unique<ArtMetadata>());
    }

    // Makes the test definition file `name` the only built-in file.
    void useCatalogue(std::string const& name)
    {
        // Stored under kISOFileName in resources(), so the test file is read in place of the
        // built-in ISO definitions; tests call this before their first function call.
        copyData(name, resources(), ProcessingSteps::ReadConfigs::kISOFileName);
    }

    json call(std::string const& function, json const& parameters) const
    {
        // `function` is the bare name, such as getProcessingStepTypes; the group prefix is added
        // here and the dispatcher's JSON reply is returned as is.
        return mDispatcher.executeFunction("artMetadata." + function, parameters, StatusMessage::kVerbose);
    }

    ExtenderCore::Dispatcher mDispatcher;
};

TEST_F(ArtMetadataFunctions, RegistersThreeDocumentedFunctions)
{
    std::vector<std::string> names;
    // The expected list is alphabetical (Info before Types), which is the order getFunctions must
    // yield.
    for (auto const& [name, function] : mDispatcher.getFunctions()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"artMetadata.getProcessingStepGroups",
                                               "artMetadata.getProcessingStepInfo",
                                               "artMetadata.getProcessingStepTypes"}));

    struct Row {
        std::string name;
        std::string documentation;
        std::vector<std::string> parameters;
    };
    for (Row const& row : std::vector<Row>{
             {"getProcessingStepGroups", "get all known processing step groups", {}},
             {"getProcessingStepTypes", "get all known processing steps for a group", {"group"}},
             {"getProcessingStepInfo", "get information for a processing step.", {"group", "type"}},
         }) {
        std::shared_ptr<ExtenderCore::Function> const function = mDispatcher.findFunction("artMetadata." + row.name);
        ASSERT_NE(function, nullptr) << row.name;
        EXPECT_EQ(function->getName(), row.name);
        // The documentation is expected as three lines: the text framed by one empty line before
        // and one after.
        EXPECT_EQ(function->getDocumentationLines(), (std::vector<std::string>{"", row.documentation, ""}));
        // A function without parameters must have no signature at all, rather than one with an
        // empty parameter list.
        if (row.parameters.empty()) {
            EXPECT_EQ(function->getNrOfSignatures(), 0u) << row.name;
            continue;
        }
        ASSERT_EQ(function->getNrOfSignatures(), 1u) << row.name;
        std::vector<std::string> parameters;
        for (auto const& parameter : function->getSignatureParameters(0)) {
            parameters.push_back(parameter.name);
            EXPECT_EQ(parameter.type, "string") << row.name;
            EXPECT_FALSE(parameter.optional) << row.name;
        }
        EXPECT_EQ(parameters, row.parameters);
        // Either no signature documentation or a single empty line is accepted.
        EXPECT_TRUE(function->getSignatures()[0].documentationLines.empty() ||
                    function->getSignatures()[0].documentationLines == std::vector<std::string>{""});
    }
}

TEST_F(ArtMetadataFunctions, AnswersFromTheCatalogue)
{
    useCatalogue("panel-catalogue.psdef");
    struct Row {
        std::string function;
        json parameters;
        json expected;
    };
    // Expected replies for panel-catalogue.psdef: groups come sorted; an untyped group such as
    // White lists a single empty type; an unknown group gives an empty list and still succeeds;
    // colorant appears in info only for steps that have one; an unknown step (Structural/Creasing)
    // succeeds with no info key at all.
    std::vector<Row> const rows = {
        {"getProcessingStepGroups", json::object(),
         {{"groups", {"GWG__PlateMaking", "Structural", "White"}}, {"success", true}}},
        {"getProcessingStepTypes", {{"group", "Structural"}}, {{"types", {"Cutting", "Gluing"}}, {"success", true}}},
        {"getProcessingStepTypes", {{"group", "White"}}, {{"types", {""}}, {"success", true}}},
        {"getProcessingStepTypes", {{"group", "Nothing"}}, {{"types", json::array()}, {"success", true}}},
        {"getProcessingStepInfo", {{"group", "Structural"}, {"type", "Cutting"}},
         {{"info",
           {{"group", "Structural"}, {"type", "Cutting"}, {"printing", false}, {"defaultType", true},
            {"artPositioning", "Anywhere"}, {"artTypes", "Strokes"}}},
          {"success", true}}},
        {"getProcessingStepInfo", {{"group", "GWG__PlateMaking"}, {"type", "GWG__Cutting"}},
         {{"info",
           {{"group", "GWG__PlateMaking"}, {"type", "GWG__Cutting"}, {"printing", false}, {"defaultType", false},
            {"artPositioning", "OffBleedArea"}, {"artTypes", "Any"}, {"colorant", "GWG__Default"}}},
          {"success", true}}},
        {"getProcessingStepInfo", {{"group", "White"}, {"type", ""}},
         {{"info",
           {{"group", "White"}, {"type", ""}, {"printing", true}, {"defaultType", true},
            {"artPositioning", "Anywhere"}, {"artTypes", "Any"}}},
          {"success", true}}},
        {"getProcessingStepInfo", {{"group", "Structural"}, {"type", "Creasing"}}, {{"success", true}}},
    };
    for (Row const& row : rows)
        EXPECT_EQ(call(row.function, row.parameters), row.expected) << row.function << " " << row.parameters.dump();
}

TEST_F(ArtMetadataFunctions, AnEmptyCatalogueHasNoGroups)
{
    // Without useCatalogue the resource folder holds no definition file, and the answer is an
    // empty group list with success rather than an error.
    EXPECT_EQ(call("getProcessingStepGroups", json::object()),
              (json{{"groups", json::array()}, {"success", true}}));
}

TEST_F(ArtMetadataFunctions, RefusesUnusableParameters)
{
    useCatalogue("panel-catalogue.psdef");
    struct Row {
        std::string function;
        json parameters;
        std::string messageType;
    };
    // Each row breaks one rule: an extra key, a missing key, a number or null where a string is
    // needed, or an array where an object is needed.
    std::vector<Row> const rows = {
        {"getProcessingStepGroups", {{"group", "White"}}, "Unknown parameter"},
        {"getProcessingStepTypes", json::object(), "Missing parameter"},
        {"getProcessingStepTypes", {{"group", 5}}, "Parameter wrong type"},
        {"getProcessingStepTypes", {{"group", nullptr}}, "Parameter wrong type"},
        {"getProcessingStepInfo", {{"group", "White"}}, "Missing parameter"},
        {"getProcessingStepInfo", {{"group", "White"}, {"type", ""}, {"colorant", "Red"}}, "Unknown parameter"},
        {"getProcessingStepInfo", json::array(), "Parameters should be an object"},
    };
    for (Row const& row : rows) {
        json const result = call(row.function, row.parameters);
        std::string const where = row.function + " " + row.parameters.dump() + " -> " + result.dump();
        // A default of true makes a reply without a success key fail this check.
        EXPECT_EQ(result.value("success", true), false) << where;
        // rfind from position 0 returns 0 only when error starts with "Parameter Error"; otherwise
        // it returns npos.
        EXPECT_EQ(result.value("error", std::string()).rfind("Parameter Error", 0), 0u) << where;
        ASSERT_TRUE(result.contains("messages")) << where;
        // Only the type of the first message is compared.
        EXPECT_EQ(result["messages"][0].value("type", std::string()), row.messageType) << where;
    }
}

TEST_F(ArtMetadataFunctions, AMalformedDefinitionFileDoesNotFailTheCall)
{
    // The built-in file holds a definition with no type key and one whose isPrinting is a string
    // instead of a boolean, while the company custom folder gets the valid test catalogue.
    writeFile(resources(), ProcessingSteps::ReadConfigs::kISOFileName,
              R"({"definitions": [{"GTS_ProcStepsGroup": "Dimensions"}, {"GTS_ProcStepsGroup": "White", "isPrinting": "yes"}]})");
    copyData("panel-catalogue.psdef", companyCustomFolder());
    Testing::LogCapture log;
    // The valid custom definitions still load and answer although the built-in file is malformed.
    EXPECT_EQ(call("getProcessingStepTypes", {{"group", "Structural"}}),
              (json{{"types", {"Cutting", "Gluing"}}, {"success", true}}));
    // The Dimensions definition from the malformed file does not show up as info; the call still
    // succeeds.
    EXPECT_EQ(call("getProcessingStepInfo", {{"group", "Dimensions"}, {"type", ""}}), (json{{"success", true}}));
}

} // namespace
} // namespace Nimbrel::ArtMetadata::Extenders
