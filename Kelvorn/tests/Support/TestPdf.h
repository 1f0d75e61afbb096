// Small PDFs made by the tests, one per edge case, with correct offsets: a page, a catalog and the given
// objects, in a classic table or a cross-reference stream, objects optionally inside an object stream.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

struct TestPdf {
    // Object number to the object's text (without "n 0 obj"). Objects 1 (catalog), 2 (pages) and 3 (page)
    // are made by layered(); any of them may be replaced.
    std::map<int, std::string> objects;
    // Objects stored inside one object stream (needs crossReferenceStream or hybrid).
    std::set<int> inObjectStream;
    bool crossReferenceStream = false;
    // A hybrid file: a classic table for the plain objects whose trailer names (/XRefStm) a cross-reference stream
    // for the objects in the object stream.
    bool hybrid = false;
    // The trailer's /Size; by default one more than the highest object number.
    std::optional<int> trailerSize;
    // The object number of the cross-reference stream; by default one more than the highest object. A number
    // further up gets a subsection of its own, so that a file can reach high numbers in a few bytes.
    std::optional<int> crossReferenceStreamNumber;
    // Further trailer entries, for instance "/ID [<00> <00>]".
    std::string trailerExtra;

    // The bytes of the file.
    std::string build() const;
    void write(std::filesystem::path const& path) const;
};

// A one-page document whose /OCProperties lists `groups` (objects 4, 5, ...), each given as its dictionary text.
TestPdf layered(std::vector<std::string> const& groups);

// The text of a group dictionary named by `nameSyntax` (a literal or hex string as written in the file).
std::string groupDictionary(std::string const& nameSyntax, std::string const& extra = "");

} // namespace Nimbrel::Testing
