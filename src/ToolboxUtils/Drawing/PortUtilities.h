// Small operations on ports and their clips. Those that name a port leave the current port as it was.
#pragma once

#include <Platform/SketchaPorts.h>
#include <Plexa/Types.h>

struct ClipSaveInfo {
    RgnHandle saveClip = nullptr;
    RgnHandle resultClip = nullptr;
};

/// Makes the port current and returns the one that was.
GrafPtr PlexkitSwapPort(GrafPtr inPort);
void PlexkitSetPortOrigin(GrafPtr inPort, SInt16 inX, SInt16 inY);
/// Moves the port's origin so that the coordinates of its top-left corner go down by the distances.
void TranslatePortOrigin(GrafPtr inPort, SInt16 inDX, SInt16 inDY);
void PlexkitSetPortLocation(GrafPtr inPort, SInt16 inX, SInt16 inY);
void PlexkitSetPortSize(GrafPtr inPort, SInt16 inWidth, SInt16 inHeight);
void PlexkitSetPortLocationAndSize(GrafPtr inPort, SInt16 inX, SInt16 inY, SInt16 inWidth, SInt16 inHeight);
void PlexkitOpenClip(GrafPtr inPort);

/// Narrows the clip of the port, which must be current, and hands back the old one for RestoreClipAfterDrawing.
OSStatus SetupClipForDrawing(GrafPtr port, const Rect* rDraw, RgnHandle* clipSave);
OSStatus RestoreClipAfterDrawing(RgnHandle inClipSave);
/// These narrow the current port's clip until RestoreClip.
OSStatus IntersectClipToRect(const Rect* rect, ClipSaveInfo* clipSave);
OSStatus IntersectClipToRegion(RgnHandle region, ClipSaveInfo* clipSave);
void RestoreClip(ClipSaveInfo* clipSave);
void EmptySkVisRgn();

/// Whether the view would show if drawn in the current port. That port and the view's bounds are stored either way.
Boolean ControlIsVisible(ControlRef control, GrafPtr* port, Rect* r);
/// A composited context is never asked to skip drawing.
inline Boolean IsDrawingNecessaryDw(const PxRect*, DwContextRef)
{
    return true;
}

/// CopyMask, in a form that a picture can record.
void SmartCopyMask(const BitMap* inSource, const BitMap* inMask, const BitMap* inDest, const Rect* inSourceRect,
    const Rect* inMaskRect, const Rect* inDestRect);
