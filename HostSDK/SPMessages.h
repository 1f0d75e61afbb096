// The message records the host hands to a plug-in's entry point. Every record starts with SPMessageData; the
// entry point reads the caller and selector strings to know which record it got.
// The host owns every record and what it points to, for the length of the call only.
#pragma once

#include "HostSDK/ASTypes.h"
#include "HostSDK/SPBasicSuite.h"

// The part common to every message.
struct SPMessageData {
    // The host's reference to the plug-in receiving the message.
    SPPluginRef self;
    // The plug-in's own word, kept by the host from one message to the next (null until the plug-in sets it).
    void* globals;
    // The host's basic suite.
    SPBasicSuite const* basic;
};

// Caller "SP Interface" ("Startup", "Shutdown", "About") and caller "SP Access" ("Unload", "Reload").
struct SPInterfaceMessage {
    SPMessageData d;
};

// Caller "SP Properties" ("Acquire", "Release"): a property the host asks the plug-in for.
struct SPPropertiesMessage {
    SPMessageData d;
    ASUInt32 vendorID;
    ASUInt32 propertyKey;
    ASInt32 propertyID;
    // Out: the property's data for "Acquire"; in: the data to release for "Release".
    void* property;
};

// The entry point every plug-in exports.
extern "C" {
typedef ASErr (*PluginMainFunction)(char* caller, char* selector, void* message);
}

// Callers and selectors of the host's messages.
inline constexpr char kSPInterfaceCaller[] = "SP Interface";
inline constexpr char kSPInterfaceStartupSelector[] = "Startup";
inline constexpr char kSPInterfaceShutdownSelector[] = "Shutdown";
inline constexpr char kSPInterfaceAboutSelector[] = "About";
inline constexpr char kSPAccessCaller[] = "SP Access";
inline constexpr char kSPAccessUnloadSelector[] = "Unload";
inline constexpr char kSPAccessReloadSelector[] = "Reload";
inline constexpr char kSPCacheCaller[] = "SP Cache";
inline constexpr char kSPPluginPurgeCachesSelector[] = "Plug-in Purge";
inline constexpr char kSPPropertiesCaller[] = "SP Properties";
inline constexpr char kSPPropertiesAcquireSelector[] = "Acquire";
inline constexpr char kSPPropertiesReleaseSelector[] = "Release";
