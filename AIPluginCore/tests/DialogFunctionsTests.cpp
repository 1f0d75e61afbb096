/*
 * Checks the three dialog panel functions end to end. An Extenders::Dialog group is added to a
 * dispatcher, and each call goes through executeFunction under the "dialog." prefix to a
 * RecordingDialog reached by its ID. The recording dialog logs every change and action it receives
 * and answers yes only to "accepted" and "run". That lets the tests compare both the JSON reply
 * and the exact order of calls that reached the dialog. The tests cover registration text, success
 * and refusal replies, an unknown ID, and parameters the signature rejects.
 */
#include "AIPluginCore/DialogController.h"
#include "AIPluginCore/Extenders/Dialog.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Function.h"
#include "SystemCore/StatusMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using nlohmann::json;

// A dialog that keeps what it was asked and accepts the change "accepted" and the action "run" only.
class RecordingDialog : public DialogController {
public:
    using DialogController::DialogController;
    // Returns the member as it stands, so the getModel row expects exactly the initial {"layers":
    // []}; getModel leaves no entry in asked.
    json getModel() override { return model; }
    bool changeModel(std::string const& change, json const& parameters, SystemCore::TaskFace const&) override
    {
        // Each entry reads "change <name> <compact JSON>", e.g. "change accepted
        // {\"layer\":\"Cutting\"}", because dump() with no indent writes no spaces; the expected
        // list in the second test depends on this exact form.
        asked.push_back("change " + change + " " + parameters.dump());
        // A false answer is what the tests see come back as success false with the error
        // "Execution Failure".
        return change == "accepted";
    }
    bool doAction(std::string const& action, json const& parameters, SystemCore::TaskFace const&) override
    {
        // Recorded before deciding, so refused actions show up in asked too.
        asked.push_back("action " + action + " " + parameters.dump());
        return action == "run";
    }

    json model = {{"layers", json::array()}};
    std::vector<std::string> asked;
};

// The base DocumentsInHost is constructed before these members, so the plug-in is already started
// when the dialog member is built from pluginObject().
class DialogFunctions : public Testing::DocumentsInHost {
protected:
    DialogFunctions()
    {
        // The group gets the same plug-in object the recording dialog was constructed with; the
        // tests rely on the group finding that dialog by its ID.
        auto group = std::make_unique<Extenders::Dialog>(pluginObject());
        dispatcher.addGroup(std::move(group));
    }

    json call(std::string const& function, json const& parameters)
    {
        // Callers pass bare names such as "getModel"; the group's functions are registered under
        // the "dialog." prefix.
        return dispatcher.executeFunction("dialog." + function, parameters, SystemCore::StatusMessage::kWarning);
    }

    ExtenderCore::Dispatcher dispatcher;
    // Lives for the whole test, so every call made through the dispatcher reaches this one
    // instance.
    RecordingDialog dialog{pluginObject(), "com.nimbrel.test.dialog"};
};

TEST_F(DialogFunctions, AreRegisteredWithTheirDocumentationAndSignatures)
{
    struct Row {
        char const* name;
        char const* signature;
        std::vector<std::string> documentation;
    };
    std::vector<Row> const rows = {
        {"dialog.changeModel", "string dialogID, string change, object parameters",
         {"",
          "Change the model on a dialog. You need to specify what change you want to make, and provide",
          "parameters for the change. The model will be updated, and if changed, you will recieve an modelChanged()",
          "on your dialog", ""}},
        {"dialog.doAction", "string dialogID, string action, object parameters", {"", "Execute an action on a dialog.", ""}},
        {"dialog.getModel", "string dialogID",
         {"", "Get the model of a dialog. Normally you don't need to call this function since",
          "your dialog will be called with an update if the model changes...", ""}},
    };
    // Each function must exist, have exactly one signature, and carry its documentation line for
    // line, including the empty first and last lines.
    for (Row const& row : rows) {
        auto const function = dispatcher.findFunction(row.name);
        ASSERT_NE(function, nullptr) << row.name;
        ASSERT_EQ(function->getNrOfSignatures(), 1u);
        EXPECT_EQ(function->getSignatures()[0].normalizedText, row.signature);
        EXPECT_EQ(function->getDocumentationLines(), row.documentation);
    }
}

TEST_F(DialogFunctions, ReachTheDialogByItsIDAndFailWhenItRefuses)
{
    // The ID is taken from the dialog itself, so the rows do not depend on how IDs are formed.
    std::string const id = dialog.getDialogID();
    json const parameters = {{"layer", "Cutting"}};
    struct Row {
        char const* function;
        json parameters;
        json expected;
    };
    std::vector<Row> const rows = {
        {"getModel", {{"dialogID", id}}, {{"success", true}, {"model", {{"layers", json::array()}}}}},
        {"changeModel", {{"dialogID", id}, {"change", "accepted"}, {"parameters", parameters}}, {{"success", true}}},
        {"changeModel", {{"dialogID", id}, {"change", "refused"}, {"parameters", parameters}},
         {{"success", false}, {"error", "Execution Failure"}}},
        {"doAction", {{"dialogID", id}, {"action", "run"}, {"parameters", json::object()}}, {{"success", true}}},
        {"doAction", {{"dialogID", id}, {"action", "other"}, {"parameters", json::object()}},
         {{"success", false}, {"error", "Execution Failure"}}},
    };
    // The rows run in order, so asked fills in the same order: getModel adds nothing, then two
    // changes and two actions.
    for (Row const& row : rows) EXPECT_EQ(call(row.function, row.parameters), row.expected) << row.function;
    // Refused calls appear here as well, which shows the refusal comes from the dialog's answer
    // and not from an earlier check.
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{"change accepted {\"layer\":\"Cutting\"}",
                                                      "change refused {\"layer\":\"Cutting\"}", "action run {}",
                                                      "action other {}"}));
}

TEST_F(DialogFunctions, AnUnknownDialogFailsWithItsMessage)
{
    // Each set carries its function name under "function"; that key is erased before the call, so
    // the arguments hold only what the signature expects.
    for (json const& parameters :
         {json{{"function", "getModel"}, {"dialogID", "nobody"}},
          json{{"function", "changeModel"}, {"dialogID", "nobody"}, {"change", "accepted"}, {"parameters", json::object()}},
          json{{"function", "doAction"}, {"dialogID", "nobody"}, {"action", "run"}, {"parameters", json::object()}}}) {
        json arguments = parameters;
        arguments.erase("function");
        // parameters["function"] is a JSON string and converts to the std::string that call takes.
        json const result = call(parameters["function"], arguments);
        EXPECT_EQ(result["success"], false);
        EXPECT_EQ(result["error"], "Execution Failure");
        ASSERT_EQ(result["messages"].size(), 1u) << result;
        EXPECT_EQ(result["messages"][0]["type"], "Dialog not found");
        EXPECT_EQ(result["messages"][0]["severity"], "error");
    }
    // None of the "nobody" calls reached the recording dialog.
    EXPECT_TRUE(dialog.asked.empty());
    // Parameters the signature does not allow are refused before any dialog is asked.
    EXPECT_EQ(call("changeModel", {{"dialogID", dialog.getDialogID()}, {"change", "accepted"}})["success"], false);
    // The dialogID here is a number rather than a string, so the signature refuses it.
    EXPECT_EQ(call("getModel", {{"dialogID", 7}})["success"], false);
    EXPECT_TRUE(dialog.asked.empty());
}

} // namespace
} // namespace Nimbrel::AIPluginCore
