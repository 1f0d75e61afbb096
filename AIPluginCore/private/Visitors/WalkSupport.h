// What the art walks share inside the module: host calls that throw on failure, the art user attributes, the
// paint pass of an object whose type is known, and the walks' logger.
#pragma once

#include "AIPluginCore/ArtVisitor.h"
#include "HostSDK/AIArtSuite.h"

#include "SystemCore/Logging.h"

namespace Nimbrel::AIPluginCore::Visitors::Walk {

// Throws Exceptions::Exception (its default text) unless `error` is kNoErr.
void check(ASErr error);
// The art type; throws on a host failure.
short artType(AIArtHandle art);
// Whether any of the bits of `mask` is set among the art's user attributes; throws on a host failure.
bool hasUserAttribute(AIArtHandle art, ASInt32 mask);
// The paint pass (PaintStyleEnumerator) of an object of a known type.
ArtVisitor::VisitReply paintPass(AIArtHandle& art, short type, ArtVisitor& visitor);
// WARN "unknown art type while enumerating <type>" when WARN is enabled.
void warnUnknownArtType(short type);
// The logger of the plug-in foundation.
log4cxx::LoggerPtr logger();

} // namespace Nimbrel::AIPluginCore::Visitors::Walk
