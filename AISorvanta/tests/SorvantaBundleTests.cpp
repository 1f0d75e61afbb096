/*
 * Checks the built bundle at SORVANTA_BUNDLE on disk: the plug-in binary, both definition files,
 * the executable Kelvorn helper and a copy of every source resource folder. It then starts the
 * plug-in in the simulated host through the BundleInHost fixture and checks that panel calls
 * through the API extension reach the plug-in's function groups. Unknown functions are expected to
 * be reported as not found.
 */
#include "AISorvanta/tests/BundleInHost.h"

#include "HostSim/SimPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

namespace fs = std::filesystem;

// The extension the simulated panel calls through.
constexpr char kAPIExtension[] = "com.nimbrel.illustrator.NimbrelSorvanta.api";
// The panel the calls come from.
constexpr char kLayerPanel[] = "com.nimbrel.illustrator.sorvanta.processingsteps";

TEST(SorvantaBundle, HoldsThePluginTheDefinitionsKelvornAndThePanelPages)
{
    fs::path const resources = fs::path(SORVANTA_BUNDLE) / "Contents" / "Resources";
    EXPECT_TRUE(fs::is_regular_file(fs::path(SORVANTA_BUNDLE) / "Contents" / "MacOS" / "Sorvanta"));
    for (char const* definitions : {"ProcessingSteps_ISO_19593-1_2018.psdef", "ProcessingSteps_GWG2023.psdef"})
        EXPECT_TRUE(fs::is_regular_file(resources / definitions)) << definitions;
    fs::path const kelvorn = resources / "Kelvorn.app" / "Contents" / "MacOS" / "Kelvorn";
    ASSERT_TRUE(fs::is_regular_file(kelvorn));
    // Only the owner's execute bit is required.
    EXPECT_NE(fs::status(kelvorn).permissions() & fs::perms::owner_exec, fs::perms::none);
    // Every source resource folder is in the bundle (the panel pages and localizations as they exist).
    for (fs::directory_entry const& entry : fs::directory_iterator(fs::path(NIMBREL_SOURCE_RESOURCES)))
        EXPECT_TRUE(fs::exists(resources / entry.path().filename())) << entry.path();
    // The shared script is expected only when the source tree has a Panels folder.
    if (fs::is_directory(fs::path(NIMBREL_SOURCE_RESOURCES) / "Panels")) {
        EXPECT_TRUE(fs::is_regular_file(resources / "Panels" / "Shared" / "jquery.js"));
    }
}

TEST_F(BundleInHost, StartsAsNimbrelSorvantaAndAnswersPanelCallsFromItsOwnResources)
{
    EXPECT_EQ(plugin.getHostName(), "NimbrelSorvanta");
    HostSim::SimPanel panel(kLayerPanel, kAPIExtension);
    // The catalogue reads the definition files that the plug-in finds in its own bundle.
    std::optional<nlohmann::json> const groups = panel.call("artMetadata.getProcessingStepGroups", nlohmann::json::object());
    ASSERT_TRUE(groups.has_value());
    EXPECT_EQ(groups->value("success", false), true) << groups->dump();
    std::vector<std::string> const names = groups->value("groups", std::vector<std::string>());
    EXPECT_NE(std::find(names.begin(), names.end(), "Structural"), names.end()) << groups->dump();
    // Every group the plug-in serves answers with its own function's outcome.
    struct Row {
        char const* function;
        nlohmann::json parameters;
        char const* error;
    };
    // An unknown function must be reported as not found. The others only have to be found: a null
    // error skips the exact check, so a failure caused by bad parameters is fine, while an unknown
    // document is expected to give "Execution Failure".
    for (Row const& row : {Row{"nothing.here", nlohmann::json::object(), "function not found: nothing.here"},
                           Row{"document.getColorants", {{"documentID", "unknown"}}, "Execution Failure"},
                           Row{"dialog.getModel", {{"dialogID", "unknown"}}, nullptr},
                           Row{"illustrator.getHostInfo", nlohmann::json::object(), nullptr},
                           Row{"localization.localize", {{"key", "k"}, {"context", "c"}}, nullptr},
                           Row{"logging.trace.isEnabledFor", {{"level", "info"}}, nullptr}}) {
        SCOPED_TRACE(row.function);
        std::optional<nlohmann::json> const answer = panel.call(row.function, row.parameters);
        ASSERT_TRUE(answer.has_value());
        // value falls back to "" when the answer has no "error" field.
        if (row.error != nullptr) EXPECT_EQ(answer->value("error", ""), row.error) << answer->dump();
        else EXPECT_NE(answer->value("error", ""), std::string("function not found: ") + row.function);
    }
    // Any exception thrown during the calls would appear here.
    EXPECT_TRUE(host.escapedExceptions().empty());
}

} // namespace
} // namespace Nimbrel::Testing
