// An alert: one finding of a rule, with a severity, the selectors that select the art it is about and the
// actions that repair it, each in the order added; the first action is the preferred fix. Its type identifier
// ("ALERT_PS_" and four digits) names the kind and is the key of its description; its instance ID is how
// panels refer to it.
// Held by shared pointer (AlertPtr); it keeps its actions and selectors alive. Type and severity never change.
#pragma once

#include "Trevalis/Action.h"
#include "Trevalis/InstanceID.h"
#include "Trevalis/Selector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Trevalis::Alerts {

class Alert {
public:
    // Lower is more severe; every aggregate takes the minimum. Texts "Error", "Warning", "Info", "Ok".
    enum class Severity : std::int32_t { Error = 0, Warning = 1, Info = 2, Ok = 3 };

    Alert(std::string const& type, Severity severity);
    virtual ~Alert();
    Alert(Alert const&) = delete;
    Alert& operator=(Alert const&) = delete;

    // The type translated in the framework's context, without arguments.
    virtual std::string getDescription() const;

    std::string const& getType() const { return mType; }
    Severity getSeverity() const { return mSeverity; }
    // Made on the first call, then kept.
    std::string const& getInstanceID() const { return mInstanceID.get(); }

    // ---- What the alert offers
    void addSelector(Selectors::SelectorPtr const& selector);
    Selectors::SelectorList const& getSelectors() const { return mSelectors; }
    void addAction(Actions::ActionPtr const& action);
    Actions::ActionList const& getActions() const { return mActions; }
    // Empties both lists; type, severity and instance ID stay.
    void resetActionsAndSelectors();

    // ---- Severity texts
    // "Error", "Warning", "Info" or "Ok"; a value outside the enumeration gives "Error".
    static std::string SeverityToString(Severity severity);
    // The severity whose text equals `text`, else whose text equals `text` with spaces trimmed from both ends
    // (case-sensitive), with `unknown` cleared; any other text gives Error with `unknown` set.
    static Severity stringToSeverity(std::string const& text, bool& unknown);

private:
    std::string mType;
    InstanceID mInstanceID;
    Severity mSeverity;
    Selectors::SelectorList mSelectors;
    Actions::ActionList mActions;
};

using AlertPtr = std::shared_ptr<Alert>;
using AlertList = std::vector<AlertPtr>;

} // namespace Nimbrel::Trevalis::Alerts
