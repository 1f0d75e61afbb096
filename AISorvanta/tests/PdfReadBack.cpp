/*
 * Opens a written PDF with qpdf and reads its optional-content groups from /OCProperties in the
 * catalog. groupSteps walks /OCGs and adds qpdfProcessingStep's reading of each group's object,
 * while hiddenGroups walks the default configuration's /OFF array. Each call parses the file
 * afresh.
 */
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

std::vector<std::string> hiddenGroups(std::filesystem::path const& file)
{
    QPDF pdf;
    pdf.processFile(file.string().c_str());
    std::vector<std::string> names;
    QPDFObjectHandle off = pdf.getRoot().getKey("/OCProperties").getKey("/D").getKey("/OFF");
    // A file whose default configuration has no /OFF array hides nothing, so the list is empty.
    if (off.isArray())
        for (QPDFObjectHandle group : off.aitems()) names.push_back(group.getKey("/Name").getUTF8Value());
    return names;
}

} // namespace Nimbrel::Testing
