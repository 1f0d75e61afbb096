// Translation tables handed over in memory, each a multi-language JSON table under a table name (the context
// it serves; "Localizable" serves setups without context). The manager holds at most one of them.
// A key is found only through a language of the setup's list. Safe for concurrent use (own reader-writer lock).
#pragma once

#include "SystemCore/BaseLocalizer.h"
#include "SystemCore/Localizer.h"

#include <boost/thread/shared_mutex.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore::Localizers {

class JSONMemoryLocalizer : public Localizer {
public:
    static constexpr char kType[] = "Nimbrel.SystemCore.Localizers.JSONMemoryLocalizer";

    JSONMemoryLocalizer();
    ~JSONMemoryLocalizer() override;

    // Registers one JSONMemoryLocalizer with the manager (at the front of its global list) unless one is
    // registered already, then adds `table` to it under `name`.
    static void addMemoryToLocalizerManagerInstance(std::string const& name, nlohmann::json const& table);

    // Stores `table` under `name`, or merges its language members into the stored one (members of the given
    // table replace stored members of the same key). Keys already cached stay; the changed tables are read on
    // the next miss and merge by the merging rule, so a cached key may get a text of a better quality index.
    void addMemory(std::string const& name, nlohmann::json const& table);

    std::string localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                         bool& cacheable) override;
    // The language members of every stored table, each once, sorted.
    std::vector<std::string> getAvailableLanguages() override;
    std::string getType() const override;

private:
    BaseLocalizer::TableCache mCache;
    boost::shared_mutex mMutex; // guards mTables and mRevision
    std::map<std::string, nlohmann::json> mTables;
    // Counts the changes of mTables; a cached table is read again on a miss only after a change.
    std::uint64_t mRevision = 0;
};

} // namespace Nimbrel::SystemCore::Localizers
