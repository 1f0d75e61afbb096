/*
 * Holds the document model: a store of document records, an order list whose front is the current
 * document, and shared stores of custom colours, gradients and dictionaries, each owned by a
 * document that lists the handles it owns. New documents go to the front of the order, activate
 * moves one to the front, and close tears down a record's contents before dropping it. Gradient
 * stops are checked so they name only colours and gradients of the same document and never lead
 * back to the gradient itself.
 */
#include "HostSim/Documents.h"

#include <algorithm>
#include <utility>

namespace Nimbrel::HostSim {

Documents::Documents() = default;

// Each close erases the front entry, so this loop ends when every document's contents and
// dictionary references have been released.
Documents::~Documents()
{
    while (!mOrder.empty()) close(mOrder.front());
}

// ---- Documents

Handle Documents::newDocument()
{
    DocumentRecord record;
    record.dictionary = mDictionaries.newDictionary();
    record.nonRecordedDictionary = mDictionaries.newDictionary();
    Handle const handle = mDocuments.add(std::move(record));
    // A new document becomes current at once.
    mOrder.insert(mOrder.begin(), handle);
    return handle;
}

DocumentRecord* Documents::document(Handle document) { return mDocuments.find(document); }

DocumentRecord const* Documents::document(Handle document) const { return mDocuments.find(document); }

// 0 stands for "no document open".
Handle Documents::current() const { return mOrder.empty() ? 0 : mOrder.front(); }

Result Documents::activate(Handle document)
{
    auto const found = std::find(mOrder.begin(), mOrder.end(), document);
    if (found == mOrder.end()) return kBadParameterErr;
    // Moves the found document to the front and keeps the others in order: [A, B, C] with C
    // activated becomes [C, A, B].
    std::rotate(mOrder.begin(), found, found + 1);
    return kNoErr;
}

Result Documents::close(Handle document)
{
    DocumentRecord* record = mDocuments.find(document);
    if (!record) return kBadParameterErr;
    // Contents are destroyed while the record is still in the store, then the handle leaves both
    // the order and the store.
    destroyDocumentContents(*record);
    mOrder.erase(std::find(mOrder.begin(), mOrder.end(), document));
    mDocuments.remove(document);
    return kNoErr;
}

void Documents::destroyDocumentContents(DocumentRecord& document)
{
    // Loops over a copy so deleting layers does not rely on document.layers staying unchanged
    // during the loop.
    for (Handle const layer : std::vector<Handle>(document.layers)) deleteLayer(layer);
    for (Handle const color : document.customColors) mCustomColors.remove(color);
    for (Handle const gradient : document.gradients) mGradients.remove(gradient);
    document.customColors.clear();
    document.gradients.clear();
    // Each dictionary handle is zeroed as its reference is released, so the record keeps no handle
    // it no longer holds.
    mDictionaries.release(std::exchange(document.dictionary, 0));
    mDictionaries.release(std::exchange(document.nonRecordedDictionary, 0));
}

Result Documents::documentDictionary(Handle document, bool recorded, Handle& dictionary)
{
    DocumentRecord const* record = mDocuments.find(document);
    if (!record) return kBadParameterErr;
    Handle const found = recorded ? record->dictionary : record->nonRecordedDictionary;
    // The caller receives its own reference; on failure the error is returned and `dictionary` is
    // left unset.
    if (Result const result = mDictionaries.addReference(found)) return result;
    dictionary = found;
    return kNoErr;
}

// ---- Custom colours and gradients

Handle Documents::newCustomColor(Handle document, CustomColor color)
{
    DocumentRecord* record = mDocuments.find(document);
    if (!record) return 0;
    // The owning document is stamped on the colour; setGradientStops uses it to reject stops from
    // other documents.
    color.document = document;
    Handle const handle = mCustomColors.add(std::move(color));
    record->customColors.push_back(handle);
    return handle;
}

CustomColor* Documents::customColor(Handle color) { return mCustomColors.find(color); }

CustomColor const* Documents::customColor(Handle color) const { return mCustomColors.find(color); }

Handle Documents::findCustomColor(Handle document, std::string const& name) const
{
    DocumentRecord const* record = mDocuments.find(document);
    if (!record) return 0;
    // Returns the first colour with the name, or 0.
    for (Handle const color : record->customColors)
        if (mCustomColors.find(color)->name == name) return color;
    return 0;
}

Handle Documents::newGradient(Handle document, std::vector<Color> stops)
{
    DocumentRecord* record = mDocuments.find(document);
    if (!record) return 0;
    // The gradient is stored empty first so setGradientStops can check against its handle and
    // document; if the stops are rejected, both the entry and the document's record of it are
    // undone and 0 is returned.
    Handle const handle = mGradients.add(Gradient{document, {}});
    record->gradients.push_back(handle);
    if (setGradientStops(handle, std::move(stops)) != kNoErr) {
        record->gradients.pop_back();
        mGradients.remove(handle);
        return 0;
    }
    return handle;
}

Gradient* Documents::gradient(Handle gradient) { return mGradients.find(gradient); }

Gradient const* Documents::gradient(Handle gradient) const { return mGradients.find(gradient); }

// Depth-first search through nested gradient stops: with G1 → G2 → G3, giving G3 a stop of G1
// reaches G3 through G2 and is refused.
bool Documents::gradientReaches(std::vector<Color> const& stops, Handle target) const
{
    for (Color const& stop : stops) {
        if (stop.kind != ColorKind::Gradient) continue;
        if (stop.gradient == target) return true;
        Gradient const* inner = mGradients.find(stop.gradient);
        if (inner && gradientReaches(inner->stops, target)) return true;
    }
    return false;
}

Result Documents::setGradientStops(Handle gradient, std::vector<Color> stops)
{
    Gradient* record = mGradients.find(gradient);
    if (!record) return kBadParameterErr;
    // Every stop is checked before anything changes, so the stops are replaced whole or not at
    // all.
    for (Color const& stop : stops) {
        if (stop.kind == ColorKind::Gradient) {
            Gradient const* inner = mGradients.find(stop.gradient);
            if (!inner || inner->document != record->document) return kBadParameterErr;
        }
        if (stop.kind == ColorKind::Custom) {
            CustomColor const* custom = mCustomColors.find(stop.customColor);
            if (!custom || custom->document != record->document) return kBadParameterErr;
        }
    }
    // Refuses stops through which the gradient would contain itself, directly or through nesting.
    if (gradientReaches(stops, gradient)) return kBadParameterErr;
    record->stops = std::move(stops);
    return kNoErr;
}

} // namespace Nimbrel::HostSim
