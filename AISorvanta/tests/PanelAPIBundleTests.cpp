#include "AISorvanta/tests/BundleInHost.h"
#include "AISorvanta/tests/ShippedTexts.h"
#include "HostSim/Fixture.h"
#include "HostSim/SimPanel.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>

namespace Nimbrel::Testing {
namespace {

using nlohmann::json;

constexpr char kAPIExtension[] = "com.nimbrel.illustrator.NimbrelSorvanta.api";
constexpr char kLayerPanel[] = "com.nimbrel.illustrator.sorvanta.processingsteps";
constexpr char kLayerName[] = "Die line \xC2\xAB" "A\xC2\xBB";

// The shipped English text of `key` with the layer name in place of "%0".
std::string described(std::map<std::string, std::string> const& texts, std::string const& key)
{
    std::string text = texts.at(key);
    text.replace(text.find("%0"), 2, kLayerName);
    return text;
}

// The built plug-in with the layer panel open on a document whose cutting layer holds a filled rectangle,
// which a layer of cutting lines must not: the panel's path from the preflight to the fix.
class PanelAPIBundle : public BundleInHost {
protected:
    void SetUp() override
    {
        BundleInHost::SetUp();
        HostSim::Host::MessageScope const scope(host);
        actions.open(json{{"layers",
                           {{{"name", kLayerName},
                             {"step", {{"group", "Structural"}, {"type", "Cutting"}}},
                             {"art",
                              {{{"type", "path"},
                                {"id", "filled"},
                                {"bounds", {10, 100, 90, 10}},
                                {"fill", {{"cmyk", {0, 0, 0, 1}}}},
                                {"fillOverprint", true},
                                {"stroke", "none"}}}}}}}});
        panel.ready();
        ASSERT_FALSE(panel.models().empty()) << "the layer panel got no model";
        dialogID = panel.models().back().value("data", json::object()).value("dialogID", "");
    }

    json call(std::string const& function, json const& parameters)
    {
        std::optional<json> const result = panel.call(function, parameters);
        EXPECT_TRUE(result.has_value()) << function << " got no answer";
        EXPECT_EQ(result.value_or(json()).value("success", false), true) << function << ": " << result.value_or(json()).dump();
        return result.value_or(json::object());
    }
    json model() { return call("dialog.getModel", {{"dialogID", dialogID}}).value("model", json::object()); }
    // The alerts of the layer after a new preflight.
    json preflight()
    {
        call("dialog.doAction", {{"dialogID", dialogID}, {"action", "preflight"}, {"parameters", json::object()}});
        std::string const reportID = model().value("preflight", json::object()).value("reportID", "");
        EXPECT_FALSE(reportID.empty()) << "the preflight left no report";
        return call("trevalis.layer.getAlertInfo", {{"reportID", reportID}, {"layerName", kLayerName}}).value("alerts", json::array());
    }

    ScopedEnvironment english{"LANGUAGE", "en"};
    std::map<std::string, std::string> const texts = ShippedTexts::table("com.nimbrel.trevalis");
    HostSim::SimPanel panel{kLayerPanel, kAPIExtension};
    std::string dialogID;
};

TEST_F(PanelAPIBundle, AlertsAndOfferedFixesAreDescribedInEnglishWithTheLayerName)
{
    std::set<std::string> descriptions;
    for (json const& alert : preflight()) descriptions.insert(alert.value("description", ""));
    EXPECT_EQ(descriptions.count(described(texts, "ALERT_PS_0005")), 1U)
        << "no stroke-only alert among: " << json(descriptions).dump();

    std::string const documentID = model().value("documentID", "");
    json const offered = call("processingSteps.layer.getOperationInfo", {{"documentID", documentID}, {"layerName", kLayerName}});
    std::map<std::string, std::string> byDescription; // description -> instance ID
    for (json const& operation : offered.value("operations", json::array()))
        byDescription[operation.value("description", "")] = operation.value("instanceID", "");
    // The shipped catalogue's cutting step holds strokes anywhere: its standard colorant and stroke-only fixes.
    ASSERT_EQ(byDescription.size(), 2U) << offered.dump();
    EXPECT_EQ(byDescription.count(described(texts, "ACT_PS_0004")), 1U) << offered.dump();
    ASSERT_EQ(byDescription.count(described(texts, "ACT_PS_0003")), 1U) << offered.dump();

    // The offered stroke-only fix, performed through the rules functions, removes the stroke-only alert.
    call("trevalis.performAction",
         {{"documentID", documentID}, {"actionInstanceID", byDescription[described(texts, "ACT_PS_0003")]}});
    for (json const& alert : preflight())
        EXPECT_NE(alert.value("description", ""), described(texts, "ALERT_PS_0005")) << alert.dump();
    EXPECT_TRUE(host.escapedExceptions().empty());
}

} // namespace
} // namespace Nimbrel::Testing
