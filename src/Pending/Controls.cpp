// The standard controls that are not built yet cannot be made.

#include "Support/Numeric.h"

#include <Plexa/ContainerControls.h>

static OSStatus NotAvailable(ControlRef* outControl)
{
    StoreIfWanted(outControl, nullptr);
    return unimpErr;
}

OSStatus CreateGroupBoxControl(WindowRef, const Rect*, KyStringRef, Boolean, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreatePlacardControl(WindowRef, const Rect*, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateSeparatorControl(WindowRef, const Rect*, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateWindowHeaderControl(WindowRef, const Rect*, Boolean, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateTabsControl(
    WindowRef, const Rect*, UInt16, UInt16, UInt16, const ControlTabEntry*, ControlRef* outControl)
{
    return NotAvailable(outControl);
}
