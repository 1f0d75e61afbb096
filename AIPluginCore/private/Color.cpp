/*
 * Wraps one host AIColor and answers which inks it prints with and how strongly, with a branch for
 * each colour kind: gray, four-colour process, custom (spot, registration or process), gradient
 * and RGB. Tints run from 0 (no ink) to 1 (full ink). A custom colour's stored host tint is
 * inverted, so every read and write turns it into 1 - tint. Custom colours and gradient stops are
 * fetched through the host suites on every call. Gradients are handled by wrapping each stop's
 * colour in a temporary Color and recursing. The anonymous helpers turn a missing suite, a host
 * error or an ai::Error into an empty result, so the public methods answer false, 0 or 1 instead
 * of throwing.
 */
#include "AIPluginCore/Color.h"

#include "AIPluginCore/Colorant.h"
#include "HostSDK/AICustomColorSuite.h"
#include "HostSDK/AIGradientSuite.h"
#include "HostSDK/AISwatchListSuite.h"
#include "HostSDK/AIUnicodeString.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <tuple>

namespace Nimbrel::AIPluginCore {

namespace {

// Each helper tests one bit of the mode, so callers can pass several flags together.
bool includesZero(Color::ColorantMode mode) { return (mode & Color::kColorantModeIncludeZero) != 0; }
bool registrationAsSpot(Color::ColorantMode mode) { return (mode & Color::kColorantModeRegistrationAsSpot) != 0; }

// The kinds of custom colour this code tells apart; any other flag value is a process colour.
bool isSpot(AICustomColor const& color) { return color.flag == kCustomSpotColor; }
bool isRegistration(AICustomColor const& color) { return color.flag == kCustomRegistrationColor; }

// Empty when the suite is not loaded or the host rejects the handle; callers treat that as an
// unknown colour.
std::optional<AICustomColor> readCustomColor(AICustomColorHandle handle)
{
    AICustomColor color{};
    if (sAICustomColor == nullptr || sAICustomColor->GetCustomColor(handle, &color) != kNoErr) return std::nullopt;
    return color;
}

// The custom colour's name as the host's string, for the host's comparison.
std::optional<ai::UnicodeString> customColorName(AICustomColorHandle handle)
{
    // Building or filling an ai::UnicodeString can throw ai::Error, which is turned into an empty
    // result here.
    try {
        ai::UnicodeString name;
        if (sAICustomColor == nullptr || sAICustomColor->GetCustomColorName(handle, name.getRef()) != kNoErr)
            return std::nullopt;
        return name;
    } catch (ai::Error const&) {
        return std::nullopt;
    }
}

// The name as UTF-8, for matching against the std::string colorant names used throughout this
// class.
std::optional<std::string> customColorNameText(AICustomColorHandle handle)
{
    try {
        if (auto const name = customColorName(handle)) return name->as_UTF8();
    } catch (ai::Error const&) {
    }
    return std::nullopt;
}

// Null when the suite is missing, the lookup fails or the conversion throws, so callers can test
// the handle directly in a condition.
AICustomColorHandle findCustomColor(std::string const& name)
{
    try {
        AICustomColorHandle found = nullptr;
        if (sAICustomColor == nullptr ||
            sAICustomColor->GetCustomColorByName(ai::UnicodeString(name).getRef(), &found) != kNoErr)
            return nullptr;
        return found;
    } catch (ai::Error const&) {
        return nullptr;
    }
}

// Empty marks a failed query, as distinct from a gradient with zero stops; callers treat the two
// cases differently.
std::optional<ASInt16> stopCount(AIGradientHandle gradient)
{
    ASInt16 count = 0;
    if (sAIGradient == nullptr || sAIGradient->GetGradientStopCount(gradient, &count) != kNoErr) return std::nullopt;
    return count;
}

std::optional<AIColor> stopColor(AIGradientHandle gradient, ASInt16 index)
{
    AIGradientStop stop{};
    if (sAIGradient == nullptr || sAIGradient->GetNthGradientStop(gradient, index, &stop) != kNoErr)
        return std::nullopt;
    return stop.color;
}

// Serves both reading and writing by handing back a pointer into the struct. Null for every
// non-process name, which lets callers fall back to a custom colour or answer false.
AIReal* fourColorComponent(AIFourColorStyle& color, std::string const& name)
{
    if (name == kCyan) return &color.cyan;
    if (name == kMagenta) return &color.magenta;
    if (name == kYellow) return &color.yellow;
    if (name == kBlack) return &color.black;
    return nullptr;
}

// The custom colour's tint for the maximum or minimum: full ink for spot colours (and the registration colour
// when it counts as spot) and for colours the host cannot read; `other` for process colours.
double customColorTint(AICustomColorStyle const& custom, Color::ColorantMode mode, double other)
{
    auto const color = readCustomColor(custom.color);
    // The host tint measures lightening, so a stored tint of 0.25 gives 0.75 of the ink.
    if (!color || isSpot(*color) || (isRegistration(*color) && registrationAsSpot(mode))) return 1.0 - custom.tint;
    return other;
}

// Makes a custom colour of the given values unless the document has one of that name, and puts it into the
// document's swatches; answers Color(name, 1.0).
Color createOrFindColor(std::string const& name, AICustomColor const& values)
{
    try {
        if (findCustomColor(name) == nullptr && sAICustomColor != nullptr && sAISwatchList != nullptr) {
            ai::UnicodeString const hostName(name);
            AICustomColorHandle created = nullptr;
            AISwatchListRef list = nullptr;
            AISwatchRef swatch = nullptr;
            // The && chain runs each host step only if the previous one succeeded. A swatch that
            // already has the name is reused; otherwise InsertNthSwatch makes one. The name and
            // colour are set only when every step succeeded.
            if (sAICustomColor->NewCustomColor(&values, hostName.getRef(), &created) == kNoErr &&
                sAISwatchList->GetSwatchList(nullptr, &list) == kNoErr &&
                sAISwatchList->GetSwatchByName(list, hostName.getRef(), &swatch) == kNoErr &&
                (swatch != nullptr || sAISwatchList->InsertNthSwatch(list, -1, &swatch) == kNoErr)) {
                AIColor color{};
                color.kind = kCustomColor;
                // A host tint of 0.0 makes the swatch show the new colour at full strength.
                color.c.c = {created, 0.0};
                sAISwatchList->SetSwatchName(swatch, hostName.getRef());
                sAISwatchList->SetAIColor(swatch, &color);
            }
        }
    } catch (ai::Error const&) {
    }
    // The answer is the same whether creation happened or failed. Color(name, 1.0) looks the name
    // up again: a process name such as kCyan gives full process cyan, and a name with no custom
    // colour gives a none colour.
    return Color(name, 1.0);
}

} // namespace

// A none colour takes the default branches: no colorants, getTint false, maximum 0 and minimum 1.
Color::Color() : mColor{} { mColor.kind = kNoneColor; }

Color::Color(AIColor const& color) : mColor(color) {}

// A process name sets only that component, so "Magenta" at 0.4 gives {0, 0.4, 0, 0}. Any other
// name is looked up as a custom colour and stored with host tint 1 - tint. Unknown names leave the
// colour none.
Color::Color(std::string const& colorantName, double tint) : Color()
{
    AIFourColorStyle process{0, 0, 0, 0};
    if (AIReal* component = fourColorComponent(process, colorantName)) {
        *component = tint;
        mColor.kind = kFourColor;
        mColor.c.f = process;
    } else if (AICustomColorHandle const custom = findCustomColor(colorantName)) {
        mColor.kind = kCustomColor;
        mColor.c.c = {custom, 1.0 - tint};
    }
}

// Only a four-colour value with all inks at zero counts; gray 0 or RGB (1, 1, 1) answer false.
bool Color::isWhite() const
{
    auto const& f = mColor.c.f;
    return mColor.kind == kFourColor && f.cyan == 0 && f.magenta == 0 && f.yellow == 0 && f.black == 0;
}

void Color::makeWhite()
{
    // Clearing the whole struct first leaves no data behind from the union member of the previous
    // kind.
    mColor = AIColor{};
    mColor.kind = kFourColor;
    mColor.c.f = {0, 0, 0, 0};
}

std::set<std::string> Color::getColorants(ColorantMode mode) const
{
    std::set<std::string> names;
    insertColorants(names, mode);
    return names;
}

// Adds to the caller's set instead of replacing it, so a gradient can gather the inks of all its
// stops into one set.
void Color::insertColorants(std::set<std::string>& names, ColorantMode mode) const
{
    bool const zero = includesZero(mode);
    switch (mColor.kind) {
    case kGrayColor:
        if (zero || mColor.c.g.gray > 0) names.insert(kBlack);
        break;
    case kFourColor: {
        auto const& f = mColor.c.f;
        AIReal const values[] = {f.cyan, f.magenta, f.yellow, f.black};
        // values[i] is paired with kProcessColorantNames[i], so that list's order must match cyan,
        // magenta, yellow, black.
        for (std::size_t i = 0; i < kProcessColorantNames.size(); ++i)
            if (zero || values[i] > 0) names.insert(std::string(kProcessColorantNames[i]));
        break;
    }
    case kCustomColor: {
        // A host tint of 1 means no ink, so it adds nothing unless zero values are included.
        if (!zero && mColor.c.c.tint == 1) break;
        auto const color = readCustomColor(mColor.c.c.color);
        if (!color) break;
        // A spot colour contributes its own name. Registration contributes its name only when it
        // counts as spot and otherwise nothing. A process custom colour contributes all four
        // process inks.
        if (isSpot(*color) || (isRegistration(*color) && registrationAsSpot(mode))) {
            if (auto const name = customColorNameText(mColor.c.c.color)) names.insert(*name);
        } else if (!isRegistration(*color)) {
            for (auto const process : kProcessColorantNames) names.insert(std::string(process));
        }
        break;
    }
    case kGradient: {
        auto const count = stopCount(mColor.c.b.gradient);
        for (ASInt16 i = 0; count && i < *count; ++i) {
            auto const stop = stopColor(mColor.c.b.gradient, i);
            // Stops after a failed read are skipped, but the inks already gathered stay in the
            // set.
            if (!stop) break;
            Color(*stop).insertColorants(names, mode);
        }
        break;
    }
    case kThreeColor: {
        auto const& rgb = mColor.c.rgb;
        // Any RGB value other than pure white is taken to print with all four process inks.
        if (zero || !(rgb.red == 1 && rgb.green == 1 && rgb.blue == 1))
            for (auto const process : kProcessColorantNames) names.insert(std::string(process));
        break;
    }
    default: break;
    }
}

// Answers false when the colour does not carry the colorant. The tint is written only on true,
// except for gradients, which reset it to 0 before reading their stops.
bool Color::getTint(std::string const& colorantName, double& tint) const
{
    switch (mColor.kind) {
    case kGrayColor:
        if (colorantName != kBlack) return false;
        tint = mColor.c.g.gray;
        return true;
    case kFourColor: {
        // Copied because fourColorComponent needs a non-const reference.
        AIFourColorStyle process = mColor.c.f;
        AIReal const* component = fourColorComponent(process, colorantName);
        if (component == nullptr) return false;
        tint = *component;
        return true;
    }
    case kCustomColor: {
        auto const name = customColorNameText(mColor.c.c.color);
        if (!name || *name != colorantName) return false;
        tint = 1.0 - mColor.c.c.tint;
        return true;
    }
    case kGradient: {
        auto const count = stopCount(mColor.c.b.gradient);
        if (!count) return false;
        // Takes the strongest tint over all stops; for example stops at 0.2 and 0.7 give 0.7.
        // Stops without the colorant add nothing, so a gradient that never uses it answers true
        // with 0.
        tint = 0;
        for (ASInt16 i = 0; i < *count; ++i) {
            auto const stop = stopColor(mColor.c.b.gradient, i);
            if (!stop) return false;
            double stopTint = 0;
            if (Color(*stop).getTint(colorantName, stopTint)) tint = std::max(tint, stopTint);
        }
        return true;
    }
    case kThreeColor: {
        auto const& rgb = mColor.c.rgb;
        // RGB is read as CMY by inverting each channel, so red 0.3 gives cyan 0.7. Black is never
        // reported for RGB.
        if (colorantName == kCyan) tint = 1.0 - rgb.red;
        else if (colorantName == kMagenta) tint = 1.0 - rgb.green;
        else if (colorantName == kYellow) tint = 1.0 - rgb.blue;
        else return false;
        return true;
    }
    default: return false;
    }
}

// RGB and other kinds answer false. The result is true only when the colour accepted the colorant.
bool Color::setTint(std::string const& colorantName, double const& tint)
{
    switch (mColor.kind) {
    case kGrayColor:
        if (colorantName != kBlack) return false;
        mColor.c.g.gray = tint;
        return true;
    case kFourColor: {
        AIReal* component = fourColorComponent(mColor.c.f, colorantName);
        if (component == nullptr) return false;
        *component = tint;
        return true;
    }
    case kCustomColor: {
        auto const name = customColorNameText(mColor.c.c.color);
        if (!name || *name != colorantName) return false;
        mColor.c.c.tint = 1.0 - tint;
        return true;
    }
    case kGradient: {
        auto const count = stopCount(mColor.c.b.gradient);
        if (!count) return false;
        bool accepted = true;
        for (ASInt16 i = 0; i < *count; ++i) {
            auto const stop = stopColor(mColor.c.b.gradient, i);
            if (!stop) return false;
            Color copy(*stop);
            // setTint is placed before && so it runs for every stop even after one stop has
            // refused. Each call works on a temporary Color built from the stop's colour.
            accepted = copy.setTint(colorantName, tint) && accepted;
        }
        return accepted;
    }
    default: return false;
    }
}

// The strongest ink in the colour, from 0 to 1. A gradient with no stops, or with a stop that
// cannot be read, answers 0.
double Color::getMaximumTint(ColorantMode mode) const
{
    switch (mColor.kind) {
    case kGrayColor: return mColor.c.g.gray;
    case kFourColor: {
        auto const& f = mColor.c.f;
        return std::max({f.cyan, f.magenta, f.yellow, f.black});
    }
    // A process custom colour counts as 0 here, while getMinimumTint counts it as 1.
    case kCustomColor: return customColorTint(mColor.c.c, mode, 0.0);
    case kGradient: {
        auto const count = stopCount(mColor.c.b.gradient);
        if (!count || *count == 0) return 0.0;
        double maximum = 0;
        for (ASInt16 i = 0; i < *count; ++i) {
            auto const stop = stopColor(mColor.c.b.gradient, i);
            if (!stop) return 0.0;
            double const value = Color(*stop).getMaximumTint(mode);
            // The first stop seeds the running value, so stops that all have the same tint still
            // give that tint.
            if (i == 0 || value > maximum) maximum = value;
        }
        return maximum;
    }
    case kThreeColor: {
        auto const& rgb = mColor.c.rgb;
        // The darkest channel decides: (0.2, 0.9, 1) gives 0.8.
        return std::max({1.0 - rgb.red, 1.0 - rgb.green, 1.0 - rgb.blue});
    }
    default: return 0.0;
    }
}

// The weakest ink that is used. Inks at zero are skipped unless the mode includes zero.
double Color::getMinimumTint(ColorantMode mode) const
{
    bool const zero = includesZero(mode);
    switch (mColor.kind) {
    case kGrayColor: return mColor.c.g.gray;
    case kFourColor: {
        auto const& f = mColor.c.f;
        // An all-zero colour answers 0, not the starting value 1.
        if (f.cyan == 0 && f.magenta == 0 && f.yellow == 0 && f.black == 0) return 0.0;
        double minimum = 1.0;
        for (AIReal const value : {f.cyan, f.magenta, f.yellow, f.black})
            if (value < minimum && (zero || value > 0)) minimum = value;
        return minimum;
    }
    case kCustomColor: return customColorTint(mColor.c.c, mode, 1.0);
    case kGradient: {
        auto const count = stopCount(mColor.c.b.gradient);
        // No stops gives 1.0, but a stop that cannot be read gives 0.0.
        if (!count || *count == 0) return 1.0;
        double minimum = 1.0;
        for (ASInt16 i = 0; i < *count; ++i) {
            auto const stop = stopColor(mColor.c.b.gradient, i);
            if (!stop) return 0.0;
            double const value = Color(*stop).getMinimumTint(mode);
            if (i == 0 || value < minimum) minimum = value;
        }
        return minimum;
    }
    case kThreeColor: {
        auto const& rgb = mColor.c.rgb;
        double minimum = 1.0;
        for (AIReal const component : {rgb.red, rgb.green, rgb.blue}) {
            double const value = 1.0 - component;
            // A channel below 1 means its ink is used. For (1, 0.4, 0.8) the values are 0, 0.6 and
            // 0.2, so the default answer is 0.2.
            if (value < minimum && (zero || component < 1)) minimum = value;
        }
        return minimum;
    }
    default: return 1.0;
    }
}

// Describes the colour as a spot colour with CMYK values; an existing colour of that name is kept
// unchanged.
Color Color::createOrFindColorUsingCMYK(std::string const& name, double const& c, double const& m, double const& y,
                                        double const& k)
{
    AICustomColor values{};
    values.kind = kCustomFourColor;
    values.c.f = {c, m, y, k};
    values.flag = kCustomSpotColor;
    return createOrFindColor(name, values);
}

// As the CMYK variant, but the spot colour is described by Lab values.
Color Color::createOrFindColorUsingLab(std::string const& name, double const& l, double const& a, double const& b)
{
    AICustomColor values{};
    values.kind = kCustomLabColor;
    values.c.lab = {l, a, b};
    values.flag = kCustomSpotColor;
    return createOrFindColor(name, values);
}

// Writes to standard output with no trailing newline; gradients and other kinds print nothing.
void Color::stringify() const
{
    switch (mColor.kind) {
    case kGrayColor: std::cout << "Black " << mColor.c.g.gray; break;
    case kFourColor: {
        auto const& f = mColor.c.f;
        std::cout << "Cyan " << f.cyan << ", Magenta " << f.magenta << ", Yellow " << f.yellow << ", Black " << f.black;
        break;
    }
    case kCustomColor:
        std::cout << customColorNameText(mColor.c.c.color).value_or("") << " " << 1.0 - mColor.c.c.tint;
        break;
    case kThreeColor: {
        auto const& rgb = mColor.c.rgb;
        std::cout << "Red " << rgb.red << ", Green " << rgb.green << ", Blue " << rgb.blue;
        break;
    }
    default: break;
    }
}

// Kinds must match first. Custom colours compare the host tint and then the names through the host
// string type. Gradients and advanced colours are never equal, not even to themselves. Kinds not
// listed, such as none, are always equal.
bool Color::operator==(Color const& other) const
{
    if (mColor.kind != other.mColor.kind) return false;
    switch (mColor.kind) {
    case kGrayColor: return mColor.c.g.gray == other.mColor.c.g.gray;
    case kFourColor: {
        auto const& a = mColor.c.f;
        auto const& b = other.mColor.c.f;
        return a.cyan == b.cyan && a.magenta == b.magenta && a.yellow == b.yellow && a.black == b.black;
    }
    case kThreeColor: {
        auto const& a = mColor.c.rgb;
        auto const& b = other.mColor.c.rgb;
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    case kCustomColor: {
        if (mColor.c.c.tint != other.mColor.c.c.tint) return false;
        auto const name = customColorName(mColor.c.c.color);
        auto const otherName = customColorName(other.mColor.c.c.color);
        // Comparing ai::UnicodeString values can throw ai::Error.
        try {
            return name && otherName && *name == *otherName;
        } catch (ai::Error const&) {
            return false;
        }
    }
    case kGradient:
    case kAdvanceColor: return false;
    default: return true;
    }
}

// Orders by kind first and then by the values in field order. Custom colours order by host tint
// and then by the host's name comparison. Names that cannot be read or compared give false both
// ways.
bool Color::operator<(Color const& other) const
{
    if (mColor.kind != other.mColor.kind) return mColor.kind < other.mColor.kind;
    switch (mColor.kind) {
    case kGrayColor: return mColor.c.g.gray < other.mColor.c.g.gray;
    case kFourColor: {
        auto const& a = mColor.c.f;
        auto const& b = other.mColor.c.f;
        return std::tie(a.cyan, a.magenta, a.yellow, a.black) < std::tie(b.cyan, b.magenta, b.yellow, b.black);
    }
    case kThreeColor: {
        auto const& a = mColor.c.rgb;
        auto const& b = other.mColor.c.rgb;
        return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
    }
    case kCustomColor: {
        if (mColor.c.c.tint != other.mColor.c.c.tint) return mColor.c.c.tint < other.mColor.c.c.tint;
        auto const name = customColorName(mColor.c.c.color);
        auto const otherName = customColorName(other.mColor.c.c.color);
        ASInt32 order = 0;
        if (!name || !otherName || sAIUnicodeString == nullptr ||
            sAIUnicodeString->Compare(name->getRef(), otherName->getRef(), &order) != kNoErr)
            return false;
        return order < 0;
    }
    default: return false;
    }
}

// Derived from the other two operators. For gradients == is always false, so > is simply the
// negation of <.
bool Color::operator>(Color const& other) const { return !(*this < other) && !(*this == other); }

} // namespace Nimbrel::AIPluginCore
