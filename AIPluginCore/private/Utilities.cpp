/*
 * Converts between host file paths, OS paths and POSIX paths, and between numbers and the text the
 * host's user suite writes for sizes and percentages. Text typed in is first given the decimal
 * separator the host itself writes. That separator is found once and cached in file-level flags
 * until forgetDecimalSeparator clears them. Every host call is skipped when the user suite is
 * missing, leaving empty text or a zero value.
 */
#include "AIPluginCore/Utilities.h"

#include "AIPluginCore/PaintStyle.h"
#include "AIPluginCore/private/DecimalSeparator.h"
#include "HostSDK/AIUserSuite.h"
#include "SystemCore/URLEncoder.h"
#include "SystemCore/URLFilePath.h"

#include <algorithm>
#include <cstring>

namespace Nimbrel::AIPluginCore {
namespace {

// Set once the host has been asked; while it stays set, sHostUsesComma is reused without asking
// again.
bool sSeparatorKnown = false;
bool sHostUsesComma = false;

// Asks the host once how it writes 0.01 with four decimals: a "," before any "." means a comma.
void initializeDotSeparator()
{
    if (sSeparatorKnown) return;
    ai::UnicodeString text;
    if (sAIUser != nullptr) sAIUser->NumberToText(0.01, 4, text.getRef());
    std::string const written = text.as_UTF8();
    std::size_t const comma = written.find(',');
    // A host writing "0,0100" has a comma at 1 and no dot (npos), so comma wins; "0.0100", or
    // empty text when the suite is missing, gives false and a dot.
    sHostUsesComma = comma != std::string::npos && comma < written.find('.');
    sSeparatorKnown = true;
}

std::string normalizeSeparator(std::string text)
{
    initializeDotSeparator();
    // Every dot or comma is turned into the host's separator, so "1.5" and "1,5" reach the host in
    // the same form.
    if (sHostUsesComma)
        std::replace(text.begin(), text.end(), '.', ',');
    else
        std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

} // namespace

// The next normalizeSeparator call asks the host again, picking up a changed number format.
void forgetDecimalSeparator() { sSeparatorKnown = false; }

SystemCore::OSFilePath Utilities::convertAIFilePathToOSFilePath(ai::FilePath const& path) const
{
    SystemCore::OSFilePath native;
    std::string const url = path.getAsURL().as_UTF8();
    // Only an absolute file URL names a file here; anything else (a relative host path becomes "file://name")
    // would otherwise read as the root folder.
    if (url.rfind("file:///", 0) != 0 && url.rfind("file://localhost/", 0) != 0) return native;
    native.convert(SystemCore::URLFilePath(url));
    return native;
}

ai::FilePath Utilities::convertOSFilePathToAIFilePath(SystemCore::OSFilePath const& path) const
{
    if (!path.isValid()) return ai::FilePath();
    std::string const posix = path.getOSPath(SystemCore::OSFilePath::kPOSIXPath);
    std::string const url = "file://" + SystemCore::Encodings::URLEncoder(true, true).process(posix);
    return ai::FilePath::fromURL(ai::UnicodeString(url));
}

std::string Utilities::convertAIFilePathToPOSIXPath(ai::FilePath const& path) const
{
    try {
        SPPlatformFileSpecification const file = path.getPlatformSpecification();
        // strnlen keeps the copy inside the fixed buffer even when no terminator is found in it.
        return std::string(file.path, ::strnlen(file.path, sizeof file.path));
    } catch (ai::Error const&) {
        // A path the host cannot give as a platform specification becomes an empty string rather
        // than an error.
        return std::string();
    }
}

std::string Utilities::sizeToUnitString(double millimetres) const
{
    ai::UnicodeString text;
    // Millimetres become points before the host formats them in its current measurement unit.
    if (sAIUser != nullptr) sAIUser->MeasurementToText(millimetres * kMillimetresToPoints, text.getRef());
    return text.as_UTF8();
}

std::string Utilities::percentageToUnitString(double fraction, unsigned long decimals) const
{
    ai::UnicodeString text;
    if (sAIUser != nullptr) sAIUser->NumberToText(fraction * 100.0, static_cast<ASInt16>(decimals), text.getRef());
    // The sign is added after the host's number: 0.125 with one decimal gives the host's "12.5"
    // text plus "%".
    return text.as_UTF8() + "%";
}

double Utilities::expressionStringToSize(std::string const& text) const
{
    std::string expression = normalizeSeparator(text);
    // Only digits, spaces and separators means no unit was typed, so the document's unit name is
    // appended and "12,5" is read in that unit.
    if (expression.find_first_not_of("0123456789 ,.") == std::string::npos) {
        ai::UnicodeString unit;
        if (sAIUser != nullptr) sAIUser->GetUnitsName(unit.getRef());
        expression += unit.as_UTF8();
    }
    AIReal value = 0;
    // The result is in points, bounded only by the full double range, and stays 0 when the suite
    // is missing.
    if (sAIUser != nullptr)
        sAIUser->EvaluateUnitExpression(ai::UnicodeString(expression).getRef(), kAIPointUnits, -1.7976931348623157e308,
                                        1.7976931348623157e308, 4, &value);
    return value;
}

double Utilities::expressionStringToPercentage(std::string const& text) const
{
    AIReal value = 0;
    if (sAIUser != nullptr) sAIUser->TextToNumber(ai::UnicodeString(normalizeSeparator(text)).getRef(), &value);
    // The host's number is read as a percentage: "25" becomes 0.25.
    return value / 100.0;
}

} // namespace Nimbrel::AIPluginCore
