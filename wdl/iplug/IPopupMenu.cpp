/*
 * Every add path ends in the pointer overload of AddItem, which takes ownership of the item and
 * deletes it when the insert fails.
 */
#include "IPopupMenu.h"

IPopupMenu::~IPopupMenu()
{
    items.Empty(true);
}

IPopupMenuItem* IPopupMenu::AddItem(IPopupMenuItem* item, int index)
{
    if (!item)
        return nullptr;
    // A negative index appends at the current size.
    if (!items.Insert(index < 0 ? items.GetSize() : index, item))
    {
        delete item;
        return nullptr;
    }
    return item;
}

IPopupMenuItem* IPopupMenu::AddItem(const char* text, int flags, int index)
{
    return AddItem(new IPopupMenuItem(text, flags), index);
}

IPopupMenuItem* IPopupMenu::AddSeparator(int index)
{
    return AddItem(new IPopupMenuItem("", IPopupMenuItem::kSeparator), index);
}
