#include "AIPluginCore/Layer.h"

#include "AIPluginCore/Logging.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AIDictionarySuite.h"
#include "HostSDK/AILayerSuite.h"
#include "HostSDK/AIUnicodeString.h"

#include <log4cxx/logger.h>

namespace Nimbrel::AIPluginCore {

bool Layer::reOrder(Layer const& reference, bool above)
{
    AILayerHandle layer = insert(reference.mLayer, above ? kAIPlaceAbove : kAIPlaceBelow);
    return transferLayerInfoAndArt(layer);
}

bool Layer::reOrder(bool onTop)
{
    AILayerHandle layer = insert(nullptr, onTop ? kAIPlaceAboveAll : kAIPlaceBelowAll);
    return transferLayerInfoAndArt(layer);
}

void Layer::rollBackTransfer(AILayerHandle newLayer, AIArtHandle oldGroup, std::vector<AIArtHandle> const& moved)
{
    if (mDocument) mDocument->layersMayHaveChanged(); // the new layer may be left, or the title half set
    bool restored = true;
    for (auto art = moved.rbegin(); art != moved.rend(); ++art)
        if (sAIArt->ReorderArt(*art, kAIPlaceInsideOnTop, oldGroup) != kNoErr) restored = false;
    if (restored && sAILayer->DeleteLayer(newLayer) == kNoErr)
        NIMBREL_LOG_ERROR(getLogger(), "moving layer \"" << getName() << "\" failed; the layer was left as it was");
    else
        NIMBREL_LOG_ERROR(getLogger(), "moving layer \"" << getName() << "\" failed and could not be undone");
}

bool Layer::transferLayerInfoAndArt(AILayerHandle& newLayer)
{
    std::vector<AIArtHandle> moved;
    AIArtHandle newGroup = nullptr;
    AIArtHandle oldGroup = nullptr;
    if (sAIArt->GetFirstArtOfLayer(newLayer, &newGroup) != kNoErr || newGroup == nullptr ||
        sAIArt->GetFirstArtOfLayer(mLayer, &oldGroup) != kNoErr || oldGroup == nullptr) {
        rollBackTransfer(newLayer, oldGroup, moved);
        return false;
    }
    try {
        ai::UnicodeString title;
        if (sAILayer->GetLayerTitle(mLayer, title.getRef()) != kNoErr) throw ai::Error(kBadParameterErr);

        // The children keep their order: each goes to the bottom of the new group, its sibling taken first.
        AIArtHandle child = nullptr;
        if (sAIArt->GetArtFirstChild(oldGroup, &child) != kNoErr) throw ai::Error(kBadParameterErr);
        while (child != nullptr) {
            AIArtHandle next = nullptr;
            if (sAIArt->GetArtSibling(child, &next) != kNoErr) throw ai::Error(kBadParameterErr);
            if (sAIArt->ReorderArt(child, kAIPlaceInsideOnBottom, newGroup) != kNoErr) throw ai::Error(kBadParameterErr);
            moved.push_back(child);
            child = next;
        }

        // The group's dictionary carries the processing step and every other mark.
        AIDictionaryRef newDictionary = nullptr;
        AIDictionaryRef oldDictionary = nullptr;
        ASErr result = sAIArt->GetDictionary(newGroup, &newDictionary);
        if (result == kNoErr) result = sAIArt->GetDictionary(oldGroup, &oldDictionary);
        if (result == kNoErr) result = sAIDictionary->Copy(newDictionary, oldDictionary);
        for (AIDictionaryRef held : {newDictionary, oldDictionary})
            if (held != nullptr) sAIDictionary->Release(held);
        if (result != kNoErr) throw ai::Error(result);

        // The user's settings of the layer go with it: a hidden or locked layer stays so, in the host and in
        // what it writes. Set once the art is in, before the old layer goes, so that a refusal can be undone.
        ASBoolean visible = true;
        ASBoolean editable = true;
        if (sAILayer->GetLayerVisible(mLayer, &visible) != kNoErr ||
            sAILayer->GetLayerEditable(mLayer, &editable) != kNoErr ||
            sAILayer->SetLayerVisible(newLayer, visible) != kNoErr ||
            sAILayer->SetLayerEditable(newLayer, editable) != kNoErr)
            throw ai::Error(kBadParameterErr);

        // Named before the old layer goes, so that a refusal can still be undone.
        if (sAILayer->SetLayerTitle(newLayer, title.getRef()) != kNoErr) throw ai::Error(kBadParameterErr);
        if (sAILayer->DeleteLayer(mLayer) != kNoErr) throw ai::Error(kBadParameterErr);
    } catch (ai::Error const&) {
        rollBackTransfer(newLayer, oldGroup, moved);
        return false;
    }
    if (mDocument) mDocument->layerReplaced(mLayer, newLayer);
    mLayer = newLayer;
    return true;
}

bool Layer::moveArtIntoLayer(std::vector<AIArtHandle>& art)
{
    AIArtHandle group = nullptr;
    if (sAIArt->GetFirstArtOfLayer(mLayer, &group) != kNoErr || group == nullptr) return false;
    for (auto object = art.rbegin(); object != art.rend(); ++object)
        if (sAIArt->ReorderArt(*object, kAIPlaceInsideOnBottom, group) != kNoErr) return false;
    return true;
}

bool Layer::copyArtIntoLayer(std::vector<AIArtHandle> const& art, std::vector<AIArtHandle>& copies)
{
    copies.clear();
    AIArtHandle group = nullptr;
    if (sAIArt->GetFirstArtOfLayer(mLayer, &group) != kNoErr || group == nullptr) return false;
    for (auto object = art.rbegin(); object != art.rend(); ++object) {
        AIArtHandle copy = nullptr;
        if (sAIArt->DuplicateArt(*object, kAIPlaceInsideOnBottom, group, &copy) != kNoErr) return false;
        copies.push_back(copy);
    }
    return true;
}

bool Layer::copyArtIntoLayer(std::vector<AIArtHandle> const& art)
{
    std::vector<AIArtHandle> copies;
    return copyArtIntoLayer(art, copies);
}

} // namespace Nimbrel::AIPluginCore
