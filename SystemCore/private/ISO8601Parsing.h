// Pieces shared by ISO8601Date and ISO8601Time: a strict reader of fixed-width fields, the calendar check
// and the UTC conversions of the C library. Internal to SystemCore.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace Nimbrel::SystemCore::DateTime::Parsing {

extern std::string const kParseError;      // "Provided string could not be parsed"
extern std::string const kConversionError; // "Provided time could not be converted"

// Reads a text from the front. Every read answers false, without moving, when the text does not match.
class Cursor {
public:
    explicit Cursor(std::string const& text) : mText(text) {}

    // Exactly `count` ASCII digits as a number.
    bool readNumber(std::size_t count, int& value);
    // The character `c`.
    bool readLiteral(char c);
    // One or more ASCII digits, skipped (a fraction of seconds, which is not kept).
    bool skipDigits();
    // Whether the next character is `c`, without reading it.
    bool isAt(char c) const { return mPosition < mText.size() && mText[mPosition] == c; }
    // Whether the next character is an ASCII digit, without reading it.
    bool isAtDigit() const;
    bool atEnd() const { return mPosition == mText.size(); }

private:
    std::string const& mText;
    std::size_t mPosition = 0;
};

// Whether year, month (1-12) and day name a day of the proleptic Gregorian calendar.
bool isValidDate(int year, int month, int day);

// Seconds since the epoch of the UTC date and time. Fields out of their range roll over as the C library's
// timegm does: month 13 is January of the next year, day 0 the last day of the month before.
time_t toEpochTime(int year, int month, int day, int hours, int minutes, int seconds);

// The UTC broken-down time; throws Exceptions::Exception kConversionError when the C library cannot make it.
std::tm toUTC(time_t time);

// `time` printed with the strftime pattern.
std::string format(std::tm const& time, char const* pattern);

} // namespace Nimbrel::SystemCore::DateTime::Parsing
