// The standard buttons, and the views that show an image.
//
// Each Create call makes a visible control that the window owns. The window and any title may be null.
#pragma once

#include <Platform/SketchaText.h>
#include <Plexa/ControlTypes.h>

// Declares the calls that build buttons and image views. Each call returns an OSStatus and hands
// the new control back through its last parameter. Calls that show an image take a
// ControlButtonContentInfo, whose type field selects the union member that counts. Some types and
// prototypes also stand in BevelButton.h, CheckBox.h and ControlContent.h, so a change to a shared
// signature or value has to be made in each place.
PX_BEGIN_C

typedef SInt16 ControlContentType;
// The reference bit splits the types in two. Type 132 is 0x80 + 4, so testing it with 0x80 gives a
// nonzero result and the content is a reference; types 1 to 3 leave the bit clear and name a
// resource.
enum PX_TYPED(ControlContentType) {
    kControlNoContent = 0,
    kControlContentIconSuiteRes = 1,
    kControlContentCIconRes = 2,
    kControlContentPictRes = 3,
    kControlContentIsReference = 0x80, ///< Set in the types whose content is not a resource id.
    kControlContentIconRef = 132,
};

/// The image of a button or an image view.
typedef struct ControlButtonContentInfo {
    ControlContentType contentType;
    // The members share storage and nothing in the union records which one was written, so
    // contentType has to change together with it: resID for types 1 to 3, iconRef for 132.
    union {
        SInt16 resID;
        IconRef iconRef;
    } u;
} ControlButtonContentInfo;

typedef UInt16 ControlPushButtonIconAlignment;
PLEXA_EXPORT OSStatus CreatePushButtonControl(
    WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreatePushButtonWithIconControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    const ControlButtonContentInfo* inIcon, ControlPushButtonIconAlignment inIconAlignment, ControlRef* outControl);

// The starting value is 0 for off, 1 for on or 2 for mixed, and a larger one is taken as mixed.
PLEXA_EXPORT OSStatus CreateCheckBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    SInt32 inValue, Boolean inAutoToggles, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateRadioButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    SInt32 inValue, Boolean inAutoToggles, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateRadioGroupControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);

typedef UInt16 ControlBevelThickness;
// A behavior and the offset flag combine by OR: toggling with offset contents is 0x0100 | 0x8000 =
// 0x8100, which needs the full unsigned 16 bits.
typedef UInt16 ControlBevelButtonBehavior;
typedef UInt16 ControlBevelButtonMenuBehavior;
typedef UInt16 ControlBevelButtonMenuPlacement;
// Repeats the prototype of BevelButton.h, where the values for these arguments are named. Both
// declarations must agree exactly, or a source that sees both fails to compile.
PLEXA_EXPORT OSStatus CreateBevelButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    ControlBevelThickness inThickness, ControlBevelButtonBehavior inBehavior, const ControlButtonContentInfo* inContent,
    MenuID inMenuID, ControlBevelButtonMenuBehavior inMenuBehavior, ControlBevelButtonMenuPlacement inMenuPlacement,
    ControlRef* outControl);

typedef SInt16 ControlRoundButtonSize;
PLEXA_EXPORT OSStatus CreateRoundButtonControl(WindowRef inWindow, const Rect* inBounds, ControlRoundButtonSize inSize,
    const ControlButtonContentInfo* inContent, ControlRef* outControl);

PLEXA_EXPORT OSStatus CreateDisclosureButtonControl(
    WindowRef inWindow, const Rect* inBounds, SInt32 inValue, Boolean inAutoToggles, ControlRef* outControl);

typedef UInt16 ControlDisclosureTriangleOrientation;
// The values start at 1, so a zeroed variable names neither direction.
enum PX_TYPED(ControlDisclosureTriangleOrientation) {
    kControlDisclosureTrianglePointRight = 1,
    kControlDisclosureTrianglePointLeft = 2,
};
PLEXA_EXPORT OSStatus CreateDisclosureTriangleControl(WindowRef inWindow, const Rect* inBounds,
    ControlDisclosureTriangleOrientation inOrientation, KyStringRef inTitle, SInt32 inValue, Boolean inDrawTitle,
    Boolean inAutoToggles, ControlRef* outControl);

// The menu is given by its id, not as a MenuRef; GetControlPopupMenuHandle gives the menu itself,
// which the caller must not release.
PLEXA_EXPORT OSStatus CreatePopupButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    MenuID inMenuID, Boolean inVariableWidth, SInt16 inTitleWidth, SInt16 inTitleJustification, Style inTitleStyle,
    ControlRef* outControl);
PLEXA_EXPORT OSStatus CreatePopupGroupBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    Boolean inPrimary, MenuID inMenuID, Boolean inVariableWidth, SInt16 inTitleWidth, SInt16 inTitleJustification,
    Style inTitleStyle, ControlRef* outControl);
/// The menu of a popup button, borrowed, or null.
PLEXA_EXPORT MenuRef GetControlPopupMenuHandle(ControlRef inControl);

typedef UInt16 ControlPopupArrowOrientation;
typedef UInt16 ControlPopupArrowSize;
PLEXA_EXPORT OSStatus CreatePopupArrowControl(WindowRef inWindow, const Rect* inBounds,
    ControlPopupArrowOrientation inOrientation, ControlPopupArrowSize inSize, ControlRef* outControl);

PLEXA_EXPORT OSStatus CreateIconControl(WindowRef inWindow, const Rect* inBounds,
    const ControlButtonContentInfo* inContent, Boolean inDontTrack, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreatePictureControl(WindowRef inWindow, const Rect* inBounds,
    const ControlButtonContentInfo* inContent, Boolean inDontTrack, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateImageWellControl(
    WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent, ControlRef* outControl);

PX_END_C
