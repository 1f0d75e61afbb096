// JSON that reaches the simulated host from outside (a script, the prompt, a page's message, a panel call made
// in memory) nests its arrays and objects at most kDeepestJSON levels deep, so that nothing that copies, prints
// or walks a value later can run out of stack. Deeper input is refused before any of it is kept.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {

// How deep arrays and objects may nest; the outermost one is at level 1.
inline constexpr int kDeepestJSON = 100;

inline std::string const& tooDeepJSONMessage()
{
    static std::string const kMessage = "nested deeper than " + std::to_string(kDeepestJSON) + " levels";
    return kMessage;
}

// The value of the JSON text; a discarded value when the text is not JSON or nests deeper than kDeepestJSON, with
// `tooDeep` set for the latter. Past the limit the text is only scanned: nothing of it is kept.
inline nlohmann::json parseLimitedJSON(std::string_view text, bool& tooDeep)
{
    using Event = nlohmann::json::parse_event_t;
    tooDeep = false;
    // `depth` counts the arrays and objects around the event's value.
    auto const keep = [&tooDeep](int depth, Event event, nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= kDeepestJSON) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json value = nlohmann::json::parse(text, keep, false);
    return tooDeep ? nlohmann::json(nlohmann::json::value_t::discarded) : value;
}

// Whether the arrays and objects of a value made in memory nest deeper than kDeepestJSON; looks no deeper.
inline bool isNestedTooDeep(nlohmann::json const& value)
{
    std::vector<std::pair<nlohmann::json const*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto const [current, level] = pending.back();
        pending.pop_back();
        if (!current->is_structured()) continue;
        if (level > kDeepestJSON) return true;
        for (nlohmann::json const& item : *current) pending.emplace_back(&item, level + 1);
    }
    return false;
}

} // namespace Nimbrel::HostSim
