/*
 * Runs a visitor's visitColor over a colour, and over each stop of a gradient colour, and reports
 * whether the visitor changed anything.
 */
#include "AIPluginCore/ColorEnumerator.h"

#include "HostSDK/AIGradientSuite.h"

namespace Nimbrel::AIPluginCore::Visitors {
namespace {

using Reply = ArtVisitor::VisitReply;

Reply visitColor(AIColor& color, ArtVisitor& visitor, bool& changed)
{
    switch (color.kind) {
    case kGrayColor:
    case kFourColor:
    case kCustomColor:
    case kThreeColor:
        return visitor.visitColor(color, changed);
    case kGradient: {
        ASInt16 count = 0;
        if (sAIGradient == nullptr || sAIGradient->GetGradientStopCount(color.c.b.gradient, &count) != kNoErr)
            return ArtVisitor::kStop;
        Reply reply = ArtVisitor::kVisit;
        for (ASInt16 index = 0; index < count; ++index) {
            // A copy: the gradient itself keeps its stops.
            AIGradientStop stop{};
            if (sAIGradient->GetNthGradientStop(color.c.b.gradient, index, &stop) != kNoErr) return ArtVisitor::kStop;
            // A stop may hold any colour kind, so each stop goes back through the same switch.
            reply = visitColor(stop.color, visitor, changed);
            if (reply == ArtVisitor::kStop) return ArtVisitor::kStop;
        }
        // The last stop's reply is returned; a gradient with no stops answers kVisit.
        return reply;
    }
    default:
        return ArtVisitor::kSkip;
    }
}

} // namespace

bool ColorEnumerator::enumerate(AIColor& color, ArtVisitor& visitor)
{
    bool changed = false;
    // Only the changed flag is reported; the reply, kStop included, is dropped.
    visitColor(color, visitor, changed);
    return changed;
}

} // namespace Nimbrel::AIPluginCore::Visitors
