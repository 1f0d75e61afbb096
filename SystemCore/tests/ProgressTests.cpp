/*
 * Tests Progress and the classes built on it. Progress holds a value as a fraction of its range
 * while busy, nests begin and end, and merges activity lists by mode; BusyGuard begins and ends a
 * Progress for a scope. MappedProgress forwards its value, activity and type to a parent within a
 * sub-interval of the parent's value. ProgressTrigger calls changed only when the value moves far
 * enough, enough time has passed, or the title or activity text differs. RecordingProgress and
 * RecordingTrigger log what they get, and FakeClock is injected into ProgressTrigger so time-based
 * notices are tested without sleeping.
 */
#include "SystemCore/Exceptions.h"
#include "SystemCore/MappedProgress.h"
#include "SystemCore/Progress.h"
#include "SystemCore/ProgressTrigger.h"
#include "SystemCore/StringFormattable.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Nimbrel::SystemCore;
namespace pt = boost::posix_time;

namespace {

// Wraps a string in the Formattable that titles and activities take.
std::shared_ptr<Formattable> text(std::string const& s) { return std::make_shared<StringFormattable>(s); }

// Records every value it is given together with the busy flag at that moment.
class RecordingProgress : public Progress {
public:
    std::vector<std::pair<double, bool>> mValues;
    // Logs the stored fraction after the base class has handled the value; begin and end set
    // values through this override, which is why they show up in mValues.
    void setValue(double v) override
    {
        Progress::setValue(v);
        mValues.emplace_back(getValue(), isBusy());
    }
};

} // namespace

TEST(Progress, ValueIsAFractionOfTheRangeWhileBusy)
{
    Progress progress;
    progress.setValue(5);
    // While idle, setValue is ignored and the value stays 0.
    EXPECT_EQ(progress.getValue(), 0.0);
    progress.setRange(10);
    progress.begin();
    struct Row {
        double set;
        double fraction;
    };
    // With range 10: -1 clamps to 0, 2.5 gives 0.25, 10 gives 1.0, 12 clamps to 1.0, and 0 gives
    // 0.
    for (Row const& row : std::vector<Row>{{-1, 0.0}, {2.5, 0.25}, {10, 1.0}, {12, 1.0}, {0, 0.0}}) {
        progress.setValue(row.set);
        EXPECT_EQ(progress.getValue(), row.fraction) << row.set;
    }
    progress.setValue(2.5);
    // Scales back to the range: 0.25 * 10 = 2.5.
    EXPECT_EQ(progress.getValueInRange(), 2.5);
    // Values that are not finite are ignored.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        progress.setValue(bad);
        EXPECT_EQ(progress.getValue(), 0.25);
    }
    progress.setRange(4); // ignored while busy
    EXPECT_EQ(progress.getRange(), 10);
}

TEST(Progress, RangeNeedsAFiniteAmountOfAtLeastOneThousandth)
{
    Progress progress;
    // Each amount is refused and leaves the default range 1.0; 0.0005 falls below the 0.001
    // minimum.
    for (double bad : {0.0005, 0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        progress.setRange(bad);
        EXPECT_EQ(progress.getRange(), 1.0) << bad;
    }
    progress.setRange(0.001);
    EXPECT_EQ(progress.getRange(), 0.001);
}

TEST(Progress, BeginAndEndAreNotCounted)
{
    RecordingProgress progress;
    progress.end(); // idle: nothing
    EXPECT_TRUE(progress.mValues.empty());
    progress.begin();
    progress.setValue(0.5);
    progress.begin(); // busy: nothing
    EXPECT_EQ(progress.getValue(), 0.5);
    progress.end();
    EXPECT_FALSE(progress.isBusy());
    // begin sets 0.0 while busy; end sets 1.0 while still busy, then clears busy.
    std::vector<std::pair<double, bool>> const expected = {{0.0, true}, {0.5, true}, {1.0, true}};
    EXPECT_EQ(progress.mValues, expected);
    progress.end();
    // A second end while idle logs nothing.
    EXPECT_EQ(progress.mValues.size(), 3u);
}

TEST(ProgressBusyGuard, BeginsOnlyAnIdleProgress)
{
    auto progress = std::make_shared<Progress>();
    {
        // The outer guard begins the idle progress and ends it when destroyed. The inner one finds
        // it busy and does nothing at either end, so 0.3 survives the inner scope and only the
        // outer end sets 1.0.
        Progress::BusyGuard outer(progress);
        EXPECT_TRUE(progress->isBusy());
        {
            Progress::BusyGuard inner(progress);
            progress->setValue(0.3);
        }
        EXPECT_TRUE(progress->isBusy());
        EXPECT_EQ(progress->getValue(), 0.3);
    }
    EXPECT_FALSE(progress->isBusy());
    EXPECT_EQ(progress->getValue(), 1.0);
    {
        // Ended early by somebody else: the guard does not end again.
        auto recording = std::make_shared<RecordingProgress>();
        Progress::BusyGuard guard(recording);
        recording->end();
        recording->mValues.clear();
    }
    // A null progress is refused with InvalidObject and the text "Invalid Object".
    EXPECT_THROW_WITH_TEXT(Progress::BusyGuard(nullptr), Exceptions::InvalidObject, "Invalid Object");
}

TEST(Progress, TitlesAndActivities)
{
    Progress progress;
    EXPECT_EQ(progress.getTitle(), "");
    progress.setTitle(text("Title"));
    EXPECT_EQ(progress.getTitle(), "Title");
    progress.setActivity(text("work"));
    EXPECT_EQ(progress.getAggregatedActivity(), ""); // idle
    progress.begin();
    EXPECT_EQ(progress.getAggregatedActivity(), "work");
    progress.clearActivity();
    EXPECT_EQ(progress.getAggregatedActivity(), "");
}

TEST(Progress, MergesActivityListsByMode)
{
    struct Row {
        int mode;
        Progress::Activities list;
        std::string expected; // aggregated text, last entry first
    };
    // By mode: 0 puts the list after the own text, 1 gives only the list, 2 gives the list or the
    // own text when the list is empty, 3 gives the own text only, and the unknown modes 7 and -1
    // keep "before". Empty entries are dropped, and the text shows the last entry first, joined by
    // " / ".
    std::vector<Row> const rows = {
        {0, {text("a"), text("b")}, "own / b / a"},
        {0, {}, "own"},
        {1, {text("a"), text("b")}, "b / a"},
        {1, {}, ""},
        {2, {text("a")}, "a"},
        {2, {}, "own"},
        {3, {text("a")}, "own"},
        {7, {text("a")}, "before"},
        {-1, {text("a")}, "before"},
        {0, {text(""), text("b")}, "own / b"},
    };
    for (Row const& row : rows) {
        Progress progress;
        progress.begin();
        // setActivity resets the aggregate, so the list is set again afterwards; each row then
        // starts with own activity "own" and aggregate "before".
        progress.setAggregatedActivity({text("before")}, Progress::kListOnly);
        progress.setActivity(text("own")); // resets to the own activity
        progress.setAggregatedActivity({text("before")}, Progress::kListOnly);
        progress.setAggregatedActivity(row.list, static_cast<Progress::MergeActivityDescriptionMode>(row.mode));
        EXPECT_EQ(progress.getAggregatedActivity(), row.expected) << "mode " << row.mode;
    }
}

TEST(MappedProgress, NestedActivitiesReachTheOutermostParent)
{
    auto parent = std::make_shared<Progress>();
    parent->setActivity(text("p"));
    Progress::BusyGuard busy(parent);
    {
        // The child maps onto the parent's first half and appends its own activity, so the parent
        // shows "p / c" once the child is busy.
        auto child = std::make_shared<MappedProgress>(parent, 0.0, 0.5, Progress::kAppendOwnActivity);
        child->setActivity(text("c"));
        Progress::BusyGuard childBusy(child);
        EXPECT_EQ(parent->getAggregatedActivity(), "p / c");
        {
            MappedProgress grandchild(child, 0.0, 1.0, Progress::kAppendOwnActivity);
            grandchild.begin();
            grandchild.setActivity(text("g"));
            // The grandchild's activity passes through the child to the parent.
            EXPECT_EQ(parent->getAggregatedActivity(), "p / c / g");
            EXPECT_EQ(child->getAggregatedActivity(), "c / g");
        }
        // The grandchild's end lets the child show only its own activity again, and the child passes that up.
        EXPECT_EQ(parent->getAggregatedActivity(), "p / c");
    }
    EXPECT_EQ(parent->getAggregatedActivity(), "p");
    // Titles stay with the child.
    MappedProgress child(parent, 0.0, 1.0, Progress::kAppendOwnActivity);
    child.setTitle(text("child title"));
    EXPECT_EQ(parent->getTitle(), "");
}

TEST(MappedProgress, MapsValuesOntoTheParentInterval)
{
    auto parent = std::make_shared<Progress>();
    parent->begin();
    // Interval 0.5 to 0.75: begin maps 0 to 0.5, 0.5 maps to 0.5 + 0.5 * 0.25 = 0.625, and end
    // maps to 0.75, while the parent stays busy.
    auto mapped = std::make_shared<MappedProgress>(parent, 0.5, 0.75, Progress::kOwnActivityOnly);
    mapped->begin();
    EXPECT_EQ(parent->getValue(), 0.5);
    mapped->setValue(0.5);
    EXPECT_EQ(parent->getValue(), 0.625);
    mapped->end();
    EXPECT_EQ(parent->getValue(), 0.75);
    EXPECT_TRUE(parent->isBusy());

    // A range of its own is a fraction first.
    mapped->setRange(4);
    mapped->begin();
    mapped->setValue(1);
    // 1 of range 4 is 0.25, mapped to 0.5 + 0.25 * 0.25 = 0.5625.
    EXPECT_EQ(parent->getValue(), 0.5625);
    // changeMapping ends a busy one first and does not begin again.
    mapped->changeMapping(0.0, 0.25);
    EXPECT_FALSE(mapped->isBusy());
    // The end wrote the old interval's end 0.75. After begin under 0 to 0.25, 2 of 4 gives 0.5 *
    // 0.25 = 0.125.
    EXPECT_EQ(parent->getValue(), 0.75);
    mapped->begin();
    EXPECT_EQ(parent->getValue(), 0.0);
    mapped->setValue(2);
    EXPECT_EQ(parent->getValue(), 0.125);
    // On an idle one it only changes the interval.
    mapped->end();
    mapped->changeMapping(0.5, 1.0);
    // The parent keeps 0.25, the end of the old interval, and only the next begin writes the new
    // start 0.5.
    EXPECT_EQ(parent->getValue(), 0.25);
    mapped->begin();
    EXPECT_EQ(parent->getValue(), 0.5);
    EXPECT_THROW(MappedProgress(nullptr, 0, 1, Progress::kAppendOwnActivity), Exceptions::InvalidObject);
}

TEST(MappedProgress, CarriesItsTypeToTheParentWhileBusy)
{
    auto parent = std::make_shared<Progress>();
    parent->begin();
    {
        MappedProgress mapped(parent, 0.2, 0.4, Progress::kOwnActivityOnly);
        // Set while idle, the type stays on the mapped progress. begin saves the parent's type and
        // forwards the current one, later changes are forwarded while busy, and the destructor
        // restores the saved type and writes the interval end 0.4.
        mapped.setType(Progress::kUndetermined);
        EXPECT_EQ(parent->getType(), Progress::kMeasurable); // idle: not forwarded
        mapped.begin();
        EXPECT_EQ(parent->getType(), Progress::kUndetermined);
        mapped.setType(Progress::kMeasurable);
        EXPECT_EQ(parent->getType(), Progress::kMeasurable);
        mapped.setType(Progress::kUndetermined);
        EXPECT_EQ(parent->getType(), Progress::kUndetermined);
        mapped.begin(); // a second begin changes nothing, and keeps the saved type
        // The destructor ends it and restores the parent's type.
    }
    EXPECT_EQ(parent->getType(), Progress::kMeasurable);
    EXPECT_EQ(parent->getValue(), 0.4);
}

TEST(MappedProgress, EndWithoutBeginLeavesParentAlone)
{
    auto parent = std::make_shared<Progress>();
    parent->setType(Progress::kUndetermined);
    parent->setActivity(text("p"));
    parent->begin();
    parent->setValue(0.3);
    MappedProgress mapped(parent, 0.5, 0.9, Progress::kAppendOwnActivity);
    // Ending a progress that never began leaves the parent's type and value as they were.
    mapped.end();
    EXPECT_EQ(parent->getType(), Progress::kUndetermined);
    EXPECT_EQ(parent->getValue(), 0.3);
}

namespace {

// A display that records its notifications, on a clock the test moves.
class RecordingTrigger : public ProgressTrigger {
public:
    using ProgressTrigger::ProgressTrigger;
    std::vector<int> mChanges;
    // Logs each Change as an int, in call order.
    void changed(Change change) override { mChanges.push_back(change); }
    // Returns and empties the log, so each check sees only the notices since the previous take.
    std::vector<int> take()
    {
        std::vector<int> changes;
        changes.swap(mChanges);
        return changes;
    }
};

struct FakeClock {
    // Shared, so the lambda made by clock() and advance work on the same time even after copies.
    std::shared_ptr<pt::ptime> mNow = std::make_shared<pt::ptime>(pt::ptime(boost::gregorian::date(2026, 1, 1)));
    ProgressTrigger::Clock clock() const
    {
        auto now = mNow;
        return [now] { return *now; };
    }
    void advance(pt::time_duration const& d) const { *mNow += d; }
};

using Changes = std::vector<int>;

} // namespace

TEST(ProgressTrigger, DefaultNotifiesValueStepsOfTwoHundredths)
{
    RecordingTrigger trigger;
    trigger.begin();
    // With the default step of 0.02: 0.01 stays silent, 0.02 notifies 1, and 0.03 is only 0.01
    // above the last notified value.
    EXPECT_EQ(trigger.take(), (Changes{1, 0}));
    trigger.setValue(0.01);
    EXPECT_EQ(trigger.take(), Changes{});
    trigger.setValue(0.02);
    EXPECT_EQ(trigger.take(), Changes{1});
    trigger.setValue(0.03);
    EXPECT_EQ(trigger.take(), Changes{});
    trigger.setValue(0.01); // going down never triggers by the threshold
    EXPECT_EQ(trigger.take(), Changes{});
    trigger.end();
    EXPECT_EQ(trigger.take(), (Changes{1, 0}));
}

TEST(ProgressTrigger, ActivityAndTitleChangesAreNotifiedOnce)
{
    RecordingTrigger trigger;
    trigger.setTitle(text("T"));
    EXPECT_EQ(trigger.take(), Changes{3});
    trigger.setTitle(text("T"));
    EXPECT_EQ(trigger.take(), Changes{});
    trigger.setActivity(text("a"));
    EXPECT_EQ(trigger.take(), Changes{}); // idle: the aggregated text is empty
    trigger.begin();
    // begin notifies 2 as well, because the aggregated text changes from empty to "a".
    EXPECT_EQ(trigger.take(), (Changes{1, 0, 2}));
    trigger.setActivity(text("a"));
    EXPECT_EQ(trigger.take(), Changes{});
    trigger.setActivity(text("b"));
    EXPECT_EQ(trigger.take(), Changes{2});
    trigger.end();
    // At end the aggregated activity becomes empty again, so 2 comes between 1 and 0.
    EXPECT_EQ(trigger.take(), (Changes{1, 2, 0}));
    EXPECT_EQ(trigger.getAggregatedActivity(), "");
}

TEST(ProgressTrigger, LargerThresholdCountsFromBeforeBegin)
{
    RecordingTrigger trigger(0.1);
    trigger.begin();
    // Unlike the default, begin here notifies only 0.
    EXPECT_EQ(trigger.take(), Changes{0});
    trigger.setValue(0.05);
    EXPECT_EQ(trigger.take(), Changes{});
    trigger.setValue(0.07);
    // 0.05 stays silent but 0.07 notifies, although 0.07 is less than 0.1 above the value 0 set by
    // begin.
    EXPECT_EQ(trigger.take(), Changes{1});
    RecordingTrigger negative(-1.0);
    negative.begin();
    negative.take();
    negative.setValue(0.0);
    EXPECT_EQ(negative.take(), Changes{1}); // threshold 0: every value notifies
}

TEST(ProgressTrigger, TimeIntervalNotifiesSmallSteps)
{
    FakeClock clock;
    // A value step of 0.5 never fires here. Interval 0 notifies once any time has passed since the
    // last notice, so 0.02 notifies after 1 µs, and 0.03 does not because no time has passed since
    // then.
    RecordingTrigger trigger(0.5, pt::seconds(0), clock.clock());
    trigger.begin();
    trigger.take();
    trigger.setValue(0.01); // no time passed
    EXPECT_EQ(trigger.take(), Changes{});
    clock.advance(pt::microseconds(1));
    trigger.setValue(0.02);
    EXPECT_EQ(trigger.take(), Changes{1});
    trigger.setValue(0.03);
    EXPECT_EQ(trigger.take(), Changes{});

    RecordingTrigger slow(0.5, pt::seconds(2), clock.clock());
    slow.begin();
    slow.take();
    clock.advance(pt::seconds(2));
    slow.setValue(0.1);
    EXPECT_EQ(slow.take(), Changes{}); // exactly the interval is not more than it
    clock.advance(pt::microseconds(1));
    slow.setValue(0.1);
    // Once time passes beyond the 2 s interval, even an unchanged value notifies.
    EXPECT_EQ(slow.take(), Changes{1});
    // A negative interval becomes 0, so the time trigger stays on.
    RecordingTrigger negative(0.5, pt::seconds(-5), clock.clock());
    negative.begin();
    negative.take();
    clock.advance(pt::microseconds(1));
    negative.setValue(0.01);
    EXPECT_EQ(negative.take(), Changes{1});
}
