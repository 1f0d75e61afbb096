/*
 * Runs the processing-step rule over every JSON fixture in the test data directory as one
 * parameterized suite, and also covers the two documents the rule refuses. For each fixture, a
 * test opens its document through PreflightTest and compares the alerts, as AlertView lists, with
 * the fixture's "alerts". Another performs each selector on a cleared selection and compares the
 * selected ids. A third applies each alert's first action to a freshly opened copy and preflights
 * again. It then expects that alert gone, or the listed "afterPreferredAction" alerts, and every
 * other layer and top-level setting unchanged. The refusal tests run the check with a message
 * collector and turn the collected messages into "type: description" text.
 */
#include "AISorvanta/ProcessingStepsCompliant.h"

#include "AIPluginCore/Exceptions.h"
#include "AISorvanta/TrevalisDocument.h"
#include "AISorvanta/tests/PreflightTestSupport.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/TaskFace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Trevalis::Rules {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Testing::AlertView;

// The fixture files: each holds a "document" and the "alerts" its preflight gives, in order, each with what its
// selectors select ("selects", one list of art ids per selector) and, where the preferred action leaves more
// than its own alert changed, the alerts after it ("afterPreferredAction").
std::vector<std::string> fixtureNames()
{
    // The names are sorted because directory iteration order is unspecified, and sorting keeps the
    // test names and their order the same on every run. Entries other than .json files are
    // ignored.
    std::vector<std::string> names;
    for (fs::directory_entry const& entry : fs::directory_iterator(PREFLIGHT_TEST_DATA))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

json readFixture(std::string const& name)
{
    // A missing or malformed file makes json::parse throw, which fails the test while the fixture
    // is being built.
    std::ifstream stream(fs::path(PREFLIGHT_TEST_DATA) / (name + ".json"));
    return json::parse(stream);
}

std::vector<AlertView> views(json const& alerts)
{
    std::vector<AlertView> result;
    for (json const& alert : alerts) result.push_back(Testing::view(alert));
    return result;
}

// The layers of a dump other than those named `name`, in order.
json otherLayers(json const& form, std::string const& name)
{
    // Every layer carrying the name is dropped, since the layers are compared only by name.
    json result = json::array();
    for (json const& layer : form.value("layers", json::array()))
        if (layer.value("name", "") != name) result.push_back(layer);
    return result;
}

// After a fix of the layer `name`: every other layer is as it was, the document keeps its other settings, and
// colours are only added.
void expectOnlyLayerChanged(json const& before, json const& after, std::string const& name)
{
    // Checks both content and order of the remaining layers.
    EXPECT_EQ(otherLayers(after, name), otherLayers(before, name));
    // The count also catches a layer added or removed under the fixed layer's own name, which the
    // comparison above cannot see.
    EXPECT_EQ(after["layers"].size(), before["layers"].size());
    for (char const* list : {"customColors", "swatches"}) {
        json const kept = before.value(list, json::array());
        json const now = after.value(list, json::array());
        // Each old entry must still be somewhere in the new list, but new entries are allowed. For
        // example, a new spot colour made by the fix passes.
        for (json const& entry : kept)
            EXPECT_NE(std::find(now.begin(), now.end(), entry), now.end()) << list << " lost " << entry.dump();
    }
    for (auto const& [key, value] : before.items()) {
        if (key == "layers" || key == "customColors" || key == "swatches") continue;
        // A key that is gone afterwards reads as null and so fails. Keys that appear only after
        // the fix are not checked.
        EXPECT_EQ(after.value(key, json()), value) << key;
    }
}

class ProcessingStepsCompliantFixture : public Testing::PreflightTest,
                                        public ::testing::WithParamInterface<std::string> {
protected:
    // The fixture is parsed once per test from the parameter, which is the file's stem.
    ProcessingStepsCompliantFixture() : fixture(readFixture(GetParam())) {}

    AIPluginCore::DocumentPtr openFixture() { return open(fixture["document"]); }

    json const fixture;
};

TEST_P(ProcessingStepsCompliantFixture, ReportsTheExpectedAlertsInPassAndLayerOrder)
{
    AIPluginCore::DocumentPtr const document = openFixture();
    ASSERT_NE(document, nullptr);
    json const before = actions.dump(document->getAIDocumentHandle());
    EXPECT_EQ(Testing::view(preflight(document)), views(fixture["alerts"]));
    // The preflight itself must leave the document exactly as it was.
    EXPECT_EQ(actions.dump(document->getAIDocumentHandle()), before) << "the preflight changed the document";
}

TEST_P(ProcessingStepsCompliantFixture, EachSelectorSelectsTheArtItsAlertIsAbout)
{
    AIPluginCore::DocumentPtr const document = openFixture();
    ASSERT_NE(document, nullptr);
    Nimbrel::Trevalis::Alerts::AlertList const alerts = preflight(document);
    json const& expected = fixture["alerts"];
    // The counts must match before both lists are indexed with the same index.
    ASSERT_EQ(alerts.size(), expected.size());
    AISorvanta::Trevalis::Document rules(document);
    for (std::size_t index = 0; index < alerts.size(); ++index) {
        auto const& selectors = alerts[index]->getSelectors();
        json const selects = expected[index].value("selects", json::array());
        ASSERT_EQ(selectors.size(), selects.size()) << "alert " << index;
        for (std::size_t selector = 0; selector < selectors.size(); ++selector) {
            SCOPED_TRACE("alert " + std::to_string(index) + ", " + selectors[selector]->getType());
            // The selection is cleared before each selector, so the ids read afterwards come from
            // that selector alone.
            actions.selectArt(document->getAIDocumentHandle(), {});
            selectors[selector]->perform(rules, SystemCore::TaskFace());
            EXPECT_EQ(selectedIDs(document), selects[selector].get<std::vector<std::string>>());
        }
    }
}

TEST_P(ProcessingStepsCompliantFixture, EachPreferredActionRemovesItsAlertAndChangesOnlyItsLayer)
{
    json const& expected = fixture["alerts"];
    for (std::size_t index = 0; index < expected.size(); ++index) {
        // Alerts without actions are skipped, because front() would have nothing to return.
        if (expected[index].value("actions", json::array()).empty()) continue;
        SCOPED_TRACE("alert " + std::to_string(index) + ": " + expected[index].dump());
        // Each alert gets a freshly opened document, so one fix never sees the effects of an
        // earlier one.
        AIPluginCore::DocumentPtr const document = openFixture();
        ASSERT_NE(document, nullptr);
        Nimbrel::Trevalis::Alerts::AlertList const alerts = preflight(document);
        ASSERT_EQ(alerts.size(), expected.size());
        json const before = actions.dump(document->getAIDocumentHandle());

        AISorvanta::Trevalis::Document rules(document);
        // The first action is the one taken as preferred.
        alerts[index]->getActions().front()->perform(rules, SystemCore::TaskFace());

        std::vector<AlertView> remaining;
        if (expected[index].contains("afterPreferredAction")) {
            remaining = views(expected[index]["afterPreferredAction"]);
        } else {
            // By default the expected alerts are the same list minus the fixed one. For example,
            // fixing index 1 of three alerts leaves alerts 0 and 2.
            remaining = views(expected);
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
        }
        EXPECT_EQ(Testing::view(preflight(document)), remaining);
        expectOnlyLayerChanged(before, actions.dump(document->getAIDocumentHandle()),
                               expected[index].value("layer", ""));
        // Closing here keeps one document per loop pass. Any left open by a failed assertion are
        // closed by the fixture's destructor.
        actions.close(document->getAIDocumentHandle());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProcessingStepsCompliantFixture, ::testing::ValuesIn(fixtureNames()),
                         [](::testing::TestParamInfo<std::string> const& info) {
                             std::string name = info.param;
                             // gtest names allow only letters, digits and "_", so
                             // "configuration-unknown-group" becomes
                             // "configuration_unknown_group".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// ---- Documents the rule refuses

class ProcessingStepsCompliantRefusal : public Testing::PreflightTest {
protected:
    // The check of `document` throws the foundation's exception with `text`; the messages it added before, as
    // "type: description" (descriptions are untranslated here).
    std::vector<std::string> refusalMessages(AIPluginCore::DocumentPtr const& document, std::string const& text)
    {
        // The collector goes into the TaskFace, so the messages the check adds before it throws
        // can be read afterwards.
        auto const collector = std::make_shared<SystemCore::StatusMessageBasicCollector>(
            SystemCore::StatusMessageBasicCollector::kNeverUnite, SystemCore::StatusMessage::kVerbose);
        AISorvanta::Trevalis::Document rules(document);
        EXPECT_THROW_WITH_TEXT(ProcessingStepsCompliant().check(rules, SystemCore::TaskFace(collector)),
                               AIPluginCore::Exceptions::Exception, text);
        std::vector<std::string> messages;
        for (auto const& entry : collector->getMessages()) {
            SystemCore::StatusMessage const& message = entry.getStatusMessage();
            // Each collected message must have error severity.
            EXPECT_EQ(message.getSeverity(), SystemCore::StatusMessage::kError);
            messages.push_back(message.getType() + ": " + message.getDescription());
        }
        return messages;
    }
};

// A walk over a document that is not in front visits nothing: answering with no alerts would call a faulty
// document clean.
TEST_F(ProcessingStepsCompliantRefusal, ADocumentBehindTheCurrentOneIsRefusedWithAMessage)
{
    // The document has alerts while it is in front, which shows that the refusal below comes from
    // its position and not from its content.
    AIPluginCore::DocumentPtr const behind = open(readFixture("configuration-unknown-group")["document"]);
    ASSERT_NE(behind, nullptr);
    EXPECT_FALSE(preflight(behind).empty());
    // Opening an empty form puts a new document in front, which leaves the first one behind.
    ASSERT_NE(open(json::object()), behind);
    std::string const text = "Document " + behind->getID() + " is not the current document";
    std::vector<std::string> const messages = refusalMessages(behind, text);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(), ::testing::StartsWith("Document not current: "));
    EXPECT_THAT(messages.front(), ::testing::HasSubstr(text));
}

TEST_F(ProcessingStepsCompliantRefusal, NoHostDocumentIsRefusedWithAMessage)
{
    // A null DocumentPtr stands for there being no host document at all.
    std::vector<std::string> const messages = refusalMessages(nullptr, "No document to work on");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(), ::testing::StartsWith("Document not found: "));
    EXPECT_THAT(messages.front(), ::testing::HasSubstr("No document to work on"));
}

} // namespace
} // namespace Nimbrel::AISorvanta::Trevalis::Rules
