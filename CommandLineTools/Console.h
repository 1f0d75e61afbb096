// Standard output as the program's console: whole lines (messages, the progress's start and end lines) and one
// progress line, which never share a line.
// On a terminal the progress line is drawn in place and ends in a carriage return; a whole line first blanks
// it out and then draws it again below itself, so the progress stays the last thing on screen. Anywhere else
// (a file, a pipe) the progress is written as whole lines as well, ending in a line feed and without trailing
// blanks, and only when it says something new, so that the output reads as a plain log. Whether the output is
// a terminal is asked once, when the console is made.
// Every text is written with its control characters but the tab escaped ("\n", "\x1B", ...; see
// UTFSupport::escapeControlCharacters), so a name can neither break a line nor act on a terminal.
// Write errors of the stream are not reported: the console is where they would be reported.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace Nimbrel::CommandLineTools {

class Console {
public:
    // Writes to `stream` (borrowed; it must outlive the console); `terminal` tells which form to write.
    Console(std::FILE* stream, bool terminal);

    // The console over the process's standard output, a terminal when isatty() says so. Made on first use and
    // shared by every console front end that is not given one of its own.
    static std::shared_ptr<Console> const& standardOutput();

    bool isTerminal() const { return mTerminal; }

    // Writes `text` and a line feed on a line of its own. On a terminal a progress line on screen is blanked
    // out first and drawn again after the text.
    void writeLine(std::string const& text);
    // Shows `line` as the progress line: in place on a terminal (followed by a carriage return), else as a
    // whole line without its trailing blanks, unless it is the progress line written last.
    void drawProgress(std::string const& line);
    // Takes the progress line off the screen of a terminal and forgets it, so that the next whole line is not
    // followed by it; elsewhere only forgets it, so that the next progress line is written whatever it says.
    void clearProgress();

private:
    void blankOutProgress();

    std::FILE* mStream;
    bool mTerminal;
    // The progress line on screen of a terminal, or the one written last elsewhere; empty when there is none.
    std::string mProgressLine;
};

// The number of characters of UTF-8 text, which is its width on the console: a byte that does not continue a
// UTF-8 sequence starts a character.
std::size_t characterCount(std::string const& text);

} // namespace Nimbrel::CommandLineTools
