/*
 * Reads an updated PDF back without the code under test. runCommand runs a shell command and keeps
 * its combined output and exit status, and quoted makes paths safe to pass to it.
 * qpdfCheckProblems and documentInformation run the qpdf and pdfinfo programs on that path.
 * qpdfProcessingStep and trailerLosses use qpdf as a library, and trailerLosses compares the old
 * and new trailers by way of lastStartXRef.
 */
#include "Kelvorn/tests/Support/PdfChecks.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace Nimbrel::Testing {

CommandOutput runCommand(std::string const& command)
{
    CommandOutput result;
    // Standard error is merged into the text. When popen fails, the result keeps status -1 and
    // empty text.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.text.append(buffer.data(), n);
    int const status = ::pclose(pipe);
    // A command ended by a signal also gives -1, the same as one that could not be started.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(std::filesystem::path const& path)
{
    std::string out = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int qpdfCheckProblems(std::filesystem::path const& path, std::string const& password)
{
    // The password option is added only when a password is given.
    CommandOutput const output =
        runCommand("qpdf --check " + (password.empty() ? "" : "--password=" + password + " ") + quoted(path));
    std::istringstream lines(output.text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("WARNING") != std::string::npos) ++count;
    // Exit code 3 means warnings only; anything else but 0 is an error.
    return output.status == 0 || output.status == 3 ? count : count + 1000;
}

std::string qpdfProcessingStep(std::filesystem::path const& path, int number)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.string().c_str());
    // The object is looked up at generation 0, the only generation TestPdf writes.
    QPDFObjectHandle metadata = pdf.getObjectByID(number, 0).getKey("/GTS_Metadata");
    if (!metadata.isDictionary()) return "no metadata";
    std::string out;
    for (char const* key : {"/GTS_ProcStepsGroup", "/GTS_ProcStepsType", "/GWG__ProcStepsColorant"}) {
        QPDFObjectHandle value = metadata.getKey(key);
        if (!out.empty()) out += "|";
        // A name loses its leading slash, a missing key shows "-", and any other value shows "?"
        // followed by its syntax. A string colorant therefore stands out from a name.
        out += value.isName() ? value.getName().substr(1) : value.isNull() ? "-" : "?" + value.unparse();
    }
    return out;
}

long long lastStartXRef(std::string const& bytes)
{
    std::size_t const at = bytes.rfind("startxref");
    // The last "startxref" is the newest section's. stoll skips the newline after the 9-letter
    // keyword and reads the offset; -1 is returned when the keyword is absent.
    return at == std::string::npos ? -1 : std::stoll(bytes.substr(at + 9));
}

namespace {

// The lines of pdfinfo that show the document information dictionary and the encryption.
std::string documentInformation(std::filesystem::path const& path)
{
    static char const* const kShown[] = {"Title:",    "Subject:",      "Keywords:", "Author:",          "Creator:",
                                         "Producer:", "CreationDate:", "ModDate:",  "Custom Metadata:", "Encrypted:"};
    CommandOutput const output = runCommand("pdfinfo " + quoted(path));
    std::istringstream lines(output.text);
    // The exit status leads the text, so a pdfinfo failure on one file but not the other also
    // shows as a difference.
    std::string shown = "exit " + std::to_string(output.status) + "\n";
    for (std::string line; std::getline(lines, line);)
        for (char const* start : kShown)
            if (line.starts_with(start)) shown += line + "\n";
    return shown;
}

} // namespace

std::string trailerLosses(std::filesystem::path const& original, std::filesystem::path const& updated)
{
    QPDF before;
    before.setSuppressWarnings(true);
    before.processFile(original.string().c_str());
    QPDF after;
    after.setSuppressWarnings(true);
    after.processFile(updated.string().c_str());
    // qpdf keeps the trailer of the newest section only.
    QPDFObjectHandle old = before.getTrailer();
    QPDFObjectHandle now = after.getTrailer();

    std::string losses;
    // The new /Prev must equal the original file's last startxref, the offset of the section the
    // update was appended after.
    long long const oldSection = lastStartXRef(readFileBytes(original));
    if (!now.getKey("/Prev").isInteger() || now.getKey("/Prev").getIntValue() != oldSection)
        losses += "/Prev is " + now.getKey("/Prev").unparse() + ", not the old section at " +
                  std::to_string(oldSection) + "\n";
    // /Size may grow with the appended objects but never shrink.
    if (!now.getKey("/Size").isInteger() || now.getKey("/Size").getIntValue() < old.getKey("/Size").getIntValue())
        losses += "/Size is " + now.getKey("/Size").unparse() + ", less than " + old.getKey("/Size").unparse() + "\n";
    // These keys are compared as written, so a reference such as "1 0 R" must stay the same text,
    // and a missing key must stay missing.
    for (char const* key : {"/Root", "/Info", "/Encrypt"})
        if (now.getKey(key).unparse() != old.getKey(key).unparse())
            losses += std::string(key) + " is " + now.getKey(key).unparse() + ", was " + old.getKey(key).unparse() + "\n";
    QPDFObjectHandle oldID = old.getKey("/ID");
    QPDFObjectHandle newID = now.getKey("/ID");
    // Checked only when the old trailer had an /ID. The new one must be a two-element array whose
    // first element is unchanged; the second element may change.
    if (oldID.isArray() && (!newID.isArray() || newID.getArrayNItems() != 2 ||
                            newID.getArrayItem(0).unparse() != oldID.getArrayItem(0).unparse()))
        losses += "/ID is " + newID.unparse() + ", was " + oldID.unparse() + "\n";

    std::string const shownBefore = documentInformation(original);
    std::string const shownAfter = documentInformation(updated);
    if (shownAfter != shownBefore) losses += "pdfinfo shows\n" + shownAfter + "instead of\n" + shownBefore;
    return losses;
}

} // namespace Nimbrel::Testing
