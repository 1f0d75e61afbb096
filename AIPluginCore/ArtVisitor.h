// The base of every art walk's visitor: one operation per kind of node the walk meets (ArtEnumerator calls
// them in the order described there), each answering whether to go into the node, skip it or stop the walk.
// Owns its filters (handed over as unique pointers, deleted with the visitor) and the text changes queued
// while a text object's runs are walked; the queue is applied, and then emptied, when the runs end, so text
// is never changed while the walk iterates over it.
// A visitor is made for one walk and read afterwards. Host main thread only. Filters that read the host
// throw Exceptions::Exception on a host failure; text changes throw ATE::Exception when the engine refuses.
#pragma once

#include "AIPluginCore/ArtVisitorFilter.h"
#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/ATEText.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nimbrel::AIPluginCore {

class Document;
using DocumentPtr = std::shared_ptr<Document>;
class Layer;

namespace Visitors {

class ArtVisitor {
public:
    // What a visit operation answers.
    enum VisitReply : std::int32_t {
        // Go on into the node: its content, its text runs, its paint.
        kVisit = 0,
        // Do not go into the node; its end operation (layer, group, compound path, text runs) is still called
        // and the walk goes on with the next sibling.
        kSkip = 1,
        // End the whole walk: no further operation for any open node, except endVisitTextRuns of a text
        // object whose runs were begun and endVisiting of the walk.
        kStop = 2,
    };

    // A character range and the features to set on it once the text object's runs end.
    struct TextChanges {
        ATE::ITextRange range;
        ATE::ICharFeatures features;
    };

    ArtVisitor();
    explicit ArtVisitor(std::unique_ptr<ArtVisitorFilter> filter);
    explicit ArtVisitor(std::vector<std::unique_ptr<ArtVisitorFilter>> filters);
    virtual ~ArtVisitor();
    ArtVisitor(ArtVisitor const&) = delete;
    ArtVisitor& operator=(ArtVisitor const&) = delete;

    // The filter is asked before all others.
    void addFilterInFront(std::unique_ptr<ArtVisitorFilter> filter);
    // The filter is asked after all others.
    void addFilterInBack(std::unique_ptr<ArtVisitorFilter> filter);
    // Queues a change of the text being walked: `features` become the local features of `range` when the
    // text object's runs end. Both are kept as further references to the same engine objects.
    void pushTextChange(ATE::ITextRange const& range, ATE::ICharFeatures const& features);

    // ---- The walk's operations. The begin and visit operations of the base ask the filters in order: the
    // first that refuses makes the answer kSkip, otherwise kVisit. An override that wants the filters calls
    // the base first and passes a non-zero answer on unchanged.
    virtual void beginVisiting(DocumentPtr& document);
    virtual void endVisiting(DocumentPtr& document);
    virtual VisitReply beginVisitLayer(Layer& layer);
    virtual void endVisitLayer(Layer& layer);
    virtual VisitReply beginVisitGroup(AIArtHandle& group);
    virtual void endVisitGroup(AIArtHandle& group);
    virtual VisitReply beginVisitCompoundPath(AIArtHandle& art);
    virtual void endVisitCompoundPath(AIArtHandle& art);
    // Around the paint of a path (outside compound paths), a compound path or an image.
    virtual void beginVisitArt(AIArtHandle& art);
    virtual void endVisitArt(AIArtHandle& art);
    virtual VisitReply visitPath(AIArtHandle& art);
    virtual VisitReply visitRaster(AIArtHandle& art);
    virtual VisitReply visitPlaced(AIArtHandle& art);
    virtual VisitReply visitForeign(AIArtHandle& art);
    virtual VisitReply visitPluginArt(AIArtHandle& art);
    virtual VisitReply visitUnknown(AIArtHandle& art, short artType);
    virtual VisitReply visitText(AIArtHandle& art);
    // When the answer is kVisit, the queued text changes are dropped (they belonged to an earlier text).
    virtual VisitReply beginVisitTextRuns(AIArtHandle& art);
    // Applies the queued text changes in order, then empties the queue.
    virtual void endVisitTextRuns(AIArtHandle& art);
    virtual VisitReply visitTextFrame(ATE::ITextFrame& frame);
    virtual VisitReply visitTextLine(ATE::ITextLine& line);
    virtual VisitReply visitTextGlyphRun(ATE::IGlyphRun& run);
    // The paint of the node being visited. Set `changed` to true after changing the record (never back to
    // false): the walk writes it back then. The base answers kVisit without asking the filters.
    virtual VisitReply visitFillStyle(AIFillStyle& fill, bool& changed);
    virtual VisitReply visitStrokeStyle(AIStrokeStyle& stroke, bool& changed);
    virtual VisitReply visitColor(AIColor& color, bool& changed);

private:
    template <typename Ask>
    VisitReply askFilters(Ask const& ask) const;

    std::vector<std::unique_ptr<ArtVisitorFilter>> mFilters;
    std::vector<TextChanges> mTextChanges;
};

} // namespace Visitors
} // namespace Nimbrel::AIPluginCore
