/*
 * Wraps a host layer handle together with its document, to read and set the title, read
 * visibility, get the art group, find a layer by title in the current document and insert new
 * layers. Reads fall back on failure, giving an empty name or visible, while setName, getArtGroup
 * and insertion throw Exceptions::Exception. A host error and an ai::Error thrown while converting
 * titles are treated alike.
 */
#include "AIPluginCore/Layer.h"

#include "AIPluginCore/Exceptions.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AILayerSuite.h"
#include "HostSDK/AIUnicodeString.h"

namespace Nimbrel::AIPluginCore {

namespace {

// The title of a layer; false when the host fails.
bool titleOf(AILayerHandle layer, std::string& title)
{
    // The ai::Error is caught so that callers only see false.
    try {
        ai::UnicodeString text;
        if (sAILayer->GetLayerTitle(layer, text.getRef()) != kNoErr) return false;
        title = text.as_UTF8();
        return true;
    } catch (ai::Error const&) {
        return false;
    }
}

} // namespace

Layer::Layer(DocumentPtr const& document, AILayerHandle const& layer) : mDocument(document), mLayer(layer) {}

std::string Layer::getName() const
{
    std::string title;
    // An untitled layer and a failed read both give an empty name.
    return titleOf(mLayer, title) ? title : std::string();
}

void Layer::setName(std::string const& name)
{
    // Runs before the title changes and even if setting it then fails.
    if (mDocument) mDocument->layersMayHaveChanged();
    try {
        ai::UnicodeString const title(name, kAIUTF8CharacterEncoding);
        if (sAILayer->SetLayerTitle(mLayer, title.getRef()) == kNoErr) return;
    } catch (ai::Error const&) {
    }
    // A host error and a failed conversion end the same way.
    throw Exceptions::Exception();
}

bool Layer::isVisible() const
{
    ASBoolean visible = true;
    // A failed query reads as visible.
    if (sAILayer->GetLayerVisible(mLayer, &visible) != kNoErr) return true;
    return visible != 0;
}

AIArtHandle Layer::getArtGroup() const
{
    AIArtHandle group = nullptr;
    if (sAIArt->GetFirstArtOfLayer(mLayer, &group) != kNoErr) throw Exceptions::Exception();
    return group;
}

LayerPtr Layer::getLayerByName(DocumentPtr& document, std::string const& name)
{
    // Only layers of the current document are searched; with no document the answer is null.
    if (!document || !document->checkIfCurrentDocument("Layer.getLayerByName", true)) return nullptr;
    ASInt32 count = 0;
    if (sAILayer->CountLayers(&count) != kNoErr || count < 1) return nullptr;
    for (ASInt32 index = 0; index < count; ++index) {
        AILayerHandle layer = nullptr;
        // A failing index ends the search instead of skipping that layer.
        if (sAILayer->GetNthLayer(index, &layer) != kNoErr) return nullptr;
        std::string title;
        if (!titleOf(layer, title)) title.clear();
        // Layers are searched from index 0 upward, so with duplicate titles the first match wins.
        if (title == name) return std::make_shared<Layer>(document, layer);
    }
    return nullptr;
}

AILayerHandle Layer::insert(AILayerHandle reference, ASInt16 paintOrder)
{
    AILayerHandle layer = nullptr;
    if (sAILayer->InsertLayer(reference, paintOrder, &layer) != kNoErr) throw Exceptions::Exception();
    return layer;
}

Layer Layer::addLayer(DocumentPtr const& document, bool onTop, std::string const& name)
{
    // With no reference layer, the new layer goes above all layers or below all of them; it is
    // named only after it has been inserted.
    Layer layer(document, insert(nullptr, onTop ? kAIPlaceAboveAll : kAIPlaceBelowAll));
    layer.setName(name);
    return layer;
}

Layer Layer::addLayer(DocumentPtr const& document, bool above, Layer& reference, std::string const& name)
{
    // The new layer is placed directly above or below the reference layer.
    Layer layer(document, insert(reference.mLayer, above ? kAIPlaceAbove : kAIPlaceBelow));
    layer.setName(name);
    return layer;
}

} // namespace Nimbrel::AIPluginCore
