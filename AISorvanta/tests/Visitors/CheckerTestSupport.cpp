/*
 * Supplies the checker tests' step definitions, builders for fixture JSON text, and a walk that
 * records what a checker lets through. The constructor adds each entry of definitions() to the
 * InfoSet singleton unless that group and type is already there. The builders produce plain
 * strings: step, stepLayer, named and fixture. walk pairs the given checker with a RecordingActor
 * in a CheckAndActArtVisitor and enumerates the current document, so the returned lines follow
 * walk order.
 */
#include "AISorvanta/tests/Visitors/CheckerTestSupport.h"

#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "ArtMetadata/InfoSet.h"

#include <map>

namespace Nimbrel::Testing {
namespace {

using namespace AIPluginCore::Visitors;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using Positioning = Info::ArtPositioning;
using Types = Info::ArtTypes;

struct Definition {
    std::string group;
    std::string type;
    std::string colorant;
    Positioning positioning;
    Types types;
};

// A function-local static, built on first call and shared by every test; its keys are the layer
// names the fixtures give each step.
std::map<std::string, Definition> const& definitions()
{
    static std::map<std::string, Definition> const all{
        {"varnish", {"Finish", "Varnish", "Varnish", Positioning::Anywhere, Types::Any}},
        {"gloss", {"Finish", "Gloss", "", Positioning::Anywhere, Types::Areas}},
        {"die", {"Cut", "Die", "Die", Positioning::OffBleedArea, Types::Strokes}},
        {"outside", {"Mark", "Outside", "Mark", Positioning::OffBleedArea, Types::Any}},
        {"plain", {"Mark", "Plain", "", Positioning::Unknown, Types::Unknown}},
    };
    return all;
}

// Writes one line per act; the id of the object whose paint or runs are being walked names colours and runs.
class RecordingActor : public Actors::ArtActor {
public:
    // mOnLayer keeps only a reference to the callback, so the std::function passed in must outlive
    // the actor; in walk the actor dies with the visitor, before onLayer goes out of scope.
    RecordingActor(WalkHost& host, Acts& acts, std::function<void(AIPluginCore::Layer&)> const& onLayer)
        : mHost(host), mActs(acts), mOnLayer(onLayer)
    {
    }

    // Remembering the id here lets the later color and run lines name the object whose paint or
    // runs are being walked.
    void beginVisitArt(AIArtHandle& art) override { mCurrent = mHost.nameOf(art); }
    void beginVisitTextRuns(AIArtHandle& art) override { mCurrent = mHost.nameOf(art); }
    void actOnLayer(AIPluginCore::Layer& layer) override
    {
        mActs.push_back("layer " + layer.getName());
        if (mOnLayer) mOnLayer(layer);
    }
    void actOnGroup(AIArtHandle& art) override { record("group", art); }
    void actOnPath(AIArtHandle& art) override { record("path", art); }
    void actOnRaster(AIArtHandle& art) override { record("raster", art); }
    void actOnPlaced(AIArtHandle& art) override { record("placed", art); }
    void actOnForeign(AIArtHandle& art) override { record("foreign", art); }
    void actOnPluginArt(AIArtHandle& art) override { record("plugin", art); }
    void actOnUnknown(AIArtHandle& art, short) override { record("unknown", art); }
    void actOnText(AIArtHandle& art) override { record("text", art); }
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override { mActs.push_back("run " + mCurrent + " " + describe(run)); }
    void actOnColor(AIColor&, bool&) override { mActs.push_back("color " + mCurrent); }

private:
    void record(std::string const& kind, AIArtHandle art) { mActs.push_back(kind + " " + mHost.nameOf(art)); }

    WalkHost& mHost;
    Acts& mActs;
    std::function<void(AIPluginCore::Layer&)> const& mOnLayer;
    std::string mCurrent;
};

} // namespace

CheckerTest::CheckerTest()
{
    InfoSet& catalogue = InfoSet::getInstance();
    for (auto const& [name, definition] : definitions()) {
        // A group and type already in the catalogue is left as it is, so the EXPECT reports only a
        // new definition that addInfo refuses.
        if (catalogue.getInfo(definition.group, definition.type) != nullptr) continue;
        EXPECT_TRUE(catalogue.addInfo(Info(definition.group, definition.type, definition.colorant,
                                           definition.positioning, definition.types, false)))
            << name;
    }
}

std::string CheckerTest::step(std::string const& layerName)
{
    // Any other name missing from the map, "none" included, yields an empty string, so stepLayer
    // writes no step member. The colorant appears only when the definition has one; for example,
    // "gloss" gives {"group":"Finish","type":"Gloss"}.
    if (layerName == "undefined") return R"({"group": "Nowhere", "type": "Thing"})";
    auto const found = definitions().find(layerName);
    if (found == definitions().end()) return "";
    Definition const& definition = found->second;
    nlohmann::json form{{"group", definition.group}, {"type", definition.type}};
    if (!definition.colorant.empty()) form["colorant"] = definition.colorant;
    return form.dump();
}

std::string CheckerTest::stepLayer(std::string const& name, std::string const& art, std::string const& kind)
{
    std::string const stepForm = step(kind.empty() ? name : kind);
    return R"({"name": ")" + name + "\"" + (stepForm.empty() ? "" : ", \"step\": " + stepForm) + R"(, "art": )" +
           art + "}";
}

std::string CheckerTest::named(std::string const& art, std::string const& name)
{
    std::string text = art;
    // The search resumes after the inserted name, so an '@' inside the name is never replaced
    // again; for example, "a@" with name "x" becomes "ax".
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + name.size()))
        text.replace(at, 1, name);
    return text;
}

std::string CheckerTest::fixture(std::vector<std::string> const& layers, std::string const& customColors)
{
    std::string text = R"({"customColors": )" + customColors + R"(, "layers": [)";
    // Layers and customColors are spliced in unparsed, so each must already be valid JSON text.
    for (std::size_t i = 0; i < layers.size(); ++i) text += (i == 0 ? "" : ", ") + layers[i];
    return text + "]}";
}

Acts CheckerTest::walk(std::unique_ptr<Checkers::ArtChecker> checker,
                       std::function<void(AIPluginCore::Layer&)> const& onLayer)
{
    Acts acts;
    AIPluginCore::DocumentPtr walked = WalkHost::document();
    // The checker and the actor are moved into the visitor, so the caller's checker is consumed;
    // acts is filled through the actor's reference.
    CheckAndActArtVisitor visitor(std::move(checker), std::make_unique<RecordingActor>(*this, acts, onLayer));
    ArtEnumerator().enumerate(walked, visitor);
    return acts;
}

AIPluginCore::Layer CheckerTest::layerNamed(std::string const& name)
{
    return AIPluginCore::Layer(WalkHost::document(), WalkHost::layer(name));
}

} // namespace Nimbrel::Testing
