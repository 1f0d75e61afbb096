// The simulated host's suites by name and version, with the acquisition count of each and a log of every
// acquisition and release, so tests can check what a plug-in holds and in which order it took it.
// Every suite of HostSDK/SuiteCatalog.h is present from the start as a stub table whose every function answers
// kNotImplementedByHostErr and records the call (Host::notImplementedCalls); a real implementation replaces the
// stub (see Host.h for how to add one). refuse() makes one name and version refuse acquisition, for tests of a
// plug-in's refused-suite branches.
#pragma once

#include "HostSDK/ASTypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {

class SuiteRegistry {
public:
    struct LogEntry {
        enum Kind { kAcquire, kRelease } kind;
        std::string name;
        ASInt32 version;
        ASErr result;
    };

    // Adds a stub table; an existing entry of that name and version is kept.
    void addStub(std::string const& name, ASInt32 version, void const* table);
    // Adds an implementation, replacing a stub of that name and version. A second implementation of one name
    // and version throws std::logic_error (two files providing the same suite).
    void add(std::string const& name, ASInt32 version, void const* table);

    // From now on acquisitions of this name and version answer kSuiteNotFoundErr (also for unknown suites).
    void refuse(std::string const& name, ASInt32 version);
    void allow(std::string const& name, ASInt32 version);

    // Fills `table` and raises the count; kSuiteNotFoundErr for an unknown name or version or a refused suite,
    // kBadParameterErr for null arguments. Every call is logged.
    ASErr acquire(char const* name, ASInt32 version, void const** table);
    // Lowers the count; kBadParameterErr when the suite is not held (unknown, or released more often than
    // acquired). Every call is logged.
    ASErr release(char const* name, ASInt32 version);

    bool has(std::string const& name, ASInt32 version) const;
    bool isStub(std::string const& name, ASInt32 version) const;
    // How often the suite is held right now.
    int count(std::string const& name, ASInt32 version) const;
    // How many acquisitions of all suites are held right now.
    int totalCount() const;
    // The number of registered suites.
    std::size_t size() const { return mEntries.size(); }
    std::vector<LogEntry> const& log() const { return mLog; }
    void clearLog() { mLog.clear(); }

private:
    struct Entry {
        void const* table = nullptr;
        bool stub = true;
        int count = 0;
    };
    using Key = std::pair<std::string, ASInt32>;

    std::map<Key, Entry> mEntries;
    std::map<Key, bool> mRefused;
    std::vector<LogEntry> mLog;
};

} // namespace Nimbrel::HostSim
