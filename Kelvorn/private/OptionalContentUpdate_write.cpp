// The writing side of OptionalContentUpdate: composing the update in memory, appending it in one write, and
// checking it on the disk.

#include "Kelvorn/OptionalContentUpdate.h"

#include "Kelvorn/private/OptionalContentUpdateImpl.h"
#include "Kelvorn/private/PdfSyntax.h"

#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QUtil.hh>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

namespace Nimbrel::Kelvorn {

namespace {

// The trailer entries carried into the new section's trailer or stream dictionary, in this order;
// any key absent from the current trailer is left out.
char const* const kTrailerKeys[] = {"/Root", "/Info", "/ID", "/Encrypt"};

// The largest integer a PDF holds: object numbers and /Size stay within it, or readers refuse the file.
constexpr long long kLargestInteger = 2147483647;
// The largest offset a classic cross-reference table holds (ten digits). Offsets past kLargestInteger are
// written as files of more than 2 GB need them, and read back as such.
constexpr long long kLargestTableOffset = 9999999999;

// One cross-reference entry of the new section: the object number, its generation and its absolute
// byte offset in the file.
struct Entry {
    int number;
    int generation;
    long long offset;
};

// Where composeUpdate put things, for the check after the write.
struct Layout {
    std::vector<Entry> entries; // sorted by object number
    // Absolute offset of the new section, the value written after startxref.
    long long sectionOffset = 0;
    // The /Size written: the first free object number, counting the cross-reference stream object
    // when there is one.
    long long size = 0;
};

// Consecutive runs of object numbers: the subsections of a cross-reference section.
std::vector<std::pair<std::size_t, std::size_t>> runs(std::vector<Entry> const& entries)
{
    // Each pair is (index of the first entry, length of the run); numbers 4, 5, 6, 9 give (0, 3)
    // and (3, 1). Any gap or step back starts a new run, so sorted entries give the fewest
    // subsections.
    std::vector<std::pair<std::size_t, std::size_t>> result;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i + 1;
        while (j < entries.size() && entries[j].number == entries[j - 1].number + 1) ++j;
        result.emplace_back(i, j - i);
        i = j;
    }
    return result;
}

// Encrypts one string of object `number`/`generation` with the per-object key from
// QPDF::compute_data_key: RC4 when the file's string method is RC4, otherwise AES with the use_aes
// flag set.
std::string encryptString(OptionalContentUpdate::Impl const& d, int number, int generation, std::string const& plain)
{
    auto crypto = QPDFCryptoProvider::getImpl();
    if (d.stringMethod == QPDF::e_rc4) {
        std::string key = QPDF::compute_data_key(d.encryptionKey, number, generation, false, d.encryptionV, d.encryptionR);
        // RC4 keeps the length, so the output is as long as the plain bytes.
        std::string out(plain.size(), '\0');
        crypto->RC4_init(reinterpret_cast<unsigned char const*>(key.data()), static_cast<int>(key.size()));
        crypto->RC4_process(reinterpret_cast<unsigned char const*>(plain.data()), plain.size(),
                            reinterpret_cast<unsigned char*>(out.data()));
        crypto->RC4_finalize();
        return out;
    }
    // AES in CBC mode: a random initialisation vector first, then the blocks padded as PKCS #5 says.
    std::string key = QPDF::compute_data_key(d.encryptionKey, number, generation, true, d.encryptionV, d.encryptionR);
    unsigned char iv[16];
    QUtil::initializeWithRandomBytes(iv, sizeof iv);
    std::string padded = plain;
    // Always adds 1 to 16 bytes: 5 bytes get 11 bytes of value 11, and a full 16 get a whole block
    // of 16s, so the padding can always be stripped.
    std::size_t const pad = 16 - plain.size() % 16;
    padded.append(pad, static_cast<char>(pad));
    // The initialisation vector leads the output, where the reader takes it from the first 16
    // bytes.
    std::string out(reinterpret_cast<char const*>(iv), sizeof iv);
    unsigned char chain[16];
    std::memcpy(chain, iv, sizeof chain);
    // CBC from the vector as the starting chain; each process call then encrypts one 16-byte block
    // of `padded`.
    crypto->rijndael_init(true, reinterpret_cast<unsigned char const*>(key.data()), key.size(), true, chain);
    for (std::size_t i = 0; i < padded.size(); i += 16) {
        unsigned char block[16];
        unsigned char encrypted[16];
        std::memcpy(block, padded.data() + i, 16);
        crypto->rijndael_process(block, encrypted);
        out.append(reinterpret_cast<char const*>(encrypted), 16);
    }
    crypto->rijndael_finalize();
    return out;
}

// " /key " before a dictionary value.
void appendEntry(std::string& out, std::string const& key)
{
    out += ' ';
    out += PdfSyntax::name(key);
    out += ' ';
}

void appendDecimal(std::string& out, long long value, int width)
{
    char text[24];
    // Zero-padded to at least `width` digits: offset 1234 with width 10 gives 0000001234.
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    out += text;
}

} // namespace

// The lowest object number free for a new object: the largest of 1, the trailer's /Size, one past
// the highest number in qpdf's cross-reference table and one past the highest rewritten number.
long long OptionalContentUpdate::Impl::nextObjectNumber()
{
    long long next = 1;
    QPDFObjectHandle size = pdf.getTrailer().getKey("/Size");
    if (size.isInteger() && size.getIntValue() > next) next = size.getIntValue();
    auto const table = pdf.getXRefTable();
    if (!table.empty() && table.rbegin()->first.getObj() + 1LL > next) next = table.rbegin()->first.getObj() + 1LL;
    if (!rewrites.empty() && rewrites.rbegin()->first + 1LL > next) next = rewrites.rbegin()->first + 1LL;
    return next;
}

std::string OptionalContentUpdate::Impl::groupDictionary(int number, Rewrite const& rewrite)
{
    // Rebuilds the group from its parsed object: every entry but /GTS_Metadata and null values is
    // copied, then /GTS_Metadata is written with the three step keys replaced.
    QPDFObjectHandle source = pdf.getObjectByID(number, rewrite.generation);
    if (!source.isDictionary()) throw PdfUpdateError(path + ": object " + std::to_string(number) + " is no dictionary");
    // Strings are encrypted under this object's own number and generation; the encrypter stays
    // empty for an unencrypted file or a method of none, and appendObject then writes strings as
    // they are.
    PdfSyntax::StringEncrypter encrypt;
    if (encrypted && stringMethod != QPDF::e_none)
        encrypt = [this, number, &rewrite](std::string const& plain) {
            return encryptString(*this, number, rewrite.generation, plain);
        };

    std::string out = "<<";
    for (auto& [key, value] : source.getDictAsMap()) {
        if (key == "/GTS_Metadata" || value.isNull()) continue;
        appendEntry(out, key.substr(1));
        PdfSyntax::appendObject(out, value, encrypt);
    }
    out += " /GTS_Metadata <<";
    QPDFObjectHandle metadata = source.getKey("/GTS_Metadata");
    if (metadata.isDictionary()) {
        for (auto& [key, value] : metadata.getDictAsMap()) {
            // Existing step keys are dropped here and written anew below, so a step value left
            // empty removes its key.
            if (key == kStepKeys[0] || key == kStepKeys[1] || key == kStepKeys[2] || value.isNull()) continue;
            appendEntry(out, key.substr(1));
            PdfSyntax::appendObject(out, value, encrypt);
        }
    }
    std::string const* values[] = {&rewrite.step.group, &rewrite.step.type, &rewrite.step.colorant};
    for (int i = 0; i < 3; ++i)
        if (!values[i]->empty()) {
            // kStepKeys entries carry their slash; +1 skips it, since appendEntry writes the name
            // syntax itself.
            appendEntry(out, kStepKeys[i] + 1);
            out += PdfSyntax::name(*values[i]);
        }
    out += " >> >>";
    return out;
}

namespace {

// Builds the whole update as text and records in `layout` where each piece lands: the rewritten
// objects, then one cross-reference section of the file's last section kind, then startxref and
// %%EOF. Every offset is absolute, the file's parsed size plus the position in `out`. Returns
// empty when nothing is rewritten.
std::string compose(OptionalContentUpdate::Impl& d, Layout& layout)
{
    if (d.rewrites.empty()) return {};
    long long const base = d.parsed.st_size;
    std::string out;
    // A newline is added when the file does not already end in one, so the first object header
    // starts a line; the offsets below include it.
    std::string const last = d.readAt(base - 1, 1);
    if (last != "\n" && last != "\r") out += "\n";

    for (auto const& [number, rewrite] : d.rewrites) {
        // rewrites is walked in key order, so entries come out sorted by object number, as runs
        // and verify need.
        layout.entries.push_back({number, rewrite.generation, base + static_cast<long long>(out.size())});
        out += std::to_string(number) + " " + std::to_string(rewrite.generation) + " obj\n";
        out += d.groupDictionary(number, rewrite);
        out += "\nendobj\n";
    }

    std::string trailerEntries;
    QPDFObjectHandle trailer = d.pdf.getTrailer();
    for (char const* key : kTrailerKeys) {
        QPDFObjectHandle value = trailer.getKey(key);
        if (value.isNull()) continue;
        trailerEntries += " " + std::string(key) + " ";
        // Written with the empty encrypter, so their strings go out as they are.
        PdfSyntax::appendObject(trailerEntries, value, {});
    }
    // /Prev links the new section to the file's last one, so readers still find every older
    // object.
    std::string const prev = " /Prev " + std::to_string(d.lastStartXRef);

    layout.size = d.nextObjectNumber();
    bool const stream = d.sectionKind == OptionalContentUpdate::SectionKind::kXRefStream;
    // The cross-reference stream is one more object.
    long long const size = layout.size + (stream ? 1 : 0);
    if (size > kLargestInteger)
        throw PdfUpdateError(d.path + ": it has too many objects: the update would need the object count (/Size) " +
                             std::to_string(size) + ", past " + std::to_string(kLargestInteger) +
                             ", the largest integer a PDF holds");
    // The section comes last, so its offset is the largest the update writes.
    long long const sectionOffset = base + static_cast<long long>(out.size());
    if (!stream && sectionOffset > kLargestTableOffset)
        throw PdfUpdateError(d.path + ": it is too large: the update would need the offset " +
                             std::to_string(sectionOffset) + ", past " + std::to_string(kLargestTableOffset) +
                             ", the largest a cross-reference table holds");
    if (stream) {
        // The stream is a new object numbered at the old size, with an entry for itself.
        int const self = static_cast<int>(layout.size);
        layout.size += 1;
        layout.sectionOffset = sectionOffset;
        layout.entries.push_back({self, 0, layout.sectionOffset});
        // Width of the offset field: the fewest bytes that hold the section offset, the largest
        // offset here. Offset 70000 (0x11170) needs 3.
        int width = 1;
        while (width < 8 && (layout.sectionOffset >> (8 * width)) != 0) ++width;
        std::string data;
        for (Entry const& entry : layout.entries) {
            // Each row is type 1 (in use), the offset big-endian in `width` bytes, then the
            // generation in 2 bytes, matching /W [1 width 2].
            data += '\1';
            for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
                data += static_cast<char>((entry.offset >> shift) & 0xff);
            data += static_cast<char>((entry.generation >> 8) & 0xff);
            data += static_cast<char>(entry.generation & 0xff);
        }
        std::string index;
        for (auto [first, count] : runs(layout.entries))
            index += (index.empty() ? "" : " ") + std::to_string(layout.entries[first].number) + " " +
                     std::to_string(count);
        out += std::to_string(self) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(layout.size) + " /Index [" +
               index + "] /W [1 " + std::to_string(width) + " 2]" + prev + trailerEntries + " /Length " +
               std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    } else {
        // After a classic or a hybrid section: a classic table, without /XRefStm.
        layout.sectionOffset = sectionOffset;
        // Each entry line is exactly 20 bytes (10-digit offset, space, 5-digit generation, "
        // n\r\n"); verify steps through the table by that size.
        out += "xref\n";
        for (auto [first, count] : runs(layout.entries)) {
            out += std::to_string(layout.entries[first].number) + " " + std::to_string(count) + "\n";
            for (std::size_t i = first; i < first + count; ++i) {
                appendDecimal(out, layout.entries[i].offset, 10);
                out += " ";
                appendDecimal(out, layout.entries[i].generation, 5);
                out += " n\r\n";
            }
        }
        out += "trailer\n<< /Size " + std::to_string(layout.size) + prev + trailerEntries + " >>\n";
    }
    out += "startxref\n" + std::to_string(layout.sectionOffset) + "\n%%EOF\n";
    return out;
}

// Whether `bytes` at `at` begins with "number generation obj" for this entry; false past the end.
bool startsWithObjectHeader(std::string const& bytes, std::size_t at, Entry const& entry)
{
    std::string const header = std::to_string(entry.number) + " " + std::to_string(entry.generation) + " obj";
    return at < bytes.size() && bytes.compare(at, header.size(), header) == 0;
}

// Reads back a direct object's text between `from` and the keyword `until`.
QPDFObjectHandle parseBetween(QPDF& pdf, std::string const& bytes, std::size_t from, char const* until)
{
    std::size_t const end = bytes.find(until, from);
    if (end == std::string::npos) throw PdfUpdateError(std::string("no ") + until);
    return QPDFObjectHandle::parse(&pdf, bytes.substr(from, end - from), "appended update");
}

// Checks the appended bytes by their own syntax: every entry of the new section lands on its object header,
// /Prev and /Size are right, and each rewritten group parses back with the intended values.
std::string verify(OptionalContentUpdate::Impl& d, std::string const& bytes, Layout const& layout)
{
    long long const base = d.parsed.st_size;
    // Maps an absolute file offset to an index into `bytes`, which begin at the file's parsed
    // size; callers check the offset is not below it first.
    auto local = [&](long long offset) { return static_cast<std::size_t>(offset - base); };

    // The update must end exactly with the startxref naming the new section.
    std::string const tail = "startxref\n" + std::to_string(layout.sectionOffset) + "\n%%EOF\n";
    if (bytes.size() < tail.size() || bytes.compare(bytes.size() - tail.size(), tail.size(), tail) != 0)
        return "startxref does not name the new section";

    std::vector<Entry> found;
    QPDFObjectHandle trailer;
    std::size_t at = local(layout.sectionOffset);
    if (d.sectionKind == OptionalContentUpdate::SectionKind::kXRefStream) {
        // The stream dictionary lies between its "obj" and "stream" keywords.
        std::size_t const dict = bytes.find("obj", at);
        if (dict == std::string::npos) return "no cross-reference stream";
        trailer = parseBetween(d.pdf, bytes, dict + 3, "stream");
        std::size_t const data = bytes.find("stream\n", dict) + 7;
        auto w = trailer.getKey("/W").getArrayAsVector();
        auto index = trailer.getKey("/Index").getArrayAsVector();
        if (w.size() != 3 || index.size() % 2 != 0) return "bad /W or /Index";
        // Rows are read by the /W widths the section declares, not by the layout, so a wrong /W
        // shows up as a mismatch below.
        std::size_t const rowSize = static_cast<std::size_t>(w[0].getIntValue() + w[1].getIntValue() + w[2].getIntValue());
        std::size_t row = 0;
        for (std::size_t i = 0; i < index.size(); i += 2) {
            // /Index holds (first number, count) pairs; rows follow one another across all
            // subsections.
            for (long long k = 0; k < index[i + 1].getIntValue(); ++k, ++row) {
                std::size_t p = data + row * rowSize;
                if (p + rowSize > bytes.size()) return "cross-reference stream too short";
                if (bytes[p] != '\1') return "entry not of type 1";
                long long offset = 0;
                for (long long b = 0; b < w[1].getIntValue(); ++b)
                    offset = (offset << 8) | static_cast<unsigned char>(bytes[p + 1 + static_cast<std::size_t>(b)]);
                std::size_t const g = p + 1 + static_cast<std::size_t>(w[1].getIntValue());
                int const generation = (static_cast<unsigned char>(bytes[g]) << 8) | static_cast<unsigned char>(bytes[g + 1]);
                found.push_back({static_cast<int>(index[i].getIntValue() + k), generation, offset});
            }
        }
    } else {
        if (bytes.compare(at, 5, "xref\n") != 0) return "no xref keyword";
        at += 5;
        while (at < bytes.size() && bytes.compare(at, 7, "trailer") != 0) {
            int first = 0;
            int count = 0;
            int used = 0;
            // %n records how many characters the subsection header took, to step past it.
            if (std::sscanf(bytes.c_str() + at, "%d %d\n%n", &first, &count, &used) != 2) return "bad subsection";
            at += static_cast<std::size_t>(used);
            // Each table entry takes 20 bytes, as compose writes them.
            for (int k = 0; k < count; ++k, at += 20) {
                long long offset = 0;
                int generation = 0;
                char type = 0;
                if (std::sscanf(bytes.c_str() + at, "%10lld %5d %c", &offset, &generation, &type) != 3 || type != 'n')
                    return "bad table entry";
                found.push_back({first + k, generation, offset});
            }
        }
        trailer = parseBetween(d.pdf, bytes, at + 7, "startxref");
    }

    if (!trailer.isDictionary() || !trailer.getKey("/Prev").isInteger() ||
        trailer.getKey("/Prev").getIntValue() != d.lastStartXRef)
        return "wrong /Prev";
    if (!trailer.getKey("/Size").isInteger() || trailer.getKey("/Size").getIntValue() != layout.size)
        return "wrong /Size";
    if (found.size() != layout.entries.size()) return "wrong number of entries";
    for (std::size_t i = 0; i < found.size(); ++i) {
        Entry const& entry = found[i];
        // Each entry read back must match the layout's at the same position, point into the
        // appended bytes and land on that object's header.
        if (entry.number != layout.entries[i].number || entry.offset != layout.entries[i].offset ||
            entry.offset < base || !startsWithObjectHeader(bytes, local(entry.offset), entry))
            return "entry for object " + std::to_string(entry.number) + " does not land on it";
        auto rewrite = d.rewrites.find(entry.number);
        if (rewrite == d.rewrites.end()) continue; // the cross-reference stream itself
        QPDFObjectHandle group = parseBetween(d.pdf, bytes, bytes.find("obj", local(entry.offset)) + 3, "endobj");
        QPDFObjectHandle source = d.pdf.getObjectByID(entry.number, entry.generation);
        if (!group.isDictionary() || !group.getKey("/Type").isNameAndEquals("/OCG"))
            return "object " + std::to_string(entry.number) + " is no group";
        // Every non-null entry of the source object but /GTS_Metadata must come back with the same
        // type; its syntax must match too unless the file is encrypted, where the written strings
        // hold ciphertext and only types are compared.
        for (auto& [key, value] : source.getDictAsMap()) {
            if (key == "/GTS_Metadata" || value.isNull()) continue;
            if (!group.hasKey(key) || group.getKey(key).getTypeCode() != value.getTypeCode())
                return "object " + std::to_string(entry.number) + " lost " + key;
            if (!d.encrypted && group.getKey(key).unparse() != value.unparse())
                return "object " + std::to_string(entry.number) + " changed " + key;
        }
        QPDFObjectHandle metadata = group.getKey("/GTS_Metadata");
        std::string const* values[] = {&rewrite->second.step.group, &rewrite->second.step.type,
                                       &rewrite->second.step.colorant};
        for (int k = 0; k < 3; ++k) {
            QPDFObjectHandle value = metadata.getKey(kStepKeys[k]);
            // An empty step value must have left its key out; any other must come back as exactly
            // that name.
            bool const right = values[k]->empty() ? value.isNull() : value.isName() && value.getName() == "/" + *values[k];
            if (!right) return "object " + std::to_string(entry.number) + " has a wrong " + kStepKeys[k];
        }
    }
    return {};
}

// Owns a descriptor opened for appending and closes it once; copying is deleted so no second close
// happens.
class AppendFile {
public:
    explicit AppendFile(std::string const& path)
        // Without blocking: should a FIFO have taken the file's place, the open fails at once instead of waiting
        // for a reader, and the check of the file's identity refuses anything that is not the parsed file.
        : mFd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~AppendFile()
    {
        if (mFd >= 0) ::close(mFd);
    }
    AppendFile(AppendFile const&) = delete;
    AppendFile& operator=(AppendFile const&) = delete;
    int fd() const { return mFd; }

private:
    int mFd;
};

// After a failed write: cuts the file (open as `fd`) back to its `original` length, only while it holds exactly
// the original bytes followed by `ours`, the bytes this update wrote. Returns "" when the file holds its original
// bytes again, else a clause saying why not, for the error.
std::string cutBack(OptionalContentUpdate::Impl const& d, int fd, off_t original, std::string_view ours)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return "; the file could not be cut back";
    // None of the update reached the file, so nothing needs cutting.
    if (now.st_size == original) return {};
    try {
        // Reading one byte past `ours` makes a file that grew behind our bytes compare unequal, as
        // does any change to them.
        if (now.st_size != original + static_cast<off_t>(ours.size()) || d.readAt(original, ours.size() + 1) != ours)
            return "; the file was not cut back: it no longer ends with the bytes this update wrote";
    } catch (PdfUpdateError const&) {
        return "; the file could not be cut back";
    }
    // The fsync makes the truncation durable before the file counts as restored.
    if (::ftruncate(fd, original) != 0 || ::fsync(fd) != 0) return "; the file could not be cut back";
    return {};
}

} // namespace

// Returns the bytes commit would append, without touching the file; the layout is dropped. Other
// exceptions from composing become a PdfUpdateError naming the path.
std::string OptionalContentUpdate::composeUpdate()
{
    Layout layout;
    try {
        return compose(*mImpl, layout);
    } catch (PdfUpdateError const&) {
        throw;
    } catch (std::exception const& e) {
        throw PdfUpdateError(mImpl->path + ": " + e.what());
    }
}

// Composes the update, appends it in one pass and checks it on the disk; false when nothing is
// rewritten. Every failure throws PdfUpdateError, after cutting the file back once bytes were
// written.
bool OptionalContentUpdate::commit()
{
    Impl& d = *mImpl;
    if (d.committed) throw PdfUpdateError(d.path + ": the update was already written");
    if (d.rewrites.empty()) return false;

    Layout layout;
    std::string update;
    try {
        update = compose(d, layout);
    } catch (PdfUpdateError const&) {
        throw;
    } catch (std::exception const& e) {
        throw PdfUpdateError(d.path + ": " + e.what());
    }

    AppendFile out(d.path);
    if (out.fd() < 0) throw PdfUpdateError(d.path + ": " + std::strerror(errno));
    struct stat now {};
    // The open file must be the parsed one: same device, inode, size and modification time to the
    // nanosecond, since every offset was composed from that parse.
    if (::fstat(out.fd(), &now) != 0 || now.st_dev != d.parsed.st_dev || now.st_ino != d.parsed.st_ino ||
        now.st_size != d.parsed.st_size || now.st_mtim.tv_sec != d.parsed.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != d.parsed.st_mtim.tv_nsec || d.failAt == WriteStep::kFileCheck)
        throw PdfUpdateError(d.path + ": the file changed after it was read");

    // Set before the first byte is written, so a later commit refuses even after a failed one.
    d.committed = true;
    off_t const original = d.parsed.st_size;
    std::size_t written = 0;
    // Every failure from here on cuts the file back to its original length.
    auto fail = [&](std::string const& why) {
        // errno is kept across cutBack, whose system calls may change it.
        int const error = errno;
        // Only the bytes that actually reached the file count as this update's.
        std::string const cut = cutBack(d, out.fd(), original, std::string_view(update).substr(0, written));
        errno = error;
        throw PdfUpdateError(d.path + ": " + why + cut);
    };

    // With the kWrite step only half is written, so the check after the loop fails with a
    // half-written file to cut back.
    std::size_t const toWrite = d.failAt == WriteStep::kWrite ? update.size() / 2 : update.size();
    while (written < toWrite) {
        ssize_t n = ::write(out.fd(), update.data() + written, toWrite - written);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write also fails, so the loop cannot spin without progress.
        if (n <= 0) fail(std::string("write failed: ") + std::strerror(errno));
        written += static_cast<std::size_t>(n);
    }
    if (written < update.size()) fail("write failed (test)");
    if (d.failAt == WriteStep::kSync) fail("flush failed (test)");
    // A second descriptor appends behind ours, so cutBack finds the file no longer ends with this
    // update's bytes and leaves it.
    if (d.failAt == WriteStep::kAppendedMeanwhile) {
        AppendFile other(d.path);
        if (other.fd() < 0 || ::write(other.fd(), "%other\n", 7) != 7) fail("the test could not append");
    }
    if (::fsync(out.fd()) != 0) fail(std::string("flush failed: ") + std::strerror(errno));

    std::string problem;
    try {
        // Reads one byte more than was written, so anything appended after the update shows as a
        // difference.
        std::string back = d.readAt(original, update.size() + 1);
        // The kVerify step flips one bit of the read copy, never of the file.
        if (d.failAt == WriteStep::kVerify && !back.empty()) back[back.size() / 2] ^= 0x20;
        if (back != update)
            problem = "the written bytes read back differently";
        else
            problem = verify(d, back, layout);
    } catch (std::exception const& e) {
        problem = e.what();
    } catch (SystemCore::Exceptions::BaseException const& e) {
        problem = e.what();
    }
    if (!problem.empty()) fail("the update does not check out: " + problem);
    // Cleared only once the check passes; a failed commit keeps its rewrites.
    d.rewrites.clear();
    return true;
}

} // namespace Nimbrel::Kelvorn
