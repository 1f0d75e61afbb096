// Fix actions and selectors refuse a document that is not the host's current one: they would otherwise walk
// nothing and leave the user believing the fix was made.
#include "AIPluginCore/Exceptions.h"
#include "AISorvanta/Trevalis/Actions.h"
#include "AISorvanta/Trevalis/Selectors.h"
#include "AISorvanta/tests/FixesTestSupport.h"
#include "SystemCore/tests/Support/TestSupport.h"
#include "Trevalis/Report.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Trevalis {
namespace {

using namespace Nimbrel::AISorvanta::Testing;
using nlohmann::json;
using Operation = std::function<void(Nimbrel::Trevalis::Document&, SystemCore::TaskFace const&)>;

// Every fix action and selector, each on the layer "Target".
std::vector<std::pair<std::string, Operation>> everyOperation()
{
    namespace A = Actions;
    namespace S = Selectors;
    // Each action is built on the layer "Target". The colorant fix and the reorder also take a
    // colorant and a direction.
    std::vector<std::shared_ptr<Nimbrel::Trevalis::Actions::Action>> const actions{
        std::make_shared<A::FixOtherColorantsInLayer>("Target", "Spot A"),
        std::make_shared<A::SetObjectsInLayerToOverprint>("Target"),
        std::make_shared<A::SetObjectsInLayerToStrokeOnly>("Target"),
        std::make_shared<A::SetStandardColorantInLayer>("Target"),
        std::make_shared<A::SetObjectsInLayerToFillOnly>("Target"),
        std::make_shared<A::DeleteImagesInLayer>("Target"),
        std::make_shared<A::DeletePlacedInLayer>("Target"),
        std::make_shared<A::DeleteClipPathsInLayer>("Target"),
        std::make_shared<A::ReorderProcessingStepLayer>("Target", A::ReorderProcessingStepLayer::kUp),
        std::make_shared<A::FixZeroTintColorantsInLayer>("Target"),
        std::make_shared<A::ResetTransparencyInLayer>("Target"),
        std::make_shared<A::ResetRegistrationColorInLayer>("Target"),
    };
    // Every selector is also built on "Target", with the same colorant "Spot A" where one is
    // needed.
    std::vector<std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector>> const selectors{
        std::make_shared<S::SelectOtherColorantsInLayer>("Target", "Spot A"),
        std::make_shared<S::SelectColorantsInLayer>(S::kSelectArtworkColorantsType, "Target",
                                                    std::set<std::string>{"Spot A"}),
        std::make_shared<S::SelectKnockOutObjectsInLayer>("Target"),
        std::make_shared<S::SelectNoFillOnlyInLayer>("Target"),
        std::make_shared<S::SelectNoStrokeOnlyInLayer>("Target"),
        std::make_shared<S::SelectImagesInLayer>("Target"),
        std::make_shared<S::SelectPlacedInLayer>("Target"),
        std::make_shared<S::SelectZeroTintColorantInLayer>("Target"),
        std::make_shared<S::SelectTransparencyInLayer>("Target"),
        std::make_shared<S::SelectRegistrationColorInLayer>("Target"),
        std::make_shared<S::SelectArtOverlapInLayer>("Target", AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem()),
        std::make_shared<S::SelectClipPathsInLayer>("Target"),
    };
    // Each lambda holds its own shared_ptr, so the objects outlive these local vectors. Each pair
    // is labelled with getType for SCOPED_TRACE.
    std::vector<std::pair<std::string, Operation>> operations;
    for (auto const& action : actions)
        operations.emplace_back(action->getType(), [action](auto& document, auto const& taskFace) {
            action->perform(document, taskFace);
        });
    for (auto const& selector : selectors)
        operations.emplace_back(selector->getType(), [selector](auto& document, auto const& taskFace) {
            selector->perform(document, taskFace);
        });
    return operations;
}

// Everything for every operation to act on in "Target", of a step that every checker examines for something.
json const kEverything = json::parse(R"([
    {"type": "path", "id": "p", "fill": {"spot": "Spot B", "tint": 0}, "stroke": {"spot": "Reg"}, "width": 1,
     "blend": {"opacity": 0.5}},
    {"type": "group", "id": "g", "children": [{"type": "path", "id": "mask", "clip": true},
                                              {"type": "raster", "id": "r", "space": "gray"},
                                              {"type": "placed", "id": "pl", "content": {"spots": ["Spot B"]}}]}
])");

class NotCurrentDocument : public FixesHost {};

TEST_F(NotCurrentDocument, EveryFixAndSelectorRefusesWithAMessageAndChangesNothing)
{
    // An empty "Artwork" layer is added next to the fixture's layers.
    json document = fixture(kLines, kEverything);
    document["layers"].push_back({{"name", "Artwork"}, {"art", json::array()}});
    AIDocumentHandle const first = load(document.dump());
    auto const rulesOfFirst = rules();
    // The ID is read from the first document's rules before the second document is loaded. The
    // expected text is built from it.
    std::string const id = rulesOfFirst->getHostDocument()->getID();
    // Loading a second copy is what leaves `first` no longer the current document when
    // rulesOfFirst is used.
    AIDocumentHandle const second = load(document.dump());
    json const firstBefore = actions.dump(first);
    json const secondBefore = actions.dump(second);

    for (auto const& [type, operation] : everyOperation()) {
        SCOPED_TRACE(type);
        // The collector is cleared for each operation, so messages() holds only that operation's
        // report.
        collector->clear();
        EXPECT_THROW_WITH_TEXT(operation(*rulesOfFirst, taskFace), AIPluginCore::Exceptions::Exception,
                               "Document " + id + " is not the current document");
        // Exactly one message is expected, carrying the category and the plug-in's ID ahead of the
        // exception text.
        EXPECT_EQ(messages(), std::vector<std::string>{"Document not current: com.nimbrel.aisorvanta: Document " +
                                                       id + " is not the current document"});
        EXPECT_EQ(actions.dump(first), firstBefore);
        // The current document is unchanged too, so no operation falls back to acting on it.
        EXPECT_EQ(actions.dump(second), secondBefore);
    }
}

TEST_F(NotCurrentDocument, ADocumentOfAnotherKindIsRefusedToo)
{
    // A rules document that is not the plug-in's, and one without host document.
    class Foreign : public Nimbrel::Trevalis::Document {
    public:
        std::shared_ptr<Nimbrel::Trevalis::Report> getReport() override { return nullptr; }
        Nimbrel::Trevalis::Actions::ActionPtr getAction(std::string const&) const override { return nullptr; }
        Nimbrel::Trevalis::Selectors::SelectorPtr getSelector(std::string const&) const override { return nullptr; }
    };
    load(fixture(kLines, kEverything).dump());
    json const before = dump();
    Foreign foreign;
    // This is the plug-in's own Document type, but built with no host document behind it.
    Document withoutHost(nullptr);
    // Both kinds are expected to give the same "No document to work on" text under the category
    // "Document not found".
    for (Nimbrel::Trevalis::Document* document : {static_cast<Nimbrel::Trevalis::Document*>(&foreign),
                                                  static_cast<Nimbrel::Trevalis::Document*>(&withoutHost)}) {
        for (auto const& [type, operation] : everyOperation()) {
            SCOPED_TRACE(type);
            collector->clear();
            EXPECT_THROW_WITH_TEXT(operation(*document, taskFace), AIPluginCore::Exceptions::Exception,
                                   "No document to work on");
            EXPECT_EQ(messages(), std::vector<std::string>{
                                      "Document not found: com.nimbrel.aisorvanta: No document to work on"});
        }
    }
    // The loaded document is compared once, after all refusals of both kinds.
    EXPECT_EQ(dump(), before);
}

} // namespace
} // namespace Nimbrel::AISorvanta::Trevalis
