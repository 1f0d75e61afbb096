/*
 * Builds the simulated host that the fix and selector tests run on, with the fixture forms and
 * dump readers they share. Constructing a FixesHost registers four step definitions of the group
 * kGroup in the shared InfoSet catalogue and installs a localizer whose texts show the key and its
 * placeholders; status messages go to a collector that messages() reads back. fixture() lays one
 * step and one art tree out as three layers, two of them named "Target", whose copies carry
 * prefixed ids. accepted() walks the current document with a checker, a layer-name filter and a
 * counting actor. The free functions read dumps back: selected ids, layers by name, and a
 * per-layer summary of top-level ids.
 */
#include "AISorvanta/tests/FixesTestSupport.h"

#include "AIPluginCore/ArtActor.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/LayerByNameVisitorFilter.h"
#include "ArtMetadata/InfoSet.h"
#include "SystemCore/Localizer.h"
#include "Trevalis/Localization.h"

namespace Nimbrel::AISorvanta::Testing {
namespace {

using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;

// Shared by the four catalogue entries and the five step objects below. A fixture step matches a
// definition only when its type is one of the four registered ones, and "Undefined" never is.
constexpr char kGroup[] = "FixTest";

// In the rules framework's context: "<key> %0", or "<key> %0 with %1" for the kinds that name a colorant.
// In any other context: "<context>: <key>".
class DescriptionLocalizer : public SystemCore::Localizer {
public:
    // Gives every key quality 0 and marks it cacheable. In the rules context, "ACT_PS_0001" comes
    // back as "ACT_PS_0001 %0 with %1", and a key outside the set comes back as "<key> %0". In a
    // context "C", the key "K" comes back as "C: K".
    std::string localize(std::string const& key, SystemCore::LocalizationSetup const& setup, unsigned int& quality,
                         bool& cacheable) override
    {
        quality = 0;
        cacheable = true;
        if (setup.getContext() != Nimbrel::Trevalis::kLocalizationContext) return setup.getContext() + ": " + key;
        // Built once, on first use; only these four keys get the second placeholder.
        static std::set<std::string> const withColorant{"ACT_PS_0001", "SEL_PS_0001", "SEL_PS_0003a", "SEL_PS_0011"};
        return key + (withColorant.count(key) != 0 ? " %0 with %1" : " %0");
    }
    std::vector<std::string> getAvailableLanguages() override { return {}; }
    std::string getType() const override { return "Test.FixesLocalizer"; }
};

// Counts every act of the walk.
class CountingActor : public AIPluginCore::Visitors::Actors::ArtActor {
public:
    // Keeps a reference, so the counter must outlive the actor. accepted() declares its count
    // before the visitor that owns the actor.
    explicit CountingActor(std::size_t& count) : mCount(count) {}
    void actOnLayer(AIPluginCore::Layer&) override { ++mCount; }
    void actOnGroup(AIArtHandle&) override { ++mCount; }
    void actOnPath(AIArtHandle&) override { ++mCount; }
    void actOnRaster(AIArtHandle&) override { ++mCount; }
    void actOnPlaced(AIArtHandle&) override { ++mCount; }
    void actOnForeign(AIArtHandle&) override { ++mCount; }
    void actOnPluginArt(AIArtHandle&) override { ++mCount; }
    void actOnUnknown(AIArtHandle&, short) override { ++mCount; }
    void actOnText(AIArtHandle&) override { ++mCount; }
    void actOnTextFrame(ATE::ITextFrame&) override { ++mCount; }
    void actOnTextLine(ATE::ITextLine&) override { ++mCount; }
    void actOnTextGlyphRun(ATE::IGlyphRun&) override { ++mCount; }
    // Style and colour acts count as well, so the total is the number of acts the walk makes, not
    // a number of objects.
    void actOnFillStyle(AIFillStyle&, bool&) override { ++mCount; }
    void actOnStrokeStyle(AIStrokeStyle&, bool&) override { ++mCount; }
    void actOnColor(AIColor&, bool&) override { ++mCount; }

private:
    std::size_t& mCount;
};

// Descends into "children" whether or not the parent is selected. A selected object without "id"
// adds "?", and an id seen twice is kept once by the set.
void collectSelected(nlohmann::json const& objects, std::set<std::string>& ids)
{
    for (auto const& object : objects) {
        if (object.value("selected", false)) ids.insert(object.value("id", std::string("?")));
        if (object.contains("children")) collectSelected(object["children"], ids);
    }
}

// `art` with every id given `prefix`, at any depth.
nlohmann::json renamed(nlohmann::json art, std::string const& prefix)
{
    // Works on its own copy, so the caller's art is unchanged. With the prefix "o-", an object "a"
    // with a child "b" becomes "o-a" with "o-b". Ids must be strings, since get<std::string>()
    // throws on any other type.
    for (auto& object : art) {
        if (object.contains("id")) object["id"] = prefix + object["id"].get<std::string>();
        if (object.contains("children")) object["children"] = renamed(object["children"], prefix);
    }
    return art;
}

} // namespace

nlohmann::json const kColors = nlohmann::json::parse(R"([
  {"name": "Spot A", "flags": "spot", "lab": [60, 10, 10]},
  {"name": "Spot B", "flags": "spot", "lab": [40, -20, 30]},
  {"name": "Reg", "flags": "registration", "cmyk": [1, 1, 1, 1]}
])");

nlohmann::json fixture(nlohmann::json const& step, nlohmann::json const& art)
{
    // The layers come in the order Target, Other, Target, all with the same step. The first layer
    // keeps the given ids, so a test can tell its objects from the "o-" and "t-" copies.
    return {{"customColors", kColors},
            {"layers",
             {{{"name", "Target"}, {"step", step}, {"art", art}},
              {{"name", "Other"}, {"step", step}, {"art", renamed(art, "o-")}},
              {{"name", "Target"}, {"step", step}, {"art", renamed(art, "t-")}}}}};
}

nlohmann::json const kInk = {{"group", kGroup}, {"type", "Ink"}};
nlohmann::json const kLines = {{"group", kGroup}, {"type", "Lines"}};
nlohmann::json const kAreas = {{"group", kGroup}, {"type", "Areas"}};
nlohmann::json const kDie = {{"group", kGroup}, {"type", "Die"}};
// Its type is not added to the catalogue in the constructor.
nlohmann::json const kUndefined = {{"group", kGroup}, {"type", "Undefined"}};

// taskFace is built from collector, which needs the header to declare collector before taskFace,
// as it does.
FixesHost::FixesHost()
    : collector(std::make_shared<SystemCore::StatusMessageBasicCollector>(
          SystemCore::StatusMessageBasicCollector::kNeverUnite, SystemCore::StatusMessage::kVerbose)),
      taskFace(collector), mLocalization([](SystemCore::LocalizationManager& manager) {
          manager.addLocalizer(std::make_unique<DescriptionLocalizer>(), false);
      })
{
    using Positioning = Info::ArtPositioning;
    using Types = Info::ArtTypes;
    // The catalogue is a single shared instance, and the destructor removes nothing from it.
    InfoSet& catalogue = InfoSet::getInstance();
    catalogue.addInfo(Info(kGroup, "Ink", Positioning::Anywhere, Types::Any, true));
    catalogue.addInfo(Info(kGroup, "Lines", Positioning::Anywhere, Types::Strokes, true));
    catalogue.addInfo(Info(kGroup, "Areas", Positioning::Anywhere, Types::Areas, true));
    // Unlike the other three, this entry is positioned OffBleedArea and takes false as its last
    // argument.
    catalogue.addInfo(Info(kGroup, "Die", Positioning::OffBleedArea, Types::Strokes, false));
}

FixesHost::~FixesHost() = default;

// Each call wraps the current host document in a new Trevalis::Document.
std::shared_ptr<Trevalis::Document> FixesHost::rules() { return std::make_shared<Trevalis::Document>(document()); }

std::size_t FixesHost::accepted(std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
                                std::string const& layerName)
{
    // Declared before the visitor, so the actor's reference stays valid for the whole walk.
    std::size_t count = 0;
    AIPluginCore::Visitors::CheckAndActArtVisitor visitor(
        std::move(checker), std::make_unique<CountingActor>(count),
        std::make_unique<AIPluginCore::Visitors::LayerByNameVisitorFilter>(layerName));
    AIPluginCore::DocumentPtr walked = document();
    walked->acceptArtVisitor(walked, visitor);
    return count;
}

std::vector<std::string> FixesHost::messages() const
{
    std::vector<std::string> lines;
    for (auto const& entry : collector->getMessages())
        lines.push_back(entry.getStatusMessage().getType() + ": " + entry.getStatusMessage().getDescription());
    return lines;
}

std::set<std::string> selectedIDs(nlohmann::json const& dump)
{
    std::set<std::string> ids;
    // A dump without "layers", or a layer without "art", counts as empty.
    for (auto const& layer : dump.value("layers", nlohmann::json::array()))
        collectSelected(layer.value("art", nlohmann::json::array()), ids);
    return ids;
}

nlohmann::json withoutLayers(nlohmann::json dump, std::string const& layerName)
{
    nlohmann::json kept = nlohmann::json::array();
    // Drops every layer of that name, so the fixture without "Target" keeps only "Other". A dump
    // without "layers" comes back with an empty "layers" array.
    for (auto const& layer : dump["layers"])
        if (layer.value("name", std::string()) != layerName) kept.push_back(layer);
    dump["layers"] = kept;
    return dump;
}

nlohmann::json layersNamed(nlohmann::json const& dump, std::string const& layerName)
{
    nlohmann::json named = nlohmann::json::array();
    // For a fixture and "Target", this gives the original layer first, then the one whose ids
    // start with "t-".
    for (auto const& layer : dump["layers"])
        if (layer.value("name", std::string()) == layerName) named.push_back(layer);
    return named;
}

std::vector<std::string> layerOrder(nlohmann::json const& dump)
{
    std::vector<std::string> order;
    // A layer "Target" with the top-level objects "a" and "b" gives "Target [a b]", and one
    // without art gives "Target []". Children are not listed, and an object without an id shows as
    // "?".
    for (auto const& layer : dump["layers"]) {
        std::string ids;
        for (auto const& object : layer.value("art", nlohmann::json::array()))
            ids += (ids.empty() ? "" : " ") + object.value("id", std::string("?"));
        order.push_back(layer.value("name", std::string()) + " [" + ids + "]");
    }
    return order;
}

} // namespace Nimbrel::AISorvanta::Testing
