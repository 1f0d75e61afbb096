/*
 * Tests reading and writing date-times in ISO 8601 basic and extended forms and in the PDF date
 * form "D:yyyymmddhhmmss" with a zone such as +02'00'. Each reader returns seconds since the epoch
 * or a point in time, and each writer emits UTC. Expected values come from the utc helper, which
 * uses the date library and none of the C library calls under test. A fixture member sets a local
 * time zone far from UTC for every test, so a reader that used local time would miss. The rows
 * show that out-of-range fields and zones roll over, that fractions are dropped, and that trailing
 * text after the zone is ignored. A zone that has begun must be complete, and the PDF form must
 * have a zone.
 */
#include "SystemCore/ISO8601Time.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/tests/ScopedTimeZone.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/conversion.hpp>

#include <limits>
#include <stdexcept>
#include <string>

using namespace Nimbrel::SystemCore;
using DateTime::ISO8601Time;

namespace {

// Seconds since the epoch of a UTC date and time, worked out by the date-time library rather than by the
// C library calls under test.
time_t utc(int year, int month, int day, int hours, int minutes, int seconds)
{
    using namespace boost::posix_time;
    // The date constructor takes unsigned short fields, so the ints are cast; callers pass only
    // valid dates.
    ptime const moment(boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                              static_cast<unsigned short>(day)),
                       time_duration(hours, minutes, seconds));
    // The difference from the epoch is a duration whose whole seconds are the result.
    return static_cast<time_t>((moment - ptime(boost::gregorian::date(1970, 1, 1))).total_seconds());
}

// The shared message for every parse failure except the PDF missing-zone case.
std::string const kNotParsed = "Provided string could not be parsed";

// Every test runs with a local time zone far from UTC, so that local time used in place of UTC shows.
class ISO8601TimeTest : public testing::Test {
    // As a fixture member it is constructed before each test body and destroyed after it.
    Nimbrel::Testing::ScopedTimeZone mZone;
};

} // namespace

TEST_F(ISO8601TimeTest, ReadsEveryFormWithItsZone)
{
    // Checks the helper: 1558051200 for midnight plus 10*3600 + 20*60 + 30 = 37230 seconds gives
    // 1558088430.
    ASSERT_EQ(utc(2019, 5, 17, 10, 20, 30), 1558088430);
    struct Row {
        ISO8601Time::Format format;
        std::string text;
        time_t expected;
    };
    // The offset is subtracted from local time: 10:20:30+05:45 gives 04:35:30 UTC, and -0930 gives
    // 19:50:30. Text without a zone is taken as UTC, not local. The zone may be written +hh:mm,
    // +hhmm or +hh in either ISO form, fractions are dropped, and a lowercase "z" counts as
    // trailing text. Rollover: 24:00 is the next midnight, and "993099" is 99 h 30 m 99 s, i.e. 4
    // days 3:31:39, which lands on May 21. 10:60:30+02:00 is 11:00:30 local, or 09:00:30 UTC.
    // +24:00 moves the time back a full day, and -02:60 adds three hours.
    Row const rows[] = {
        {ISO8601Time::kExtended, "2019-05-17T10:20:30Z", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+02:00", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+0200", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+02", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30-05:00", utc(2019, 5, 17, 15, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+05:45", utc(2019, 5, 17, 4, 35, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30-0930", utc(2019, 5, 17, 19, 50, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.123Z", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.123+02:00", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.5-05:00", utc(2019, 5, 17, 15, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.999999999+0200", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.123", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2020-02-29T23:59:59Z", utc(2020, 2, 29, 23, 59, 59)},
        {ISO8601Time::kExtended, "2019-12-31T23:30:00-01:00", utc(2020, 1, 1, 0, 30, 0)},
        {ISO8601Time::kExtended, "1969-12-31T00:00:00Z", -86400},
        {ISO8601Time::kBasic, "20190517T102030Z", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kBasic, "20190517T102030+0200", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kBasic, "20190517T102030+02:00", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kBasic, "20190517T102030.25-05", utc(2019, 5, 17, 15, 20, 30)},
        {ISO8601Time::kPDFDateString, "D:20190517102030+02'00'", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kPDFDateString, "D:20190517102030-05'00'", utc(2019, 5, 17, 15, 20, 30)},
        {ISO8601Time::kPDFDateString, "D:20190517102030Z", utc(2019, 5, 17, 10, 20, 30)},
        // Fields out of their range roll over.
        {ISO8601Time::kExtended, "2019-02-30T10:20:30Z", utc(2019, 3, 2, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-02-29T10:20:30Z", utc(2019, 3, 1, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-04-31T10:20:30Z", utc(2019, 5, 1, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-13-17T10:20:30Z", utc(2020, 1, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-00-17T10:20:30Z", utc(2018, 12, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-00T10:20:30Z", utc(2019, 4, 30, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T24:00:00Z", utc(2019, 5, 18, 0, 0, 0)},
        {ISO8601Time::kExtended, "2019-12-31T23:59:60Z", utc(2020, 1, 1, 0, 0, 0)},
        {ISO8601Time::kExtended, "2019-05-17T10:60:30+02:00", utc(2019, 5, 17, 9, 0, 30)},
        {ISO8601Time::kBasic, "20190517T993099Z", utc(2019, 5, 21, 3, 31, 39)},
        {ISO8601Time::kPDFDateString, "D:20190230102030+02'00'", utc(2019, 3, 2, 8, 20, 30)},
        // A zone's hours and minutes are applied as written.
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+24:00", utc(2019, 5, 16, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30-02:60", utc(2019, 5, 17, 13, 20, 30)},
        // Text after the time and its zone is ignored.
        {ISO8601Time::kExtended, "2019-05-17T10:20:30junk", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.12a", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30x02:00", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30z", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30Zjunk", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+02:00 ", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.5+02 and more", utc(2019, 5, 17, 8, 20, 30)},
        {ISO8601Time::kBasic, "20190517T102030Z+", utc(2019, 5, 17, 10, 20, 30)},
        {ISO8601Time::kPDFDateString, "D:20190517102030+02'00'x", utc(2019, 5, 17, 8, 20, 30)},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        ISO8601Time const time(row.format);
        // Both readers must give the same moment for every row.
        EXPECT_EQ(time.dateTimeStringToEpochTime(row.text), row.expected);
        EXPECT_EQ(time.dateTimeToBoostPosixPTime(row.text), boost::posix_time::from_time_t(row.expected));
    }
}

TEST_F(ISO8601TimeTest, RefusesMalformedDateTimes)
{
    struct Row {
        ISO8601Time::Format format;
        std::string text;
        std::string message;
    };
    std::string const pdfZone = "PDF date strings must have a time zone";
    // Refused: a date alone, a '.' with no digits, one-digit zone hours, partial zone minutes, and
    // "+053", since three digits start minutes that are not finished. A lowercase "t" or a space
    // in place of "T", wrong field widths, and a form that differs from the reader's are refused
    // too. A PDF string with no zone, or with a space before the zone, gets its own message. The
    // PDF zone needs apostrophes around the minutes, and the "D:" prefix and all six fields are
    // required.
    Row const rows[] = {
        {ISO8601Time::kExtended, "2019-05-17", kNotParsed},
        {ISO8601Time::kExtended, "", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+2", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+02:0", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+02:", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30-", kNotParsed},
        // A zone that has begun must be whole.
        {ISO8601Time::kExtended, "2019-05-17T10:20:30+053", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T10:20:30.5-053Z", kNotParsed},
        {ISO8601Time::kBasic, "20190517T102030+053", kNotParsed},
        {ISO8601Time::kPDFDateString, "D:20190517102030+05'3'", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17t10:20:30Z", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17 10:20:30Z", kNotParsed},
        {ISO8601Time::kExtended, "2019-5-17T10:20:30Z", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T1:20:30Z", kNotParsed},
        {ISO8601Time::kExtended, "+019-05-17T10:20:30Z", kNotParsed},
        {ISO8601Time::kExtended, " 2019-05-17T10:20:30Z", kNotParsed},
        {ISO8601Time::kExtended, "2019-05-17T10:2 :30Z", kNotParsed},
        {ISO8601Time::kExtended, "20190517T102030Z", kNotParsed},
        {ISO8601Time::kBasic, "2019-05-17T10:20:30Z", kNotParsed},
        {ISO8601Time::kPDFDateString, "D:20190517102030", pdfZone},
        {ISO8601Time::kPDFDateString, "D:20190517102030 +02'00'", pdfZone},
        {ISO8601Time::kPDFDateString, "D:20190517102030+02:00", kNotParsed},
        {ISO8601Time::kPDFDateString, "D:20190517102030+02'00", kNotParsed},
        {ISO8601Time::kPDFDateString, "20190517102030Z", kNotParsed},
        {ISO8601Time::kPDFDateString, "D:2019051710", kNotParsed},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        ISO8601Time const time(row.format);
        EXPECT_THROW_WITH_TEXT(time.dateTimeStringToEpochTime(row.text), Exceptions::Exception, row.message);
        EXPECT_THROW_WITH_TEXT(time.dateTimeToBoostPosixPTime(row.text), Exceptions::Exception, row.message);
    }
}

TEST_F(ISO8601TimeTest, PointInTimeHasWholeSeconds)
{
    using namespace boost::posix_time;
    ISO8601Time const extended(ISO8601Time::kExtended);
    // The fraction is dropped, not rounded: .999999 leaves 30 seconds, and the +02:00 offset gives
    // 08:20:30 UTC.
    EXPECT_EQ(extended.dateTimeToBoostPosixPTime("2019-05-17T10:20:30.999999+02:00"),
              ptime(boost::gregorian::date(2019, 5, 17), time_duration(8, 20, 30)));
    EXPECT_EQ(extended.dateTimeToBoostPosixPTime("2019-05-17T10:20:30.5Z"),
              ptime(boost::gregorian::date(2019, 5, 17), time_duration(10, 20, 30)));
    EXPECT_EQ(ISO8601Time(ISO8601Time::kPDFDateString).dateTimeToBoostPosixPTime("D:20190517102030-05'00'"),
              ptime(boost::gregorian::date(2019, 5, 17), time_duration(15, 20, 30)));
    // Before the date-time library's first year: its own out-of-range exception.
    EXPECT_THROW(extended.dateTimeToBoostPosixPTime("1399-12-31T00:00:00Z"), std::out_of_range);
}

TEST_F(ISO8601TimeTest, WritesUTCInEachForm)
{
    using namespace boost::posix_time;
    ptime const epoch(boost::gregorian::date(1970, 1, 1));
    // The 900 ms are dropped on writing, so the text ends in "102030Z".
    ptime const may(boost::gregorian::date(2019, 5, 17), time_duration(10, 20, 30) + milliseconds(900));
    struct Row {
        ISO8601Time::Format format;
        std::string epoch;
        std::string may;
    };
    // The ISO forms end in "Z", while the PDF form writes the zero offset as +00'00'.
    Row const rows[] = {
        {ISO8601Time::kBasic, "19700101T000000Z", "20190517T102030Z"},
        {ISO8601Time::kExtended, "1970-01-01T00:00:00Z", "2019-05-17T10:20:30Z"},
        {ISO8601Time::kPDFDateString, "D:19700101000000+00'00'", "D:20190517102030+00'00'"},
    };
    for (auto const& row : rows) {
        ISO8601Time const time(row.format);
        EXPECT_EQ(time.epochTimeToUTCDateTimeString(0), row.epoch);
        EXPECT_EQ(time.epochTimeToUTCDateTimeString(utc(2019, 5, 17, 10, 20, 30)), row.may);
        // The point-in-time writer gives the same text, zone included (also for PDF dates).
        EXPECT_EQ(time.boostPosixPTimeToUTCDateTimeString(epoch), row.epoch);
        EXPECT_EQ(time.boostPosixPTimeToUTCDateTimeString(may), row.may);
        // An invalid point in time throws the conversion message in every form.
        EXPECT_THROW_WITH_TEXT(time.boostPosixPTimeToUTCDateTimeString(ptime(not_a_date_time)), Exceptions::Exception,
                               "Provided time could not be converted");
        // Far beyond any year the C library can break down.
        EXPECT_THROW_WITH_TEXT(time.epochTimeToUTCDateTimeString(std::numeric_limits<time_t>::max()),
                               Exceptions::Exception, "Provided time could not be converted");
    }
}

TEST_F(ISO8601TimeTest, ReadsBackWhatItWrites)
{
    using namespace boost::posix_time;
    for (auto const format : {ISO8601Time::kBasic, ISO8601Time::kExtended, ISO8601Time::kPDFDateString}) {
        ISO8601Time const time(format);
        // -86401 is 23:59:59 on 1969-12-30, so the round trip also covers times before the epoch.
        for (time_t const t : {time_t(0), time_t(-86401), utc(2019, 5, 17, 10, 20, 30), utc(2024, 2, 29, 23, 59, 59)}) {
            std::string const written = time.epochTimeToUTCDateTimeString(t);
            EXPECT_EQ(time.dateTimeStringToEpochTime(written), t) << written;
        }
        ptime const moment(boost::gregorian::date(2030, 11, 3), time_duration(1, 2, 3));
        std::string const written = time.boostPosixPTimeToUTCDateTimeString(moment);
        // The point-in-time writer and reader round-trip as well.
        EXPECT_EQ(time.dateTimeToBoostPosixPTime(written), moment) << written;

        // Current time is bracketed by std::time before and after. Whole-second output must fall
        // within them, which holds only if the writer uses the current time in UTC.
        time_t const before = std::time(nullptr);
        time_t const now = time.dateTimeStringToEpochTime(time.nowAsUTCDateTimeString());
        time_t const after = std::time(nullptr);
        EXPECT_LE(before, now);
        EXPECT_LE(now, after);
    }
}
