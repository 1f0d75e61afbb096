/*
 * Renders one open document as a single-page PDF using the qpdf library, with each layer as an
 * optional content group, and can write that PDF to a file. render walks the layers from bottom to
 * top. It brackets each layer in a marked-content section tied to the layer's group, collects the
 * objects to paint and hands them to PageContent. PageContent appends path and colour operators to
 * one content stream and gathers the colour spaces those operators name; each object is drawn only
 * as rectangles of its bounds. The content, the layer properties and the colour spaces then go
 * into the page resources, and the groups and their visibility go into the catalogue before
 * everything is serialized to memory.
 */
#include "HostSim/PdfWriter.h"

#include "HostSim/private/FileWriting.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace Nimbrel::HostSim {

namespace {

// A number as PDF text: at most four decimals, no trailing zeros. A number that is not finite, or too large for
// the text, is refused (PdfWriteError) rather than written as something no reader takes.
std::string number(double value)
{
    char buffer[64];
    // Fixed notation with four decimals, so 0.5 gives "0.5000" and 3 gives "3.0000" before
    // trimming; PDF has no exponent form, so scientific notation could not be used.
    auto const [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (!std::isfinite(value) || error != std::errc()) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", value);
        throw PdfWriteError(std::string("the number ") + shown + " cannot be written in a PDF");
    }
    // Trimming only runs when a point is present, so the zeros of "100" are kept. "3.0000" loses
    // its zeros, then the bare point, leaving "3".
    std::string text(buffer, end);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative such as -0.00001 prints as "-0.0000" and trims to "-0", which is written as
    // plain "0".
    return text == "-0" ? "0" : text;
}

std::string numbers(std::initializer_list<double> values)
{
    std::string text;
    // Numbers are joined with single spaces, as operands of one operator: {1, 2.5} gives "1 2.5".
    for (double const value : values) text += (text.empty() ? "" : " ") + number(value);
    return text;
}

QPDFObjectHandle numberArray(std::vector<double> const& values)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    // Each item goes through number(), so array entries get the same rounding and the same refusal
    // of non-finite values as the content stream.
    for (double const value : values) array.appendItem(QPDFObjectHandle::newReal(number(value)));
    return array;
}

// Clamps to 0–1. This is used for gray and ink tints, where a value outside that range would not
// be a valid colour component.
double fraction(double value) { return std::clamp(value, 0.0, 1.0); }

// The name object of a colorant. The library writes each byte that a name may not hold as itself (delimiters,
// white space, bytes outside "!" to "~") as "#" and its two hex digits, but a "#" as it is, which a reader takes
// for the start of such an escape: the "#" is handed over escaped already. A NUL byte, which no name can hold,
// is refused (PdfWriteError naming the colour).
QPDFObjectHandle colorantName(std::string const& colorant)
{
    if (colorant.find('\0') != std::string::npos) {
        std::string shown;
        for (char const c : colorant) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        throw PdfWriteError("the colour \"" + shown + "\" cannot be named in a PDF: a name cannot hold a NUL byte");
    }
    // The library's handling of "#" is probed once for the process. The escape is added only when
    // the library would leave "#" bare, so it is never doubled: "Ink#1" becomes "/Ink#231".
    static bool const hashWrittenAsItIs = QPDFObjectHandle::newName("/#").unparse() == "/#";
    std::string name = "/";
    for (char const c : colorant) name += c == '#' && hashWrittenAsItIs ? std::string("#23") : std::string(1, c);
    return QPDFObjectHandle::newName(name);
}

// The page content of one document and the resources it names.
class PageContent {
public:
    explicit PageContent(Documents const& documents) : mDocuments(documents) {}

    // The property name must match a key of the page's /Properties dictionary, which render fills
    // with the same "OC<index>" name.
    void beginLayer(std::string const& propertyName) { mContent += "/OC /" + propertyName + " BDC\n"; }
    void endLayer() { mContent += "EMC\n"; }

    // The object's fill and stroke, or its art style's fields, or its text runs' paint, over its outline: the
    // rectangle of its bounds, or for a compound path the rectangles of its parts, filled even-odd.
    void paint(ArtRecord const& art, std::vector<Rect> const& outline)
    {
        // With no rectangles there is nothing to paint. This also covers an object without bounds
        // and a compound path whose parts have none.
        if (outline.empty()) return;
        // A missing width counts as 1. It applies only where a stroke is painted, and stroke
        // fields may override it with their own width.
        double const width = art.width.value_or(1.0);
        if (art.appearance) {
            // Topmost field first: the bottom one is painted first.
            for (auto field = art.appearance->rbegin(); field != art.appearance->rend(); ++field) {
                if (field->isStroke)
                    paintPath(outline, std::nullopt, field->color, field->width.value_or(width));
                else
                    paintPath(outline, field->color, std::nullopt, width);
            }
        } else if (art.lines) {
            for (TextLine const& line : *art.lines) {
                for (TextRun const& run : line) {
                    // An unset on-flag counts as on, so a run with a fill colour and no fillOn
                    // flag is filled. Each run paints the whole outline again with its own
                    // colours.
                    std::optional<Color> fill = run.fillOn.value_or(true) ? run.fill : std::nullopt;
                    std::optional<Color> stroke = run.strokeOn.value_or(true) ? run.stroke : std::nullopt;
                    paintPath(outline, fill, stroke, run.width.value_or(width));
                }
            }
        } else {
            paintPath(outline, art.fill, art.stroke, width);
        }
    }

    std::string const& text() const { return mContent; }
    QPDFObjectHandle colorSpaces() const { return mColorSpaces; }

private:
    void paintPath(std::vector<Rect> const& outline, std::optional<Color> const& fill,
                   std::optional<Color> const& stroke, double width)
    {
        // The depth starts at 0 here; only the gradient case raises it.
        std::optional<std::string> const fillOperators = fill ? colorOperators(*fill, false, 0) : std::nullopt;
        std::optional<std::string> const strokeOperators = stroke ? colorOperators(*stroke, true, 0) : std::nullopt;
        // A path with neither a fill nor a stroke to paint adds nothing, not even an empty q/Q
        // pair.
        if (!fillOperators && !strokeOperators) return;
        // q and Q save and restore the graphics state, so this object's colours and line width do
        // not carry over to the next object.
        mContent += "q\n";
        if (fillOperators) mContent += *fillOperators + "\n";
        if (strokeOperators) mContent += *strokeOperators + "\n" + number(width) + " w\n";
        for (Rect const& rect : outline)
            mContent += numbers({rect.left, rect.bottom, rect.right - rect.left, rect.top - rect.bottom}) + " re\n";
        // A compound path with several rectangles uses the even-odd rule, so overlapping parts cut
        // holes. For example, two rectangles that are only filled end with "f*".
        std::string const evenOdd = outline.size() > 1 ? "*" : "";
        mContent += (fillOperators && strokeOperators ? "B" + evenOdd : fillOperators ? "f" + evenOdd : "S") + "\nQ\n";
    }

    // The operators that set `color` for filling or stroking; nothing for a colour that paints nothing.
    std::optional<std::string> colorOperators(Color const& color, bool stroke, int depth)
    {
        auto const& v = color.values;
        switch (color.kind) {
        // The gray value is read as an amount of ink and inverted, because PDF gray 1 is white:
        // 0.25 writes "0.75 g".
        case ColorKind::Gray: return number(1 - fraction(v[0])) + (stroke ? " G" : " g");
        case ColorKind::Four: return numbers({v[0], v[1], v[2], v[3]}) + (stroke ? " K" : " k");
        case ColorKind::Three: return numbers({v[0], v[1], v[2]}) + (stroke ? " RG" : " rg");
        case ColorKind::Custom: return customOperators(color, stroke);
        case ColorKind::Gradient: {
            Gradient const* gradient = mDocuments.gradient(color.gradient);
            // The loader refuses gradients that contain themselves; the depth only guards against a model
            // changed behind its back.
            if (gradient == nullptr || gradient->stops.empty() || depth > 32) return std::nullopt;
            // A gradient is painted flat in the colour of its first stop. A stop that is itself a
            // gradient recurses with the depth one higher.
            return colorOperators(gradient->stops.front(), stroke, depth + 1);
        }
        default: return std::nullopt;
        }
    }

    std::optional<std::string> customOperators(Color const& color, bool stroke)
    {
        CustomColor const* custom = mDocuments.customColor(color.customColor);
        if (custom == nullptr) return std::nullopt;
        double const tint = fraction(color.inkTint);
        auto const& v = custom->values;
        std::string const space = stroke ? " CS " : " cs ";
        // A spot or registration colour uses a Separation space set to the tint, so the ink stays
        // its own colorant. Every other custom colour is converted to process values below.
        if ((custom->flags & (kCustomColorSpot | kCustomColorRegistration)) != 0)
            return "/" + separationSpace(color.customColor, *custom) + space + number(tint) + (stroke ? " SCN" : " scn");
        // A process colour: its own values at its tint.
        switch (custom->space) {
        case CustomColorSpace::Four:
            // Process inks scale toward none: values (0.2, 1, 0, 0) at tint 0.5 give "0.1 0.5 0 0
            // k".
            return numbers({v[0] * tint, v[1] * tint, v[2] * tint, v[3] * tint}) + (stroke ? " K" : " k");
        case CustomColorSpace::Three:
            // RGB blends toward white: a component of 0.2 at tint 0.5 gives 1 - 0.8 × 0.5 = 0.6.
            return numbers({1 - (1 - v[0]) * tint, 1 - (1 - v[1]) * tint, 1 - (1 - v[2]) * tint}) +
                   (stroke ? " RG" : " rg");
        case CustomColorSpace::Gray: return number(1 - fraction(v[0]) * tint) + (stroke ? " G" : " g");
        case CustomColorSpace::Lab:
            // Lab is set with sc, so it needs a named colour-space resource. The L value moves
            // toward 100, and a and b move toward 0.
            addColorSpace("Lab", labSpace());
            return "/Lab" + space + numbers({100 - (100 - v[0]) * tint, v[1] * tint, v[2] * tint}) +
                   (stroke ? " SC" : " sc");
        }
        return std::nullopt;
    }

    static QPDFObjectHandle labSpace()
    {
        QPDFObjectHandle parameters = QPDFObjectHandle::newDictionary();
        // The D50 white point; the a and b ranges limit the components to −128 through 127.
        parameters.replaceKey("/WhitePoint", numberArray({0.9642, 1, 0.8249}));
        parameters.replaceKey("/Range", numberArray({-128, 127, -128, 127}));
        QPDFObjectHandle space = QPDFObjectHandle::newArray();
        space.appendItem(QPDFObjectHandle::newName("/Lab"));
        space.appendItem(parameters);
        return space;
    }

    // The resource name of the Separation space of a spot or registration colour, made on first use: the
    // colorant's name ("All" for registration) with the custom colour's own values as its alternate at full
    // ink and white at none.
    std::string separationSpace(Handle handle, CustomColor const& custom)
    {
        // Each custom colour handle gets a single space, so repeated use reuses the name made the
        // first time.
        auto const known = mSeparations.find(handle);
        if (known != mSeparations.end()) return known->second;

        auto const& v = custom.values;
        QPDFObjectHandle alternate;
        std::vector<double> none;
        std::vector<double> full;
        if ((custom.flags & kCustomColorRegistration) != 0) {
            alternate = QPDFObjectHandle::newName("/DeviceCMYK");
            none = {0, 0, 0, 0};
            // Registration prints on every plate, so its alternate is full CMYK regardless of the
            // colour's own values.
            full = {1, 1, 1, 1};
        } else {
            switch (custom.space) {
            case CustomColorSpace::Four:
                alternate = QPDFObjectHandle::newName("/DeviceCMYK");
                none = {0, 0, 0, 0};
                full = {v[0], v[1], v[2], v[3]};
                break;
            case CustomColorSpace::Three:
                alternate = QPDFObjectHandle::newName("/DeviceRGB");
                none = {1, 1, 1};
                full = {v[0], v[1], v[2]};
                break;
            case CustomColorSpace::Gray:
                alternate = QPDFObjectHandle::newName("/DeviceGray");
                none = {1};
                // Gray is inverted here as in colorOperators, so the alternate at full ink is the
                // same shade as the process rendering.
                full = {1 - fraction(v[0])};
                break;
            case CustomColorSpace::Lab:
                alternate = labSpace();
                none = {100, 0, 0};
                full = {v[0], v[1], v[2]};
                break;
            }
        }
        QPDFObjectHandle tintTransform = QPDFObjectHandle::newDictionary();
        // A type 2 function with exponent 1 interpolates linearly from C0 at tint 0 to C1 at tint
        // 1. At tint 0.5, for example, an RGB alternate of (0, 0, 1) gives (0.5, 0.5, 1).
        tintTransform.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(2));
        tintTransform.replaceKey("/Domain", numberArray({0, 1}));
        tintTransform.replaceKey("/C0", numberArray(none));
        tintTransform.replaceKey("/C1", numberArray(full));
        tintTransform.replaceKey("/N", QPDFObjectHandle::newInteger(1));

        QPDFObjectHandle space = QPDFObjectHandle::newArray();
        space.appendItem(QPDFObjectHandle::newName("/Separation"));
        bool const registration = (custom.flags & kCustomColorRegistration) != 0;
        space.appendItem(colorantName(registration ? std::string("All") : custom.name));
        space.appendItem(alternate);
        space.appendItem(tintTransform);

        // The names count up as CS0, CS1 and so on. Entries are only ever added, so the map size
        // yields a fresh name each time.
        std::string const name = "CS" + std::to_string(mSeparations.size());
        addColorSpace(name, space);
        mSeparations.emplace(handle, name);
        return name;
    }

    void addColorSpace(std::string const& name, QPDFObjectHandle const& space)
    {
        // The first definition under a name is kept, so "/Lab" is stored once however often Lab
        // colours are used.
        if (!mColorSpaces.hasKey("/" + name)) mColorSpaces.replaceKey("/" + name, space);
    }

    Documents const& mDocuments;
    std::string mContent;
    QPDFObjectHandle mColorSpaces = QPDFObjectHandle::newDictionary();
    std::map<Handle, std::string> mSeparations;
};

} // namespace

std::string PdfWriter::render(Documents const& documents, Handle document)
{
    DocumentRecord const* record = documents.document(document);
    // This is checked before a QPDF object is made, so an unknown handle produces no output at
    // all.
    if (record == nullptr) throw PdfWriteError("not an open document");

    QPDF pdf;
    pdf.emptyPDF();
    PageContent content(documents);
    QPDFObjectHandle groups = QPDFObjectHandle::newArray();
    QPDFObjectHandle order = QPDFObjectHandle::newArray();
    QPDFObjectHandle on = QPDFObjectHandle::newArray();
    QPDFObjectHandle off = QPDFObjectHandle::newArray();
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();

    std::vector<QPDFObjectHandle> layerGroups;
    for (Handle const layer : record->layers) {
        LayerRecord const& layerRecord = *documents.layer(layer);
        QPDFObjectHandle group = QPDFObjectHandle::newDictionary();
        group.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
        group.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(layerRecord.name));
        // Groups are made indirect so that the page properties, /OCGs, /Order and /ON or /OFF all
        // refer to the same object.
        group = pdf.makeIndirectObject(group);
        groups.appendItem(group);
        order.appendItem(group);
        (layerRecord.visible ? on : off).appendItem(group);
        layerGroups.push_back(group);
    }
    // The bottom layer is painted first; inside a layer, the bottom object first.
    for (std::size_t index = record->layers.size(); index-- > 0;) {
        // The index is unsigned, so the loop tests index-- > 0 to count down from the top layer to
        // 0 and stop without wrapping.
        std::string const propertyName = "OC" + std::to_string(index);
        properties.replaceKey("/" + propertyName, layerGroups[index]);
        content.beginLayer(propertyName);
        // The painted objects: the leaves, except the parts of a compound path, which is painted as one.
        std::vector<std::pair<ArtRecord const*, std::vector<Rect>>> painted;
        documents.forEachArt(documents.layer(record->layers[index])->group, [&](Handle, ArtRecord const& art) {
            ArtRecord const* parent = documents.art(art.parent);
            if (parent != nullptr && parent->type == kAICompoundPathArt) {
                // A part's rectangle goes to the last entry, so the walk must visit a compound
                // path before its parts. A part without bounds adds nothing.
                if (art.bounds) painted.back().second.push_back(*art.bounds);
            } else if (art.type == kAICompoundPathArt) {
                painted.push_back({&art, {}});
            } else if (art.firstChild == 0) {
                painted.push_back({&art, art.bounds ? std::vector<Rect>{*art.bounds} : std::vector<Rect>{}});
            }
        });
        for (auto object = painted.rbegin(); object != painted.rend(); ++object)
            content.paint(*object->first, object->second);
        content.endLayer();
    }

    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Properties", properties);
    // An empty /ColorSpace dictionary is left out, which happens when only device colours were
    // used.
    if (!content.colorSpaces().getKeys().empty()) resources.replaceKey("/ColorSpace", content.colorSpaces());
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", numberArray({0, 0, record->pageWidth, record->pageHeight}));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content.text()));
    // The false argument appends the page at the end; the empty document has no other pages.
    QPDFPageDocumentHelper(pdf).addPage(pdf.makeIndirectObject(page), false);

    QPDFObjectHandle defaults = QPDFObjectHandle::newDictionary();
    defaults.replaceKey("/Order", order);
    defaults.replaceKey("/ON", on);
    defaults.replaceKey("/OFF", off);
    QPDFObjectHandle optionalContent = QPDFObjectHandle::newDictionary();
    optionalContent.replaceKey("/OCGs", groups);
    optionalContent.replaceKey("/D", defaults);
    pdf.getRoot().replaceKey("/OCProperties", optionalContent);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // A deterministic ID makes the same document render to the same bytes on every run.
    writer.setDeterministicID(true);
    writer.setObjectStreamMode(qpdf_o_disable);
    // Optional content groups were introduced in PDF 1.5, so the file never claims an older
    // version.
    writer.setMinimumPDFVersion("1.5");
    writer.write();
    std::shared_ptr<Buffer> const buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<char const*>(buffer->getBuffer()), buffer->getSize());
}

void PdfWriter::write(Documents const& documents, Handle document, std::filesystem::path const& file)
{
    // The document is checked before the try block, so this message is not prefixed with "cannot
    // be written".
    if (documents.document(document) == nullptr) throw PdfWriteError(shownName(file) + ": not an open document");
    std::string bytes;
    try {
        bytes = render(documents, document);
        replaceFile(file, bytes);
    } catch (std::exception const& error) {
        throw PdfWriteError(shownName(file) + ": cannot be written: " + error.what());
    }
}

} // namespace Nimbrel::HostSim
