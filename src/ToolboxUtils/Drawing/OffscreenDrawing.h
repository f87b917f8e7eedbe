// Drawing part of an onscreen port in an offscreen world that stands in for it, to be shown in one copy.
#pragma once

#include <Platform/SketchaPixels.h>
#include <Plexa/DrawingUtilities.h>

inline constexpr OSErr kPortNotOnscreenErr = -2;

struct OffscreenData {
    GWorldPtr offWorld = nullptr;
    GWorldPtr alphaWorld = nullptr;
    CGrafPtr savePort = nullptr;
    GDHandle saveDevice = nullptr;
    Rect bounds {}; ///< In the coordinates of savePort.
};

/// Makes an erased offscreen current, with the coordinates and the drawing state of the current port.
OSErr StartDrawingOffscreen(const Rect* inBounds, OffscreenData* outData);
/// The same, starting from what is on screen.
OSErr StartDrawingOffscreenAndCopyDest(const Rect* inBounds, OffscreenData* outData);
void SwitchToOffscreen(OffscreenData* ioData);
void SwitchBackOnscreen(OffscreenData* ioData);
/// Copies the offscreen to the screen and disposes of it.
void DoneDrawingOffscreen(OffscreenData* data);
void DisposeOffscreen(OffscreenData* data);

/// The port's pixel map as CopyBits takes it, or null.
const BitMap* GetPortBitMap(CGrafPtr inPort);
