/*
 * Wraps one host menu item. The constructors ask the host for the item, with update calls wanted,
 * and register it with the plug-in only when the host hands back a handle. The plug-in then routes
 * menu messages through message, which sends the go and update selectors to overridable handlers
 * that answer kUnhandledMsgErr by default. The destructor unregisters the item and removes it from
 * the host. Static helpers make a named menu group, shown as a submenu, only when the host does
 * not list it yet.
 */
#include "AIPluginCore/MenuItem.h"

#include "HostSDK/AIMenuSuite.h"
#include "HostSDK/AIUnicodeString.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetup.h"

#include <cstring>

namespace Nimbrel::AIPluginCore {
namespace {

// Looks textKey up through the localization manager with a setup built from context.
std::string translate(std::string const& textKey, std::string const& context)
{
    return SystemCore::LocalizationManager::getInstance().localize(textKey, SystemCore::LocalizationSetup(context));
}

// Adds a host item; null when the host refuses it (or its text).
AIMenuItemHandle addHostItem(SPPluginRef self, std::string const& group, std::string const& text, ASInt32 options)
{
    // Also null when the menu suite is not available, or when an ai::Error is thrown while the
    // text is converted or the item added.
    if (sAIMenu == nullptr) return nullptr;
    try {
        AIMenuItemHandle handle = nullptr;
        if (sAIMenu->AddMenuItem(self, nullptr, group.c_str(), ai::UnicodeString(text).getRef(), options, &handle) !=
            kNoErr)
            return nullptr;
        return handle;
    } catch (ai::Error const&) {
        return nullptr;
    }
}

} // namespace

MenuItem::MenuItem(Plugin& plugin) : mPlugin(&plugin) {}

MenuItem::MenuItem(Plugin& plugin, SPInterfaceMessage const& message, std::string const& groupName,
                   std::string const& text)
    : mPlugin(&plugin), mHandle(addHostItem(message.d.self, groupName, text, kMenuItemWantsUpdateOption))
{
    // Registered only with a handle, so a refused item is never found by the plug-in's handle
    // lookup.
    if (mHandle != nullptr) mPlugin->addMenuItem(this);
}

MenuItem::MenuItem(Plugin& plugin, SPInterfaceMessage const& message, std::string const& groupName,
                   std::string const& textKey, std::string const& context)
    : MenuItem(plugin, message, groupName, translate(textKey, context))
{
}

MenuItem::~MenuItem()
{
    // Unregistering is harmless for an item that never registered, because removing an absent
    // entry does nothing.
    mPlugin->removeMenuItem(this);
    // Does nothing more when shutdown has already removed the host item.
    unInstallAIMenuItem();
}

ASErr MenuItem::goMenuItem(AIMenuMessage const&) { return kUnhandledMsgErr; }

ASErr MenuItem::updateMenuItem(AIMenuMessage const&) { return kUnhandledMsgErr; }

ASErr MenuItem::message(char const*, char const* selector, AIMenuMessage const& message)
{
    // Any other selector is answered as unhandled and left to the host.
    if (std::strcmp(selector, kSelectorAIGo) == 0) return goMenuItem(message);
    if (std::strcmp(selector, kSelectorAIUpdate) == 0) return updateMenuItem(message);
    return kUnhandledMsgErr;
}

void MenuItem::enable(bool enabled)
{
    if (sAIMenu == nullptr) return;
    if (enabled)
        sAIMenu->EnableItem(mHandle);
    else
        sAIMenu->DisableItem(mHandle);
}

bool MenuItem::isEnabled() const
{
    ASBoolean enabled = false;
    // Reads false when the menu suite is missing or the query fails, not only when the item is
    // disabled.
    return sAIMenu != nullptr && sAIMenu->IsItemEnabled(mHandle, &enabled) == kNoErr && enabled;
}

void MenuItem::setCheckMark(bool checked)
{
    if (sAIMenu != nullptr) sAIMenu->CheckItem(mHandle, checked);
}

bool MenuItem::hasCheckMark() const
{
    ASBoolean checked = false;
    return sAIMenu != nullptr && sAIMenu->IsItemChecked(mHandle, &checked) == kNoErr && checked;
}

void MenuItem::unInstallAIMenuItem()
{
    // Clearing mHandle turns a second call into a no-op, so the destructor's call after shutdown
    // does nothing.
    if (mHandle == nullptr) return;
    if (sAIMenu != nullptr) sAIMenu->RemoveMenuItem(mHandle);
    mHandle = nullptr;
}

// ---- Menu groups ----

bool MenuItem::doesMenuGroupExist(Plugin&, std::string const& name)
{
    ASInt32 count = 0;
    // A failing host call ends the search with false, so getOrCreateMenuGroup will then try to add
    // the group.
    if (sAIMenu == nullptr || sAIMenu->CountMenuGroups(&count) != kNoErr) return false;
    for (ASInt32 index = 0; index < count; ++index) {
        AIMenuGroup group = nullptr;
        char const* groupName = nullptr;
        if (sAIMenu->GetNthMenuGroup(index, &group) != kNoErr || sAIMenu->GetMenuGroupName(group, &groupName) != kNoErr)
            return false;
        if (groupName != nullptr && name == groupName) return true;
    }
    return false;
}

void MenuItem::getOrCreateMenuGroup(Plugin& plugin, SPInterfaceMessage const& message, std::string const& nearGroup,
                                    std::string const& groupName, std::string const& text)
{
    // An existing group is left alone, so calling again adds no second item.
    if (doesMenuGroupExist(plugin, groupName)) return;
    // The item that carries the submenu goes into nearGroup without update calls and is not
    // registered with the plug-in.
    AIMenuItemHandle const item = addHostItem(message.d.self, nearGroup, text, 0);
    if (item == nullptr) return;
    AIMenuGroup group = nullptr;
    // The group's items are kept sorted alphabetically; the handle the host gives back is not
    // used.
    sAIMenu->AddMenuGroupAsSubMenu(groupName.c_str(), kMenuGroupSortedAlphabeticallyOption, item, &group);
}

void MenuItem::getOrCreateMenuGroup(Plugin& plugin, SPInterfaceMessage const& message, std::string const& nearGroup,
                                    std::string const& groupName, std::string const& textKey,
                                    std::string const& context)
{
    getOrCreateMenuGroup(plugin, message, nearGroup, groupName, translate(textKey, context));
}

std::string MenuItem::getOrCreateNimbrelWindowsMenuGroup(Plugin& plugin, SPInterfaceMessage const& message)
{
    // Both helpers return the group name so that callers can place their items in it, whether the
    // group was made now or already existed.
    getOrCreateMenuGroup(plugin, message, kToolPalettesMenuGroup, kNimbrelWindowsMenuGroup, kNimbrelMenuGroupTitle);
    return kNimbrelWindowsMenuGroup;
}

std::string MenuItem::getOrCreateNimbrelInFileMenuGroup(Plugin& plugin, SPInterfaceMessage const& message)
{
    getOrCreateMenuGroup(plugin, message, kPlaceDocumentMenuGroup, kNimbrelInFileMenuGroup, kNimbrelMenuGroupTitle);
    return kNimbrelInFileMenuGroup;
}

} // namespace Nimbrel::AIPluginCore
