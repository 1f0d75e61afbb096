/*
 * Keeps an alert's type and severity and the selectors and actions offered for it, in the order
 * they were added, and converts severities to and from their texts. Each conversion builds its own
 * name table.
 */
#include "Trevalis/Alert.h"

#include "SystemCore/EnumerationToString.h"
#include "Trevalis/private/Description.h"

namespace Nimbrel::Trevalis::Alerts {
namespace {

// The texts of the severities, in the order of their values; anything else is an Error.
SystemCore::EnumerationToString<Alert::Severity> severityNames()
{
    return SystemCore::EnumerationToString<Alert::Severity>("Error/Warning/Info/Ok", Alert::Severity::Error);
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

// Drops this alert's references to its selectors and actions. An object still held elsewhere, for
// instance by a report look-up result, lives on.
void Alert::resetActionsAndSelectors()
{
    mSelectors.clear();
    mActions.clear();
}

std::string Alert::SeverityToString(Severity severity)
{
    // A fresh table on each call, so conversions share no state between calls.
    auto names = severityNames();
    names.set(severity);
    return names.asString();
}

Alert::Severity Alert::stringToSeverity(std::string const& text, bool& unknown)
{
    auto names = severityNames();
    // unknown is taken from set's result before get is read, so a caller can tell an unmatched
    // text from a real Error.
    unknown = !names.set(text);
    return names.get();
}

} // namespace Nimbrel::Trevalis::Alerts
