// The references and the geometry that the families of the toolbox pass among themselves.
#pragma once

#include <Platform/Base.h>
#include <Platform/DwGeometry.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef DwPoint PxPoint;
typedef DwSize PxSize;
typedef DwRect PxRect;

typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueEventLoopTimerRef* EventLoopTimerRef;
typedef double EventTime; ///< Seconds since the system started.

typedef struct OpaquePxObjectRef* PxObjectRef;
typedef struct OpaquePxObjectClassRef* PxObjectClassRef;
typedef struct OpaquePxArchiveRef* PxArchiveRef;
typedef const struct __PxShape* PxShapeRef;
typedef struct __PxShape* PxMutableShapeRef;

// Windows, views, menus and toolbars are objects: their references may be cast to PxObjectRef.
typedef struct OpaqueWindowRef* WindowRef;
typedef WindowRef WindowPtr;
typedef struct OpaqueControlRef* ControlRef;
typedef ControlRef ControlHandle;
typedef ControlRef PxViewRef;
typedef struct OpaqueMenuRef* MenuRef;
typedef MenuRef MenuHandle;
typedef PxObjectRef PxToolbarRef;

typedef struct OpaqueWindowGroupRef* WindowGroupRef;
typedef struct OpaqueDialogRef* DialogRef;
typedef struct OpaqueDragRef* DragRef;

typedef SInt16 ControlPartCode;
typedef ControlPartCode PxViewPartCode;
typedef SInt16 WindowPartCode;
typedef SInt16 MenuID;
typedef UInt16 MenuItemIndex; ///< 0 is the menu itself.
typedef UInt32 MenuCommand;

typedef SInt16 ThemeBrush;
typedef SInt16 ThemeTextColor;
typedef UInt16 ThemeFontID;
typedef UInt32 ThemeMetric;
typedef UInt32 ThemeDrawState;

PX_END_C
