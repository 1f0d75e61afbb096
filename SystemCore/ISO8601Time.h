// Date-times in the ISO 8601 basic (YYYYMMDDThhmmss) or extended (YYYY-MM-DDThh:mm:ss) form, or as PDF date
// strings (D:YYYYMMDDhhmmss followed by a zone).
// Reading: digits only; a field out of its range rolls over as the C library's timegm rolls it
// (2019-02-30T10:20:30Z is 2019-03-02 10:20:30, 2019-05-17T24:00:00Z is 2019-05-18 00:00:00); an optional
// fraction of seconds of any number of digits ("." then digits), read and dropped; then a zone, whose hours and
// minutes are applied as written: in the ISO forms nothing (UTC), "Z", "+hh", "+hhmm" or "+hh:mm" (or "-"); in
// the PDF form "Z" or "+hh'mm'" (or "-"), a PDF date without a zone being refused. Text after the time and its
// zone is ignored (so is text after the time that does not begin with "Z", "+" or "-"), but a zone that is begun
// must be whole.
// Failures throw Exceptions::Exception with "Provided string could not be parsed" or, for a PDF date
// without a zone, "PDF date strings must have a time zone".
// Times are UTC: seconds since 1970-01-01 00:00:00 (time_t), or a boost point in time. Everything written
// carries its zone, so each format reads back what it writes. Holds only its format; thread-safe.
#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <ctime>
#include <string>

namespace Nimbrel::SystemCore::DateTime {

class ISO8601Time {
public:
    enum Format : std::int32_t {
        kBasic = 0,         // 20190517T102030Z
        kExtended = 1,      // 2019-05-17T10:20:30Z
        kPDFDateString = 2  // D:20190517102030+00'00'
    };

    explicit ISO8601Time(Format format);

    Format getFormat() const { return mFormat; }

    // ---- Reading ----

    // Whole seconds since the epoch; a fraction of seconds is read and cut off.
    time_t dateTimeStringToEpochTime(std::string const& text) const;
    // The same time as a UTC point in time in whole seconds (a fraction is cut off). A UTC year before 1400
    // throws the date-time library's std::out_of_range.
    boost::posix_time::ptime dateTimeToBoostPosixPTime(std::string const& text) const;

    // ---- Writing (always UTC, whole seconds) ----

    // 19700101T000000Z, 1970-01-01T00:00:00Z or D:19700101000000+00'00'. Throws Exceptions::Exception
    // "Provided time could not be converted" when the C library cannot break the time down.
    std::string epochTimeToUTCDateTimeString(time_t time) const;
    // The same for the current time.
    std::string nowAsUTCDateTimeString() const;
    // The same for a point in time (a fraction of seconds is cut off); a special point in time (not a
    // date-time, infinity) throws Exceptions::Exception "Provided time could not be converted".
    std::string boostPosixPTimeToUTCDateTimeString(boost::posix_time::ptime const& time) const;

private:
    Format mFormat;
};

} // namespace Nimbrel::SystemCore::DateTime
