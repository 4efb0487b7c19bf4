// Popup menus: an item tree per handle. TrackPopupMenu shows nothing; it records the menu and takes the
// choice the test scripted, posting WM_COMMAND to the owner as Win32 does without TPM_RETURNCMD.
#include "W32State.h"

using namespace w32;

namespace
{
Menu* FindMenu(State& state, HMENU handle)
{
    // A null or destroyed handle gives null.
    const auto found = state.menus.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == state.menus.end() ? nullptr : found->second.get();
}

// Snapshots the menu tree recursively, following submenus by handle. An item whose submenu has
// been destroyed is recorded without children.
std::vector<w32test::MenuItemRecord> Record(State& state, const Menu& menu)
{
    std::vector<w32test::MenuItemRecord> records;
    for (const MenuItem& item : menu.items)
    {
        w32test::MenuItemRecord record;
        record.text = item.text;
        record.flags = item.flags;
        record.commandId = item.commandId;
        if (const Menu* submenu = FindMenu(state, item.submenu))
            record.submenu = Record(state, *submenu);
        records.push_back(std::move(record));
    }
    return records;
}

// The item at the path, or null when the path leads nowhere or to an item that cannot be chosen.
const MenuItem* ItemAt(State& state, const Menu& top, const std::vector<int>& path)
{
    const Menu* menu = &top;
    const MenuItem* item = nullptr;
    // Each index picks an item at its depth, and that item's submenu becomes the next level.
    // Example: {1, 0} picks the first item of the second top item's submenu. An index out of range
    // gives null.
    for (size_t depth = 0; depth < path.size(); ++depth)
    {
        if (!menu || path[depth] < 0 || path[depth] >= static_cast<int>(menu->items.size()))
            return nullptr;
        item = &menu->items[static_cast<size_t>(path[depth])];
        menu = FindMenu(state, item->submenu);
    }
    // Only a leaf can be chosen. Popup items, separators, and grayed or disabled items give null.
    if (!item || item->submenu || (item->flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)))
        return nullptr;
    return item;
}
} // namespace

HMENU CreatePopupMenu()
{
    State& state = State::Get();
    // Shares state.nextHandle, stepping by 4, so a menu handle is never reused while the counter
    // keeps rising.
    const std::uintptr_t handle = state.nextHandle;
    state.nextHandle += 4;
    state.menus[handle] = std::make_unique<Menu>();
    return reinterpret_cast<HMENU>(handle);
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    State& state = State::Get();
    Menu* menu = FindMenu(state, handle);
    if (!menu)
        return FALSE;
    MenuItem item;
    item.flags = flags;
    // Separators keep no text. A null text becomes empty.
    if (!(flags & MF_SEPARATOR))
        item.text = text ? text : "";
    if (flags & MF_POPUP)
    {
        item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
        // A popup item must name a live menu, or nothing is appended.
        if (!FindMenu(state, item.submenu))
            return FALSE;
    }
    else
        item.commandId = idOrSubmenu;
    menu->items.push_back(item);
    return TRUE;
}

BOOL DestroyMenu(HMENU handle)
{
    State& state = State::Get();
    Menu* menu = FindMenu(state, handle);
    if (!menu)
        return FALSE;
    // Submenus attached to a menu go with it.
    for (const MenuItem& item : menu->items)
    {
        // Recurses, so a submenu's own submenus go too.
        if (item.submenu)
            DestroyMenu(item.submenu);
    }
    state.menus.erase(reinterpret_cast<std::uintptr_t>(handle));
    return TRUE;
}

BOOL TrackPopupMenu(HMENU handle, UINT flags, int, int, int, HWND owner, const RECT*)
{
    State& state = State::Get();
    Menu* menu = FindMenu(state, handle);
    if (!menu || !state.FindWindow(owner))
        return FALSE;
    ++state.menusShown;
    state.lastMenu = Record(state, *menu);
    // The scripted choice is taken and cleared before use, so it applies to this one call. An
    // empty path means the user dismissed the menu.
    const std::vector<int> path = state.menuChoice;
    state.menuChoice.clear();
    const MenuItem* chosen = path.empty() ? nullptr : ItemAt(state, *menu, path);
    // With TPM_RETURNCMD, the chosen command id is returned, or 0 when nothing was chosen, and no
    // message is posted.
    if (flags & TPM_RETURNCMD)
        return chosen ? static_cast<BOOL>(chosen->commandId) : 0;
    if (chosen)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen->commandId), 0), 0);
    return TRUE;
}
