// What windows ask of toolbars while none can be made.

#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarConfigSheet.h"
#include "Toolbar/ToolbarViewRequests.h"

#include <Plexa/Private/ToolbarPrivate.h>

OSStatus PxToolbarGetAttributes(PxToolbarRef, OptionBits*)
{
    return unimpErr;
}

OSStatus PxToolbarCopyIdentifier(PxToolbarRef, KyStringRef*)
{
    return unimpErr;
}

OSStatus _PxToolbarViewCreate(WindowRef, PxToolbarRef, ControlRef* outView)
{
    *outView = nullptr;
    return unimpErr;
}

OSStatus _PxToolbarViewSetToolbar(ControlRef, PxToolbarRef)
{
    return unimpErr;
}

void _PxToolbarNotifyWindowWillShow(PxToolbarRef) { }
void _PxToolbarNotifyWindowWillHide(PxToolbarRef) { }

void PxToolbar::SwitchToNextSizeAndDisplayMode() { }
void PxToolbar::SwitchToPreviousSizeAndDisplayMode() { }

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

PxToolbarRef PxToolbarItemGetToolbar(PxObjectRef)
{
    return nullptr;
}

void ToolbarViewWindowAttributesChanged(ControlRef, UInt32) { }
