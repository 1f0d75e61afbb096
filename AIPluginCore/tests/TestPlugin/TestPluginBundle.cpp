// The bundle's allocation function: the test plug-in.
#include "AIPluginCore/tests/TestPlugin/TestPlugin.h"

namespace Nimbrel::AIPluginCore {

Plugin* allocatePlugin(SPMessageData const& messageData) { return new Testing::TestPlugin(messageData); }

} // namespace Nimbrel::AIPluginCore
