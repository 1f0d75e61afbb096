// Collects the lines that the framework's logger writes while a LogCapture lives, as "LEVEL message".
#pragma once

#include "ExtenderCore/Logging.h"
#include "SystemCore/tests/Support/LogCapture.h"

namespace Nimbrel::ExtenderCore::Testing {

class LogCapture : public Nimbrel::Testing::LogCapture {
public:
    LogCapture() : Nimbrel::Testing::LogCapture(getLogger()) {}
};

} // namespace Nimbrel::ExtenderCore::Testing
