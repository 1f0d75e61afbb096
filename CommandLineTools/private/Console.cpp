/*
 * Writes ordinary lines and one self-overwriting progress line to a stdio stream. On a terminal
 * the progress line ends in a carriage return. Before an ordinary line is written it is blanked
 * with spaces, then drawn again below that line. Elsewhere each new progress text becomes a line
 * of its own. mProgressLine holds the escaped text last drawn, and blankOutProgress sizes its
 * spaces by it.
 */
#include "CommandLineTools/Console.h"

#include "SystemCore/UTFSupport.h"

#include <unistd.h>

namespace Nimbrel::CommandLineTools {

Console::Console(std::FILE* stream, bool terminal) : mStream(stream), mTerminal(terminal) {}

std::shared_ptr<Console> const& Console::standardOutput()
{
    static std::shared_ptr<Console> const console =
        std::make_shared<Console>(stdout, ::isatty(STDOUT_FILENO) == 1);
    return console;
}

void Console::writeLine(std::string const& text)
{
    blankOutProgress();
    std::string const line = SystemCore::UTFSupport::escapeControlCharacters(text);
    std::fwrite(line.data(), 1, line.size(), mStream);
    std::fputc('\n', mStream);
    if (mTerminal && !mProgressLine.empty()) {
        std::fputs(mProgressLine.c_str(), mStream);
        std::fputc('\r', mStream);
    }
    std::fflush(mStream);
}

void Console::drawProgress(std::string const& text)
{
    std::string const line = SystemCore::UTFSupport::escapeControlCharacters(text);
    if (mTerminal) {
        std::fputs(line.c_str(), mStream);
        std::fputc('\r', mStream);
        mProgressLine = line;
    } else {
        // A log line that repeats the one before tells nothing new.
        std::string const trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
        if (trimmed == mProgressLine) return;
        std::fputs(trimmed.c_str(), mStream);
        std::fputc('\n', mStream);
        mProgressLine = trimmed;
    }
    std::fflush(mStream);
}

void Console::clearProgress()
{
    blankOutProgress();
    mProgressLine.clear();
    std::fflush(mStream);
}

void Console::blankOutProgress()
{
    if (!mTerminal || mProgressLine.empty()) return;
    std::fputs(std::string(characterCount(mProgressLine), ' ').c_str(), mStream);
    std::fputc('\r', mStream);
}

std::size_t characterCount(std::string const& text)
{
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace Nimbrel::CommandLineTools
