// A host menu item: the host sends "AI Menu" with "AI Go" when the user chooses it and "AI Update" before it
// shows it (the item asks for updates), and the plug-in routes the message here by the item's handle.
// Subclasses override goMenuItem() and updateMenuItem(). Also the menu-group operations of the plug-in's items.
// The constructor adds the item to the host (Menu suite; its text as a host Unicode string) and enters the
// plug-in's registry only when the host accepted; a refusal leaves an unregistered object, with no exception
// and no message. The destructor leaves the registry and removes the host item when it still has one.
// Not copyable. Host main thread only.
#pragma once

#include "AIPluginCore/Plugin.h"

#include <string>

namespace Nimbrel::AIPluginCore {

// The plug-in's menu groups: a submenu titled "Nimbrel" near the host's "Tool Palettes", and one near its
// "Place Document".
inline constexpr char kNimbrelWindowsMenuGroup[] = "NimbrelWindowsGroup";
inline constexpr char kNimbrelInFileMenuGroup[] = "NimbrelInFileGroup";
inline constexpr char kNimbrelMenuGroupTitle[] = "Nimbrel";

class MenuItem {
public:
    // No registration.
    explicit MenuItem(Plugin& plugin);
    MenuItem(Plugin& plugin, SPInterfaceMessage const& message, std::string const& groupName,
             std::string const& text);
    // The text is the translation of `textKey` in `context`.
    MenuItem(Plugin& plugin, SPInterfaceMessage const& message, std::string const& groupName,
             std::string const& textKey, std::string const& context);
    virtual ~MenuItem();
    MenuItem(MenuItem const&) = delete;
    MenuItem& operator=(MenuItem const&) = delete;

    // The user chose the item; "!MSG" unless overridden.
    virtual ASErr goMenuItem(AIMenuMessage const& message);
    // The host is about to show the item; "!MSG" unless overridden.
    virtual ASErr updateMenuItem(AIMenuMessage const& message);

    // "AI Go" answers goMenuItem, "AI Update" updateMenuItem, any other selector "!MSG".
    ASErr message(char const* caller, char const* selector, AIMenuMessage const& message);

    void enable(bool enabled);
    // True only when the host answers and reports enabled (checked).
    bool isEnabled() const;
    void setCheckMark(bool checked);
    bool hasCheckMark() const;
    // Removes the host item (when there is one) and forgets its handle; the object stays registered.
    void unInstallAIMenuItem();

    // Null when the host refused the item or it was uninstalled.
    AIMenuItemHandle getAIMenuItemHandle() const { return mHandle; }
    Plugin& getPlugin() const { return *mPlugin; }

    // ---- Menu groups ----
    // Makes sure the host has a group named `groupName`: when none exists, adds an item with `text` to
    // `nearGroup` and makes the group its submenu. Host errors are not reported.
    static void getOrCreateMenuGroup(Plugin& plugin, SPInterfaceMessage const& message, std::string const& nearGroup,
                                     std::string const& groupName, std::string const& text);
    // The same with the translation of `textKey` in `context`.
    static void getOrCreateMenuGroup(Plugin& plugin, SPInterfaceMessage const& message, std::string const& nearGroup,
                                     std::string const& groupName, std::string const& textKey,
                                     std::string const& context);
    // Make sure the plug-in's group exists and answer its name.
    static std::string getOrCreateNimbrelWindowsMenuGroup(Plugin& plugin, SPInterfaceMessage const& message);
    static std::string getOrCreateNimbrelInFileMenuGroup(Plugin& plugin, SPInterfaceMessage const& message);
    // Whether the host has a group of that name; false also when a host query fails.
    static bool doesMenuGroupExist(Plugin& plugin, std::string const& name);

private:
    Plugin* mPlugin;
    AIMenuItemHandle mHandle = nullptr;
};

} // namespace Nimbrel::AIPluginCore
