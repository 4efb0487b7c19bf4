// IPopupMenu: a menu of IPopupMenuItems, which it owns (freeing a menu frees its items and their
// submenus), with the numbering prefix the window puts before each item and the chosen item (-1: none).
#pragma once

#include "IPopupMenuItem.h"
#include "PtrList.h"

class IPopupMenu
{
public:
    enum EPrefix
    {
        kNoPrefix = 0,
        kPrefixOneDigit = 1,   // "%1d: %s"
        kPrefixTwoDigits = 2,  // "%02d: %s"
        kPrefixThreeDigits = 3 // "%03d: %s"
    };

    IPopupMenu() = default;
    ~IPopupMenu();
    IPopupMenu(const IPopupMenu&) = delete;
    IPopupMenu& operator=(const IPopupMenu&) = delete;

    // Takes the item; index -1 appends. Null (and the item deleted) when memory ran out.
    IPopupMenuItem* AddItem(IPopupMenuItem* item, int index = -1);
    IPopupMenuItem* AddItem(const char* text, int flags = IPopupMenuItem::kNoFlags, int index = -1);
    IPopupMenuItem* AddSeparator(int index = -1);

    int GetNItems() const { return items.GetSize(); }
    // Null outside 0 .. count - 1.
    IPopupMenuItem* GetItem(int index) const { return items.Get(index); }
    void Clear() { items.Empty(true); }

    int GetPrefix() const { return prefix; }
    void SetPrefix(int newPrefix) { prefix = newPrefix; }
    int GetChosenItemIdx() const { return chosenItemIdx; }
    void SetChosenItemIdx(int index) { chosenItemIdx = index; }

private:
    int prefix = kNoPrefix;
    int chosenItemIdx = -1;
    PtrList<IPopupMenuItem> items;
};
