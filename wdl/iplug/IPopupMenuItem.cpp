/*
 * Creating an item stores its text, flags and submenu pointer; destroying it destroys that
 * submenu.
 */
#include "IPopupMenuItem.h"
#include "IPopupMenu.h"

IPopupMenuItem::IPopupMenuItem(const char* itemText, int itemFlags, IPopupMenu* itemSubmenu)
    : text(itemText), submenu(itemSubmenu), flags(itemFlags)
{
}

IPopupMenuItem::~IPopupMenuItem()
{
    delete submenu;
}
