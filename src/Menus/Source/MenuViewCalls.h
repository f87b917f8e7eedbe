// What tracking asks of the views that show menus.
#pragma once

#include "Menus/Source/MenuData.h"

/// Lets a menu's view grow its window in place of scrolling; the origin becomes what is still to be scrolled to.
void AdjustFrameBoundsForScroll(
    PxViewRef inView, const PxPoint& inPreviousOrigin, PxPoint* ioOrigin, const Rect& inAvailableBounds);

/// A menu's position among the root's visible menus, from 1.
bool FindRootMenuChild(MenuData* inRoot, MenuData* inMenu, UInt16* outIndex);
