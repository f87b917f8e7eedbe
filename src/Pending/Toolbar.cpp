// What toolbars ask of their views while none can be made.

#include "Toolbar/PxToolbarConfigSheet.h"
#include "Toolbar/ToolbarViewRequests.h"

#include <Plexa/Private/ToolbarPrivate.h>

OSStatus _PxToolbarViewCreate(WindowRef, PxToolbarRef, ControlRef* outView)
{
    *outView = nullptr;
    return unimpErr;
}

OSStatus _PxToolbarViewSetToolbar(ControlRef, PxToolbarRef)
{
    return unimpErr;
}

OSStatus _PxToolbarViewGetSelectedItem(ControlRef, PxToolbarItemRef* outItem)
{
    *outItem = nullptr;
    return unimpErr;
}

static OSStatus NoView(PxToolbarItemRef, ControlRef* outView)
{
    *outView = nullptr;
    return unimpErr;
}

OSStatus _PxToolbarSeparatorViewCreate(PxToolbarItemRef inItem, ControlRef* outView)
{
    return NoView(inItem, outView);
}

OSStatus _PxToolbarSpaceViewCreate(PxToolbarItemRef inItem, ControlRef* outView)
{
    return NoView(inItem, outView);
}

OSStatus _PxToolbarFlexibleSpaceViewCreate(PxToolbarItemRef inItem, ControlRef* outView)
{
    return NoView(inItem, outView);
}

std::unique_ptr<PxToolbarConfigSheet> PxToolbarConfigSheet::Create(PxToolbarRef, WindowRef)
{
    return nullptr;
}

void PxToolbarConfigSheet::Show() { }
void PxToolbarConfigSheet::Hide() { }

WindowRef PxToolbarConfigSheet::GetWindowRef() const
{
    return nullptr;
}

void ToolbarViewWindowAttributesChanged(ControlRef, UInt32) { }
