// The simulated host's table of one kind of handle: the value behind every handle it has handed out.
// Handles are numbers dressed as the interface's opaque pointers, unique across every table of the process and
// never reused, so a null, stale or foreign handle is always told apart from a live one. Nothing dereferences
// them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>

namespace Nimbrel::HostSim {

std::uintptr_t nextHandleNumber();

template <typename Handle, typename Value>
class HandleTable {
public:
    Handle add(Value value)
    {
        std::uintptr_t const number = nextHandleNumber();
        mValues.emplace(number, std::move(value));
        return reinterpret_cast<Handle>(number);
    }
    // The value of a live handle of this table; null for anything else.
    Value* find(Handle handle)
    {
        auto it = mValues.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == mValues.end() ? nullptr : &it->second;
    }
    Value const* find(Handle handle) const
    {
        auto it = mValues.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == mValues.end() ? nullptr : &it->second;
    }
    // Whether the handle was live.
    bool remove(Handle handle) { return mValues.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1; }
    std::size_t size() const { return mValues.size(); }
    // Live handles with their values, oldest first.
    template <typename Visitor>
    void forEach(Visitor&& visit) const
    {
        for (auto const& [number, value] : mValues) visit(reinterpret_cast<Handle>(number), value);
    }
    template <typename Visitor>
    void forEach(Visitor&& visit)
    {
        for (auto& [number, value] : mValues) visit(reinterpret_cast<Handle>(number), value);
    }

private:
    std::map<std::uintptr_t, Value> mValues;
};

} // namespace Nimbrel::HostSim
