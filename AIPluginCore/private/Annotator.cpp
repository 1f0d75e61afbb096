/*
 * Registers with the host as an annotator and routes the host's draw and invalidate messages to
 * overridable handlers, which by default decline them. The second constructor adds the annotator,
 * stores its handle, registers this object with the plug-in and activates it. unInstallAIAnnotator
 * deactivates it and forgets the handle. A helper maps artwork rectangles to view coordinates
 * after subtracting the drawing offset.
 */
#include "AIPluginCore/Annotator.h"

#include "HostSDK/AIAnnotatorSuite.h"
#include "HostSDK/AIDocumentViewSuite.h"

#include <cstring>

namespace Nimbrel::AIPluginCore {

Annotator::Annotator(Plugin& plugin) : mPlugin(&plugin) {}

Annotator::Annotator(Plugin& plugin, SPInterfaceMessage const& message) : mPlugin(&plugin)
{
    AIAnnotatorHandle handle = nullptr;
    // When the suite is missing or the host refuses, mHandle is not written and the object is not
    // registered with the plug-in.
    if (sAIAnnotator == nullptr || sAIAnnotator->AddAnnotator(message.d.self, "Some Annotator", &handle) != kNoErr)
        return;
    mHandle = handle;
    mPlugin->addAnnotator(this);
    sAIAnnotator->SetAnnotatorActive(mHandle, true);
}

Annotator::~Annotator() { mPlugin->removeAnnotator(this); }

ASErr Annotator::drawAnnotation(AIAnnotatorMessage const&) { return kUnhandledMsgErr; }

ASErr Annotator::invalidateAnnotation(AIAnnotatorMessage const&) { return kUnhandledMsgErr; }

ASErr Annotator::message(char const*, char const* selector, AIAnnotatorMessage const& message)
{
    // The default handlers answer kUnhandledMsgErr, and so does any other selector.
    if (std::strcmp(selector, kSelectorAIDraw) == 0) return drawAnnotation(message);
    if (std::strcmp(selector, kSelectorAIInvalidate) == 0) return invalidateAnnotation(message);
    return kUnhandledMsgErr;
}

void Annotator::unInstallAIAnnotator()
{
    if (mHandle == nullptr) return;
    // The handle is cleared even when the suite is gone, so a second call returns at once.
    if (sAIAnnotator != nullptr) sAIAnnotator->SetAnnotatorActive(mHandle, false);
    mHandle = nullptr;
}

void Annotator::syncDrawingOffset() {}

void Annotator::artworkCoordinatesToViewCoordinates(AIDoubleRect const& rect, AIRect& out) const
{
    // Without the view suite, out is left untouched. Each corner is written only when its
    // conversion succeeds, so a failed corner keeps the caller's values.
    if (sAIDocumentView == nullptr) return;
    AIRealPoint const topLeft{rect.left - mOffsetX, rect.top - mOffsetY};
    AIRealPoint const bottomRight{rect.right - mOffsetX, rect.bottom - mOffsetY};
    AIPoint view{};
    if (sAIDocumentView->ArtworkPointToViewPoint(nullptr, &topLeft, &view) == kNoErr) {
        out.left = view.h;
        out.top = view.v;
    }
    if (sAIDocumentView->ArtworkPointToViewPoint(nullptr, &bottomRight, &view) == kNoErr) {
        out.right = view.h;
        out.bottom = view.v;
    }
}

} // namespace Nimbrel::AIPluginCore
