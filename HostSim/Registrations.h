// The simulated host's registrations besides notifiers: menus ("AI Menu Suite"), timers ("AI Timer Suite") and
// annotators ("AI Annotator Suite"), with the host's side of their messages for tests to drive: choosing a menu
// item, updating the menus, firing a timer, asking an annotator to draw or invalidate.
// The menu groups "Tool Palettes" and "Place Document" exist from the start. A removed item's handle is stale.
#pragma once

#include "HostSDK/ASTypes.h"
#include "HostSim/Host.h"

#include <string>
#include <vector>

namespace Nimbrel::HostSim {

class Menus : public Service {
public:
    struct Group {
        std::string name;
        // The item the group is the submenu of (null for the host's own groups).
        AIMenuItemHandle parent;
        ASInt32 options;
    };
    struct Item {
        SPPluginRef plugin;
        std::string group;
        std::string text;
        ASInt32 options;
        bool enabled;
        bool checked;
    };

    Menus();

    AIMenuGroup findGroup(std::string const& name) const;
    // The live items of a group, oldest first.
    std::vector<Item> getItems(std::string const& group) const;
    // The first live item with that text; null when none.
    AIMenuItemHandle findItem(std::string const& text) const;
    // The user chooses the item with that text: "AI Menu"/"AI Go" to its plug-in. kBadParameterErr when there
    // is no such item, kRefusedErr when it is disabled; otherwise the plug-in's answer.
    ASErr choose(Host& host, std::string const& text);
    // A menu is about to be shown: "AI Menu"/"AI Update" to every item that asked for updates, oldest first.
    // Answers the first non-zero answer; every item is asked.
    ASErr updateMenus(Host& host);

    HandleTable<AIMenuGroup, Group> groups;
    HandleTable<AIMenuItemHandle, Item> items;
};

class Timers : public Service {
public:
    struct Timer {
        SPPluginRef plugin;
        std::string name;
        ASInt32 periodTicks;
        bool active;
    };

    // The first timer with that name; null when none.
    AITimerHandle findTimer(std::string const& name) const;
    // The period has come: "AI Timer"/"AI Go" to the timer's plug-in. kBadHandleErr for an unknown timer,
    // kRefusedErr for an inactive one; otherwise the plug-in's answer.
    ASErr fire(Host& host, AITimerHandle timer);

    HandleTable<AITimerHandle, Timer> timers;
};

class Annotators : public Service {
public:
    struct Annotator {
        SPPluginRef plugin;
        std::string name;
        bool active;
    };

    // "AI Annotation" with `selector` ("AI Draw" or "AI Invalidate") to an active annotator's plug-in.
    // kBadHandleErr for an unknown annotator, kRefusedErr for an inactive one.
    ASErr send(Host& host, AIAnnotatorHandle annotator, char const* selector);

    HandleTable<AIAnnotatorHandle, Annotator> annotators;
};

} // namespace Nimbrel::HostSim
