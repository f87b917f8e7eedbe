// The default and the cancel button of a window. One tag names both the window's property and the button's data.

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/Controls.h>
#include <Plexa/Events.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Windows.h>

namespace {

using ButtonProperty = WindowProperty<ControlRef>;

constexpr ButtonProperty kDefaultButton { kControlPushButtonDefaultTag };
constexpr ButtonProperty kCancelButton { kControlPushButtonCancelTag };

/// A button that has been disposed of counts as none.
ControlRef CurrentButton(WindowRef inWindow, ButtonProperty inProperty)
{
    const ControlRef button = inProperty.Get(inWindow).value_or(nullptr);
    return button != nullptr && IsValidControlHandle(button) ? button : nullptr;
}

void SetButtonState(ControlRef inButton, OSType inTag, Boolean inState)
{
    const bool isVisible = IsControlVisible(inButton);
    if (isVisible)
        HideControl(inButton);
    SetControlData(inButton, kControlNoPart, inTag, sizeof(inState), &inState);
    if (isVisible)
        ShowControl(inButton);
}

OSStatus SetButton(WindowRef inWindow, ButtonProperty inProperty, ControlRef inButton)
{
    const ControlRef old = CurrentButton(inWindow, inProperty);
    if (old != nullptr && old != inButton)
        SetButtonState(old, inProperty.tag, false);

    if (inButton == nullptr) {
        inProperty.Remove(inWindow);
        return noErr;
    }
    if (inProperty.Set(inWindow, inButton) != noErr)
        return eventInternalErr;
    SetButtonState(inButton, inProperty.tag, true);
    return noErr;
}

OSStatus GetButton(WindowRef inWindow, ButtonProperty inProperty, ControlRef* outButton)
{
    PX_REQUIRE(outButton != NULL, nullptr, paramErr);
    *outButton = nullptr;
    PX_REQUIRE(IsValidWindowPtr(inWindow), nullptr, paramErr);
    *outButton = CurrentButton(inWindow, inProperty);
    return noErr;
}

}

OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "SetWindowDefaultButton_InvalidWindow", paramErr);
    PX_REQUIRE(inControl == NULL || IsValidControlHandle(inControl), "SetWindowDefaultButton_InvalidControl", paramErr);
    return SetButton(inWindow, kDefaultButton, inControl);
}
PX_CATCH(memFullErr)

OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "SetWindowCancelButton_InvalidWindow", paramErr);
    PX_REQUIRE(inControl == NULL || IsValidControlHandle(inControl), "SetWindowCancelButton_InvalidControl", paramErr);
    return SetButton(inWindow, kCancelButton, inControl);
}
PX_CATCH(memFullErr)

OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl)
try {
    return GetButton(inWindow, kDefaultButton, outControl);
}
PX_CATCH(memFullErr)

OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef* outControl)
try {
    return GetButton(inWindow, kCancelButton, outControl);
}
PX_CATCH(memFullErr)
