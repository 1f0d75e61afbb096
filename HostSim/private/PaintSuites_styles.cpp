// The simulated host's Path Style, Art Style, Art Style Parser and Blend Style suites over the paint of the
// documents' art. A path style is read from and written to the object's fill, stroke, width and overprints;
// an art style is the object's appearance, topmost field first, and the parser lists its fields in that order.
#include "HostSim/private/PaintSuites.h"

#include "HostSDK/AIArtStyleParserSuite.h"
#include "HostSDK/AIArtStyleSuite.h"
#include "HostSDK/AIBlendStyleSuite.h"
#include "HostSDK/AIPathStyleSuite.h"

#include <cmath>
#include <vector>

namespace Nimbrel::HostSim::PaintSuites {

namespace {

// ---- Path styles

ASErr GetPathStyle(AIArtHandle art, AIPathStyle* style)
{
    // The style is assembled in three layers: the defaults, then the stroke and path details
    // stored for this art, then the paint, overprints, width and clip read from the art's record.
    return Host::call(kAIPathStyleSuite, "GetPathStyle", [&](Host& host) -> ASErr {
        ArtRecord const& record = artOf(host, art);
        AIPathStyle result = defaultPathStyle();
        // Dash, cap, join, miter limit, lock-clip, even-odd and resolution are stored only in
        // PaintState under the art's handle, so art that never received a path style keeps the
        // default values.
        auto const extras = paintState(host).pathExtras.find(toModel(art));
        if (extras != paintState(host).pathExtras.end()) {
            result.stroke.dash = extras->second.dash;
            result.stroke.cap = extras->second.cap;
            result.stroke.join = extras->second.join;
            result.stroke.miterLimit = extras->second.miterLimit;
            result.lockClip = extras->second.lockClip;
            result.evenodd = extras->second.evenodd;
            result.resolution = extras->second.resolution;
        }
        // Paint is reported only when the record has a fill; without one, the fill colour keeps
        // the default's value.
        result.fillPaint = record.fill.has_value();
        if (record.fill) result.fill.color = colorToInterface(*record.fill);
        result.fill.overprint = record.fillOverprint.value_or(false);
        result.strokePaint = record.stroke.has_value();
        if (record.stroke) result.stroke.color = colorToInterface(*record.stroke);
        result.stroke.overprint = record.strokeOverprint.value_or(false);
        result.stroke.width = record.width.value_or(kDefaultStrokeWidth);
        result.clip = record.clip;
        *required(style) = result;
        return kNoErr;
    });
}

ASErr SetPathStyle(AIArtHandle art, AIPathStyle const* style)
{
    return Host::call(kAIPathStyleSuite, "SetPathStyle", [&](Host& host) -> ASErr {
        ArtRecord& record = artOf(host, art);
        AIPathStyle const& value = *required(style);
        // Negated comparisons also refuse a NaN width; the dash length must lie between 0 and
        // kMaxDashComponents.
        if (!(value.stroke.width >= 0) || value.stroke.dash.length < 0 || value.stroke.dash.length > kMaxDashComponents)
            return kBadParameterErr;
        // Every colour is checked before anything changes.
        std::optional<Color> fill;
        std::optional<Color> stroke;
        // Passing record.document restricts custom colours and gradients to the object's own
        // document, and a refused colour throws while the record is still untouched.
        if (value.fillPaint) fill = colorToModel(documentsOf(host), value.fill.color, record.document);
        if (value.strokePaint) stroke = colorToModel(documentsOf(host), value.stroke.color, record.document);

        // Fill and stroke are replaced outright, so a style with fillPaint false removes the
        // object's fill.
        record.fill = fill;
        record.stroke = stroke;
        assign(record.fillOverprint, static_cast<bool>(value.fill.overprint), false);
        assign(record.strokeOverprint, static_cast<bool>(value.stroke.overprint), false);
        // Example: writing width 1 to an object whose form names no width leaves it absent;
        // writing 2 stores 2, and a later 1 is then stored as 1.
        assign(record.width, value.stroke.width, kDefaultStrokeWidth);
        record.clip = value.clip;
        // The entry is created on first write, so after any SetPathStyle, GetPathStyle returns
        // these stored values instead of the defaults.
        PaintState::PathExtras& extras = paintState(host).pathExtras[toModel(art)];
        extras.dash = value.stroke.dash;
        extras.cap = value.stroke.cap;
        extras.join = value.stroke.join;
        extras.miterLimit = value.stroke.miterLimit;
        extras.lockClip = value.lockClip;
        extras.evenodd = value.evenodd;
        extras.resolution = value.resolution;
        // The object is now painted by this style alone.
        record.appearance.reset();
        // The per-field overprints belong to the appearance that was just dropped, so they are
        // removed with it.
        paintState(host).styleOverprints.erase(toModel(art));
        return kNoErr;
    });
}

AIPathStyleSuite const kPathStyleSuite = {GetPathStyle, SetPathStyle};

// ---- Art styles

ASErr GetArtStyle(AIArtHandle art, AIArtStyleHandle* style)
{
    return Host::call(kAIArtStyleSuite, "GetArtStyle", [&](Host& host) -> ASErr {
        ArtRecord const& record = artOf(host, art);
        *required(style) = nullptr;
        // An object without an appearance answers a null style and still succeeds.
        if (!record.appearance) return kNoErr;
        // Indexing creates an empty list when none is stored; fields beyond the stored overprints
        // count as not overprinting.
        std::vector<bool> const& overprints = paintState(host).styleOverprints[toModel(art)];
        PaintState::Style value;
        for (std::size_t i = 0; i < record.appearance->size(); ++i)
            value.push_back({(*record.appearance)[i], i < overprints.size() && overprints[i]});
        *style = paintState(host).styles.add(std::move(value));
        return kNoErr;
    });
}

ASErr SetArtStyle(AIArtHandle art, AIArtStyleHandle style)
{
    return Host::call(kAIArtStyleSuite, "SetArtStyle", [&](Host& host) -> ASErr {
        ArtRecord& record = artOf(host, art);
        PaintState::Style const* value = paintState(host).styles.find(style);
        if (value == nullptr) return kBadParameterErr;
        std::vector<StyleField> appearance;
        std::vector<bool> overprints;
        for (PaintState::Field const& field : *value) {
            // A style's colours must belong to the object's document.
            colorToModel(documentsOf(host), colorToInterface(field.paint.color), record.document);
            appearance.push_back(field.paint);
            overprints.push_back(field.overprint);
        }
        record.appearance = std::move(appearance);
        // Overprints are kept parallel to the appearance, one per field by index, which
        // GetArtStyle relies on when it reads them back.
        paintState(host).styleOverprints[toModel(art)] = std::move(overprints);
        return kNoErr;
    });
}

AIArtStyleSuite const kArtStyleSuite = {GetArtStyle, SetArtStyle};

// ---- Art style parser

PaintState::Parser& parserOf(Host& host, AIStyleParser parser)
{
    PaintState::Parser* value = paintState(host).parsers.find(parser);
    if (value == nullptr) throw HostError(kBadParameterErr);
    return *value;
}

PaintState::Field& fieldOf(Host& host, AIParserPaintField field)
{
    // A field handle is valid only while its parser exists, has not parsed again since the handle
    // was made, and still has a field at that index.
    PaintState::FieldReference const* reference = paintState(host).fields.find(field);
    if (reference == nullptr) throw HostError(kBadParameterErr);
    PaintState::Parser* parser = paintState(host).parsers.find(reference->parser);
    if (parser == nullptr || parser->generation != reference->generation ||
        reference->index >= parser->fields.size())
        throw HostError(kBadParameterErr);
    return parser->fields[reference->index];
}

ASErr NewParser(AIStyleParser* parser)
{
    return Host::call(kAIArtStyleParserSuite, "NewParser", [&](Host& host) -> ASErr {
        *required(parser) = paintState(host).parsers.add({});
        return kNoErr;
    });
}

ASErr DisposeParser(AIStyleParser parser)
{
    return Host::call(kAIArtStyleParserSuite, "DisposeParser", [&](Host& host) -> ASErr {
        PaintState& state = paintState(host);
        // Fields are collected during the walk and removed after it, so the table is never changed
        // while forEach is iterating over it.
        if (!state.parsers.remove(parser)) return kBadParameterErr;
        std::vector<AIParserPaintField> gone;
        state.fields.forEach([&](AIParserPaintField field, PaintState::FieldReference const& reference) {
            if (reference.parser == parser) gone.push_back(field);
        });
        for (AIParserPaintField field : gone) state.fields.remove(field);
        return kNoErr;
    });
}

ASErr ParseStyle(AIStyleParser parser, AIArtStyleHandle style)
{
    return Host::call(kAIArtStyleParserSuite, "ParseStyle", [&](Host& host) -> ASErr {
        PaintState::Parser& target = parserOf(host, parser);
        PaintState::Style const* value = paintState(host).styles.find(style);
        if (value == nullptr) return kBadParameterErr;
        // The parser takes its own copy of the style's fields, so edits made through the parser
        // never change the style itself.
        target.fields = *value;
        // Increasing the generation invalidates every field handle issued before this parse.
        ++target.generation;
        return kNoErr;
    });
}

ASErr CountPaintFields(AIStyleParser parser, ASInt32* count)
{
    return Host::call(kAIArtStyleParserSuite, "CountPaintFields", [&](Host& host) -> ASErr {
        *required(count) = static_cast<ASInt32>(parserOf(host, parser).fields.size());
        return kNoErr;
    });
}

ASErr GetNthPaintField(AIStyleParser parser, ASInt32 index, AIParserPaintField* field)
{
    return Host::call(kAIArtStyleParserSuite, "GetNthPaintField", [&](Host& host) -> ASErr {
        required(field);
        PaintState::Parser const& source = parserOf(host, parser);
        if (index < 0 || static_cast<std::size_t>(index) >= source.fields.size()) return kBadParameterErr;
        *field = paintState(host).fields.add({parser, source.generation, static_cast<std::size_t>(index)});
        return kNoErr;
    });
}

ASErr IsFill(AIParserPaintField field, ASBoolean* fill)
{
    return Host::call(kAIArtStyleParserSuite, "IsFill", [&](Host& host) -> ASErr {
        *required(fill) = !fieldOf(host, field).paint.isStroke;
        return kNoErr;
    });
}

ASErr IsStroke(AIParserPaintField field, ASBoolean* stroke)
{
    return Host::call(kAIArtStyleParserSuite, "IsStroke", [&](Host& host) -> ASErr {
        *required(stroke) = fieldOf(host, field).paint.isStroke;
        return kNoErr;
    });
}

ASErr GetFill(AIParserPaintField field, AIFillStyle* fill, AIArtStylePaintData*)
{
    return Host::call(kAIArtStyleParserSuite, "GetFill", [&](Host& host) -> ASErr {
        PaintState::Field const& source = fieldOf(host, field);
        // GetFill refuses a stroke field, and GetStroke likewise refuses a fill field.
        if (source.paint.isStroke) return kBadParameterErr;
        AIFillStyle& result = *required(fill);
        result.color = colorToInterface(source.paint.color);
        result.overprint = source.overprint;
        return kNoErr;
    });
}

ASErr GetStroke(AIParserPaintField field, AIStrokeStyle* stroke, AIArtStylePaintData*)
{
    return Host::call(kAIArtStyleParserSuite, "GetStroke", [&](Host& host) -> ASErr {
        PaintState::Field const& source = fieldOf(host, field);
        if (!source.paint.isStroke) return kBadParameterErr;
        // Stroke details a field does not carry, such as dash, cap, join and miter limit, come
        // from the default style.
        AIStrokeStyle result = defaultPathStyle().stroke;
        result.color = colorToInterface(source.paint.color);
        result.overprint = source.overprint;
        result.width = source.paint.width.value_or(kDefaultStrokeWidth);
        *required(stroke) = result;
        return kNoErr;
    });
}

ASErr SetFill(AIParserPaintField field, AIFillStyle const* fill, AIArtStylePaintData const*)
{
    return Host::call(kAIArtStyleParserSuite, "SetFill", [&](Host& host) -> ASErr {
        PaintState::Field& target = fieldOf(host, field);
        if (target.paint.isStroke) return kBadParameterErr;
        // Document 0 accepts a colour from any document, as long as it is not stale.
        target.paint.color = colorToModel(documentsOf(host), required(fill)->color, 0);
        target.overprint = fill->overprint;
        return kNoErr;
    });
}

ASErr SetStroke(AIParserPaintField field, AIStrokeStyle const* stroke, AIArtStylePaintData const*)
{
    return Host::call(kAIArtStyleParserSuite, "SetStroke", [&](Host& host) -> ASErr {
        PaintState::Field& target = fieldOf(host, field);
        // A fill field, a NaN width or a negative width is refused before anything changes.
        if (!target.paint.isStroke || !(required(stroke)->width >= 0)) return kBadParameterErr;
        target.paint.color = colorToModel(documentsOf(host), stroke->color, 0);
        target.overprint = stroke->overprint;
        // A width of 1 written to a field without one stays absent, as in SetPathStyle.
        assign(target.paint.width, stroke->width, kDefaultStrokeWidth);
        return kNoErr;
    });
}

ASErr CreateNewStyle(AIStyleParser parser, AIArtStyleHandle* style)
{
    return Host::call(kAIArtStyleParserSuite, "CreateNewStyle", [&](Host& host) -> ASErr {
        required(style);
        *style = paintState(host).styles.add(parserOf(host, parser).fields);
        return kNoErr;
    });
}

AIArtStyleParserSuite const kArtStyleParserSuite = {
    NewParser, DisposeParser, ParseStyle, CountPaintFields, GetNthPaintField, IsFill,
    IsStroke,  GetFill,       GetStroke,  SetFill,          SetStroke,        CreateNewStyle};

// ---- Blend style

ASErr GetBlendingMode(AIArtHandle art, AIBlendingMode* mode)
{
    return Host::call(kAIBlendStyleSuite, "GetBlendingMode", [&](Host& host) -> ASErr {
        *required(mode) = artOf(host, art).blend.mode.value_or(kAINormalBlendingMode);
        return kNoErr;
    });
}

ASErr SetBlendingMode(AIArtHandle art, AIBlendingMode mode)
{
    return Host::call(kAIBlendStyleSuite, "SetBlendingMode", [&](Host& host) -> ASErr {
        ArtRecord& record = artOf(host, art);
        // Only negative modes are refused here.
        if (mode < 0) return kBadParameterErr;
        // Writing the normal mode to art that has no stated mode leaves the mode absent.
        assign(record.blend.mode, static_cast<std::int32_t>(mode), static_cast<std::int32_t>(kAINormalBlendingMode));
        return kNoErr;
    });
}

ASErr GetOpacity(AIArtHandle art, AIReal* opacity)
{
    return Host::call(kAIBlendStyleSuite, "GetOpacity", [&](Host& host) -> ASErr {
        *required(opacity) = artOf(host, art).blend.opacity.value_or(1.0);
        return kNoErr;
    });
}

ASErr SetOpacity(AIArtHandle art, AIReal opacity)
{
    return Host::call(kAIBlendStyleSuite, "SetOpacity", [&](Host& host) -> ASErr {
        ArtRecord& record = artOf(host, art);
        // The negated range test also refuses NaN; for example, writing 1.0 to art with no stated
        // opacity leaves it absent, while 0.5 is stored.
        if (!(opacity >= 0 && opacity <= 1)) return kBadParameterErr;
        assign(record.blend.opacity, static_cast<double>(opacity), 1.0);
        return kNoErr;
    });
}

ASErr GetKnockout(AIArtHandle art, ASBoolean* knockout)
{
    return Host::call(kAIBlendStyleSuite, "GetKnockout", [&](Host& host) -> ASErr {
        *required(knockout) = artOf(host, art).blend.knockout.value_or(false);
        return kNoErr;
    });
}

ASErr SetKnockout(AIArtHandle art, ASBoolean knockout)
{
    return Host::call(kAIBlendStyleSuite, "SetKnockout", [&](Host& host) -> ASErr {
        // Writing false to art with no stated knockout leaves the field absent.
        assign(artOf(host, art).blend.knockout, static_cast<bool>(knockout), false);
        return kNoErr;
    });
}

AIBlendStyleSuite const kBlendStyleSuite = {GetBlendingMode, SetBlendingMode, GetOpacity,
                                            SetOpacity,      GetKnockout,     SetKnockout};

// Registers the four suite tables, each under its own name and version.
void install(Host& host)
{
    host.suites().add(kAIPathStyleSuite, kAIPathStyleSuiteVersion, &kPathStyleSuite);
    host.suites().add(kAIArtStyleSuite, kAIArtStyleSuiteVersion, &kArtStyleSuite);
    host.suites().add(kAIArtStyleParserSuite, kAIArtStyleParserSuiteVersion, &kArtStyleParserSuite);
    host.suites().add(kAIBlendStyleSuite, kAIBlendStyleSuiteVersion, &kBlendStyleSuite);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace

} // namespace Nimbrel::HostSim::PaintSuites
