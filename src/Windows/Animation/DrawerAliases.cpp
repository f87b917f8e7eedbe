// The older names of the drawer calls.

#include "Support/CallGuard.h"
#include <Plexa/Private/WindowTransitionsPrivate.h>

// Forwards each older drawer call to its present counterpart, adding no checks or state of its
// own, so arguments are judged and errors chosen there. The forms that differ are those for
// opening and closing: the plain ones have no asynchronous argument and ask for an asynchronous
// slide, while those ending in 2 pass on the caller's choice. Both names for setting the parent
// lead to the same call.
OSStatus _GetDrawerParentWindow(WindowRef inDrawer, WindowRef* outParent)
try {
    return _GetDrawerParent(inDrawer, outParent);
}
PX_CATCH(memFullErr)

OSStatus _OpenDrawer(WindowRef inDrawer, OptionBits inEdge)
try {
    // Passing true means that a return of noErr says the slide was accepted, not that the drawer
    // is open yet.
    return OpenDrawer(inDrawer, inEdge, true);
}
PX_CATCH(memFullErr)

OSStatus _CloseDrawer(WindowRef inDrawer)
try {
    return CloseDrawer(inDrawer, true);
}
PX_CATCH(memFullErr)

OSStatus _OpenDrawer2(WindowRef inDrawer, OptionBits inEdge, Boolean inAsync)
try {
    return OpenDrawer(inDrawer, inEdge, inAsync);
}
PX_CATCH(memFullErr)

OSStatus _CloseDrawer2(WindowRef inDrawer, Boolean inAsync)
try {
    return CloseDrawer(inDrawer, inAsync);
}
PX_CATCH(memFullErr)

OSStatus _ToggleDrawer(WindowRef inDrawer)
try {
    return ToggleDrawer(inDrawer);
}
PX_CATCH(memFullErr)

OSStatus _SetDrawerPreferredEdge(WindowRef inDrawer, OptionBits inEdge)
try {
    return SetDrawerPreferredEdge(inDrawer, inEdge);
}
PX_CATCH(memFullErr)

OSStatus _SetDrawerParent(WindowRef inDrawer, WindowRef inParent)
try {
    return SetDrawerParent(inDrawer, inParent);
}
PX_CATCH(memFullErr)

OSStatus _SetDrawerParentWindow(WindowRef inDrawer, WindowRef inParent)
try {
    return SetDrawerParent(inDrawer, inParent);
}
PX_CATCH(memFullErr)

OSStatus _GetDrawerOffsets(WindowRef inDrawer, float* outLeading, float* outTrailing)
try {
    return GetDrawerOffsets(inDrawer, outLeading, outTrailing);
}
PX_CATCH(memFullErr)

OSStatus _SetDrawerOffsets(WindowRef inDrawer, float inLeading, float inTrailing)
try {
    return SetDrawerOffsets(inDrawer, inLeading, inTrailing);
}
PX_CATCH(memFullErr)
