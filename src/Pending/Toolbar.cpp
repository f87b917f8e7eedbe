// Until toolbars are built there is no item and no toolbar view.

#include "Toolbar/ToolbarViewRequests.h"
#include <Plexa/Toolbar.h>

PxToolbarRef PxToolbarItemGetToolbar(PxObjectRef)
{
    return nullptr;
}

void ToolbarViewWindowAttributesChanged(ControlRef, UInt32) { }
