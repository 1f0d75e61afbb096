#include "CommandLineTools/ArgumentList.h"
#include "Kelvorn/Program.h"
#include "SystemCore/Logging.h"

int main(int argc, char** argv)
{
    int exitCode = Nimbrel::Kelvorn::Program::kExitException;
    try {
        exitCode = Nimbrel::Kelvorn::Program(Nimbrel::CommandLineTools::ArgumentList(argc, argv)).run();
    } catch (...) {
    }
    // Whatever the way out: an appender still at work while the program ends (an asynchronous one, say) could
    // crash it or lose its last lines.
    Nimbrel::SystemCore::Logging::shutDown();
    return exitCode;
}
