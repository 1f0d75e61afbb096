/*
 * Tests the Trevalis function group on a real dispatcher: that it registers nine documented
 * functions, what each information and perform call returns, which test actions and selectors a
 * call performs, and how many lookups it makes. It also covers how Fix all repeats while a new
 * check changes the findings, how a throwing action fails a call, and that a null lookup is
 * refused. The fixture wires both lookups to maps it owns and counts each use. Every test action
 * and selector writes to one shared journal, so each test clears the journal before a call and
 * compares it afterward.
 */
#include "Trevalis/Extenders/Trevalis.h"

#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Function.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/StatusMessageFlushingCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/TestSupport.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/tests/TrevalisTestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Trevalis::Extenders {
namespace {

using nlohmann::json;
using Severity = Alerts::Alert::Severity;
using SystemCore::StatusMessage;

// A dispatcher holding the trevalis group over three documents: "doc-report", whose report holds four alerts
// (three about layers, one not); "doc-empty", whose report holds none; "doc-none", which has no report but
// offers an action and a selector of its own. "doc-report" offers an action of its own too.
class TrevalisFunctions : public ::testing::Test {
protected:
    // Builds the alerts before the reports that hold them, then the documents, and registers the
    // group last, because the lookups it is given read maps that must already be filled.
    void SetUp() override
    {
        // mAlert1 holds two actions in the order the results expect, mA11 then mA12. mA12's type
        // ACT_PS_0006 is the one key the test localizer rewrites, so its description comes back as
        // "Fix layer Cut".
        mAlert1 = std::make_shared<Alerts::LayerAlert>("ALERT_PS_0001", Severity::Error, "Cut");
        mAlert1->addAction(mA11 = action("ACT_PS_0001", "Cut"));
        mAlert1->addAction(mA12 = action("ACT_PS_0006", "Cut"));
        mAlert1->addSelector(mS1 = selector("SEL_PS_0001", "Cut"));
        // mAlert2 shares the "Cut" layer with mAlert1, so the layer queries on "Cut" gather from
        // both alerts, mAlert1 first.
        mAlert2 = std::make_shared<Alerts::LayerAlert>("ALERT_PS_0002", Severity::Warning, "Cut");
        mAlert2->addAction(mA21 = action("ACT_PS_0002", "Cut"));
        // The only alert on "White". It has a selector but no action, so performAllActions
        // performs nothing for it.
        mAlert3 = std::make_shared<Alerts::LayerAlert>("ALERT_PS_0003", Severity::Info, "White");
        mAlert3->addSelector(mS3 = selector("SEL_PS_0003", "White"));
        // A plain Alert, not a LayerAlert, so no layer query returns it. Its TestPlainAction
        // journals just "ACT_PS_0004", with no "@layer".
        mAlert4 = std::make_shared<Alerts::Alert>("ALERT_PS_0004", Severity::Warning);
        mAlert4->addAction(mA41 = std::make_shared<Testing::TestPlainAction>("ACT_PS_0004", mJournal));

        mFull->mReport = std::make_shared<Report>();
        mFull->mReport->setAlerts({mAlert1, mAlert2, mAlert3, mAlert4});
        // mBeside is offered by "doc-report" itself and belongs to no alert, so performing it must
        // leave the report at four alerts.
        mFull->mOffered.push_back(mBeside = action("ACT_PS_0010", "White"));
        mEmpty->mReport = std::make_shared<Report>();
        // "doc-none" has no report but offers its own action and selector. Performing the action
        // succeeds, yet performing the selector still fails with kNoReport.
        mNone->mOffered.push_back(mOffered = action("ACT_PS_0009", "Cut"));
        mNone->mOfferedSelectors.push_back(mOfferedSelector = selector("SEL_PS_0009", "Cut"));
        mDocuments = {{"doc-report", mFull}, {"doc-empty", mEmpty}, {"doc-none", mNone}};
        // Only mFull and mEmpty have a report. mNone's report is null, so its instance ID cannot
        // be read and it gets no entry.
        for (auto const& document : {mFull, mEmpty})
            mReports[document->mReport->getInstanceID()] = document->mReport;

        // The first lookup finds a report by instance ID and the second finds a document by key.
        // Both return null for an unknown ID, and both bump mLookups so a test can count how many
        // lookups a single call made.
        mDispatcher.addGroup(std::make_unique<Trevalis>(
            [this](std::string const& id) {
                ++mLookups;
                auto const found = mReports.find(id);
                return found == mReports.end() ? nullptr : found->second;
            },
            [this](std::string const& id) -> DocumentPtr {
                ++mLookups;
                auto const found = mDocuments.find(id);
                return found == mDocuments.end() ? nullptr : found->second;
            }));
    }

    std::shared_ptr<Testing::TestAction> action(std::string const& type, std::string const& layer)
    {
        return std::make_shared<Testing::TestAction>(type, layer, mJournal);
    }
    std::shared_ptr<Testing::TestSelector> selector(std::string const& type, std::string const& layer)
    {
        return std::make_shared<Testing::TestSelector>(type, layer, mJournal);
    }

    // Prefixes the group name, so call("layer.getAlertInfo", ...) runs
    // "trevalis.layer.getAlertInfo", at the kVerbose message level.
    json call(std::string const& function, json const& parameters) const
    {
        return mDispatcher.executeFunction("trevalis." + function, parameters, StatusMessage::kVerbose);
    }

    // The JSON shape that action entries take in the results: the instance ID and the localized
    // description.
    static json info(std::shared_ptr<Actions::Action> const& action, std::string const& description)
    {
        return {{"instanceID", action->getInstanceID()}, {"description", description}};
    }
    static json info(std::shared_ptr<Selectors::Selector> const& selector, std::string const& description)
    {
        return {{"instanceID", selector->getInstanceID()}, {"description", description}};
    }
    // A failed call with one error message.
    static json failed(std::string const& error, std::string const& type, std::string const& description)
    {
        // Keys are written in sorted order to match what the results serialize.
        return {{"success", false},
                {"error", error},
                {"messages", json::array({{{"description", description}, {"severity", "error"}, {"type", type}}})}};
    }
    // What the perform functions say when the report, fix or selection asked for is gone, in the user's words.
    static constexpr char kNoReport[] =
        "The document has no preflight report now: run the preflight to see its alerts and fixes";
    // Expected when a perform call names an action that the current report no longer holds. For
    // example, performing mA12 a second time, after its alert has already left the report.
    static constexpr char kFixOutOfDate[] =
        "The document has changed since this fix was shown: run the preflight to see the fixes as they are now";
    // Expected when performSelector names a selector that the current report does not hold.
    static constexpr char kSelectionOutOfDate[] =
        "The document has changed since this selection was shown: run the preflight to see the alerts as they are now";

    // Shorthand for the failures whose error text is "Execution Failure".
    static json failed(std::string const& type, std::string const& description)
    {
        return failed("Execution Failure", type, description);
    }

    // Declared first, so the test localizer is installed before anything else is built and is
    // removed only after the dispatcher is gone.
    Testing::TrevalisLocalization mLocalization;
    // One journal shared by every test action and selector, so the order of entries is the order
    // of the performs across all of them.
    Testing::Journal mJournal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<Alerts::Alert> mAlert1, mAlert2, mAlert3, mAlert4;
    std::shared_ptr<Actions::Action> mA11, mA12, mA21, mA41, mOffered, mBeside;
    std::shared_ptr<Selectors::Selector> mS1, mS3, mOfferedSelector;
    std::shared_ptr<Testing::TestDocument> mFull = std::make_shared<Testing::TestDocument>();
    std::shared_ptr<Testing::TestDocument> mEmpty = std::make_shared<Testing::TestDocument>();
    std::shared_ptr<Testing::TestDocument> mNone = std::make_shared<Testing::TestDocument>();
    // Keyed by document ID, for the document lookup. Tests may add entries later, and the lookup
    // sees them.
    std::map<std::string, DocumentPtr> mDocuments;
    // Keyed by report instance ID, for the report lookup.
    std::map<std::string, ReportPtr> mReports;
    // Incremented by both lookups. Tests compare it with its value before a call.
    int mLookups = 0;
    ExtenderCore::Dispatcher mDispatcher;
};

// Checks each function by its full dotted name. The registered name is only the part after the
// last dot, the documentation is one line between two blank ones, and there is a single signature
// of required string parameters in the listed order.
TEST_F(TrevalisFunctions, RegistersNineDocumentedFunctions)
{
    struct Row {
        std::string name;
        std::string documentation;
        std::vector<std::string> parameters;
    };
    std::vector<Row> const rows{
        {"trevalis.getActionInfo", "get information on an action.", {"reportID", "actionInstance"}},
        {"trevalis.getAlertInfo", "get information on an alert.", {"reportID", "alertInstance"}},
        {"trevalis.getSelectorInfo", "get information on an selector.", {"reportID", "selectorInstance"}},
        {"trevalis.layer.getActionInfo", "get information on alerts on a layer.", {"reportID", "layerName"}},
        {"trevalis.layer.getAlertInfo", "get information on alerts on a layer.", {"reportID", "layerName"}},
        {"trevalis.layer.getSelectorInfo", "get information on alerts on a layer.", {"reportID", "layerName"}},
        {"trevalis.performAction", "Perform an action.", {"documentID", "actionInstanceID"}},
        {"trevalis.performAllActions", "Perform all (preferred) actions.", {"documentID"}},
        {"trevalis.performSelector", "Perform an selector.", {"documentID", "selectorInstanceID"}},
    };
    // Checked first, so that the loop below, which only finds listed names, also proves that
    // nothing else is registered.
    ASSERT_EQ(mDispatcher.getFunctions().size(), rows.size());
    for (Row const& row : rows) {
        auto const function = mDispatcher.findFunction(row.name);
        ASSERT_NE(function, nullptr) << row.name;
        // Example: "trevalis.layer.getAlertInfo" has its last '.' just before "getAlertInfo", so
        // rfind + 1 yields "getAlertInfo".
        EXPECT_EQ(function->getName(), row.name.substr(row.name.rfind('.') + 1));
        EXPECT_EQ(function->getDocumentationLines(), (std::vector<std::string>{"", row.documentation, ""}));
        ASSERT_EQ(function->getNrOfSignatures(), 1u) << row.name;
        std::vector<std::string> parameters;
        for (auto const& parameter : function->getSignatureParameters(0)) {
            parameters.push_back(parameter.name);
            EXPECT_EQ(parameter.type, "string") << row.name;
            EXPECT_FALSE(parameter.optional) << row.name;
        }
        EXPECT_EQ(parameters, row.parameters) << row.name;
    }
}

// One table, run in order against the fixture's shared state, covering each information and
// perform function and their failures.
TEST_F(TrevalisFunctions, Calls)
{
    std::string const report = mFull->mReport->getInstanceID();
    json const alert1 = {
        {"instanceID", mAlert1->getInstanceID()},
        {"severity", "Error"},
        {"description", "ALERT_PS_0001"},
        {"actions", {info(mA11, "ACT_PS_0001"), info(mA12, "Fix layer Cut")}},
        {"selectors", {info(mS1, "SEL_PS_0001")}},
    };
    json const alert3 = {
        {"instanceID", mAlert3->getInstanceID()},
        {"severity", "Info"},
        {"description", "ALERT_PS_0003"},
        {"actions", json::array()},
        {"selectors", {info(mS3, "SEL_PS_0003")}},
    };
    // A successful perform call answers only success, with no other keys.
    json const done = {{"success", true}};

    // Run in order on the same documents: later rows see what earlier ones performed.
    struct Row {
        std::string what;
        std::string function;
        json parameters;
        json result;
        std::vector<std::string> performed; // by this call
        std::size_t alertsLeft;             // in the report of "doc-report" afterwards
        // Most calls make exactly one lookup. The missing-reportID row expects 0 because the
        // parameter check fails before any lookup.
        int lookups = 1;
    };
    // Traced: alertsLeft stays 4 until mA12 is performed and its alert leaves the report, making
    // 3. Performing mA12 again then fails as out of date. The last row performs ACT_PS_0002 and
    // ACT_PS_0004 for the remaining three alerts, passes over mAlert3, and leaves the report
    // empty.
    std::vector<Row> const rows{
        {"an alert the report does not hold", "getAlertInfo", {{"reportID", report}, {"alertInstance", "gone"}},
         failed("Alert not found", "Alert gone not found in Report " + report), {}, 4},
        {"an alert of the report", "getAlertInfo", {{"reportID", report}, {"alertInstance", mAlert1->getInstanceID()}},
         {{"alert", alert1}, {"success", true}}, {}, 4},
        {"an action of the report", "getActionInfo", {{"reportID", report}, {"actionInstance", mA12->getInstanceID()}},
         {{"action", info(mA12, "Fix layer Cut")}, {"success", true}}, {}, 4},
        {"an action the report does not hold", "getActionInfo",
         {{"reportID", report}, {"actionInstance", mOffered->getInstanceID()}},
         failed("Action not found", "Action " + mOffered->getInstanceID() + " not found in Report " + report), {}, 4},
        {"a selector of the report", "getSelectorInfo",
         {{"reportID", report}, {"selectorInstance", mS3->getInstanceID()}},
         {{"selector", info(mS3, "SEL_PS_0003")}, {"success", true}}, {}, 4},
        {"a selector the report does not hold", "getSelectorInfo", {{"reportID", report}, {"selectorInstance", "x"}},
         failed("Selector not found", "Selector x not found in Report " + report), {}, 4},
        {"an unknown report", "getAlertInfo", {{"reportID", "r-0"}, {"alertInstance", mAlert1->getInstanceID()}},
         failed("Report not found", "Report r-0 not found"), {}, 4},
        {"the actions of a layer's two alerts, in alert order", "layer.getActionInfo",
         {{"reportID", report}, {"layerName", "Cut"}},
         {{"actions", {info(mA11, "ACT_PS_0001"), info(mA12, "Fix layer Cut"), info(mA21, "ACT_PS_0002")}},
          {"success", true}},
         {}, 4},
        {"the alerts of a layer", "layer.getAlertInfo", {{"reportID", report}, {"layerName", "White"}},
         {{"alerts", {alert3}}, {"success", true}}, {}, 4},
        {"the selectors of a layer", "layer.getSelectorInfo", {{"reportID", report}, {"layerName", "Cut"}},
         {{"selectors", {info(mS1, "SEL_PS_0001")}}, {"success", true}}, {}, 4},
        {"a layer without alerts", "layer.getAlertInfo", {{"reportID", report}, {"layerName", "Varnish"}},
         {{"alerts", json::array()}, {"success", true}}, {}, 4},
        {"a call without reportID fails before any look-up", "layer.getActionInfo", {{"layerName", "Cut"}},
         failed("Parameter Error: reportID", "Missing parameter", "com.nimbrel.extendercore: Missing parameter reportID"),
         {}, 4, 0},
        {"an operation the document offers, without a report", "performAction",
         {{"documentID", "doc-none"}, {"actionInstanceID", mOffered->getInstanceID()}}, done, {"ACT_PS_0009@Cut"},
         4},
        {"an operation the document offers beside its report leaves the report alone", "performAction",
         {{"documentID", "doc-report"}, {"actionInstanceID", mBeside->getInstanceID()}}, done, {"ACT_PS_0010@White"},
         4},
        {"an action of the report", "performAction",
         {{"documentID", "doc-report"}, {"actionInstanceID", mA12->getInstanceID()}}, done, {"ACT_PS_0006@Cut"}, 3},
        {"the same action again", "performAction",
         {{"documentID", "doc-report"}, {"actionInstanceID", mA12->getInstanceID()}},
         failed("Action not found", kFixOutOfDate), {}, 3},
        {"an action on a report without alerts", "performAction",
         {{"documentID", "doc-empty"}, {"actionInstanceID", mA11->getInstanceID()}},
         failed("Action not found", kFixOutOfDate), {}, 3},
        {"an action on a document without a report", "performAction",
         {{"documentID", "doc-none"}, {"actionInstanceID", mA11->getInstanceID()}},
         failed("Report not found", kNoReport), {}, 3},
        {"a selector on a document without a report, even one the document offers", "performSelector",
         {{"documentID", "doc-none"}, {"selectorInstanceID", mOfferedSelector->getInstanceID()}},
         failed("Report not found", kNoReport), {}, 3},
        {"a selector of the report", "performSelector",
         {{"documentID", "doc-report"}, {"selectorInstanceID", mS3->getInstanceID()}}, done, {"SEL_PS_0003@White"},
         3},
        {"a selector the report does not hold", "performSelector",
         {{"documentID", "doc-report"}, {"selectorInstanceID", "x"}}, failed("Selector not found", kSelectionOutOfDate),
         {}, 3},
        {"all actions of a report without alerts", "performAllActions", {{"documentID", "doc-empty"}}, done, {}, 3},
        {"an unknown document", "performAllActions", {{"documentID", "doc-0"}},
         failed("Document not found", "Document doc-0 not found"), {}, 3},
        {"all actions of a document without a report", "performAllActions", {{"documentID", "doc-none"}},
         failed("Report not found", kNoReport), {}, 3},
        {"all preferred actions; an alert without actions is passed over", "performAllActions",
         {{"documentID", "doc-report"}}, done, {"ACT_PS_0002@Cut", "ACT_PS_0004"}, 0},
    };
    // Each row clears the journal and records the lookup count first, so both checks below see
    // only what this one call did.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        mJournal->clear();
        int const lookupsBefore = mLookups;
        EXPECT_EQ(call(row.function, row.parameters), row.result);
        EXPECT_EQ(*mJournal, row.performed);
        // Checked after every row, even rows that touch other documents, to prove that those calls
        // leave "doc-report" alone.
        EXPECT_EQ(mFull->mReport->getAlerts().size(), row.alertsLeft);
        EXPECT_EQ(mLookups - lookupsBefore, row.lookups);
    }
    // Fix all on a report without alerts must not add any.
    EXPECT_TRUE(mEmpty->mReport->getAlerts().empty());
}

// A document that checks itself again after Fix all: the fixes of the new check run again while a pass
// changed what the check finds and fixes are offered, three passes at most; the last check is the report.
TEST_F(TrevalisFunctions, FixAllRunsAgainWhileItChangesWhatTheCheckFindsAndKeepsTheLastCheck)
{
    // A finding: "<kind>" with the fix "FIX_<kind>", or "<kind>!" without a fix.
    auto const report = [this](std::vector<std::string> const& findings) {
        // Each finding becomes a LayerAlert on "Cut" whose type is the finding's kind. For
        // example, {"A", "B!"} gives alert A with the fix FIX_A, and alert B with no fix.
        Alerts::AlertList alerts;
        for (std::string const& finding : findings) {
            // A trailing '!' marks a finding without a fix. It is stripped from the kind, so "B!"
            // becomes type "B".
            bool const fixable = finding.back() != '!';
            std::string const kind = fixable ? finding : finding.substr(0, finding.size() - 1);
            auto alert = std::make_shared<Alerts::LayerAlert>(kind, Severity::Error, "Cut");
            if (fixable) alert->addAction(action("FIX_" + kind, "Cut"));
            alerts.push_back(alert);
        }
        auto made = std::make_shared<Report>();
        made->setAlerts(alerts);
        return made;
    };
    struct Row {
        std::string what;
        std::vector<std::vector<std::string>> checks; // what each new check finds, in turn
        std::vector<std::string> performed;
        std::vector<std::string> left; // the kinds of the report afterwards
    };
    std::vector<Row> const rows{
        {"an alert without a fix stays", {{"B!"}}, {"FIX_A@Cut"}, {"B"}},
        {"a fix that brings up another alert: the next pass fixes it", {{"B"}, {}}, {"FIX_A@Cut", "FIX_B@Cut"}, {}},
        {"a fix that repairs nothing runs once", {{"A"}}, {"FIX_A@Cut"}, {"A"}},
        {"three passes at most", {{"B"}, {"C"}, {"D"}, {"E"}}, {"FIX_A@Cut", "FIX_B@Cut", "FIX_C@Cut"}, {"D"}},
    };
    auto const document = std::make_shared<Testing::TestDocument>();
    // Added after SetUp. The document lookup reads mDocuments on every call, so it finds this
    // entry.
    mDocuments["doc-checked"] = document;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        mJournal->clear();
        // Reset for each row, because the previous row's checks replaced the report.
        document->mReport = report({"A"});
        std::size_t checked = 0;
        // Each re-check takes the row's next finding list. at() throws if Fix all checks more
        // often than the row provides. checked is captured by reference, so it counts the checks.
        document->mCheck = [&] { return report(row.checks.at(checked++)); };
        EXPECT_EQ(call("performAllActions", {{"documentID", "doc-checked"}}), (json{{"success", true}}));
        EXPECT_EQ(*mJournal, row.performed);
        std::vector<std::string> left;
        // Reads the kinds from whatever report the document holds after the call, which is the one
        // the last check produced.
        for (auto const& alert : document->mReport->getAlerts()) left.push_back(alert->getType());
        EXPECT_EQ(left, row.left);
        // One check follows each pass. In the "three passes at most" row, three fixes ran and
        // three checks ran, and the fourth list, {"E"}, is never used.
        EXPECT_EQ(checked, row.performed.size());
    }
}

TEST_F(TrevalisFunctions, FailingActionFailsTheCallAndLeavesEveryAlert)
{
    // mA21 is held as an Actions::Action, so it is cast back to TestAction to set the hook. Every
    // perform of mA21 now throws before it writes to the journal.
    std::static_pointer_cast<Testing::TestAction>(mA21)->mHook = [](auto&, auto const&) {
        throw SystemCore::Exceptions::Exception("fix failed");
    };
    // One progress for both calls, so mBegun below totals the two calls together.
    auto const progress = std::make_shared<Testing::CountingProgress>();
    SystemCore::TaskFace const taskFace(progress, std::make_shared<SystemCore::StatusMessageFlushingCollector>());
    // performAllActions runs first. Both calls use mA21, and neither may remove any alert.
    for (std::string const function : {"performAllActions", "performAction"}) {
        SCOPED_TRACE(function);
        mJournal->clear();
        json const parameters = function == "performAction"
                                    ? json{{"documentID", "doc-report"}, {"actionInstanceID", mA21->getInstanceID()}}
                                    : json{{"documentID", "doc-report"}};
        // The thrown exception's text becomes the error, and unlike the other failures the answer
        // has no messages array.
        EXPECT_EQ(mDispatcher.executeFunction("trevalis." + function, parameters, taskFace),
                  (json{{"error", "Nimbrel-Exception: fix failed"}, {"success", false}}));
        // The same four alerts in the same order, even though performAllActions reached mAlert2's
        // action.
        EXPECT_EQ(mFull->mReport->getAlerts(), (Alerts::AlertList{mAlert1, mAlert2, mAlert3, mAlert4}));
        // Whatever a call began must have ended by the time the call returns, even when it fails.
        EXPECT_FALSE(progress->isBusy());
    }
    // Only performAllActions holds the progress busy; it ran the first alert's action before the failure.
    EXPECT_EQ(progress->mBegun, 1);
}

// Each call gets a fresh progress. It must have been begun once and no longer be busy, even for
// the failing rows: the unknown alert "x" and the unknown report "r-0".
TEST_F(TrevalisFunctions, InformationCallsHoldTheProgressBusy)
{
    std::string const report = mFull->mReport->getInstanceID();
    struct Row {
        std::string function;
        json parameters;
    };
    for (Row const& row : std::vector<Row>{
             {"getAlertInfo", {{"reportID", report}, {"alertInstance", "x"}}},
             {"getActionInfo", {{"reportID", report}, {"actionInstance", mA11->getInstanceID()}}},
             {"getSelectorInfo", {{"reportID", report}, {"selectorInstance", mS1->getInstanceID()}}},
             {"layer.getActionInfo", {{"reportID", report}, {"layerName", "Cut"}}},
             {"layer.getAlertInfo", {{"reportID", report}, {"layerName", "Cut"}}},
             {"layer.getSelectorInfo", {{"reportID", "r-0"}, {"layerName", "Cut"}}},
         }) {
        auto const progress = std::make_shared<Testing::CountingProgress>();
        SystemCore::TaskFace const taskFace(progress, std::make_shared<SystemCore::StatusMessageFlushingCollector>());
        mDispatcher.executeFunction("trevalis." + row.function, row.parameters, taskFace);
        EXPECT_EQ(progress->mBegun, 1) << row.function;
        EXPECT_FALSE(progress->isBusy()) << row.function;
    }
}

// The constructor throws InvalidObject when either lookup function is null. Lookups that merely
// return null pointers are accepted.
TEST(TrevalisGroup, RefusesAMissingLookup)
{
    auto const reports = [](std::string const&) { return ReportPtr(); };
    auto const documents = [](std::string const&) { return DocumentPtr(); };
    EXPECT_THROW(Trevalis(reports, nullptr), SystemCore::Exceptions::InvalidObject);
    EXPECT_THROW(Trevalis(nullptr, documents), SystemCore::Exceptions::InvalidObject);
    EXPECT_NO_THROW(Trevalis(reports, documents));
}

} // namespace
} // namespace Nimbrel::Trevalis::Extenders
