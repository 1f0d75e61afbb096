// The text engine's suites (HOSTSDK_ATE_SUITES in HostSDK/SuiteCatalog.h), each with its function list like
// every other suite (HostSDK/SuiteMacros.h). A list stays empty until the plug-in comes to use the suite.
#pragma once

#include "HostSDK/ATETypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

// The suites of the text objects the plug-in walks (frames, lines, glyph runs, ranges, character features,
// application paints): references are counted with AddRef and Release (HostSDK/ATETypes.h); iterators start
// at their first item and answer with IsNotDone whether Item is valid. A character features object holds each
// feature either assigned (with a value) or not assigned; Get functions tell which through `assigned`, and an
// unassigned colour comes back as a null paint. Setting a range's local features replaces them entirely
// (SetLocalCharFeatures) or changes only the features assigned in the given object
// (ReplaceOrAddLocalCharFeatures). Stale references and bad arguments answer kBadParameterErr.
#define HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, Ref) \
    X(AddRef, (Ref ref)) \
    X(Release, (Ref ref))
// Iterator suites start with the two reference functions, so an iterator is counted like the
// objects it yields. A walk calls IsNotDone first and reads Item only while it answers true, then
// moves on with Next; for example, a lines iterator over a three-line frame yields three items
// before IsNotDone turns false.
#define HOSTSDK_ATE_ITERATOR_FUNCTIONS(X, Ref, ItemRef) \
    HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, Ref) \
    X(IsNotDone, (Ref iterator, ASBoolean* notDone)) \
    X(Next, (Ref iterator)) \
    X(Item, (Ref iterator, ItemRef* item))

// Paints only need counting here: a paint that GetFillColor or GetStrokeColor hands back is let go
// through this suite's Release.
#define ATEApplicationPaintSuite_FUNCTIONS(X) HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, ATEApplicationPaintRef)
// Expands to nothing: the plug-in calls no function of this suite, so its list stays empty, as do
// the other lists defined with no entries below.
#define ATECompFontSuite_FUNCTIONS(X)
#define ATECompFontClassSuite_FUNCTIONS(X)
#define ATECompFontClassSetSuite_FUNCTIONS(X)
#define ATECompFontComponentSuite_FUNCTIONS(X)
#define ATECompFontSetSuite_FUNCTIONS(X)
// A glyph run leads to its character features, which are read for fill and stroke, and to its
// character range, which is where changed features are written back.
#define ATEGlyphRunSuite_FUNCTIONS(X) \
    HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, ATEGlyphRunRef) \
    X(GetCharFeatures, (ATEGlyphRunRef run, ATECharFeaturesRef* features)) \
    X(GetCharacterRange, (ATEGlyphRunRef run, ATETextRangeRef* range))
// Yields ATEGlyphRunRef items, with the shared AddRef, Release, IsNotDone, Next and Item entries.
#define ATEGlyphRunsIteratorSuite_FUNCTIONS(X) HOSTSDK_ATE_ITERATOR_FUNCTIONS(X, ATEGlyphRunsIteratorRef, ATEGlyphRunRef)
#define ATEMojiKumiSuite_FUNCTIONS(X)
#define ATEMojiKumiSetSuite_FUNCTIONS(X)
// The text walk starts here: the frame from the Text Frame suite's GetATETextFrame, then its lines
// iterator, then each line's glyph runs iterator, then each run's features and range.
#define ATETextFrameSuite_FUNCTIONS(X) \
    HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, ATETextFrameRef) \
    X(GetTextLinesIterator, (ATETextFrameRef frame, ATETextLinesIteratorRef* lines))
#define ATETextFramesIteratorSuite_FUNCTIONS(X)
// Gives the glyph runs iterator of one line, the step between a lines iterator item and the runs.
#define ATETextLineSuite_FUNCTIONS(X) \
    HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, ATETextLineRef) \
    X(GetVisualGlyphRunsIterator, (ATETextLineRef line, ATEGlyphRunsIteratorRef* runs))
// Yields ATETextLineRef items for the frame's lines.
#define ATETextLinesIteratorSuite_FUNCTIONS(X) HOSTSDK_ATE_ITERATOR_FUNCTIONS(X, ATETextLinesIteratorRef, ATETextLineRef)
#define ATETextResourcesSuite_FUNCTIONS(X)
#define ATEApplicationTextResourcesSuite_FUNCTIONS(X)
#define ATEDocumentTextResourcesSuite_FUNCTIONS(X)
#define ATEVersionInfoSuite_FUNCTIONS(X)
// The array suites carry no functions, since no array-valued feature is read or set.
#define ATEArrayApplicationPaintRefSuite_FUNCTIONS(X)
#define ATEArrayRealSuite_FUNCTIONS(X)
#define ATEArrayBoolSuite_FUNCTIONS(X)
#define ATEArrayIntegerSuite_FUNCTIONS(X)
#define ATEArrayLineCapTypeSuite_FUNCTIONS(X)
#define ATEArrayFigureStyleSuite_FUNCTIONS(X)
#define ATEArrayLineJoinTypeSuite_FUNCTIONS(X)
#define ATEArrayWariChuJustificationSuite_FUNCTIONS(X)
#define ATEArrayStyleRunAlignmentSuite_FUNCTIONS(X)
#define ATEArrayAutoKernTypeSuite_FUNCTIONS(X)
#define ATEArrayBaselineDirectionSuite_FUNCTIONS(X)
#define ATEArrayLanguageSuite_FUNCTIONS(X)
#define ATEArrayFontCapsOptionSuite_FUNCTIONS(X)
#define ATEArrayFontBaselineOptionSuite_FUNCTIONS(X)
#define ATEArrayFontOpenTypePositionOptionSuite_FUNCTIONS(X)
#define ATEArrayUnderlinePositionSuite_FUNCTIONS(X)
#define ATEArrayStrikethroughPositionSuite_FUNCTIONS(X)
#define ATEArrayParagraphJustificationSuite_FUNCTIONS(X)
#define ATEArrayArrayRealSuite_FUNCTIONS(X)
#define ATEArrayBurasagariTypeSuite_FUNCTIONS(X)
#define ATEArrayPreferredKinsokuOrderSuite_FUNCTIONS(X)
#define ATEArrayKinsokuRefSuite_FUNCTIONS(X)
#define ATEArrayMojiKumiRefSuite_FUNCTIONS(X)
#define ATEArrayMojiKumiSetRefSuite_FUNCTIONS(X)
#define ATEArrayTabStopsRefSuite_FUNCTIONS(X)
#define ATEArrayLeadingTypeSuite_FUNCTIONS(X)
#define ATEArrayFontRefSuite_FUNCTIONS(X)
#define ATEArrayGlyphIDSuite_FUNCTIONS(X)
#define ATEArrayRealPointSuite_FUNCTIONS(X)
#define ATEArrayRealMatrixSuite_FUNCTIONS(X)
#define ATEArrayParagraphDirectionSuite_FUNCTIONS(X)
#define ATEArrayJustificationMethodSuite_FUNCTIONS(X)
#define ATEArrayKashidaWidthSuite_FUNCTIONS(X)
#define ATEArrayKashidasSuite_FUNCTIONS(X)
#define ATEArrayDirOverrideSuite_FUNCTIONS(X)
#define ATEArrayDigitSetSuite_FUNCTIONS(X)
#define ATEArrayDiacVPosSuite_FUNCTIONS(X)
// Each Get reports through `assigned` whether the feature holds a value at all, so a false
// `assigned` is not the same as the feature being off. A Set assigns the feature in that object
// only; nothing reaches the text until the object is applied to a range. For example, an object
// with only the fill colour set, given to ReplaceOrAddLocalCharFeatures, changes the fill colour
// and leaves stroke and line width as they were, while SetLocalCharFeatures would replace every
// local feature of the range with that one.
#define ATECharFeaturesSuite_FUNCTIONS(X) \
    HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, ATECharFeaturesRef) \
    X(Initialize, (ATECharFeaturesRef* features)) \
    X(Clone, (ATECharFeaturesRef features, ATECharFeaturesRef* copy)) \
    X(GetFill, (ATECharFeaturesRef features, ASBoolean* assigned, ASBoolean* on)) \
    X(SetFill, (ATECharFeaturesRef features, ASBoolean on)) \
    X(GetStroke, (ATECharFeaturesRef features, ASBoolean* assigned, ASBoolean* on)) \
    X(SetStroke, (ATECharFeaturesRef features, ASBoolean on)) \
    X(GetFillColor, (ATECharFeaturesRef features, ASBoolean* assigned, ATEApplicationPaintRef* paint)) \
    X(SetFillColor, (ATECharFeaturesRef features, ATEApplicationPaintRef paint)) \
    X(GetStrokeColor, (ATECharFeaturesRef features, ASBoolean* assigned, ATEApplicationPaintRef* paint)) \
    X(SetStrokeColor, (ATECharFeaturesRef features, ATEApplicationPaintRef paint)) \
    X(GetFillOverPrint, (ATECharFeaturesRef features, ASBoolean* assigned, ASBoolean* overprint)) \
    X(SetFillOverPrint, (ATECharFeaturesRef features, ASBoolean overprint)) \
    X(GetStrokeOverPrint, (ATECharFeaturesRef features, ASBoolean* assigned, ASBoolean* overprint)) \
    X(SetStrokeOverPrint, (ATECharFeaturesRef features, ASBoolean overprint)) \
    X(GetLineWidth, (ATECharFeaturesRef features, ASBoolean* assigned, AIReal* width)) \
    X(SetLineWidth, (ATECharFeaturesRef features, AIReal width))
// Style, inspector, font, glyph, story and spelling suites stay empty as well.
#define ATECharInspectorSuite_FUNCTIONS(X)
#define ATECharStyleSuite_FUNCTIONS(X)
#define ATECharStylesSuite_FUNCTIONS(X)
#define ATECharStylesIteratorSuite_FUNCTIONS(X)
#define ATEFindSuite_FUNCTIONS(X)
#define ATEFontSuite_FUNCTIONS(X)
#define ATEGlyphSuite_FUNCTIONS(X)
#define ATEGlyphsSuite_FUNCTIONS(X)
#define ATEGlyphsIteratorSuite_FUNCTIONS(X)
#define ATEKinsokuSuite_FUNCTIONS(X)
#define ATEKinsokuSetSuite_FUNCTIONS(X)
#define ATEParaFeaturesSuite_FUNCTIONS(X)
#define ATEParagraphSuite_FUNCTIONS(X)
#define ATEParagraphsIteratorSuite_FUNCTIONS(X)
#define ATEParaInspectorSuite_FUNCTIONS(X)
#define ATEParaStyleSuite_FUNCTIONS(X)
#define ATEParaStylesSuite_FUNCTIONS(X)
#define ATEParaStylesIteratorSuite_FUNCTIONS(X)
#define ATESpellSuite_FUNCTIONS(X)
#define ATEStoriesSuite_FUNCTIONS(X)
#define ATEStorySuite_FUNCTIONS(X)
#define ATETabStopSuite_FUNCTIONS(X)
#define ATETabStopsSuite_FUNCTIONS(X)
#define ATETabStopsIteratorSuite_FUNCTIONS(X)
// GetStart and GetEnd give the range's character offsets; the two setters apply a features object
// to those characters, one replacing and one merging as described above.
#define ATETextRangeSuite_FUNCTIONS(X) \
    HOSTSDK_ATE_REFERENCE_FUNCTIONS(X, ATETextRangeRef) \
    X(GetStart, (ATETextRangeRef range, ASInt32* start)) \
    X(GetEnd, (ATETextRangeRef range, ASInt32* end)) \
    X(SetLocalCharFeatures, (ATETextRangeRef range, ATECharFeaturesRef features)) \
    X(ReplaceOrAddLocalCharFeatures, (ATETextRangeRef range, ATECharFeaturesRef features))
// The remaining iterators and ranges suites carry no functions.
#define ATETextRangesSuite_FUNCTIONS(X)
#define ATETextRangesIteratorSuite_FUNCTIONS(X)
#define ATETextRunsIteratorSuite_FUNCTIONS(X)
#define ATEWordsIteratorSuite_FUNCTIONS(X)
#define ATEArrayLineSuite_FUNCTIONS(X)
#define ATEArrayComposerEngineSuite_FUNCTIONS(X)

// Ignores the version and pastes the catalog name into the suite name, so the entry TextFrame
// defines ATETextFrameSuite with ATETextFrameSuite_FUNCTIONS above; every entry in
// HOSTSDK_ATE_SUITES therefore needs a list of that name here, even an empty one.
#define HOSTSDK_DEFINE_ATE_SUITE(name, version) HOSTSDK_DEFINE_SUITE(ATE##name##Suite)
// Defines one suite per catalog entry; the helper is undefined right after so that it is not
// visible beyond this header.
HOSTSDK_ATE_SUITES(HOSTSDK_DEFINE_ATE_SUITE)
#undef HOSTSDK_DEFINE_ATE_SUITE
