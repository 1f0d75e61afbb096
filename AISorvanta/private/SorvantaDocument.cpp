/*
 * Extends the plugin's document with a layer revision counter that invalidates work made for an
 * older layer layout: the current preflight report, the offered actions and selectors, and the
 * identities handed out for layers. layerRevision compares layer handles and names with those last
 * seen, but only after layersMayHaveChanged set a flag and only while the document is current. Any
 * difference raises the revision and forgets every identity. setCurrentReport and the offer
 * methods record the revision at which they were made, and the getters return null once the
 * revision has moved on.
 */
#include "AISorvanta/SorvantaDocument.h"

#include "AIPluginCore/Layer.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "AISorvanta/private/WindowSupport.h"

#include <utility>

namespace Nimbrel::AISorvanta {

SorvantaDocument::SorvantaDocument(SorvantaPlugin& plugin, AIDocumentHandle const& document)
    : Document(plugin, document)
{
}

SorvantaDocument::~SorvantaDocument() = default;

void SorvantaDocument::unreadableProcessingStepFound(std::string const& layerName)
{
    SystemCore::TaskFace const& taskFace = getPlugin().getTaskFace();
    WindowSupport::addError(taskFace, "Processing step not readable",
                            "The processing step of layer \"%0\" cannot be read; the layer counts as one without a processing step until a new one is set",
                            layerName);
}

void SorvantaDocument::setCurrentReport(std::shared_ptr<Nimbrel::Trevalis::Report>& report)
{
    mCurrentReport = report;
    // The report is tied to the present revision; getCurrentReport drops it once the layers
    // differ.
    mReportLayers = layerRevision();
}

void SorvantaDocument::resetCurrentReport() { mCurrentReport.reset(); }

std::shared_ptr<Nimbrel::Trevalis::Report> SorvantaDocument::getCurrentReport()
{
    if (mCurrentReport != nullptr && layerRevision() != mReportLayers) resetCurrentReport();
    return mCurrentReport;
}

void SorvantaDocument::layersMayHaveChanged() { mLayersMayHaveChanged = true; }

void SorvantaDocument::layerReplaced(AILayerHandle moved, AILayerHandle by)
{
    auto const seen = mLayers.find(moved);
    // Only a layer known from the last comparison is carried over to its new handle. It keeps its
    // name, so the swap alone does not raise the revision, and its identity follows it if it had
    // one.
    if (seen == mLayers.end()) return;
    std::string name = std::move(seen->second);
    mLayers.erase(seen);
    mLayers.emplace(by, std::move(name));
    if (auto const known = mIdentities.find(moved); known != mIdentities.end()) {
        std::uint64_t const identity = known->second;
        mIdentities.erase(known);
        mIdentities.insert_or_assign(by, identity);
    }
}

std::uint64_t SorvantaDocument::layerIdentity(AILayerHandle layer) const
{
    layerRevision(); // forgets the identities of layers that are gone before a handle could be given again
    // A new handle gets the next number, e.g. with mLastIdentity 4 it gets 5 and the counter
    // becomes 5; a known handle keeps its number.
    auto const [entry, added] = mIdentities.try_emplace(layer, mLastIdentity + 1);
    if (added) ++mLastIdentity;
    return entry->second;
}

AILayerHandle SorvantaDocument::layerWithIdentity(std::uint64_t identity) const
{
    layerRevision();
    // A linear search; the result is null when the identity was never given or was forgotten when
    // the layers changed.
    for (auto const& [layer, given] : mIdentities)
        if (given == identity) return layer;
    return nullptr;
}

std::uint64_t SorvantaDocument::layerRevision() const
{
    // Without the flag set, the cached revision is returned without asking the host.
    if (!mLayersMayHaveChanged) return mLayerRevision;
    AIPluginCore::DocumentPtr self = std::const_pointer_cast<SorvantaDocument>(weak_from_this().lock());
    // When the document is not current, or no shared pointer owns it any more, the flag stays set
    // and the comparison is tried again later.
    if (self == nullptr || !checkIfCurrentDocument("layerRevision", false)) return mLayerRevision;
    mLayersMayHaveChanged = false;
    std::vector<AIPluginCore::LayerPtr> const layers = getLayers(self);
    // A change means a different count, an unknown handle or a renamed layer; a reorder that keeps
    // the same handles and names does not count.
    bool changed = layers.size() != mLayers.size();
    for (std::size_t index = 0; index < layers.size() && !changed; ++index) {
        auto const seen = mLayers.find(layers[index]->getAILayerHandle());
        changed = seen == mLayers.end() || seen->second != layers[index]->getName();
    }
    if (changed) {
        mLayers.clear();
        for (AIPluginCore::LayerPtr const& layer : layers) mLayers.emplace(layer->getAILayerHandle(), layer->getName());
        ++mLayerRevision;
        // What a report or offer made before stood for is out of date: its layers are looked for no more.
        mIdentities.clear();
    }
    return mLayerRevision;
}

void SorvantaDocument::resetOperations()
{
    while (!mOfferedActions.empty()) mOfferedActions.pop_back();
    while (!mOfferedSelectors.empty()) mOfferedSelectors.pop_back();
}

void SorvantaDocument::addActionToOperations(std::shared_ptr<Nimbrel::Trevalis::Actions::Action> const& action)
{
    mOfferedActions.push_back({action, layerRevision()});
}

void SorvantaDocument::addSelectorToOperations(std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> const& selector)
{
    mOfferedSelectors.push_back({selector, layerRevision()});
}

template <typename Operation>
std::shared_ptr<Operation> SorvantaDocument::findOffer(Offers<Operation> const& offers,
                                                       std::string const& instanceID) const
{
    for (Offer<Operation> const& offer : offers) {
        if (!offer.operation || offer.operation->getInstanceID() != instanceID) continue;
        // Only the first offer with that ID is considered; if it was made at an older revision the
        // result is null, even when a later offer has the same ID.
        return offer.layers == layerRevision() ? offer.operation : nullptr;
    }
    return nullptr;
}

std::shared_ptr<Nimbrel::Trevalis::Actions::Action> SorvantaDocument::getActionFromOperations(
    std::string const& instanceID) const
{
    return findOffer(mOfferedActions, instanceID);
}

std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> SorvantaDocument::getSelectorFromOperations(
    std::string const& instanceID) const
{
    return findOffer(mOfferedSelectors, instanceID);
}

} // namespace Nimbrel::AISorvanta
