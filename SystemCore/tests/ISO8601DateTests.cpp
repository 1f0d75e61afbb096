/*
 * Tests reading and writing calendar dates in the ISO 8601 extended form (2019-05-17) and basic
 * form (20190517), both as seconds since the epoch at UTC midnight and as date-library dates.
 * Expected epoch values come from the midnight helper, which uses the date library only. Each test
 * runs inside a fixture whose member sets a local time zone far from UTC. In the rows, impossible
 * fields roll over in the epoch reader but are refused by the date reader, and malformed text
 * throws the same parse message from both.
 */
#include "SystemCore/ISO8601Date.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/tests/ScopedTimeZone.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <limits>
#include <stdexcept>
#include <string>

using namespace Nimbrel::SystemCore;
using DateTime::ISO8601Date;
using boost::gregorian::date;

namespace {

// Midnight UTC of a day, worked out by the date-time library rather than by the C library calls under test.
time_t midnight(date const& day) { return static_cast<time_t>((day - date(1970, 1, 1)).days()) * 86400; }

// Every test runs with a local time zone far from UTC, so that local time used in place of UTC shows.
class ISO8601DateTest : public testing::Test {
    // As a fixture member it is constructed before each test body and destroyed after it.
    Nimbrel::Testing::ScopedTimeZone mZone;
};

} // namespace

TEST_F(ISO8601DateTest, ReadsBothForms)
{
    // Checks the helper: 2019-05-17 is 18033 days after the epoch, and 18033 * 86400 = 1558051200.
    ASSERT_EQ(midnight(date(2019, 5, 17)), 1558051200);
    struct Row {
        ISO8601Date::Format format;
        std::string text;
        date expected;
    };
    // Leap days in 2000 (divisible by 400) and 2024 are valid. 1969-12-31 reads as -86400, before
    // the epoch.
    Row const rows[] = {
        {ISO8601Date::kExtended, "2019-05-17", date(2019, 5, 17)},
        {ISO8601Date::kBasic, "20190517", date(2019, 5, 17)},
        {ISO8601Date::kExtended, "2000-02-29", date(2000, 2, 29)},
        {ISO8601Date::kExtended, "2024-02-29", date(2024, 2, 29)},
        {ISO8601Date::kExtended, "2019-12-31", date(2019, 12, 31)},
        {ISO8601Date::kBasic, "19691231", date(1969, 12, 31)},
    };
    for (auto const& row : rows) {
        ISO8601Date const reader(row.format);
        EXPECT_EQ(reader.dateStringToEpochTime(row.text), midnight(row.expected)) << row.text;
        EXPECT_EQ(reader.dateStringToBoostGregorianDate(row.text), row.expected) << row.text;
    }
}

TEST_F(ISO8601DateTest, ImpossibleDatesRollOverAsEpochTimeAndAreRefusedAsDates)
{
    struct Row {
        ISO8601Date::Format format;
        std::string text;
        date rolledOver;
    };
    // Feb 30, 2019 rolls to Mar 2, and Feb 29 rolls to Mar 1 in 2019 and in 2100, which is
    // divisible by 100 but not 400. Month 13 is January of the next year, month 0 is December
    // before, and day 0 is the last day of the month before.
    Row const rows[] = {
        {ISO8601Date::kExtended, "2019-02-30", date(2019, 3, 2)},
        {ISO8601Date::kExtended, "2019-02-29", date(2019, 3, 1)},
        {ISO8601Date::kExtended, "2100-02-29", date(2100, 3, 1)},
        {ISO8601Date::kExtended, "2019-04-31", date(2019, 5, 1)},
        {ISO8601Date::kExtended, "2019-13-01", date(2020, 1, 1)},
        {ISO8601Date::kExtended, "2019-00-10", date(2018, 12, 10)},
        {ISO8601Date::kExtended, "2019-05-00", date(2019, 4, 30)},
        {ISO8601Date::kBasic, "20191301", date(2020, 1, 1)},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        ISO8601Date const reader(row.format);
        EXPECT_EQ(reader.dateStringToEpochTime(row.text), midnight(row.rolledOver));
        EXPECT_THROW_WITH_TEXT(reader.dateStringToBoostGregorianDate(row.text), Exceptions::Exception,
                               "Provided string could not be parsed");
    }
}

TEST_F(ISO8601DateTest, RefusesMalformedDates)
{
    struct Row {
        ISO8601Date::Format format;
        std::string text;
    };
    // Fields need exact digit counts, with no sign, space or trailing text, and separators must
    // match the reader's form. The basic form refuses dashes and 7 or 9 digits, and empty text is
    // refused.
    Row const rows[] = {
        {ISO8601Date::kExtended, "2019-5-17"},
        {ISO8601Date::kExtended, "2019-05-17x"},
        {ISO8601Date::kExtended, "2019-05-1x"},
        {ISO8601Date::kExtended, "2019/05/17"},
        {ISO8601Date::kExtended, "+019-05-17"},
        {ISO8601Date::kExtended, " 019-05-17"},
        {ISO8601Date::kExtended, "2019-05- 7"},
        {ISO8601Date::kExtended, "20190517"},
        {ISO8601Date::kExtended, ""},
        {ISO8601Date::kBasic, "2019-05-17"},
        {ISO8601Date::kBasic, "2019051"},
        {ISO8601Date::kBasic, "201905170"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        ISO8601Date const reader(row.format);
        EXPECT_THROW_WITH_TEXT(reader.dateStringToEpochTime(row.text), Exceptions::Exception,
                               "Provided string could not be parsed");
        EXPECT_THROW_WITH_TEXT(reader.dateStringToBoostGregorianDate(row.text), Exceptions::Exception,
                               "Provided string could not be parsed");
    }
}

TEST_F(ISO8601DateTest, YearOutsideTheDateLibraryRangeThrowsItsException)
{
    ISO8601Date const reader(ISO8601Date::kExtended);
    // Year 1399 lies below the date library's range, so its own std::out_of_range escapes rather
    // than the parse exception.
    EXPECT_THROW(reader.dateStringToBoostGregorianDate("1399-12-31"), std::out_of_range);
    // The epoch reader still handles it; the expected value is built from 1400-01-01 because the
    // helper cannot build a 1399 date.
    EXPECT_EQ(reader.dateStringToEpochTime("1399-12-31"), midnight(date(1400, 1, 1)) - 86400);
}

TEST_F(ISO8601DateTest, WritesTheUTCDate)
{
    ISO8601Date const extended(ISO8601Date::kExtended);
    ISO8601Date const basic(ISO8601Date::kBasic);
    EXPECT_EQ(extended.epochTimeToDateString(0), "1970-01-01");
    EXPECT_EQ(basic.epochTimeToDateString(0), "19700101");
    // One second before the epoch is 23:59:59 on 1969-12-31.
    EXPECT_EQ(extended.epochTimeToDateString(-1), "1969-12-31");
    // 02:00 UTC on the 18th is still the 17th in New York.
    EXPECT_EQ(extended.epochTimeToDateString(midnight(date(2019, 5, 18)) + 7200), "2019-05-18");
    EXPECT_EQ(extended.toDateString(date(2019, 5, 7)), "2019-05-07");
    EXPECT_EQ(basic.toDateString(date(2019, 5, 7)), "20190507");
    // An invalid date, or a time_t too large to break down, throws the conversion message.
    EXPECT_THROW_WITH_TEXT(extended.toDateString(date(boost::gregorian::not_a_date_time)), Exceptions::Exception,
                           "Provided time could not be converted");
    EXPECT_THROW_WITH_TEXT(extended.epochTimeToDateString(std::numeric_limits<time_t>::max()), Exceptions::Exception,
                           "Provided time could not be converted");

    for (date const day : {date(1970, 1, 1), date(2024, 2, 29), date(9999, 12, 31)}) {
        EXPECT_EQ(extended.dateStringToBoostGregorianDate(extended.toDateString(day)), day);
        // 86399 seconds past midnight, the last second of the day, still writes that day, and
        // reading it back gives midnight, so the time of day is dropped.
        EXPECT_EQ(basic.dateStringToEpochTime(basic.epochTimeToDateString(midnight(day) + 86399)), midnight(day));
    }
}
