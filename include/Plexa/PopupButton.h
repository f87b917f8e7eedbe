// The pop-up button, whose value is the chosen item of its menu. It may be the title of a group box.
#pragma once

#include <Platform/SketchaText.h>
#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(ControlPartCode) {
    kControlPopupButtonPart = 1,
};

enum PX_TYPED(SInt16) {
    kControlPopupButtonNoMenuID = -12345,  ///< The menu is to be handed in later.
    kControlPopupButtonMeasuresTitle = -1, ///< In place of a title width.
};

/// The tags of a pop-up button. A menu given through any of them leaves the range as it is: the caller sets the
/// maximum to the menu's item count.
enum PX_TYPED(OSType) {
    kControlKindPopupButton = 'popb',
    kControlPopupButtonMenuIDTag = 'mnid',       ///< MenuID.
    kControlPopupButtonMenuRefTag = 'mhan',      ///< MenuRef, which stays the caller's.
    kControlPopupButtonOwnedMenuRefTag = 'omrf', ///< MenuRef, which the button takes over; write only.
    kControlPopupButtonCheckCurrentTag = 'chck', ///< Boolean.
    kControlPopupButtonExtraHeightTag = 'exht',  ///< SInt16.
};

/// How the control's data handle begins.
typedef struct PopupPrivateData {
    MenuRef mHandle;
    SInt16 mID;
} PopupPrivateData;

/// These make a visible control that the window owns. The window and the title may be null. The menu is the one of
/// that id in the menu list, or else that of the resource; resNotFound if there is neither.
PLEXA_EXPORT OSStatus CreatePopupButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    MenuID inMenuID, Boolean inVariableWidth, SInt16 inTitleWidth, SInt16 inTitleJustification, Style inTitleStyle,
    ControlRef* outControl);
PLEXA_EXPORT OSStatus CreatePopupGroupBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    Boolean inPrimary, MenuID inMenuID, Boolean inVariableWidth, SInt16 inTitleWidth, SInt16 inTitleJustification,
    Style inTitleStyle, ControlRef* outControl);

/// The menu, borrowed, and its id; null and 0 for another kind of control. Setting them leaves the range as it is.
PLEXA_EXPORT MenuRef GetControlPopupMenuHandle(ControlRef inControl);
PLEXA_EXPORT void SetControlPopupMenuHandle(ControlRef inControl, MenuRef inMenu);
PLEXA_EXPORT MenuID GetControlPopupMenuID(ControlRef inControl);
PLEXA_EXPORT void SetControlPopupMenuID(ControlRef inControl, MenuID inMenuID);

PX_END_C
