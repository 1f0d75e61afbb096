// The program's only command: writes the processing steps of a commands file into the optional-content groups
// of the PDF files named on its command line, each as an incremental update of the file itself.
// Problems with one file are reported as status messages through the task face and the next file is taken.
// The commands file is read and checked whole before any PDF is opened; a commands file that cannot be read,
// is not JSON or holds malformed entries ends run() with an exception, every PDF untouched.
#pragma once

#include "CommandLineTools/ArgumentList.h"

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Kelvorn {

class SorvantaToPDF {
public:
    // Copies `arguments`: the global options followed by the command's own arguments.
    explicit SorvantaToPDF(CommandLineTools::ArgumentList const& arguments);
    ~SorvantaToPDF();

    // Carries out the command. True when every file was processed without a reported error (also when the
    // commands file holds no commands); false otherwise. Messages go to the task face's collector, progress to
    // its progress.
    bool run(SystemCore::TaskFace const& taskFace) const;

private:
    CommandLineTools::ArgumentList mArguments;
};

} // namespace Nimbrel::Kelvorn
