// What the simulated host writes when the user saves a document or writes a copy of it: by default nothing
// (the notifications alone, for tests that only follow them), or the document as a layered PDF (PdfWriter).
// DocumentActions asks this service before it sends the write notifications; a write that fails throws
// PdfWriteError, and then the document keeps its path and modified flag and nothing is notified.
#pragma once

#include "HostSim/Documents.h"
#include "HostSim/Host.h"

#include <string>

namespace Nimbrel::HostSim {

class Saving : public Service {
public:
    enum class Format {
        kNone, // no file is written
        kPdf,  // a layered PDF
    };

    void setFormat(Format format) { mFormat = format; }
    Format getFormat() const { return mFormat; }

    // Writes `document` to `path` in the chosen format.
    void write(Documents const& documents, Handle document, std::string const& path) const;

private:
    Format mFormat = Format::kNone;
};

} // namespace Nimbrel::HostSim
