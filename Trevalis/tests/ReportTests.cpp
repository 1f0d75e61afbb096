/*
 * Tests Report with a fixture whose test actions append "type@layer" to a shared journal and whose
 * counting progress records how often it was begun. The cases cover the empty report, severity
 * aggregation, per-layer lookup, lookup by instance ID, removal after one action, and running all
 * preferred actions while the progress is held busy. They also check that a throwing action leaves
 * the alerts and the earlier busy state as they were.
 */
#include "Trevalis/Report.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/StatusMessageFlushingCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/TestSupport.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/tests/TrevalisTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Trevalis {
namespace {

using Alerts::Alert;
using Alerts::AlertList;
using Alerts::AlertPtr;
using Severity = Alerts::Alert::Severity;

class ReportTest : public ::testing::Test {
protected:
    AlertPtr layerAlert(std::string const& layer, Severity severity, int actions = 0)
    {
        auto alert = std::make_shared<Alerts::LayerAlert>("ALERT_PS_0001", severity, layer);
        // Action types are "ACT_PS_000" followed by the index, so an alert with two actions offers
        // ACT_PS_0001 then ACT_PS_0002, both on the alert's layer.
        for (int i = 1; i <= actions; ++i) alert->addAction(action("ACT_PS_000" + std::to_string(i), layer));
        return alert;
    }
    std::shared_ptr<Testing::TestAction> action(std::string const& type, std::string const& layer)
    {
        return std::make_shared<Testing::TestAction>(type, layer, mJournal);
    }
    std::vector<std::string> const& journal() const { return *mJournal; }

    // Shared by every action the fixture makes, so the journal shows the order in which actions
    // ran.
    Testing::Journal mJournal = std::make_shared<std::vector<std::string>>();
    Testing::TestDocument mDocument;
    std::shared_ptr<Testing::CountingProgress> mProgress = std::make_shared<Testing::CountingProgress>();
    // The task face hands the counting progress to the code under test, so the tests can read its
    // busy state and range.
    SystemCore::TaskFace mTaskFace{mProgress, std::make_shared<SystemCore::StatusMessageFlushingCollector>()};
    Report mReport;
};

TEST_F(ReportTest, EmptyReportIsOkAndPerformsNothing)
{
    EXPECT_EQ(mReport.getSeverity(), Severity::Ok);
    EXPECT_TRUE(mReport.getSeveritiesForLayers().empty());
    EXPECT_EQ(mReport.getAction("anything"), nullptr);
    EXPECT_EQ(mReport.getSelector("anything"), nullptr);
    EXPECT_FALSE(mReport.performAction("anything", mDocument, mTaskFace));
    mReport.performAllActions(mDocument, mTaskFace);
    // A begin count of 0 and a range still at 1.0 show that performAllActions returns before
    // touching the progress when there are no alerts.
    EXPECT_EQ(mProgress->mBegun, 0);
    EXPECT_EQ(mProgress->getRange(), 1.0);
    EXPECT_TRUE(journal().empty());
}

TEST_F(ReportTest, SeveritiesAreTheMostSevereOverallAndPerLayer)
{
    auto const plain = std::make_shared<Alert>("ALERT_PS_0002", Severity::Error);
    struct Row {
        std::string name;
        AlertList alerts;
        Severity overall;
        Report::SeverityMap layers;
    };
    for (Row const& row : std::vector<Row>{
             {"warning then error on A",
              {layerAlert("A", Severity::Warning), layerAlert("A", Severity::Error), layerAlert("B", Severity::Info)},
              Severity::Error,
              {{"A", Severity::Error}, {"B", Severity::Info}}},
             {"error then warning on A",
              {layerAlert("A", Severity::Error), layerAlert("A", Severity::Warning)},
              Severity::Error,
              {{"A", Severity::Error}}},
             {"an alert that is not about a layer counts overall only",
              {layerAlert("B", Severity::Info), plain, nullptr},
              Severity::Error,
              {{"B", Severity::Info}}},
         }) {
        // The same report is reused; setAlerts replaces the whole list, so each row starts clean.
        // In the last row the plain Error alert sets the overall severity but gets no layer entry,
        // and the null entry is ignored.
        mReport.setAlerts(row.alerts);
        EXPECT_EQ(mReport.getSeverity(), row.overall) << row.name;
        EXPECT_EQ(mReport.getSeveritiesForLayers(), row.layers) << row.name;
    }
}

TEST_F(ReportTest, AlertsForALayerAreItsLayerAlertsInOrder)
{
    auto const a1 = layerAlert("A", Severity::Info);
    auto const b = layerAlert("B", Severity::Error);
    auto const a2 = layerAlert("A", Severity::Warning);
    mReport.setAlerts({a1, std::make_shared<Alert>("ALERT_PS_0002", Severity::Error), nullptr, b, a2});
    EXPECT_EQ(mReport.getAlertsForLayer("A"), (AlertList{a1, a2}));
    EXPECT_EQ(mReport.getAlertsForLayer("B"), (AlertList{b}));
    // Layer names match exactly: "a" does not find the alerts of "A".
    EXPECT_TRUE(mReport.getAlertsForLayer("a").empty());
    EXPECT_TRUE(mReport.getAlertsForLayer("").empty());
}

TEST_F(ReportTest, LooksUpActionsAndSelectorsOfAllAlerts)
{
    auto const first = layerAlert("A", Severity::Error, 2);
    auto const second = layerAlert("B", Severity::Error, 1);
    auto const selector = std::make_shared<Testing::TestSelector>("SEL_PS_0001", "B", mJournal);
    second->addSelector(selector);
    mReport.setAlerts({first, second});
    // The first alert's second action is found by its ID, so every action of every alert is
    // searched, not only the first.
    EXPECT_EQ(mReport.getAction(first->getActions()[1]->getInstanceID()), first->getActions()[1]);
    EXPECT_EQ(mReport.getAction(second->getActions()[0]->getInstanceID()), second->getActions()[0]);
    EXPECT_EQ(mReport.getSelector(selector->getInstanceID()), selector);
    // Actions and selectors are looked up apart, and an alert's own ID names neither.
    EXPECT_EQ(mReport.getAction(selector->getInstanceID()), nullptr);
    EXPECT_EQ(mReport.getSelector(first->getActions()[0]->getInstanceID()), nullptr);
    EXPECT_EQ(mReport.getAction(first->getInstanceID()), nullptr);
}

TEST_F(ReportTest, PerformActionRemovesOnlyTheAlertThatOfferedIt)
{
    auto const one = layerAlert("A", Severity::Error, 1);
    auto const two = layerAlert("B", Severity::Warning, 1);
    auto const three = layerAlert("C", Severity::Info, 2);
    auto const four = layerAlert("C", Severity::Info, 1);
    mReport.setAlerts({one, two, three, four});
    std::string const reportID = mReport.getInstanceID();
    std::string const id = three->getActions()[1]->getInstanceID();

    // Performing the second action of the third alert runs only that action and drops only that
    // alert.
    EXPECT_TRUE(mReport.performAction(id, mDocument, mTaskFace));
    EXPECT_EQ(journal(), (std::vector<std::string>{"ACT_PS_0002@C"}));
    EXPECT_EQ(mReport.getAlerts(), (AlertList{one, two, four}));

    // The alert is gone, so the same ID now finds nothing, runs nothing and returns false; the
    // report keeps its instance ID throughout.
    EXPECT_FALSE(mReport.performAction(id, mDocument, mTaskFace));
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_EQ(mReport.getAlerts(), (AlertList{one, two, four}));
    EXPECT_EQ(mReport.getInstanceID(), reportID);
}

TEST_F(ReportTest, PerformActionThatFailsRemovesNothing)
{
    auto const one = layerAlert("A", Severity::Error, 1);
    auto const two = layerAlert("B", Severity::Error, 1);
    std::static_pointer_cast<Testing::TestAction>(two->getActions()[0])->mHook = [](auto&, auto const&) {
        throw SystemCore::Exceptions::Exception("fix failed");
    };
    mReport.setAlerts({one, two});
    // The throw comes out of perform before the erase, so both alerts stay.
    EXPECT_THROW_WITH_TEXT(mReport.performAction(two->getActions()[0]->getInstanceID(), mDocument, mTaskFace),
                           SystemCore::Exceptions::Exception, "fix failed");
    EXPECT_EQ(mReport.getAlerts(), (AlertList{one, two}));
}

TEST_F(ReportTest, PerformAllActionsRunsEachPreferredActionThenEmpties)
{
    auto const one = layerAlert("A", Severity::Error, 2);
    auto const two = layerAlert("B", Severity::Error, 0);
    auto const three = layerAlert("C", Severity::Warning, 1);
    mReport.setAlerts({one, two, three});
    std::string const reportID = mReport.getInstanceID();
    // What the progress looked like while an action ran.
    std::vector<std::pair<bool, double>> seen;
    for (auto const& alert : {one, three})
        std::static_pointer_cast<Testing::TestAction>(alert->getActions()[0])->mHook =
            [&seen](auto&, SystemCore::TaskFace const& taskFace) {
                seen.emplace_back(taskFace.getProgress()->isBusy(), taskFace.getProgress()->getRange());
            };

    mReport.performAllActions(mDocument, mTaskFace);
    // Alert two has no actions and is skipped; alert one runs only its first, preferred action.
    EXPECT_EQ(journal(), (std::vector<std::string>{"ACT_PS_0001@A", "ACT_PS_0001@C"}));
    // The range is the count of all three alerts, including the one without actions, and was set
    // before either action ran.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, double>>{{true, 3.0}, {true, 3.0}}));
    EXPECT_TRUE(mReport.getAlerts().empty());
    EXPECT_EQ(mReport.getSeverity(), Severity::Ok);
    EXPECT_EQ(mReport.getInstanceID(), reportID);
    // The progress was begun exactly once and is idle again afterwards.
    EXPECT_EQ(mProgress->mBegun, 1);
    EXPECT_FALSE(mProgress->isBusy());
}

TEST_F(ReportTest, PerformAllActionsThatFailsKeepsEveryAlertAndEndsOnlyTheProgressItBegan)
{
    // Runs once with the progress idle and once with it already busy, to show the failure leaves
    // whichever state was there.
    for (bool const busyBefore : {false, true}) {
        SCOPED_TRACE(busyBefore ? "progress busy before" : "progress idle before");
        mJournal->clear();
        auto const one = layerAlert("A", Severity::Error, 1);
        auto const two = layerAlert("B", Severity::Error, 1);
        auto const three = layerAlert("C", Severity::Error, 1);
        std::static_pointer_cast<Testing::TestAction>(two->getActions()[0])->mHook = [](auto&, auto const&) {
            throw SystemCore::Exceptions::Exception("fix failed");
        };
        mReport.setAlerts({one, two, three});
        if (busyBefore) mProgress->begin();

        EXPECT_THROW_WITH_TEXT(mReport.performAllActions(mDocument, mTaskFace), SystemCore::Exceptions::Exception,
                               "fix failed");
        // Alert one's action ran, two's threw and three's never ran, yet none is removed because
        // the clearing comes after the loop.
        EXPECT_EQ(journal(), (std::vector<std::string>{"ACT_PS_0001@A"}));
        EXPECT_EQ(mReport.getAlerts(), (AlertList{one, two, three}));
        EXPECT_EQ(mProgress->isBusy(), busyBefore);
        // Ends the busy state before the next round; in the busy round this balances the begin
        // above.
        mProgress->end();
    }
}

TEST_F(ReportTest, AnActionMayReplaceTheAlertsWhileItRuns)
{
    auto const one = layerAlert("A", Severity::Error, 1);
    auto const two = layerAlert("B", Severity::Error, 1);
    auto const other = layerAlert("C", Severity::Info, 1);
    for (auto const& alert : {one, two})
        std::static_pointer_cast<Testing::TestAction>(alert->getActions()[0])->mHook = [this, other](auto&, auto const&) {
            mReport.setAlerts({other});
        };
    mReport.setAlerts({one, two});
    EXPECT_TRUE(mReport.performAction(one->getActions()[0]->getInstanceID(), mDocument, mTaskFace));
    // performAction could not find its alert in the new list, so it erased nothing and the
    // replacement list stays.
    EXPECT_EQ(mReport.getAlerts(), (AlertList{other}));

    mReport.setAlerts({one, two});
    mReport.performAllActions(mDocument, mTaskFace);
    // The loop runs over a copy, so alert two still runs after one's hook replaced the list; the
    // first entry comes from the earlier performAction.
    EXPECT_EQ(journal(), (std::vector<std::string>{"ACT_PS_0001@A", "ACT_PS_0001@A", "ACT_PS_0001@B"}));
    // The final clear also empties the list the hooks put in place.
    EXPECT_TRUE(mReport.getAlerts().empty());
}

} // namespace
} // namespace Nimbrel::Trevalis
