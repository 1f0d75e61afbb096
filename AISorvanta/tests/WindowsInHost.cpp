/*
 * Sets up and tears down the fixture that runs the Sorvanta plug-in in the simulated host. SetUp
 * writes three manifests into the test folder, loads them into the panel runtime, creates a
 * recording page for each panel, and fills the step catalogue with test definitions, all before
 * the plug-in starts. TearDown undoes this in reverse: it delivers what is still queued, closes
 * the documents, shuts the plug-in down, drops the pages, then fails on any runtime fault, context
 * violation or escaped exception. The helpers that read pushes pump the runtime first, so they see
 * every model sent so far.
 */
#include "AISorvanta/tests/WindowsInHost.h"

#include "AIPluginCore/CEPExtensionController.h"
#include "AIPluginCore/DocumentTracker.h"
#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "HostSim/Documents.h"
#include "HostSim/PanelRuntime.h"

namespace Nimbrel::Testing {

namespace {

using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;

constexpr char kAPIExtensionID[] = "com.nimbrel.illustrator.NimbrelSorvanta.api";

// The definitions the tests know: typed groups with and without a default type, a default without colorant,
// an untyped group, and steps whose art may lie anywhere.
void fillCatalogue()
{
    // The catalogue is reset so it holds only the definitions below; the assert catches any
    // definition that is already there.
    InfoSet::resetInstance();
    InfoSet& catalogue = InfoSet::getInstance();
    ASSERT_TRUE(catalogue.getAll().empty()) << "the test process found built-in definitions";
    using Positioning = Info::ArtPositioning;
    using Types = Info::ArtTypes;
    struct Definition {
        char const* group;
        char const* type;
        char const* colorant;
        Positioning positioning;
        Types types;
        bool isDefault;
    };
    Definition const definitions[] = {
        {"Structural", "Cutting", "Cutting", Positioning::OffBleedArea, Types::Strokes, true},
        {"Structural", "Creasing", "Creasing", Positioning::OffBleedArea, Types::Strokes, false},
        {"Legend", "Text", "", Positioning::OffBleedArea, Types::Any, true},
        {"White", "", "Opaque White", Positioning::Anywhere, Types::Any, false},
        {"Braille", "Dots", "Braille", Positioning::Anywhere, Types::Any, false},
        {"Varnish", "Gloss", "Varnish", Positioning::Anywhere, Types::Any, true},
    };
    for (Definition const& definition : definitions) {
        // The last argument follows the positioning: it is true only for the Anywhere entries
        // (White, Braille and Varnish).
        Info info(definition.group, definition.type, definition.colorant, definition.positioning, definition.types,
                  definition.positioning == Positioning::Anywhere);
        // Cutting, Text and Gloss are marked as their groups' default types; White has no type at
        // all.
        info.setIsDefaultType(definition.isDefault);
        // Each definition must be accepted; the group and type in the message name the one that
        // was refused.
        ASSERT_TRUE(catalogue.addInfo(info)) << definition.group << "/" << definition.type;
    }
}

} // namespace

void WindowsInHost::SetUp()
{
    // The flag is set back to false before every startup, so one test's start does not carry over
    // into the next.
    AIPluginCore::CEPExtensionController::setCSXSPlugPlugSetupComplete(false);
    auto& runtime = HostSim::PanelRuntime::get();
    runtime.reset();
    auto const manifests = folder / "Panels";
    std::filesystem::create_directories(manifests);
    writeFileBytes(manifests / "layers.json", nlohmann::json{{"id", std::string(AISorvanta::kProcessingStepsWindowExtensionID)},
                                                             {"type", "panel"}}.dump());
    writeFileBytes(manifests / "objects.json",
                   nlohmann::json{{"id", std::string(AISorvanta::kProcessingStepsForObjectsWindowExtensionID)}, {"type", "panel"}}
                       .dump());
    writeFileBytes(manifests / "api.json", nlohmann::json{{"id", kAPIExtensionID}, {"type", "invisible"}}.dump());
    // The runtime must find all three manifests: the two panels and the invisible API extension.
    ASSERT_EQ(runtime.readManifests(manifests), 3u);
    // The pages exist before startup, so the pushes made while the plug-in starts are recorded.
    layersPage.emplace(AISorvanta::kProcessingStepsWindowExtensionID, kAPIExtensionID);
    objectsPage.emplace(AISorvanta::kProcessingStepsForObjectsWindowExtensionID, kAPIExtensionID);
    fillCatalogue();
    // The allocator returns a SorvantaPlugin, the type that `sorvanta()` casts `object()` to.
    gAllocatePlugin = [](SPMessageData const& data) -> AIPluginCore::Plugin* {
        return new AISorvanta::SorvantaPlugin(data);
    };
    ASSERT_EQ(plugin.startup(), kNoErr);
    ASSERT_NE(sorvanta().getProcessingStepsWindow(), nullptr);
    ASSERT_NE(sorvanta().getProcessingStepsForObjectsWindow(), nullptr);
}

void WindowsInHost::TearDown()
{
    auto& runtime = HostSim::PanelRuntime::get();
    // Queued deliveries run before the documents close, so none of them arrives after shutdown.
    runtime.pump();
    auto& documents = host.service<HostSim::Documents>();
    while (!documents.order().empty()) actions.close(reinterpret_cast<AIDocumentHandle>(documents.order().front()));
    // Shutdown runs only if the plug-in has globals, so a SetUp that stopped early is not shut
    // down.
    if (plugin.getGlobals() != nullptr) {
        EXPECT_EQ(plugin.shutdown(), kNoErr);
    }
    layersPage.reset();
    objectsPage.reset();
    EXPECT_EQ(runtime.getFaults(), std::vector<std::string>{});
    EXPECT_EQ(host.contextViolations(), std::vector<std::string>{});
    EXPECT_EQ(host.escapedExceptions(), std::vector<std::string>{});
    runtime.reset();
    InfoSet::resetInstance();
}

std::shared_ptr<AISorvanta::SorvantaDocument> WindowsInHost::currentDocument() const
{
    // The cast gives null when there is no current document or when it is not a SorvantaDocument.
    return std::dynamic_pointer_cast<AISorvanta::SorvantaDocument>(
        sorvanta().getDocumentTracker()->getCurrentDocument());
}

void WindowsInHost::openLayersPanel()
{
    layersPage->ready();
    ASSERT_TRUE(layersWindow().isWindowReady());
}

void WindowsInHost::openObjectsPanel()
{
    objectsPage->ready();
    ASSERT_TRUE(objectsWindow().isWindowReady());
}

std::vector<nlohmann::json> const& WindowsInHost::layersPushes()
{
    HostSim::PanelRuntime::get().pump();
    return layersPage->models();
}

std::vector<nlohmann::json> const& WindowsInHost::objectsPushes()
{
    HostSim::PanelRuntime::get().pump();
    return objectsPage->models();
}

// Removes "selected" at every depth of objects and arrays alike; an erase on a missing key changes
// nothing.
nlohmann::json WindowsInHost::withoutSelection(nlohmann::json form)
{
    if (form.is_object()) {
        form.erase("selected");
        for (auto& [key, value] : form.items()) value = withoutSelection(value);
    } else if (form.is_array()) {
        for (auto& value : form) value = withoutSelection(value);
    }
    return form;
}

nlohmann::json WindowsInHost::storedStep(AIDocumentHandle document, std::size_t index)
{
    // `at` throws when the dump has no layers or `index` is out of range.
    nlohmann::json const layer = actions.dump(document).at("layers").at(index);
    return layer.contains("step") ? layer["step"] : nlohmann::json();
}

std::vector<std::string> WindowsInHost::takeMessageTypes()
{
    std::vector<std::string> types;
    for (auto const& entry : collector->getMessages()) types.push_back(entry.getStatusMessage().getType());
    // Clearing the messages after copying them means the next call returns only newer ones.
    collector->clear();
    return types;
}

} // namespace Nimbrel::Testing
