// The simulated host's user side ("AI User Suite"), the preference file ("AI Preference Suite") and the
// current document view ("AI Document View Suite") as far as the plug-in foundation uses them.
// Tests read the progress bar and the alerts the plug-in showed, and set the user's units and decimal
// separator and the view's origin and zoom.
#pragma once

#include "HostSDK/ASTypes.h"
#include "HostSim/Host.h"

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Nimbrel::HostSim {

class User : public Service {
public:
    struct Progress {
        bool open = false;
        ASInt32 current = 0;
        ASInt32 maximum = 0;
        std::string text;
        // How often the bar was updated, and closed.
        int updates = 0;
        int closes = 0;
    };
    struct Alert {
        std::string kind; // "error" or "warning"
        std::string text;
    };

    Progress progress;
    std::vector<Alert> alerts;
    // The current unit: "pt", "mm", "cm" or "in".
    std::string units = "pt";
    // The user's decimal separator: '.' or ','.
    char decimalSeparator = '.';
};

class Preferences : public Service {
public:
    using Value = std::variant<std::string, ASInt32, AIReal, bool>;
    // Values by prefix and key; strings as UTF-8.
    std::map<std::pair<std::string, std::string>, Value> values;
};

class DocumentViews : public Service {
public:
    // A view point is (artwork h - origin h, origin v - artwork v) times the zoom, rounded.
    AIRealPoint origin{0, 0};
    AIReal zoom = 1;
};

} // namespace Nimbrel::HostSim
