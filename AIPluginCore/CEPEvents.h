// The events that the plug-in and its panels exchange through the panel runtime, and the two rules that every
// sender follows: the API extension's ID, and event data written as compact JSON text.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Nimbrel::AIPluginCore {

// A panel window reports that it is ready, or loaded; its extension ID is the event's.
inline constexpr char kWindowReadyEventType[] = "com.nimbrel.csxs.events.WindowReady";
inline constexpr char kWindowLoadedEventType[] = "com.nimbrel.csxs.events.WindowLoaded";
// A panel calls a panel function; the answer carries the call ID as its application ID.
inline constexpr char kCallAPIFunctionEventType[] = "com.nimbrel.csxs.events.callAPIFunction";
inline constexpr char kCallAPIFunctionResultEventType[] = "com.nimbrel.csxs.events.callAPIFunctionResult";
// Panel events, both ways, with the application ID kAPIEventAppID.
inline constexpr char kSendAPIEventEventType[] = "com.nimbrel.csxs.events.sendAPIEvent";
inline constexpr char kAPIEventAppID[] = "Nimbrel-Event";
// A dialog pushes its model to its panel, with the application ID kDialogEventAppID.
inline constexpr char kDialogEventType[] = "com.nimbrel.csxs.events.dialog";
inline constexpr char kDialogEventAppID[] = "Illustrator-AIPluginCore";

// "com.nimbrel.illustrator." + the plug-in's name + ".api": the extension that serves the panel calls.
std::string makeAPIExtensionID(std::string const& pluginName);

// The compact JSON text of `value`: no blanks or line breaks, object keys in ascending byte order, non-ASCII
// characters as UTF-8 bytes; bytes that are not valid UTF-8 are written as U+FFFD. Never throws for a value
// that holds no discarded element.
std::string toEventData(nlohmann::json const& value);

} // namespace Nimbrel::AIPluginCore
