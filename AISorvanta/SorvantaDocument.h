// The plug-in's kind of tracked document: the host document wrapper, plus the document's current preflight
// report and the actions and selectors offered to the panels outside any report (the operations of a layer).
// Made only by the plug-in's document factory; lives while the document tracker or anyone else shares it.
// Ownership: shares the report and the offered actions and selectors. The offered lists only grow while the
// document is tracked; the plug-in empties them when the tracker lets the document go (closed in the host), so
// that panels holding on to the document do not keep them. Unknown instance IDs answer null; nothing throws.
// A report and an offered operation name layers by name: each is tied to the layers as they were when it was
// set or offered, host layer by host layer, and answered only while every layer is still there under the same
// name and no layer was added (see getCurrentReport). Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "Trevalis/Action.h"
#include "Trevalis/Report.h"
#include "Trevalis/Selector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Nimbrel::AISorvanta {

class SorvantaPlugin;

class SorvantaDocument : public AIPluginCore::Document, public std::enable_shared_from_this<SorvantaDocument> {
public:
    // No report, nothing offered.
    SorvantaDocument(SorvantaPlugin& plugin, AIDocumentHandle const& document);
    ~SorvantaDocument() override;
    // A layer whose stored step cannot be read, found for the first time: the user is told through the
    // plug-in's task face (an error, shown as the host's alert) that it counts as a layer without a step.
    void unreadableProcessingStepFound(std::string const& layerName) override;

    // ---- The current preflight report
    // The document now holds `report`, made from its layers as they are now; the one it held before is
    // released.
    void setCurrentReport(std::shared_ptr<Nimbrel::Trevalis::Report>& report);
    void resetCurrentReport();
    // Null when the document has none. A report is out of date once any layer it was made from is gone or
    // has another name, or a layer was added (in the host or by the plug-in): its alerts and fixes would rate
    // and fix by names that now belong to other layers, or to none. Such a report is dropped, as a step change
    // drops it, and null answered. Layers that end up as they were (renamed back, or moved by the plug-in)
    // keep it. Layer changes are found while this is the host's current document.
    std::shared_ptr<Nimbrel::Trevalis::Report> getCurrentReport();

    // ---- Operations offered to the panels
    // Empties both lists, releasing their entries from the last to the first.
    void resetOperations();
    // Appends, also when the same object is offered already. The offer holds only while the layers stay as
    // they are now, as a report does.
    void addActionToOperations(std::shared_ptr<Nimbrel::Trevalis::Actions::Action> const& action);
    void addSelectorToOperations(std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> const& selector);
    // The first offered entry whose instance ID equals `instanceID` exactly (case included); null when none, or
    // when the layers changed since it was offered (it would act on a layer by a name the layer no longer has).
    std::shared_ptr<Nimbrel::Trevalis::Actions::Action> getActionFromOperations(std::string const& instanceID) const;
    std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> getSelectorFromOperations(
        std::string const& instanceID) const;

    // ---- Changes to the layers
    // Noted only: the layers are compared with those last seen the next time a report or offer is asked for.
    void layersMayHaveChanged() override;
    // The layer as last seen is `by` from now on: the moved layer keeps what was tied to it.
    void layerReplaced(AILayerHandle moved, AILayerHandle by) override;

    // ---- Layers as a report knows them
    // A number (never 0) that stands for the host layer `layer` while it stays in the document, also after the
    // plug-in moved it (a move puts the layer's art and marks into a new host layer). Two layers of one name
    // have two numbers. Given out anew once the layers changed in any other way (a report or offer made before
    // is out of date then).
    std::uint64_t layerIdentity(AILayerHandle layer) const;
    // The host layer that `identity` stands for now; null when that layer is gone or the number is unknown.
    AILayerHandle layerWithIdentity(std::uint64_t identity) const;

private:
    template <typename Operation>
    struct Offer {
        std::shared_ptr<Operation> operation;
        std::uint64_t layers; // the layer revision when offered
    };
    template <typename Operation>
    using Offers = std::vector<Offer<Operation>>;

    // Counts the changes of the layers seen so far. When they may have changed and this is the current
    // document, walks them once and compares each host layer's name with the one last seen: a layer gone,
    // added or renamed counts one change. Otherwise answers at once.
    std::uint64_t layerRevision() const;
    template <typename Operation>
    std::shared_ptr<Operation> findOffer(Offers<Operation> const& offers, std::string const& instanceID) const;

    std::shared_ptr<Nimbrel::Trevalis::Report> mCurrentReport;
    std::uint64_t mReportLayers = 0; // the layer revision the current report was made at
    Offers<Nimbrel::Trevalis::Actions::Action> mOfferedActions;
    Offers<Nimbrel::Trevalis::Selectors::Selector> mOfferedSelectors;
    // The layers as last seen (host layer to its name), how often they were seen to change, and whether they
    // may have changed since.
    mutable std::unordered_map<AILayerHandle, std::string> mLayers;
    mutable std::uint64_t mLayerRevision = 0;
    mutable bool mLayersMayHaveChanged = true;
    // The identities given out (host layer to number), and the last number given.
    mutable std::unordered_map<AILayerHandle, std::uint64_t> mIdentities;
    mutable std::uint64_t mLastIdentity = 0;
};

} // namespace Nimbrel::AISorvanta
