// The suite the Sorvanta plug-in exports to other plug-ins of the host: put art into the layer of a processing
// step without going through the panels. Acquire it through the host's basic suite with kNimbrelLayerMetadataSuite
// and kNimbrelLayerMetadataSuiteVersion, after the plug-in has started, and call it on the host's thread; every
// call works on the host's current document.
// The functions never throw; they answer kNoErr or kBadParameterErr ("PARM"): for a null or negative argument,
// a layer without a processing step, art that is not in the current document, no current document, or a
// failure of the host while changing layers (nothing is left half-done that the host did not refuse).
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/AIUnicodeString.h"
#include "HostSDK/ASTypes.h"

#define kNimbrelLayerMetadataSuite "Nimbrel LayerMetadata Suite"
#define kNimbrelLayerMetadataSuiteVersion 1001

// How moveArtIntoLayer treats the art (flags; other bits are ignored).
typedef ASInt32 NimbrelMoveArtMode;
enum : NimbrelMoveArtMode {
    // Move the art into the layer.
    kNimbrelMoveArt = 0,
    // Copy the art into the layer; the art handed in stays where it is.
    kNimbrelCopyArt = 1,
    // Make the paint of the moved or copied art fit the layer's step (only layers of steps whose art may lie
    // anywhere get a colour to fit to).
    kNimbrelFitArtPaint = 2,
};

struct NimbrelLayerMetadataSuite {
    // The layer of the processing step (group, type, colorant) in the current document, created and placed when
    // missing. `layer` receives its handle; a null `layer` answers kBadParameterErr, the layer is made all the
    // same.
    ASErr (*getOrCreateLayerByProcessingStep)(ai::UnicodeString const& group, ai::UnicodeString const& type,
                                              ai::UnicodeString const& colorant, AILayerHandle* layer);
    // Moves or copies `count` art objects (`art[0]` first) to the bottom of the step layer `layer`, and fits
    // their paint when asked. A count of 0 does nothing and answers kNoErr.
    ASErr (*moveArtIntoLayer)(AIArtHandle* art, ASInt32 count, AILayerHandle layer, NimbrelMoveArtMode mode);
};
