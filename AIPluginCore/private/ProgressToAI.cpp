/*
 * Mirrors a progress model into the host's progress bar through sAIUser. Busy or value changes
 * update or close the bar, and activity or title changes replace its text with the aggregated
 * activity. With no user suite, every change is ignored.
 */
#include "AIPluginCore/ProgressToAI.h"

#include "HostSDK/AIUnicodeString.h"
#include "HostSDK/AIUserSuite.h"

namespace Nimbrel::AIPluginCore {

ProgressToAI::ProgressToAI() = default;

ProgressToAI::~ProgressToAI() = default;

void ProgressToAI::changed(Change change)
{
    if (sAIUser == nullptr) return;
    switch (change) {
    case kBusyChanged:
    case kValueChanged:
        // Progress is sent in thousandths: a getValue() of 0.25 gives 250 of 1000.
        if (isBusy())
            sAIUser->UpdateProgress(static_cast<ASInt32>(getValue() * 1000.0), 1000);
        else
            sAIUser->CloseProgress();
        break;
    case kActivityChanged:
    case kTitleChanged:
        try {
            sAIUser->SetProgressText(ai::UnicodeString(getAggregatedActivity()).getRef());
        } catch (ai::Error const&) {
            // The host refused the text; the bar keeps its old one.
        }
        break;
    }
}

} // namespace Nimbrel::AIPluginCore
