// Drag calls for sibling libraries.
#pragma once

#include <Plexa/Drag.h>

PX_BEGIN_C

/// Removes every tracking and receive handler of a window that closes.
PLEXA_EXPORT void _RemoveDragHandlersFromWindow(WindowRef inWindow);

/// As InstallTrackingHandler and its kin, but a procedure may be installed for a window once per reference constant.
PLEXA_EXPORT OSStatus _InstallTrackingHandlerUsingRefCon(
    DragTrackingHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);
PLEXA_EXPORT OSStatus _InstallReceiveHandlerUsingRefCon(
    DragReceiveHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);
PLEXA_EXPORT OSStatus _RemoveTrackingHandlerUsingRefCon(
    DragTrackingHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);
PLEXA_EXPORT OSStatus _RemoveReceiveHandlerUsingRefCon(
    DragReceiveHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);

PX_END_C
