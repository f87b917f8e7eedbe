// The tabs view: a row of tabs along one edge and a pane that holds the views of the chosen tab.
//
// Its value is the number of the selected tab, counted from 1, and its maximum the number of tabs. The application
// switches the pane's views itself when the value changes: kEventControlValueFieldChanged comes to the tabs view's
// own target (GetControlEventTarget), as for every control.
#pragma once

#include <Plexa/ControlContent.h>

PX_BEGIN_C

typedef UInt16 ControlTabSize;
enum PX_TYPED(ControlTabSize) {
    kControlTabSizeLarge = 0,
    kControlTabSizeSmall = 1,
    kControlTabSizeMini = 3,
};

/// The edge that carries the tabs.
typedef UInt16 ControlTabDirection;
enum PX_TYPED(ControlTabDirection) {
    kControlTabDirectionNorth = 0,
    kControlTabDirectionSouth = 1,
    kControlTabDirectionEast = 2,
    kControlTabDirectionWest = 3,
};

/// The part of each tag is the number of the tab, but for the content rectangle's and the font style's.
enum PX_TYPED(OSType) {
    kControlKindTabs = 'tabs',
    kControlTabContentRectTag = 'rect',  ///< Rect; read only. Where the pane's views go.
    kControlTabEnabledFlagTag = 'enab',  ///< Boolean. Setting it does not redraw the view.
    kControlTabFontStyleTag = 'font',    ///< ControlFontStyleRec.
    kControlTabInfoTag = 'tabi',         ///< ControlTabInfoRec or ControlTabInfoRecV1, by their version.
    kControlTabImageContentTag = 'cont', ///< ControlButtonContentInfo: an icon suite, an icon or an image.
};

enum PX_TYPED(SInt16) {
    kControlTabInfoVersionZero = 0,
    kControlTabInfoVersionOne = 1,
};

/// Setting it also enables the tab. The name is in the application's text encoding.
typedef struct ControlTabInfoRec {
    SInt16 version;     ///< kControlTabInfoVersionZero.
    SInt16 iconSuiteID; ///< 0 for none.
    Str255 name;
} ControlTabInfoRec;

/// A name that is got is the caller's to release; one that is set is copied.
typedef struct ControlTabInfoRecV1 {
    SInt16 version; ///< kControlTabInfoVersionOne.
    SInt16 iconSuiteID;
    KyStringRef name;
} ControlTabInfoRecV1;

/// One tab of CreateTabsControl. The icon and the name may be null; both are copied.
typedef struct ControlTabEntry {
    ControlButtonContentInfo* icon;
    KyStringRef name;
    Boolean enabled;
} ControlTabEntry;

/// Makes a visible view that the window owns. The array, which may be null, describes each tab; without it the
/// tabs are enabled and have no name. A size or a direction that is not listed counts as large or north.
PLEXA_EXPORT OSStatus CreateTabsControl(WindowRef inWindow, const Rect* inBounds, ControlTabSize inSize,
    ControlTabDirection inDirection, UInt16 inTabCount, const ControlTabEntry* inTabs, ControlRef* outControl);

/// A disabled tab cannot be chosen, takes no focus and looks unavailable. The view is not redrawn.
PLEXA_EXPORT OSErr SetTabEnabled(ControlRef inTabControl, SInt16 inTab, Boolean inEnabled);
/// The pane less its frame, where the views of a tab go: in the tabs view's own coordinates in a compositing window
/// (the frame of a pane embedded in the tabs view), in window coordinates in a window that does not composite.
PLEXA_EXPORT OSErr GetTabContentRect(ControlRef inTabControl, Rect* outContentRect);

PX_END_C
