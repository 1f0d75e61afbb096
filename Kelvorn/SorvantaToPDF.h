// The program's only command: writes the processing steps of a commands file into the optional-content groups
// of the PDF files named on its command line, each as an incremental update of the file itself.
// Problems with one file are reported as status messages naming the file and why, and the next file is taken;
// so are a folder that cannot be listed and a pattern that matches nothing.
// The commands file is read and checked whole before any PDF is opened and before the progress begins; a
// commands file that cannot be read, is not JSON or holds malformed entries is reported as an error naming the
// file and what is wrong with it, and run() then throws CommandsFileError, every PDF untouched.
#pragma once

#include "CommandLineTools/ArgumentList.h"
#include "SystemCore/Exceptions.h"

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Kelvorn {

// A commands file that cannot be used. The text says what is wrong: why it could not be read, where it is not
// JSON, or which entry is missing or of the wrong type. SorvantaToPDF::run() has reported it through the task
// face when it lets one leave.
class CommandsFileError : public SystemCore::Exceptions::Exception {
public:
    using SystemCore::Exceptions::Exception::Exception;
};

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
