// A JSON document bound to a native file, read and written whole.
// Reading binds the path first, then replaces the document only when the file parses. Writing serialises
// first and replaces the target only when everything has been written: a failure leaves the old file as it
// was. Failures throw Exceptions::Exception with the texts given below; the task faces are accepted for
// uniformity and nothing is reported through them.
#pragma once

#include "SystemCore/OSFilePath.h"
#include "SystemCore/Streamer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Nimbrel::SystemCore {

class TaskFace;

namespace JSON {

// The failure text of a document that was read but does not parse.
inline constexpr char kInvalidJSON[] = "invalid json";

class File {
public:
    // A null document and an invalid path.
    File();

    // Binds `path`, then reads the whole file (up to its first zero byte) and parses it.
    // "file not found": not a regular file, or it cannot be opened; "Could not read data": a read failed;
    // "invalid json": it does not parse. On failure the path stays bound and the document unchanged.
    void readFromFile(OSFilePath const& path, TaskFace const& taskFace);
    // The same for the POSIX text of a path, also one holding names that the item-name rules refuse (the path
    // bound is then invalid).
    void readFromFile(std::string const& osPath, TaskFace const& taskFace);
    // Parses all bytes of `text`; "invalid json" when it does not parse (the document stays). The path is
    // not touched.
    void readFromString(std::string const& text, TaskFace const& taskFace);
    // Collects the streamer's bytes, then readFromString.
    void readFromStreamer(PullStreamers::Streamer& streamer, TaskFace const& taskFace);

    // Writes the document to `path`, indented with one tab per level, no closing line break, members in
    // key order, non-ASCII characters as UTF-8. The text is made first (a string that is not UTF-8 throws
    // the JSON library's type error), written to a new file in the same folder and renamed over `path`.
    // "file could not be created": the temporary file cannot be made (also for an invalid path);
    // "file could not be written": a write, flush, close or the rename failed. In every failure the file
    // at `path` is left as it was. The bound path is not changed.
    void writeToFile(OSFilePath const& path, TaskFace const& taskFace) const;
    // writeToFile with the bound path.
    void writeToFile(TaskFace const& taskFace) const;
    // The document in compact form (no blanks, no line breaks), non-ASCII characters as UTF-8.
    std::string writeToString(TaskFace const& taskFace) const;

    nlohmann::json const& getJSON() const { return mJSON; }
    void setJSON(nlohmann::json const& json) { mJSON = json; }
    // The path of the last readFromFile.
    OSFilePath getFilePath() const { return mFilePath; }

private:
    nlohmann::json mJSON;
    OSFilePath mFilePath;
};

// Whether the JSON text nests its arrays and objects more than `levels` deep (the outermost one is at level 1).
// Reads no further than the first level too deep and keeps nothing, so that a text can be refused before
// anything parses, copies or prints it whole (which recurses once per level); a text that is not JSON answers
// for the part before its error.
bool nestsDeeperThan(std::string_view text, int levels);

} // namespace JSON
} // namespace Nimbrel::SystemCore
