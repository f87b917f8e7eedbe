// What the files of the window-server layer share among themselves.
#pragma once

#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowData.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/PxShape.h>

#include <cmath>
#include <vector>

using OwnedServerRegion = Owned<DwSRegionObj, DwSReleaseRegion>;

/// Makes the server window. A shape that is not in global coordinates is placed at the given point.
OSStatus CreatePlatformWindowPriv(WindowData* ioWindow, PxShapeRef inShape, bool inIsGlobal, Point inGlobalTopLeft);

/// Between points and pixels, for a window that the library scales. The top left may be null.
void ScaleWindowRect(const WindowData* inWindow, DwRect* ioRect, Point* ioTopLeft);
void UnscaleWindowRect(const WindowData* inWindow, DwRect* ioRect);

/// Where the server has the window, in the coordinates of window bounds.
PxRect GetUnscaledServerBounds(const WindowData* inWindow);

/// A view-backed window keeps its own place. Of any other the last known place is noted, to measure a move from.
inline void NoteServerPosition(WindowData* ioWindow, PxPoint inTopLeft)
{
    if (!ioWindow->IsBackedByView())
        ioWindow->SetGlobalTopLeft(inTopLeft);
}

/// A place in points as the whole pixel that a scaled window's corner lies at on the server: the one that the scaled
/// place begins in or after.
inline DwPoint ToWholePixels(PxPoint inPoints)
{
    const float factor = PxGetScaleFactor();
    return { std::ceil(inPoints.x * factor), std::ceil(inPoints.y * factor) };
}

/// Starts the flushing of windows and the listening to the server, the first time it is called.
void FirstWindowTime();

void HandleWindowExposed(const DwSEventRecord* inRecord);
void HandleWindowMoved(const DwSEventRecord* inRecord);

/// Makes a region in window coordinates, within the content, the visible region of the window's port. The region is
/// used up.
void SyncWindowVisibleRegion(WindowData* inWindow, RgnHandle ioRegion);

bool CanWindowUseFullShadowStyle(const WindowData* inWindow);
/// The server's flags for the shadow of a window of normal or menu weight, highlighted or not.
DwSShadowFlags ShadowFlags(const WindowData* inWindow, bool inHilited, bool inAllowFullShadow);
void AdjustPlatformWindowShadowsInternal(WindowData* ioWindow, bool inHilited, bool inAllowFullShadow);
