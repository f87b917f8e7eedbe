// The older names of the drawer calls.

#include <Plexa/Private/WindowTransitionsPrivate.h>

OSStatus _GetDrawerParentWindow(WindowRef inDrawer, WindowRef* outParent)
{
    return _GetDrawerParent(inDrawer, outParent);
}

OSStatus _OpenDrawer(WindowRef inDrawer, OptionBits inEdge)
{
    return OpenDrawer(inDrawer, inEdge, true);
}

OSStatus _CloseDrawer(WindowRef inDrawer)
{
    return CloseDrawer(inDrawer, true);
}

OSStatus _OpenDrawer2(WindowRef inDrawer, OptionBits inEdge, Boolean inAsync)
{
    return OpenDrawer(inDrawer, inEdge, inAsync);
}

OSStatus _CloseDrawer2(WindowRef inDrawer, Boolean inAsync)
{
    return CloseDrawer(inDrawer, inAsync);
}

OSStatus _ToggleDrawer(WindowRef inDrawer)
{
    return ToggleDrawer(inDrawer);
}

OSStatus _SetDrawerPreferredEdge(WindowRef inDrawer, OptionBits inEdge)
{
    return SetDrawerPreferredEdge(inDrawer, inEdge);
}

OSStatus _SetDrawerParent(WindowRef inDrawer, WindowRef inParent)
{
    return SetDrawerParent(inDrawer, inParent);
}

OSStatus _SetDrawerParentWindow(WindowRef inDrawer, WindowRef inParent)
{
    return SetDrawerParent(inDrawer, inParent);
}

OSStatus _GetDrawerOffsets(WindowRef inDrawer, float* outLeading, float* outTrailing)
{
    return GetDrawerOffsets(inDrawer, outLeading, outTrailing);
}

OSStatus _SetDrawerOffsets(WindowRef inDrawer, float inLeading, float inTrailing)
{
    return SetDrawerOffsets(inDrawer, inLeading, inTrailing);
}
