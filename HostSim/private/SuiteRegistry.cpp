/*
 * Keeps suite tables keyed by name and version, each with a stub flag and a count of outstanding
 * acquires. It also keeps a set of refused keys and a log of every acquire and release with its
 * result. Stubs and real tables may arrive in either order: a stub never replaces an entry, a real
 * table replaces a stub, and a second real table is an error. Refusing a key hides it from acquire
 * without touching its entry or count.
 */
#include "HostSim/SuiteRegistry.h"

#include <stdexcept>

namespace Nimbrel::HostSim {

void SuiteRegistry::addStub(std::string const& name, ASInt32 version, void const* table)
{
    // try_emplace leaves any existing entry, real or stub, untouched.
    mEntries.try_emplace(Key(name, version), Entry{table, true, 0});
}

void SuiteRegistry::add(std::string const& name, ASInt32 version, void const* table)
{
    // operator[] creates an empty entry when the key is new, which passes the check below.
    Entry& entry = mEntries[Key(name, version)];
    if (entry.table != nullptr && !entry.stub)
        throw std::logic_error("suite implemented twice: " + name + " " + std::to_string(version));
    entry.table = table;
    entry.stub = false;
}

// A key with no entry may be refused too; it takes effect if the suite is added later.
void SuiteRegistry::refuse(std::string const& name, ASInt32 version) { mRefused[Key(name, version)] = true; }

void SuiteRegistry::allow(std::string const& name, ASInt32 version) { mRefused.erase(Key(name, version)); }

ASErr SuiteRegistry::acquire(char const* name, ASInt32 version, void const** table)
{
    ASErr result = kNoErr;
    if (name == nullptr || table == nullptr) {
        result = kBadParameterErr;
    } else {
        Key const key(name, version);
        auto it = mEntries.find(key);
        // A refused or unknown suite answers kSuiteNotFoundErr, leaves *table unwritten and does
        // not change the count.
        if (it == mEntries.end() || mRefused.count(key) != 0) {
            result = kSuiteNotFoundErr;
        } else {
            ++it->second.count;
            *table = it->second.table;
        }
    }
    // Failures are logged too; a null name is logged as an empty string.
    mLog.push_back({LogEntry::kAcquire, name == nullptr ? std::string() : name, version, result});
    return result;
}

ASErr SuiteRegistry::release(char const* name, ASInt32 version)
{
    ASErr result = kBadParameterErr;
    if (name != nullptr) {
        auto it = mEntries.find(Key(name, version));
        // release does not consult the refused set. An unknown suite or a count already at zero
        // answers kBadParameterErr, so the count never goes negative.
        if (it != mEntries.end() && it->second.count > 0) {
            --it->second.count;
            result = kNoErr;
        }
    }
    mLog.push_back({LogEntry::kRelease, name == nullptr ? std::string() : name, version, result});
    return result;
}

bool SuiteRegistry::has(std::string const& name, ASInt32 version) const
{
    // Stubs count as present and refusal is ignored here.
    return mEntries.count(Key(name, version)) != 0;
}

bool SuiteRegistry::isStub(std::string const& name, ASInt32 version) const
{
    auto it = mEntries.find(Key(name, version));
    return it != mEntries.end() && it->second.stub;
}

int SuiteRegistry::count(std::string const& name, ASInt32 version) const
{
    auto it = mEntries.find(Key(name, version));
    return it == mEntries.end() ? 0 : it->second.count;
}

int SuiteRegistry::totalCount() const
{
    int total = 0;
    // A total of zero means every acquire has been matched by a release.
    for (auto const& [key, entry] : mEntries) total += entry.count;
    return total;
}

} // namespace Nimbrel::HostSim
