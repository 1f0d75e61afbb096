/*
 * Converts calendar dates between ISO 8601 text, epoch seconds and boost Gregorian dates. The text
 * is in the basic form (YYYYMMDD) or the extended form (YYYY-MM-DD), chosen by the format given at
 * construction. Each string conversion first runs the shared strict parse, which accepts exactly
 * the digits and dashes of that format and nothing after them, and then hands the fields on. The
 * output methods print the same two layouts.
 */
#include "SystemCore/ISO8601Date.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/ISO8601Parsing.h"

#include <cstdio>

namespace Nimbrel::SystemCore::DateTime {

using namespace Parsing;

namespace {

struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Throws kParseError at the first mismatch. "2024-03-1" fails the day read, and "20240301Z" fails
// atEnd. Field ranges are not checked here.
Day parse(std::string const& text, ISO8601Date::Format format)
{
    bool const extended = format == ISO8601Date::kExtended;
    Day day;
    Cursor cursor(text);
    bool const read = cursor.readNumber(4, day.year) && (!extended || cursor.readLiteral('-')) &&
                      cursor.readNumber(2, day.month) && (!extended || cursor.readLiteral('-')) &&
                      cursor.readNumber(2, day.day) && cursor.atEnd();
    if (!read) throw Exceptions::Exception(kParseError);
    return day;
}

} // namespace

ISO8601Date::ISO8601Date(Format format) : mFormat(format) {}

time_t ISO8601Date::dateStringToEpochTime(std::string const& text) const
{
    Day const day = parse(text, mFormat);
    // No calendar check is made on this path, because timegm rolls fields over: "2023-02-30" gives
    // the epoch time of 2023-03-02 at midnight UTC.
    return toEpochTime(day.year, day.month, day.day, 0, 0, 0);
}

boost::gregorian::date ISO8601Date::dateStringToBoostGregorianDate(std::string const& text) const
{
    Day const day = parse(text, mFormat);
    // Unlike the epoch path, an impossible day such as "2023-02-29" throws kParseError instead of
    // rolling over.
    if (!isValidDate(day.year, day.month, day.day)) throw Exceptions::Exception(kParseError);
    return boost::gregorian::date(static_cast<unsigned short>(day.year), static_cast<unsigned short>(day.month),
                                  static_cast<unsigned short>(day.day));
}

std::string ISO8601Date::epochTimeToDateString(time_t time) const
{
    return format(toUTC(time), mFormat == kExtended ? "%Y-%m-%d" : "%Y%m%d");
}

std::string ISO8601Date::toDateString(boost::gregorian::date const& date) const
{
    // Special values such as not-a-date and the infinities have no calendar fields to print.
    if (date.is_special()) throw Exceptions::Exception(kConversionError);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, mFormat == kExtended ? "%04d-%02d-%02d" : "%04d%02d%02d",
                  static_cast<int>(date.year()), static_cast<int>(date.month()), static_cast<int>(date.day()));
    return buffer;
}

} // namespace Nimbrel::SystemCore::DateTime
