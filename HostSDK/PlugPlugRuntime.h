// The five calls that the host's panel runtime library exports, with C linkage, and their answer codes.
// The plug-in never links the library: SDKPlugPlug binds these symbols at run time. Every call answers 0 on
// success; the other codes below are the runtime's and are passed on, not interpreted, by the plug-in.
#pragma once

#include "HostSDK/PlugPlugEvent.h"

#include <cstdint>

using PlugPlugErrorCode = std::int32_t;

inline constexpr PlugPlugErrorCode kPlugPlugErrorCode_success = 0;
// A required argument was null or empty.
inline constexpr PlugPlugErrorCode kPlugPlugErrorCode_invalidArgument = 1;
// No installed extension has that ID.
inline constexpr PlugPlugErrorCode kPlugPlugErrorCode_unknownExtension = 2;
// The extension is not loaded.
inline constexpr PlugPlugErrorCode kPlugPlugErrorCode_extensionNotLoaded = 3;
// No such listener is registered.
inline constexpr PlugPlugErrorCode kPlugPlugErrorCode_listenerNotFound = 4;
// The runtime failed for a reason of its own.
inline constexpr PlugPlugErrorCode kPlugPlugErrorCode_generalError = 6;
// The runtime library could not be found or bound (answered by SDKPlugPlug, not by the library).
inline constexpr PlugPlugErrorCode kPlugPlugErrorCode_runtimeNotLoaded = 5;

// The file name of the runtime library inside the host's frameworks folder.
inline constexpr char kPlugPlugLibraryName[] = "libPlugPlug.so";

extern "C" {
// Loads (opens) the extension with that ID.
using PlugPlugLoadExtensionFn = PlugPlugErrorCode (*)(char const* extensionID);
// Unloads (closes) the extension with that ID.
using PlugPlugUnloadExtensionFn = PlugPlugErrorCode (*)(char const* extensionID);
// Adds a listener for one event type; the same type, function and context are registered at most once.
using PlugPlugAddEventListenerFn = PlugPlugErrorCode (*)(char const* type, csxs::event::EventListenerFn listener,
                                                         void* context);
// Removes the listener registered with the same type, function and context.
using PlugPlugRemoveEventListenerFn = PlugPlugErrorCode (*)(char const* type,
                                                            csxs::event::EventListenerFn listener, void* context);
// Hands an event to the runtime, which copies it and delivers it to the listeners of its type.
using PlugPlugDispatchEventFn = PlugPlugErrorCode (*)(csxs::event::Event const* event);
}
