// A filter that lets a walk see the selected art of the visible layers: a layer passes when it is visible, a
// leaf (path, image, placed, foreign, plug-in, unknown or text object) when it is selected, the parts of a
// visited text always. Groups and compound paths pass by their mode: kEnterAll always, kFullySelected when
// every object in them is selected, any other mode when something in them is selected.
// Reading the selection throws Exceptions::Exception when the host fails.
#pragma once

#include "AIPluginCore/ArtVisitorFilter.h"

#include <cstdint>

namespace Nimbrel::AIPluginCore::Visitors {

class SelectedArtVisitorFilter : public ArtVisitorFilter {
public:
    enum CompoundMode : std::int32_t {
        kEnterAll = 0,
        kFullySelected = 1,
        kPartlySelected = 2,
    };

    // Both modes kEnterAll.
    SelectedArtVisitorFilter();
    SelectedArtVisitorFilter(CompoundMode groupMode, CompoundMode compoundPathMode);

    bool shouldVisitLayer(Layer const& layer) const override;
    bool shouldVisitGroup(AIArtHandle const& group) const override;
    bool shouldVisitCompoundPath(AIArtHandle const& art) const override;
    bool shouldVisitPath(AIArtHandle const& art) const override;
    bool shouldVisitRaster(AIArtHandle const& art) const override;
    bool shouldVisitPlaced(AIArtHandle const& art) const override;
    bool shouldVisitForeign(AIArtHandle const& art) const override;
    bool shouldVisitPluginArt(AIArtHandle const& art) const override;
    bool shouldVisitUnknown(AIArtHandle const& art, short artType) const override;
    bool shouldVisitText(AIArtHandle const& art) const override;

private:
    bool enters(AIArtHandle const& art, CompoundMode mode) const;

    CompoundMode mGroupMode;
    CompoundMode mCompoundPathMode;
};

} // namespace Nimbrel::AIPluginCore::Visitors
