// A simulated host with one document made from a fixture, the plug-in's suites acquired as at start-up, and a
// visitor that records every call of a walk as one line ("visitPath a", "endVisitGroup <Layer 1>") and
// answers what a test tells it to.
#pragma once

#include "AIPluginCore/ArtVisitor.h"
#include "AIPluginCore/Document.h"
#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/SuitesManager.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Documents.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

class WalkHost : public ::testing::Test {
public:
    WalkHost();
    ~WalkHost() override;

    // Makes the document of a fixture (JSON text) the current one.
    AIDocumentHandle load(std::string const& fixture);
    // The object of a fixture id; fails the test when there is none.
    AIArtHandle art(std::string const& id);
    AILayerHandle layer(std::string const& name);
    // The fixture id of an object, "<name>" for a layer's own group, "?" for anything else.
    std::string nameOf(AIArtHandle art);
    // A Document over the current host document.
    AIPluginCore::DocumentPtr document();
    // The fixture form of the current document.
    nlohmann::json dump();
    // The art user attributes of the object.
    ASInt32 attributes(std::string const& id);

protected:
    HostSim::Host host;
    HostSim::LoadedPlugin& plugin;
    HostSim::Host::MessageScope scope{host};
    HostSim::DocumentActions actions{host};
    HostSim::Documents& documents = host.service<HostSim::Documents>();
    std::unique_ptr<AIPluginCore::SuitesManager> suites;
    AIDocumentHandle current = nullptr;
    // The walks of these tests need no Document object: the walk only hands it on.
    AIPluginCore::DocumentPtr noDocument;
    // The plug-in object that documents belong to.
    AIPluginCore::Plugin pluginObject;
};

// Records the walk as lines and answers `replies[line]` where given, else what the base (the filters)
// answers. Paint lines: "visitFillStyle <colour>", "visitStrokeStyle <colour>", "visitColor <colour>" with
// the colour as "gray 0.5", "cmyk 0 0 0 1", "rgb ...", "custom", "gradient" or "none".
class TraceVisitor : public AIPluginCore::Visitors::ArtVisitor {
public:
    TraceVisitor(WalkHost& host, std::vector<std::string>& trace);

    std::map<std::string, VisitReply> replies;

    void beginVisiting(AIPluginCore::DocumentPtr& document) override;
    void endVisiting(AIPluginCore::DocumentPtr& document) override;
    VisitReply beginVisitLayer(AIPluginCore::Layer& layer) override;
    void endVisitLayer(AIPluginCore::Layer& layer) override;
    VisitReply beginVisitGroup(AIArtHandle& group) override;
    void endVisitGroup(AIArtHandle& group) override;
    VisitReply beginVisitCompoundPath(AIArtHandle& art) override;
    void endVisitCompoundPath(AIArtHandle& art) override;
    void beginVisitArt(AIArtHandle& art) override;
    void endVisitArt(AIArtHandle& art) override;
    VisitReply visitPath(AIArtHandle& art) override;
    VisitReply visitRaster(AIArtHandle& art) override;
    VisitReply visitPlaced(AIArtHandle& art) override;
    VisitReply visitForeign(AIArtHandle& art) override;
    VisitReply visitPluginArt(AIArtHandle& art) override;
    VisitReply visitUnknown(AIArtHandle& art, short artType) override;
    VisitReply visitText(AIArtHandle& art) override;
    VisitReply beginVisitTextRuns(AIArtHandle& art) override;
    void endVisitTextRuns(AIArtHandle& art) override;
    VisitReply visitTextFrame(ATE::ITextFrame& frame) override;
    VisitReply visitTextLine(ATE::ITextLine& line) override;
    VisitReply visitTextGlyphRun(ATE::IGlyphRun& run) override;
    VisitReply visitFillStyle(AIFillStyle& fill, bool& changed) override;
    VisitReply visitStrokeStyle(AIStrokeStyle& stroke, bool& changed) override;
    VisitReply visitColor(AIColor& color, bool& changed) override;

private:
    VisitReply answer(std::string const& line, VisitReply base);

    WalkHost& mHost;
    std::vector<std::string>& mTrace;
};

// The lines of the parts, one after the other.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts);

// "gray 0.5", "cmyk 0 1 0 0", "rgb 1 0 0", "custom", "gradient", "pattern", "none" or "kind N".
std::string describe(AIColor const& color);
// "0-5": the character range of a glyph run.
std::string describe(ATE::IGlyphRun const& run);

} // namespace Nimbrel::Testing
