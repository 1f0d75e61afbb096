/*
 * Keeps each document's layers as an ordered list of handles in its DocumentRecord, with index 0
 * at the top, since kAIPlaceAboveAll inserts at the front. Each layer owns a root group art
 * record, and the two point at each other through the group's layer field and the layer's group
 * field. Deleting a layer destroys that group's whole tree before the layer leaves the list and
 * the table.
 */
#include "HostSim/Documents.h"

#include <algorithm>

namespace Nimbrel::HostSim {

LayerRecord* Documents::layer(Handle layer) { return mLayers.find(layer); }

LayerRecord const* Documents::layer(Handle layer) const { return mLayers.find(layer); }

Result Documents::layerCount(Handle document, std::size_t& count) const
{
    DocumentRecord const* record = mDocuments.find(document);
    if (!record) return kBadParameterErr;
    count = record->layers.size();
    return kNoErr;
}

Result Documents::nthLayer(Handle document, std::size_t index, Handle& layer) const
{
    DocumentRecord const* record = mDocuments.find(document);
    if (!record || index >= record->layers.size()) return kBadParameterErr;
    layer = record->layers[index];
    return kNoErr;
}

Result Documents::insertLayer(Handle document, Handle reference, std::int16_t paintOrder, Handle& layer)
{
    DocumentRecord* record = mDocuments.find(document);
    if (!record) return kBadParameterErr;
    auto position = record->layers.end();
    switch (paintOrder) {
    case kAIPlaceAboveAll: position = record->layers.begin(); break;
    case kAIPlaceBelowAll: position = record->layers.end(); break;
    case kAIPlaceAbove:
    case kAIPlaceBelow:
        position = std::find(record->layers.begin(), record->layers.end(), reference);
        if (position == record->layers.end()) return kBadParameterErr;
        // With layers [A, B], placing below A puts position at B, index 1, giving [A, new, B].
        if (paintOrder == kAIPlaceBelow) ++position;
        break;
    default: return kBadParameterErr;
    }
    // The position is carried as an index across the record creation that follows.
    auto const index = position - record->layers.begin();
    Handle const created = mLayers.add(LayerRecord{document, 0, {}, true, false});
    Handle const group = newArtRecord(document, kAIGroupArt);
    mArt.find(group)->layer = created;
    // The layer is made with group 0 and only gets its group here, once the group exists.
    mLayers.find(created)->group = group;
    record->layers.insert(record->layers.begin() + index, created);
    layer = created;
    return kNoErr;
}

Result Documents::deleteLayer(Handle layer)
{
    LayerRecord const* record = mLayers.find(layer);
    if (!record) return kBadParameterErr;
    DocumentRecord* document = mDocuments.find(record->document);
    // The group is destroyed directly, since disposeArt refuses a layer's root group.
    destroyArt(record->group);
    document->layers.erase(std::find(document->layers.begin(), document->layers.end(), layer));
    mLayers.remove(layer);
    return kNoErr;
}

Result Documents::firstArtOfLayer(Handle layer, Handle& group) const
{
    LayerRecord const* record = mLayers.find(layer);
    if (!record) return kBadParameterErr;
    group = record->group;
    return kNoErr;
}

Result Documents::layerOfArt(Handle art, Handle& layer) const
{
    ArtRecord const* record = mArt.find(art);
    if (!record) return kBadParameterErr;
    while (record->parent) record = mArt.find(record->parent);
    layer = record->layer;
    return kNoErr;
}

} // namespace Nimbrel::HostSim
