// Writes an open document of the simulated host as a layered PDF, as the host does when a document is saved or
// a copy of it is written in PDF form.
// The file has one page of the document's page size. Each layer becomes one optional-content group named by
// the layer's title (a text string: PDFDocEncoding when it fits, else UTF-16 with a byte-order mark), listed
// top layer first; a hidden layer's group starts off. Each art leaf is drawn inside the marked content of its
// layer as the rectangle of its bounds, filled and stroked with its paint: grey, four-colour and three-colour
// in the device spaces, spot and registration colours as Separation spaces whose alternate is the custom
// colour's own space, a process custom colour as its own values at its tint, a gradient with its first stop.
// An art style's fields are painted in place of the fill and stroke; a text object paints the fill and
// stroke of each run. Patterns, "none" and unknown colours paint nothing; clipping is not applied.
// The file is written as the host saves (replaceFile): through a link to the file it names, never onto a folder,
// FIFO or device, never over a file the user may not write, keeping the permission bits, owner and group of the
// file it replaces; a failed write leaves what was there before. A number that a PDF cannot hold (not finite,
// or too large to write), or a spot colour whose name holds a NUL byte (which no PDF name can hold), fails the
// write; every other byte of a colorant's name that a name may not hold as itself is written escaped ("#23" for
// "#"). The output is deterministic: the same document gives the same bytes.
// Errors: PdfWriteError naming the file; nothing is left behind but the file as it was.
#pragma once

#include "HostSim/Documents.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Nimbrel::HostSim {

class PdfWriteError : public std::runtime_error {
public:
    explicit PdfWriteError(std::string const& message) : std::runtime_error(message) {}
};

class PdfWriter {
public:
    // Writes `document` to `file`. Throws PdfWriteError ("<file>: not an open document", "<file>: cannot be
    // written: <reason>").
    static void write(Documents const& documents, Handle document, std::filesystem::path const& file);
    // The bytes that write() puts into the file.
    static std::string render(Documents const& documents, Handle document);
};

} // namespace Nimbrel::HostSim
