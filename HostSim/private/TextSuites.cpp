// The simulated host's text: the Text Frame suite, the text engine's suites over frames, lines, glyph runs,
// ranges, character features and application paints, and the AIATE Paint suite, over the text lines of the
// documents' text art. A text object's story is its runs in line order; offsets count UTF-16 units.
#include "HostSim/private/PaintSuites.h"

#include "HostSDK/AIATEPaintSuite.h"
#include "HostSDK/AITextFrameSuite.h"
#include "HostSDK/ATESuites.h"
#include "HostSim/Strings.h"

#include <algorithm>
#include <utility>

namespace Nimbrel::HostSim::PaintSuites {

namespace {

using TextObject = PaintState::TextObject;

// key and as convert an interface reference to and from the void* key of the textObjects table;
// the reference handed out is that key itself.
template <typename Ref>
void* key(Ref ref)
{
    return reinterpret_cast<void*>(ref);
}

template <typename Ref>
Ref as(void* object)
{
    return reinterpret_cast<Ref>(object);
}

TextObject& objectOf(Host& host, void* ref)
{
    // Unknown references, including ones already released to zero, are refused with
    // kBadParameterErr.
    TextObject* object = paintState(host).textObjects.find(ref);
    if (object == nullptr) throw HostError(kBadParameterErr);
    return *object;
}

// The live text art an object belongs to.
ArtRecord& textArtOf(Host& host, TextObject const& object)
{
    ArtRecord* record = documentsOf(host).art(object.art);
    // This also fails once the art is disposed or is no longer a text frame.
    if (record == nullptr || record->type != kAITextFrameArt) throw HostError(kBadParameterErr);
    return *record;
}

std::vector<TextLine>& linesOf(ArtRecord& record)
{
    // Art that has no lines gets an empty line list on first access, so it reads as zero lines;
    // this writes to the record.
    if (!record.lines) record.lines.emplace();
    return *record.lines;
}

// The value of an object of kind T; objects that name a place in a text need their text to be alive.
template <typename T>
T& textValue(Host& host, void* ref)
{
    TextObject& object = objectOf(host, ref);
    T* value = std::get_if<T>(&object.value);
    if (value == nullptr) throw HostError(kBadParameterErr);
    // Character features and application paints are created with art 0 and hold their own values,
    // so only the other kinds need live text.
    if constexpr (!std::is_same_v<T, PaintState::CharFeatures> && !std::is_same_v<T, PaintState::ApplicationPaint>)
        textArtOf(host, object);
    return *value;
}

template <typename Ref, typename T>
Ref newObject(Host& host, Handle art, T value)
{
    // Each new object starts with one reference, owned by the caller and dropped with the kind's
    // Release.
    return as<Ref>(paintState(host).textObjects.add({art, std::move(value), 1}));
}

// ---- Counting, for every suite: a reference of another kind is refused.

template <typename T, typename Ref, char const* Suite>
ASErr AddRef(Ref ref)
{
    return Host::call(Suite, "AddRef", [&](Host& host) -> ASErr {
        TextObject& object = objectOf(host, key(ref));
        // A reference of another kind is refused; for example, a line passed to the frame suite's
        // AddRef answers kBadParameterErr.
        if (!std::holds_alternative<T>(object.value)) return kBadParameterErr;
        ++object.references;
        return kNoErr;
    });
}

template <typename T, typename Ref, char const* Suite>
ASErr Release(Ref ref)
{
    return Host::call(Suite, "Release", [&](Host& host) -> ASErr {
        TextObject& object = objectOf(host, key(ref));
        if (!std::holds_alternative<T>(object.value)) return kBadParameterErr;
        // At zero the entry is removed, so any later use of the reference is refused.
        if (--object.references == 0) paintState(host).textObjects.remove(key(ref));
        return kNoErr;
    });
}

// ---- Text frames

ASErr GetATETextFrame(AIArtHandle art, ATETextFrameRef* frame)
{
    return Host::call(kAITextFrameSuite, "GetATETextFrame", [&](Host& host) -> ASErr {
        required(frame);
        if (artOf(host, art).type != kAITextFrameArt) return kBadParameterErr;
        *frame = newObject<ATETextFrameRef>(host, toModel(art), PaintState::Frame{});
        return kNoErr;
    });
}

AITextFrameSuite const kTextFrameTable = {GetATETextFrame};

ASErr GetTextLinesIterator(ATETextFrameRef frame, ATETextLinesIteratorRef* lines)
{
    return Host::call(kATETextFrameSuite, "GetTextLinesIterator", [&](Host& host) -> ASErr {
        required(lines);
        // Called only to check that the reference is a frame whose text is alive.
        textValue<PaintState::Frame>(host, key(frame));
        *lines = newObject<ATETextLinesIteratorRef>(host, objectOf(host, key(frame)).art, PaintState::LinesIterator{});
        return kNoErr;
    });
}

ATETextFrameSuite const kATETextFrameTable = {AddRef<PaintState::Frame, ATETextFrameRef, kATETextFrameSuite>,
                                              Release<PaintState::Frame, ATETextFrameRef, kATETextFrameSuite>,
                                              GetTextLinesIterator};

// ---- Lines and their iterator

ASErr LinesIsNotDone(ATETextLinesIteratorRef iterator, ASBoolean* notDone)
{
    return Host::call(kATETextLinesIteratorSuite, "IsNotDone", [&](Host& host) -> ASErr {
        auto const& value = textValue<PaintState::LinesIterator>(host, key(iterator));
        *required(notDone) = value.line < linesOf(textArtOf(host, objectOf(host, key(iterator)))).size();
        return kNoErr;
    });
}

ASErr LinesNext(ATETextLinesIteratorRef iterator)
{
    return Host::call(kATETextLinesIteratorSuite, "Next", [&](Host& host) -> ASErr {
        auto& value = textValue<PaintState::LinesIterator>(host, key(iterator));
        // Next at the end is refused rather than moving past it.
        if (value.line >= linesOf(textArtOf(host, objectOf(host, key(iterator)))).size()) return kBadParameterErr;
        ++value.line;
        return kNoErr;
    });
}

ASErr LinesItem(ATETextLinesIteratorRef iterator, ATETextLineRef* line)
{
    return Host::call(kATETextLinesIteratorSuite, "Item", [&](Host& host) -> ASErr {
        required(line);
        auto const& value = textValue<PaintState::LinesIterator>(host, key(iterator));
        Handle const art = objectOf(host, key(iterator)).art;
        // The art is dereferenced without a null check because textValue above has already proved
        // it alive.
        if (value.line >= linesOf(*documentsOf(host).art(art)).size()) return kBadParameterErr;
        *line = newObject<ATETextLineRef>(host, art, PaintState::Line{value.line});
        return kNoErr;
    });
}

ATETextLinesIteratorSuite const kATETextLinesIteratorTable = {
    AddRef<PaintState::LinesIterator, ATETextLinesIteratorRef, kATETextLinesIteratorSuite>,
    Release<PaintState::LinesIterator, ATETextLinesIteratorRef, kATETextLinesIteratorSuite>, LinesIsNotDone,
    LinesNext, LinesItem};

ASErr GetVisualGlyphRunsIterator(ATETextLineRef line, ATEGlyphRunsIteratorRef* runs)
{
    return Host::call(kATETextLineSuite, "GetVisualGlyphRunsIterator", [&](Host& host) -> ASErr {
        required(runs);
        auto const& value = textValue<PaintState::Line>(host, key(line));
        *runs = newObject<ATEGlyphRunsIteratorRef>(host, objectOf(host, key(line)).art,
                                                   PaintState::RunsIterator{value.line, 0});
        return kNoErr;
    });
}

ATETextLineSuite const kATETextLineTable = {AddRef<PaintState::Line, ATETextLineRef, kATETextLineSuite>,
                                            Release<PaintState::Line, ATETextLineRef, kATETextLineSuite>,
                                            GetVisualGlyphRunsIterator};

// ---- Glyph runs and their iterator

// The runs of the iterator's line.
TextLine& lineOf(Host& host, void* ref, std::size_t line)
{
    auto& lines = linesOf(textArtOf(host, objectOf(host, ref)));
    // A line index beyond the current text, after the text has shrunk, is refused.
    if (line >= lines.size()) throw HostError(kBadParameterErr);
    return lines[line];
}

ASErr RunsIsNotDone(ATEGlyphRunsIteratorRef iterator, ASBoolean* notDone)
{
    return Host::call(kATEGlyphRunsIteratorSuite, "IsNotDone", [&](Host& host) -> ASErr {
        auto const& value = textValue<PaintState::RunsIterator>(host, key(iterator));
        *required(notDone) = value.run < lineOf(host, key(iterator), value.line).size();
        return kNoErr;
    });
}

ASErr RunsNext(ATEGlyphRunsIteratorRef iterator)
{
    return Host::call(kATEGlyphRunsIteratorSuite, "Next", [&](Host& host) -> ASErr {
        auto& value = textValue<PaintState::RunsIterator>(host, key(iterator));
        if (value.run >= lineOf(host, key(iterator), value.line).size()) return kBadParameterErr;
        ++value.run;
        return kNoErr;
    });
}

ASErr RunsItem(ATEGlyphRunsIteratorRef iterator, ATEGlyphRunRef* run)
{
    return Host::call(kATEGlyphRunsIteratorSuite, "Item", [&](Host& host) -> ASErr {
        required(run);
        auto const& value = textValue<PaintState::RunsIterator>(host, key(iterator));
        if (value.run >= lineOf(host, key(iterator), value.line).size()) return kBadParameterErr;
        *run = newObject<ATEGlyphRunRef>(host, objectOf(host, key(iterator)).art,
                                         PaintState::Run{value.line, value.run});
        return kNoErr;
    });
}

ATEGlyphRunsIteratorSuite const kATEGlyphRunsIteratorTable = {
    AddRef<PaintState::RunsIterator, ATEGlyphRunsIteratorRef, kATEGlyphRunsIteratorSuite>,
    Release<PaintState::RunsIterator, ATEGlyphRunsIteratorRef, kATEGlyphRunsIteratorSuite>, RunsIsNotDone,
    RunsNext, RunsItem};

// Lengths are UTF-16 units to match the offsets of ranges; "aé" is 2 units but 3 UTF-8 bytes.
std::size_t lengthOf(TextRun const& run) { return toUTF16(run.text).size(); }

ASErr GetCharFeatures(ATEGlyphRunRef run, ATECharFeaturesRef* features)
{
    return Host::call(kATEGlyphRunSuite, "GetCharFeatures", [&](Host& host) -> ASErr {
        required(features);
        auto const& value = textValue<PaintState::Run>(host, key(run));
        TextLine const& line = lineOf(host, key(run), value.line);
        if (value.run >= line.size()) return kBadParameterErr;
        // The features are a copy of the run with its text cleared. They are not tied to the art,
        // and editing them changes the run only through a range's setter.
        PaintState::CharFeatures copy{line[value.run]};
        copy.values.text.clear();
        *features = newObject<ATECharFeaturesRef>(host, 0, std::move(copy));
        return kNoErr;
    });
}

ASErr GetCharacterRange(ATEGlyphRunRef run, ATETextRangeRef* range)
{
    return Host::call(kATEGlyphRunSuite, "GetCharacterRange", [&](Host& host) -> ASErr {
        required(range);
        auto const& value = textValue<PaintState::Run>(host, key(run));
        Handle const art = objectOf(host, key(run)).art;
        // The art is alive here because textValue has already checked it.
        auto const& lines = linesOf(*documentsOf(host).art(art));
        if (value.line >= lines.size() || value.run >= lines[value.line].size()) return kBadParameterErr;
        std::size_t start = 0;
        for (std::size_t l = 0; l < value.line; ++l)
            for (TextRun const& each : lines[l]) start += lengthOf(each);
        for (std::size_t r = 0; r < value.run; ++r) start += lengthOf(lines[value.line][r]);
        std::size_t const end = start + lengthOf(lines[value.line][value.run]);
        *range = newObject<ATETextRangeRef>(host, art, PaintState::Range{start, end});
        return kNoErr;
    });
}

ATEGlyphRunSuite const kATEGlyphRunTable = {AddRef<PaintState::Run, ATEGlyphRunRef, kATEGlyphRunSuite>,
                                            Release<PaintState::Run, ATEGlyphRunRef, kATEGlyphRunSuite>,
                                            GetCharFeatures, GetCharacterRange};

// ---- Ranges

ASErr GetStart(ATETextRangeRef range, ASInt32* start)
{
    return Host::call(kATETextRangeSuite, "GetStart", [&](Host& host) -> ASErr {
        *required(start) = static_cast<ASInt32>(textValue<PaintState::Range>(host, key(range)).start);
        return kNoErr;
    });
}

ASErr GetEnd(ATETextRangeRef range, ASInt32* end)
{
    return Host::call(kATETextRangeSuite, "GetEnd", [&](Host& host) -> ASErr {
        *required(end) = static_cast<ASInt32>(textValue<PaintState::Range>(host, key(range)).end);
        return kNoErr;
    });
}

// Every assigned feature of `features` replaces that of `run`.
void merge(TextRun& run, TextRun const& features)
{
    // Only features that hold a value overwrite the run's; the text is not among the merged
    // members, so it is kept.
    auto take = [](auto& target, auto const& source) {
        if (source) target = source;
    };
    take(run.fill, features.fill);
    take(run.stroke, features.stroke);
    take(run.fillOn, features.fillOn);
    take(run.strokeOn, features.strokeOn);
    take(run.fillOverprint, features.fillOverprint);
    take(run.strokeOverprint, features.strokeOverprint);
    take(run.width, features.width);
}

// Sets the features of the range's characters. A range always covers whole runs (it is the range of a run), so
// runs keep their ranges; a range that does not, or that lies outside the text, or features with a colour of
// another document, are refused and nothing changes.
ASErr setFeatures(Host& host, ATETextRangeRef range, ATECharFeaturesRef features, bool replace)
{
    auto const& span = textValue<PaintState::Range>(host, key(range));
    TextRun const& values = textValue<PaintState::CharFeatures>(host, key(features)).values;
    ArtRecord& record = *documentsOf(host).art(objectOf(host, key(range)).art);
    // Each colour is converted into the art's document only to check it; the lines have not been
    // touched yet, so a failure there changes nothing.
    for (auto const* color : {&values.fill, &values.stroke})
        if (*color) colorToModel(documentsOf(host), colorToInterface(**color), record.document);

    // The work is done on a copy, so a refusal midway leaves record.lines as it was; the copy is
    // committed only at the end.
    std::vector<TextLine> result = linesOf(record);
    std::size_t offset = 0;
    for (TextLine& line : result) {
        for (TextRun& run : line) {
            std::size_t const start = offset;
            offset += lengthOf(run);
            // With the runs [0,2), [2,3) and [3,5) and the span [3,5), the first two runs lie
            // outside and are skipped.
            if (offset <= span.start || start >= span.end) continue;
            // A run only partly inside the span is refused; for example, the span [1,3) against
            // the run [0,2).
            if (start < span.start || offset > span.end) return kBadParameterErr;
            if (replace) {
                std::string text = std::move(run.text);
                // Replacing takes every feature of `values`, so features unset there become unset
                // on the run; only the text survives.
                run = values;
                run.text = std::move(text);
            } else {
                merge(run, values);
            }
        }
    }
    // A span reaching past the end of the text is refused even when every run it does cover was
    // accepted.
    if (span.end > offset) return kBadParameterErr;
    record.lines = std::move(result);
    return kNoErr;
}

ASErr SetLocalCharFeatures(ATETextRangeRef range, ATECharFeaturesRef features)
{
    return Host::call(kATETextRangeSuite, "SetLocalCharFeatures",
                      [&](Host& host) -> ASErr { return setFeatures(host, range, features, true); });
}

ASErr ReplaceOrAddLocalCharFeatures(ATETextRangeRef range, ATECharFeaturesRef features)
{
    return Host::call(kATETextRangeSuite, "ReplaceOrAddLocalCharFeatures",
                      [&](Host& host) -> ASErr { return setFeatures(host, range, features, false); });
}

ATETextRangeSuite const kATETextRangeTable = {AddRef<PaintState::Range, ATETextRangeRef, kATETextRangeSuite>,
                                              Release<PaintState::Range, ATETextRangeRef, kATETextRangeSuite>,
                                              GetStart,
                                              GetEnd,
                                              SetLocalCharFeatures,
                                              ReplaceOrAddLocalCharFeatures};

// ---- Character features

TextRun& featuresOf(Host& host, ATECharFeaturesRef features)
{
    return textValue<PaintState::CharFeatures>(host, key(features)).values;
}

ASErr Initialize(ATECharFeaturesRef* features)
{
    return Host::call(kATECharFeaturesSuite, "Initialize", [&](Host& host) -> ASErr {
        *required(features) = newObject<ATECharFeaturesRef>(host, 0, PaintState::CharFeatures{});
        return kNoErr;
    });
}

ASErr Clone(ATECharFeaturesRef features, ATECharFeaturesRef* copy)
{
    return Host::call(kATECharFeaturesSuite, "Clone", [&](Host& host) -> ASErr {
        required(copy);
        *copy = newObject<ATECharFeaturesRef>(host, 0, PaintState::CharFeatures{featuresOf(host, features)});
        return kNoErr;
    });
}

// A getter and a setter of one feature, by the feature's member.
template <auto Member, typename Value>
ASErr getFeature(char const* function, ATECharFeaturesRef features, ASBoolean* assigned, Value* value)
{
    return Host::call(kATECharFeaturesSuite, function, [&](Host& host) -> ASErr {
        // Member is a pointer to one of TextRun's optional features.
        auto const& feature = featuresOf(host, features).*Member;
        *required(assigned) = feature.has_value();
        *required(value) = static_cast<Value>(feature.value_or(typename std::decay_t<decltype(feature)>::value_type{}));
        return kNoErr;
    });
}

template <auto Member, typename Value>
ASErr setFeature(char const* function, ATECharFeaturesRef features, Value value)
{
    return Host::call(kATECharFeaturesSuite, function, [&](Host& host) -> ASErr {
        auto& feature = featuresOf(host, features).*Member;
        // Setting always marks the feature assigned; these setters cannot unset a feature.
        feature = static_cast<typename std::decay_t<decltype(feature)>::value_type>(value);
        return kNoErr;
    });
}

template <auto Member>
ASErr getColor(char const* function, ATECharFeaturesRef features, ASBoolean* assigned, ATEApplicationPaintRef* paint)
{
    return Host::call(kATECharFeaturesSuite, function, [&](Host& host) -> ASErr {
        required(assigned);
        *required(paint) = nullptr;
        std::optional<Color> const color = featuresOf(host, features).*Member;
        *assigned = color.has_value();
        if (color) *paint = newObject<ATEApplicationPaintRef>(host, 0, PaintState::ApplicationPaint{*color});
        return kNoErr;
    });
}

template <auto Member>
ASErr setColor(char const* function, ATECharFeaturesRef features, ATEApplicationPaintRef paint)
{
    return Host::call(kATECharFeaturesSuite, function, [&](Host& host) -> ASErr {
        TextRun& target = featuresOf(host, features);
        // The colour is copied out of the paint, so releasing the paint later does not affect the
        // features.
        target.*Member = textValue<PaintState::ApplicationPaint>(host, key(paint)).color;
        return kNoErr;
    });
}

// Entries follow the suite's member order: reference counting, Initialize, Clone, then a getter
// and a setter for each feature.
ATECharFeaturesSuite const kATECharFeaturesTable = {
    AddRef<PaintState::CharFeatures, ATECharFeaturesRef, kATECharFeaturesSuite>,
    Release<PaintState::CharFeatures, ATECharFeaturesRef, kATECharFeaturesSuite>,
    Initialize,
    Clone,
    [](ATECharFeaturesRef f, ASBoolean* a, ASBoolean* v) { return getFeature<&TextRun::fillOn>("GetFill", f, a, v); },
    [](ATECharFeaturesRef f, ASBoolean v) { return setFeature<&TextRun::fillOn>("SetFill", f, v); },
    [](ATECharFeaturesRef f, ASBoolean* a, ASBoolean* v) {
        return getFeature<&TextRun::strokeOn>("GetStroke", f, a, v);
    },
    [](ATECharFeaturesRef f, ASBoolean v) { return setFeature<&TextRun::strokeOn>("SetStroke", f, v); },
    [](ATECharFeaturesRef f, ASBoolean* a, ATEApplicationPaintRef* p) {
        return getColor<&TextRun::fill>("GetFillColor", f, a, p);
    },
    [](ATECharFeaturesRef f, ATEApplicationPaintRef p) { return setColor<&TextRun::fill>("SetFillColor", f, p); },
    [](ATECharFeaturesRef f, ASBoolean* a, ATEApplicationPaintRef* p) {
        return getColor<&TextRun::stroke>("GetStrokeColor", f, a, p);
    },
    [](ATECharFeaturesRef f, ATEApplicationPaintRef p) { return setColor<&TextRun::stroke>("SetStrokeColor", f, p); },
    [](ATECharFeaturesRef f, ASBoolean* a, ASBoolean* v) {
        return getFeature<&TextRun::fillOverprint>("GetFillOverPrint", f, a, v);
    },
    [](ATECharFeaturesRef f, ASBoolean v) { return setFeature<&TextRun::fillOverprint>("SetFillOverPrint", f, v); },
    [](ATECharFeaturesRef f, ASBoolean* a, ASBoolean* v) {
        return getFeature<&TextRun::strokeOverprint>("GetStrokeOverPrint", f, a, v);
    },
    [](ATECharFeaturesRef f, ASBoolean v) {
        return setFeature<&TextRun::strokeOverprint>("SetStrokeOverPrint", f, v);
    },
    [](ATECharFeaturesRef f, ASBoolean* a, AIReal* v) { return getFeature<&TextRun::width>("GetLineWidth", f, a, v); },
    [](ATECharFeaturesRef f, AIReal v) -> ASErr {
        // The negated test refuses negative widths and NaN alike.
        if (!(v >= 0)) return kBadParameterErr;
        return setFeature<&TextRun::width>("SetLineWidth", f, v);
    },
};

ATEApplicationPaintSuite const kATEApplicationPaintTable = {
    AddRef<PaintState::ApplicationPaint, ATEApplicationPaintRef, kATEApplicationPaintSuite>,
    Release<PaintState::ApplicationPaint, ATEApplicationPaintRef, kATEApplicationPaintSuite>};

// ---- Paint between text and art

ASErr GetAIPathStyle(ATECharFeaturesRef features, AIPathStyle* style)
{
    return Host::call(kAIATEPaintSuite, "GetAIPathStyle", [&](Host& host) -> ASErr {
        TextRun const& values = featuresOf(host, features);
        // Features that are unset fall back to false, to kDefaultStrokeWidth, or to the default
        // style's colour.
        AIPathStyle result = defaultPathStyle();
        result.fillPaint = values.fillOn.value_or(false);
        if (values.fill) result.fill.color = colorToInterface(*values.fill);
        result.fill.overprint = values.fillOverprint.value_or(false);
        result.strokePaint = values.strokeOn.value_or(false);
        if (values.stroke) result.stroke.color = colorToInterface(*values.stroke);
        result.stroke.overprint = values.strokeOverprint.value_or(false);
        result.stroke.width = values.width.value_or(kDefaultStrokeWidth);
        *required(style) = result;
        return kNoErr;
    });
}

ASErr GetCharFeaturesOfStyle(AIPathStyle const* style, ATECharFeaturesRef features)
{
    return Host::call(kAIATEPaintSuite, "GetCharFeatures", [&](Host& host) -> ASErr {
        AIPathStyle const& value = *required(style);
        TextRun& target = featuresOf(host, features);
        // The width is checked before anything is written; NaN is refused with negatives.
        if (!(value.stroke.width >= 0)) return kBadParameterErr;
        std::optional<Color> fill;
        std::optional<Color> stroke;
        // Colours are converted only when their paint is on, and before any field of the target is
        // written; a paint that is off leaves the target's colour as it was.
        if (value.fillPaint) fill = colorToModel(documentsOf(host), value.fill.color, 0);
        if (value.strokePaint) stroke = colorToModel(documentsOf(host), value.stroke.color, 0);
        // The on flags, overprints and width are always assigned, unlike the colours.
        target.fillOn = value.fillPaint != 0;
        target.strokeOn = value.strokePaint != 0;
        if (fill) target.fill = fill;
        if (stroke) target.stroke = stroke;
        target.fillOverprint = value.fill.overprint != 0;
        target.strokeOverprint = value.stroke.overprint != 0;
        target.width = value.stroke.width;
        return kNoErr;
    });
}

ASErr GetAIColor(ATEApplicationPaintRef paint, AIColor* color)
{
    return Host::call(kAIATEPaintSuite, "GetAIColor", [&](Host& host) -> ASErr {
        *required(color) = colorToInterface(textValue<PaintState::ApplicationPaint>(host, key(paint)).color);
        return kNoErr;
    });
}

ASErr GetATEApplicationPaint(AIColor const* color, ATEApplicationPaintRef* paint)
{
    return Host::call(kAIATEPaintSuite, "GetATEApplicationPaint", [&](Host& host) -> ASErr {
        required(paint);
        Color const model = colorToModel(documentsOf(host), *required(color), 0);
        *paint = newObject<ATEApplicationPaintRef>(host, 0, PaintState::ApplicationPaint{model});
        return kNoErr;
    });
}

AIATEPaintSuite const kAIATEPaintTable = {GetAIPathStyle, GetCharFeaturesOfStyle, GetAIColor, GetATEApplicationPaint};

void install(Host& host)
{
    // Ten tables are registered; add throws if any of these suites already has a real
    // implementation.
    host.suites().add(kAITextFrameSuite, kAITextFrameSuiteVersion, &kTextFrameTable);
    host.suites().add(kAIATEPaintSuite, kAIATEPaintSuiteVersion, &kAIATEPaintTable);
    host.suites().add(kATETextFrameSuite, kATETextFrameSuiteVersion, &kATETextFrameTable);
    host.suites().add(kATETextLinesIteratorSuite, kATETextLinesIteratorSuiteVersion, &kATETextLinesIteratorTable);
    host.suites().add(kATETextLineSuite, kATETextLineSuiteVersion, &kATETextLineTable);
    host.suites().add(kATEGlyphRunsIteratorSuite, kATEGlyphRunsIteratorSuiteVersion, &kATEGlyphRunsIteratorTable);
    host.suites().add(kATEGlyphRunSuite, kATEGlyphRunSuiteVersion, &kATEGlyphRunTable);
    host.suites().add(kATETextRangeSuite, kATETextRangeSuiteVersion, &kATETextRangeTable);
    host.suites().add(kATECharFeaturesSuite, kATECharFeaturesSuiteVersion, &kATECharFeaturesTable);
    host.suites().add(kATEApplicationPaintSuite, kATEApplicationPaintSuiteVersion, &kATEApplicationPaintTable);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace

} // namespace Nimbrel::HostSim::PaintSuites
