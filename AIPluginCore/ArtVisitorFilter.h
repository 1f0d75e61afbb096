// Decides which parts of a document a visitor sees. A visitor asks its filters, in order, at every layer,
// container, leaf and text part it meets; the first filter that answers false makes the visitor skip the
// node. Every question answers the filter's flag unless a derived filter says otherwise.
// Owned by the visitor it was handed to. Filters that read the host throw Exceptions::Exception when the
// host fails.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/ATEText.h"

namespace Nimbrel::AIPluginCore {

class Layer;

namespace Visitors {

class ArtVisitorFilter {
public:
    explicit ArtVisitorFilter(bool flag) : flag(flag) {}
    virtual ~ArtVisitorFilter() = default;

    virtual bool shouldVisitLayer(Layer const& layer) const;
    virtual bool shouldVisitGroup(AIArtHandle const& group) const;
    virtual bool shouldVisitCompoundPath(AIArtHandle const& art) const;
    virtual bool shouldVisitPath(AIArtHandle const& art) const;
    virtual bool shouldVisitRaster(AIArtHandle const& art) const;
    virtual bool shouldVisitPlaced(AIArtHandle const& art) const;
    virtual bool shouldVisitForeign(AIArtHandle const& art) const;
    virtual bool shouldVisitPluginArt(AIArtHandle const& art) const;
    virtual bool shouldVisitUnknown(AIArtHandle const& art, short artType) const;
    virtual bool shouldVisitText(AIArtHandle const& art) const;
    virtual bool shouldVisitTextRuns(AIArtHandle const& art) const;
    virtual bool shouldVisitTextFrame(ATE::ITextFrame const& frame) const;
    virtual bool shouldVisitTextLine(ATE::ITextLine const& line) const;
    virtual bool shouldVisitTextGlyphRun(ATE::IGlyphRun const& run) const;

protected:
    bool flag;
};

} // namespace Visitors
} // namespace Nimbrel::AIPluginCore
