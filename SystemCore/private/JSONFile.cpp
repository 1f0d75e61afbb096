/*
 * Holds one nlohmann JSON document and moves it between disk, strings and pull streamers. Every
 * read path ends in readFromString, which replaces the stored document only when the text parses
 * and otherwise throws kInvalidJSON. The file readers also remember the path, so that writeToFile
 * without a path writes back there. Writing serialises first and only then replaces a file that
 * must already exist. nestsDeeperThan is a separate depth check that builds no document.
 */
#include "SystemCore/JSONFile.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/Posix/RegularFile.h"

#include <vector>

namespace Nimbrel::SystemCore::JSON {

namespace {

constexpr std::size_t kStreamerBufferSize = 65536;

// Turns every parse failure of the library into kInvalidJSON, so callers see a single message.
nlohmann::json parse(std::string const& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (nlohmann::json::exception const&) {
        throw Exceptions::Exception(kInvalidJSON);
    }
}

} // namespace

bool nestsDeeperThan(std::string_view text, int levels)
{
    using json = nlohmann::json;
    struct Levels : json::json_sax_t {
        int const deepest;
        int level = 0;
        bool tooDeep = false;
        explicit Levels(int deepest) : deepest(deepest) {}
        // Returning false stops the SAX parse at once, so the rest of the text is not read after
        // the limit is passed. For "[[1]]" with levels 1, the second "[" makes level 2 and sets
        // tooDeep.
        bool open() { return !(tooDeep = ++level > deepest); }
        bool close() { return --level, true; }
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(json::number_integer_t) override { return true; }
        bool number_unsigned(json::number_unsigned_t) override { return true; }
        bool number_float(json::number_float_t, json::string_t const&) override { return true; }
        bool string(json::string_t&) override { return true; }
        bool binary(json::binary_t&) override { return true; }
        bool start_object(std::size_t) override { return open(); }
        bool key(json::string_t&) override { return true; }
        bool end_object() override { return close(); }
        bool start_array(std::size_t) override { return open(); }
        bool end_array() override { return close(); }
        // A malformed text also stops the parse. Such text answers true only if the limit was
        // passed before the error.
        bool parse_error(std::size_t, std::string const&, json::exception const&) override { return false; }
    } counter(levels);
    json::sax_parse(text, &counter);
    return counter.tooDeep;
}

File::File() = default;

// mFilePath is set on every outcome, failure included, so a later writeToFile() targets this path.
void File::readFromFile(OSFilePath const& path, TaskFace const& taskFace) {
    if (!path.isFile()) {
        mFilePath = path;
        throw Exceptions::Exception("file not found");
    }
    try {
        readFromFile(path.getOSPath(OSFilePath::kPOSIXPath), taskFace);
    } catch (...) {
        mFilePath = path;
        throw;
    }
    mFilePath = path;
}

void File::readFromFile(std::string const& osPath, TaskFace const& taskFace) {
    // Set before reading, so that a caller of this overload also gets the path remembered when the
    // read fails.
    mFilePath = OSFilePath(osPath, OSFilePath::kPOSIXPath);
    std::string bytes;
    Posix::FileResult const result =
        osPath.empty() ? Posix::FileResult::kCannotOpen : Posix::readRegularFile(osPath, bytes);
    if (result == Posix::FileResult::kCannotOpen) throw Exceptions::Exception("file not found");
    if (result == Posix::FileResult::kFailed) throw Exceptions::Exception("Could not read data");
    // The text ends at the first zero byte.
    std::size_t const zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    readFromString(bytes, taskFace);
}

// mJSON is assigned only after parse returns, so on failure the previous document stays.
void File::readFromString(std::string const& text, TaskFace const&) { mJSON = parse(text); }

void File::readFromStreamer(PullStreamers::Streamer& streamer, TaskFace const& taskFace) {
    std::string text;
    std::vector<char> buffer(kStreamerBufferSize);
    streamer.open();
    for (;;) {
        std::size_t const n = streamer.read(buffer.data(), buffer.size());
        // A count larger than the buffer ends the loop just as zero does. The whole stream is
        // collected before anything is parsed.
        if (n == 0 || n > buffer.size()) break;
        text.append(buffer.data(), n);
    }
    streamer.close();
    readFromString(text, taskFace);
}

void File::writeToFile(OSFilePath const& path, TaskFace const&) const {
    // Made first: a string that is not UTF-8 throws here, before the disk is touched.
    std::string const text = mJSON.dump(1, '\t', false, nlohmann::json::error_handler_t::strict);
    // Only an existing file is replaced. A path that does not name a file yet throws before
    // anything is written.
    if (!path.isFile()) throw Exceptions::Exception("file could not be created");
    switch (Posix::replaceFile(path.getOSPath(OSFilePath::kPOSIXPath), text)) {
    case Posix::FileResult::kDone: break;
    case Posix::FileResult::kCannotOpen: throw Exceptions::Exception("file could not be created");
    case Posix::FileResult::kFailed: throw Exceptions::Exception("file could not be written");
    }
    path.synchronize();
}

void File::writeToFile(TaskFace const& taskFace) const { writeToFile(mFilePath, taskFace); }

// Writes compact output with the library's default error handling, unlike the tab-indented text
// that writeToFile stores.
std::string File::writeToString(TaskFace const&) const { return mJSON.dump(); }

} // namespace Nimbrel::SystemCore::JSON
