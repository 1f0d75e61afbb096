// A host annotator: while active, the host sends "AI Annotation" with "AI Draw" and "AI Invalidate", and the
// plug-in routes the message here by the annotator's handle. Subclasses override drawAnnotation() and
// invalidateAnnotation().
// The constructor registers "Some Annotator" with the host (Annotator suite) and, when the host accepted,
// enters the plug-in's registry and activates it; a refusal leaves an unregistered object, with no exception
// and no message. The destructor leaves the registry. Not copyable. Host main thread only.
#pragma once

#include "AIPluginCore/Plugin.h"

namespace Nimbrel::AIPluginCore {

class Annotator {
public:
    // No registration.
    explicit Annotator(Plugin& plugin);
    Annotator(Plugin& plugin, SPInterfaceMessage const& message);
    virtual ~Annotator();
    Annotator(Annotator const&) = delete;
    Annotator& operator=(Annotator const&) = delete;

    // "!MSG" unless overridden.
    virtual ASErr drawAnnotation(AIAnnotatorMessage const& message);
    virtual ASErr invalidateAnnotation(AIAnnotatorMessage const& message);

    // "AI Draw" answers drawAnnotation, "AI Invalidate" invalidateAnnotation, any other selector "!MSG".
    ASErr message(char const* caller, char const* selector, AIAnnotatorMessage const& message);
    // Deactivates the host annotator (when there is one) and forgets its handle; the object stays registered.
    void unInstallAIAnnotator();
    // Nothing: the drawing offset stays (0, 0).
    void syncDrawingOffset();
    // The rectangle's corners (minus the drawing offset) from artwork to the current view's coordinates.
    void artworkCoordinatesToViewCoordinates(AIDoubleRect const& rect, AIRect& out) const;

    AIAnnotatorHandle getAIAnnotatorHandle() const { return mHandle; }
    Plugin& getPlugin() const { return *mPlugin; }

private:
    Plugin* mPlugin;
    AIAnnotatorHandle mHandle = nullptr;
    double mOffsetX = 0;
    double mOffsetY = 0;
};

} // namespace Nimbrel::AIPluginCore
