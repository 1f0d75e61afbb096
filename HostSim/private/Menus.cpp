/*
 * Keeps the host's menu groups and menu items in handle tables and implements the AI Menu Suite
 * over them. Plug-ins add items to groups that already exist, and may add groups as submenus of an
 * item. The host drives the items in two ways. choose finds an item by its text and sends a go
 * message to its owner. updateMenus sends an update message for every item whose options ask for
 * one. Lookups by name or text return the first match in table order, so among duplicates only
 * that one is found.
 */
#include "HostSim/Registrations.h"

#include "HostSDK/AIMenuSuite.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/Strings.h"
#include "HostSim/private/RegistrationSupport.h"

namespace Nimbrel::HostSim {

Menus::Menus()
{
    // These two groups exist from the start, with no parent item and no options, so plug-ins have
    // somewhere to add items.
    groups.add({kToolPalettesMenuGroup, nullptr, 0});
    groups.add({kPlaceDocumentMenuGroup, nullptr, 0});
}

AIMenuGroup Menus::findGroup(std::string const& name) const
{
    AIMenuGroup found = nullptr;
    groups.forEach([&](AIMenuGroup handle, Group const& group) {
        if (found == nullptr && group.name == name) found = handle;
    });
    return found;
}

std::vector<Menus::Item> Menus::getItems(std::string const& group) const
{
    std::vector<Item> result;
    // Returns copies, in table order, of the items whose group name matches exactly.
    items.forEach([&](AIMenuItemHandle, Item const& item) {
        if (item.group == group) result.push_back(item);
    });
    return result;
}

AIMenuItemHandle Menus::findItem(std::string const& text) const
{
    AIMenuItemHandle found = nullptr;
    items.forEach([&](AIMenuItemHandle handle, Item const& item) {
        if (found == nullptr && item.text == text) found = handle;
    });
    return found;
}

namespace {

ASErr sendMenuMessage(Host& host, AIMenuItemHandle handle, SPPluginRef plugin, char const* selector)
{
    // If the item's owning plug-in is no longer loaded, the message cannot be delivered and
    // kBadHandleErr is returned.
    LoadedPlugin* loaded = host.findPlugin(plugin);
    if (loaded == nullptr) return kBadHandleErr;
    AIMenuMessage message{};
    message.menuItem = handle;
    return loaded->send(kCallerAIMenu, selector, &message);
}

} // namespace

ASErr Menus::choose(Host& host, std::string const& text)
{
    AIMenuItemHandle const handle = findItem(text);
    if (handle == nullptr) return kBadParameterErr;
    Item const item = *items.find(handle);
    // A disabled item is refused with kRefusedErr before any plug-in is called.
    if (!item.enabled) return kRefusedErr;
    return sendMenuMessage(host, handle, item.plugin, kSelectorAIGo);
}

ASErr Menus::updateMenus(Host& host)
{
    // Targets are gathered first because an update handler may add or remove items, which would
    // disturb a walk over the table.
    std::vector<std::pair<AIMenuItemHandle, SPPluginRef>> targets;
    items.forEach([&](AIMenuItemHandle handle, Item const& item) {
        if ((item.options & kMenuItemWantsUpdateOption) != 0) targets.emplace_back(handle, item.plugin);
    });
    ASErr first = kNoErr;
    for (auto const& [handle, plugin] : targets) {
        if (items.find(handle) == nullptr) continue; // removed by an earlier update
        ASErr const result = sendMenuMessage(host, handle, plugin, kSelectorAIUpdate);
        // Every remaining target still gets its update. Only the first nonzero result is kept and
        // returned.
        if (first == kNoErr) first = result;
    }
    return first;
}

namespace {

constexpr char const* kSuite = kAIMenuSuite;

Menus::Item& requireItem(Host& host, AIMenuItemHandle item) { return require(host.service<Menus>().items, item); }

ASErr AddMenuItem(SPPluginRef self, char const* key, char const* group, AIUnicodeStringRef text, ASInt32 options,
                  AIMenuItemHandle* item)
{
    return Host::call(kSuite, "AddMenuItem", [&](Host& host) -> ASErr {
        // The caller must be a loaded plug-in. Its ref becomes the item's owner, which choose and
        // updateMenus later send to.
        if (host.findPlugin(self) == nullptr) return kBadHandleErr;
        std::string const itemText = host.service<Strings>().getUTF8(text);
        auto& menus = host.service<Menus>();
        // The group is named by string and must already exist. Item text is not checked for
        // duplicates, so findItem and choose reach only the first item with a given text.
        if (group == nullptr || item == nullptr || menus.findGroup(group) == nullptr) return kBadParameterErr;
        *item = menus.items.add({self, group, itemText, options, true, false});
        return kNoErr;
    });
}

ASErr RemoveMenuItem(AIMenuItemHandle item)
{
    return Host::call(kSuite, "RemoveMenuItem", [&](Host& host) -> ASErr {
        // An unknown or already removed handle answers kBadHandleErr.
        return host.service<Menus>().items.remove(item) ? kNoErr : kBadHandleErr;
    });
}

ASErr EnableItem(AIMenuItemHandle item)
{
    return Host::call(kSuite, "EnableItem", [&](Host& host) -> ASErr {
        requireItem(host, item).enabled = true;
        return kNoErr;
    });
}

ASErr DisableItem(AIMenuItemHandle item)
{
    return Host::call(kSuite, "DisableItem", [&](Host& host) -> ASErr {
        requireItem(host, item).enabled = false;
        return kNoErr;
    });
}

ASErr IsItemEnabled(AIMenuItemHandle item, ASBoolean* enabled)
{
    return Host::call(kSuite, "IsItemEnabled", [&](Host& host) -> ASErr {
        // The item is resolved before the out pointer is checked, so an unknown item fails through
        // requireItem even when enabled is null.
        bool const value = requireItem(host, item).enabled;
        if (enabled == nullptr) return kBadParameterErr;
        *enabled = value;
        return kNoErr;
    });
}

ASErr CheckItem(AIMenuItemHandle item, ASBoolean checked)
{
    return Host::call(kSuite, "CheckItem", [&](Host& host) -> ASErr {
        requireItem(host, item).checked = checked != 0;
        return kNoErr;
    });
}

ASErr IsItemChecked(AIMenuItemHandle item, ASBoolean* checked)
{
    return Host::call(kSuite, "IsItemChecked", [&](Host& host) -> ASErr {
        bool const value = requireItem(host, item).checked;
        if (checked == nullptr) return kBadParameterErr;
        *checked = value;
        return kNoErr;
    });
}

ASErr CountMenuGroups(ASInt32* count)
{
    return Host::call(kSuite, "CountMenuGroups", [&](Host& host) -> ASErr {
        if (count == nullptr) return kBadParameterErr;
        *count = static_cast<ASInt32>(host.service<Menus>().groups.size());
        return kNoErr;
    });
}

ASErr GetNthMenuGroup(ASInt32 index, AIMenuGroup* group)
{
    return Host::call(kSuite, "GetNthMenuGroup", [&](Host& host) -> ASErr {
        if (group == nullptr || index < 0) return kBadParameterErr;
        AIMenuGroup found = nullptr;
        ASInt32 position = 0;
        host.service<Menus>().groups.forEach([&](AIMenuGroup handle, Menus::Group const&) {
            // Counts through the groups in table order and keeps the index-th one. An index at or
            // past the count leaves found null, and the call is refused.
            if (position++ == index) found = handle;
        });
        if (found == nullptr) return kBadParameterErr;
        *group = found;
        return kNoErr;
    });
}

ASErr GetMenuGroupName(AIMenuGroup group, char const** name)
{
    return Host::call(kSuite, "GetMenuGroupName", [&](Host& host) -> ASErr {
        Menus::Group const* found = host.service<Menus>().groups.find(group);
        if (found == nullptr) return kBadHandleErr;
        if (name == nullptr) return kBadParameterErr;
        *name = found->name.c_str();
        return kNoErr;
    });
}

ASErr AddMenuGroupAsSubMenu(char const* name, ASInt32 options, AIMenuItemHandle parent, AIMenuGroup* group)
{
    return Host::call(kSuite, "AddMenuGroupAsSubMenu", [&](Host& host) -> ASErr {
        // The parent must be an existing item. Group names are unique across all groups, so a
        // second group with a taken name is refused with kRefusedErr.
        requireItem(host, parent);
        auto& menus = host.service<Menus>();
        if (name == nullptr || group == nullptr) return kBadParameterErr;
        if (menus.findGroup(name) != nullptr) return kRefusedErr;
        *group = menus.groups.add({name, parent, options});
        return kNoErr;
    });
}

// Positional aggregate: the order must match the member order of AIMenuSuite.
AIMenuSuite const kTable = {AddMenuItem,   RemoveMenuItem,  EnableItem,      DisableItem,
                            IsItemEnabled, CheckItem, IsItemChecked, CountMenuGroups, GetNthMenuGroup,
                            GetMenuGroupName, AddMenuGroupAsSubMenu};

void install(Host& host) { host.suites().add(kAIMenuSuite, kAIMenuSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
