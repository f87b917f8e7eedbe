// The bevel button: a graphic and a title that push, toggle or stick, with or without a menu.
#pragma once

#include <Plexa/ControlContent.h>

PX_BEGIN_C

typedef UInt16 ControlBevelThickness;
enum PX_TYPED(ControlBevelThickness) {
    kControlBevelButtonSmallBevel = 0,
    kControlBevelButtonNormalBevel = 1,
    kControlBevelButtonLargeBevel = 2,
};

typedef UInt16 ControlBevelButtonBehavior;
enum PX_TYPED(ControlBevelButtonBehavior) {
    kControlBehaviorPushbutton = 0,
    kControlBehaviorToggles = 0x0100,
    kControlBehaviorSticky = 0x0200,
    kControlBehaviorOffsetContents = 0x8000, ///< While the button is pressed.
};

typedef UInt16 ControlBevelButtonMenuBehavior;
enum PX_TYPED(ControlBevelButtonMenuBehavior) {
    kControlBehaviorSingleValueMenu = 0,
    kControlBehaviorCommandMenu = 0x2000,
    kControlBehaviorMultiValueMenu = 0x4000,
};

typedef UInt16 ControlBevelButtonMenuPlacement;
enum PX_TYPED(ControlBevelButtonMenuPlacement) {
    kControlBevelButtonMenuOnBottom = 0,
    kControlBevelButtonMenuOnRight = 0x0004,
};

typedef SInt16 ControlButtonGraphicAlignment;
enum PX_TYPED(ControlButtonGraphicAlignment) {
    kControlBevelButtonAlignSysDirection = -1,
    kControlBevelButtonAlignCenter = 0,
    kControlBevelButtonAlignLeft = 1,
    kControlBevelButtonAlignRight = 2,
    kControlBevelButtonAlignTop = 3,
    kControlBevelButtonAlignBottom = 4,
    kControlBevelButtonAlignTopLeft = 5,
    kControlBevelButtonAlignBottomLeft = 6,
    kControlBevelButtonAlignTopRight = 7,
    kControlBevelButtonAlignBottomRight = 8,
};

typedef SInt16 ControlButtonTextAlignment;
enum PX_TYPED(ControlButtonTextAlignment) {
    kControlBevelButtonAlignTextFlushLeft = -2,
    kControlBevelButtonAlignTextFlushRight = -1,
    kControlBevelButtonAlignTextSysDirection = 0,
    kControlBevelButtonAlignTextCenter = 1,
};

typedef SInt16 ControlButtonTextPlacement;
enum PX_TYPED(ControlButtonTextPlacement) {
    kControlBevelButtonPlaceSysDirection = -1,
    kControlBevelButtonPlaceNormally = 0,
    kControlBevelButtonPlaceToRightOfGraphic = 1,
    kControlBevelButtonPlaceToLeftOfGraphic = 2,
    kControlBevelButtonPlaceBelowGraphic = 3,
    kControlBevelButtonPlaceAboveGraphic = 4,
};

/// It also has the content and the font style.
enum PX_TYPED(OSType) {
    kControlKindBevelButton = 'bevl',
    kControlBevelButtonTransformTag = 'tran',     ///< IconTransformType.
    kControlBevelButtonTextAlignTag = 'tali',     ///< ControlButtonTextAlignment.
    kControlBevelButtonTextOffsetTag = 'toff',    ///< SInt16.
    kControlBevelButtonGraphicAlignTag = 'gali',  ///< ControlButtonGraphicAlignment.
    kControlBevelButtonGraphicOffsetTag = 'goff', ///< Point.
    kControlBevelButtonTextPlaceTag = 'tplc', ///< ControlButtonTextPlacement; resets the text's alignment and offset.
    kControlBevelButtonMenuRefTag = 'mhnd',   ///< MenuRef, which stays the caller's.
    kControlBevelButtonOwnedMenuRefTag = 'omrf',     ///< MenuRef, which the button takes over; write only.
    kControlBevelButtonMenuValueTag = 'mval',        ///< SInt16.
    kControlBevelButtonIsMultiValueMenuTag = 'mult', ///< Boolean.
    kControlBevelButtonCenterPopupGlyphTag = 'pglc', ///< Boolean.
    kControlBevelButtonScaleIconTag = 'scal',        ///< Boolean.
    kControlBevelButtonKindTag = 'bebk',             ///< ThemeButtonKind.
    kControlBevelButtonLastMenuTag = 'lmnu',         ///< MenuID.
    kControlBevelButtonMenuDelayTag = 'mdly',        ///< SInt32, in ticks.
};

/// Makes a visible button that the window owns. Window, title and content may be null; menu id 0 is no menu.
PLEXA_EXPORT OSStatus CreateBevelButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    ControlBevelThickness inThickness, ControlBevelButtonBehavior inBehavior, const ControlButtonContentInfo* inContent,
    MenuID inMenuID, ControlBevelButtonMenuBehavior inMenuBehavior, ControlBevelButtonMenuPlacement inMenuPlacement,
    ControlRef* outControl);

/// These get and set the data above, and fail as GetControlData and SetControlData do. None of them redraws.
PLEXA_EXPORT OSStatus GetBevelButtonMenuValue(ControlRef inButton, SInt16* outValue);
PLEXA_EXPORT OSStatus SetBevelButtonMenuValue(ControlRef inButton, SInt16 inValue);
PLEXA_EXPORT OSStatus GetBevelButtonMenuHandle(ControlRef inButton, MenuRef* outMenu);
PLEXA_EXPORT OSStatus GetBevelButtonContentInfo(ControlRef inButton, ControlButtonContentInfo* outContent);
PLEXA_EXPORT OSStatus SetBevelButtonContentInfo(ControlRef inButton, const ControlButtonContentInfo* inContent);
PLEXA_EXPORT OSStatus SetBevelButtonTransform(ControlRef inButton, IconTransformType inTransform);
PLEXA_EXPORT OSStatus SetBevelButtonTextAlignment(
    ControlRef inButton, ControlButtonTextAlignment inAlignment, SInt16 inHOffset);
PLEXA_EXPORT OSStatus SetBevelButtonTextPlacement(ControlRef inButton, ControlButtonTextPlacement inPlacement);
PLEXA_EXPORT OSStatus SetBevelButtonGraphicAlignment(
    ControlRef inButton, ControlButtonGraphicAlignment inAlignment, SInt16 inHOffset, SInt16 inVOffset);

PX_END_C
