// Small conversions between the host's and the system's values: host file paths and native paths, and
// number and measurement texts in the user's notation and units.
// The path conversions throw ai::Error when a host call fails. The number and measurement operations do not
// look at the host's codes: a refused call leaves its text empty or its value 0.
// Host main thread only (the decimal separator is remembered process-wide without a lock).
#pragma once

#include "HostSDK/AIFilePath.h"
#include "SystemCore/OSFilePath.h"

#include <string>

namespace Nimbrel::AIPluginCore {

class Utilities {
public:
    Utilities() = default;

    // The native path of a host path (through its file URL); an invalid path when the URL names no local item.
    SystemCore::OSFilePath convertAIFilePathToOSFilePath(ai::FilePath const& path) const;
    // The host path of a native path; the empty host path for an invalid one.
    ai::FilePath convertOSFilePathToAIFilePath(SystemCore::OSFilePath const& path) const;
    // The POSIX path of a host path byte for byte, from the host's native file record: also a path that the
    // item-name rules refuse (a name holding ":" or bytes that are not UTF-8), for which
    // convertAIFilePathToOSFilePath gives an invalid path. Empty for the empty host path or when the host fails.
    std::string convertAIFilePathToPOSIXPath(ai::FilePath const& path) const;

    // A length in millimetres as the host writes it in the current units, e.g. "72 pt" for 25.4.
    std::string sizeToUnitString(double millimetres) const;
    // fraction x 100 with `decimals` decimal places, followed by "%".
    std::string percentageToUnitString(double fraction, unsigned long decimals) const;
    // The value of a length text in points; a text of only digits, blanks and separators is taken in the
    // current unit.
    double expressionStringToSize(std::string const& text) const;
    // A percentage text as a fraction (divided by 100).
    double expressionStringToPercentage(std::string const& text) const;
};

} // namespace Nimbrel::AIPluginCore
