// The references of the text engine's objects: text frames, their lines, the glyph runs of a line, character
// ranges, character features and application paints, and the iterators over lines and runs. Each is
// reference-counted by its own suite (AddRef, Release): whoever is handed a reference owns it. A reference to
// text whose object was disposed of goes stale; the engine answers it with kBadParameterErr.
#pragma once

typedef struct _t_ATETextFrame* ATETextFrameRef;
typedef struct _t_ATETextLinesIterator* ATETextLinesIteratorRef;
typedef struct _t_ATETextLine* ATETextLineRef;
typedef struct _t_ATEGlyphRunsIterator* ATEGlyphRunsIteratorRef;
typedef struct _t_ATEGlyphRun* ATEGlyphRunRef;
typedef struct _t_ATETextRange* ATETextRangeRef;
typedef struct _t_ATECharFeatures* ATECharFeaturesRef;
typedef struct _t_ATEApplicationPaint* ATEApplicationPaintRef;
