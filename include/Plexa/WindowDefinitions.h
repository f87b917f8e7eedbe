// Giving a window a definition of its own: a procedure, an object class, a definition id or a root view.
#pragma once

#include <Plexa/PxObject.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// A classic definition procedure. The parameter and the result are wide enough for a pointer.
typedef intptr_t (*WindowDefProcPtr)(SInt16 inVariant, WindowRef inWindow, SInt16 inMessage, intptr_t inParam);
typedef WindowDefProcPtr WindowDefUPP;

PLEXA_EXPORT WindowDefUPP NewWindowDefUPP(WindowDefProcPtr inProc);
PLEXA_EXPORT void DisposeWindowDefUPP(WindowDefUPP inUPP);
PLEXA_EXPORT intptr_t InvokeWindowDefUPP(
    SInt16 inVariant, WindowRef inWindow, SInt16 inMessage, intptr_t inParam, WindowDefUPP inUPP);

enum PX_TYPED(SInt16) {
    kWindowMsgDraw = 0,
    kWindowMsgHitTest = 1,
    kWindowMsgInitialize = 3,
    kWindowMsgCleanUp = 4,
    kWindowMsgDrawGrowBox = 6,
    kWindowMsgGetFeatures = 7,
    kWindowMsgGetRegion = 8,
    kWindowMsgDragHilite = 9,
    kWindowMsgModified = 10,
    kWindowMsgSetupProxyDragImage = 12,
    kWindowMsgStateChanged = 13,
    kWindowMsgMeasureTitle = 14,
    kWindowMsgMouseEntered = 15,
    kWindowMsgMouseExited = 17,
    kWindowMsgGetGrowImageRegion = 19,
};

/// The parameter of kWindowMsgStateChanged.
enum PX_TYPED(UInt32) {
    kWindowStateTitleChanged = 1u << 0,
    kWindowStateNoLongerBehindModal = 1u << 29,
    kWindowStateBehindModal = 1u << 30,
    kWindowStateStructureChanged = 1u << 31,
};

typedef struct GetWindowRegionRec {
    RgnHandle winRgn;
    WindowRegionCode regionCode;
} GetWindowRegionRec;

typedef struct SetupWindowProxyDragImageRec {
    GrafPtr imageGWorld;
    RgnHandle imageRgn;
    RgnHandle outlineRgn;
} SetupWindowProxyDragImageRec;

typedef struct MeasureWindowTitleRec {
    SInt16 fullTitleWidth;
    SInt16 titleTextWidth;
} MeasureWindowTitleRec;

typedef struct GetGrowImageRegionRec {
    Rect growRect;
    RgnHandle growImageRegion;
} GetGrowImageRegionRec;

enum PX_TYPED(UInt32) {
    kWindowDefProcPtr = 0,
    kWindowDefObjectClass = 1,
    kWindowDefProcID = 2,
    kWindowDefRootView = 3,
};

typedef struct WindowDefSpec {
    UInt32 defType;
    union {
        WindowDefUPP defProc;
        PxObjectClassRef classRef;
        SInt16 procID;
        ControlRef rootView;
    } u;
} WindowDefSpec;

/// Makes a hidden window with the given definition; the caller disposes of it.
PLEXA_EXPORT OSStatus CreateCustomWindow(const WindowDefSpec* inSpec, WindowClass inClass,
    WindowAttributes inAttributes, const Rect* inContentBounds, WindowRef* outWindow);

/// Binds a resource id of 128 or more to a procedure or a class; NULL unbinds it. paramErr if the id is taken.
PLEXA_EXPORT OSStatus RegisterWindowDefinition(SInt16 inResID, const WindowDefSpec* inSpec);

/// Tells the toolbox that a custom definition's regions have changed.
PLEXA_EXPORT OSStatus ReshapeCustomWindow(WindowRef inWindow);

PX_END_C
