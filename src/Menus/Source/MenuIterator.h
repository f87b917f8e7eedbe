// Walking the menus of the bar, or the submenus of a menu, as objects.
#pragma once

#include "Menus/Source/MenuData.h"

/// A null root is the whole bar.
OSStatus _MenuIterCreateWithOptions(MenuData* inRoot, OptionBits inOptions, MenuIteratorRef* outIter);
MenuData* _MenuIterNextData(MenuIteratorRef inIter);
MenuData* _MenuIterCurrentData(MenuIteratorRef inIter);
MenuData* _MenuIterGetDataAtIndex(MenuIteratorRef inIter, ItemCount inIndex);

/// An iterator for a scope: `for (MenuWalk walk(root, kMenuIterRetain); MenuData* menu = walk.Next();)`.
class MenuWalk {
public:
    MenuWalk(MenuData* inRoot, OptionBits inOptions)
        : fStatus(_MenuIterCreateWithOptions(inRoot, inOptions, fIter.Out()))
    {
    }

    /// Whether the iterator could be made; a walk without it meets no menu.
    OSStatus Status() const { return fStatus; }
    MenuData* Next() { return fIter != nullptr ? _MenuIterNextData(fIter) : nullptr; }
    operator MenuIteratorRef() const { return fIter; }

private:
    Owned<MenuIteratorRef, _MenuIterRelease> fIter;
    OSStatus fStatus;
};
