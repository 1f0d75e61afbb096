// Every suite the host offers to this plug-in interface: its struct, the process-wide pointer through which the
// plug-in calls it, its name and its version. From these lists come the constants kSuite and kSuiteVersion
// (for example kAINotifierSuite, "AI Notifier Suite", and kAINotifierSuiteVersion, 1004), a forward
// declaration of each struct and one pointer per suite, null while the suite is not acquired.
// The struct of a suite is defined by its own header (HostSDK/<Suite>.h, see HostSDK/SuiteMacros.h); the
// text-engine suites are defined together in HostSDK/ATESuites.h.
// A new suite gets a line here, a header of its own and a line in HostSDK/AllSuites.h.
#pragma once

#include "HostSDK/ASTypes.h"

// X(struct, pointer, name, version)
#define HOSTSDK_BASIC_SUITES(X)                                                                          \
    X(SPAccessSuite, sSPAccess, "SP Access Suite", 3)                                                    \
    X(SPPluginsSuite, sSPPlugins, "SP Plug-ins Suite", 4)                                                \
    X(AINotifierSuite, sAINotifier, "AI Notifier Suite", 1004)                                           \
    X(AIContextSuite, sAIAppContext, "AI Context Suite", 1010)                                           \
    X(AIUserSuite, sAIUser, "AI User Suite", 1019)                                                       \
    X(AIFilePathSuite, sAIFilePath, "AI File Path Suite", 1008)                                          \
    X(AIFoldersSuite, sAIFolders, "AI Folders Suite", 1005)

// Same X(struct, pointer, name, version) form as the basic list, and expanded the same way below.
// Each entry becomes a forward-declared struct, a name constant, a version constant and a null
// pointer. For example, X(AIArtSuite, sAIArt, "AI Art Suite", 1021) yields kAIArtSuite equal to
// "AI Art Suite", kAIArtSuiteVersion equal to 1021, and AIArtSuite const* sAIArt starting at
// nullptr. The name and version form the pair that the basic suite's AcquireSuite takes. A struct
// or pointer named in two entries, in this list or any other, defines the same inline variable
// twice and does not compile.
#define HOSTSDK_AI_SUITES(X)                                                                             \
    X(AIAnnotatorSuite, sAIAnnotator, "AI Annotator Suite", 1006)                                        \
    X(AIAnnotatorDrawerSuite, sAIAnnotatorDrawer, "AI Annotator Drawer Suite", 1008)                     \
    X(AIApplicationSuite, sAIApplication, "AI Application Suite", 1003)                                  \
    X(AIArraySuite, sAIArray, "AI Array Suite", 1006)                                                    \
    X(AIArtSuite, sAIArt, "AI Art Suite", 1021)                                                          \
    X(AIArtboardSuite, sAIArtboard, "AI Artboard Suite", 1004)                                           \
    X(AIArtStyleSuite, sAIArtStyle, "AI Art Style Suite", 1008)                                          \
    X(AIArtStyleParserSuite, sAIArtStyleParser, "AI Art Style Parser Suite", 1009)                       \
    X(AIAssertionSuite, sAIAssertion, "AI Assertion Suite", 1001)                                        \
    X(AIATEPaintSuite, sAIATEPaint, "AIATE Paint Suite", 1003)                                           \
    X(AIBlendStyleSuite, sAIBlendStyleSuite, "AI Blend Style Suite", 1005)                               \
    X(AIBlockSuite, sAIBlock, "AI Block Suite", 1004)                                                    \
    X(AIColorSpaceSuite, sAIColorSpace, "AI Color Space Suite", 1007)                                    \
    X(AICustomColorSuite, sAICustomColor, "AI Custom Color Suite", 1008)                                 \
    X(AIDictionarySuite, sAIDictionary, "AI Dictionary Suite", 1010)                                     \
    X(AIDictionaryIteratorSuite, sAIDictionaryIterator, "AI Dictionary Iterator Suite", 1005)            \
    X(AIDocumentSuite, sAIDocument, "AI Document Suite", 1019)                                           \
    X(AIDocumentListSuite, sAIDocumentList, "AI Document List Suite", 1011)                              \
    X(AIDocumentViewSuite, sAIDocumentView, "AI Document View Suite", 1015)                              \
    X(AIFileFormatSuite, sAIFileFormat, "AI File Format Suite", 1015)                                    \
    X(AIFOConversionSuite, sAIFOConversion, "AI FO Conversion Suite", 1004)                              \
    X(AIGradientSuite, sAIGradient, "AI Gradient Suite", 1009)                                           \
    X(AILayerSuite, sAILayer, "AI Layer Suite", 1013)                                                    \
    X(AIMenuSuite, sAIMenu, "AI Menu Suite", 1011)                                                       \
    X(AIPathSuite, sAIPath, "AI Path Suite", 1012)                                                       \
    X(AIPathStyleSuite, sAIPathStyle, "AI Path Style Suite", 1014)                                       \
    X(AIPlacedSuite, sAIPlaced, "AI Placed Suite", 1010)                                                 \
    X(AIPreferenceSuite, sAIPreference, "AI Preference Suite", 1007)                                     \
    X(AIRasterSuite, sAIRaster, "AI Raster Suite", 1010)                                                 \
    X(AISwatchListSuite, sAISwatchList, "AI Swatch List Suite", 1007)                                    \
    X(AITextFrameSuite, sAITextFrame, "AI Text Frame Suite", 1004)                                       \
    X(AITimerSuite, sAITimer, "AI Timer Suite", 1005)                                                    \
    X(AIUnicodeStringSuite, sAIUnicodeString, "AI Unicode String Suite", 1009)                           \
    X(SPBlocksSuite, sSPBlocks, "SP Blocks Suite", 2)

// Suites a plug-in acquires only for a moment, outside its start-up set (no stub stands in for them).
#define HOSTSDK_ON_DEMAND_SUITES(X)                                                                      \
    X(SPSuitesSuite, sSPSuites, "SP Suites Suite", 2)

// The text-engine suites: X(name, version) stands for the struct ATE<name>Suite, the pointer s<name> and the
// suite name "ATE <name> Suite".
#define HOSTSDK_ATE_SUITES(X)                                                                            \
    X(ApplicationPaint, 1) X(CompFont, 1) X(CompFontClass, 1) X(CompFontClassSet, 1)                     \
    X(CompFontComponent, 1) X(CompFontSet, 1) X(GlyphRun, 2) X(GlyphRunsIterator, 1) X(MojiKumi, 1)      \
    X(MojiKumiSet, 1) X(TextFrame, 101) X(TextFramesIterator, 1) X(TextLine, 2) X(TextLinesIterator, 1)  \
    X(TextResources, 1) X(ApplicationTextResources, 1) X(DocumentTextResources, 101) X(VersionInfo, 1)   \
    X(ArrayApplicationPaintRef, 1) X(ArrayReal, 1) X(ArrayBool, 1) X(ArrayInteger, 1)                    \
    X(ArrayLineCapType, 1) X(ArrayFigureStyle, 1) X(ArrayLineJoinType, 1)                                \
    X(ArrayWariChuJustification, 1) X(ArrayStyleRunAlignment, 1) X(ArrayAutoKernType, 1)                 \
    X(ArrayBaselineDirection, 1) X(ArrayLanguage, 1) X(ArrayFontCapsOption, 1)                           \
    X(ArrayFontBaselineOption, 1) X(ArrayFontOpenTypePositionOption, 1) X(ArrayUnderlinePosition, 1)     \
    X(ArrayStrikethroughPosition, 1) X(ArrayParagraphJustification, 1) X(ArrayArrayReal, 1)              \
    X(ArrayBurasagariType, 1) X(ArrayPreferredKinsokuOrder, 1) X(ArrayKinsokuRef, 1)                     \
    X(ArrayMojiKumiRef, 1) X(ArrayMojiKumiSetRef, 1) X(ArrayTabStopsRef, 1) X(ArrayLeadingType, 1)       \
    X(ArrayFontRef, 1) X(ArrayGlyphID, 1) X(ArrayRealPoint, 1) X(ArrayRealMatrix, 1)                     \
    X(ArrayParagraphDirection, 1) X(ArrayJustificationMethod, 1) X(ArrayKashidaWidth, 1)                 \
    X(ArrayKashidas, 1) X(ArrayDirOverride, 1) X(ArrayDigitSet, 1) X(ArrayDiacVPos, 1)                   \
    X(CharFeatures, 102) X(CharInspector, 102) X(CharStyle, 1) X(CharStyles, 1)                          \
    X(CharStylesIterator, 1) X(Find, 101) X(Font, 1) X(Glyph, 1) X(Glyphs, 1) X(GlyphsIterator, 1)       \
    X(Kinsoku, 1) X(KinsokuSet, 1) X(ParaFeatures, 101) X(Paragraph, 1) X(ParagraphsIterator, 1)         \
    X(ParaInspector, 101) X(ParaStyle, 1) X(ParaStyles, 1) X(ParaStylesIterator, 1) X(Spell, 102)        \
    X(Stories, 1) X(Story, 1) X(TabStop, 1) X(TabStops, 1) X(TabStopsIterator, 1) X(TextRange, 1)        \
    X(TextRanges, 1) X(TextRangesIterator, 1) X(TextRunsIterator, 1) X(WordsIterator, 1)                 \
    X(ArrayLine, 1) X(ArrayComposerEngine, 1)

// Declares one suite from one list entry. The struct is only forward-declared, so a pointer to it
// can exist before the suite's own header defines it. Because the variables are inline, every
// translation unit that includes this header shares one name constant, one version constant and
// one pointer, so a pointer set once is seen by all code. Each pointer starts null, and callers
// check it before use, as the text-engine wrapper's suite() and AppContext do. Each expansion ends
// in its own semicolon, so the lists need no separator between entries.
#define HOSTSDK_DECLARE_SUITE(Suite, pointer, name, version)                                             \
    struct Suite;                                                                                        \
    inline constexpr char k##Suite[] = name;                                                             \
    inline constexpr ASInt32 k##Suite##Version = version;                                                \
    inline Suite const* pointer = nullptr;

// Adapts a two-argument text-engine entry to the four-argument form by token pasting and
// stringizing. X(GlyphRun, 2) gives struct ATEGlyphRunSuite, and kATEGlyphRunSuite equal to "ATE
// GlyphRun Suite" (three adjacent literals joined into one). It also gives
// kATEGlyphRunSuiteVersion equal to 2 and the pointer sGlyphRun, which is the name ATEText's
// suitePointer specializations return. The pointer name has no ATE prefix, so X(TextFrame, 101)
// gives sTextFrame, a different variable from sAITextFrame in the AI list.
#define HOSTSDK_DECLARE_ATE_SUITE(name, version)                                                         \
    HOSTSDK_DECLARE_SUITE(ATE##name##Suite, s##name, "ATE " #name " Suite", version)

// Each list is expanded once into namespace-scope declarations, so a suite added to any list is
// declared here with no other change. The text-engine list goes through its adapter because its
// entries carry two arguments, not four. The two declaring macros are undefined right after, so
// they do not leak into files that include this header. The list macros stay defined, so other
// code can expand them again with a different X.
HOSTSDK_BASIC_SUITES(HOSTSDK_DECLARE_SUITE)
HOSTSDK_AI_SUITES(HOSTSDK_DECLARE_SUITE)
HOSTSDK_ON_DEMAND_SUITES(HOSTSDK_DECLARE_SUITE)
HOSTSDK_ATE_SUITES(HOSTSDK_DECLARE_ATE_SUITE)

#undef HOSTSDK_DECLARE_ATE_SUITE
#undef HOSTSDK_DECLARE_SUITE
