#include "Kelvorn/OptionalContentUpdate.h"

#include "Kelvorn/private/OptionalContentUpdateImpl.h"
#include "Kelvorn/private/PdfSyntax.h"

#include <qpdf/QPDFExc.hh>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

namespace Nimbrel::Kelvorn {

namespace {

bool isPdfWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The value of a processing-step key, whether stored as a name or as a string (literal or hex).
std::string stepValue(QPDFObjectHandle metadata, char const* key, bool utf8Allowed)
{
    QPDFObjectHandle value = metadata.getKey(key);
    if (value.isName()) return value.getName().substr(1);
    if (value.isString()) return PdfSyntax::decodeTextString(value.getStringValue(), utf8Allowed);
    return {};
}

// Takes the exclusive lock on the open file, trying again every few milliseconds while another holder has it,
// for at most `wait`.
void lockExclusively(int descriptor, std::string const& path, std::chrono::milliseconds wait)
{
    auto const deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throw PdfUpdateError(path + ": it could not be locked: " + std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(wait.count()) / 1000.0);
            throw PdfUpdateError(path + ": another program is updating it (waited " + seconds + " s)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::string OptionalContentUpdate::Impl::readAt(long long offset, std::size_t length) const
{
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fileno(file.get()), bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw PdfUpdateError(std::string("read failed: ") + std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

OptionalContentUpdate::OptionalContentUpdate(std::string const& path, std::chrono::milliseconds lockWait)
    : mImpl(std::make_unique<Impl>())
{
    Impl& d = *mImpl;
    d.path = path;
    // Opened without blocking and checked before anything is read: opening a FIFO for reading would wait for a
    // writer for ever, and a device or socket is no file to update.
    int const descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) throw PdfUpdateError(path + ": " + std::strerror(errno));
    d.file.reset(::fdopen(descriptor, "rb"));
    if (!d.file) {
        int const error = errno;
        ::close(descriptor);
        throw PdfUpdateError(path + ": " + std::strerror(error));
    }
    if (::fstat(descriptor, &d.parsed) != 0 || !S_ISREG(d.parsed.st_mode))
        throw PdfUpdateError(path + ": not a regular file");
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // The file's length and bytes count only as read under the lock.
    lockExclusively(descriptor, path, lockWait);
    if (::fstat(descriptor, &d.parsed) != 0) throw PdfUpdateError(path + ": " + std::strerror(errno));

    // A damaged cross-reference section is refused rather than reconstructed: an update chained to it
    // would name a section that does not say what the file holds.
    d.pdf.setSuppressWarnings(true);
    d.pdf.setAttemptRecovery(false);
    try {
        d.pdf.processFile(path.c_str(), d.file.get(), false, "");
    } catch (QPDFExc const& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw PdfUpdateError(path + ": it is encrypted and opens only with a password");
        throw PdfUpdateError(path + ": " + e.what());
    } catch (std::exception const& e) {
        throw PdfUpdateError(path + ": " + e.what());
    }

    // The newest section is the one the last "startxref" names.
    long long const size = d.parsed.st_size;
    long long const tailStart = size > 1024 ? size - 1024 : 0;
    std::string const tail = d.readAt(tailStart, static_cast<std::size_t>(size - tailStart));
    std::size_t const keyword = tail.rfind("startxref");
    if (keyword == std::string::npos) throw PdfUpdateError(path + ": no startxref");
    std::size_t pos = keyword + 9;
    while (pos < tail.size() && isPdfWhitespace(tail[pos])) ++pos;
    std::size_t const digits = pos;
    long long offset = 0;
    while (pos < tail.size() && tail[pos] >= '0' && tail[pos] <= '9' && pos - digits < 18)
        offset = offset * 10 + (tail[pos++] - '0');
    if (pos == digits || offset <= 0 || offset >= size) throw PdfUpdateError(path + ": bad startxref");
    d.lastStartXRef = offset;

    std::string const head = d.readAt(offset, 64);
    pos = 0;
    while (pos < head.size() && isPdfWhitespace(head[pos])) ++pos;
    if (head.compare(pos, 4, "xref") == 0) {
        d.sectionKind = d.pdf.getTrailer().hasKey("/XRefStm") ? SectionKind::kHybridTable : SectionKind::kClassicTable;
    } else {
        int number = 0;
        int generation = 0;
        char word[4] = {};
        if (std::sscanf(head.c_str() + pos, "%d %d %3s", &number, &generation, word) != 3 ||
            std::strcmp(word, "obj") != 0)
            throw PdfUpdateError(path + ": startxref names no cross-reference section");
        d.sectionKind = SectionKind::kXRefStream;
    }

    try {
        // Everything this update reads is read now, so that an object that is not where the cross-reference
        // data says refuses the file before anything is planned.
        d.listGroups();
        // qpdf reads an object it cannot find as null and only warns: a warning so far refuses the file. The one
        // exception is a trailer /Size below the highest object number, which the update writes right.
        for (QPDFExc const& warning : d.pdf.getWarnings())
            if (warning.getMessageDetail().rfind("reported number of objects", 0) != 0)
                throw PdfUpdateError(path + ": damaged: " + warning.what());
        if (d.pdf.isEncrypted()) {
            int P = 0;
            QPDF::encryption_method_e streams = QPDF::e_none;
            QPDF::encryption_method_e files = QPDF::e_none;
            d.pdf.isEncrypted(d.encryptionR, P, d.encryptionV, streams, d.stringMethod, files);
            // Before crypt filters (V 1 to 3) every string is encrypted with RC4.
            if (d.encryptionV < 4) d.stringMethod = QPDF::e_rc4;
            if (!d.pdf.allowModifyOther()) throw PdfUpdateError(path + ": the file's permissions forbid changes");
            if (d.stringMethod == QPDF::e_unknown) throw PdfUpdateError(path + ": unknown string encryption");
            d.encrypted = true;
            d.encryptionKey = d.pdf.getEncryptionKey();
        }
    } catch (PdfUpdateError const&) {
        throw;
    } catch (std::exception const& e) {
        throw PdfUpdateError(path + ": " + e.what());
    }
}

OptionalContentUpdate::~OptionalContentUpdate() = default;

OptionalContentUpdate::SectionKind OptionalContentUpdate::getSectionKind() const
{
    return mImpl->sectionKind;
}

void OptionalContentUpdate::Impl::listGroups()
{
    groups.clear();
    QPDFObjectHandle root = pdf.getTrailer().getKey("/Root");
    if (!root.isIndirect()) {
        listing = Listing::kNoRoot;
        return;
    }
    if (!root.isDictionary()) {
        listing = Listing::kNoCatalog;
        return;
    }
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    if (!properties.isDictionary()) {
        listing = Listing::kNoProperties;
        return;
    }
    QPDFObjectHandle array = properties.getKey("/OCGs");
    if (!array.isArray()) {
        listing = Listing::kNoGroupArray;
        return;
    }
    listing = Listing::kListed;
    QPDFObjectHandle catalogVersion = root.getKey("/Version");
    bool const utf8Allowed = PdfSyntax::allowsUTF8TextStrings(
        pdf.getPDFVersion(), catalogVersion.isName() ? catalogVersion.getName().substr(1) : std::string());
    int const count = array.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isIndirect() || !item.isDictionary()) continue;
        QPDFObjectHandle type = item.getKey("/Type");
        if (!type.isName() || type.getName() != "/OCG") continue;
        QPDFObjectHandle name = item.getKey("/Name");
        if (!name.isString()) continue;

        Group group;
        group.objectNumber = item.getObjectID();
        group.generation = item.getGeneration();
        group.name = PdfSyntax::decodeTextString(name.getStringValue(), utf8Allowed);
        QPDFObjectHandle metadata = item.getKey("/GTS_Metadata");
        if (metadata.isDictionary()) {
            group.step.group = stepValue(metadata, kStepKeys[0], utf8Allowed);
            group.step.type = stepValue(metadata, kStepKeys[1], utf8Allowed);
            group.step.colorant = stepValue(metadata, kStepKeys[2], utf8Allowed);
        }
        groups.push_back(std::move(group));
    }
}

OptionalContentUpdate::Listing OptionalContentUpdate::listGroups(std::vector<Group>& groups)
{
    groups = mImpl->groups;
    return mImpl->listing;
}

void OptionalContentUpdate::setGroupMetadata(Group const& group, ProcessingStep const& step)
{
    if (mImpl->committed) throw PdfUpdateError(mImpl->path + ": the update was already written");
    for (std::string const* value : {&step.group, &step.type, &step.colorant})
        if (!PdfSyntax::isWritableName(*value))
            throw PdfUpdateError("the processing step of group " + group.name + " holds a NUL character");
    mImpl->rewrites[group.objectNumber] = Impl::Rewrite{group.generation, step};
}

bool OptionalContentUpdate::hasChanges() const
{
    return !mImpl->rewrites.empty();
}

void OptionalContentUpdate::injectFailureForTesting(WriteStep step)
{
    mImpl->failAt = step;
}

} // namespace Nimbrel::Kelvorn
