/*
 * Implements the user, preference and document-view suites of the simulated host over its User,
 * Preferences and DocumentViews services. A plug-in's calls leave state a test can inspect instead
 * of showing anything. Each entry point runs inside Host::call under its suite and function name
 * and returns an ASErr. Measurements pass between points and the user's unit through
 * pointsPerUnit. Text goes out through formatNumber and comes in through parseNumber, both in the
 * user's decimal notation. Preferences live in one map keyed by prefix and key, and a getter
 * refuses a value stored as another type.
 */
#include "HostSim/User.h"

#include "HostSDK/AIDocumentViewSuite.h"
#include "HostSDK/AIPreferenceSuite.h"
#include "HostSDK/AIUserSuite.h"
#include "HostSim/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Nimbrel::HostSim {
namespace {

// Points per unit.
double pointsPerUnit(std::string const& unit)
{
    // Only these four unit names are known; any other, including an empty one, throws. Example: mm
    // gives 72 / 25.4 ≈ 2.8346 points per millimetre.
    if (unit == "pt") return 1.0;
    if (unit == "mm") return 72.0 / 25.4;
    if (unit == "cm") return 72.0 / 2.54;
    if (unit == "in") return 72.0;
    throw HostError(kBadParameterErr);
}

// A number with `decimals` places in the user's notation; `trim` drops trailing zeros (and a bare separator).
std::string formatNumber(User const& user, double value, int decimals, bool trim)
{
    char buffer[64];
    // Decimals are clamped to 0..15 before they reach the format, whatever the caller passed.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 15), value);
    std::string text = buffer;
    // Trimming runs only when a point was printed. With 0 decimals, 100 keeps its zeros. With 3
    // decimals, 25.400 becomes 25.4 and 2.000 becomes 2.
    if (trim && text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // The separator is swapped last, after trimming has searched for '.'.
    if (user.decimalSeparator == ',') std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Reads a number in the user's notation from the start of `text`; the rest (blanks trimmed) goes to `rest`.
// Throws HostError(kBadParameterErr) when there is no number.
double parseNumber(User const& user, std::string text, std::string& rest)
{
    // Text holding the separator the user does not use is refused outright. With ',' as separator,
    // 1.5 fails while 1,5 is read as 1.5, because the commas are then turned into '.' for strtod.
    char const other = user.decimalSeparator == ',' ? '.' : ',';
    if (text.find(other) != std::string::npos) throw HostError(kBadParameterErr);
    std::replace(text.begin(), text.end(), ',', '.');
    // Only leading spaces are skipped here; an empty or all-blank text throws.
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) throw HostError(kBadParameterErr);
    char const* begin = text.c_str() + start;
    char* end = nullptr;
    double const value = std::strtod(begin, &end);
    // strtod leaves end at begin when nothing numeric was read, for example for mm alone.
    if (end == begin) throw HostError(kBadParameterErr);
    // What follows the number, trimmed of spaces at both ends, is the unit for
    // EvaluateUnitExpression and must be empty for TextToNumber. For 10 mm, rest becomes mm.
    rest = end;
    rest.erase(0, rest.find_first_not_of(' '));
    rest.erase(rest.find_last_not_of(' ') + 1);
    return value;
}

User& user(Host& host) { return host.service<User>(); }

ASErr UpdateProgress(ASInt32 current, ASInt32 maximum)
{
    return Host::call(kAIUserSuite, "UpdateProgress", [&](Host& host) -> ASErr {
        // current must lie in 0..maximum and maximum must be positive, so 0 of 0 is refused while
        // 5 of 5 is accepted. Each accepted call opens the progress and counts one update.
        if (maximum <= 0 || current < 0 || current > maximum) return kBadParameterErr;
        auto& progress = user(host).progress;
        progress.open = true;
        progress.current = current;
        progress.maximum = maximum;
        ++progress.updates;
        return kNoErr;
    });
}

ASErr SetProgressText(AIUnicodeStringRef text)
{
    return Host::call(kAIUserSuite, "SetProgressText", [&](Host& host) -> ASErr {
        user(host).progress.text = host.service<Strings>().getUTF8(text);
        return kNoErr;
    });
}

ASErr CloseProgress()
{
    return Host::call(kAIUserSuite, "CloseProgress", [&](Host& host) -> ASErr {
        auto& progress = user(host).progress;
        progress.open = false;
        // Counted even when no progress was open.
        ++progress.closes;
        return kNoErr;
    });
}

ASErr ErrorAlert(AIUnicodeStringRef text)
{
    return Host::call(kAIUserSuite, "ErrorAlert", [&](Host& host) -> ASErr {
        // Alerts are only recorded, in call order, tagged error or warning.
        user(host).alerts.push_back({"error", host.service<Strings>().getUTF8(text)});
        return kNoErr;
    });
}

ASErr WarningAlert(AIUnicodeStringRef text)
{
    return Host::call(kAIUserSuite, "WarningAlert", [&](Host& host) -> ASErr {
        user(host).alerts.push_back({"warning", host.service<Strings>().getUTF8(text)});
        return kNoErr;
    });
}

ASErr GetUnitsName(AIUnicodeStringRef name)
{
    return Host::call(kAIUserSuite, "GetUnitsName", [&](Host& host) -> ASErr {
        host.service<Strings>().setUTF8(name, user(host).units);
        return kNoErr;
    });
}

ASErr MeasurementToText(AIReal points, AIUnicodeStringRef text)
{
    return Host::call(kAIUserSuite, "MeasurementToText", [&](Host& host) -> ASErr {
        User const& u = user(host);
        // Points are converted to the user's unit, printed with 3 decimals, trimmed, and followed
        // by the unit name. Example: 72 points with units mm gives 25.400, trimmed to 25.4, so
        // 25.4 mm, or 25,4 mm with a comma separator.
        host.service<Strings>().setUTF8(text, formatNumber(u, points / pointsPerUnit(u.units), 3, true) + " " + u.units);
        return kNoErr;
    });
}

ASErr NumberToText(AIReal value, ASInt16 decimals, AIUnicodeStringRef text)
{
    return Host::call(kAIUserSuite, "NumberToText", [&](Host& host) -> ASErr {
        if (decimals < 0) return kBadParameterErr;
        // Trailing zeros are kept here: 2.5 with 3 decimals reads 2.500.
        host.service<Strings>().setUTF8(text, formatNumber(user(host), value, decimals, false));
        return kNoErr;
    });
}

ASErr EvaluateUnitExpression(AIUnicodeStringRef text, ASInt32 unitFormat, AIReal minimum, AIReal maximum,
                             ASInt16 decimals, AIReal* value)
{
    return Host::call(kAIUserSuite, "EvaluateUnitExpression", [&](Host& host) -> ASErr {
        // Only point units are accepted for the result, and an inverted range is refused.
        if (unitFormat != kAIPointUnits || value == nullptr || decimals < 0 || minimum > maximum)
            return kBadParameterErr;
        User const& u = user(host);
        std::string unit;
        double const number = parseNumber(u, host.service<Strings>().getUTF8(text), unit);
        // A number without a unit is taken in the user's units. Example: 10 mm with decimals 2 and
        // range 0..100 gives 10 × 2.8346 = 28.3465 points, inside the range. Scaled by 100 and
        // rounded, that is 2835, so the result is 28.35.
        double const points = std::clamp(number * pointsPerUnit(unit.empty() ? u.units : unit), minimum, maximum);
        double const scale = std::pow(10.0, decimals);
        *value = std::round(points * scale) / scale;
        return kNoErr;
    });
}

ASErr TextToNumber(AIUnicodeStringRef text, AIReal* value)
{
    return Host::call(kAIUserSuite, "TextToNumber", [&](Host& host) -> ASErr {
        if (value == nullptr) return kBadParameterErr;
        std::string rest;
        double const number = parseNumber(user(host), host.service<Strings>().getUTF8(text), rest);
        // Anything after the number, such as a unit, makes the text refused.
        if (!rest.empty()) return kBadParameterErr;
        *value = number;
        return kNoErr;
    });
}

// ---- Preferences ----

template <typename T>
ASErr getPreference(char const* function, char const* prefix, char const* key, T* value)
{
    return Host::call(kAIPreferenceSuite, function, [&](Host& host) -> ASErr {
        if (prefix == nullptr || key == nullptr || value == nullptr) return kBadParameterErr;
        auto const& values = host.service<Preferences>().values;
        auto it = values.find({prefix, key});
        // A missing key answers kNoSuchKeyErr and a key holding another type answers
        // kBadParameterErr. In both cases value is left untouched.
        if (it == values.end()) return kNoSuchKeyErr;
        T const* stored = std::get_if<T>(&it->second);
        if (stored == nullptr) return kBadParameterErr;
        *value = *stored;
        return kNoErr;
    });
}

template <typename T>
ASErr putPreference(char const* function, char const* prefix, char const* key, T value)
{
    return Host::call(kAIPreferenceSuite, function, [&](Host& host) -> ASErr {
        if (prefix == nullptr || key == nullptr) return kBadParameterErr;
        // Overwrites whatever the key held, of any type, so a key can change type between puts.
        host.service<Preferences>().values[{prefix, key}] = value;
        return kNoErr;
    });
}

ASErr GetUnicodeStringPreference(char const* prefix, char const* key, AIUnicodeStringRef value)
{
    return Host::call(kAIPreferenceSuite, "GetUnicodeStringPreference", [&](Host& host) -> ASErr {
        if (prefix == nullptr || key == nullptr) return kBadParameterErr;
        auto const& values = host.service<Preferences>().values;
        auto it = values.find({prefix, key});
        if (it == values.end()) return kNoSuchKeyErr;
        std::string const* stored = std::get_if<std::string>(&it->second);
        if (stored == nullptr) return kBadParameterErr;
        // The text is written into the caller's string only once both the key and its type match.
        host.service<Strings>().setUTF8(value, *stored);
        return kNoErr;
    });
}

ASErr PutUnicodeStringPreference(char const* prefix, char const* key, AIUnicodeStringRef value)
{
    return Host::call(kAIPreferenceSuite, "PutUnicodeStringPreference", [&](Host& host) -> ASErr {
        if (prefix == nullptr || key == nullptr) return kBadParameterErr;
        host.service<Preferences>().values[{prefix, key}] = host.service<Strings>().getUTF8(value);
        return kNoErr;
    });
}

ASErr GetIntegerPreference(char const* prefix, char const* key, ASInt32* value)
{
    return getPreference("GetIntegerPreference", prefix, key, value);
}
ASErr PutIntegerPreference(char const* prefix, char const* key, ASInt32 value)
{
    return putPreference("PutIntegerPreference", prefix, key, value);
}
ASErr GetRealPreference(char const* prefix, char const* key, AIReal* value)
{
    return getPreference("GetRealPreference", prefix, key, value);
}
ASErr PutRealPreference(char const* prefix, char const* key, AIReal value)
{
    return putPreference("PutRealPreference", prefix, key, value);
}
ASErr GetBooleanPreference(char const* prefix, char const* key, ASBoolean* value)
{
    bool stored = false;
    // The stored type is bool. A null value pointer is passed on as null so getPreference refuses
    // it, and value is written only on success.
    ASErr const result = getPreference("GetBooleanPreference", prefix, key, value == nullptr ? nullptr : &stored);
    if (result == kNoErr) *value = stored;
    return result;
}
ASErr PutBooleanPreference(char const* prefix, char const* key, ASBoolean value)
{
    // Any nonzero value is stored as true.
    return putPreference("PutBooleanPreference", prefix, key, value != 0);
}

// ---- Document view ----

ASErr ArtworkPointToViewPoint(AIDocumentViewHandle view, AIRealPoint const* artwork, AIPoint* point)
{
    return Host::call(kAIDocumentViewSuite, "ArtworkPointToViewPoint", [&](Host& host) -> ASErr {
        // Only the null handle, standing for the current view, is accepted; any other handle is
        // refused.
        if (view != nullptr) return kBadHandleErr; // only the current view exists
        if (artwork == nullptr || point == nullptr) return kBadParameterErr;
        auto const& views = host.service<DocumentViews>();
        // Artwork v grows upward and view v grows downward, hence the flipped subtraction on the
        // second axis; both results round to the nearest integer. Example: origin (100, 500), zoom
        // 2 and artwork (150, 400) give view (100, 200).
        point->h = static_cast<ASInt32>(std::lround((artwork->h - views.origin.h) * views.zoom));
        point->v = static_cast<ASInt32>(std::lround((views.origin.v - artwork->v) * views.zoom));
        return kNoErr;
    });
}

// Positional initialisers, so the order must match the fields of each suite struct.
AIUserSuite const kUserTable = {UpdateProgress,    SetProgressText, CloseProgress,         ErrorAlert,
                                WarningAlert,      GetUnitsName,    MeasurementToText,     NumberToText,
                                EvaluateUnitExpression, TextToNumber};
AIPreferenceSuite const kPreferenceTable = {GetUnicodeStringPreference, PutUnicodeStringPreference,
                                            GetIntegerPreference,       PutIntegerPreference,
                                            GetRealPreference,          PutRealPreference,
                                            GetBooleanPreference,       PutBooleanPreference};
AIDocumentViewSuite const kDocumentViewTable = {ArtworkPointToViewPoint};

void install(Host& host)
{
    host.suites().add(kAIUserSuite, kAIUserSuiteVersion, &kUserTable);
    host.suites().add(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &kPreferenceTable);
    host.suites().add(kAIDocumentViewSuite, kAIDocumentViewSuiteVersion, &kDocumentViewTable);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
