// The console front end for status messages: prints each message whose severity is at most the minimum as
// one line on standard output, prefixed by its severity ("FATAL ERROR: ", "SEVERE ERROR: ", "ERROR: ",
// "WARNING: ", "INFO: ", none for verbose; the prefixes are translated in the context
// "com.nimbrel.commandlinetools"). Messages are printed at once and never kept: getMessages() stays empty.
// A message always gets a line of its own, also while a progress line is shown on the same console.
#pragma once

#include "CommandLineTools/Console.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageFlushingCollector.h"

#include <memory>

namespace Nimbrel::CommandLineTools {

class ConsoleMessages : public SystemCore::StatusMessageFlushingCollector {
public:
    // Writes to the standard output's console.
    explicit ConsoleMessages(SystemCore::StatusMessage::Severity minimumSeverityForPrint);
    // Writes to `console` (shared with the progress front end).
    ConsoleMessages(SystemCore::StatusMessage::Severity minimumSeverityForPrint, std::shared_ptr<Console> console);
    ~ConsoleMessages() override;

    // Messages graver than or equal to this (numerically at most it) are printed.
    void setMinimumSeverityForPrint(SystemCore::StatusMessage::Severity minimumSeverityForPrint);
    SystemCore::StatusMessage::Severity getMinimumSeverityForPrint() const;

    // Prints the message when its severity is at most the minimum; a null message is ignored.
    void addMessage(std::shared_ptr<SystemCore::StatusMessage> message) override;

private:
    std::shared_ptr<Console> mConsole;
    SystemCore::StatusMessage::Severity mMinimumSeverityForPrint;
};

} // namespace Nimbrel::CommandLineTools
