// The plug-in bundle's allocation function, linked into the bundle's library itself so that the foundation's
// entry point finds it there.
#include "AISorvanta/SorvantaPlugin.h"

namespace Nimbrel::AIPluginCore {

Plugin* allocatePlugin(SPMessageData const& messageData)
{
    void* memory = Plugin::operator new(sizeof(AISorvanta::SorvantaPlugin));
    if (memory == nullptr) return nullptr;
    try {
        return ::new (memory) AISorvanta::SorvantaPlugin(messageData);
    } catch (...) {
        Plugin::operator delete(memory);
        throw;
    }
}

} // namespace Nimbrel::AIPluginCore
