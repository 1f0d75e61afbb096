#include "Trevalis/Alert.h"

#include "Trevalis/private/Description.h"

#include <array>
#include <cstddef>

namespace Nimbrel::Trevalis::Alerts {
namespace {

// The texts of the severities, in the order of their values.
std::array<std::string, 4> const kSeverityNames{"Error", "Warning", "Info", "Ok"};

// The severity named exactly `text`, or nothing.
bool findSeverity(std::string const& text, Alert::Severity& severity)
{
    for (std::size_t i = 0; i < kSeverityNames.size(); ++i) {
        if (kSeverityNames[i] != text) continue;
        severity = static_cast<Alert::Severity>(i);
        return true;
    }
    return false;
}

} // namespace

Alert::Alert(std::string const& type, Severity severity) : mType(type), mSeverity(severity) {}

Alert::~Alert() = default;

std::string Alert::getDescription() const
{
    return describe(mType);
}

void Alert::addSelector(Selectors::SelectorPtr const& selector)
{
    mSelectors.push_back(selector);
}

void Alert::addAction(Actions::ActionPtr const& action)
{
    mActions.push_back(action);
}

void Alert::resetActionsAndSelectors()
{
    mSelectors.clear();
    mActions.clear();
}

std::string Alert::SeverityToString(Severity severity)
{
    auto const value = static_cast<std::int32_t>(severity);
    if (value < 0 || static_cast<std::size_t>(value) >= kSeverityNames.size()) return kSeverityNames[0];
    return kSeverityNames[static_cast<std::size_t>(value)];
}

Alert::Severity Alert::stringToSeverity(std::string const& text, bool& unknown)
{
    Severity severity = Severity::Error;
    std::size_t const first = text.find_first_not_of(' ');
    std::string const trimmed =
        first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    unknown = !findSeverity(text, severity) && !findSeverity(trimmed, severity);
    return unknown ? Severity::Error : severity;
}

} // namespace Nimbrel::Trevalis::Alerts
