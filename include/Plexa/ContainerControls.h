// The standard controls that hold, frame or divide others.
//
// Each Create call makes a visible control that the window owns. The window and any title may be null.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

/// The features are the kControlSupports... bits.
PLEXA_EXPORT OSStatus CreateUserPaneControl(
    WindowRef inWindow, const Rect* inBounds, UInt32 inFeatures, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateGroupBoxControl(
    WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, Boolean inPrimary, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateCheckGroupBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    SInt32 inValue, Boolean inPrimary, Boolean inAutoToggles, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreatePlacardControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateSeparatorControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateWindowHeaderControl(
    WindowRef inWindow, const Rect* inBounds, Boolean inIsListHeader, ControlRef* outControl);

typedef struct ControlTabEntry ControlTabEntry;

/// The data of one tab, whose number is the part.
enum PX_TYPED(OSType) {
    kControlTabInfoTag = 'tabi'
};
typedef struct ControlTabInfoRec {
    SInt16 version; ///< 0.
    SInt16 iconSuiteID;
    Str255 name;
} ControlTabInfoRec;

/// The array, which may be null, describes each tab.
PLEXA_EXPORT OSStatus CreateTabsControl(WindowRef inWindow, const Rect* inBounds, UInt16 inSize, UInt16 inDirection,
    UInt16 inTabCount, const ControlTabEntry* inTabs, ControlRef* outControl);

PX_END_C
