/*
 * Writes a small PDF with exact byte offsets. build emits the header and the top-level objects,
 * recording each object's offset. It then adds an object stream for the members of inObjectStream
 * and, for hybrid files, a cross-reference stream listing only those members. It closes with
 * either a classic table and trailer or a cross-reference stream that carries the trailer entries
 * itself. layered and groupDictionary supply the object texts the tests use.
 */
#include "Kelvorn/tests/Support/TestPdf.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <cstdio>

namespace Nimbrel::Testing {

namespace {

std::string decimal(long long value, int width)
{
    char text[24];
    // Zero-pads to the width, for example decimal(15, 10) gives "0000000015", the ten-digit offset
    // of a table entry.
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

void appendBigEndian(std::string& out, long long value, int bytes)
{
    // The most significant byte comes first: value 0x0102 with 2 bytes gives bytes 0x01 and 0x02,
    // matching the /W [1 4 2] field widths.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

} // namespace

std::string TestPdf::build() const
{
    // The second line is a comment of bytes above 127, the usual marker that the file holds binary
    // data.
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    // Objects made by build (object stream, cross-reference streams) are numbered above the
    // highest given object.
    int highest = objects.empty() ? 0 : objects.rbegin()->first;
    std::map<int, long long> offsets;
    std::map<int, int> streamIndex;
    for (auto const& [number, text] : objects) {
        // Members of the object stream get no offset here. The classic table therefore lists them
        // as free, which is the hybrid layout.
        if (inObjectStream.count(number)) continue;
        offsets[number] = static_cast<long long>(out.size());
        out += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
    }
    int objectStream = 0;
    if (!inObjectStream.empty()) {
        objectStream = ++highest;
        std::string header;
        std::string body;
        int index = 0;
        for (int number : inObjectStream) {
            // Each header pair gives the object number and its offset from the start of the body.
            // For texts of 10 and 12 bytes in objects 4 and 5, the header is "4 0 5 11 ", because
            // each text is followed by a newline.
            header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
            body += objects.at(number) + "\n";
            streamIndex[number] = index++;
        }
        offsets[objectStream] = static_cast<long long>(out.size());
        out += std::to_string(objectStream) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(index) + " /First " +
               std::to_string(header.size()) + " /Length " + std::to_string(header.size() + body.size()) +
               " >>\nstream\n" + header + body + "\nendstream\nendobj\n";
    }
    std::string trailer = "/Root 1 0 R " + trailerExtra;
    // The hybrid stream has one type-2 row per compressed object, naming the object stream and the
    // index inside it. Its own offset is recorded so the classic table lists it.
    if (hybrid) {
        int const self = ++highest;
        long long const streamStart = static_cast<long long>(out.size());
        offsets[self] = streamStart;
        std::string data;
        std::string index;
        for (auto const& [number, position] : streamIndex) {
            data += '\2';
            appendBigEndian(data, objectStream, 4);
            appendBigEndian(data, position, 2);
            index += std::to_string(number) + " 1 ";
        }
        out += std::to_string(self) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(highest + 1) + " /Index [" +
               index + "] /W [1 4 2] /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream\nendobj\n";
        trailer += " /XRefStm " + std::to_string(streamStart);
    }
    if (!crossReferenceStream) {
        long long const start = static_cast<long long>(out.size());
        // One 20-byte entry for each number from 0 to highest. Number 0 heads the free list with
        // generation 65535, and numbers without an offset are free.
        out += "xref\n0 " + std::to_string(highest + 1) + "\n0000000000 65535 f\r\n";
        for (int number = 1; number <= highest; ++number) {
            auto found = offsets.find(number);
            out += found == offsets.end() ? "0000000000 00000 f\r\n" : decimal(found->second, 10) + " 00000 n\r\n";
        }
        // trailerSize overrides /Size, for example to make it disagree with the table.
        out += "trailer\n<< /Size " + std::to_string(trailerSize.value_or(highest + 1)) + " " + trailer +
               " >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
        return out;
    }
    int const self = crossReferenceStreamNumber.value_or(highest + 1);
    // Rows for the objects 0 to `last`, then for the stream itself when its number lies further up.
    int const last = self > highest + 1 ? highest : self;
    long long const start = static_cast<long long>(out.size());
    // The stream's own offset is set before the rows are written, so that it gets a type-1 row
    // when it falls within 0 to `last`.
    offsets[self] = start;
    std::string data;
    for (int number = 0; number <= last; ++number) {
        if (streamIndex.count(number)) {
            data += '\2';
            appendBigEndian(data, objectStream, 4);
            appendBigEndian(data, streamIndex[number], 2);
        } else if (offsets.count(number)) {
            data += '\1';
            appendBigEndian(data, offsets[number], 4);
            appendBigEndian(data, 0, 2);
        } else {
            data += '\0';
            appendBigEndian(data, 0, 4);
            appendBigEndian(data, number == 0 ? 65535 : 0, 2);
        }
    }
    std::string index = "0 " + std::to_string(last + 1);
    if (last != self) {
        data += '\1';
        appendBigEndian(data, start, 4);
        appendBigEndian(data, 0, 2);
        index += " " + std::to_string(self) + " 1";
    }
    // The trailer entries go into the stream's dictionary; /Size defaults to one above the
    // stream's number.
    out += std::to_string(self) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(trailerSize.value_or(self + 1)) +
           " /Index [" + index + "] /W [1 4 2] " + trailer + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
    return out;
}

void TestPdf::write(std::filesystem::path const& path) const
{
    writeFileBytes(path, build());
}

TestPdf layered(std::vector<std::string> const& groups)
{
    TestPdf pdf;
    std::string references;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Groups are numbered from 4 because objects 1 to 3 are the catalog, the pages and the
        // page.
        int const number = static_cast<int>(i) + 4;
        references += std::to_string(number) + " 0 R ";
        pdf.objects[number] = groups[i];
    }
    // Every group appears in both /OCGs and the default configuration's /Order.
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + references + "] /D << /Order [" +
                     references + "] >> >> >>";
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    return pdf;
}

std::string groupDictionary(std::string const& nameSyntax, std::string const& extra)
{
    // `extra` comes after the name, inside the same dictionary.
    return "<< /Type /OCG /Name " + nameSyntax + (extra.empty() ? "" : " " + extra) + " >>";
}

} // namespace Nimbrel::Testing
