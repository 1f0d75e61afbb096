// Menus: items in named groups, their enabled and checked states, and groups made as submenus of an item.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIMenuSuite_FUNCTIONS(X) \
    X(AddMenuItem, (SPPluginRef self, char const* key, char const* group, AIUnicodeStringRef text, ASInt32 options, AIMenuItemHandle* item)) \
    X(RemoveMenuItem, (AIMenuItemHandle item)) \
    X(EnableItem, (AIMenuItemHandle item)) \
    X(DisableItem, (AIMenuItemHandle item)) \
    X(IsItemEnabled, (AIMenuItemHandle item, ASBoolean* enabled)) \
    X(CheckItem, (AIMenuItemHandle item, ASBoolean checked)) \
    X(IsItemChecked, (AIMenuItemHandle item, ASBoolean* checked)) \
    X(CountMenuGroups, (ASInt32* count)) \
    X(GetNthMenuGroup, (ASInt32 index, AIMenuGroup* group)) \
    X(GetMenuGroupName, (AIMenuGroup group, char const** name)) \
    X(AddMenuGroupAsSubMenu, (char const* name, ASInt32 options, AIMenuItemHandle parent, AIMenuGroup* group))
HOSTSDK_DEFINE_SUITE(AIMenuSuite)

// Options of AddMenuItem: the host sends "AI Menu"/"AI Update" to the item before showing its menu.
enum : ASInt32 { kMenuItemWantsUpdateOption = 1 };
// Options of AddMenuGroupAsSubMenu: the group's items are shown in alphabetical order.
enum : ASInt32 { kMenuGroupSortedAlphabeticallyOption = 1 };

// Menu groups the host always has.
inline constexpr char kToolPalettesMenuGroup[] = "Tool Palettes";
inline constexpr char kPlaceDocumentMenuGroup[] = "Place Document";
