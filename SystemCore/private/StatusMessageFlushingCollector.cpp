/*
 * Discards every message it is given and detaches its helpers when destroyed.
 */
#include "SystemCore/StatusMessageFlushingCollector.h"

namespace Nimbrel::SystemCore {

StatusMessageFlushingCollector::~StatusMessageFlushingCollector() { detachHelpers(); }

void StatusMessageFlushingCollector::addMessage(StatusMessagePtr) {}

} // namespace Nimbrel::SystemCore
