// Documents of the simulated host read from and written back to their JSON form, the fixtures of tests.
// Lengths are points with y up, rectangles [left, top, right, bottom], colour values fractions 0..1 (Lab as
// L, a, b). The dump writes the form the loader reads, leaving out what has its default value, so a document
// can be compared before and after a change, and load(dump(d)) is d again.
// Dictionary values: integer -> integer entry, other number -> real, string -> Unicode string, {"$str": t}
// -> string, {"$bin": hex} -> binary, {"$uid": name} -> unique ID, boolean, object -> dictionary,
// array -> array. A layer's "step" {"group", "type", "colorant"} is stored as the plug-in stores a layer's
// processing step (sub-dictionary "Nimbrel" of the layer's group dictionary; group and type always, the
// colorant only when not empty), and the dump gives such a record back as "step".
// Every document of the host has an artboard: a form without artboards gets one covering its page
// (pageArtboard), and the dump leaves out that one when it is the document's only artboard.
// Limits: lengths and coordinates (page size, bounds, artboards, origins, widths, Lab values) are finite and at
// most kLargestLength points either way; art, dictionary containers and gradients nest at most kDeepestNesting
// levels deep, so nothing that walks a loaded document runs out of stack.
// Errors: a malformed form throws FixtureError naming the place ("layers[2].art[0].fill: unknown colour"), as does
// a "path" holding a NUL byte ("path: a file name cannot hold a NUL byte"), at which the system would cut the
// name short; nothing of the refused document stays behind.
#pragma once

#include "HostSim/Documents.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Nimbrel::HostSim {

class FixtureError : public std::runtime_error {
public:
    explicit FixtureError(std::string const& message) : std::runtime_error(message) {}
};

class Fixture {
public:
    static constexpr double kLargestLength = 1'000'000; // points, about 350 metres
    static constexpr int kDeepestNesting = 100;

    // Makes a new document in front of the others (it becomes current) from its form; answers its handle.
    static Handle load(Documents& documents, nlohmann::json const& form);
    // The same from a JSON file; messages start with the file's path. The document's "path" is the form's,
    // or the file's own when the form has none. Only a regular file is read: a folder, FIFO or device is refused
    // ("<file>: cannot be read: it is not a regular file") without waiting for a writer.
    static Handle loadFile(Documents& documents, std::filesystem::path const& file);
    // The form of an open document. Throws FixtureError for a handle that is not an open document.
    static nlohmann::json dump(Documents const& documents, Handle document);
    // Writes the form, as indented JSON text, to `file` as the host saves (a new file renamed over the old, so a
    // failed write leaves the old file whole). Throws FixtureError ("<file>: cannot be written: <reason>"); a
    // text that is not UTF-8, such as a path in a folder named otherwise, is named by its place ("<file>: cannot
    // be written: path: not UTF-8 text, which JSON cannot hold").
    static void dumpFile(Documents const& documents, Handle document, std::filesystem::path const& file);
    // The artboard "Artboard 1" covering the document's page.
    static ArtboardRecord pageArtboard(DocumentRecord const& document);
};

} // namespace Nimbrel::HostSim
