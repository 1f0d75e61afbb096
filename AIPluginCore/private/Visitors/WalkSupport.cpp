/*
 * Wraps the host's art suite so that a missing suite or a failed call throws instead of returning
 * an error code, and gives the art walks a shared logger and a warning for art types they do not
 * know.
 */
#include "AIPluginCore/private/Visitors/WalkSupport.h"

#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"

namespace Nimbrel::AIPluginCore::Visitors::Walk {

void check(ASErr error)
{
    if (error != kNoErr) throw Exceptions::Exception();
}

short artType(AIArtHandle art)
{
    if (sAIArt == nullptr) throw Exceptions::Exception();
    ASInt16 type = 0;
    check(sAIArt->GetArtType(art, &type));
    return type;
}

bool hasUserAttribute(AIArtHandle art, ASInt32 mask)
{
    if (sAIArt == nullptr) throw Exceptions::Exception();
    ASInt32 attributes = 0;
    check(sAIArt->GetArtUserAttr(art, mask, &attributes));
    // The result is true when any one bit of the mask is set, not only when all of them are.
    return (attributes & mask) != 0;
}

void warnUnknownArtType(short type)
{
    log4cxx::LoggerPtr const log = logger();
    if (log->isWarnEnabled()) NIMBREL_LOG_WARN(log, "unknown art type while enumerating " << type);
}

log4cxx::LoggerPtr logger() { return getLogger(); }

} // namespace Nimbrel::AIPluginCore::Visitors::Walk
