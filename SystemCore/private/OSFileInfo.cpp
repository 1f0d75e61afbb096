/*
 * Guesses a file's MIME types from its content and its name. detect opens a regular file and
 * matches up to its first 256 bytes against kSignatures. For XML it then reads the root element's
 * namespace, and for JSON a leading document_type key, to refine the type. After closing the file
 * it weighs the type given by the name's extension from kExtensions against what the content gave.
 * The result is an ordered list in which later entries refine earlier ones: getMimeType takes the
 * last, getMimeTypes takes the set and checkMimeType tests membership, and each of them runs
 * detect afresh.
 */
#include "SystemCore/OSFileInfo.h"

#include "SystemCore/OSFilePath.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace Nimbrel::SystemCore {

namespace {

using namespace std::string_view_literals;

// One content rule: a file matches when `bytes` occur exactly at `offset` in its first bytes, and
// the row then gives `type`.
struct Signature {
    std::size_t offset;
    std::string_view bytes;
    char const* type;
};

// Searched in this order; the first row that matches sets the type.
std::array<Signature, 26> const kSignatures = {{
    {0, "%PDF"sv, "application/pdf"},
    {0, "MM\0*"sv, "image/tiff"},
    {0, "II*\0"sv, "image/tiff"},
    {0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    {0, "\x89PNG"sv, "image/png"},
    {0, "BM"sv, "image/bmp"},
    {0, "GIF"sv, "image/gif"},
    {0, "<?xml"sv, "text/xml"},
    {0, "<\0?\0x\0m\0l\0"sv, "text/xml"},
    {0, "\0<\0?\0x\0m\0l"sv, "text/xml"},
    {0, "<\0\0\0?\0\0\0x\0\0\0m\0\0\0l\0\0\0"sv, "text/xml"},
    {0, "\0\0\0<\0\0\0?\0\0\0x\0\0\0m\0\0\0l"sv, "text/xml"},
    {0, "%!PS"sv, "application/postscript"},
    {0, "ArtW"sv, "application/artpro"},
    {0, "WtrA"sv, "application/artpro"},
    {0, "\xD0\xCF\x11\xE0"sv, "application/msword"},
    {0, "!PEL"sv, "application/ic3d-ic3"},
    {0, "PK\x03\x04"sv, "application/zip"},
    {0, "\0\x05\x16\0"sv, "application/applefile"},
    {0, "\0\x05\x16\x07"sv, "multipart/appledouble"},
    {0, "$BOF"sv, "application/x-cad-cff2"},
    {36, "acsp"sv, "application/vnd.iccprofile"},
    {0, "% CSC gammut file"sv, "application/vnd.nimbrel-csc"},
    {0, "%CSC gamut file"sv, "application/vnd.nimbrel-csc"},
    {0, "%jlyt"sv, "application/vnd.hp-jlyt"},
    {0, "ttcf"sv, "application/x-font-truetype"},
}};

// A namespace URI prefix paired with the type given to an XML root element that carries it.
struct NamespaceType {
    char const* uri;
    char const* type;
};

// The namespace value of an XML root element must begin with the URI (compared without regard to case).
std::array<NamespaceType, 12> const kNamespaces = {{
    {"http://www.cip4.org/jdfschema", "application/vnd.cip4-jdf+xml"},
    {"http://www.cip4.org/jmfschema", "application/vnd.cip4-jmf+xml"},
    {"http://www.collada.org/2005/11/COLLADASchema", "model/vnd.collada+xml"},
    {"http://www.collada.org/2008/03/COLLADASchema", "model/vnd.collada+xml"},
    {"https://www.nimbrel.com/MX3ProfileSchema", "application/vnd.nimbrel-mx3+xml"},
    {"https://www.nimbrel.com/MX4ProfileSchema", "application/vnd.nimbrel-mx4+xml"},
    {"https://www.nimbrel.com/ColorantDefinitionSchema", "application/vnd.nimbrel-cdb+xml"},
    {"https://www.nimbrel.com/GamutProfileSchema", "application/vnd.nimbrel-csc+xml"},
    {"https://www.nimbrel.com/MXTransformation", "application/vnd.nimbrel-tramx+xml"},
    {"urn:oasis:names:tc:xliff:document:1.2", "application/x-xliff+xml"},
    {"http://docs.oasis-open.org/xliff/v1.2/os/xliff-core-1.2-strict.xsd", "application/x-xliff+xml"},
    {"http://www.w3.org/2000/svg", "image/svg+xml"},
}};

// A lowercase extension, including its leading dot, paired with the type given to a file name
// ending in it.
struct ExtensionType {
    char const* extension;
    char const* type;
};

// Searched by extensionType. Through isExtensionTableType it is also the set of types that a JSON
// document_type value may name.
std::array<ExtensionType, 72> const kExtensions = {{
    {".pdf", "application/pdf"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".psd", "image/photoshop"},
    {".txt", "text/plain"},
    {".rtf", "application/rtf"},
    {".xml", "text/xml"},
    {".png", "image/png"},
    {".bmp", "image/bmp"},
    {".gif", "image/gif"},
    {".zip", "application/zip"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".ps", "application/postscript"},
    {".eps", "image/epsf"},
    {".css", "text/css"},
    {".htm", "text/html"},
    {".html", "text/html"},
    {".psdef", "application/vnd.nimbrel-processingstepdefinition+json"},
    {".cfqflow", "application/vnd.zembrix-whitepaper+json"},
    {".cfqjack", "application/vnd.zembrix-jacket+json"},
    {".cfqwork", "application/vnd.zembrix-workable+json"},
    {".cflay", "application/vnd.zembrix-layout+json"},
    {".cfvcomp", "application/vnd.zembrix-valuecomposer+json"},
    {".cfcurve", "application/vnd.zembrix-curve+json"},
    {".cfback", "application/vnd.zembrix-backup+json"},
    {".cfpreset", "application/vnd.zembrix-preset+json"},
    {".cfform", "application/vnd.zembrix-form+json"},
    {".ap", "application/artpro"},
    {".doc", "application/msword"},
    {".docx", "application/msword"},
    {".dot", "application/msword"},
    {".dotx", "application/msword"},
    {".xls", "application/vnd.ms-excel"},
    {".xlsx", "application/vnd.ms-excel"},
    {".indd", "application/x-indesign"},
    {".indt", "application/x-indesign"},
    {".ai", "application/vnd.adobe.illustrator"},
    {".qxp", "application/vnd.quark.quarkxpress"},
    {".qxd", "application/vnd.quark.quarkxpress"},
    {".qxt", "application/vnd.quark.quarkxpress"},
    {".jdf", "application/vnd.cip4-jdf+xml"},
    {".icc", "application/vnd.iccprofile"},
    {".icm", "application/vnd.iccprofile"},
    {".ic3", "application/ic3d-ic3"},
    {".dae", "model/vnd.collada+xml"},
    {".zae", "model/vnd.collada-zipped"},
    {".len", "image/vnd.esko.plateprep"},
    {".ttf", "application/x-font-truetype"},
    {".ttc", "application/x-font-truetype"},
    {".otf", "application/x-font-opentype"},
    {".pfa", "application/x-font-type1"},
    {".ppp", "application/vnd.enfocus-preflight"},
    {".eal", "application/vnd.enfocus-actionlist"},
    {".cf2", "application/x-cad-cff2"},
    {".cff", "application/x-cad-cff2"},
    {".cff2", "application/x-cad-cff2"},
    {".jar", "application/java-archive"},
    {".war", "application/java-web-archive"},
    {".mx3", "application/vnd.nimbrel-mx3"},
    {".mx4", "application/vnd.nimbrel-mx4"},
    {".mx3x", "application/vnd.nimbrel-mx3+xml"},
    {".mx4x", "application/vnd.nimbrel-mx4+xml"},
    {".cdbx", "application/vnd.nimbrel-cdb+xml"},
    {".csc", "application/vnd.nimbrel-csc"},
    {".cscx", "application/vnd.nimbrel-csc+xml"},
    {".tramx", "application/vnd.nimbrel-tramx+xml"},
    {".jlt", "application/vnd.hp-jlyt"},
    {".xlf", "application/x-xliff+xml"},
    {".xliff", "application/x-xliff+xml"},
}};

std::string extensionType(std::string const& extension)
{
    // The extension is lowercased first, so ".PDF" and ".pdf" both give application/pdf. An
    // extension that is not in the table, or an empty one, gives an empty string.
    std::string const lower = boost::algorithm::to_lower_copy(extension);
    for (ExtensionType const& row : kExtensions) {
        if (lower == row.extension) return row.type;
    }
    return std::string();
}

bool isExtensionTableType(std::string const& type)
{
    // The comparison is exact and case-sensitive. jsonDocumentType uses it to accept only a
    // document_type that names a type this table knows.
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](ExtensionType const& row) { return type == row.type; });
}

bool isSignatureTableType(std::string const& type)
{
    // True for any type that some content signature can produce, such as application/pdf. detect
    // uses it to drop a name-based type that the content should have shown.
    return std::any_of(kSignatures.begin(), kSignatures.end(), [&](Signature const& row) { return type == row.type; });
}

// Up to `limit` bytes from the file's start.
std::string readStart(FILE* file, std::size_t limit)
{
    std::string bytes(limit, '\0');
    // Rewinding makes every reader start at offset 0, so detect can call the readers one after
    // another on the same FILE without tracking its position.
    std::rewind(file);
    std::size_t const read = std::fread(bytes.data(), 1, limit, file);
    // Shrinks to what fread delivered, so a 10-byte file gives 10 bytes rather than `limit` bytes
    // padded with zeros.
    bytes.resize(read);
    return bytes;
}

// The text before the first zero byte of up to `limit` bytes from the file's start.
std::string readText(FILE* file, std::size_t limit)
{
    std::string text = readStart(file, limit);
    std::size_t const zero = text.find('\0');
    // Cutting at the first zero byte lets the text searches in the callers treat the result as
    // ordinary text.
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

std::string signatureType(std::string const& bytes)
{
    for (Signature const& row : kSignatures) {
        // Rows that would reach past the bytes read are skipped, so a short file can only match
        // short signatures; the row at offset 36 needs at least 40 bytes.
        if (row.offset + row.bytes.size() > bytes.size()) continue;
        if (std::string_view(bytes).substr(row.offset, row.bytes.size()) != row.bytes) continue;
        std::string type = row.type;
        // A PostScript match becomes image/epsf when the four bytes at position 15 read "EPSF".
        // The size check keeps compare within the bytes that were read.
        if (type == "application/postscript" && bytes.size() >= 19 && bytes.compare(15, 4, "EPSF") == 0) {
            type = "image/epsf";
        }
        return type;
    }
    // With no signature match, content counts as JSON when it opens with '{' and the next
    // non-whitespace byte is a double quote, or is a '}' that ends the bytes read. For example,
    // {"a":1} and {} qualify, while {1} and {} followed by a newline do not.
    if (bytes.size() >= 2 && bytes[0] == '{') {
        std::size_t next = bytes.find_first_not_of(" \t\r\n\f\v", 1);
        if (next != std::string::npos && (bytes[next] == '"' || (bytes[next] == '}' && next == bytes.size() - 1))) {
            return "application/json";
        }
    }
    return std::string();
}

std::string xmlNamespaceType(FILE* file)
{
    // Reads up to 8191 bytes again from the start of the file, stopping at any zero byte.
    std::string text = readText(file, 8191);
    // Processing instructions first, then markup declarations, are cut out.
    for (;;) {
        std::size_t start = text.find("<?");
        if (start == std::string::npos) start = text.find("<!");
        if (start == std::string::npos) break;
        std::size_t const close = text.find('>', start);
        // An instruction or declaration with no closing '>' removes everything from its start
        // onward.
        if (close == std::string::npos) {
            text.erase(start);
            break;
        }
        text.erase(start, close - start + 1);
    }
    std::size_t const open = text.find('<');
    if (open == std::string::npos) return std::string();
    std::size_t const close = text.find('>', open);
    // The tag is the text between the first remaining '<' and the next '>'. When there is no '>',
    // the whole remaining text is searched instead.
    std::string const tag = close == std::string::npos ? text : text.substr(open + 1, close - open - 1);
    std::size_t const xmlns = tag.find("xmlns");
    // Only the first "xmlns" in the tag counts, and the URI is read starting after the first
    // double quote that follows it.
    if (tag.size() < 5 || xmlns == std::string::npos) return std::string();
    std::size_t const quote = tag.find('"', xmlns);
    if (quote == std::string::npos) return std::string();
    std::string const value = boost::algorithm::to_lower_copy(tag.substr(quote + 1));
    for (NamespaceType const& row : kNamespaces) {
        if (boost::algorithm::istarts_with(value, row.uri)) return row.type;
    }
    return std::string();
}

std::string jsonDocumentType(FILE* file)
{
    // Only the first key and its value within up to 1023 bytes are examined. {"document_type":
    // "application/json"} gives application/json, while the same key in second place gives
    // nothing.
    std::string const text = readText(file, 1023);
    std::size_t const brace = text.find('{');
    if (brace == std::string::npos) return std::string();
    std::size_t const keyStart = text.find('"', brace + 1);
    if (keyStart == std::string::npos) return std::string();
    std::size_t const keyEnd = text.find('"', keyStart + 1);
    if (keyEnd == std::string::npos) return std::string();
    std::size_t const colon = text.find(':', keyEnd + 1);
    std::size_t const valueStart = text.find('"', keyEnd + 1);
    // The colon must come before the value's opening quote; this rejects a first key that is
    // followed by another string with no colon between them.
    if (colon == std::string::npos || valueStart == std::string::npos || colon > valueStart) return std::string();
    std::size_t const valueEnd = text.find('"', valueStart + 1);
    if (valueEnd == std::string::npos) return std::string();
    std::string const key = text.substr(keyStart + 1, keyEnd - keyStart - 1);
    std::string const value = text.substr(valueStart + 1, valueEnd - valueStart - 1);
    return key == "document_type" && isExtensionTableType(value) ? value : std::string();
}

// The content of a regular file (links followed), opened for reading; null for anything else, because a FIFO
// would block the detection and a device might never end.
FILE* openRegularFile(OSFilePath const& path)
{
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer. O_CLOEXEC
    // keeps the descriptor out of child processes.
    int const fd = ::open(path.getOSPath(OSFilePath::kPOSIXPath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    FILE* file = nullptr;
    // fstat runs on the opened descriptor, so the check describes the very object that will be
    // read. On success the FILE owns fd, and fclose later closes it.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) file = ::fdopen(fd, "rb");
    // Reached when fstat fails, when the object is not a regular file, or when fdopen fails; the
    // descriptor still has to be closed here in each case.
    if (file == nullptr) ::close(fd);
    return file;
}

// The detected types in the order found; the last is the most specific.
std::vector<std::string> detect(OSFilePath const& given)
{
    std::vector<std::string> types;
    OSFilePath path(given);
    // A path that is itself a link is resolved before the existence test, and the extension is
    // later taken from the resolved path.
    if (path.isSymbolicLink()) path = path.resolveSymbolicLink();
    if (!path.doesExist()) return types;
    FILE* file = openRegularFile(path);
    if (file == nullptr) return types;
    // Only the signature gives the first type. XML and JSON results are then refined by a fresh
    // read of the same open file.
    std::string current = signatureType(readStart(file, 256));
    if (!current.empty()) types.push_back(current);
    if (current == "text/xml") {
        std::string const type = xmlNamespaceType(file);
        if (!type.empty()) {
            types.push_back(type);
            current = type;
        }
    } else if (current == "application/json") {
        std::string const type = jsonDocumentType(file);
        if (!type.empty()) {
            types.push_back(type);
            current = type;
        }
    }
    // The file is closed before the name is consulted, because no later step reads content.
    std::fclose(file);

    // The type given by the name; depending on the content's final type, each branch below appends
    // it, lets it replace the front entry, or ignores it.
    std::string byName = extensionType(path.getExtension());
    if (current == "application/msword") {
        // types holds exactly one entry here, so a file matching the msword signature and named
        // with an Excel extension ends as application/vnd.ms-excel alone.
        if (byName == "application/vnd.ms-excel") types.front() = byName;
    } else if (current == "application/postscript") {
        // A PostScript file named .eps or .ai gets image/epsf appended, so getMimeType reports
        // image/epsf.
        if (byName == "image/epsf" || byName == "application/vnd.adobe.illustrator") types.push_back("image/epsf");
    } else if (current == "image/epsf") {
        // Content already identified as EPS also lists application/postscript, whatever its name,
        // and that type is then the last entry.
        types.push_back("application/postscript");
    } else if (current == "application/pdf") {
        // A PDF named .ai keeps application/pdf and adds the illustrator type. A PDF named .ppp or
        // .eal becomes that type alone.
        if (byName == "application/vnd.adobe.illustrator") {
            types.push_back(byName);
        } else if (byName == "application/vnd.enfocus-preflight" || byName == "application/vnd.enfocus-actionlist") {
            types.front() = byName;
        }
    } else if (current.empty() || current == "text/xml" || current == "application/json" ||
               current == "application/zip") {
        // A file whose content lacks the signature of such a format gets no type from its name.
        if (current.empty() && isSignatureTableType(byName)) byName.clear();
        // Comparing against current avoids listing a type twice, as for zip content named .zip.
        // Unknown content named .txt gives just text/plain. Zip content named .war gives zip, then
        // java-web-archive, then java-archive, so getMimeType returns application/java-archive.
        if (!byName.empty() && byName != current) {
            types.push_back(byName);
            if (byName == "application/java-web-archive") types.push_back("application/java-archive");
        }
    }
    return types;
}

} // namespace

OSFileInfo::OSFileInfo() = default;

std::string OSFileInfo::getMimeType(OSFilePath const& path) const
{
    std::vector<std::string> const types = detect(path);
    // Returns the last, most refined type. It is empty when the path is missing or not a regular
    // file, or when nothing matched.
    return types.empty() ? std::string() : types.back();
}

std::set<std::string> OSFileInfo::getMimeTypes(OSFilePath const& path) const
{
    std::vector<std::string> const types = detect(path);
    // The set drops the order, so it no longer shows which type was the most specific.
    return std::set<std::string>(types.begin(), types.end());
}

bool OSFileInfo::checkMimeType(OSFilePath const& path, std::string const& mimeType) const
{
    std::vector<std::string> const types = detect(path);
    // The match is exact and case-sensitive, and it is checked against every detected type, not
    // only the last.
    return std::find(types.begin(), types.end(), mimeType) != types.end();
}

} // namespace Nimbrel::SystemCore
