// The identifier by which panels refer to one report, alert, action or selector: the text of a random
// version-4 UUID ("xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx", lowercase), made the first time it is asked for
// and kept for the owner's life. It is never written to a document or a file.
// Making it is not safe for concurrent first calls. When the random source fails, its exception passes to the
// caller and the identifier stays unmade, so the next call tries again.
#pragma once

#include <string>

namespace Nimbrel::Trevalis {

class InstanceID {
public:
    InstanceID() = default;
    InstanceID(InstanceID const&) = delete;
    InstanceID& operator=(InstanceID const&) = delete;

    // The identifier; made on the first call.
    std::string const& get() const;

    // A new version-4 UUID text from the system's random source.
    static std::string make();

private:
    mutable std::string mText;
};

// The first entry of `list` (shared pointers to objects with getInstanceID()) whose instance ID equals
// `instanceID` byte for byte, or null. Null entries are passed over; every entry looked at gets its ID made.
template <typename List>
typename List::value_type findByInstanceID(List const& list, std::string const& instanceID)
{
    for (auto const& entry : list)
        if (entry && entry->getInstanceID() == instanceID) return entry;
    return nullptr;
}

} // namespace Nimbrel::Trevalis
