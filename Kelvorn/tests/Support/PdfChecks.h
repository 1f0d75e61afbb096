// Independent read-backs of an updated PDF for the tests: qpdf as a library, and the programs qpdf, pdfinfo and
// mutool run on the file.
#pragma once

#include <qpdf/QPDF.hh>

#include <filesystem>
#include <string>

namespace Nimbrel::Testing {

struct CommandOutput {
    int status = -1;
    std::string text; // standard output and standard error together
};

// Runs `command` through the shell.
CommandOutput runCommand(std::string const& command);
// The file's path quoted for the shell.
std::string quoted(std::filesystem::path const& path);

// Warnings that "qpdf --check" prints, plus 1000 when it finds errors.
int qpdfCheckProblems(std::filesystem::path const& path, std::string const& password = "");

// The processing-step keys of group `number` as qpdf reads them from the file: "group|type|colorant", values
// being the decoded names (or "-" for a missing key); "no metadata" when the group has none.
std::string qpdfProcessingStep(std::filesystem::path const& path, int number);

// The startxref offset at the end of the file.
long long lastStartXRef(std::string const& bytes);

// What `updated`, the file `original` after an update appended a section, lost of what the old section's trailer
// held, one line each; empty when nothing. The new trailer must point (/Prev) to the old section, count no fewer
// objects (/Size), keep /Root, /Info and /Encrypt as they were and /ID with its first element, and pdfinfo must
// show the same document information (title, author, dates, encryption ...) as before.
std::string trailerLosses(std::filesystem::path const& original, std::filesystem::path const& updated);

} // namespace Nimbrel::Testing
