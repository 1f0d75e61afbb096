// Colours, colour spaces and colorants against the simulated host's custom colours, gradients, swatches, images
// and placed content.
#include "AIPluginCore/Color.h"
#include "AIPluginCore/ColorSpace.h"
#include "AIPluginCore/ColorantSet.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "HostSDK/AICustomColorSuite.h"
#include "HostSDK/AIFOConversionSuite.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/AIRasterSuite.h"
#include "HostSim/PaintState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using Names = std::set<std::string>;
// The four process inks; rows that expect all of them use this set.
std::set<std::string> const kProcess{"Black", "Cyan", "Magenta", "Yellow"};

// Holds custom colours of every flag combination tested (spot, process, registration, and spot
// with registration) and two gradient fills, one of which uses a gradient as a stop. Also holds
// images in six colour spaces and placed content with both process and spot inks. The N-channel
// image carries an empty colorant name among its names.
constexpr char kInks[] = R"({
  "customColors": [{"name": "Gold", "cmyk": [0, 0.2, 0.8, 0.1], "flags": "spot"},
                   {"name": "Proc", "cmyk": [0.1, 0.1, 0.1, 0.1], "flags": "process"},
                   {"name": "Reg", "cmyk": [1, 1, 1, 1], "flags": "registration"},
                   {"name": "Both", "cmyk": [1, 1, 1, 1], "flags": "spot+registration"}],
  "layers": [{"name": "L", "art": [
    {"type": "path", "id": "gradient", "fill": {"gradient": [{"spot": "Gold", "tint": 0.6}, {"cmyk": [0, 0, 0, 0.4]}]}},
    {"type": "path", "id": "nested", "fill": {"gradient": [{"gray": 0.1}, {"gradient": [{"cmyk": [0, 0.7, 0, 0]}]}]}},
    {"type": "raster", "id": "gray", "space": "gray"},
    {"type": "raster", "id": "rgb", "space": "rgb"},
    {"type": "raster", "id": "cmyk", "space": "cmyk"},
    {"type": "raster", "id": "lab", "space": "lab"},
    {"type": "raster", "id": "separation", "space": "separation", "colorants": ["Gold"]},
    {"type": "raster", "id": "nchannel", "space": "nchannel", "colorants": ["Orange", "", "Green"]},
    {"type": "placed", "id": "placed", "content": {"process": [1, 0, 1, 0], "spots": ["Zinc", "Gold"]}}]}]})";

class Colors : public Testing::DocumentsInHost {
protected:
    Colors() { document = load(kInks); }

    // Reads the fill of the art with that id through the host's path-style suite; a failed read
    // fails the test but still returns the zeroed colour.
    AIColor fillOf(std::string const& id)
    {
        AIPathStyle style{};
        EXPECT_EQ(sAIPathStyle->GetPathStyle(actions.findArt(document, id), &style), kNoErr);
        return style.fill.color;
    }
    // Builds a bare colour record of `kind`. Missing values are padded with zeros up to four, and
    // only grey, four-colour and RGB records take any values.
    static AIColor record(AIColorTag kind, std::vector<AIReal> values = {})
    {
        AIColor color{};
        color.kind = kind;
        values.resize(4);
        if (kind == kGrayColor) color.c.g.gray = values[0];
        if (kind == kFourColor) color.c.f = {values[0], values[1], values[2], values[3]};
        if (kind == kThreeColor) color.c.rgb = {values[0], values[1], values[2]};
        return color;
    }

    AIDocumentHandle document = nullptr;
};

TEST_F(Colors, ColorantsAndTintsOfEveryKindInEveryMode)
{
    struct Row {
        char const* what;
        Color color;
        Color::ColorantMode mode;
        Names colorants;
        double maximum;
        double minimum;
    };
    // zero keeps inks whose tint is 0, spot treats a registration custom colour as a spot ink of
    // its own name, and none is the default mode.
    auto const zero = Color::kColorantModeIncludeZero;
    auto const spot = Color::kColorantModeRegistrationAsSpot;
    auto const none = Color::kColorantModeDefault;
    // Gradients gather the inks of every stop, including those of a gradient used as a stop: the
    // nested fill gives Black 0.1 and Magenta 0.7, so the maximum is 0.7 and the minimum 0.1.
    // Pattern, none and further kinds name no ink and report maximum 0 and minimum 1. A custom
    // colour flagged both spot and registration counts as process even in spot mode.
    std::vector<Row> const rows = {
        {"grey", Color(record(kGrayColor, {0.5})), none, {"Black"}, 0.5, 0.5},
        {"grey 0", Color(record(kGrayColor, {0})), none, {}, 0, 0},
        {"grey 0, zeros count", Color(record(kGrayColor, {0})), zero, {"Black"}, 0, 0},
        {"four-colour", Color(record(kFourColor, {0.5, 0, 0, 1})), none, {"Black", "Cyan"}, 1, 0.5},
        {"four-colour, zeros count", Color(record(kFourColor, {0.5, 0, 0, 1})), zero, kProcess, 1, 0},
        {"four-colour low", Color(record(kFourColor, {0, 0.2, 0, 0.6})), none, {"Black", "Magenta"}, 0.6, 0.2},
        {"white", Color(record(kFourColor, {0, 0, 0, 0})), none, {}, 0, 0},
        {"RGB white", Color(record(kThreeColor, {1, 1, 1})), none, {}, 0, 1},
        {"RGB white, zeros count", Color(record(kThreeColor, {1, 1, 1})), zero, kProcess, 0, 0},
        {"RGB", Color(record(kThreeColor, {0.25, 0.5, 1})), none, kProcess, 0.75, 0.5},
        {"spot", Color("Gold", 0.25), none, {"Gold"}, 0.25, 0.25},
        {"spot at no ink", Color("Gold", 0), none, {}, 0, 0},
        {"spot at no ink, zeros count", Color("Gold", 0), zero, {"Gold"}, 0, 0},
        {"process custom", Color("Proc", 0.5), none, kProcess, 0, 1},
        {"registration", Color("Reg", 1), none, {}, 0, 1},
        {"registration as spot", Color("Reg", 1), spot, {"Reg"}, 1, 1},
        {"spot+registration is process", Color("Both", 1), spot, kProcess, 0, 1},
        {"gradient", Color(fillOf("gradient")), none, {"Black", "Gold"}, 0.6, 0.4},
        {"gradient in a gradient", Color(fillOf("nested")), none, {"Black", "Magenta"}, 0.7, 0.1},
        {"pattern", Color(record(kPattern)), zero, {}, 0, 1},
        {"none", Color(), zero, {}, 0, 1},
        {"further kind", Color(record(kAdvanceColor)), zero, {}, 0, 1},
    };
    for (Row const& row : rows) {
        // Starting from a non-empty set shows that insertColorants adds to what is there rather
        // than replacing it.
        Names names{"Kept"};
        row.color.insertColorants(names, row.mode);
        Names expected = row.colorants;
        expected.insert("Kept");
        EXPECT_EQ(names, expected) << row.what;
        EXPECT_EQ(row.color.getColorants(row.mode), row.colorants) << row.what;
        EXPECT_NEAR(row.color.getMaximumTint(row.mode), row.maximum, 1e-12) << row.what;
        EXPECT_NEAR(row.color.getMinimumTint(row.mode), row.minimum, 1e-12) << row.what;
    }
}

TEST_F(Colors, TintOfOneInk)
{
    struct Row {
        char const* what;
        Color color;
        std::string ink;
        bool carried;
        double tint;
    };
    // An ink the colour does not carry leaves tint at -1. A gradient without the ink still answers
    // true with 0, and a gradient's tint for an ink is that of its largest stop.
    std::vector<Row> const rows = {
        {"named process ink", Color("Magenta", 0.4), "Magenta", true, 0.4},
        {"other ink of a process colour", Color("Magenta", 0.4), "Gold", false, -1},
        {"spot of its name", Color("Gold", 0.3), "Gold", true, 0.3},
        {"spot of another name", Color("Gold", 0.3), "Zinc", false, -1},
        {"grey", Color(record(kGrayColor, {0.2})), "Black", true, 0.2},
        {"grey has no cyan", Color(record(kGrayColor, {0.2})), "Cyan", false, -1},
        {"RGB cyan", Color(record(kThreeColor, {0.25, 0.5, 1})), "Cyan", true, 0.75},
        {"RGB has no black", Color(record(kThreeColor, {0.25, 0.5, 1})), "Black", false, -1},
        {"gradient: largest stop", Color(fillOf("gradient")), "Gold", true, 0.6},
        {"gradient without the ink", Color(fillOf("gradient")), "Cyan", true, 0},
        {"pattern", Color(record(kPattern)), "Black", false, -1},
    };
    for (Row const& row : rows) {
        double tint = -1;
        EXPECT_EQ(row.color.getTint(row.ink, tint), row.carried) << row.what;
        EXPECT_NEAR(tint, row.tint, 1e-12) << row.what;
    }
    // The host keeps the custom colour's tint the other way round.
    EXPECT_NEAR(Color("Gold", 0.3).getAIColor().c.c.tint, 0.7, 1e-12);
    // Lower-case "cyan" is not a process name and not a custom colour of this document, so no
    // colour is made.
    EXPECT_EQ(Color("cyan", 1).getAIColor().kind, kNoneColor) << "process names are matched byte for byte";
}

TEST_F(Colors, SetTintChangesItsOwnValuesButNeverAGradient)
{
    Color process("Cyan", 0.2);
    // A process colour changes only an ink it names. A custom colour stores 1 - tint, so 0.9 is
    // kept as 0.1. An RGB colour takes no setTint at all.
    EXPECT_TRUE(process.setTint("Cyan", 0.9));
    EXPECT_FALSE(process.setTint("Gold", 0.9));
    EXPECT_EQ(process.getAIColor().c.f.cyan, 0.9);
    Color custom("Gold", 0.2);
    EXPECT_TRUE(custom.setTint("Gold", 0.9));
    EXPECT_NEAR(custom.getAIColor().c.c.tint, 0.1, 1e-12);
    Color rgb(record(kThreeColor, {0, 0, 0}));
    EXPECT_FALSE(rgb.setTint("Cyan", 0.5));

    // The document's full form before the gradient changes, to show that setTint on a gradient
    // writes nothing back to the host.
    nlohmann::json const before = actions.dump(document);
    Color gradient(fillOf("gradient"));
    EXPECT_FALSE(gradient.setTint("Gold", 0.1)) << "the four-colour stop has no Gold";
    Color nested(fillOf("nested"));
    EXPECT_TRUE(nested.setTint("Black", 0.9)) << "every stop, also of the inner gradient, takes Black";
    EXPECT_EQ(actions.dump(document), before) << "a gradient's stops stay as they are";
    double tint = 0;
    ASSERT_TRUE(nested.getTint("Black", tint));
    EXPECT_NEAR(tint, 0.1, 1e-12);
}

TEST_F(Colors, EqualityAndOrder)
{
    Color const gradient(fillOf("gradient"));
    Color const pattern(record(kPattern));
    EXPECT_FALSE(gradient == gradient) << "gradients are never equal, not even to themselves";
    // Further kinds are never equal either, while two patterns compare equal and neither is less
    // than the other.
    EXPECT_FALSE(Color(record(kAdvanceColor)) == Color(record(kAdvanceColor)));
    EXPECT_TRUE(pattern == Color(record(kPattern)));
    EXPECT_FALSE(pattern < Color(record(kPattern)));
    EXPECT_TRUE(Color() == Color());

    struct Row {
        char const* what;
        Color a;
        Color b;
        bool less;
        bool equal;
    };
    // Order compares the kind first, then that kind's values in record order. Custom colours
    // compare by the host's stored tint before their names, so Gold 0.9 (stored as 0.1) comes
    // before Gold 0.5 (stored as 0.5).
    std::vector<Row> const rows = {
        {"kind first", Color(record(kGrayColor, {0.9})), Color("Cyan", 0.1), true, false},
        {"grey by value", Color(record(kGrayColor, {0.1})), Color(record(kGrayColor, {0.2})), true, false},
        {"four-colour by cyan first", Color(record(kFourColor, {0.1, 0.9, 0, 0})),
         Color(record(kFourColor, {0.2, 0, 0, 0})), true, false},
        {"custom by host tint", Color("Gold", 0.9), Color("Gold", 0.5), true, false},
        {"custom by name", Color("Gold", 0.5), Color("Proc", 0.5), true, false},
        {"same custom", Color("Gold", 0.5), Color("Gold", 0.5), false, true},
        {"RGB exact", Color(record(kThreeColor, {0.1, 0.2, 0.3})), Color(record(kThreeColor, {0.1, 0.2, 0.3})),
         false, true},
    };
    for (Row const& row : rows) {
        EXPECT_EQ(row.a < row.b, row.less) << row.what;
        EXPECT_EQ(row.a == row.b, row.equal) << row.what;
        // > is checked as the mirror of <.
        EXPECT_EQ(row.b > row.a, row.less) << row.what;
    }
}

TEST_F(Colors, CreateOrFindMakesASpotColourWithItsSwatchOnlyOnce)
{
    // Lab 70, -10, -30 makes a new spot custom colour and a swatch of the same name.
    Color const made = Color::createOrFindColorUsingLab("Sky", 70, -10, -30);
    ASSERT_EQ(made.getAIColor().kind, kCustomColor);
    EXPECT_EQ(made.getColorants(Color::kColorantModeDefault), (Names{"Sky"}));
    // The name is found first, so the CMYK values given here are ignored and the same colour comes
    // back.
    Color const found = Color::createOrFindColorUsingCMYK("Sky", 1, 0, 0, 0);
    EXPECT_TRUE(found == made);
    Color const process = Color::createOrFindColorUsingCMYK("Leaf", 0.5, 0, 1, 0);
    AICustomColor values{};
    ASSERT_EQ(sAICustomColor->GetCustomColor(process.getAIColor().c.c.color, &values), kNoErr);
    // A colour made from CMYK holds four-colour values but is still flagged spot.
    EXPECT_EQ(values.kind, kCustomFourColor);
    EXPECT_EQ(values.flag, kCustomSpotColor);

    // Only two swatches result, one per new name, even though Sky was asked for twice.
    nlohmann::json const form = actions.dump(document);
    EXPECT_EQ(form["swatches"], nlohmann::json::parse(R"([{"name": "Sky", "color": {"spot": "Sky"}},
                                                          {"name": "Leaf", "color": {"spot": "Leaf"}}])"));
    auto const sky = std::find_if(form["customColors"].begin(), form["customColors"].end(),
                                  [](nlohmann::json const& color) { return color["name"] == "Sky"; });
    ASSERT_NE(sky, form["customColors"].end());
    EXPECT_EQ(*sky, nlohmann::json::parse(R"({"name": "Sky", "lab": [70, -10, -30], "flags": "spot"})"));

    // A host that refuses the new colour: no paint, nothing added.
    host.failNext(kAICustomColorSuite, "NewCustomColor", kHostInternalErr);
    EXPECT_EQ(Color::createOrFindColorUsingCMYK("Rust", 0, 0.5, 1, 0).getAIColor().kind, kNoneColor);
    EXPECT_EQ(actions.dump(document)["swatches"].size(), 2u);
}

TEST_F(Colors, ColourSpacesOfImagesNameTheirColorants)
{
    struct Row {
        char const* id;
        Names colorants;
    };
    std::vector<Row> const rows = {
        {"gray", {"Black"}}, {"rgb", kProcess}, {"cmyk", kProcess}, {"lab", {}},
        {"separation", {"Gold"}}, {"nchannel", {"Green", "Orange"}},
    };
    // The N-channel image's empty colorant name is left out, and Lab names no colorant.
    for (Row const& row : rows) {
        AIColorSpaceHandle space = nullptr;
        ASSERT_EQ(sAIRaster->GetRasterColorSpace(actions.findArt(document, row.id), &space), kNoErr);
        ColorSpace const colorSpace{ai::ColorSpace(space)};
        EXPECT_EQ(colorSpace.getColorants(), row.colorants) << row.id;
    }
    // Every colour space handle taken during the loop has been released again.
    EXPECT_EQ(host.service<HostSim::PaintState>().liveColorSpaces(), 0u);
    // An empty colour space yields no colorants.
    EXPECT_TRUE(ColorSpace(ai::ColorSpace()).getColorants().empty());
}

// The names of a set's colorants in the set's own order, so tests can check that order.
std::vector<std::string> namesOf(ColorantSet const& set)
{
    std::vector<std::string> names;
    for (Colorant const& colorant : set.getColorants()) names.push_back(colorant.getName());
    return names;
}

TEST_F(Colors, ColorantSetsOfColoursAndObjectsAreInColorantOrder)
{
    std::vector<std::string> names{"Blue", "Yellow", "Cyan", "Azure", "Black", "Az"};
    std::sort(names.begin(), names.end(), ColorantSet::isBeforeInColorantOrder);
    // Process inks come first, in the order Cyan, Yellow, Black seen here, then other names
    // alphabetically, with a prefix before the longer name.
    EXPECT_EQ(names, (std::vector<std::string>{"Cyan", "Yellow", "Black", "Az", "Azure", "Blue"}));

    EXPECT_EQ(namesOf(ColorantSet(fillOf("gradient"))), (std::vector<std::string>{"Black", "Gold"}));
    EXPECT_EQ(namesOf(ColorantSet(record(kFourColor, {0, 1, 1, 0}))), (std::vector<std::string>{"Magenta", "Yellow"}));
    AIArtHandle const placed = actions.findArt(document, "placed");
    // Placed content gives its non-zero process inks first, then its spot inks in colorant order:
    // process [1, 0, 1, 0] is Cyan and Yellow.
    EXPECT_EQ(namesOf(ColorantSet(placed)), (std::vector<std::string>{"Cyan", "Yellow", "Gold", "Zinc"}));
    EXPECT_TRUE(namesOf(ColorantSet(actions.findArt(document, "gradient"))).empty()) << "a path has no content";

    // A failed content query gives an empty set instead of an error.
    host.failNext(kAIFOConversionSuite, "GetFOContentInfo", kHostInternalErr);
    EXPECT_TRUE(ColorantSet(placed).getColorants().empty());

    ColorantSet const shorter(record(kFourColor, {1, 0, 0, 0}));
    ColorantSet const longer(record(kFourColor, {0, 1, 1, 0}));
    // The single-ink set orders before the two-ink set.
    EXPECT_TRUE(shorter < longer);
    EXPECT_FALSE(longer < shorter);
    EXPECT_TRUE(longer > shorter);
    // Equality ignores tints: the set of 0.5 inks equals the set of 1 inks.
    EXPECT_TRUE(longer == ColorantSet(record(kFourColor, {0, 0.5, 0.5, 0})));
}

TEST_F(Colors, StoredDocumentColorantsAreReadInTheirOrderAndAppended)
{
    struct Row {
        char const* what;
        char const* stored;
        bool answer;
        std::vector<std::string> names;
    };
    // Elements are read in order until one is not a dictionary; that ends the read and makes it
    // answer false. A dictionary without a name gives an empty name, and a name given as {"$str":
    // ...} is read as its text.
    std::vector<Row> const rows = {
        {"two colorants", R"([{"name": "B"}, {"name": "Cyan"}])", true, {"B", "Cyan"}},
        {"a colorant without a name", R"([{"name": "B"}, {"size": 1}, {"name": {"$str": "C"}}])", true,
         {"B", "", "C"}},
        {"an element that is no dictionary", R"([{"name": "B"}, 5, {"name": "C"}])", false, {"B"}},
        {"no list", R"({"name": "B"})", false, {}},
    };
    for (Row const& row : rows) {
        nlohmann::json form = nlohmann::json::parse(kInks);
        // A fresh copy of kInks per row, with only the stored colorants replaced.
        form["dictionary"] = {{ColorantSet::kDocumentColorantsKey, nlohmann::json::parse(row.stored)}};
        load(form.dump());
        ColorantSet set;
        EXPECT_EQ(set.readFromDocumentDictionary(*current()), row.answer) << row.what;
        EXPECT_EQ(namesOf(set), row.names) << row.what;
        // A second read appends after what the set holds.
        set.readFromDocumentDictionary(*current());
        EXPECT_EQ(set.getColorants().size(), 2 * row.names.size()) << row.what;
    }
    ColorantSet none;
    load("{}");
    // A document with no stored colorants answers false.
    EXPECT_FALSE(none.readFromDocumentDictionary(*current()));
}

} // namespace
} // namespace Nimbrel::AIPluginCore
