// An incremental update of the optional-content groups (layers) of one PDF file.
// The file is parsed once, when the object is made: qpdf reads the trailer, the catalog, the groups and, for an
// encrypted file, the security handler. Changes are collected in memory; commit() appends them to the end of the
// file as new objects and one new cross-reference section of the same form as the file's newest one. The bytes
// already in the file are never changed.
// The object owns its open file and its parser until it is destroyed.
// Errors: the constructor throws PdfUpdateError when the file cannot be updated safely (unreadable, not a PDF,
// cross-reference data that would have to be reconstructed, an object of the catalog or the groups that is not
// where that data says, encryption that needs a password or forbids changes).
// commit() throws PdfUpdateError after putting the file back to its original bytes.
// One update of a file at a time: the object holds an exclusive lock (flock) on the file from before it reads it
// until it is destroyed, across the read, the append, the check and any cut-back. A second update of the same
// file waits for the lock, for a bounded time.
#pragma once

#include "SystemCore/Exceptions.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Kelvorn {

// Raised by OptionalContentUpdate; the text says what could not be done and why.
class PdfUpdateError : public SystemCore::Exceptions::Exception {
public:
    using SystemCore::Exceptions::Exception::Exception;
};

// The processing step of a group: its group, type and colorant as UTF-8; an absent value is empty.
struct ProcessingStep {
    std::string group;
    std::string type;
    std::string colorant;

    bool isEmpty() const { return group.empty() && type.empty() && colorant.empty(); }
    friend bool operator==(ProcessingStep const& a, ProcessingStep const& b)
    {
        return a.group == b.group && a.type == b.type && a.colorant == b.colorant;
    }
};

class OptionalContentUpdate {
public:
    // The form of the newest cross-reference section (the one the last "startxref" names).
    enum class SectionKind {
        kClassicTable, // "xref" table and "trailer"
        kHybridTable,  // classic table whose trailer names a cross-reference stream (/XRefStm)
        kXRefStream,   // cross-reference stream
    };

    // What listGroups found.
    enum class Listing {
        kListed,         // the group array was found (it may hold no usable group)
        kNoRoot,         // the trailer has no /Root reference
        kNoCatalog,      // the /Root object is not a dictionary
        kNoProperties,   // the catalog has no /OCProperties dictionary (direct or indirect)
        kNoGroupArray,   // the optional-content properties have no /OCGs array (direct or indirect)
    };

    // One optional-content group: an indirect dictionary of /Type /OCG with a string /Name.
    struct Group {
        int objectNumber = 0;
        int generation = 0;
        // The /Name text string decoded to UTF-8 by the rules of the file's PDF version; a text without a reading
        // (a malformed language escape) keeps its bytes, which are no UTF-8 and match no layer's name.
        std::string name;
        ProcessingStep step; // the present /GTS_Metadata values, stored as names or strings alike
    };

    // The steps of commit() at which a test can make the write fail.
    enum class WriteStep {
        kNone,
        kFileCheck, // the file is found changed since it was parsed
        kWrite,     // the write fails part way
        kSync,      // flushing to the disk fails
        kVerify,    // what was written does not read back as intended
        kAppendedMeanwhile, // another program appends to the file right after the write, so the check fails
    };

    // How long the constructor waits by default for another update of the same file to end.
    static constexpr std::chrono::milliseconds kLockWait{30000};

    // Opens `path` (a native path), locks it and parses it. Throws PdfUpdateError, the file untouched, when the
    // lock is not had within `lockWait`.
    explicit OptionalContentUpdate(std::string const& path, std::chrono::milliseconds lockWait = kLockWait);
    ~OptionalContentUpdate();
    OptionalContentUpdate(OptionalContentUpdate const&) = delete;
    OptionalContentUpdate& operator=(OptionalContentUpdate const&) = delete;

    SectionKind getSectionKind() const;

    // Fills `groups` with the groups of the /OCGs array, in array order (a group listed twice appears twice).
    // Entries that are no reference, no dictionary, not of type OCG or without a string /Name are left out.
    // The groups are read when the file is opened; an object that cannot be read refuses the file there.
    Listing listGroups(std::vector<Group>& groups);

    // Rewrites `group` (as listed) with `step` in its /GTS_Metadata: every other entry of the group and of an
    // existing /GTS_Metadata dictionary is kept; an empty value removes its key. A later call for the same
    // object replaces an earlier one. Throws PdfUpdateError when a value cannot be written as a PDF name (NUL)
    // or after commit().
    void setGroupMetadata(Group const& group, ProcessingStep const& step);

    // True when setGroupMetadata has queued a rewrite.
    bool hasChanges() const;

    // The bytes that commit() would append, composed without touching the file. Empty without changes.
    std::string composeUpdate();

    // Appends the queued rewrites in one write, flushes them to the disk and checks what was written. Returns
    // false, appending nothing, when nothing was queued. Throws PdfUpdateError, leaving the file with its
    // original bytes, when the file changed since it was parsed or any step fails; also when the update would
    // need an object number or a /Size past 2,147,483,647, the largest integer a PDF holds, or an offset past
    // the ten digits of a cross-reference table. A failed
    // write is cut back only while the file ends with the bytes this update wrote: bytes that another program
    // appended meanwhile are never removed. One commit per object.
    bool commit();

    // Test hook: makes commit() fail at `step`.
    void injectFailureForTesting(WriteStep step);

    // The parser and the queued rewrites; defined in private/, used only by this class's sources.
    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

} // namespace Nimbrel::Kelvorn
