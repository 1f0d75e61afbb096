// "AI Art Suite" over the document model.
#include "HostSDK/AIArtSuite.h"
#include "HostSim/private/DocumentSuiteSupport.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Nimbrel::HostSim {
namespace {

// Suite name passed to Host::call together with each function's own name.
constexpr char const* kSuite = kAIArtSuite;

// Looks up the model record of an art handle. Throws HostError with kBadParameterErr when the
// model has no record for it, so callers can use the reference without a null check.
ArtRecord const& artOf(Host& host, AIArtHandle art)
{
    ArtRecord const* record = documentsOf(host).art(toModel(art));
    if (record == nullptr) throw HostError(kBadParameterErr);
    return *record;
}

// The selection state of an object as the host reports it (selected, fully selected); 0 for a stale handle.
std::int32_t selectionOf(Host& host, Handle art)
{
    std::int32_t attributes = 0;
    if (documentsOf(host).userAttributes(art, attributes) != kNoErr) return 0;
    // Masking keeps only the two selection bits, so a change to any other attribute never counts
    // as a selection change in SetArtUserAttr.
    return attributes & (kAIArtSelected | kAIArtFullySelected);
}

// A change to selected art (moved, copied, disposed of) changes the selection as the host reports it.
ASErr noteSelectionChange(Host& host, bool selected, ASErr result)
{
    // Posts only when the operation succeeded and the art was selected. The result passes through
    // unchanged, so callers can return this call as one expression.
    if (selected && result == kNoErr) postNotification(host, kAIArtSelectionChangedNotifier);
    return result;
}

// One of the tree links of an object: the handle, or null when there is none.
ASErr link(char const* function, AIArtHandle art, AIArtHandle* out, Handle ArtRecord::*field)
{
    // The member pointer picks which link of the record is read, so the four tree getters share
    // one body. A handle the model does not know throws from artOf.
    return Host::call(kSuite, function, [&](Host& host) -> ASErr {
        *required(out) = toInterface<AIArtHandle>(artOf(host, art).*field);
        return kNoErr;
    });
}

ASErr GetArtType(AIArtHandle art, ASInt16* type)
{
    return Host::call(kSuite, "GetArtType", [&](Host& host) -> ASErr {
        *required(type) = artOf(host, art).type;
        return kNoErr;
    });
}

ASErr GetArtParent(AIArtHandle art, AIArtHandle* parent) { return link("GetArtParent", art, parent, &ArtRecord::parent); }

ASErr GetArtFirstChild(AIArtHandle art, AIArtHandle* child)
{
    return link("GetArtFirstChild", art, child, &ArtRecord::firstChild);
}

ASErr GetArtSibling(AIArtHandle art, AIArtHandle* sibling) { return link("GetArtSibling", art, sibling, &ArtRecord::next); }

ASErr GetArtPriorSibling(AIArtHandle art, AIArtHandle* sibling)
{
    return link("GetArtPriorSibling", art, sibling, &ArtRecord::previous);
}

ASErr GetFirstArtOfLayer(AILayerHandle layer, AIArtHandle* art)
{
    return Host::call(kSuite, "GetFirstArtOfLayer", [&](Host& host) -> ASErr {
        // The out pointer is checked before the model is queried, so a null pointer fails before
        // any lookup.
        required(art);
        Handle group = 0;
        // A nonzero Result is an error and is returned as is; *art is written only on success.
        if (Result const result = documentsOf(host).firstArtOfLayer(toModel(layer), group)) return result;
        *art = toInterface<AIArtHandle>(group);
        return kNoErr;
    });
}

ASErr GetLayerOfArt(AIArtHandle art, AILayerHandle* layer)
{
    return Host::call(kSuite, "GetLayerOfArt", [&](Host& host) -> ASErr {
        required(layer);
        Handle found = 0;
        if (Result const result = documentsOf(host).layerOfArt(toModel(art), found)) return result;
        *layer = toInterface<AILayerHandle>(found);
        return kNoErr;
    });
}

ASErr NewArt(ASInt16 type, ASInt16 paintOrder, AIArtHandle reference, AIArtHandle* art)
{
    return Host::call(kSuite, "NewArt", [&](Host& host) -> ASErr {
        // Checked before creating, so a null out pointer never leaves behind new art that the
        // caller could not receive.
        required(art);
        Handle created = 0;
        if (Result const result = documentsOf(host).newArt(type, paintOrder, toModel(reference), created))
            return result;
        *art = toInterface<AIArtHandle>(created);
        return kNoErr;
    });
}

ASErr DisposeArt(AIArtHandle art)
{
    return Host::call(kSuite, "DisposeArt", [&](Host& host) -> ASErr {
        // The selection is read before disposal, while the handle is still valid. Afterwards
        // selectionOf would report 0 for the stale handle, and no notification would be posted.
        bool const selected = selectionOf(host, toModel(art)) != 0;
        return noteSelectionChange(host, selected, documentsOf(host).disposeArt(toModel(art)));
    });
}

ASErr ReorderArt(AIArtHandle art, ASInt16 paintOrder, AIArtHandle reference)
{
    return Host::call(kSuite, "ReorderArt", [&](Host& host) -> ASErr {
        // Read before the move, so the notification follows the selection the art had when it was
        // reordered.
        bool const selected = selectionOf(host, toModel(art)) != 0;
        return noteSelectionChange(host, selected,
                                   documentsOf(host).reorderArt(toModel(art), paintOrder, toModel(reference)));
    });
}

ASErr DuplicateArt(AIArtHandle art, ASInt16 paintOrder, AIArtHandle reference, AIArtHandle* copy)
{
    return Host::call(kSuite, "DuplicateArt", [&](Host& host) -> ASErr {
        required(copy);
        Handle created = 0;
        if (Result const result = documentsOf(host).duplicateArt(toModel(art), paintOrder, toModel(reference), created))
            return result;
        *copy = toInterface<AIArtHandle>(created);
        // Depends on whether the source is selected, read after the duplicate was made. A failed
        // duplication has already returned without any notification.
        return noteSelectionChange(host, selectionOf(host, toModel(art)) != 0, kNoErr);
    });
}

ASErr GetArtUserAttr(AIArtHandle art, ASInt32 mask, ASInt32* attributes)
{
    return Host::call(kSuite, "GetArtUserAttr", [&](Host& host) -> ASErr {
        required(attributes);
        ASInt32 all = 0;
        if (Result const result = documentsOf(host).userAttributes(toModel(art), all)) return result;
        *attributes = all & mask;
        return kNoErr;
    });
}

ASErr SetArtUserAttr(AIArtHandle art, ASInt32 mask, ASInt32 attributes)
{
    return Host::call(kSuite, "SetArtUserAttr", [&](Host& host) -> ASErr {
        // Selection bits are compared before and after the set. A change that touches only other
        // bits posts nothing, and a failed set posts nothing either.
        std::int32_t const before = selectionOf(host, toModel(art));
        ASErr const result = documentsOf(host).setUserAttributes(toModel(art), mask, attributes);
        return noteSelectionChange(host, selectionOf(host, toModel(art)) != before, result);
    });
}

ASErr GetArtBounds(AIArtHandle art, AIDoubleRect* bounds)
{
    return Host::call(kSuite, "GetArtBounds", [&](Host& host) -> ASErr {
        required(bounds);
        Rect rect;
        if (Result const result = documentsOf(host).bounds(toModel(art), rect)) return result;
        *bounds = AIDoubleRect{rect.left, rect.top, rect.right, rect.bottom};
        return kNoErr;
    });
}

ASErr HasDictionary(AIArtHandle art, ASBoolean* has)
{
    return Host::call(kSuite, "HasDictionary", [&](Host& host) -> ASErr {
        *required(has) = artOf(host, art).dictionary != 0;
        return kNoErr;
    });
}

ASErr GetDictionary(AIArtHandle art, AIDictionaryRef* dictionary)
{
    return Host::call(kSuite, "GetDictionary", [&](Host& host) -> ASErr {
        required(dictionary);
        Handle found = 0;
        if (Result const result = documentsOf(host).artDictionary(toModel(art), found)) return result;
        *dictionary = toInterface<AIDictionaryRef>(found);
        return kNoErr;
    });
}

// What an object paints: a stroked leaf grows by half its stroke width on every side; a clip group is what its
// clipping path encloses; other containers unite their children.
std::optional<Rect> visibleExtent(Documents const& documents, ArtRecord const& art)
{
    // Only group and compound path art are treated as containers; every other type paints by its
    // own bounds.
    bool const container = art.type == kAIGroupArt || art.type == kAICompoundPathArt;
    if (!container) {
        // A leaf without bounds paints nothing and is left out of its parent's union.
        if (!art.bounds) return std::nullopt;
        Rect rect = *art.bounds;
        if (art.stroke && art.stroke->kind != ColorKind::None) {
            // An object without a stated width strokes 1 point wide, as its path style says.
            double const half = art.width.value_or(1.0) / 2;
            // Top grows and bottom shrinks, so y increases upward here. For example, bounds
            // {0,10,20,0} with width 4 give half 2 and {-2,12,22,-2}.
            rect = Rect{rect.left - half, rect.top + half, rect.right + half, rect.bottom - half};
        }
        return rect;
    }
    std::optional<Rect> united;
    // Children are walked through their next links, from firstChild until handle 0.
    for (Handle child = art.firstChild; child != 0; child = documents.art(child)->next) {
        ArtRecord const& record = *documents.art(child);
        // In a group, the first clipping child decides the whole extent, even over children
        // already united before it. Its plain bounds are used, with no stroke added.
        if (art.type == kAIGroupArt && record.clip) return record.bounds;
        if (auto const extent = visibleExtent(documents, record)) {
            // The union takes the smaller left and bottom and the larger right and top. For
            // example, {0,10,5,0} and {3,20,8,2} give {0,20,8,0}.
            united = united ? Rect{std::min(united->left, extent->left), std::max(united->top, extent->top),
                                   std::max(united->right, extent->right), std::min(united->bottom, extent->bottom)}
                            : *extent;
        }
    }
    // Stays nullopt when no child has an extent, as for an empty group.
    return united;
}

ASErr GetArtTransformBounds(AIArtHandle art, AIRealMatrix const* transform, ASInt32 flags, AIDoubleRect* bounds)
{
    return Host::call(kSuite, "GetArtTransformBounds", [&](Host& host) -> ASErr {
        required(bounds);
        Documents const& documents = documentsOf(host);
        Rect rect;
        // Without kAIVisibleBounds, the model's bounds are used and an unknown handle returns the
        // model's error. With the flag, artOf throws instead.
        if ((flags & kAIVisibleBounds) == 0) {
            if (Result const result = documents.bounds(toModel(art), rect)) return result;
        } else {
            // Art with no visible extent yields a default-constructed Rect.
            rect = visibleExtent(documents, artOf(host, art)).value_or(Rect{});
        }
        // A null transform means the identity matrix.
        AIRealMatrix const m = transform != nullptr ? *transform : AIRealMatrix{1, 0, 0, 1, 0, 0};
        double xs[4];
        double ys[4];
        int corner = 0;
        // All four corners are mapped and their bounding box is taken, because rotation or shear
        // can carry any corner to an extreme. For example, {0,10,20,0} under a=0, b=1, c=-1, d=0
        // maps (x,y) to (-y,x) and gives {-10,20,0,0}.
        for (double const x : {rect.left, rect.right})
            for (double const y : {rect.bottom, rect.top}) {
                xs[corner] = m.a * x + m.c * y + m.tx;
                ys[corner] = m.b * x + m.d * y + m.ty;
                ++corner;
            }
        *bounds = AIDoubleRect{*std::min_element(xs, xs + 4), *std::max_element(ys, ys + 4),
                               *std::max_element(xs, xs + 4), *std::min_element(ys, ys + 4)};
        return kNoErr;
    });
}

// Aggregate initialization is positional, so this order must follow the member order of
// AIArtSuite.
AIArtSuite const kTable = {GetArtType,     GetArtParent,     GetArtFirstChild, GetArtSibling,  GetArtPriorSibling,
                           GetFirstArtOfLayer, GetLayerOfArt, NewArt,          DisposeArt,     ReorderArt,
                           DuplicateArt,   GetArtUserAttr,   SetArtUserAttr,   GetArtBounds,   HasDictionary,
                           GetDictionary,  GetArtTransformBounds};

// Registers the function table under the suite's name and version in the host's suite registry.
void install(Host& host) { host.suites().add(kAIArtSuite, kAIArtSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
