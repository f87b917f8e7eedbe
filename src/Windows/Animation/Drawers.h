// What the drawer calls and the drawer's event handlers need of each other.
#pragma once

#include "Windows/Definitions/DrawerWindowDef.h"

/// The drawer's structure bounds on an edge of its parent, hidden behind it or slid out.
Rect GetDrawerClosedPosition(DrawerWindowDef* inDrawer, WindowEdge inEdge);
Rect GetDrawerOpenPosition(DrawerWindowDef* inDrawer, WindowEdge inEdge);

/// The least or the greatest size of the drawer's content, by the kind of event that asks for it.
Point GetDrawerSizeLimit(DrawerWindowDef* inDrawer, UInt32 inEventKind);

/// Stores the state and sends its notification; userCanceledErr when a handler objects.
OSStatus SetDrawerState(DrawerWindowDef* ioDrawer, WindowDrawerState inState);
void DetachDrawer(DrawerWindowDef* ioDrawer, bool inCancelTransitions, bool inHide);

/// The one is there while the drawer has a parent, the other while it is not closed.
EventHandlerRef InstallDrawerParentHandler(DrawerWindowDef* inDrawer);
EventHandlerRef InstallDrawerHandler(DrawerWindowDef* inDrawer);
