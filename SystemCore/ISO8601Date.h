// Calendar dates in the ISO 8601 basic (YYYYMMDD) or extended (YYYY-MM-DD) form.
// Dates are read strictly: exactly the form's length and digits only; anything else throws
// Exceptions::Exception "Provided string could not be parsed". A month or day out of its range rolls over in
// the epoch time (2019-02-30 is 2019-03-02) and is refused, with the same exception, as a calendar date.
// Times are UTC: seconds since 1970-01-01 00:00:00 (time_t). Holds only its format; thread-safe.
#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <cstdint>
#include <ctime>
#include <string>

namespace Nimbrel::SystemCore::DateTime {

class ISO8601Date {
public:
    enum Format : std::int32_t {
        kBasic = 0,    // YYYYMMDD
        kExtended = 1  // YYYY-MM-DD
    };

    explicit ISO8601Date(Format format);

    Format getFormat() const { return mFormat; }

    // ---- Reading ----

    // Midnight UTC of the date; a month or day out of its range rolls over (2019-13-01 is 2020-01-01).
    time_t dateStringToEpochTime(std::string const& text) const;
    // The date as the date-time library's date. A month of 1 to 12 and a day that the month has are required.
    // A year outside that library's range (1400 to 9999) throws that library's exception (a std::out_of_range).
    boost::gregorian::date dateStringToBoostGregorianDate(std::string const& text) const;

    // ---- Writing ----

    // The UTC calendar date of the time. Throws Exceptions::Exception "Provided time could not be converted"
    // when the C library cannot break the time down.
    std::string epochTimeToDateString(time_t time) const;
    // Year, month and day of the date. A special date (not a date, infinity) throws the same way.
    std::string toDateString(boost::gregorian::date const& date) const;

private:
    Format mFormat;
};

} // namespace Nimbrel::SystemCore::DateTime
