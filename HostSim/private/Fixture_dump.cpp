/*
 * Turns an open document of the simulated host into the JSON form that the fixture loader reads,
 * and writes that form to a file. Dumper walks the document record through its page, dictionaries,
 * artboards, custom colours and swatches, then down the layers into each art tree, reading
 * colours, gradients and dictionary entries through the Documents it was given. Many fields are
 * left out when they are empty, unset or hold the value the dump leaves implicit, so that a dump
 * stays short and still loads back to the same document. dumpFile checks the whole form for text
 * that is not UTF-8 before anything is written, then hands the text to replaceFile, so a failed
 * dump leaves the old file as it was. pageArtboard is both the artboard the loader adds to a
 * document that lists none and the one the dump leaves out.
 */
#include "HostSim/Fixture.h"

#include "HostSim/private/FileWriting.h"
#include "HostSim/private/FixtureForm.h"
#include "SystemCore/UTFSupport.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {

using nlohmann::json;

namespace {

// The text that a FixtureForm table gives for `value`, taken from the first pair in table order
// that holds it; an empty string when no pair does. For kCustomColorFlags, flags 0 give "process",
// and flags with any combination of bits the table does not list give "". art() uses the empty
// result to fall back to writing the number.
template <class Table, class Value>
std::string nameOf(Table const& table, Value value)
{
    for (auto const& [text, result] : table)
        if (result == value) return std::string(text);
    return {};
}

// Written as [left, top, right, bottom], the order in which the loader's rect() reads the four
// numbers back.
json rect(Rect const& rect) { return json::array({rect.left, rect.top, rect.right, rect.bottom}); }

// Compares every field that the dump writes for an artboard, so an artboard equal to pageArtboard
// by this test loads back the same when it is left out.
bool sameArtboard(ArtboardRecord const& one, ArtboardRecord const& other)
{
    return one.name == other.name && one.rect == other.rect && one.originX == other.originX &&
           one.originY == other.originY;
}

// Holds the Documents by reference for the length of one dump. document() is the entry point;
// every other method returns the form of one part, recursing through art children, gradient stops,
// arrays and nested dictionaries.
class Dumper {
public:
    explicit Dumper(Documents const& documents) : mDocuments(documents) {}

    json document(DocumentRecord const& record) const
    {
        json form = json::object();
        // An empty path is left out; loadFile then gives the loaded document the path of the file
        // it was read from.
        if (!record.path.empty()) form["path"] = record.path;
        if (record.modified) form["modified"] = true;
        // The page is always written, as [width, height].
        form["page"] = json::array({record.pageWidth, record.pageHeight});
        // A dictionary with no keys, or a zero handle, gives an empty object and is left out.
        if (json dictionary = this->dictionary(record.dictionary); !dictionary.empty())
            form["dictionary"] = std::move(dictionary);
        if (json dictionary = this->dictionary(record.nonRecordedDictionary); !dictionary.empty())
            form["nonRecordedDictionary"] = std::move(dictionary);
        // A document whose only artboard is active and equals pageArtboard is written without
        // "artboards": the loader, given none, adds that same artboard at the end, so the document
        // reads back unchanged. For a 612 by 792 page that artboard is "Artboard 1" with rect {0,
        // 792, 612, 0}.
        bool const onlyThePage = record.artboards.size() == 1 && record.activeArtboard == 0 &&
                                 sameArtboard(record.artboards[0], Fixture::pageArtboard(record));
        if (!record.artboards.empty() && !onlyThePage) {
            json& artboards = form["artboards"] = json::array();
            for (ArtboardRecord const& artboard : record.artboards)
                artboards.push_back(
                    {{"name", artboard.name}, {"rect", rect(artboard.rect)}, {"origin", {artboard.originX, artboard.originY}}});
        }
        // Index 0 is left out; the loader checks any index it reads against the number of
        // artboards.
        if (record.activeArtboard != 0) form["activeArtboard"] = record.activeArtboard;
        if (!record.customColors.empty()) {
            json& colors = form["customColors"] = json::array();
            for (Handle const color : record.customColors) colors.push_back(customColor(*mDocuments.customColor(color)));
        }
        if (!record.swatches.empty()) {
            json& swatches = form["swatches"] = json::array();
            for (Swatch const& swatch : record.swatches)
                swatches.push_back({{"name", swatch.name}, {"color", color(swatch.color)}});
        }
        // "layers" is written even when empty, unlike the other lists.
        json& layers = form["layers"] = json::array();
        for (Handle const layer : record.layers) layers.push_back(this->layer(*mDocuments.layer(layer)));
        return form;
    }

private:
    // ---- Colours

    json customColor(CustomColor const& color) const
    {
        // A flags value the table does not list comes out as an empty text.
        json form = {{"name", color.name}, {"flags", nameOf(FixtureForm::kCustomColorFlags, color.flags)}};
        std::string const space = nameOf(FixtureForm::kCustomColorSpaces, color.space);
        // Gray is written as a single number, as the loader reads it; other spaces write their
        // first valueCount values, so a Lab colour {50, 0, 0, 0} becomes "lab": [50, 0, 0].
        if (color.space == CustomColorSpace::Gray) form[space] = color.values[0];
        else form[space] = json(std::vector<double>(color.values.begin(),
                                                    color.values.begin() + FixtureForm::valueCount(color.space)));
        return form;
    }

    json color(Color const& color) const
    {
        // Every form here is one the loader's color() accepts: an object with one member, a "spot"
        // object with an optional "tint", or the texts "pattern", "none" and "other".
        switch (color.kind) {
        case ColorKind::Gray: return {{"gray", color.values[0]}};
        // CMYK writes every stored value; RGB writes only the first three.
        case ColorKind::Four: return {{"cmyk", color.values}};
        case ColorKind::Three: return {{"rgb", {color.values[0], color.values[1], color.values[2]}}};
        case ColorKind::Custom: {
            CustomColor const* custom = mDocuments.customColor(color.customColor);
            // A handle that names no custom colour is written as an empty spot name.
            json form = {{"spot", custom ? custom->name : std::string()}};
            // A tint of exactly 1 is left out.
            if (color.inkTint != 1.0) form["tint"] = color.inkTint;
            return form;
        }
        case ColorKind::Gradient: {
            json stops = json::array();
            // Each stop is dumped by the same method, so stops that are gradients nest; a handle
            // naming no gradient gives an empty stop list.
            if (Gradient const* gradient = mDocuments.gradient(color.gradient))
                for (Color const& stop : gradient->stops) stops.push_back(this->color(stop));
            return {{"gradient", std::move(stops)}};
        }
        case ColorKind::Pattern: return "pattern";
        case ColorKind::None: return "none";
        // ColorKind::Other and any kind not listed above become "other", which the loader reads as
        // ColorKind::Other.
        default: return "other";
        }
    }

    // ---- Dictionaries

    json entry(Entry const& entry) const
    {
        // Unicode strings are plain JSON strings; the other text kinds and binary data are wrapped
        // in a one-member object under a marker key, since JSON could not tell them apart
        // otherwise. The loader's entry() unwraps an object of exactly one member whose key is a
        // marker.
        switch (entry.type) {
        case kAIIntegerEntryType: return entry.integer;
        case kAIBooleanEntryType: return entry.boolean;
        case kAIRealEntryType: return entry.real;
        case kAIUnicodeStringEntryType: return entry.text;
        case kAIStringEntryType: return {{FixtureForm::kStringMarker, entry.text}};
        case kAIUniqueIDEntryType: return {{FixtureForm::kUniqueIDMarker, entry.text}};
        case kAIBinaryEntryType: {
            // Lowercase hexadecimal, two digits per byte, high half first: the bytes {0x0A, 0xFF}
            // become "0aff".
            static char const digits[] = "0123456789abcdef";
            std::string hex;
            for (std::uint8_t const byte : entry.binary) {
                hex += digits[byte >> 4];
                hex += digits[byte & 15];
            }
            return {{FixtureForm::kBinaryMarker, hex}};
        }
        case kAIDictionaryEntryType: return dictionary(entry.container);
        case kAIArrayEntryType: {
            json items = json::array();
            std::size_t count = 0;
            // The count is read first, then each item is dumped in index order, recursing into
            // nested arrays and dictionaries.
            mDocuments.dictionaries().arrayCount(entry.container, count);
            for (std::size_t i = 0; i < count; ++i)
                items.push_back(this->entry(*mDocuments.dictionaries().arrayEntry(entry.container, i)));
            return items;
        }
        // Entry types not listed become null, which the loader refuses ("expected a dictionary
        // value").
        default: return nullptr;
        }
    }

    json dictionary(Handle dictionary) const
    {
        json form = json::object();
        std::vector<std::string> keys;
        // A zero handle, or a failure to read the keys, gives an empty object, which the callers
        // take as absent.
        if (!dictionary || mDocuments.dictionaries().keys(dictionary, keys) != kNoErr) return form;
        for (std::string const& key : keys) form[key] = entry(*mDocuments.dictionaries().entry(dictionary, key));
        return form;
    }

    // ---- Layers and art

    // Moves a processing-step record stored as the plug-in stores it out of the dumped dictionary into a
    // "step"; anything else stays in the dictionary.
    static json takeStep(json& dictionary)
    {
        auto const record = dictionary.find(FixtureForm::kStepDictionary);
        // Only a record in the shape the loader's step() writes is taken: group and type as texts,
        // and a colorant that is absent or a non-empty text. Any other shape returns null and
        // stays in the dictionary, so it reads back through "dictionary" with the same entries.
        if (record == dictionary.end() || !record->is_object()) return nullptr;
        auto isText = [&](char const* key) { return record->contains(key) && (*record)[key].is_string(); };
        if (!isText(FixtureForm::kStepGroup) || !isText(FixtureForm::kStepType)) return nullptr;
        bool const hasColorant = record->contains(FixtureForm::kStepColorant);
        if (hasColorant && (!isText(FixtureForm::kStepColorant) ||
                            (*record)[FixtureForm::kStepColorant].get<std::string>().empty()))
            return nullptr;
        json step = {{"group", (*record)[FixtureForm::kStepGroup]}, {"type", (*record)[FixtureForm::kStepType]}};
        if (hasColorant) step["colorant"] = (*record)[FixtureForm::kStepColorant];
        // Members other than these three stay; erasing an absent colorant changes nothing. For
        // {"Nimbrel": {"ProcessingStepGroup": "a", "ProcessingStepType": "b", "x": 1}} the step is
        // {group "a", type "b"} and {"Nimbrel": {"x": 1}} is left.
        for (char const* key : {FixtureForm::kStepGroup, FixtureForm::kStepType, FixtureForm::kStepColorant})
            record->erase(key);
        // The record is removed from the dictionary only when nothing else is left in it.
        if (record->empty()) dictionary.erase(record);
        return step;
    }

    // A layer's dictionary lives on its group art; the step is taken out of it first, so
    // "dictionary" is written only when anything else remains.
    json layer(LayerRecord const& record) const
    {
        json form = {{"name", record.name}};
        // Only values other than the usual ones are written: visible only when false, locked only
        // when true.
        if (!record.visible) form["visible"] = false;
        if (record.locked) form["locked"] = true;
        ArtRecord const& group = *mDocuments.art(record.group);
        json dictionary = this->dictionary(group.dictionary);
        if (json step = takeStep(dictionary); !step.is_null()) form["step"] = std::move(step);
        if (!dictionary.empty()) form["dictionary"] = std::move(dictionary);
        json& art = form["art"] = json::array();
        // The group itself is not written; its children, followed through `next`, form the layer's
        // "art".
        for (Handle child = group.firstChild; child; child = mDocuments.art(child)->next)
            art.push_back(this->art(*mDocuments.art(child)));
        return form;
    }

    json art(ArtRecord const& record) const
    {
        json form = json::object();
        std::string const type = nameOf(FixtureForm::kArtTypes, record.type);
        // A type with no name in kArtTypes is written as its number, which the loader's artType()
        // accepts.
        if (type.empty()) form["type"] = record.type;
        else form["type"] = type;
        if (!record.id.empty()) form["id"] = record.id;
        bool const container = record.type == kAIGroupArt || record.type == kAICompoundPathArt;
        // Bounds are written only when the record holds them; the loader refuses bounds on groups
        // and compound paths.
        if (record.bounds) form["bounds"] = rect(*record.bounds);
        if (record.selected && !container) form["selected"] = true;
        if (record.clip) form["clip"] = true;
        if (record.fill) form["fill"] = color(*record.fill);
        if (record.stroke) form["stroke"] = color(*record.stroke);
        if (record.width) form["width"] = *record.width;
        if (record.fillOverprint) form["fillOverprint"] = *record.fillOverprint;
        if (record.strokeOverprint) form["strokeOverprint"] = *record.strokeOverprint;
        if (record.appearance) {
            json& fields = form["appearance"] = json::array();
            for (StyleField const& field : *record.appearance) {
                json item = {{field.isStroke ? "stroke" : "fill", color(field.color)}};
                if (field.width) item["width"] = *field.width;
                fields.push_back(std::move(item));
            }
        }
        // The "blend" object appears only when at least one of its three parts is set.
        if (record.blend.mode || record.blend.opacity || record.blend.knockout) {
            json& blend = form["blend"] = json::object();
            if (record.blend.mode) blend["mode"] = *record.blend.mode;
            if (record.blend.opacity) blend["opacity"] = *record.blend.opacity;
            if (record.blend.knockout) blend["knockout"] = *record.blend.knockout;
        }
        if (record.content) {
            json& content = form["content"] = json::object();
            if (record.content->process) content["process"] = *record.content->process;
            if (!record.content->spots.empty()) {
                json& spots = content["spots"] = json::array();
                for (Handle const spot : record.content->spots) {
                    CustomColor const* custom = mDocuments.customColor(spot);
                    // Spots are written by name, empty when the handle names no custom colour; the
                    // loader maps each name back through spot().
                    spots.push_back(custom ? custom->name : std::string());
                }
            }
        }
        if (record.raster) {
            Raster const& raster = *record.raster;
            // The space is written by its name from kRasterSpaces.
            if (raster.space) form["space"] = nameOf(FixtureForm::kRasterSpaces, *raster.space);
            if (raster.alpha) form["alpha"] = *raster.alpha;
            if (raster.colorized) form["colorized"] = *raster.colorized;
            if (!raster.colorants.empty()) form["colorants"] = raster.colorants;
            if (raster.overprint) form["overprint"] = *raster.overprint;
        }
        if (record.lines) {
            json& lines = form["lines"] = json::array();
            for (TextLine const& line : *record.lines) {
                json runs = json::array();
                for (TextRun const& run : line) runs.push_back(this->run(run));
                lines.push_back(std::move(runs));
            }
        }
        // Children are written for any record that has a first child, followed through `next` in
        // sibling order.
        if (record.firstChild) {
            json& children = form["children"] = json::array();
            for (Handle child = record.firstChild; child; child = mDocuments.art(child)->next)
                children.push_back(art(*mDocuments.art(child)));
        }
        return form;
    }

    json run(TextRun const& run) const
    {
        json form = {{"text", run.text}};
        if (run.fill) form["fill"] = color(*run.fill);
        if (run.stroke) form["stroke"] = color(*run.stroke);
        if (run.fillOn) form["fillOn"] = *run.fillOn;
        if (run.strokeOn) form["strokeOn"] = *run.strokeOn;
        if (run.fillOverprint) form["fillOverprint"] = *run.fillOverprint;
        if (run.strokeOverprint) form["strokeOverprint"] = *run.strokeOverprint;
        if (run.width) form["width"] = *run.width;
        return form;
    }

    Documents const& mDocuments;
};

// Where the form holds a text, or a member name, that is not UTF-8, which JSON text cannot carry: its place as
// the loader names places ("layers[0].name"); nothing when every text is UTF-8.
std::optional<std::string> placeOfNonUTF8(json const& form)
{
    using SystemCore::UTFSupport::isValidUTF8;
    // Walks the form with an explicit stack rather than recursion, so a deeply nested form does
    // not use up the call stack. The last value pushed is looked at first, so later members and
    // elements are checked before earlier ones, and the place reported is the first found in that
    // order.
    std::vector<std::pair<json const*, std::string>> pending{{&form, std::string()}};
    while (!pending.empty()) {
        auto const [value, place] = std::move(pending.back());
        pending.pop_back();
        // A text value is checked here; a member name is checked at 422, before its value is
        // queued.
        if (value->is_string() && !isValidUTF8(value->get_ref<std::string const&>())) return place;
        if (value->is_object()) {
            for (auto const& [name, member] : value->items()) {
                // Places join member names with "." and elements with "[index]", from the root
                // without a leading dot: "path", "layers[0].name",
                // "layers[0].art[2].lines[0][1].text".
                std::string const at = place.empty() ? name : place + "." + name;
                if (!isValidUTF8(name)) return at;
                pending.emplace_back(&member, at);
            }
        } else if (value->is_array()) {
            for (std::size_t index = 0; index < value->size(); ++index)
                pending.emplace_back(&(*value)[index], place + "[" + std::to_string(index) + "]");
        }
    }
    return std::nullopt;
}

} // namespace

json Fixture::dump(Documents const& documents, Handle document)
{
    DocumentRecord const* record = documents.document(document);
    // A handle that names no open document fails here, before any form is built.
    if (!record) throw FixtureError("dump: not an open document");
    return Dumper(documents).document(*record);
}

void Fixture::dumpFile(Documents const& documents, Handle document, std::filesystem::path const& file)
{
    json const form = dump(documents, document);
    // Checked before replaceFile runs, so a form that JSON cannot hold leaves the file on disk
    // untouched.
    if (std::optional<std::string> place = placeOfNonUTF8(form)) {
        // Said to be the document's own, so that it is not taken for the path being written.
        if (*place == "path") *place += " (the document's own)";
        throw FixtureError(shownName(file) + ": cannot be written: " + *place +
                           ": not UTF-8 text, which JSON cannot hold");
    }
    // Indented by two spaces, with a final newline.
    std::string const text = form.dump(2) + "\n";
    try {
        replaceFile(file, text);
    } catch (std::exception const& error) {
        // Any failure of replaceFile, which leaves the old file as it was, is rethrown as a
        // FixtureError naming the file.
        throw FixtureError(shownName(file) + ": cannot be written: " + error.what());
    }
}

ArtboardRecord Fixture::pageArtboard(DocumentRecord const& document)
{
    // The rect runs from left 0 and top pageHeight to right pageWidth and bottom 0: a 612 by 792
    // page gives {0, 792, 612, 0}.
    return ArtboardRecord{"Artboard 1", Rect{0, document.pageHeight, document.pageWidth, 0}};
}

} // namespace Nimbrel::HostSim
