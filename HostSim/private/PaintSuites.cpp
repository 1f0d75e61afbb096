// The simulated host's colours: the conversions every paint suite shares, and the Custom Color, Swatch List and
// Gradient suites over the documents' custom colours, swatches and gradients.
#include "HostSim/private/PaintSuites.h"

#include "HostSDK/AICustomColorSuite.h"
#include "HostSDK/AIGradientSuite.h"
#include "HostSDK/AISwatchListSuite.h"
#include "HostSim/Strings.h"

#include <algorithm>
#include <cmath>

namespace Nimbrel::HostSim::PaintSuites {

// Turns an art handle into its record. An unknown handle throws HostError with kBadParameterErr.
ArtRecord& artOf(Host& host, AIArtHandle art)
{
    ArtRecord* record = documentsOf(host).art(toModel(art));
    if (record == nullptr) throw HostError(kBadParameterErr);
    return *record;
}

AIColor colorToInterface(Color const& color)
{
    AIColor result{};
    // The tag is cast straight across, as colorToModel casts it back. This relies on ColorKind and
    // AIColorTag having the same numeric values.
    result.kind = static_cast<AIColorTag>(color.kind);
    switch (color.kind) {
    case ColorKind::Gray: result.c.g.gray = color.values[0]; break;
    case ColorKind::Four:
        result.c.f = {color.values[0], color.values[1], color.values[2], color.values[3]};
        break;
    case ColorKind::Three: result.c.rgb = {color.values[0], color.values[1], color.values[2]}; break;
    case ColorKind::Custom:
        result.c.c.color = toInterface<AICustomColorHandle>(color.customColor);
        // The model keeps ink coverage where the interface keeps tint, each being one minus the
        // other. For example, an inkTint of 0.25 is reported as tint 0.75.
        result.c.c.tint = 1.0 - color.inkTint;
        break;
    case ColorKind::Gradient: result.c.b.gradient = toInterface<AIGradientHandle>(color.gradient); break;
    // Kinds with no stored values leave the zeroed union as it is.
    default: break;
    }
    return result;
}

Color colorToModel(Documents const& documents, AIColor const& color, Handle document)
{
    Color result;
    // Tags outside kGrayColor to kAdvanceColor are refused before the cast to ColorKind could
    // produce a value with no enumerator.
    if (color.kind < kGrayColor || color.kind > kAdvanceColor) throw HostError(kBadParameterErr);
    result.kind = static_cast<ColorKind>(color.kind);
    switch (result.kind) {
    case ColorKind::Gray: result.values[0] = color.c.g.gray; break;
    case ColorKind::Four:
        result.values = {color.c.f.cyan, color.c.f.magenta, color.c.f.yellow, color.c.f.black};
        break;
    // The unused fourth slot is set to 0 so the four-slot array holds no stale value.
    case ColorKind::Three: result.values = {color.c.rgb.red, color.c.rgb.green, color.c.rgb.blue, 0}; break;
    case ColorKind::Custom: {
        result.customColor = toModel(color.c.c.color);
        CustomColor const* custom = documents.customColor(result.customColor);
        // The custom colour must exist and, when a document is given, belong to that document.
        // Passing document 0 skips the ownership check.
        if (custom == nullptr || (document != 0 && custom->document != document)) throw HostError(kBadParameterErr);
        // Like a real host's, the kept tint has limited precision: nine decimal places, so that a tint read and
        // written back comes back as it was.
        result.inkTint = std::round((1.0 - color.c.c.tint) * 1e9) / 1e9;
        break;
    }
    case ColorKind::Gradient: {
        result.gradient = toModel(color.c.b.gradient);
        Gradient const* gradient = documents.gradient(result.gradient);
        // Gradients follow the same rule: the handle must exist and, when a document is given,
        // belong to it.
        if (gradient == nullptr || (document != 0 && gradient->document != document))
            throw HostError(kBadParameterErr);
        break;
    }
    // Other tags in range keep only their kind.
    default: break;
    }
    return result;
}

AIPathStyle defaultPathStyle()
{
    // A default-constructed PathExtras supplies the dash, cap, join, miter limit, clip lock, fill
    // rule and resolution. The default style therefore follows the model's defaults.
    PaintState::PathExtras const extras;
    AIPathStyle style{};
    // Neither fill nor stroke is painted by default. Only the stroke width is set explicitly, to
    // kDefaultStrokeWidth.
    style.fill.color.kind = kNoneColor;
    style.stroke.color.kind = kNoneColor;
    style.stroke.width = kDefaultStrokeWidth;
    style.stroke.dash = extras.dash;
    style.stroke.cap = extras.cap;
    style.stroke.join = extras.join;
    style.stroke.miterLimit = extras.miterLimit;
    style.lockClip = extras.lockClip;
    style.evenodd = extras.evenodd;
    style.resolution = extras.resolution;
    return style;
}

namespace {

// ---- Custom colours

CustomColor customToModel(AICustomColor const& color)
{
    // Maps an interface custom colour onto a model space and four value slots, with unused slots
    // zero. Unknown kinds throw kBadParameterErr.
    CustomColor result;
    switch (color.kind) {
    case kCustomFourColor:
        result.space = CustomColorSpace::Four;
        result.values = {color.c.f.cyan, color.c.f.magenta, color.c.f.yellow, color.c.f.black};
        break;
    case kCustomThreeColor:
        result.space = CustomColorSpace::Three;
        result.values = {color.c.rgb.red, color.c.rgb.green, color.c.rgb.blue, 0};
        break;
    case kCustomLabColor:
        result.space = CustomColorSpace::Lab;
        result.values = {color.c.lab.l, color.c.lab.a, color.c.lab.b, 0};
        break;
    case kCustomGrayColor:
        result.space = CustomColorSpace::Gray;
        result.values = {color.c.gray.gray, 0, 0, 0};
        break;
    default: throw HostError(kBadParameterErr);
    }
    // flag is range-checked, not masked: any value from 0 to the combined value of the two flag
    // bits is kept as given.
    if (color.flag < 0 || color.flag > (kCustomSpotColor | kCustomRegistrationColor)) throw HostError(kBadParameterErr);
    result.flags = color.flag;
    return result;
}

AICustomColor customToInterface(CustomColor const& color)
{
    AICustomColor result{};
    auto const& v = color.values;
    switch (color.space) {
    case CustomColorSpace::Four: result.kind = kCustomFourColor; result.c.f = {v[0], v[1], v[2], v[3]}; break;
    case CustomColorSpace::Three: result.kind = kCustomThreeColor; result.c.rgb = {v[0], v[1], v[2]}; break;
    case CustomColorSpace::Lab: result.kind = kCustomLabColor; result.c.lab = {v[0], v[1], v[2]}; break;
    case CustomColorSpace::Gray: result.kind = kCustomGrayColor; result.c.gray = {v[0]}; break;
    }
    result.flag = color.flags;
    return result;
}

// Turns a custom colour handle into its record. An unknown handle throws HostError with
// kBadParameterErr.
CustomColor& customColorOf(Host& host, AICustomColorHandle handle)
{
    CustomColor* color = documentsOf(host).customColor(toModel(handle));
    if (color == nullptr) throw HostError(kBadParameterErr);
    return *color;
}

// The current document's record; without one the call answers kNoDocumentErr.
DocumentRecord& currentRecord(Host& host)
{
    return *documentsOf(host).document(currentDocument(host));
}

ASErr NewCustomColor(AICustomColor const* color, AIUnicodeStringRef name, AICustomColorHandle* customColor)
{
    return Host::call(kAICustomColorSuite, "NewCustomColor", [&](Host& host) -> ASErr {
        required(customColor);
        // Custom colours are made in the current document, so the call fails when there is none.
        Handle const document = currentDocument(host);
        // The colour is converted before the name is read, so a bad kind or flag fails before the
        // name check.
        CustomColor model = customToModel(*required(color));
        model.name = host.service<Strings>().getUTF8(name);
        // Names are unique within a document. An empty name, or one the document already uses, is
        // refused with kBadParameterErr.
        if (model.name.empty() || documentsOf(host).findCustomColor(document, model.name) != 0)
            return kBadParameterErr;
        *customColor = toInterface<AICustomColorHandle>(documentsOf(host).newCustomColor(document, std::move(model)));
        return kNoErr;
    });
}

ASErr GetCustomColor(AICustomColorHandle customColor, AICustomColor* color)
{
    return Host::call(kAICustomColorSuite, "GetCustomColor", [&](Host& host) -> ASErr {
        *required(color) = customToInterface(customColorOf(host, customColor));
        return kNoErr;
    });
}

ASErr SetCustomColor(AICustomColorHandle customColor, AICustomColor const* color)
{
    return Host::call(kAICustomColorSuite, "SetCustomColor", [&](Host& host) -> ASErr {
        // Only the space, values and flags are replaced. The name and owning document stay as they
        // were.
        CustomColor& target = customColorOf(host, customColor);
        CustomColor model = customToModel(*required(color));
        target.space = model.space;
        target.values = model.values;
        target.flags = model.flags;
        return kNoErr;
    });
}

ASErr GetCustomColorName(AICustomColorHandle customColor, AIUnicodeStringRef name)
{
    return Host::call(kAICustomColorSuite, "GetCustomColorName", [&](Host& host) -> ASErr {
        host.service<Strings>().setUTF8(name, customColorOf(host, customColor).name);
        return kNoErr;
    });
}

ASErr CountCustomColors(ASInt32* count)
{
    return Host::call(kAICustomColorSuite, "CountCustomColors", [&](Host& host) -> ASErr {
        *required(count) = static_cast<ASInt32>(currentRecord(host).customColors.size());
        return kNoErr;
    });
}

ASErr GetNthCustomColor(ASInt32 index, AICustomColorHandle* customColor)
{
    return Host::call(kAICustomColorSuite, "GetNthCustomColor", [&](Host& host) -> ASErr {
        auto const& colors = currentRecord(host).customColors;
        // The index is checked against the current document's list. Handles come back in list
        // order.
        if (index < 0 || static_cast<std::size_t>(index) >= colors.size()) return kBadParameterErr;
        *required(customColor) = toInterface<AICustomColorHandle>(colors[static_cast<std::size_t>(index)]);
        return kNoErr;
    });
}

ASErr GetCustomColorByName(AIUnicodeStringRef name, AICustomColorHandle* customColor)
{
    return Host::call(kAICustomColorSuite, "GetCustomColorByName", [&](Host& host) -> ASErr {
        required(customColor);
        Handle const document = currentDocument(host);
        std::string const text = host.service<Strings>().getUTF8(name);
        *customColor = toInterface<AICustomColorHandle>(documentsOf(host).findCustomColor(document, text));
        return kNoErr;
    });
}

AICustomColorSuite const kCustomColorSuite = {NewCustomColor,     GetCustomColor,    SetCustomColor,
                                              GetCustomColorName, CountCustomColors, GetNthCustomColor,
                                              GetCustomColorByName};

// ---- Swatch lists: a list is its document's handle; a swatch a counted place in that list.

Handle documentOfList(Host& host, AISwatchListRef list)
{
    // A list ref is the document handle itself. It must name a live document, or kBadParameterErr
    // is thrown.
    Handle const document = toModel(list);
    if (documentsOf(host).document(document) == nullptr) throw HostError(kBadParameterErr);
    return document;
}

AISwatchRef swatchAt(Host& host, Handle document, std::size_t index)
{
    // Swatch refs are made on demand and reused. The ref table is searched for this document and
    // position, and a new entry is added only when none exists. Asking twice for the same position
    // therefore gives the same ref.
    AISwatchRef found = nullptr;
    paintState(host).swatches.forEach([&](AISwatchRef ref, PaintState::SwatchPlace const& place) {
        if (place.document == document && place.index == index) found = ref;
    });
    return found != nullptr ? found : paintState(host).swatches.add({document, index});
}

Swatch& swatchOf(Host& host, AISwatchRef swatch)
{
    // A ref names a position in a list, not a swatch. It fails when its document is gone or the
    // list has shrunk below that position.
    PaintState::SwatchPlace const* place = paintState(host).swatches.find(swatch);
    DocumentRecord* document = place != nullptr ? documentsOf(host).document(place->document) : nullptr;
    if (document == nullptr || place->index >= document->swatches.size()) throw HostError(kBadParameterErr);
    return document->swatches[place->index];
}

ASErr GetSwatchList(AIDocumentHandle document, AISwatchListRef* list)
{
    return Host::call(kAISwatchListSuite, "GetSwatchList", [&](Host& host) -> ASErr {
        Handle handle = toModel(document);
        // A null document handle means the current document.
        if (handle == 0) handle = currentDocument(host);
        if (documentsOf(host).document(handle) == nullptr) return kBadParameterErr;
        *required(list) = toInterface<AISwatchListRef>(handle);
        return kNoErr;
    });
}

ASErr CountSwatches(AISwatchListRef list, ASInt32* count)
{
    return Host::call(kAISwatchListSuite, "CountSwatches", [&](Host& host) -> ASErr {
        *required(count) = static_cast<ASInt32>(documentsOf(host).document(documentOfList(host, list))->swatches.size());
        return kNoErr;
    });
}

ASErr GetNthSwatch(AISwatchListRef list, ASInt32 index, AISwatchRef* swatch)
{
    return Host::call(kAISwatchListSuite, "GetNthSwatch", [&](Host& host) -> ASErr {
        required(swatch);
        Handle const document = documentOfList(host, list);
        // Refs are handed out only for positions that exist.
        if (index < 0 || static_cast<std::size_t>(index) >= documentsOf(host).document(document)->swatches.size())
            return kBadParameterErr;
        *swatch = swatchAt(host, document, static_cast<std::size_t>(index));
        return kNoErr;
    });
}

ASErr GetSwatchByName(AISwatchListRef list, AIUnicodeStringRef name, AISwatchRef* swatch)
{
    return Host::call(kAISwatchListSuite, "GetSwatchByName", [&](Host& host) -> ASErr {
        *required(swatch) = nullptr;
        Handle const document = documentOfList(host, list);
        std::string const text = host.service<Strings>().getUTF8(name);
        auto const& swatches = documentsOf(host).document(document)->swatches;
        auto const it = std::find_if(swatches.begin(), swatches.end(),
                                     [&](Swatch const& entry) { return entry.name == text; });
        if (it != swatches.end())
            *swatch = swatchAt(host, document, static_cast<std::size_t>(it - swatches.begin()));
        return kNoErr;
    });
}

ASErr InsertNthSwatch(AISwatchListRef list, ASInt32 index, AISwatchRef* swatch)
{
    return Host::call(kAISwatchListSuite, "InsertNthSwatch", [&](Host& host) -> ASErr {
        required(swatch);
        Handle const document = documentOfList(host, list);
        auto& swatches = documentsOf(host).document(document)->swatches;
        // -1 appends. Otherwise the new swatch goes before the given position, so with 3 swatches
        // the valid indices are -1 to 3.
        if (index < -1 || index > static_cast<ASInt32>(swatches.size())) return kBadParameterErr;
        std::size_t const at = index == -1 ? swatches.size() : static_cast<std::size_t>(index);
        // References to the swatches behind the new one move along with them.
        paintState(host).swatches.forEach([&](AISwatchRef, PaintState::SwatchPlace& place) {
            // For example, inserting at 1 moves refs at positions 1 and 2 to 2 and 3. No ref is
            // then left at position 1, so swatchAt below makes a new one for the new swatch.
            if (place.document == document && place.index >= at) ++place.index;
        });
        // The new swatch is default-constructed. Its name and colour come later through
        // SetSwatchName and SetAIColor.
        swatches.insert(swatches.begin() + static_cast<std::ptrdiff_t>(at), Swatch{});
        *swatch = swatchAt(host, document, at);
        return kNoErr;
    });
}

ASErr GetSwatchName(AISwatchRef swatch, AIUnicodeStringRef name)
{
    return Host::call(kAISwatchListSuite, "GetSwatchName", [&](Host& host) -> ASErr {
        host.service<Strings>().setUTF8(name, swatchOf(host, swatch).name);
        return kNoErr;
    });
}

ASErr SetSwatchName(AISwatchRef swatch, AIUnicodeStringRef name)
{
    return Host::call(kAISwatchListSuite, "SetSwatchName", [&](Host& host) -> ASErr {
        Swatch& target = swatchOf(host, swatch);
        target.name = host.service<Strings>().getUTF8(name);
        return kNoErr;
    });
}

ASErr GetAIColor(AISwatchRef swatch, AIColor* color)
{
    return Host::call(kAISwatchListSuite, "GetAIColor", [&](Host& host) -> ASErr {
        *required(color) = colorToInterface(swatchOf(host, swatch).color);
        return kNoErr;
    });
}

ASErr SetAIColor(AISwatchRef swatch, AIColor const* color)
{
    return Host::call(kAISwatchListSuite, "SetAIColor", [&](Host& host) -> ASErr {
        Swatch& target = swatchOf(host, swatch);
        // The document comes from the swatch's ref, so a custom colour or gradient from another
        // document is refused. swatchOf has already proved that the ref exists.
        Handle const document = paintState(host).swatches.find(swatch)->document;
        target.color = colorToModel(documentsOf(host), *required(color), document);
        return kNoErr;
    });
}

AISwatchListSuite const kSwatchListSuite = {GetSwatchList,   CountSwatches, GetNthSwatch,
                                            GetSwatchByName, InsertNthSwatch, GetSwatchName,
                                            SetSwatchName,   GetAIColor,    SetAIColor};

// ---- Gradients

Gradient& gradientOf(Host& host, AIGradientHandle gradient)
{
    Gradient* record = documentsOf(host).gradient(toModel(gradient));
    if (record == nullptr) throw HostError(kBadParameterErr);
    return *record;
}

ASErr GetGradientStopCount(AIGradientHandle gradient, ASInt16* count)
{
    return Host::call(kAIGradientSuite, "GetGradientStopCount", [&](Host& host) -> ASErr {
        *required(count) = static_cast<ASInt16>(gradientOf(host, gradient).stops.size());
        return kNoErr;
    });
}

ASErr GetNthGradientStop(AIGradientHandle gradient, ASInt16 index, AIGradientStop* stop)
{
    return Host::call(kAIGradientSuite, "GetNthGradientStop", [&](Host& host) -> ASErr {
        required(stop);
        auto const& stops = gradientOf(host, gradient).stops;
        if (index < 0 || static_cast<std::size_t>(index) >= stops.size()) return kBadParameterErr;
        // Stops lie evenly from 0 to 100.
        stop->rampPoint = stops.size() > 1 ? 100.0 * index / static_cast<double>(stops.size() - 1) : 0.0;
        // The midpoint is always reported as 50. Stops are stored only as model colours and are
        // converted on each call.
        stop->midPoint = 50;
        stop->color = colorToInterface(stops[static_cast<std::size_t>(index)]);
        return kNoErr;
    });
}

AIGradientSuite const kGradientSuite = {GetGradientStopCount, GetNthGradientStop};

void install(Host& host)
{
    // One install registers all three suites, each under its own name and version.
    host.suites().add(kAICustomColorSuite, kAICustomColorSuiteVersion, &kCustomColorSuite);
    host.suites().add(kAISwatchListSuite, kAISwatchListSuiteVersion, &kSwatchListSuite);
    host.suites().add(kAIGradientSuite, kAIGradientSuiteVersion, &kGradientSuite);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace

} // namespace Nimbrel::HostSim::PaintSuites
