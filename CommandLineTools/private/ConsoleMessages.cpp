/*
 * Prints status messages to a Console, one line each, with a severity prefix such as "ERROR: "
 * composed around the message description. A message whose severity lies beyond the threshold is
 * dropped; the threshold is set at construction or by setMinimumSeverityForPrint. The default
 * console is the shared standard output.
 */
#include "CommandLineTools/ConsoleMessages.h"

#include "CommandLineTools/ArgumentList.h"
#include "SystemCore/ComposedFormattable.h"

#include <utility>

namespace Nimbrel::CommandLineTools {
namespace {

char const* prefixKey(SystemCore::StatusMessage::Severity severity)
{
    switch (severity) {
    case SystemCore::StatusMessage::kFatal: return "FATAL ERROR: %0";
    case SystemCore::StatusMessage::kSevere: return "SEVERE ERROR: %0";
    case SystemCore::StatusMessage::kError: return "ERROR: %0";
    case SystemCore::StatusMessage::kWarning: return "WARNING: %0";
    case SystemCore::StatusMessage::kInfo: return "INFO: %0";
    case SystemCore::StatusMessage::kVerbose: return "%0";
    }
    // Reached only for a value outside the listed severities, which is then printed as an error.
    return "ERROR: %0";
}

} // namespace

ConsoleMessages::ConsoleMessages(SystemCore::StatusMessage::Severity minimumSeverityForPrint)
    : ConsoleMessages(minimumSeverityForPrint, Console::standardOutput())
{
}

ConsoleMessages::ConsoleMessages(SystemCore::StatusMessage::Severity minimumSeverityForPrint,
                                 std::shared_ptr<Console> console)
    : mConsole(std::move(console)), mMinimumSeverityForPrint(minimumSeverityForPrint)
{
}

ConsoleMessages::~ConsoleMessages() { detachHelpers(); }

void ConsoleMessages::setMinimumSeverityForPrint(SystemCore::StatusMessage::Severity minimumSeverityForPrint)
{
    mMinimumSeverityForPrint = minimumSeverityForPrint;
}

SystemCore::StatusMessage::Severity ConsoleMessages::getMinimumSeverityForPrint() const
{
    return mMinimumSeverityForPrint;
}

void ConsoleMessages::addMessage(std::shared_ptr<SystemCore::StatusMessage> message)
{
    // A null message is ignored, and so is a severity value greater than the threshold; the
    // threshold value itself still prints.
    if (!message || message->getSeverity() > mMinimumSeverityForPrint) return;
    // The prefix key holds %0, where the added description goes when the line is formatted.
    SystemCore::ComposedFormattable line(prefixKey(message->getSeverity()), kLocalizationContext);
    line.add(message->getFormattableDescription());
    mConsole->writeLine(line.format());
}

} // namespace Nimbrel::CommandLineTools
