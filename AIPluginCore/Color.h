// A host colour (grey, four-colour, pattern, custom colour, gradient, three-colour, none or a further kind of the
// host) and the inks it uses: which colorants, and how much of each, as fractions from 0 (no ink) to 1 (full).
// A Color is a plain copy of the host's record; custom colours and gradients are read from the host when asked,
// through the process-wide suite pointers. Nothing here throws: a host failure answers false, 0, 1 or nothing,
// as each operation says.
// Host main thread only.
#pragma once

#include "HostSDK/AIColor.h"

#include <cstdint>
#include <set>
#include <string>

namespace Nimbrel::AIPluginCore {

class Color {
public:
    // Which inks count (bit flags).
    enum ColorantMode : std::uint32_t {
        kColorantModeDefault = 0,
        // An ink counts also when its amount is 0 (a custom colour also at the host's tint 1).
        kColorantModeIncludeZero = 1,
        // The registration colour counts like a spot colour.
        kColorantModeRegistrationAsSpot = 2,
    };

    // No paint (kind none).
    Color();
    explicit Color(AIColor const& color);
    // "Cyan", "Magenta", "Yellow" or "Black" (exact bytes): that process ink at `tint`, the others 0. Any other
    // name: the current document's custom colour of that name at `tint`; no paint when there is none.
    Color(std::string const& colorantName, double tint);

    AIColor const& getAIColor() const { return mColor; }

    // Four-colour with all four components exactly 0; every other kind is not white.
    bool isWhite() const;
    // Becomes four-colour 0, 0, 0, 0.
    void makeWhite();

    // The names of the inks the colour uses, in byte order.
    std::set<std::string> getColorants(ColorantMode mode) const;
    // Adds the names of the inks the colour uses to `names`. A gradient adds those of its stops; a stop the host
    // cannot read ends the walk, keeping what was added.
    void insertColorants(std::set<std::string>& names, ColorantMode mode) const;

    // The amount of the named ink. False, with `tint` unchanged, when the colour does not carry that ink; a
    // gradient answers the largest amount over its stops (0 when none carries the ink).
    bool getTint(std::string const& colorantName, double& tint) const;
    // Sets the amount of the named ink for grey ("Black"), four-colour and custom colours of that name; false
    // for other names and kinds. A gradient answers whether every stop would accept the ink, but its stops are
    // the host's and stay as they are: setTint never changes a gradient.
    bool setTint(std::string const& colorantName, double const& tint);
    // The largest and smallest ink amount the colour uses.
    double getMaximumTint(ColorantMode mode) const;
    double getMinimumTint(ColorantMode mode) const;

    // The current document's custom colour of that name; when there is none, a new spot colour of that name
    // with these values, also put into the document's swatches. Answers Color(name, 1.0).
    static Color createOrFindColorUsingCMYK(std::string const& name, double const& c, double const& m,
                                            double const& y, double const& k);
    static Color createOrFindColorUsingLab(std::string const& name, double const& l, double const& a, double const& b);

    // A one-line description on standard output, without line end.
    void stringify() const;

    // Equality: gradients and the further kind (7) are never equal, not even to themselves, so a list that drops
    // equal colours keeps every gradient. Ordering: by kind code, then by value within grey, four-colour,
    // three-colour and custom colours; patterns, gradients, none and further kinds are never less than one
    // another, so ordered containers keep one gradient of several.
    bool operator==(Color const& other) const;
    bool operator!=(Color const& other) const { return !(*this == other); }
    bool operator<(Color const& other) const;
    bool operator>(Color const& other) const;

private:
    AIColor mColor;
};

inline Color::ColorantMode operator|(Color::ColorantMode a, Color::ColorantMode b)
{
    return static_cast<Color::ColorantMode>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

} // namespace Nimbrel::AIPluginCore
