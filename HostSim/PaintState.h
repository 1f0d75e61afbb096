// The simulated host's paint and text objects that live beside the documents: the art styles it hands out,
// style parsers with their fields, swatch references, the colour spaces of images, the text engine's objects,
// and the path style values that the document form does not carry (dash, caps, joins, miter limit, even-odd,
// lock-clip and resolution) with the overprints of art style fields.
// The suites over it (HostSim/private/PaintSuites*.cpp, TextSuites.cpp) read and write the paint of the
// documents themselves (HostSim/Documents.h), so a fixture dump shows every change they made.
// Ownership: objects counted by reference (colour spaces, text objects) live until their last reference is
// given back; parsers until they are disposed of; art styles until the host goes. Tests read the live counts
// to prove that every reference was given back.
#pragma once

#include "HostSDK/AIArtStyleParserSuite.h"
#include "HostSDK/AIColorSpaceSuite.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/AISwatchListSuite.h"
#include "HostSDK/ATETypes.h"
#include "HostSim/HandleTable.h"
#include "HostSim/Host.h"
#include "HostSim/Paint.h"

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Nimbrel::HostSim {

class PaintState : public Service {
public:
    // ---- Art styles and their parsers
    // One paint field of a style with the overprint the document form does not keep.
    struct Field {
        StyleField paint;
        bool overprint = false;
    };
    using Style = std::vector<Field>; // topmost field first
    struct Parser {
        Style fields;
        // Raised by every parse: fields handed out before belong to an earlier parse.
        std::size_t generation = 0;
    };
    struct FieldReference {
        AIStyleParser parser;
        std::size_t generation;
        std::size_t index;
    };
    HandleTable<AIArtStyleHandle, Style> styles;
    HandleTable<AIStyleParser, Parser> parsers;
    HandleTable<AIParserPaintField, FieldReference> fields;
    // Overprints of the art style fields of an object, parallel to its appearance.
    std::map<Handle, std::vector<bool>> styleOverprints;

    // ---- Path style values beyond the document form, per object
    struct PathExtras {
        AIDashStyle dash{};
        AILineCap cap = kAIButtCap;
        AILineJoin join = kAIMiterJoin;
        AIReal miterLimit = 4;
        bool lockClip = false;
        bool evenodd = false;
        AIReal resolution = 800;
    };
    std::map<Handle, PathExtras> pathExtras;

    // ---- Swatches: a reference names one place in a document's swatch list
    struct SwatchPlace {
        Handle document;
        std::size_t index;
    };
    HandleTable<AISwatchRef, SwatchPlace> swatches;

    // ---- Colour spaces of images
    struct ColorSpace {
        AIColorSpaceFamily family = kAIColorSpaceFamilyGray;
        std::size_t components = 1;
        std::vector<std::string> colorants; // separation and DeviceN only
        int references = 1;
    };
    HandleTable<AIColorSpaceHandle, ColorSpace> colorSpaces;

    // ---- The text engine's objects. Lines, runs and iterators name their place by index, ranges by
    // character offsets; all go stale with their text object.
    struct CharFeatures {
        TextRun values; // its text is not used
    };
    struct Frame {};
    struct LinesIterator {
        std::size_t line = 0;
    };
    struct Line {
        std::size_t line = 0;
    };
    struct RunsIterator {
        std::size_t line = 0;
        std::size_t run = 0;
    };
    struct Run {
        std::size_t line = 0;
        std::size_t run = 0;
    };
    struct Range {
        std::size_t start = 0;
        std::size_t end = 0;
    };
    struct ApplicationPaint {
        Color color;
    };
    struct TextObject {
        // The text art the object belongs to; 0 for features and paints.
        Handle art = 0;
        std::variant<Frame, LinesIterator, Line, RunsIterator, Run, Range, CharFeatures, ApplicationPaint> value;
        int references = 1;
    };
    HandleTable<void*, TextObject> textObjects;

    // ---- Counters for tests
    std::size_t liveParsers() const { return parsers.size(); }
    std::size_t liveColorSpaces() const { return colorSpaces.size(); }
    std::size_t liveTextObjects() const { return textObjects.size(); }
};

} // namespace Nimbrel::HostSim
