/*
 * Writes a document to a path as PDF when the PDF format is set; any other format writes nothing.
 */
#include "HostSim/Saving.h"

#include "HostSim/PdfWriter.h"

namespace Nimbrel::HostSim {

void Saving::write(Documents const& documents, Handle document, std::string const& path) const
{
    if (mFormat == Format::kPdf) PdfWriter::write(documents, document, path);
}

} // namespace Nimbrel::HostSim
