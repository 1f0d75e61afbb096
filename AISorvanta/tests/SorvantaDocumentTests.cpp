/*
 * Drives SorvantaDocument through the simulated host, where the tracker makes one for each host
 * document. The tests check that its current report survives layer moves and layers ending as
 * checked, and is dropped on renames, swaps, additions and deletions. They also check that offered
 * actions and selectors are found by their exact instance ID and released, and that the rules
 * document wrapper answers null over other kinds of document or none. Noted objects write their
 * destruction into a shared list, so the order and timing of releases can be checked.
 */
#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "AISorvanta/TrevalisDocument.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Documents.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::AISorvanta {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;
using RulesDocument = AISorvanta::Trevalis::Document;
using Nimbrel::Trevalis::Report;

// An action or selector that does nothing and notes "~<type>" in a list when it is destroyed (the list outlives
// the fixture, as the plug-in's documents may).
template <typename Base>
class Noted : public Base {
public:
    // Holds the list by shared pointer, so a note can still be written after the fixture is gone.
    Noted(std::string const& type, std::shared_ptr<Strings> released) : Base(type), mReleased(std::move(released)) {}
    // this-> is needed because the base class depends on the template parameter.
    ~Noted() override { mReleased->push_back("~" + this->getType()); }
    void perform(Nimbrel::Trevalis::Document&, SystemCore::TaskFace const&) override {}

private:
    std::shared_ptr<Strings> mReleased;
};
using NotedAction = Noted<Nimbrel::Trevalis::Actions::Action>;
using NotedSelector = Noted<Nimbrel::Trevalis::Selectors::Selector>;

// The Sorvanta plug-in object started in the simulated host, with documents driven by scripted user actions.
class SorvantaDocumentTest : public Testing::PluginInHost {
protected:
    SorvantaDocumentTest()
    {
        // Set before startup, so that startup allocates a SorvantaPlugin.
        Testing::gAllocatePlugin = [](SPMessageData const& data) -> AIPluginCore::Plugin* {
            return new SorvantaPlugin(data);
        };
        EXPECT_EQ(plugin.startup(), kNoErr);
    }
    // Closes the front document until none is left, so the plug-in's documents go before the
    // fixture's members.
    ~SorvantaDocumentTest() override
    {
        while (!documents.order().empty()) documents.close(documents.order().front());
    }

    // The tracked document of the host's current document, as the plug-in's kind.
    std::shared_ptr<SorvantaDocument> currentDocument()
    {
        // Null when there is no current tracked document or it is of another kind.
        return std::dynamic_pointer_cast<SorvantaDocument>(object()->getDocumentTracker()->getCurrentDocument());
    }
    std::shared_ptr<NotedAction> action(std::string const& type)
    {
        return std::make_shared<NotedAction>(type, releasedList);
    }
    std::shared_ptr<NotedSelector> selector(std::string const& type)
    {
        return std::make_shared<NotedSelector>(type, releasedList);
    }

    // Members are initialized in declaration order, and released refers into releasedList, so
    // releasedList must stay declared before it.
    HostSim::Host::MessageScope scope{host};
    HostSim::DocumentActions actions{host};
    HostSim::Documents& documents = host.service<HostSim::Documents>();
    std::shared_ptr<Strings> releasedList = std::make_shared<Strings>();
    Strings& released = *releasedList;
};

TEST_F(SorvantaDocumentTest, TheTrackerMakesSorvantaDocumentsWithoutReportOrOperations)
{
    actions.newDocument();
    AIPluginCore::DocumentPtr const tracked = object()->getDocumentTracker()->getCurrentDocument();
    ASSERT_NE(tracked, nullptr);
    auto const document = std::dynamic_pointer_cast<SorvantaDocument>(tracked);
    ASSERT_NE(document, nullptr) << "the tracker made another kind of document";
    EXPECT_EQ(&document->getPlugin(), object());
    EXPECT_EQ(document->getCurrentReport(), nullptr);

    // The rules document wraps the tracked pointer and gives it back unchanged.
    RulesDocument const rules(tracked);
    EXPECT_EQ(rules.getHostDocument(), tracked);
    EXPECT_EQ(RulesDocument(tracked).getReport(), nullptr);
    EXPECT_EQ(rules.getAction(""), nullptr);
    EXPECT_EQ(rules.getSelector(""), nullptr);
}

TEST_F(SorvantaDocumentTest, TheCurrentReportIsReplacedAndDropped)
{
    actions.newDocument();
    auto const document = currentDocument();
    ASSERT_NE(document, nullptr);
    RulesDocument rules(document);

    auto first = std::make_shared<Report>();
    // After first.reset() the document is the only owner, so firstAlive shows whether the document
    // let go of it.
    std::weak_ptr<Report> const firstAlive = first;
    document->setCurrentReport(first);
    first.reset();
    EXPECT_EQ(rules.getReport(), firstAlive.lock());

    auto second = std::make_shared<Report>();
    document->setCurrentReport(second);
    EXPECT_TRUE(firstAlive.expired()) << "the replaced report was kept";
    EXPECT_EQ(rules.getReport(), second);

    document->resetCurrentReport();
    EXPECT_EQ(document->getCurrentReport(), nullptr);
    EXPECT_EQ(rules.getReport(), nullptr);
}

// A report names its layers by name: after a rename its alerts and fixes would look for layers that are gone,
// and a layer it never checked would pass for checked. Moving a layer (as the layer-order fix does) keeps the
// names and the report.
TEST_F(SorvantaDocumentTest, AReportIsCurrentOnlyWhileTheLayersKeepTheirNames)
{
    // Three named layers. Each row opens a fresh document with them.
    json const form = {{"layers", {{{"name", "Die line"}}, {{"name", "Artwork"}}, {{"name", "White"}}}}};
    struct Row {
        char const* change;
        std::function<void(AIDocumentHandle)> act;
        bool current;
    };
    std::vector<Row> const rows = {
        {"nothing", [](AIDocumentHandle) {}, true},
        {"a layer moved to the top",
         [this](AIDocumentHandle document) {
             // Moved by the plug-in's own layer call, which keeps the names.
             AIPluginCore::Layer moved(currentDocument(), actions.findLayer(document, "White"));
             ASSERT_TRUE(moved.reOrder(true));
         },
         true},
        {"a layer renamed",
         [this](AIDocumentHandle document) { actions.editLayer(actions.findLayer(document, "Die line"), "Cutting"); },
         false},
        {"a layer deleted",
         [this](AIDocumentHandle document) { actions.deleteLayer(actions.findLayer(document, "White")); }, false},
        {"a layer added", [this](AIDocumentHandle document) { actions.insertLayer(document, "Notes", 3); }, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.change);
        AIDocumentHandle const handle = actions.open(form);
        auto const document = currentDocument();
        ASSERT_NE(document, nullptr);
        auto report = std::make_shared<Report>();
        document->setCurrentReport(report);
        // The layer as the report knows it: found again after the plug-in moved it, not after other changes.
        std::uint64_t const white = document->layerIdentity(actions.findLayer(handle, "White"));
        EXPECT_NE(white, 0u);
        EXPECT_NE(document->layerIdentity(actions.findLayer(handle, "Artwork")), white);
        row.act(handle);
        EXPECT_EQ(RulesDocument(document).getReport() == report, row.current);
        EXPECT_EQ(document->getCurrentReport() == report, row.current);
        // While the report is current the identity still leads back to the same layer; afterwards
        // it leads to null.
        EXPECT_EQ(document->layerWithIdentity(white), row.current ? actions.findLayer(handle, "White") : nullptr);
        actions.close(handle);
    }
}

// A report is tied to the host layers it checked, each under the name it had: names that end up swapped, or a
// layer replaced by another of the same name, drop it as a rename does, whether or not anyone asked for the
// report in between. Layers that end up as they were checked keep it.
TEST_F(SorvantaDocumentTest, AReportStaysOnlyWithTheLayersItChecked)
{
    // The die line sits on "Creasing" and the creases on "Cutting": the standard names swap the two.
    json const form = {{"layers",
                        {{{"name", "Creasing"}, {"step", {{"group", "Structural"}, {"type", "Cutting"}}}},
                         {{"name", "Cutting"}, {"step", {{"group", "Structural"}, {"type", "Creasing"}}}},
                         {{"name", "Artwork"}}}}};
    using Layers = std::map<std::string, AILayerHandle>; // by the name each had when the report was made
    using Step = std::function<void(AIDocumentHandle, Layers const&)>;
    // Renames through the host's layer editing.
    auto inHost = [this](char const* layer, char const* name) -> Step {
        return [this, layer, name](AIDocumentHandle, Layers const& layers) { actions.editLayer(layers.at(layer), name); };
    };
    // Renames through the plug-in's own Layer, as the standard naming does.
    auto byPlugIn = [this](char const* layer, char const* name) -> Step {
        return [this, layer, name](AIDocumentHandle, Layers const& layers) {
            AIPluginCore::Layer(currentDocument(), layers.at(layer)).setName(name);
        };
    };
    struct Row {
        char const* change;
        std::vector<Step> steps;
        bool askedInBetween;
        bool current;
    };
    // The rename-and-back pair shows that the end state decides only when no one asks in between:
    // asking while a name differs drops the report for good.
    std::vector<Row> const rows = {
        {"names swapped by the plug-in, as the standard names do",
         {byPlugIn("Creasing", "Cutting"), byPlugIn("Cutting", "Creasing")}, false, false},
        {"names swapped in the host through a third name, no one asking",
         {inHost("Creasing", "Spare"), inHost("Cutting", "Creasing"), inHost("Creasing", "Cutting")}, false, false},
        {"names swapped in the host through a third name, asked each time",
         {inHost("Creasing", "Spare"), inHost("Cutting", "Creasing"), inHost("Creasing", "Cutting")}, true, false},
        {"a layer renamed and back, no one asking", {inHost("Artwork", "Art"), inHost("Artwork", "Artwork")}, false, true},
        {"a layer renamed and back, asked while renamed",
         {inHost("Artwork", "Art"), inHost("Artwork", "Artwork")}, true, false},
        {"a layer added", {[this](AIDocumentHandle document, Layers const&) { actions.insertLayer(document, "Notes", 1); }},
         false, false},
        {"a layer deleted", {[this](AIDocumentHandle, Layers const& layers) { actions.deleteLayer(layers.at("Artwork")); }},
         false, false},
        {"a layer deleted and another of its name put in its place",
         {[this](AIDocumentHandle, Layers const& layers) { actions.deleteLayer(layers.at("Artwork")); },
          [this](AIDocumentHandle document, Layers const&) { actions.insertLayer(document, "Artwork", 2); }},
         false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.change);
        AIDocumentHandle const handle = actions.open(form);
        auto const document = currentDocument();
        ASSERT_NE(document, nullptr);
        Layers layers;
        for (char const* name : {"Creasing", "Cutting", "Artwork"}) layers[name] = actions.findLayer(handle, name);
        auto report = std::make_shared<Report>();
        document->setCurrentReport(report);
        for (Step const& step : row.steps) {
            step(handle, layers);
            // Called only for its effect of checking the layers; the result is ignored.
            if (row.askedInBetween) document->getCurrentReport();
        }
        EXPECT_EQ(RulesDocument(document).getReport() == report, row.current);
        EXPECT_EQ(document->getCurrentReport() == report, row.current);
        actions.close(handle);
    }
}

TEST_F(SorvantaDocumentTest, OfferedOperationsAreFoundByTheirExactInstanceID)
{
    actions.newDocument();
    auto const document = currentDocument();
    ASSERT_NE(document, nullptr);
    auto const first = action("ACT_PS_0001");
    auto const second = action("ACT_PS_0002");
    auto const chosen = selector("SEL_PS_0001");
    // Counts the test's own reference, so two more after adding first twice show that both entries
    // are held.
    long const before = first.use_count();
    document->addActionToOperations(first);
    document->addActionToOperations(first);
    document->addActionToOperations(second);
    document->addSelectorToOperations(chosen);
    EXPECT_EQ(first.use_count(), before + 2) << "offering the same action twice keeps both entries";

    // An upper-cased ID shows that lookup is case-sensitive. The assert makes sure the ID has
    // letters to change.
    std::string upper = first->getInstanceID();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_NE(upper, first->getInstanceID());

    struct Row {
        std::string id;
        std::shared_ptr<Nimbrel::Trevalis::Actions::Action> action;
        std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> selector;
    };
    // Only exact IDs are found: case, a trailing space, a shortened ID and the empty string find
    // nothing, and an action's ID never finds a selector or the other way round.
    std::vector<Row> const rows = {
        {first->getInstanceID(), first, nullptr},
        {second->getInstanceID(), second, nullptr},
        {chosen->getInstanceID(), nullptr, chosen},
        {upper, nullptr, nullptr},
        {first->getInstanceID() + " ", nullptr, nullptr},
        {first->getInstanceID().substr(1), nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    RulesDocument const rules(document);
    for (Row const& row : rows) {
        SCOPED_TRACE("instance ID \"" + row.id + "\"");
        EXPECT_EQ(document->getActionFromOperations(row.id), row.action);
        EXPECT_EQ(document->getSelectorFromOperations(row.id), row.selector);
        EXPECT_EQ(rules.getAction(row.id), row.action);
        EXPECT_EQ(rules.getSelector(row.id), row.selector);
    }
}

TEST_F(SorvantaDocumentTest, ResetOperationsReleasesFromTheLastToTheFirst)
{
    actions.newDocument();
    auto const document = currentDocument();
    ASSERT_NE(document, nullptr);
    Strings ids;
    for (std::string const type : {"ACT_PS_0001", "ACT_PS_0002"}) {
        // The local goes at the end of each pass, so the document is left as the only owner and
        // the release happens at resetOperations.
        auto const offered = action(type);
        ids.push_back(offered->getInstanceID());
        document->addActionToOperations(offered);
    }
    for (std::string const type : {"SEL_PS_0001", "SEL_PS_0002"}) {
        auto const offered = selector(type);
        ids.push_back(offered->getInstanceID());
        document->addSelectorToOperations(offered);
    }
    ASSERT_TRUE(released.empty());

    document->resetOperations();
    // Actions go first, newest first, and then selectors, newest first: 0001 and 0002 are released
    // as ~0002 and then ~0001.
    EXPECT_EQ(released, (Strings{"~ACT_PS_0002", "~ACT_PS_0001", "~SEL_PS_0002", "~SEL_PS_0001"}));
    for (std::string const& id : ids) {
        EXPECT_EQ(document->getActionFromOperations(id), nullptr);
        EXPECT_EQ(document->getSelectorFromOperations(id), nullptr);
    }
}

TEST_F(SorvantaDocumentTest, TheRulesDocumentAnswersNullOverAnotherKindOrNone)
{
    AIDocumentHandle const handle = actions.newDocument();
    // A plain host document, not the plug-in's kind.
    auto const plain = std::make_shared<AIPluginCore::Document>(*object(), handle);
    for (AIPluginCore::DocumentPtr const& hostDocument : {plain, AIPluginCore::DocumentPtr()}) {
        RulesDocument rules(hostDocument);
        EXPECT_EQ(rules.getHostDocument(), hostDocument);
        EXPECT_EQ(rules.getReport(), nullptr);
        EXPECT_EQ(rules.getAction(""), nullptr);
        EXPECT_EQ(rules.getSelector(""), nullptr);
    }
}

// A panel window keeps the document it last showed; closing the document in the host must still let go of
// what the document offered, and only of that document's offers.
TEST_F(SorvantaDocumentTest, ClosingADocumentReleasesItsOfferedOperations)
{
    AIDocumentHandle const back = actions.newDocument();
    auto const backDocument = currentDocument();
    AIDocumentHandle const front = actions.newDocument();
    auto const frontDocument = currentDocument();
    ASSERT_NE(backDocument, nullptr);
    ASSERT_NE(frontDocument, nullptr);
    ASSERT_NE(backDocument, frontDocument);
    auto report = std::make_shared<Report>();
    // Set on the back document to show that closing releases only the offers, not the report.
    backDocument->setCurrentReport(report);

    // Only the document holds these, so their release shows in the list.
    backDocument->addActionToOperations(action("ACT_PS_0001"));
    backDocument->addSelectorToOperations(selector("SEL_PS_0001"));
    auto const offered = action("ACT_PS_0002");
    frontDocument->addActionToOperations(offered);
    std::string const frontID = offered->getInstanceID();

    // Changes of tracked documents keep what they offered.
    actions.change(front);
    actions.activate(back);
    actions.activate(front);
    ASSERT_TRUE(released.empty());
    EXPECT_EQ(frontDocument->getActionFromOperations(frontID), offered);

    actions.close(back);
    // Only the back document's two offers are released.
    EXPECT_EQ(released, (Strings{"~ACT_PS_0001", "~SEL_PS_0001"}));
    EXPECT_EQ(frontDocument->getActionFromOperations(frontID), offered);
    EXPECT_EQ(backDocument->getCurrentReport(), report) << "only the offered operations go";

    actions.close(front);
    EXPECT_EQ(frontDocument->getActionFromOperations(frontID), nullptr);
    // A use count of 1 means only the test still holds the action.
    EXPECT_EQ(offered.use_count(), 1) << "the closed document still holds its offered action";
}

} // namespace
} // namespace Nimbrel::AISorvanta
