/*
 * Implements the helpers shared by the ISO 8601 date and time classes. A Cursor walks a text from
 * the front and moves only on a successful read, so a failed alternative leaves its position
 * unchanged for the next one. The free functions check calendar fields and convert between UTC
 * broken-down fields, epoch seconds and formatted text. They throw kConversionError where the C
 * library reports a failure.
 */
#include "SystemCore/private/ISO8601Parsing.h"

#include "SystemCore/Exceptions.h"

namespace Nimbrel::SystemCore::DateTime::Parsing {

std::string const kParseError = "Provided string could not be parsed";
std::string const kConversionError = "Provided time could not be converted";

namespace {

constexpr std::size_t kPrintBufferSize = 80;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool Cursor::readNumber(std::size_t count, int& value)
{
    // Checked before anything is read, so a text that ends early answers false without moving. The
    // subtraction cannot wrap, since mPosition never passes the size.
    if (mText.size() - mPosition < count) return false;
    int number = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char const c = mText[mPosition + i];
        if (!isDigit(c)) return false;
        // For "0312" with count 4, the number builds as 0, 3, 31, 312.
        number = number * 10 + (c - '0');
    }
    value = number;
    mPosition += count;
    return true;
}

bool Cursor::readLiteral(char c)
{
    if (!isAt(c)) return false;
    ++mPosition;
    return true;
}

bool Cursor::isAtDigit() const { return mPosition < mText.size() && isDigit(mText[mPosition]); }

bool Cursor::skipDigits()
{
    std::size_t end = mPosition;
    while (end < mText.size() && isDigit(mText[end])) ++end;
    // A read with no digit at all fails, so a "." followed by a letter does not pass as a
    // fraction.
    if (end == mPosition) return false;
    mPosition = end;
    return true;
}

bool isValidDate(int year, int month, int day)
{
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    // 2024 is a leap year, 2000 is one (divisible by 400), and 1900 is not (divisible by 100
    // only).
    bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int const days = month == 2 && leap ? 29 : kDaysInMonth[month - 1];
    return day <= days;
}

time_t toEpochTime(int year, int month, int day, int hours, int minutes, int seconds)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hours;
    fields.tm_min = minutes;
    fields.tm_sec = seconds;
    // tm_isdst stays 0 from the value-initialisation, and timegm reads the fields as UTC.
    return timegm(&fields);
}

std::tm toUTC(time_t time)
{
    std::tm fields{};
    if (gmtime_r(&time, &fields) == nullptr) throw Exceptions::Exception(kConversionError);
    return fields;
}

std::string format(std::tm const& time, char const* pattern)
{
    char buffer[kPrintBufferSize];
    std::size_t const length = std::strftime(buffer, sizeof buffer, pattern, &time);
    // strftime answers 0 both when the text does not fit the buffer and when the pattern prints
    // nothing, and either case throws.
    if (length == 0) throw Exceptions::Exception(kConversionError);
    return std::string(buffer, length);
}

} // namespace Nimbrel::SystemCore::DateTime::Parsing
