/*
 * Tests alerts, actions and selectors on their own: instance IDs are lazily made version-4 UUIDs,
 * unique per object; severity converts to and from text; descriptions come from the translated
 * type with the layer name filled in; and an alert keeps what it offers, in order, until reset.
 */
#include "Trevalis/Alert.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/Report.h"
#include "Trevalis/tests/TrevalisTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Trevalis {
namespace {

using Alerts::Alert;
using Severity = Alerts::Alert::Severity;
using Testing::Journal;

// A fresh, empty shared log handed to the test actions and selectors; nothing in these tests reads
// it back.
Journal journal()
{
    return std::make_shared<std::vector<std::string>>();
}

// 36 characters: lowercase hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-", with "4" as the 15th
// character and one of "89ab" as the 20th.
bool isVersion4UUID(std::string const& text)
{
    if (text.size() != 36 || text[14] != '4' || std::string("89ab").find(text[19]) == std::string::npos) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The dashes sit at indexes 8, 13, 18 and 23, splitting the 36 characters into groups of
        // 8-4-4-4-12.
        bool const dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return false;
        if (!dash && std::string("0123456789abcdef").find(text[i]) == std::string::npos) return false;
    }
    return true;
}

// Two objects from `make`: the first answers one version-4 UUID text however often it is asked, the second
// another one.
template <typename Make>
void expectInstanceIDs(std::string const& kind, Make make)
{
    SCOPED_TRACE(kind);
    auto const first = make();
    auto const second = make();
    // The first request makes the ID; the repeat below must return the same text.
    std::string const id = first->getInstanceID();
    EXPECT_EQ(first->getInstanceID(), id);
    EXPECT_TRUE(isVersion4UUID(id)) << id;
    // A second object of the same kind gets its own ID.
    EXPECT_NE(second->getInstanceID(), id);
}

TEST(InstanceID, IsAVersion4UUIDMadeOnceAndNeverShared)
{
    expectInstanceIDs("alert", [] { return std::make_shared<Alert>("ALERT_PS_0001", Severity::Ok); });
    expectInstanceIDs("action", [] { return std::make_shared<Testing::TestAction>("ACT_PS_0001", "L", journal()); });
    expectInstanceIDs("selector",
                      [] { return std::make_shared<Testing::TestSelector>("SEL_PS_0001", "L", journal()); });
    // A report carries an instance ID of the same form.
    expectInstanceIDs("report", [] { return std::make_shared<Report>(); });
}

TEST(AlertSeverity, TextsOfTheValues)
{
    struct Row {
        int value;
        std::string text;
    };
    // Values outside the four named ones, such as 7 and -1, read as Error.
    for (Row const& row : std::vector<Row>{{0, "Error"}, {1, "Warning"}, {2, "Info"}, {3, "Ok"}, {7, "Error"},
                                           {-1, "Error"}})
        EXPECT_EQ(Alert::SeverityToString(static_cast<Severity>(row.value)), row.text) << row.value;
}

TEST(AlertSeverity, ValuesOfTheTexts)
{
    struct Row {
        std::string text;
        Severity severity;
        bool unknown;
    };
    // Surrounding spaces are trimmed and matching is case-sensitive; an unknown text yields Error
    // with the flag set.
    for (Row const& row : std::vector<Row>{
             {"Error", Severity::Error, false},
             {"Warning", Severity::Warning, false},
             {"Info", Severity::Info, false},
             {"Ok", Severity::Ok, false},
             {"  Info  ", Severity::Info, false},
             {" Ok", Severity::Ok, false},
             {"Warning ", Severity::Warning, false},
             {"info", Severity::Error, true},
             {"OK", Severity::Error, true},
             {"", Severity::Error, true},
             {"   ", Severity::Error, true},
             {"\tInfo", Severity::Error, true}, // only the space character is trimmed
             {"In fo", Severity::Error, true},
         }) {
        // Starting the flag at the opposite of the expected value proves the call sets it in both
        // directions, not only when the text is unknown.
        bool unknown = !row.unknown;
        EXPECT_EQ(Alert::stringToSeverity(row.text, unknown), row.severity) << '"' << row.text << '"';
        EXPECT_EQ(unknown, row.unknown) << '"' << row.text << '"';
    }
}

TEST(Descriptions, TranslateTheTypeInTheFrameworkContextWithTheLayerName)
{
    // Supplies the translations the expected texts below depend on.
    Testing::TrevalisLocalization const localization;
    // A selector kind whose type comes from an override: its description must follow the override.
    class RenamedSelector : public Testing::TestSelector {
    public:
        RenamedSelector() : TestSelector("SEL_PS_0001", "Cut", journal()) {}
        // getType is overridden here, so the description uses ACT_PS_0006 instead of the
        // constructor's SEL_PS_0001.
        std::string const& getType() const override { return mType; }
        std::string mType = "ACT_PS_0006";
    };
    struct Row {
        std::string kind;
        std::string description;
        std::string expected;
    };
    // A translated type has "%0" replaced by the layer name; a plain action leaves "%0" as it is,
    // and an alert type without a translation comes back as the type itself.
    for (Row const& row : std::vector<Row>{
             {"layer action", Testing::TestAction("ACT_PS_0006", "Die Cut", journal()).getDescription(),
              "Fix layer Die Cut"},
             {"action", Testing::TestPlainAction("ACT_PS_0006", journal()).getDescription(), "Fix layer %0"},
             {"layer alert", Alerts::LayerAlert("ACT_PS_0006", Severity::Info, "Varnish").getDescription(),
              "Fix layer Varnish"},
             {"alert", Alert("ALERT_PS_0003", Severity::Info).getDescription(), "ALERT_PS_0003"},
             {"layer selector", Testing::TestSelector("ACT_PS_0006", "White", journal()).getDescription(),
              "Fix layer White"},
             {"selector by its type", RenamedSelector().getDescription(), "Fix layer Cut"},
         })
        EXPECT_EQ(row.description, row.expected) << row.kind;
}

TEST(Alert, KeepsWhatItOffersInOrderAndResetLeavesItsIdentity)
{
    auto const log = journal();
    Alerts::LayerAlert alert("ALERT_PS_0016", Severity::Warning, "Cut");
    auto const first = std::make_shared<Testing::TestAction>("ACT_PS_0001", "Cut", log);
    auto const second = std::make_shared<Testing::TestAction>("ACT_PS_0002", "Cut", log);
    auto const selector = std::make_shared<Testing::TestSelector>("SEL_PS_0001", "Cut", log);
    alert.addAction(first);
    alert.addSelector(selector);
    // The second action is added after the selector yet still follows the first action, since
    // actions and selectors are kept in separate lists.
    alert.addAction(second);
    EXPECT_EQ(alert.getActions(), (Actions::ActionList{first, second}));
    EXPECT_EQ(alert.getSelectors(), (Selectors::SelectorList{selector}));

    std::string const id = alert.getInstanceID();
    // The reset clears what the alert offers but not its identity, type, severity or layer.
    alert.resetActionsAndSelectors();
    EXPECT_TRUE(alert.getActions().empty());
    EXPECT_TRUE(alert.getSelectors().empty());
    EXPECT_EQ(alert.getInstanceID(), id);
    EXPECT_EQ(alert.getType(), "ALERT_PS_0016");
    EXPECT_EQ(alert.getSeverity(), Severity::Warning);
    EXPECT_EQ(alert.getLayerName(), "Cut");
}

} // namespace
} // namespace Nimbrel::Trevalis
