// The panel function document.getColorants over documents the plug-in's tracker knows.
#include "AIPluginCore/Extenders/Document.h"
#include "AIPluginCore/private/Extenders/Functions/Document_getColorants.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "ExtenderCore/Dispatcher.h"
#include "SystemCore/StatusMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using nlohmann::json;

class DocumentFunctions : public Testing::DocumentsInHost {
protected:
    DocumentFunctions()
    {
        // The plug-in finds documents through its own tracker: lend it the fixture's.
        pluginObject().setDocumentTracker(std::shared_ptr<DocumentTracker>(tracker.get(), [](DocumentTracker*) {}));
        dispatcher.addGroup(std::make_unique<Extenders::Document>(pluginObject()));
    }
    // This runs before the base destructor resets the tracker, so the plug-in never holds a
    // pointer to a destroyed tracker.
    ~DocumentFunctions() override { pluginObject().setDocumentTracker(nullptr); }

    json call(json const& parameters)
    {
        return dispatcher.executeFunction("document.getColorants", parameters, SystemCore::StatusMessage::kWarning);
    }

    ExtenderCore::Dispatcher dispatcher;
};

// A plain test, with no host: only the mapping from filter text to value is checked.
TEST(DocumentGetColorants, FilterNamesAreMatchedExactlyOrWithoutSurroundingBlanks)
{
    struct Row {
        char const* filter;
        int value;
    };
    // Surrounding spaces are trimmed, so " all " and the padded non-printing name still match.
    // Other text falls back to 0, the same value as "all": wrong case, empty, a leading tab, or
    // two names joined with "/".
    std::vector<Row> const rows = {
        {"all", 0},
        {" all ", 0},
        {"ALL", 0},
        {"", 0},
        {"excludeAllProcessingStepsColorants", 1},
        {"  excludeAllNonPrintingProcessingStepsColorants ", 2},
        {"\texcludeAllProcessingStepsColorants", 0},
        {"excludeAllProcessingStepsColorants/all", 0},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Extenders::Functions::Document_getColorants::filterValue(row.filter), row.value) << row.filter;
}

TEST_F(DocumentFunctions, ListsTheColorantsOfTheLayersTheFilterKeepsInByteOrder)
{
    // The "Die" layer carries a step whose group and type name no definition.
    load(R"({"layers": [
      {"name": "Die", "step": {"group": "NoSuchGroup", "type": "NoSuchType"},
       "art": [{"type": "path", "id": "d", "stroke": {"spot": "Die"}}]},
      {"name": "Art", "art": [{"type": "path", "id": "a", "fill": {"spot": "apple"}},
                              {"type": "path", "id": "z", "fill": {"spot": "Zinc"}, "stroke": {"cmyk": [1, 0, 0, 0]}}]}]})");
    std::string const id = current()->getID();
    struct Row {
        json parameters;
        json colorants;
    };
    // Colorants come out sorted by bytes, so "Cyan" (from the cmyk stroke), "Die" and "Zinc" come
    // before "apple". Both exclude filters drop "Die", the colorant of the step layer.
    std::vector<Row> const rows = {
        {{{"documentID", id}}, {"Cyan", "Die", "Zinc", "apple"}},
        {{{"documentID", id}, {"filter", " all "}}, {"Cyan", "Die", "Zinc", "apple"}},
        {{{"documentID", id}, {"filter", "ALL"}}, {"Cyan", "Die", "Zinc", "apple"}},
        {{{"documentID", id}, {"filter", "excludeAllProcessingStepsColorants"}}, {"Cyan", "Zinc", "apple"}},
        // A step without a definition is no printing step.
        {{{"documentID", id}, {"filter", "excludeAllNonPrintingProcessingStepsColorants"}}, {"Cyan", "Zinc", "apple"}},
    };
    for (Row const& row : rows) {
        json const result = call(row.parameters);
        EXPECT_EQ(result, (json{{"success", true}, {"colorants", row.colorants}})) << row.parameters;
    }

    // A layer with no art gives an empty array, not null or a missing key.
    load(R"({"layers": [{"name": "Empty"}]})");
    EXPECT_EQ(call({{"documentID", current()->getID()}})["colorants"], json::array());
}

TEST_F(DocumentFunctions, AnUnknownDocumentFailsWithItsMessage)
{
    load("{}");
    // The document ID names no document the tracker knows.
    json const result = call({{"documentID", "no-such-document"}});
    EXPECT_EQ(result["success"], false);
    EXPECT_EQ(result["error"], "Execution Failure");
    ASSERT_EQ(result["messages"].size(), 1u) << result;
    EXPECT_EQ(result["messages"][0]["type"], "Document not found");
    EXPECT_EQ(result["messages"][0]["severity"], "error");
    // Without a documentID the call fails before any document is looked up.
    EXPECT_EQ(call({{"filter", "all"}})["success"], false) << "the document ID is required";
}

} // namespace
} // namespace Nimbrel::AIPluginCore
