// The state shared by the reading side (OptionalContentUpdate.cpp) and the writing side
// (OptionalContentUpdate_write.cpp) of OptionalContentUpdate.
#pragma once

#include "Kelvorn/OptionalContentUpdate.h"

#include <qpdf/QPDF.hh>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Kelvorn {

// The processing-step keys of a group's /GTS_Metadata, in the order they are written.
inline constexpr char const* kStepKeys[] = {"/GTS_ProcStepsGroup", "/GTS_ProcStepsType", "/GWG__ProcStepsColorant"};

struct OptionalContentUpdate::Impl {
    struct Rewrite {
        int generation = 0;
        ProcessingStep step;
    };

    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string path;
    // Read by qpdf and by us (pread); declared before the parser so that it is closed after it.
    std::unique_ptr<std::FILE, CloseFile> file;
    struct stat parsed {}; // the file as it was when it was parsed
    QPDF pdf;

    long long lastStartXRef = 0;
    SectionKind sectionKind = SectionKind::kClassicTable;

    bool encrypted = false;
    int encryptionV = 0;
    int encryptionR = 0;
    QPDF::encryption_method_e stringMethod = QPDF::e_none;
    std::string encryptionKey;

    // The groups, listed once when the file is opened.
    Listing listing = Listing::kListed;
    std::vector<Group> groups;

    std::map<int, Rewrite> rewrites; // by object number
    WriteStep failAt = WriteStep::kNone;
    bool committed = false;

    // Reads the catalog, the optional-content properties and the groups into `listing` and `groups`.
    void listGroups();

    // Reads `length` bytes at `offset` of the parsed file; fewer at its end.
    std::string readAt(long long offset, std::size_t length) const;

    // The direct text of the rewritten group dictionary (strings encrypted as the file requires).
    std::string groupDictionary(int objectNumber, Rewrite const& rewrite);

    // One more than the highest object number in use, never less than the newest trailer's /Size.
    long long nextObjectNumber();
};

} // namespace Nimbrel::Kelvorn
