// IPopupMenuItem: one entry of an IPopupMenu: its text, flags (disabled, title, checked, separator)
// and an optional submenu, which it owns.
#pragma once

#include "StringBuffer.h"

// A forward declaration is enough because the item holds only a pointer; the .cpp includes the
// full type to delete it.
class IPopupMenu;

class IPopupMenuItem
{
public:
    // Bit values combined with |, so one item can be, for example, both disabled and checked.
    enum EFlags
    {
        kNoFlags = 0,
        kDisabled = 1,
        kTitle = 2,
        kChecked = 4,
        kSeparator = 8
    };

    explicit IPopupMenuItem(const char* text, int flags = kNoFlags, IPopupMenu* submenu = nullptr);
    ~IPopupMenuItem();
    // Copying is deleted because two copies would both delete the same submenu.
    IPopupMenuItem(const IPopupMenuItem&) = delete;
    IPopupMenuItem& operator=(const IPopupMenuItem&) = delete;

    const char* GetText() const { return text.Get(); }
    void SetText(const char* newText) { text.Set(newText); }
    IPopupMenu* GetSubmenu() const { return submenu; }
    int GetFlags() const { return flags; }
    void SetFlags(int newFlags) { flags = newFlags; }

    bool GetEnabled() const { return !(flags & kDisabled); }
    // The masked int converts to bool, so any set kChecked bit reads as true.
    bool GetChecked() const { return flags & kChecked; }
    bool GetIsTitle() const { return flags & kTitle; }
    bool GetIsSeparator() const { return flags & kSeparator; }
    // Sets or clears only the kChecked bit and leaves the other flags as they are.
    void SetChecked(bool checked) { flags = checked ? flags | kChecked : flags & ~kChecked; }

private:
    StringBuffer text;
    // May be null; when set, it is owned and deleted together with the item.
    IPopupMenu* submenu;
    int flags;
};
