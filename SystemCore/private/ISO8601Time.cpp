#include "SystemCore/ISO8601Time.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/ISO8601Parsing.h"

#include <boost/date_time/posix_time/conversion.hpp>

#include <cstdio>

namespace Nimbrel::SystemCore::DateTime {

using namespace Parsing;

namespace {

std::string const kPDFZoneMissing = "PDF date strings must have a time zone";

// A date-time as written, before its zone is applied.
struct Moment {
    int year = 0;
    int month = 0;
    int day = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int zoneOffset = 0; // seconds east of UTC
};

bool readDateAndTime(Cursor& cursor, ISO8601Time::Format format, Moment& moment)
{
    bool const extended = format == ISO8601Time::kExtended;
    bool const pdf = format == ISO8601Time::kPDFDateString;
    return (!pdf || (cursor.readLiteral('D') && cursor.readLiteral(':'))) && cursor.readNumber(4, moment.year) &&
           (!extended || cursor.readLiteral('-')) && cursor.readNumber(2, moment.month) &&
           (!extended || cursor.readLiteral('-')) && cursor.readNumber(2, moment.day) &&
           (pdf || cursor.readLiteral('T')) && cursor.readNumber(2, moment.hours) &&
           (!extended || cursor.readLiteral(':')) && cursor.readNumber(2, moment.minutes) &&
           (!extended || cursor.readLiteral(':')) && cursor.readNumber(2, moment.seconds) &&
           (!cursor.readLiteral('.') || cursor.skipDigits());
}

bool startsZone(Cursor const& cursor) { return cursor.isAt('Z') || cursor.isAt('+') || cursor.isAt('-'); }

// The zone: "Z", or a sign and hours followed, in the ISO forms, by ":mm", "mm" or nothing, and in the PDF
// form by "'mm'". Answers false for anything else, a zone whose minutes are cut short ("+053") included.
bool readZone(Cursor& cursor, bool pdf, int& offset)
{
    if (cursor.readLiteral('Z')) {
        offset = 0;
        return true;
    }
    int sign = 0;
    if (cursor.readLiteral('+'))
        sign = 1;
    else if (cursor.readLiteral('-'))
        sign = -1;
    else
        return false;
    int hours = 0;
    int minutes = 0;
    if (!cursor.readNumber(2, hours)) return false;
    if (pdf) {
        if (!(cursor.readLiteral('\'') && cursor.readNumber(2, minutes) && cursor.readLiteral('\''))) return false;
    } else if (cursor.readLiteral(':')) {
        if (!cursor.readNumber(2, minutes)) return false;
    } else if (cursor.isAtDigit() && !cursor.readNumber(2, minutes)) {
        return false; // minutes begun but cut short
    }
    offset = sign * (hours * 3600 + minutes * 60);
    return true;
}

Moment parse(std::string const& text, ISO8601Time::Format format)
{
    bool const pdf = format == ISO8601Time::kPDFDateString;
    Moment moment;
    Cursor cursor(text);
    if (!readDateAndTime(cursor, format, moment)) throw Exceptions::Exception(kParseError);
    // What follows the time and its zone is ignored; a zone that is begun must be whole.
    if (startsZone(cursor)) {
        if (!readZone(cursor, pdf, moment.zoneOffset)) throw Exceptions::Exception(kParseError);
    } else if (pdf) {
        throw Exceptions::Exception(kPDFZoneMissing);
    }
    return moment;
}

} // namespace

ISO8601Time::ISO8601Time(Format format) : mFormat(format) {}

time_t ISO8601Time::dateTimeStringToEpochTime(std::string const& text) const
{
    Moment const m = parse(text, mFormat);
    return toEpochTime(m.year, m.month, m.day, m.hours, m.minutes, m.seconds) - m.zoneOffset;
}

boost::posix_time::ptime ISO8601Time::dateTimeToBoostPosixPTime(std::string const& text) const
{
    // Through the epoch time, so that fields out of their range roll over as they do there.
    return boost::posix_time::ptime_from_tm(toUTC(dateTimeStringToEpochTime(text)));
}

std::string ISO8601Time::epochTimeToUTCDateTimeString(time_t time) const
{
    static char const* const kPatterns[] = {"%Y%m%dT%H%M%SZ", "%Y-%m-%dT%H:%M:%SZ", "D:%Y%m%d%H%M%S+00'00'"};
    return format(toUTC(time), kPatterns[mFormat == kBasic ? 0 : mFormat == kExtended ? 1 : 2]);
}

std::string ISO8601Time::nowAsUTCDateTimeString() const { return epochTimeToUTCDateTimeString(std::time(nullptr)); }

std::string ISO8601Time::boostPosixPTimeToUTCDateTimeString(boost::posix_time::ptime const& time) const
{
    if (time.is_special()) throw Exceptions::Exception(kConversionError);
    static char const* const kPatterns[] = {"%04d%02d%02dT%02d%02d%02dZ", "%04d-%02d-%02dT%02d:%02d:%02dZ",
                                            "D:%04d%02d%02d%02d%02d%02d+00'00'"};
    auto const date = time.date();
    auto const clock = time.time_of_day();
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, kPatterns[mFormat == kBasic ? 0 : mFormat == kExtended ? 1 : 2],
                  static_cast<int>(date.year()), static_cast<int>(date.month()), static_cast<int>(date.day()),
                  static_cast<int>(clock.hours()), static_cast<int>(clock.minutes()),
                  static_cast<int>(clock.seconds()));
    return buffer;
}

} // namespace Nimbrel::SystemCore::DateTime
