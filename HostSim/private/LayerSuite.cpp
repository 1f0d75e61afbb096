// "AI Layer Suite" over the document model: the current document's top-level layers.
#include "HostSDK/AILayerSuite.h"
#include "HostSim/Strings.h"
#include "HostSim/private/DocumentSuiteSupport.h"

#include <string>
#include <utility>

namespace Nimbrel::HostSim {
namespace {

// Suite name passed to every Host::call in this file, together with the function's own name.
constexpr char const* kSuite = kAILayerSuite;

// Turns an interface layer handle into its record in the document model. An unknown handle throws
// HostError with kBadParameterErr rather than returning null, so every caller can use the
// reference directly.
LayerRecord& layerOf(Host& host, AILayerHandle layer)
{
    LayerRecord* record = documentsOf(host).layer(toModel(layer));
    if (record == nullptr) throw HostError(kBadParameterErr);
    return *record;
}

ASErr CountLayers(ASInt32* count)
{
    // Counts only the current document's top-level layers. The size_t count from the model is
    // narrowed to ASInt32 for the interface.
    return Host::call(kSuite, "CountLayers", [&](Host& host) -> ASErr {
        std::size_t layers = 0;
        documentsOf(host).layerCount(currentDocument(host), layers);
        *required(count) = static_cast<ASInt32>(layers);
        return kNoErr;
    });
}

ASErr GetNthLayer(ASInt32 index, AILayerHandle* layer)
{
    return Host::call(kSuite, "GetNthLayer", [&](Host& host) -> ASErr {
        required(layer);
        Handle found = 0;
        // Negative indices are refused here because the cast to size_t below would turn -1 into a
        // huge index.
        if (index < 0) return kBadParameterErr;
        // A nonzero Result from the model is returned as it is, and the out handle is then left
        // unwritten.
        if (Result const result = documentsOf(host).nthLayer(currentDocument(host), static_cast<std::size_t>(index), found))
            return result;
        *layer = toInterface<AILayerHandle>(found);
        return kNoErr;
    });
}

ASErr GetLayerTitle(AILayerHandle layer, AIUnicodeStringRef title)
{
    return Host::call(kSuite, "GetLayerTitle", [&](Host& host) -> ASErr {
        // The title is the record's UTF-8 name, copied into the caller's Unicode string.
        host.service<Strings>().setUTF8(title, layerOf(host, layer).name);
        return kNoErr;
    });
}

ASErr SetLayerTitle(AILayerHandle layer, AIUnicodeStringRef title)
{
    return Host::call(kSuite, "SetLayerTitle", [&](Host& host) -> ASErr {
        LayerRecord& record = layerOf(host, layer);
        std::string name = host.service<Strings>().getUTF8(title);
        // The set notifier is posted only when the name really changes, so writing back the same
        // title is silent.
        if (name != record.name) postNotification(host, kAILayerSetNotifier);
        record.name = std::move(name);
        return kNoErr;
    });
}

ASErr GetLayerVisible(AILayerHandle layer, ASBoolean* visible)
{
    return Host::call(kSuite, "GetLayerVisible", [&](Host& host) -> ASErr {
        *required(visible) = layerOf(host, layer).visible;
        return kNoErr;
    });
}

ASErr SetLayerVisible(AILayerHandle layer, ASBoolean visible)
{
    return Host::call(kSuite, "SetLayerVisible", [&](Host& host) -> ASErr {
        LayerRecord& record = layerOf(host, layer);
        // visible is compared as a boolean, so any nonzero ASBoolean counts as true. Passing 2 for
        // a layer that is already visible posts nothing.
        if (record.visible != (visible != 0)) postNotification(host, kAILayerOptionsNotifier);
        record.visible = visible != 0;
        return kNoErr;
    });
}

ASErr InsertLayer(AILayerHandle reference, ASInt16 paintOrder, AILayerHandle* layer)
{
    return Host::call(kSuite, "InsertLayer", [&](Host& host) -> ASErr {
        required(layer);
        // Only kAIPlaceAbove and kAIPlaceBelow place the new layer relative to reference. Only
        // then is reference looked up, and it must be valid, and its document used. Any other
        // paint order targets the current document.
        bool const relative = paintOrder == kAIPlaceAbove || paintOrder == kAIPlaceBelow;
        Handle const document = relative ? layerOf(host, reference).document : currentDocument(host);
        Handle created = 0;
        if (Result const result = documentsOf(host).insertLayer(document, toModel(reference), paintOrder, created))
            return result;
        *layer = toInterface<AILayerHandle>(created);
        // Posted only after a successful insert. A failed insert returns before the out handle is
        // written.
        postNotification(host, kAILayerSetNotifier);
        return kNoErr;
    });
}

ASErr DeleteLayer(AILayerHandle layer)
{
    return Host::call(kSuite, "DeleteLayer", [&](Host& host) -> ASErr {
        // The model checks the handle itself, and its failure code is returned without posting the
        // deletion notifier.
        if (Result const result = documentsOf(host).deleteLayer(toModel(layer))) return result;
        postNotification(host, kAILayerDeletionNotifier);
        return kNoErr;
    });
}

ASErr GetLayerEditable(AILayerHandle layer, ASBoolean* editable)
{
    return Host::call(kSuite, "GetLayerEditable", [&](Host& host) -> ASErr {
        *required(editable) = !layerOf(host, layer).locked;
        return kNoErr;
    });
}

ASErr SetLayerEditable(AILayerHandle layer, ASBoolean editable)
{
    return Host::call(kSuite, "SetLayerEditable", [&](Host& host) -> ASErr {
        LayerRecord& record = layerOf(host, layer);
        // editable == 0 means locked. A real change between locked and unlocked posts the options
        // notifier, as a visibility change does.
        if (record.locked != (editable == 0)) postNotification(host, kAILayerOptionsNotifier);
        record.locked = editable == 0;
        return kNoErr;
    });
}

// Positional aggregate: the order here must match the member order of AILayerSuite.
AILayerSuite const kTable = {CountLayers,      GetNthLayer,
                             GetLayerTitle,   SetLayerTitle,
                             GetLayerVisible, SetLayerVisible,
                             InsertLayer,     DeleteLayer,
                             GetLayerEditable, SetLayerEditable};

void install(Host& host) { host.suites().add(kAILayerSuite, kAILayerSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
