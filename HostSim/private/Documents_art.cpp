/*
 * Keeps each document's art as trees of records in the mArt handle table, joined by parent,
 * previous, next, firstChild and lastChild handles. The first child is the top of the paint order,
 * and a layer's root group has no parent but a nonzero layer. Every public edit calls
 * checkPlacement first and only then link, which assumes a valid, detached record. Copying and
 * destroying walk the tree recursively, and art dictionaries are got, cloned and released through
 * mDictionaries. Selection and bounds are worked out from the leaves: any record that is neither a
 * group nor a compound path.
 */
#include "HostSim/Documents.h"

#include <algorithm>
#include <utility>

namespace Nimbrel::HostSim {

namespace {

// Top is the larger edge and bottom the smaller, so {0,10,5,0} and {2,12,8,-3} unite to
// {0,12,8,-3}.
Rect unite(Rect const& a, Rect const& b)
{
    return Rect{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

} // namespace

ArtRecord* Documents::art(Handle art) { return mArt.find(art); }

ArtRecord const* Documents::art(Handle art) const { return mArt.find(art); }

bool Documents::isContainer(ArtRecord const& art) const
{
    return art.type == kAIGroupArt || art.type == kAICompoundPathArt;
}

Handle Documents::newArtRecord(Handle document, std::int16_t type)
{
    ArtRecord record;
    record.type = type;
    record.document = document;
    return mArt.add(std::move(record));
}

// Walks up from art itself, so an art counts as containing itself. An unknown art gives false.
bool Documents::contains(Handle ancestor, Handle art) const
{
    for (ArtRecord const* record = mArt.find(art); record; record = mArt.find(record->parent)) {
        if (art == ancestor) return true;
        art = record->parent;
    }
    return false;
}

Result Documents::checkPlacement(Handle art, std::int16_t paintOrder, Handle reference) const
{
    ArtRecord const* target = mArt.find(reference);
    ArtRecord const* moved = mArt.find(art);
    if (!target || !moved) return kBadParameterErr;
    // A layer's root group is the only record with no parent and a layer; new art and copies have
    // neither.
    if (!moved->parent && moved->layer) return kBadParameterErr; // a layer's own group stays where it is
    // contains also catches reference == art, so no record can be moved into its own subtree.
    if (moved->document != target->document || contains(art, reference)) return kBadParameterErr;
    ArtRecord const* parent = nullptr;
    switch (paintOrder) {
    case kAIPlaceAbove:
    // A layer's root group has no parent, so nothing goes above or below it; the lookup of handle
    // 0 fails.
    case kAIPlaceBelow: parent = mArt.find(target->parent); break;
    case kAIPlaceInsideOnBottom:
    case kAIPlaceInsideOnTop: parent = target; break;
    default: return kBadParameterErr;
    }
    if (!parent || !isContainer(*parent)) return kBadParameterErr;
    // A compound path takes only path art as children.
    if (parent->type == kAICompoundPathArt && moved->type != kAIPathArt) return kBadParameterErr;
    return kNoErr;
}

// Expects checkPlacement to have passed and art to be detached. Above means nearer firstChild, so
// inside on top makes art the first child. A neighbour of 0 makes art that end of the container's
// list.
void Documents::link(Handle art, std::int16_t paintOrder, Handle reference)
{
    ArtRecord& moved = *mArt.find(art);
    ArtRecord& target = *mArt.find(reference);
    Handle parent = 0;
    Handle previous = 0;
    Handle next = 0;
    switch (paintOrder) {
    case kAIPlaceAbove:
        parent = target.parent;
        previous = target.previous;
        next = reference;
        break;
    case kAIPlaceBelow:
        parent = target.parent;
        previous = reference;
        next = target.next;
        break;
    case kAIPlaceInsideOnTop:
        parent = reference;
        next = target.firstChild;
        break;
    default: // inside on bottom
        parent = reference;
        previous = target.lastChild;
        break;
    }
    ArtRecord& container = *mArt.find(parent);
    moved.parent = parent;
    moved.previous = previous;
    moved.next = next;
    if (previous) mArt.find(previous)->next = art;
    else container.firstChild = art;
    if (next) mArt.find(next)->previous = art;
    else container.lastChild = art;
}

void Documents::unlink(Handle art)
{
    ArtRecord& record = *mArt.find(art);
    // Art without a parent only has its own links cleared; its firstChild and lastChild stay, so
    // its subtree goes with it.
    if (ArtRecord* parent = mArt.find(record.parent)) {
        if (record.previous) mArt.find(record.previous)->next = record.next;
        else parent->firstChild = record.next;
        if (record.next) mArt.find(record.next)->previous = record.previous;
        else parent->lastChild = record.previous;
    }
    record.parent = record.previous = record.next = 0;
}

Result Documents::newArt(std::int16_t type, std::int16_t paintOrder, Handle reference, Handle& art)
{
    ArtRecord const* target = mArt.find(reference);
    if (!target) return kBadParameterErr;
    // The record is made before checking because checkPlacement works on handles; it is removed if
    // the check fails.
    Handle const created = newArtRecord(target->document, type);
    if (Result const result = checkPlacement(created, paintOrder, reference)) {
        mArt.remove(created);
        return result;
    }
    link(created, paintOrder, reference);
    art = created;
    return kNoErr;
}

Result Documents::reorderArt(Handle art, std::int16_t paintOrder, Handle reference)
{
    if (art == reference) return kBadParameterErr;
    if (Result const result = checkPlacement(art, paintOrder, reference)) return result;
    unlink(art);
    link(art, paintOrder, reference);
    return kNoErr;
}

Handle Documents::copyArt(Handle art)
{
    // The copy starts detached and belongs to no layer, so layerOfArt answers 0 for it until it is
    // linked.
    ArtRecord copied = *mArt.find(art);
    copied.layer = copied.parent = copied.previous = copied.next = 0;
    copied.firstChild = copied.lastChild = 0;
    if (copied.dictionary) mDictionaries.clone(copied.dictionary, copied.dictionary);
    Handle const copy = mArt.add(std::move(copied));
    // Each child is appended at the bottom, so the copy keeps the children's order. The original
    // is looked up by handle on each step rather than through a held pointer.
    for (Handle child = mArt.find(art)->firstChild; child; child = mArt.find(child)->next)
        link(copyArt(child), kAIPlaceInsideOnBottom, copy);
    return copy;
}

Result Documents::duplicateArt(Handle art, std::int16_t paintOrder, Handle reference, Handle& copy)
{
    if (Result const result = checkPlacement(art, paintOrder, reference)) {
        // A copy may go inside the original, which a move may not.
        ArtRecord const* original = mArt.find(art);
        // Only a failure caused by reference lying inside art is forgiven, and never for a layer's
        // group; any other failure is returned.
        if (!original || !contains(art, reference) || original->layer || !mArt.find(reference)) return result;
    }
    Handle const created = copyArt(art);
    // The copy is a fresh handle outside the original, so this check can pass where the first did
    // not.
    if (Result const result = checkPlacement(created, paintOrder, reference)) {
        destroyArt(created);
        return result;
    }
    link(created, paintOrder, reference);
    copy = created;
    return kNoErr;
}

void Documents::destroyArt(Handle art)
{
    ArtRecord* record = mArt.find(art);
    for (Handle child = record->firstChild; child;) {
        // The next sibling is read before the child is removed, and the record is looked up again
        // after the loop.
        Handle const next = mArt.find(child)->next;
        destroyArt(child);
        child = next;
    }
    record = mArt.find(art);
    if (record->dictionary) mDictionaries.release(record->dictionary);
    unlink(art);
    mArt.remove(art);
}

Result Documents::disposeArt(Handle art)
{
    ArtRecord const* record = mArt.find(art);
    if (!record || (!record->parent && record->layer)) return kBadParameterErr;
    destroyArt(art);
    return kNoErr;
}

// An empty group or compound path adds nothing, so it counts as having no leaves.
void Documents::countLeaves(Handle art, std::size_t& leaves, std::size_t& selected) const
{
    ArtRecord const* record = mArt.find(art);
    if (!isContainer(*record)) {
        ++leaves;
        if (record->selected) ++selected;
        return;
    }
    for (Handle child = record->firstChild; child; child = mArt.find(child)->next)
        countLeaves(child, leaves, selected);
}

Result Documents::userAttributes(Handle art, std::int32_t& attributes) const
{
    ArtRecord const* record = mArt.find(art);
    if (!record) return kBadParameterErr;
    std::size_t leaves = 0;
    std::size_t selected = 0;
    countLeaves(art, leaves, selected);
    attributes = 0;
    if (selected > 0) attributes |= kAIArtSelected;
    // With 3 leaves of which 1 is selected, only kAIArtSelected is set; with 3 of 3, both are. No
    // leaves gives neither.
    if (leaves > 0 && selected == leaves) attributes |= kAIArtFullySelected;
    if (record->clip) attributes |= kAIArtIsClipMask;
    return kNoErr;
}

void Documents::selectLeaves(Handle art, bool selected)
{
    ArtRecord* record = mArt.find(art);
    if (!isContainer(*record)) {
        record->selected = selected;
        return;
    }
    for (Handle child = record->firstChild; child; child = mArt.find(child)->next) selectLeaves(child, selected);
}

Result Documents::setUserAttributes(Handle art, std::int32_t mask, std::int32_t attributes)
{
    ArtRecord* record = mArt.find(art);
    if (!record) return kBadParameterErr;
    // Selecting a container selects or deselects every leaf under it. Only the selected and
    // clip-mask bits of mask are used.
    if (mask & kAIArtSelected) selectLeaves(art, (attributes & kAIArtSelected) != 0);
    if (mask & kAIArtIsClipMask) record->clip = (attributes & kAIArtIsClipMask) != 0;
    return kNoErr;
}

Result Documents::deselectAll(Handle document)
{
    DocumentRecord const* record = mDocuments.find(document);
    if (!record) return kBadParameterErr;
    for (Handle const layer : record->layers) selectLeaves(mLayers.find(layer)->group, false);
    return kNoErr;
}

Result Documents::bounds(Handle art, Rect& bounds) const
{
    ArtRecord const* record = mArt.find(art);
    if (!record) return kBadParameterErr;
    // Leaves answer what was given; containers unite the children that have an extent.
    struct Extent {
        Documents const& documents;
        std::optional<Rect> of(ArtRecord const& art) const
        {
            if (!documents.isContainer(art)) return art.bounds;
            // A group with a clipping child takes the extent of the first such child in child
            // order, ignoring the others.
            if (art.type == kAIGroupArt)
                for (Handle child = art.firstChild; child; child = documents.mArt.find(child)->next)
                    if (ArtRecord const* clipping = documents.mArt.find(child); clipping->clip) return of(*clipping);
            std::optional<Rect> united;
            for (Handle child = art.firstChild; child; child = documents.mArt.find(child)->next)
                if (auto const extent = of(*documents.mArt.find(child)))
                    united = united ? unite(*united, *extent) : *extent;
            return united;
        }
    };
    // Art with no extent at all, such as an empty group, answers a default Rect.
    bounds = Extent{*this}.of(*record).value_or(Rect{});
    return kNoErr;
}

Result Documents::artDictionary(Handle art, Handle& dictionary)
{
    ArtRecord* record = mArt.find(art);
    if (!record) return kBadParameterErr;
    // Made on first request. Each call adds a reference, which the caller then holds.
    if (!record->dictionary) record->dictionary = mDictionaries.newDictionary();
    mDictionaries.addReference(record->dictionary);
    dictionary = record->dictionary;
    return kNoErr;
}

// Depth-first and parent before children; an unknown handle visits nothing.
void Documents::forEachArt(Handle art, std::function<void(Handle, ArtRecord const&)> const& visit) const
{
    ArtRecord const* record = mArt.find(art);
    if (!record) return;
    visit(art, *record);
    for (Handle child = record->firstChild; child; child = mArt.find(child)->next) forEachArt(child, visit);
}

Handle Documents::findArt(Handle document, std::string const& id) const
{
    DocumentRecord const* record = mDocuments.find(document);
    if (!record) return 0;
    Handle found = 0;
    for (Handle const layer : record->layers) {
        // The walk goes on after a match, but found keeps the first art in layer order and
        // pre-order. No match answers 0.
        forEachArt(mLayers.find(layer)->group, [&](Handle art, ArtRecord const& visited) {
            if (!found && visited.id == id) found = art;
        });
        if (found) break;
    }
    return found;
}

} // namespace Nimbrel::HostSim
