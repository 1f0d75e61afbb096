// The Sorvanta plug-in's implementation of the exported "Nimbrel LayerMetadata Suite": the function table,
// filled with the plug-in's functions, and its registration with the host.
// The table is a member of the plug-in object: the host keeps its address until the plug-in shuts down. The
// functions reach the current document through the plug-in remembered by add(). No exception leaves add() or a
// suite function.
#pragma once

#include "AISorvanta/LayerMetadataSuite.h"

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AISorvanta {

ASErr getOrCreateLayerByProcessingStepImplementation(ai::UnicodeString const& group, ai::UnicodeString const& type,
                                                     ai::UnicodeString const& colorant, AILayerHandle* layer);
ASErr moveArtIntoLayerImplementation(AIArtHandle* art, ASInt32 count, AILayerHandle layer, NimbrelMoveArtMode mode);

namespace Suites {

struct LayerMetadataImplementation : NimbrelLayerMetadataSuite {
    // Both slots filled with the functions above.
    LayerMetadataImplementation();
    // Forgets the plug-in.
    ~LayerMetadataImplementation();
    LayerMetadataImplementation(LayerMetadataImplementation const&) = delete;
    LayerMetadataImplementation& operator=(LayerMetadataImplementation const&) = delete;

    // Remembers `plugin` (a SorvantaPlugin) for the functions and registers this table with the host's suites
    // suite. False, with an ERROR logged, when the host cannot give the suites suite or refuses the table.
    bool add(AIPluginCore::Plugin& plugin);
    // Forgets the remembered plug-in: the functions then answer kBadParameterErr.
    static void forget();
};

} // namespace Suites
} // namespace Nimbrel::AISorvanta
