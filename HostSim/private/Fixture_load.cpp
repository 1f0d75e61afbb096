/*
 * Builds a host document from a fixture's JSON form, checking every value as it is read. A Loader
 * walks the form from the document's own fields through custom colours, swatches, dictionaries and
 * artboards, then down each layer into art trees, gradients and text runs, creating each object in
 * Documents as soon as it reads it. A check that fails throws FixtureError naming the place in the
 * form, which is built from a chain of Place values and rendered only when a message needs it. One
 * depth counter, kept by Nesting, covers art, dictionary containers and gradients together, and
 * HeldReference gives back a container's reference at the end of the scope that made or fetched
 * it. load closes the half-built document on any exception, so a failed load leaves no document
 * open; loadFile adds reading, JSON parsing and the file's name to the messages.
 */
#include "HostSim/Fixture.h"

#include "HostSim/private/FileWriting.h"
#include "HostSim/private/FixtureForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

namespace Nimbrel::HostSim {

using nlohmann::json;

namespace {

// Where in the form a value is, rendered only when a message needs it: "layers[2].art[0].fill".
struct Place {
    // `parent` points to the enclosing Place on the caller's stack, so a Place must not outlive
    // the one it was made from. A field has a name and index -1; an element has no name and its
    // index.
    Place const* parent = nullptr;
    std::string_view name;
    std::ptrdiff_t index = -1;

    // Renders from the root down; the root, with no name and no index, renders empty.
    // root.field("layers").element(2).field("art").element(0).field("fill") gives
    // "layers[2].art[0].fill".
    std::string text() const
    {
        std::string result = parent ? parent->text() : std::string();
        if (!name.empty()) {
            if (!result.empty()) result += '.';
            result += name;
        }
        if (index >= 0) result += "[" + std::to_string(index) + "]";
        return result;
    }
    Place field(std::string_view fieldName) const { return Place{this, fieldName, -1}; }
    Place element(std::size_t elementIndex) const
    {
        return Place{this, {}, static_cast<std::ptrdiff_t>(elementIndex)};
    }
};

[[noreturn]] void fail(Place const& place, std::string const& what)
{
    std::string where = place.text();
    // The root place is named "document", so a message never begins with an empty place.
    throw FixtureError((where.empty() ? std::string("document") : where) + ": " + what);
}

// Returns the value itself, so that a caller can check and bind it in one step.
json const& object(json const& value, Place const& place)
{
    if (!value.is_object()) fail(place, "expected an object");
    return value;
}

json const& array(json const& value, Place const& place)
{
    if (!value.is_array()) fail(place, "expected an array");
    return value;
}

// Every member not in `allowed` fails on its own place, so a misspelt field is reported instead of
// being ignored.
void onlyFields(json const& value, Place const& place, std::initializer_list<std::string_view> allowed)
{
    for (auto const& item : value.items())
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            fail(place.field(item.key()), "unknown field");
}

double number(json const& value, Place const& place)
{
    // Integer and unsigned JSON numbers count as numbers here, and all are read as double.
    if (!value.is_number()) fail(place, "expected a number");
    return value.get<double>();
}

// A length or coordinate in points: finite and no larger than the fixtures allow.
double length(json const& value, Place const& place)
{
    double const result = number(value, place);
    // Written as a negated comparison so that NaN, for which every comparison is false, fails as
    // well; an infinity fails as larger than the limit.
    if (!(std::abs(result) <= Fixture::kLargestLength))
        fail(place, "expected a number from -" + std::to_string(static_cast<long>(Fixture::kLargestLength)) + " to " +
                        std::to_string(static_cast<long>(Fixture::kLargestLength)));
    return result;
}

double fraction(json const& value, Place const& place)
{
    double const result = number(value, place);
    // The same negated form refuses NaN; 0 and 1 themselves are accepted.
    if (!(result >= 0 && result <= 1)) fail(place, "expected a fraction from 0 to 1");
    return result;
}

bool boolean(json const& value, Place const& place)
{
    if (!value.is_boolean()) fail(place, "expected true or false");
    return value.get<bool>();
}

std::string string(json const& value, Place const& place)
{
    if (!value.is_string()) fail(place, "expected a text");
    return value.get<std::string>();
}

std::int64_t integer(json const& value, Place const& place, std::int64_t lowest, std::int64_t highest)
{
    // A number written with a fraction or an exponent, such as 2.0, is not an integer and fails
    // here.
    if (!value.is_number_integer()) fail(place, "expected an integer");
    // An unsigned value above the int64 range would turn negative when read as int64, so it is
    // compared as unsigned first: 18446744073709551615 fails as out of range instead of reading as
    // -1. Every caller passes a non-negative `highest`.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest))
        fail(place, "integer out of range");
    std::int64_t const result = value.get<std::int64_t>();
    if (result < lowest || result > highest) fail(place, "integer out of range");
    return result;
}

template <std::size_t N>
std::array<double, N> numbers(json const& value, Place const& place, bool fractions)
{
    // Exactly N numbers; each element is checked at its own place ("page[1]"), as a fraction from
    // 0 to 1 or as a length as `fractions` says.
    if (!value.is_array() || value.size() != N) fail(place, "expected " + std::to_string(N) + " numbers");
    std::array<double, N> result{};
    for (std::size_t i = 0; i < N; ++i)
        result[i] = fractions ? fraction(value[i], place.element(i)) : length(value[i], place.element(i));
    return result;
}

Rect rect(json const& value, Place const& place)
{
    auto const values = numbers<4>(value, place, false);
    return Rect{values[0], values[1], values[2], values[3]};
}

// Matching is exact and case-sensitive; the result type is the table's. "space": "hsv" fails with
// `space: unknown colour space "hsv"`.
template <class Table>
auto named(Table const& table, json const& value, Place const& place, std::string const& what)
{
    std::string const name = string(value, place);
    for (auto const& [text, result] : table)
        if (text == name) return result;
    fail(place, "unknown " + what + " \"" + name + "\"");
}

std::uint8_t hexDigit(char digit, Place const& place)
{
    // Both letter cases are read, so the dump's lowercase digits and uppercase ones load alike; a
    // bad digit fails on the place of the whole text.
    if (digit >= '0' && digit <= '9') return static_cast<std::uint8_t>(digit - '0');
    if (digit >= 'a' && digit <= 'f') return static_cast<std::uint8_t>(digit - 'a' + 10);
    if (digit >= 'A' && digit <= 'F') return static_cast<std::uint8_t>(digit - 'A' + 10);
    fail(place, "expected pairs of hexadecimal digits");
}

// One reference of a container made for an entry, given back when the loader is done with it.
class HeldReference {
public:
    explicit HeldReference(Dictionaries& dictionaries) : mDictionaries(dictionaries) {}
    ~HeldReference()
    {
        if (mHandle) mDictionaries.release(mHandle);
    }
    HeldReference(HeldReference const&) = delete;
    HeldReference& operator=(HeldReference const&) = delete;
    Handle hold(Handle handle)
    {
        mHandle = handle;
        return handle;
    }

private:
    Dictionaries& mDictionaries;
    Handle mHandle = 0;
};

// One level deeper in the form for as long as it lives; refuses a level past the fixtures' limit, so that
// neither the loader nor anything that walks the document later runs out of stack.
class Nesting {
public:
    // The depth is lowered again before throwing, because the destructor does not run for an
    // object whose constructor throws; without it every later level would be counted one too deep.
    // With a limit of N, the level N+1 fails.
    Nesting(int& depth, Place const& place) : mDepth(depth)
    {
        if (++mDepth > Fixture::kDeepestNesting) {
            --mDepth;
            fail(place, "nested deeper than " + std::to_string(Fixture::kDeepestNesting) + " levels");
        }
    }
    ~Nesting() { --mDepth; }
    Nesting(Nesting const&) = delete;
    Nesting& operator=(Nesting const&) = delete;

private:
    int& mDepth;
};

// One Loader per load; mDepth is shared by every recursion of it, so nested art, dictionaries and
// gradients all count against the same limit.
class Loader {
public:
    Loader(Documents& documents, Handle document) : mDocuments(documents), mDocument(document) {}

    // Fields are read in this fixed order whatever order the form gives them. Custom colours come
    // first, so a spot named by a swatch, a gradient or art finds the listed colour instead of
    // making a new one, which would then make the listed colour fail as a duplicate; artboards
    // come before activeArtboard, which is checked against their count.
    void document(json const& form)
    {
        Place const root;
        object(form, root);
        onlyFields(form, root,
                   {"path", "modified", "page", "dictionary", "nonRecordedDictionary", "artboards",
                    "activeArtboard", "customColors", "swatches", "layers"});
        DocumentRecord& record = *mDocuments.document(mDocument);
        if (form.contains("path")) {
            // Saved to later, and handed to the plug-ins, as the document's own file.
            record.path = string(form["path"], root.field("path"));
            // Refused because the path is later used as the document's file name (holdsNUL).
            if (holdsNUL(record.path)) fail(root.field("path"), kNULInName);
        }
        if (form.contains("modified")) record.modified = boolean(form["modified"], root.field("modified"));
        if (form.contains("page")) {
            // The page is two lengths, [width, height].
            auto const page = numbers<2>(form["page"], root.field("page"), false);
            record.pageWidth = page[0];
            record.pageHeight = page[1];
        }
        if (form.contains("customColors")) customColors(form["customColors"], root.field("customColors"));
        if (form.contains("swatches")) {
            Place const place = root.field("swatches");
            json const& swatches = array(form["swatches"], place);
            for (std::size_t i = 0; i < swatches.size(); ++i) swatch(swatches[i], place.element(i));
        }
        if (form.contains("dictionary"))
            dictionary(record.dictionary, form["dictionary"], root.field("dictionary"));
        if (form.contains("nonRecordedDictionary"))
            dictionary(record.nonRecordedDictionary, form["nonRecordedDictionary"],
                       root.field("nonRecordedDictionary"));
        if (form.contains("artboards")) {
            Place const place = root.field("artboards");
            json const& artboards = array(form["artboards"], place);
            for (std::size_t i = 0; i < artboards.size(); ++i)
                record.artboards.push_back(artboard(artboards[i], place.element(i)));
        }
        if (form.contains("activeArtboard")) {
            Place const place = root.field("activeArtboard");
            record.activeArtboard = static_cast<std::size_t>(
                integer(form["activeArtboard"], place, 0, std::numeric_limits<std::int32_t>::max()));
            // The floor of 1 lets index 0 pass when no artboards are listed, for the page artboard
            // added at the end; with three artboards listed, 0 to 2 pass and 3 fails.
            if (record.activeArtboard >= std::max<std::size_t>(record.artboards.size(), 1))
                fail(place, "no artboard has this index");
        }
        if (form.contains("layers")) {
            Place const place = root.field("layers");
            json const& layers = array(form["layers"], place);
            for (std::size_t i = 0; i < layers.size(); ++i) layer(layers[i], place.element(i));
        }
        // Every document of the host has an artboard.
        if (record.artboards.empty()) record.artboards.push_back(Fixture::pageArtboard(record));
    }

private:
    // ---- Colours

    void customColors(json const& value, Place const& place)
    {
        // Each custom colour needs a name not listed before and exactly one space key; flags are
        // optional.
        array(value, place);
        for (std::size_t i = 0; i < value.size(); ++i) {
            Place const at = place.element(i);
            json const& form = object(value[i], at);
            onlyFields(form, at, {"name", "cmyk", "lab", "rgb", "gray", "flags"});
            CustomColor color;
            if (!form.contains("name")) fail(at, "a custom colour needs a name");
            color.name = string(form["name"], at.field("name"));
            if (mDocuments.findCustomColor(mDocument, color.name))
                fail(at.field("name"), "a custom colour of this name is listed already");
            int spaces = 0;
            // Every space key present is read and checked before the count is; with two spaces the
            // count check then fails the colour.
            for (auto const& [key, space] : FixtureForm::kCustomColorSpaces) {
                if (!form.contains(key)) continue;
                ++spaces;
                color.space = space;
                Place const valuesPlace = at.field(key);
                json const& values = form[std::string(key)];
                bool const lab = space == CustomColorSpace::Lab;
                if (space == CustomColorSpace::Gray) color.values[0] = fraction(values, valuesPlace);
                else if (space == CustomColorSpace::Four) color.values = numbers<4>(values, valuesPlace, true);
                else {
                    // Lab values are lengths, any finite value within the limit; RGB values are
                    // fractions. "lab": [50, -20, 30] passes, and "rgb": [1.2, 0, 0] fails on
                    // rgb[0].
                    auto const three = numbers<3>(values, valuesPlace, !lab);
                    std::copy(three.begin(), three.end(), color.values.begin());
                }
            }
            if (spaces != 1) fail(at, "expected exactly one of cmyk, lab, rgb, gray");
            if (form.contains("flags"))
                color.flags = named(FixtureForm::kCustomColorFlags, form["flags"], at.field("flags"), "flags");
            // The colour is listed at once, so a later colour of the same name fails at 720.
            mDocuments.newCustomColor(mDocument, std::move(color));
        }
    }

    // The document's custom colour of that name; a name it does not list becomes a new spot colour.
    Handle spot(std::string const& name)
    {
        // A spot colour made here is now listed, so every later use of the same unlisted name gets
        // that one colour.
        if (Handle const found = mDocuments.findCustomColor(mDocument, name)) return found;
        CustomColor color;
        color.name = name;
        color.space = CustomColorSpace::Lab;
        color.values = FixtureForm::kUnlistedSpotLab;
        color.flags = kCustomColorSpot;
        return mDocuments.newCustomColor(mDocument, std::move(color));
    }

    Color color(json const& value, Place const& place)
    {
        Color result;
        // Only three texts are colours; any other text fails.
        if (value.is_string()) {
            std::string const name = value.get<std::string>();
            if (name == "pattern") result.kind = ColorKind::Pattern;
            else if (name == "none") result.kind = ColorKind::None;
            else if (name == "other") result.kind = ColorKind::Other;
            else fail(place, "unknown colour");
            return result;
        }
        // An empty object is refused before its members are looked at.
        if (!value.is_object() || value.empty()) fail(place, "unknown colour");
        // A spot colour is tested first because its object may have two members, "spot" and
        // "tint"; every other colour object has exactly one.
        if (value.contains("spot")) {
            onlyFields(value, place, {"spot", "tint"});
            result.kind = ColorKind::Custom;
            result.customColor = spot(string(value["spot"], place.field("spot")));
            if (value.contains("tint")) result.inkTint = fraction(value["tint"], place.field("tint"));
            return result;
        }
        if (value.size() != 1) fail(place, "unknown colour");
        std::string const key = value.begin().key();
        json const& values = value.begin().value();
        Place const at = place.field(key);
        if (key == "gray") {
            result.kind = ColorKind::Gray;
            result.values[0] = fraction(values, at);
        } else if (key == "cmyk") {
            result.kind = ColorKind::Four;
            result.values = numbers<4>(values, at, true);
        } else if (key == "rgb") {
            result.kind = ColorKind::Three;
            auto const three = numbers<3>(values, at, true);
            std::copy(three.begin(), three.end(), result.values.begin());
        } else if (key == "gradient") {
            // Gradient stops count toward the nesting limit, so gradients within gradients are
            // bounded like nested art.
            Nesting const deeper(mDepth, at);
            array(values, at);
            std::vector<Color> stops;
            for (std::size_t i = 0; i < values.size(); ++i) stops.push_back(color(values[i], at.element(i)));
            result.kind = ColorKind::Gradient;
            result.gradient = mDocuments.newGradient(mDocument, std::move(stops));
            // A zero handle from newGradient is reported as a gradient containing itself.
            if (!result.gradient) fail(at, "a gradient cannot contain itself");
        } else {
            fail(place, "unknown colour");
        }
        return result;
    }

    // The name is optional and the colour required; swatches are added to the document in form
    // order.
    void swatch(json const& value, Place const& place)
    {
        object(value, place);
        onlyFields(value, place, {"name", "color"});
        Swatch result;
        if (value.contains("name")) result.name = string(value["name"], place.field("name"));
        if (!value.contains("color")) fail(place, "a swatch needs a color");
        result.color = color(value["color"], place.field("color"));
        mDocuments.document(mDocument)->swatches.push_back(std::move(result));
    }

    // ---- Dictionaries

    Entry entry(json const& value, Place const& place, HeldReference& held)
    {
        Dictionaries& dictionaries = mDocuments.dictionaries();
        // The JSON type chooses the entry type: booleans, int32 integers, floats as reals, strings
        // as Unicode strings, arrays, and objects as dictionaries unless they are marker objects.
        // Null reaches the default and fails.
        switch (value.type()) {
        case json::value_t::boolean: return Entry::makeBoolean(value.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            // Integers must fit in int32: 3000000000 fails as out of range. A value written as 2.0
            // is a JSON float and is stored as a real.
            return Entry::makeInteger(static_cast<std::int32_t>(integer(
                value, place, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
        case json::value_t::number_float: return Entry::makeReal(value.get<double>());
        case json::value_t::string: return Entry::makeUnicodeString(value.get<std::string>());
        case json::value_t::array: {
            Nesting const deeper(mDepth, place);
            // The array is made before its items so that each is inserted at its index; `held`
            // gives back its reference when the caller is done with this entry.
            Handle const created = held.hold(dictionaries.newArray());
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Each item has its own HeldReference, given back at the end of each pass, after
                // the item is inserted.
                HeldReference inner(dictionaries);
                Entry const item = entry(value[i], place.element(i), inner);
                dictionaries.insertArrayEntry(created, i, item);
            }
            return Entry::makeArray(created);
        }
        case json::value_t::object: {
            // Only an object of exactly one member whose key is a marker is unwrapped: {"$str":
            // "a", "x": 1} is an ordinary dictionary with a "$str" entry, while {"$str": 5} fails
            // with "expected a text".
            if (value.size() == 1) {
                std::string const key = value.begin().key();
                json const& inner = value.begin().value();
                if (key == FixtureForm::kStringMarker) return Entry::makeString(string(inner, place.field(key)));
                if (key == FixtureForm::kUniqueIDMarker)
                    return Entry::makeUniqueID(string(inner, place.field(key)));
                if (key == FixtureForm::kBinaryMarker) return Entry::makeBinary(hex(inner, place.field(key)));
            }
            // Only containers count toward the nesting limit; plain values add no level.
            Nesting const deeper(mDepth, place);
            Handle const created = held.hold(dictionaries.newDictionary());
            dictionary(created, value, place);
            return Entry::makeDictionary(created);
        }
        default: fail(place, "expected a dictionary value");
        }
    }

    std::vector<std::uint8_t> hex(json const& value, Place const& place)
    {
        std::string const digits = string(value, place);
        // An odd count fails before any digit is read; "0aff" gives the bytes {10, 255}.
        if (digits.size() % 2 != 0) fail(place, "expected pairs of hexadecimal digits");
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < digits.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(hexDigit(digits[i], place) * 16 + hexDigit(digits[i + 1], place)));
        return bytes;
    }

    void dictionary(Handle target, json const& value, Place const& place)
    {
        object(value, place);
        Dictionaries& dictionaries = mDocuments.dictionaries();
        // Each member is stored under its key through setEntry; its HeldReference is given back
        // after the entry is stored.
        for (auto const& item : value.items()) {
            HeldReference held(dictionaries);
            Entry const stored = entry(item.value(), place.field(item.key()), held);
            dictionaries.setEntry(target, item.key(), stored);
        }
    }

    // ---- Artboards and layers

    ArtboardRecord artboard(json const& value, Place const& place)
    {
        // The rect is required and read as four lengths; name and origin are optional.
        object(value, place);
        onlyFields(value, place, {"name", "rect", "origin"});
        ArtboardRecord result;
        if (value.contains("name")) result.name = string(value["name"], place.field("name"));
        if (!value.contains("rect")) fail(place, "an artboard needs a rect");
        result.rect = rect(value["rect"], place.field("rect"));
        if (value.contains("origin")) {
            auto const origin = numbers<2>(value["origin"], place.field("origin"), false);
            result.originX = origin[0];
            result.originY = origin[1];
        }
        return result;
    }

    void layer(json const& value, Place const& place)
    {
        object(value, place);
        onlyFields(value, place, {"name", "visible", "locked", "step", "dictionary", "art"});
        Handle layer = 0;
        // The layer is inserted before its fields are read, each new layer placed below all
        // others; if a field then fails, load closes the whole document.
        mDocuments.insertLayer(mDocument, 0, kAIPlaceBelowAll, layer);
        LayerRecord& record = *mDocuments.layer(layer);
        if (value.contains("name")) record.name = string(value["name"], place.field("name"));
        if (value.contains("visible")) record.visible = boolean(value["visible"], place.field("visible"));
        if (value.contains("locked")) record.locked = boolean(value["locked"], place.field("locked"));
        // Both the dictionary and the step go to the dictionary of the layer's group art. The
        // dictionary is read first, so a "Nimbrel" dictionary given there is the one step() then
        // fills with group, type and colorant.
        if (value.contains("dictionary") || value.contains("step")) {
            Dictionaries& dictionaries = mDocuments.dictionaries();
            HeldReference held(dictionaries);
            Handle groupDictionary = 0;
            mDocuments.artDictionary(record.group, groupDictionary);
            // The group's dictionary, as artDictionary gives it, is released at the end of this
            // block.
            held.hold(groupDictionary);
            if (value.contains("dictionary")) dictionary(groupDictionary, value["dictionary"], place.field("dictionary"));
            if (value.contains("step")) step(groupDictionary, value["step"], place.field("step"));
        }
        if (value.contains("art")) {
            Place const at = place.field("art");
            json const& art = array(value["art"], at);
            // The layer's art goes into its group, in form order.
            for (std::size_t i = 0; i < art.size(); ++i) this->art(art[i], at.element(i), record.group);
        }
    }

    // Stores the step as the plug-in does: group and type always, the colorant only when not empty.
    void step(Handle groupDictionary, json const& value, Place const& place)
    {
        // A missing group or type is stored as an empty text. An existing kStepDictionary entry
        // that is a dictionary is reused, keeping its other members; any other entry of that key
        // fails. An empty or missing colorant deletes one already there.
        object(value, place);
        onlyFields(value, place, {"group", "type", "colorant"});
        auto text = [&](char const* key) {
            return value.contains(key) ? string(value[key], place.field(key)) : std::string();
        };
        Dictionaries& dictionaries = mDocuments.dictionaries();
        HeldReference held(dictionaries);
        Handle record = 0;
        if (Entry const* existing = dictionaries.entry(groupDictionary, FixtureForm::kStepDictionary)) {
            if (existing->type != kAIDictionaryEntryType)
                fail(place, "the layer's dictionary holds a Nimbrel entry that is not a dictionary");
            record = existing->container;
        } else {
            record = held.hold(dictionaries.newDictionary());
            dictionaries.setEntry(groupDictionary, FixtureForm::kStepDictionary, Entry::makeDictionary(record));
        }
        dictionaries.setEntry(record, FixtureForm::kStepGroup, Entry::makeUnicodeString(text("group")));
        dictionaries.setEntry(record, FixtureForm::kStepType, Entry::makeUnicodeString(text("type")));
        std::string const colorant = text("colorant");
        if (colorant.empty()) dictionaries.deleteEntry(record, FixtureForm::kStepColorant);
        else dictionaries.setEntry(record, FixtureForm::kStepColorant, Entry::makeUnicodeString(colorant));
    }

    // ---- Art

    std::int16_t artType(json const& value, Place const& place)
    {
        // A type is either a name from kArtTypes or an int16 number; a number that matches no name
        // is dumped back as a number.
        if (value.is_string()) return named(FixtureForm::kArtTypes, value, place, "art type");
        if (value.is_number_integer())
            return static_cast<std::int16_t>(integer(value, place, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
        fail(place, "expected an art type");
    }

    void art(json const& value, Place const& place, Handle parent)
    {
        // Each art object is one level of nesting, counted before its fields are checked.
        Nesting const deeper(mDepth, place);
        object(value, place);
        onlyFields(value, place,
                   {"type", "id", "bounds", "selected", "clip", "children", "fill", "stroke", "width",
                    "fillOverprint", "strokeOverprint", "appearance", "blend", "content", "space", "alpha",
                    "colorized", "colorants", "overprint", "lines"});
        if (!value.contains("type")) fail(place, "an art object needs a type");
        std::int16_t const type = artType(value["type"], place.field("type"));
        bool const container = type == kAIGroupArt || type == kAICompoundPathArt;
        // A compound path holds paths only, so the parent's type is checked before the child is
        // made.
        if (mDocuments.art(parent)->type == kAICompoundPathArt && type != kAIPathArt)
            fail(place.field("type"), "a compound path holds paths only");
        Handle handle = 0;
        // The object is made before its other fields are read; a field that fails later leaves it
        // in the document, which load then closes as a whole.
        mDocuments.newArt(type, kAIPlaceInsideOnBottom, parent, handle);
        ArtRecord& record = *mDocuments.art(handle);

        if (value.contains("id")) record.id = string(value["id"], place.field("id"));
        if (value.contains("bounds")) {
            // Groups and compound paths take their bounds from their children, so bounds given for
            // them are refused.
            if (container) fail(place.field("bounds"), "the bounds of a group or compound path come from its children");
            record.bounds = rect(value["bounds"], place.field("bounds"));
        }
        if (value.contains("clip")) record.clip = boolean(value["clip"], place.field("clip"));
        paint(value, place, record);
        if (value.contains("content")) {
            // Content is accepted on placed, foreign and plug-in art only.
            if (type != kAIPlacedArt && type != kAIForeignArt && type != kAIPluginArt)
                fail(place.field("content"), "only placed, foreign and plug-in art have content");
            record.content = content(value["content"], place.field("content"));
        }
        raster(value, place, record);
        if (value.contains("lines")) {
            if (type != kAITextFrameArt) fail(place.field("lines"), "only text has lines");
            record.lines = lines(value["lines"], place.field("lines"));
        }
        if (value.contains("children")) {
            Place const at = place.field("children");
            if (!container) fail(at, "only groups and compound paths have children");
            json const& children = array(value["children"], at);
            for (std::size_t i = 0; i < children.size(); ++i) art(children[i], at.element(i), handle);
        }
        // Selection is set last, after the children, through setUserAttributes rather than the
        // record; "selected": false is checked but changes nothing.
        if (value.contains("selected") && boolean(value["selected"], place.field("selected")))
            mDocuments.setUserAttributes(handle, kAIArtSelected, kAIArtSelected);
    }

    // Reads the paint fields of any art type; no type is refused here.
    void paint(json const& value, Place const& place, ArtRecord& record)
    {
        if (value.contains("fill")) record.fill = color(value["fill"], place.field("fill"));
        if (value.contains("stroke")) record.stroke = color(value["stroke"], place.field("stroke"));
        if (value.contains("width")) record.width = width(value["width"], place.field("width"));
        if (value.contains("fillOverprint"))
            record.fillOverprint = boolean(value["fillOverprint"], place.field("fillOverprint"));
        if (value.contains("strokeOverprint"))
            record.strokeOverprint = boolean(value["strokeOverprint"], place.field("strokeOverprint"));
        if (value.contains("appearance")) {
            Place const at = place.field("appearance");
            json const& fields = array(value["appearance"], at);
            // The list is made present even when the form gives an empty array, so "appearance":
            // [] dumps back as [].
            record.appearance.emplace();
            for (std::size_t i = 0; i < fields.size(); ++i) record.appearance->push_back(styleField(fields[i], at.element(i)));
        }
        if (value.contains("blend")) {
            Place const at = place.field("blend");
            json const& blend = object(value["blend"], at);
            onlyFields(blend, at, {"mode", "opacity", "knockout"});
            if (blend.contains("mode"))
                record.blend.mode = static_cast<std::int32_t>(integer(blend["mode"], at.field("mode"), 0, 255));
            if (blend.contains("opacity")) record.blend.opacity = fraction(blend["opacity"], at.field("opacity"));
            if (blend.contains("knockout")) record.blend.knockout = boolean(blend["knockout"], at.field("knockout"));
        }
    }

    double width(json const& value, Place const& place)
    {
        double const result = length(value, place);
        // A width is a length that is not negative; 0 is accepted.
        if (result < 0) fail(place, "a width cannot be negative");
        return result;
    }

    StyleField styleField(json const& value, Place const& place)
    {
        object(value, place);
        StyleField field;
        // A fill field is exactly {"fill": colour}; anything else must be a stroke with an
        // optional width. {"fill": "none", "width": 1} and an object with both fill and stroke
        // fail with the same message.
        if (value.contains("fill") && value.size() == 1) {
            field.color = color(value["fill"], place.field("fill"));
            return field;
        }
        if (!value.contains("stroke") || value.contains("fill"))
            fail(place, "expected {\"fill\": colour} or {\"stroke\": colour, \"width\": number}");
        onlyFields(value, place, {"stroke", "width"});
        field.isStroke = true;
        field.color = color(value["stroke"], place.field("stroke"));
        if (value.contains("width")) field.width = width(value["width"], place.field("width"));
        return field;
    }

    PlacedContent content(json const& value, Place const& place)
    {
        object(value, place);
        onlyFields(value, place, {"process", "spots"});
        PlacedContent result;
        // The process values are four fractions.
        if (value.contains("process")) result.process = numbers<4>(value["process"], place.field("process"), true);
        if (value.contains("spots")) {
            Place const at = place.field("spots");
            json const& spots = array(value["spots"], at);
            // Each spot name goes through spot(), so an unlisted name makes a new spot colour.
            for (std::size_t i = 0; i < spots.size(); ++i) result.spots.push_back(spot(string(spots[i], at.element(i))));
        }
        return result;
    }

    void raster(json const& value, Place const& place, ArtRecord& record)
    {
        bool const any = value.contains("space") || value.contains("alpha") || value.contains("colorized") ||
                         value.contains("colorants") || value.contains("overprint");
        if (!any) return;
        // On art that is not raster, the first raster field present, in this order, fails.
        if (record.type != kAIRasterArt) {
            for (char const* key : {"space", "alpha", "colorized", "colorants", "overprint"})
                if (value.contains(key)) fail(place.field(key), "only raster art has this field");
        }
        // A raster record is made only when at least one raster field is present.
        Raster result;
        if (value.contains("space"))
            result.space = named(FixtureForm::kRasterSpaces, value["space"], place.field("space"), "colour space");
        if (value.contains("alpha")) result.alpha = boolean(value["alpha"], place.field("alpha"));
        if (value.contains("colorized")) result.colorized = boolean(value["colorized"], place.field("colorized"));
        if (value.contains("overprint")) result.overprint = boolean(value["overprint"], place.field("overprint"));
        if (value.contains("colorants")) {
            Place const at = place.field("colorants");
            json const& colorants = array(value["colorants"], at);
            for (std::size_t i = 0; i < colorants.size(); ++i) result.colorants.push_back(string(colorants[i], at.element(i)));
        }
        record.raster = std::move(result);
    }

    // Lines are arrays of runs; empty lines are kept, and places read as "lines[1][0]".
    std::vector<TextLine> lines(json const& value, Place const& place)
    {
        array(value, place);
        std::vector<TextLine> result;
        for (std::size_t i = 0; i < value.size(); ++i) {
            Place const linePlace = place.element(i);
            json const& line = array(value[i], linePlace);
            TextLine runs;
            for (std::size_t j = 0; j < line.size(); ++j) runs.push_back(run(line[j], linePlace.element(j)));
            result.push_back(std::move(runs));
        }
        return result;
    }

    TextRun run(json const& value, Place const& place)
    {
        object(value, place);
        onlyFields(value, place,
                   {"text", "fill", "stroke", "fillOn", "strokeOn", "fillOverprint", "strokeOverprint", "width"});
        TextRun result;
        if (value.contains("text")) result.text = string(value["text"], place.field("text"));
        if (value.contains("fill")) result.fill = color(value["fill"], place.field("fill"));
        if (value.contains("stroke")) result.stroke = color(value["stroke"], place.field("stroke"));
        // The four optional booleans go through member pointers, each checked at its own field.
        for (auto [key, flag] : {std::pair{"fillOn", &TextRun::fillOn}, std::pair{"strokeOn", &TextRun::strokeOn},
                                 std::pair{"fillOverprint", &TextRun::fillOverprint},
                                 std::pair{"strokeOverprint", &TextRun::strokeOverprint}})
            if (value.contains(key)) result.*flag = boolean(value[key], place.field(key));
        if (value.contains("width")) result.width = width(value["width"], place.field("width"));
        return result;
    }

    Documents& mDocuments;
    Handle mDocument;
    int mDepth = 0; // how deep in nested art, containers of dictionaries or gradients the loader is
};

} // namespace

Handle Fixture::load(Documents& documents, json const& form)
{
    // The document exists before the form is read, so the loader can add to it as it goes; any
    // exception closes it again and is rethrown, so the caller never gets a half-loaded document.
    Handle const document = documents.newDocument();
    try {
        Loader(documents, document).document(form);
    } catch (...) {
        documents.close(document);
        throw;
    }
    return document;
}

Handle Fixture::loadFile(Documents& documents, std::filesystem::path const& file)
{
    std::string text;
    try {
        // readRegularFile refuses anything but a regular file and a name holding a NUL byte.
        text = readRegularFile(file);
    } catch (std::runtime_error const& error) {
        throw FixtureError(shownName(file) + ": cannot be read: " + error.what());
    }
    json form;
    try {
        form = json::parse(text);
    } catch (json::exception const& error) {
        // Each of the three stages has its own message: "cannot be read", "not JSON", or the
        // loader's own message with its place, each prefixed by the file's name.
        throw FixtureError(shownName(file) + ": not JSON: " + error.what());
    }
    Handle document = 0;
    try {
        document = load(documents, form);
    } catch (FixtureError const& error) {
        throw FixtureError(shownName(file) + ": " + error.what());
    }
    DocumentRecord& record = *documents.document(document);
    // A fixture that gives no path takes the path of the file it was read from.
    if (record.path.empty()) record.path = file.string();
    return document;
}

} // namespace Nimbrel::HostSim
