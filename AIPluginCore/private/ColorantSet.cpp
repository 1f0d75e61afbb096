/*
 * Builds a sorted list of Colorant objects, either from a colour through Color::getColorants in
 * default mode, or from an art object through the host's content-info callback. That callback
 * collects the process plates in use and each spot colour name. Both constructors then sort so
 * that process inks come first in kProcessColorantNames order and every other name follows
 * alphabetically.
 */
#include "AIPluginCore/ColorantSet.h"

#include "AIPluginCore/Color.h"
#include "HostSDK/AICustomColorSuite.h"
#include "HostSDK/AIFOConversionSuite.h"
#include "HostSDK/AIUnicodeString.h"

#include <algorithm>
#include <set>

namespace Nimbrel::AIPluginCore {

namespace {

// The rank of a process ink in colorant order; the number of process inks for any other name.
std::size_t processRank(std::string const& name)
{
    // find answers end() for an unknown name, so every non-process name gets the rank equal to the
    // list size.
    auto const it = std::find(kProcessColorantNames.begin(), kProcessColorantNames.end(), name);
    return static_cast<std::size_t>(it - kProcessColorantNames.begin());
}

// Collects the inks of an object's content: category 3 names the process plates used, category 8 one spot
// colour.
ASErr collectContent(ASInt32 category, void const* info, void* data)
{
    // data is the std::set that the art constructor passes to GetFOContentInfo.
    auto& names = *static_cast<std::set<std::string>*>(data);
    if (category == kAIFOContentProcessPlates) {
        // One byte per process plate; only the value 1 marks a plate as used.
        auto const* plates = static_cast<unsigned char const*>(info);
        for (std::size_t i = 0; i < kProcessColorantNames.size(); ++i)
            if (plates[i] == 1) names.insert(std::string(kProcessColorantNames[i]));
    } else if (category == kAIFOContentSpotColor && sAICustomColor != nullptr) {
        try {
            ai::UnicodeString name;
            if (sAICustomColor->GetCustomColorName(*static_cast<AICustomColorHandle const*>(info), name.getRef()) ==
                kNoErr)
                names.insert(name.as_UTF8());
        } catch (ai::Error const&) {
        }
    }
    return kNoErr;
}

} // namespace

ColorantSet::ColorantSet(AIColor const& color)
{
    for (std::string const& name : Color(color).getColorants(Color::kColorantModeDefault)) mColorants.emplace_back(name);
    sortInColorantOrder();
}

ColorantSet::ColorantSet(AIArtHandle art)
{
    std::set<std::string> names;
    // One bit for each requested content category.
    ASInt32 const categories = (1 << kAIFOContentProcessPlates) | (1 << kAIFOContentSpotColor);
    if (sAIFOConversion == nullptr ||
        sAIFOConversion->GetFOContentInfo(art, categories, collectContent, &names) != kNoErr)
        return;
    for (std::string const& name : names) mColorants.emplace_back(name);
    sortInColorantOrder();
}

bool ColorantSet::isBeforeInColorantOrder(std::string const& first, std::string const& second)
{
    std::size_t const a = processRank(first);
    std::size_t const b = processRank(second);
    if (a != b) return a < b;
    // Two different process inks always differ in rank. Equal names answer false, keeping the
    // ordering strict.
    return a == kProcessColorantNames.size() && first < second;
}

void ColorantSet::sortInColorantOrder()
{
    std::stable_sort(mColorants.begin(), mColorants.end(), [](Colorant const& a, Colorant const& b) {
        return isBeforeInColorantOrder(a.getName(), b.getName());
    });
}

bool ColorantSet::operator<(ColorantSet const& other) const
{
    // Size decides first, so a set with fewer inks sorts before a larger one whatever the names.
    if (mColorants.size() != other.mColorants.size()) return mColorants.size() < other.mColorants.size();
    return std::lexicographical_compare(mColorants.begin(), mColorants.end(), other.mColorants.begin(),
                                        other.mColorants.end());
}

} // namespace Nimbrel::AIPluginCore
