// The standard controls that are not built yet cannot be made.

#include "Support/Numeric.h"

#include <Plexa/ContainerControls.h>
#include <Plexa/IndicatorControls.h>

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

OSStatus CreateScrollBarControl(
    WindowRef, const Rect*, SInt32, SInt32, SInt32, SInt32, Boolean, ControlActionUPP, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateSliderControl(WindowRef, const Rect*, SInt32, SInt32, SInt32, ControlSliderOrientation, UInt16, Boolean,
    ControlActionUPP, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateLittleArrowsControl(WindowRef, const Rect*, SInt32, SInt32, SInt32, SInt32, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateProgressBarControl(WindowRef, const Rect*, SInt32, SInt32, SInt32, Boolean, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateRelevanceBarControl(WindowRef, const Rect*, SInt32, SInt32, SInt32, ControlRef* outControl)
{
    return NotAvailable(outControl);
}

OSStatus CreateChasingArrowsControl(WindowRef, const Rect*, ControlRef* outControl)
{
    return NotAvailable(outControl);
}
