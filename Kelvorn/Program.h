// The Kelvorn program: reads the command line, sets up logging, the console front end and the task face,
// and runs the commands one after another. main() only hands over its arguments and, however the run ends, shuts
// logging down (SystemCore::Logging::shutDown).
//
// Exit codes: 0 when nothing went wrong; 2 when the commands ran but one reported a failure (a file not
// found or not updated, a missing commands file, ...); 1 when an exception left a command (the commands
// after it do not run) or the set-up. Problems the user should see are printed on standard output.
// The program never reads standard input. It ignores SIGXFSZ: a PDF that would grow beyond the file-size limit
// is cut back to its original bytes and reported as not updated.
#pragma once

#include "CommandLineTools/ArgumentList.h"

namespace Nimbrel::Kelvorn {

class Program {
public:
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitException = 1;
    static constexpr int kExitCommandFailed = 2;

    // The only command word.
    static constexpr char kSorvantaToPDF[] = "SorvantaToPDF";

    explicit Program(CommandLineTools::ArgumentList const& arguments);

    // Runs the whole program once and returns the exit code. Catches every exception.
    int run();

private:
    int runCommands();

    CommandLineTools::ArgumentList mArguments;
};

} // namespace Nimbrel::Kelvorn
