/*
 * Publishes a two-function suite to the host through the SPSuites suite. One entry turns a
 * processing step into its step layer; the other moves or copies art into a step layer. Both
 * entries run inside guarded(), which turns any exception into kBadParameterErr and an ERROR log
 * line. Both look up the tracked current document through the plug-in that add() stores. Until
 * add() runs, and after forget() or the destructor, sPlugin is null, so any call that reaches the
 * document lookup fails with kBadParameterErr.
 */
#include "AISorvanta/Suites/LayerMetadataImplementation.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/Plugin.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/ProcessingStepsLayer.h"
#include "AISorvanta/UpdatePaintStyleForProcessingStep.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AILayerSuite.h"
#include "HostSDK/SPBasicSuite.h"
#include "HostSDK/SPSuites.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {

using AIPluginCore::DocumentPtr;

namespace {

// The plug-in that added the suite; null before add() and after forget().
AIPluginCore::Plugin* sPlugin = nullptr;

// Runs one suite call: every failure becomes kBadParameterErr and an ERROR line, since no exception may cross
// the plain function table.
template <typename Work>
ASErr guarded(char const* operation, Work const& work)
{
    // On success the work's own return value passes through; any thrown exception ends in one of
    // the three handlers below.
    try {
        return work();
    } catch (SystemCore::Exceptions::BaseException const& error) {
        NIMBREL_LOG_ERROR(getLogger(), operation << " failed: " << error.what());
    } catch (std::exception const& error) {
        NIMBREL_LOG_ERROR(getLogger(), operation << " failed: " << error.what());
    } catch (...) {
        // An exception of unknown type carries no text, so only the operation name is logged.
        NIMBREL_LOG_ERROR(getLogger(), operation << " failed");
    }
    // Reached only after a caught exception, whatever error the work would have returned.
    return kBadParameterErr;
}

// The tracked document of the host's current document; null (logged) when there is none.
DocumentPtr currentDocument(char const* operation)
{
    // A plug-in without a tracker yields no document, the same as a null sPlugin.
    AIPluginCore::DocumentTracker* const tracker = sPlugin != nullptr ? sPlugin->getDocumentTracker() : nullptr;
    DocumentPtr document = tracker != nullptr ? tracker->getCurrentDocument() : nullptr;
    // A tracked document that is not the host's current one is refused, the same as a missing one.
    if (document == nullptr || !document->checkIfCurrentDocument(operation, false)) {
        NIMBREL_LOG_ERROR(getLogger(), operation << " called without a current document");
        return nullptr;
    }
    return document;
}

// Whether every handle is an art object of the current document that can be moved: not null, known to the
// host, in a layer of the current document, and not a layer's own group.
bool movable(std::vector<AIArtHandle> const& art)
{
    // Collects every layer handle the layer suite counts first, so each object's layer needs one
    // set lookup.
    std::set<AILayerHandle> layers;
    ASInt32 count = 0;
    // Any host error while listing the layers refuses the whole batch.
    if (sAILayer->CountLayers(&count) != kNoErr) return false;
    for (ASInt32 index = 0; index < count; ++index) {
        AILayerHandle layer = nullptr;
        if (sAILayer->GetNthLayer(index, &layer) != kNoErr) return false;
        layers.insert(layer);
    }
    for (AIArtHandle const object : art) {
        AIArtHandle parent = nullptr;
        AILayerHandle layer = nullptr;
        // A null parent marks a layer's own group, which cannot be moved; the first object that
        // fails any test refuses all of them.
        if (object == nullptr || sAIArt->GetArtParent(object, &parent) != kNoErr || parent == nullptr ||
            sAIArt->GetLayerOfArt(object, &layer) != kNoErr || layers.count(layer) == 0)
            return false;
    }
    // An empty vector passes, but moveArtIntoLayerImplementation returns early for count == 0 and
    // never sends one.
    return true;
}

} // namespace

// Builds a step from the three strings read as UTF-8, finds or makes that step's layer in the
// current document, and hands back its host handle.
ASErr getOrCreateLayerByProcessingStepImplementation(ai::UnicodeString const& group, ai::UnicodeString const& type,
                                                     ai::UnicodeString const& colorant, AILayerHandle* layer)
{
    char const* const operation = "LayerMetadata.getOrCreateLayerByProcessingStep";
    return guarded(operation, [&]() -> ASErr {
        ArtMetadata::ProcessingSteps::ProcessingStep const step(group.getInStdString(kAIUTF8CharacterEncoding),
                                                                 type.getInStdString(kAIUTF8CharacterEncoding),
                                                                 colorant.getInStdString(kAIUTF8CharacterEncoding));
        DocumentPtr const document = currentDocument(operation);
        if (document == nullptr) return kBadParameterErr;
        ProcessingStepsLayerPtr const stepLayer = ProcessingStepsLayer::getOrCreateByProcessingStep(document, step);
        // The layer is made all the same.
        if (layer == nullptr) return kBadParameterErr;
        *layer = stepLayer->getAILayerHandle();
        return kNoErr;
    });
}

// mode is a bit set: kNimbrelCopyArt chooses copying over moving, and kNimbrelFitArtPaint asks for
// the paint refit; the two may be combined.
ASErr moveArtIntoLayerImplementation(AIArtHandle* art, ASInt32 count, AILayerHandle layer, NimbrelMoveArtMode mode)
{
    char const* const operation = "LayerMetadata.moveArtIntoLayer";
    return guarded(operation, [&]() -> ASErr {
        // An empty request succeeds before any check, even with a null art array, a null layer or
        // no current document.
        if (count == 0) return kNoErr;
        // A negative count would make the range copied below invalid.
        if (count < 0 || art == nullptr || layer == nullptr) return kBadParameterErr;
        DocumentPtr document = currentDocument(operation);
        if (document == nullptr) return kBadParameterErr;
        ProcessingStepsLayer stepLayer(document, layer);
        ArtMetadata::ProcessingSteps::ProcessingStep step;
        // Only a layer that carries a stored step is accepted; a plain layer is refused before any
        // art is touched.
        if (!stepLayer.getProcessingStep(step)) return kBadParameterErr;
        std::vector<AIArtHandle> objects(art, art + count);
        // Every handle is checked before any is moved, so a refusal here leaves all objects where
        // they were.
        if (!movable(objects)) return kBadParameterErr;

        AIPluginCore::Color color;
        // Its result is not checked; the colour kind tested below decides whether a refit happens.
        stepLayer.getDefaultColor(color);
        std::vector<AIArtHandle> toFit;
        if ((mode & kNimbrelCopyArt) != 0) {
            if (!stepLayer.copyArtIntoLayer(objects, toFit)) return kBadParameterErr;
            // Reversing changes only the order in which the copies are refit, not which ones.
            std::reverse(toFit.begin(), toFit.end());
        } else {
            if (!stepLayer.moveArtIntoLayer(objects)) return kBadParameterErr;
            // A move keeps the same handles, so the input objects themselves are refit.
            toFit = objects;
        }
        // No refit happens when the layer's default colour is of kind kNoneColor, even when
        // kNimbrelFitArtPaint is set.
        if ((mode & kNimbrelFitArtPaint) != 0 && color.getAIColor().kind != kNoneColor) {
            UpdatePaintStyleForProcessingStep update(stepLayer, color, document);
            // One update object serves every object, and each perform gets a fresh TaskFace rather
            // than one from the caller.
            for (AIArtHandle const object : toFit) update.perform(object, SystemCore::TaskFace());
        }
        return kNoErr;
    });
}

namespace Suites {

// The base struct is the suite's function table, filled with the two free functions above; add()
// registers this object's address as that table.
LayerMetadataImplementation::LayerMetadataImplementation()
    : NimbrelLayerMetadataSuite{getOrCreateLayerByProcessingStepImplementation, moveArtIntoLayerImplementation}
{
}

// Clears sPlugin so that later suite calls find no document and fail instead of using a plug-in
// that may be gone.
LayerMetadataImplementation::~LayerMetadataImplementation() { forget(); }

bool LayerMetadataImplementation::add(AIPluginCore::Plugin& plugin)
{
    try {
        // Set before the host is asked, so sPlugin stays set even when adding fails.
        sPlugin = &plugin;
        void const* table = nullptr;
        // Without sSPBasic or the SPSuites suite nothing can be registered.
        if (sSPBasic == nullptr || sSPBasic->AcquireSuite(kSPSuitesSuite, kSPSuitesSuiteVersion, &table) != kNoErr ||
            table == nullptr) {
            NIMBREL_LOG_ERROR(getLogger(), "the host offers no \"" << kSPSuitesSuite << "\"; \""
                                                               << kNimbrelLayerMetadataSuite << "\" is not available");
            return false;
        }
        auto const* suites = static_cast<SPSuitesSuite const*>(table);
        SPSuiteRef added = nullptr;
        ASErr const result =
            suites->AddSuite(nullptr, plugin.getPluginRef(), kNimbrelLayerMetadataSuite, kNimbrelLayerMetadataSuiteVersion,
                             kNimbrelLayerMetadataSuiteVersion, static_cast<NimbrelLayerMetadataSuite const*>(this), &added);
        // Released right after AddSuite whatever the result, which balances the acquire on both
        // following paths.
        sSPBasic->ReleaseSuite(kSPSuitesSuite, kSPSuitesSuiteVersion);
        if (result != kNoErr) {
            NIMBREL_LOG_ERROR(getLogger(), "the host refused \"" << kNimbrelLayerMetadataSuite << "\" (error " << result << ")");
            return false;
        }
        return true;
    } catch (...) {
        NIMBREL_LOG_ERROR(getLogger(), "adding \"" << kNimbrelLayerMetadataSuite << "\" failed");
        return false;
    }
}

// Only the shared plug-in pointer is reset; the host registration is not undone here.
void LayerMetadataImplementation::forget() { sPlugin = nullptr; }

} // namespace Suites
} // namespace Nimbrel::AISorvanta
