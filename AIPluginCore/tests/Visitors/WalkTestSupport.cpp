/*
 * Sets up a simulated host for walk tests and records each walk as text. The WalkHost fixture
 * loads the plug-in, points the global basic suite at the host and acquires the plug-in's suites
 * before a test body runs, and releases them again on teardown. Tests load a JSON fixture as the
 * current document and look its objects up by fixture id or layer name. TraceVisitor appends one
 * line per visitor callback, naming the object it got, and answers with the reply a test set for
 * that exact line or else with what the base ArtVisitor answers.
 */
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"

#include "AIPluginCore/Layer.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/SPBasicSuite.h"

#include <sstream>

namespace Nimbrel::Testing {
namespace {

using AIPluginCore::Visitors::ArtVisitor;

// Answers every message with kNoErr, so loading the plug-in never fails through its entry point.
ASErr quietPlugin(char*, char*, void*) { return kNoErr; }

// Reinterprets an art handle as the simulated host's own handle, the key under which its documents
// service keeps the object's record.
HostSim::Handle modelOf(AIArtHandle art) { return reinterpret_cast<HostSim::Handle>(art); }

} // namespace

// The plugin reference is bound from host, which is declared before it and so is already
// constructed here.
WalkHost::WalkHost() : plugin(host.loadPlugin("Walks", quietPlugin, "/plugins/Walks.aip"))
{
    // Set before SuitesManager is made, so that the suites it acquires come from this host.
    sSPBasic = host.basicSuite();
    // Resets the shared static count so that each test starts from zero, whatever earlier tests
    // acquired.
    AIPluginCore::SuitesManager::sAcquiredCount = 0;
    suites = std::make_unique<AIPluginCore::SuitesManager>();
    EXPECT_EQ(suites->getLastError(), kNoErr);
    suites->initializeRefCount();
}

WalkHost::~WalkHost()
{
    // Released before sSPBasic is cleared, so the manager can still reach the host while letting
    // go of its suites.
    suites.reset();
    sSPBasic = nullptr;
}

AIDocumentHandle WalkHost::load(std::string const& fixture)
{
    // Later art and layer lookups search only this document.
    current = actions.newDocument(nlohmann::json::parse(fixture));
    return current;
}

AIArtHandle WalkHost::art(std::string const& id)
{
    AIArtHandle const found = actions.findArt(current, id);
    // EXPECT rather than ASSERT: a missing id fails the test but still hands null back to the
    // caller.
    EXPECT_NE(found, nullptr) << "no art " << id;
    return found;
}

AILayerHandle WalkHost::layer(std::string const& name)
{
    AILayerHandle const found = actions.findLayer(current, name);
    EXPECT_NE(found, nullptr) << "no layer " << name;
    return found;
}

std::string WalkHost::nameOf(AIArtHandle art)
{
    // A record with a nonzero layer is a layer's own group and is named by that layer in angle
    // brackets, e.g. "<Layer 1>"; other records give their fixture id, and a handle with no record
    // gives "?".
    HostSim::ArtRecord const* record = documents.art(modelOf(art));
    if (record == nullptr) return "?";
    if (record->layer != 0) return "<" + documents.layer(record->layer)->name + ">";
    return record->id;
}

AIPluginCore::DocumentPtr WalkHost::document()
{
    // Each call builds a fresh Document around the current handle.
    return std::make_shared<AIPluginCore::Document>(pluginObject, current);
}

nlohmann::json WalkHost::dump() { return actions.dump(current); }

ASInt32 WalkHost::attributes(std::string const& id)
{
    ASInt32 attributes = 0;
    // A mask of -1 reads every attribute bit; if the call fails the result stays 0 and the failure
    // shows through the expectation.
    EXPECT_EQ(sAIArt->GetArtUserAttr(art(id), -1, &attributes), kNoErr);
    return attributes;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    // Appends the parts in order, e.g. {{"a"}, {"b", "c"}} gives {"a", "b", "c"}.
    for (auto const& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string describe(AIColor const& color)
{
    std::ostringstream text;
    // The kind picks which union member is printed; a kind not listed prints as "kind" followed by
    // its number.
    switch (color.kind) {
    case kGrayColor:
        text << "gray " << color.c.g.gray;
        break;
    case kFourColor:
        text << "cmyk " << color.c.f.cyan << ' ' << color.c.f.magenta << ' ' << color.c.f.yellow << ' '
             << color.c.f.black;
        break;
    case kThreeColor:
        text << "rgb " << color.c.rgb.red << ' ' << color.c.rgb.green << ' ' << color.c.rgb.blue;
        break;
    case kCustomColor:
        text << "custom";
        break;
    case kGradient:
        text << "gradient";
        break;
    case kPattern:
        text << "pattern";
        break;
    case kNoneColor:
        text << "none";
        break;
    default:
        text << "kind " << color.kind;
    }
    return text.str();
}

std::string describe(ATE::IGlyphRun const& run)
{
    ATE::ITextRange const range = run.GetCharacterRange();
    return std::to_string(range.GetStart()) + "-" + std::to_string(range.GetEnd());
}

TraceVisitor::TraceVisitor(WalkHost& host, std::vector<std::string>& trace) : mHost(host), mTrace(trace) {}

// The line is always recorded before the lookup, and the base answer is computed before this call
// as an argument; e.g. with replies["visitPath a"] set, visiting a records that line and returns
// the set reply whatever the base said.
ArtVisitor::VisitReply TraceVisitor::answer(std::string const& line, VisitReply base)
{
    mTrace.push_back(line);
    auto const it = replies.find(line);
    return it == replies.end() ? base : it->second;
}

void TraceVisitor::beginVisiting(AIPluginCore::DocumentPtr&) { mTrace.push_back("beginVisiting"); }

void TraceVisitor::endVisiting(AIPluginCore::DocumentPtr&) { mTrace.push_back("endVisiting"); }

ArtVisitor::VisitReply TraceVisitor::beginVisitLayer(AIPluginCore::Layer& layer)
{
    // Passing the base answer keeps ArtVisitor's own filters in charge wherever the test set no
    // reply.
    return answer("beginVisitLayer " + layer.getName(), ArtVisitor::beginVisitLayer(layer));
}

// End callbacks only record a line; they return nothing a test could change.
void TraceVisitor::endVisitLayer(AIPluginCore::Layer& layer) { mTrace.push_back("endVisitLayer " + layer.getName()); }

ArtVisitor::VisitReply TraceVisitor::beginVisitGroup(AIArtHandle& group)
{
    return answer("beginVisitGroup " + mHost.nameOf(group), ArtVisitor::beginVisitGroup(group));
}

void TraceVisitor::endVisitGroup(AIArtHandle& group) { mTrace.push_back("endVisitGroup " + mHost.nameOf(group)); }

ArtVisitor::VisitReply TraceVisitor::beginVisitCompoundPath(AIArtHandle& art)
{
    return answer("beginVisitCompoundPath " + mHost.nameOf(art), ArtVisitor::beginVisitCompoundPath(art));
}

void TraceVisitor::endVisitCompoundPath(AIArtHandle& art)
{
    mTrace.push_back("endVisitCompoundPath " + mHost.nameOf(art));
}

void TraceVisitor::beginVisitArt(AIArtHandle& art) { mTrace.push_back("beginVisitArt " + mHost.nameOf(art)); }

void TraceVisitor::endVisitArt(AIArtHandle& art) { mTrace.push_back("endVisitArt " + mHost.nameOf(art)); }

ArtVisitor::VisitReply TraceVisitor::visitPath(AIArtHandle& art)
{
    return answer("visitPath " + mHost.nameOf(art), ArtVisitor::visitPath(art));
}

ArtVisitor::VisitReply TraceVisitor::visitRaster(AIArtHandle& art)
{
    return answer("visitRaster " + mHost.nameOf(art), ArtVisitor::visitRaster(art));
}

ArtVisitor::VisitReply TraceVisitor::visitPlaced(AIArtHandle& art)
{
    return answer("visitPlaced " + mHost.nameOf(art), ArtVisitor::visitPlaced(art));
}

ArtVisitor::VisitReply TraceVisitor::visitForeign(AIArtHandle& art)
{
    return answer("visitForeign " + mHost.nameOf(art), ArtVisitor::visitForeign(art));
}

ArtVisitor::VisitReply TraceVisitor::visitPluginArt(AIArtHandle& art)
{
    return answer("visitPluginArt " + mHost.nameOf(art), ArtVisitor::visitPluginArt(art));
}

ArtVisitor::VisitReply TraceVisitor::visitUnknown(AIArtHandle& art, short artType)
{
    return answer("visitUnknown " + mHost.nameOf(art) + " " + std::to_string(artType),
                  ArtVisitor::visitUnknown(art, artType));
}

ArtVisitor::VisitReply TraceVisitor::visitText(AIArtHandle& art)
{
    return answer("visitText " + mHost.nameOf(art), ArtVisitor::visitText(art));
}

ArtVisitor::VisitReply TraceVisitor::beginVisitTextRuns(AIArtHandle& art)
{
    return answer("beginVisitTextRuns " + mHost.nameOf(art), ArtVisitor::beginVisitTextRuns(art));
}

void TraceVisitor::endVisitTextRuns(AIArtHandle& art)
{
    // Unlike the other end callbacks, this one also calls the base, after recording its line.
    mTrace.push_back("endVisitTextRuns " + mHost.nameOf(art));
    ArtVisitor::endVisitTextRuns(art);
}

ArtVisitor::VisitReply TraceVisitor::visitTextFrame(ATE::ITextFrame& frame)
{
    // Frames and lines carry no name, so every frame shares the single reply key "visitTextFrame".
    return answer("visitTextFrame", ArtVisitor::visitTextFrame(frame));
}

ArtVisitor::VisitReply TraceVisitor::visitTextLine(ATE::ITextLine& line)
{
    return answer("visitTextLine", ArtVisitor::visitTextLine(line));
}

ArtVisitor::VisitReply TraceVisitor::visitTextGlyphRun(ATE::IGlyphRun& run)
{
    return answer("visitTextGlyphRun " + describe(run), ArtVisitor::visitTextGlyphRun(run));
}

ArtVisitor::VisitReply TraceVisitor::visitFillStyle(AIFillStyle& fill, bool& changed)
{
    // The key includes the described colour, so a reply can target one paint, e.g. "visitFillStyle
    // gray 0.5"; changed goes straight on to the base.
    return answer("visitFillStyle " + describe(fill.color), ArtVisitor::visitFillStyle(fill, changed));
}

ArtVisitor::VisitReply TraceVisitor::visitStrokeStyle(AIStrokeStyle& stroke, bool& changed)
{
    return answer("visitStrokeStyle " + describe(stroke.color), ArtVisitor::visitStrokeStyle(stroke, changed));
}

ArtVisitor::VisitReply TraceVisitor::visitColor(AIColor& color, bool& changed)
{
    return answer("visitColor " + describe(color), ArtVisitor::visitColor(color, changed));
}

} // namespace Nimbrel::Testing
