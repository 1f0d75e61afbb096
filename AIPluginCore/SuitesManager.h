// Acquires the host suites the plug-in uses into the process-wide suite pointers (HostSDK/SuiteCatalog.h) and
// releases them again: first the seven basic suites the foundation itself needs, then the import table
// gImportSuites. The suites are held once for the process, however many managers exist: a process-wide count
// (sAcquiredCount) tells how many managers share them, and only the last one to go releases them.
// A refused suite is no exception: getLastError() answers the host's code and the suites acquired before it
// stay held until the manager is deleted (after initializeRefCount(), deleting releases them).
// Host main thread only; the count and the pointers are unguarded process-wide variables.
#pragma once

#include "HostSDK/ASTypes.h"

#include <string>

namespace Nimbrel::AIPluginCore {

// One suite of an import table: its name, version and the process-wide pointer that receives it (a null
// address makes the entry skipped).
struct ImportSuite {
    char const* name;
    ASUInt32 version;
    void const** suite;
};

// The terminating entry's version when a list of optional suites follows it.
inline constexpr ASUInt32 kOptionalSuitesMarker = HOSTSDK_FOUR_CHAR('O', 'P', 'T', 'S');

// The plug-in's import table, ended by an entry whose name is null (121 entries, no optional list).
extern ImportSuite gImportSuites[];

class SuitesManager {
public:
    // Acquires (or, when the suites are already held, raises the count) and records the outcome.
    SuitesManager();
    // releaseSuites(), its answer ignored.
    ~SuitesManager();
    SuitesManager(SuitesManager const&) = delete;
    SuitesManager& operator=(SuitesManager const&) = delete;

    // The host's code of the failed acquisition; 0 when every suite was acquired.
    ASErr getLastError() const { return mLastError; }
    // Sets the count to 1, so that deleting this manager releases whatever it acquired, also after a failure.
    void initializeRefCount() const;
    // Acquires the optional suites still missing; a refusal is no error.
    void acquireOptionalSuites();

    // One entry: acquire when it has a pointer address; release when its pointer is set, then clear it.
    ASErr acquireSuite(ImportSuite& suite) const;
    ASErr releaseSuite(ImportSuite& suite) const;
    // Whether the name and version are one of the basic suites or an entry of the import table (and, for the
    // second, of the optional list).
    bool checkRegisteredSuite(std::string const& name, int version);
    bool checkRegisteredOptionalSuite(std::string const& name, int version);

    // How many managers share the held suites.
    static ASUInt16 sAcquiredCount;

private:
    static ASErr acquireSuites();
    ASErr releaseSuites();
    // The first optional entry, or null without an optional list.
    static ImportSuite* optionalSuites();

    ASErr mLastError = kNoErr;
    ASInt32 mOptionalCount = 0;
    ASInt32 mImportCount = 0;
    ASInt32 mOptionalAcquired = 0;
};

} // namespace Nimbrel::AIPluginCore
