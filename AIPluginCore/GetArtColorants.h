// A visitor that collects the names of the inks (colorants) that the art its filters let through uses: the
// colours of the fills and strokes of paths (compound paths through their paths), of colourised images and
// of glyph runs; the process inks of colour images ("Black" for a plain greyscale one) and the colorants of
// separation and n-channel images; the process plates and spot colours the host reports inside placed,
// foreign, plug-in and unknown objects. Every group of a visited layer is entered.
// A failing image query stops the walk with what was found so far; other host failures add nothing.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

#include <memory>
#include <set>
#include <string>

namespace Nimbrel::AIPluginCore::Visitors {

class GetArtColorants : public ArtVisitor {
public:
    GetArtColorants();
    explicit GetArtColorants(std::unique_ptr<ArtVisitorFilter> filter);

    // A copy of the names of the last walk, in byte order.
    std::set<std::string> getColorants() const { return mColorants; }

    // Empties the names; keeps the document until the next walk.
    void beginVisiting(DocumentPtr& document) override;
    VisitReply beginVisitGroup(AIArtHandle& group) override;
    VisitReply visitPath(AIArtHandle& art) override;
    VisitReply visitRaster(AIArtHandle& art) override;
    VisitReply visitPlaced(AIArtHandle& art) override;
    VisitReply visitForeign(AIArtHandle& art) override;
    VisitReply visitPluginArt(AIArtHandle& art) override;
    VisitReply visitUnknown(AIArtHandle& art, short artType) override;
    VisitReply visitTextGlyphRun(ATE::IGlyphRun& run) override;

protected:
    DocumentPtr const& getDocument() const { return mDocument; }

private:
    VisitReply insertContent(AIArtHandle art, VisitReply reply);

    std::set<std::string> mColorants;
    DocumentPtr mDocument;
};

} // namespace Nimbrel::AIPluginCore::Visitors
