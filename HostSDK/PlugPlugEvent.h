// The event record of the panel runtime and the shape of its listeners.
// An event is a plain record of borrowed C strings: the runtime copies what it is given when an event is
// dispatched, and a listener may read the record only while it runs. Every text field may be null; readers
// check before they make a string of one.
#pragma once

#include <cstdint>

namespace csxs::event {

// Who receives an event: every application of the runtime, or only the one that sent it.
enum EventScope : std::int32_t {
    kEventScope_Global = 0,
    kEventScope_Application = 1,
};

struct Event {
    char const* type;        // the event type, such as "com.nimbrel.csxs.events.dialog"
    std::int32_t scope;      // an EventScope
    char const* appId;       // application ID; the plug-in's call results carry the call ID here
    char const* extensionId; // extension ID of the sender or of the addressee
    char const* data;        // payload, usually JSON or XML text
};

// The runtime's own events. An unloaded extension's data is
// "<ExtensionUnloadedEvent><Id>" + its ID + "</Id></ExtensionUnloadedEvent>"; a panel shown or hidden carries
// its ID as extension ID and "true" or "false" as data.
inline constexpr char kExtensionUnloadedEventType[] = "com.adobe.csxs.events.ExtensionUnloaded";
inline constexpr char kWindowVisibilityChangedEventType[] = "com.adobe.csxs.events.WindowVisibilityChanged";

// A listener receives the event and the context pointer it was registered with. It must not throw.
using EventListenerFn = void (*)(Event const* event, void* context);

} // namespace csxs::event
