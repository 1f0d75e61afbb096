#include "AISorvanta/tests/PdfReadBack.h"

#include "Kelvorn/tests/Support/PdfChecks.h"

#include <qpdf/QPDF.hh>

namespace Nimbrel::Testing {

std::vector<std::string> groupSteps(std::filesystem::path const& file)
{
    QPDF pdf;
    pdf.processFile(file.string().c_str());
    std::vector<std::string> steps;
    for (QPDFObjectHandle group : pdf.getRoot().getKey("/OCProperties").getKey("/OCGs").aitems())
        steps.push_back(group.getKey("/Name").getUTF8Value() + ": " + qpdfProcessingStep(file, group.getObjectID()));
    return steps;
}

} // namespace Nimbrel::Testing
