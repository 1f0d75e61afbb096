/*
 * Checks how an artboard reads its page boxes from the document dictionary, fills in the missing
 * ones, and moves them into document coordinates. Also checks that it refuses to read once its
 * document is no longer in front. Each case builds a new front document with the three artboards
 * of kArtboards and the stored boxes it is given.
 */
#include "AIPluginCore/Artboard.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using nlohmann::json;
using Testing::DocumentsInHost;
using Strings = std::vector<std::string>;

// Three artboards; the first is 127 x 254 mm (360 x 720 points) with its lower-left corner at (100, 50) mm.
json const kArtboards = json::parse(R"([
    {"name": "Front", "rect": [283.46456692913387, 861.73228346456693, 643.46456692913387, 141.73228346456693],
     "origin": [72, 144]},
    {"name": "Back", "rect": [0, 100, 100, 0]},
    {"name": "Side", "rect": [0, 100, 100, 0]}])");

// Fixture whose documentWith makes a new front document each time it is called, so cases never
// share stored boxes.
class ArtboardTest : public DocumentsInHost {
protected:
    // A document whose dictionary holds `pageBoxes` under "Drossmere-PageBoxes" (nothing when null).
    DocumentPtr documentWith(json const& pageBoxes)
    {
        json form = {{"artboards", kArtboards}};
        // A null value leaves the key absent altogether, which is not the same as storing an empty
        // list.
        if (!pageBoxes.is_null()) form["dictionary"] = {{kPageBoxesKey, pageBoxes}};
        actions.newDocument(form);
        return current();
    }
};

std::string describe(PageBox const& box)
{
    char text[160];
    // Two decimals each, plus " derived" for a box that was not stored and " hidden" for an
    // invisible one, e.g. "crop 5.00 5.00 50.00 50.00 hidden".
    std::snprintf(text, sizeof text, "%s %.2f %.2f %.2f %.2f%s%s", box.name.c_str(), box.x1, box.y1, box.x2, box.y2,
                  box.isDefined ? "" : " derived", box.isVisible ? "" : " hidden");
    return text;
}

Strings describe(std::vector<PageBox> const& boxes)
{
    Strings result;
    for (PageBox const& box : boxes) result.push_back(describe(box));
    return result;
}

TEST_F(ArtboardTest, PageBoxesAreReadAndTheMissingOnesFilledFromTheirNeighbours)
{
    json const boxes = json::parse(R"({"media": {"bounds": [0, 0, 200, 300.5]}, "bleed": {"bounds": [1, 1, 9, 9]}})");
    struct Row {
        char const* what;
        json stored;
        unsigned long artboard;
        Strings filled;
        Strings storedOnly;
    };
    // Each row gives the stored value, the artboard index, and the lists with and without filling.
    // A box with nothing to copy takes the artboard itself in millimetres: the Side artboard is
    // 100 points, and 100 / 72 * 25.4 = 35.28 mm. In the hidden-crop row, bleed, trim and art copy
    // the crop box and its visibility, while media keeps the artboard's size.
    std::vector<Row> const rows = {
        {"no stored boxes", nullptr, 0,
         {"media 0.00 0.00 127.00 254.00 derived", "crop 0.00 0.00 127.00 254.00 derived",
          "bleed 0.00 0.00 127.00 254.00 derived", "trim 0.00 0.00 127.00 254.00 derived",
          "art 0.00 0.00 127.00 254.00 derived"},
         {}},
        {"media and bleed", json::array({boxes}), 0,
         {"media 0.00 0.00 200.00 300.50", "crop 0.00 0.00 200.00 300.50 derived", "bleed 1.00 1.00 9.00 9.00",
          "trim 0.00 0.00 200.00 300.50 derived", "art 0.00 0.00 200.00 300.50 derived"},
         {"media 0.00 0.00 200.00 300.50", "bleed 1.00 1.00 9.00 9.00"}},
        {"bounds of 3 and 5 numbers count as missing",
         json::parse(R"([{"media": {"bounds": [0, 0, 1]}, "crop": {"bounds": [1, 2, 3, 4, 5]},
                          "trim": {"bounds": [2, 2, 8, 8]}}])"),
         0,
         {"media 0.00 0.00 127.00 254.00 derived", "crop 0.00 0.00 127.00 254.00 derived",
          "bleed 0.00 0.00 127.00 254.00 derived", "trim 2.00 2.00 8.00 8.00", "art 0.00 0.00 127.00 254.00 derived"},
         {"trim 2.00 2.00 8.00 8.00"}},
        {"a hidden crop box hides the boxes derived from it",
         json::parse(R"([{"crop": {"bounds": [5, 5, 50, 50], "isVisible": false}}])"), 0,
         {"media 0.00 0.00 127.00 254.00 derived", "crop 5.00 5.00 50.00 50.00 hidden",
          "bleed 5.00 5.00 50.00 50.00 derived hidden", "trim 5.00 5.00 50.00 50.00 derived hidden",
          "art 5.00 5.00 50.00 50.00 derived hidden"},
         {"crop 5.00 5.00 50.00 50.00 hidden"}},
        {"no element for the artboard", json::array({boxes, boxes}), 2,
         {"media 0.00 0.00 35.28 35.28 derived", "crop 0.00 0.00 35.28 35.28 derived",
          "bleed 0.00 0.00 35.28 35.28 derived", "trim 0.00 0.00 35.28 35.28 derived",
          "art 0.00 0.00 35.28 35.28 derived"},
         {}},
        {"a box that is not a dictionary ends the list", json::parse(R"([{"media": {"bounds": [0, 0, 1, 1]}, "crop": 5}])"), 0,
         {"media 0.00 0.00 1.00 1.00"}, {"media 0.00 0.00 1.00 1.00"}},
        {"stored boxes that are not a list", "boxes", 0, {}, {}},
    };
    // A new document per row, so stored boxes from one row never reach the next.
    for (Row const& row : rows) {
        DocumentPtr const document = documentWith(row.stored);
        Artboard const artboard(document, row.artboard);
        EXPECT_EQ(describe(artboard.getPageBoxes(true)), row.filled) << row.what;
        EXPECT_EQ(describe(artboard.getPageBoxes(false)), row.storedOnly) << row.what;
    }
}

TEST_F(ArtboardTest, APageBoxInDocumentCoordinatesIsMovedByTheArtboardsCorner)
{
    DocumentPtr const document = documentWith(json::parse(R"([{"bleed": {"bounds": [1, 1, 9, 9]}}])"));
    Artboard const artboard(document, 0);
    PageBox box("untouched");
    // Trim is not stored, so the call fails and leaves box exactly as it was.
    EXPECT_FALSE(artboard.getPageBox("trim", true, box));
    EXPECT_EQ(box.name, "untouched");
    ASSERT_TRUE(artboard.getPageBox("bleed", false, box));
    EXPECT_EQ(describe(box), "bleed 1.00 1.00 9.00 9.00");
    // In document coordinates the box moves by the artboard's lower-left corner at (100, 50) mm: 1
    // + 100 = 101 and 1 + 50 = 51.
    ASSERT_TRUE(artboard.getPageBox("bleed", true, box));
    EXPECT_EQ(describe(box), "bleed 101.00 51.00 109.00 59.00");

    EXPECT_EQ(artboard.getName(), "Front");
    double x = 0, y = 0;
    // The origin (72, 144) in points is 25.4 and 50.8 mm, so the ruler origin comes back in
    // millimetres.
    artboard.getRulerOrigin(x, y);
    EXPECT_NEAR(x, 25.4, 1e-9);
    EXPECT_NEAR(y, 50.8, 1e-9);
    // Only indices 0 to 2 exist, so 3 throws ParameterError.
    EXPECT_THROW_WITH_TEXT(Artboard(document, 3), Exceptions::ParameterError, "Parameter Error");
    // The failed construction leaves the active artboard as it was.
    EXPECT_EQ(document->getActiveArtboardIndex(), 0u);
}

TEST_F(ArtboardTest, TheArtboardsOfABackgroundDocumentAreNotRead)
{
    DocumentPtr const background = documentWith(json::parse(R"([{"bleed": {"bounds": [1, 1, 9, 9]}}])"));
    Artboard const artboard(background, 0);
    // Loading another document moves the artboard's document into the background.
    load("{}");
    Testing::LogCapture log(getLogger());
    PageBox box("untouched");
    EXPECT_TRUE(artboard.getPageBoxes(true).empty());
    EXPECT_FALSE(artboard.getPageBox("bleed", false, box));
    EXPECT_THROW(artboard.getName(), Exceptions::ParameterError);
    // Each refused read is logged: two errors under getRecordedDictionary and two under Artboard.
    EXPECT_EQ(log.count("ERROR getRecordedDictionary called when this is not the front document"), 2u);
    EXPECT_EQ(log.count("ERROR Artboard called when this is not the front document"), 2u);
}

} // namespace
} // namespace Nimbrel::AIPluginCore
