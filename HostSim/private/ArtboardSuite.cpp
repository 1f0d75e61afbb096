// "AI Artboard Suite" over the document model: snapshots of the current document's artboards.
#include "HostSDK/AIArtboardSuite.h"
#include "HostSim/Strings.h"
#include "HostSim/private/DocumentSuiteSupport.h"

#include <optional>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

// Suite name passed to Host::call together with each function's own name.
constexpr char const* kSuite = kAIArtboardSuite;

// The lists and property records handed out and not yet given back.
class ArtboardObjects : public Service {
public:
    // A list is a copy of the current document's artboards, made when GetArtboardList runs. Later
    // changes to the document do not show in a list already handed out.
    struct List {
        std::vector<ArtboardRecord> artboards;
        // Index into artboards of the active artboard, copied from the document.
        std::size_t active = 0;
    };
    HandleTable<AIArtboardListRef, List> lists;
    // Each record is an empty optional until GetArtboardProperties copies an artboard into it.
    // Both tables keep their entries until the matching release or dispose call.
    HandleTable<AIArtboardPropertiesRef, std::optional<ArtboardRecord>> properties;
};

ArtboardObjects::List& listOf(Host& host, AIArtboardListRef list)
{
    // Throws HostError with kBadParameterErr for a handle never handed out or already released.
    auto* found = host.service<ArtboardObjects>().lists.find(list);
    if (found == nullptr) throw HostError(kBadParameterErr);
    return *found;
}

// The artboard of a properties record; refused while the record was not filled from a list.
ArtboardRecord const& artboardOf(Host& host, AIArtboardPropertiesRef properties)
{
    auto* found = host.service<ArtboardObjects>().properties.find(properties);
    if (found == nullptr || !found->has_value()) throw HostError(kBadParameterErr);
    return **found;
}

ASErr GetArtboardList(AIArtboardListRef* list)
{
    return Host::call(kSuite, "GetArtboardList", [&](Host& host) -> ASErr {
        required(list);
        // Copies the current document's artboards and active index into a new list handle. The
        // caller gives the list back with ReleaseArtboardList.
        DocumentRecord const& document = *documentsOf(host).document(currentDocument(host));
        *list = host.service<ArtboardObjects>().lists.add({document.artboards, document.activeArtboard});
        return kNoErr;
    });
}

ASErr ReleaseArtboardList(AIArtboardListRef list)
{
    return Host::call(kSuite, "ReleaseArtboardList", [&](Host& host) -> ASErr {
        // An unknown handle, or one already released, gives kBadParameterErr, so releasing twice
        // fails the second time.
        return host.service<ArtboardObjects>().lists.remove(list) ? kNoErr : kBadParameterErr;
    });
}

ASErr GetArtboardCount(AIArtboardListRef list, ASInt32* count)
{
    return Host::call(kSuite, "GetArtboardCount", [&](Host& host) -> ASErr {
        *required(count) = static_cast<ASInt32>(listOf(host, list).artboards.size());
        return kNoErr;
    });
}

ASErr GetActiveArtboardIndex(AIArtboardListRef list, ASInt32* index)
{
    return Host::call(kSuite, "GetActiveArtboardIndex", [&](Host& host) -> ASErr {
        *required(index) = static_cast<ASInt32>(listOf(host, list).active);
        return kNoErr;
    });
}

ASErr NewArtboardProperties(AIArtboardPropertiesRef* properties)
{
    return Host::call(kSuite, "NewArtboardProperties", [&](Host& host) -> ASErr {
        *required(properties) = host.service<ArtboardObjects>().properties.add(std::nullopt);
        return kNoErr;
    });
}

ASErr DisposeArtboardProperties(AIArtboardPropertiesRef properties)
{
    return Host::call(kSuite, "DisposeArtboardProperties", [&](Host& host) -> ASErr {
        return host.service<ArtboardObjects>().properties.remove(properties) ? kNoErr : kBadParameterErr;
    });
}

ASErr GetArtboardProperties(AIArtboardListRef list, ASInt32 index, AIArtboardPropertiesRef properties)
{
    return Host::call(kSuite, "GetArtboardProperties", [&](Host& host) -> ASErr {
        // An unknown list throws from listOf before the record or the index is looked at.
        auto const& artboards = listOf(host, list).artboards;
        auto* target = host.service<ArtboardObjects>().properties.find(properties);
        // The index must lie in [0, count). With 3 artboards, both 3 and -1 give kBadParameterErr.
        if (target == nullptr || index < 0 || static_cast<std::size_t>(index) >= artboards.size())
            return kBadParameterErr;
        *target = artboards[static_cast<std::size_t>(index)];
        return kNoErr;
    });
}

ASErr GetArtboardName(AIArtboardPropertiesRef properties, AIUnicodeStringRef name)
{
    return Host::call(kSuite, "GetArtboardName", [&](Host& host) -> ASErr {
        // Writes the artboard name into the caller's unicode string, through the Strings service,
        // from its UTF-8 text.
        host.service<Strings>().setUTF8(name, artboardOf(host, properties).name);
        return kNoErr;
    });
}

ASErr GetArtboardPosition(AIArtboardPropertiesRef properties, AIDoubleRect* rect)
{
    return Host::call(kSuite, "GetArtboardPosition", [&](Host& host) -> ASErr {
        Rect const& position = artboardOf(host, properties).rect;
        *required(rect) = AIDoubleRect{position.left, position.top, position.right, position.bottom};
        return kNoErr;
    });
}

ASErr GetArtboardRulerOrigin(AIArtboardPropertiesRef properties, AIRealPoint* origin)
{
    return Host::call(kSuite, "GetArtboardRulerOrigin", [&](Host& host) -> ASErr {
        ArtboardRecord const& artboard = artboardOf(host, properties);
        *required(origin) = AIRealPoint{artboard.originX, artboard.originY};
        return kNoErr;
    });
}

// Aggregate initialization is positional, so this order must follow the member order of
// AIArtboardSuite.
AIArtboardSuite const kTable = {GetArtboardList,       ReleaseArtboardList,   GetArtboardCount,
                                GetActiveArtboardIndex, NewArtboardProperties, DisposeArtboardProperties,
                                GetArtboardProperties, GetArtboardName,       GetArtboardPosition,
                                GetArtboardRulerOrigin};

void install(Host& host) { host.suites().add(kAIArtboardSuite, kAIArtboardSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
