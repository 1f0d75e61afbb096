/*
 * Checks the order in which art walks call a visitor, both from the whole document and from a
 * single art object treated as if it sat in a layer. Also checks that walks over a document no
 * longer in front call nothing and log one error each.
 */
#include "AIPluginCore/Art.h"
#include "AIPluginCore/ArtVisitor.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using Strings = std::vector<std::string>;

// Records the walk's layer and path operations; skips every layer when told to.
class RecordingVisitor : public Visitors::ArtVisitor {
public:
    void beginVisiting(DocumentPtr&) override { calls.push_back("begin"); }
    void endVisiting(DocumentPtr&) override { calls.push_back("end"); }
    VisitReply beginVisitLayer(Layer& layer) override
    {
        calls.push_back("layer " + layer.getName());
        return skipLayers ? kSkip : kVisit;
    }
    void endVisitLayer(Layer& layer) override { calls.push_back("end layer " + layer.getName()); }
    VisitReply visitPath(AIArtHandle&) override
    {
        calls.push_back("path");
        return kSkip;
    }

    Strings calls;
    bool skipLayers = false;
};

class ArtWalks : public Testing::DocumentsInHost {
protected:
    ArtWalks()
    {
        // One layer "L" holding one path "p", so a full walk yields exactly one layer call and one
        // path call.
        handle = load(R"({"layers": [{"name": "L", "art": [{"type": "path", "id": "p"}]}]})");
        document = current();
    }
    AIDocumentHandle handle = nullptr;
    DocumentPtr document;
};

TEST_F(ArtWalks, RunOnlyOnTheFrontDocument)
{
    RecordingVisitor whole;
    document->acceptArtVisitor(document, whole);
    EXPECT_EQ(whole.calls, (Strings{"begin", "layer L", "path", "end layer L", "end"}));

    auto art = std::make_shared<Art>(actions.findArt(handle, "p"));
    Layer layer(document, actions.findLayer(handle, "L"));
    RecordingVisitor asIfInLayer;
    // Walking one art object as if it were in a layer puts the document's begin and end inside the
    // layer's begin and end, the reverse of a whole-document walk.
    art->acceptArtVisitor(art, layer, document, asIfInLayer);
    EXPECT_EQ(asIfInLayer.calls, (Strings{"layer L", "begin", "path", "end", "end layer L"}));
    RecordingVisitor skipped;
    skipped.skipLayers = true;
    art->acceptArtVisitor(art, layer, document, skipped);
    // A skipped layer still gets its end call, and the document's begin and end are never reached.
    EXPECT_EQ(skipped.calls, (Strings{"layer L", "end layer L"}));

    // Loading another document sends the test document to the background; all three entry points
    // then refuse, and each logs one ERROR line.
    load("{}");
    Testing::LogCapture log(getLogger());
    RecordingVisitor background;
    document->acceptArtVisitor(document, background);
    art->acceptArtVisitor(art, document, background);
    art->acceptArtVisitor(art, layer, document, background);
    EXPECT_TRUE(background.calls.empty());
    EXPECT_EQ(log.count("ERROR acceptArtVisitor called when this is not the front document"), 3u);
}

} // namespace
} // namespace Nimbrel::AIPluginCore
