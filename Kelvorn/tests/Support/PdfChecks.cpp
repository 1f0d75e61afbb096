#include "Kelvorn/tests/Support/PdfChecks.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace Nimbrel::Testing {

CommandOutput runCommand(std::string const& command)
{
    CommandOutput result;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.text.append(buffer.data(), n);
    int const status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(std::filesystem::path const& path)
{
    std::string out = "'";
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int qpdfCheckProblems(std::filesystem::path const& path, std::string const& password)
{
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
    QPDFObjectHandle metadata = pdf.getObjectByID(number, 0).getKey("/GTS_Metadata");
    if (!metadata.isDictionary()) return "no metadata";
    std::string out;
    for (char const* key : {"/GTS_ProcStepsGroup", "/GTS_ProcStepsType", "/GWG__ProcStepsColorant"}) {
        QPDFObjectHandle value = metadata.getKey(key);
        if (!out.empty()) out += "|";
        out += value.isName() ? value.getName().substr(1) : value.isNull() ? "-" : "?" + value.unparse();
    }
    return out;
}

long long lastStartXRef(std::string const& bytes)
{
    std::size_t const at = bytes.rfind("startxref");
    return at == std::string::npos ? -1 : std::stoll(bytes.substr(at + 9));
}

} // namespace Nimbrel::Testing
