// Graphics ports: where drawing lands, in which coordinates, and through which clip.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

/// A port on the whole main screen, which becomes the current port. The caller disposes of it.
PLEXA_EXPORT CGrafPtr CreateNewPort(void);
/// A new port on the same pixels as the parent, starting with its place, regions and drawing state.
PLEXA_EXPORT CGrafPtr CreateSubPort(CGrafPtr inParent);
PLEXA_EXPORT void DisposePort(CGrafPtr inPort);
PLEXA_EXPORT Boolean IsValidPort(CGrafPtr inPort);

/// Each thread has a current port. Setting null, or disposing of it, makes a port that draws nowhere current.
PLEXA_EXPORT void SetPort(GrafPtr inPort);
PLEXA_EXPORT void GetPort(GrafPtr* outPort);
PLEXA_EXPORT GrafPtr GetSkGlobalsThePort(void);
/// Makes a port current and says whether that changed anything. `outOldPort` may be null.
PLEXA_EXPORT Boolean SkSwapPort(CGrafPtr inPort, CGrafPtr* outOldPort);

/// Gives the current port's top left these local coordinates. The visible region stays on its pixels; the clip does
/// not.
PLEXA_EXPORT void SetOrigin(SInt16 inH, SInt16 inV);
/// Puts the current port's top left at this place in its window's buffer, or on the screen when it has no window.
PLEXA_EXPORT void MovePortTo(SInt16 inLeft, SInt16 inTop);
PLEXA_EXPORT void PortSize(SInt16 inWidth, SInt16 inHeight);
PLEXA_EXPORT Rect* GetPortBounds(CGrafPtr inPort, Rect* outBounds);

/// What a port's drawing procedures say about it. Selector 2 of the printer-status procedure asks whether the
/// port prints, into a Boolean.
typedef OSStatus (*QDPrinterStatusProcPtr)(SInt16 inSelector, CGrafPtr inPort, void* ioStatus);
typedef struct CQDProcs {
    QDPrinterStatusProcPtr printerStatusProc;
} CQDProcs;
typedef CQDProcs* CQDProcsPtr;
/// The port's procedures, or null; the caller keeps the record alive while the port has it.
PLEXA_EXPORT CQDProcsPtr GetPortGrafProcs(CGrafPtr inPort);
PLEXA_EXPORT void SetPortGrafProcs(CGrafPtr inPort, CQDProcsPtr inProcs);
/// The port's own pixel map, in local coordinates. For a window's port its base address is the screen's, unless locked.
PLEXA_EXPORT PixMapHandle GetPortPixMap(CGrafPtr inPort);
PLEXA_EXPORT const BitMap* GetPortBitMapForCopyBits(CGrafPtr inPort);

PLEXA_EXPORT Boolean IsPortOffscreen(CGrafPtr inPort);
PLEXA_EXPORT Boolean IsPortPictureBeingDefined(CGrafPtr inPort);

/// Between the local coordinates of the current port, or of a given one, and the screen's.
PLEXA_EXPORT void LocalToGlobal(Point* ioPoint);
PLEXA_EXPORT void GlobalToLocal(Point* ioPoint);
PLEXA_EXPORT Point* SkLocalToGlobalPoint(CGrafPtr inPort, Point* ioPoint);
PLEXA_EXPORT Point* SkGlobalToLocalPoint(CGrafPtr inPort, Point* ioPoint);
PLEXA_EXPORT Rect* SkLocalToGlobalRect(CGrafPtr inPort, Rect* ioRect);
PLEXA_EXPORT Rect* SkGlobalToLocalRect(CGrafPtr inPort, Rect* ioRect);
PLEXA_EXPORT RgnHandle SkLocalToGlobalRegion(CGrafPtr inPort, RgnHandle ioRegion);
PLEXA_EXPORT RgnHandle SkGlobalToLocalRegion(CGrafPtr inPort, RgnHandle ioRegion);

/// The clip and the visible region are copied in and out, in local coordinates.
PLEXA_EXPORT void SetClip(RgnHandle inRegion);
PLEXA_EXPORT void GetClip(RgnHandle outRegion);
PLEXA_EXPORT void ClipRect(const Rect* inRect);
PLEXA_EXPORT RgnHandle GetPortClipRegion(CGrafPtr inPort, RgnHandle outRegion);
PLEXA_EXPORT void SetPortClipRegion(CGrafPtr inPort, RgnHandle inRegion);

/// Room for a port's clip while it is put aside. What it holds belongs to the drawing library.
enum {
    kSkClipAsideWords = 4
};
typedef struct SkClipAside {
    void* words[kSkClipAsideWords];
} SkClipAside;
/// Moves the port's clip into the room, copying nothing, so that memory cannot run out for it, and gives the port a
/// copy of it. SkPutClipAsideWithin gives the port the part of it within the region instead; a null region is empty.
/// Where memory runs out for what the port gets, the port's clip is empty and SkError answers memFullErr. Each must be
/// followed by SkPutClipBack with the same port and room.
PLEXA_EXPORT void SkPutClipAside(CGrafPtr inPort, SkClipAside* outAside);
PLEXA_EXPORT void SkPutClipAsideWithin(CGrafPtr inPort, RgnHandle inWithin, SkClipAside* outAside);
/// Moves the clip put aside back into the port, copying nothing, and empties the room.
PLEXA_EXPORT void SkPutClipBack(CGrafPtr inPort, SkClipAside* ioAside);
PLEXA_EXPORT RgnHandle GetPortVisibleRegion(CGrafPtr inPort, RgnHandle outRegion);
PLEXA_EXPORT void SetPortVisibleRegion(CGrafPtr inPort, RgnHandle inRegion);
PLEXA_EXPORT Boolean IsPortClipRegionEmpty(CGrafPtr inPort);
PLEXA_EXPORT Boolean IsPortVisibleRegionEmpty(CGrafPtr inPort);
/// The part of its window that belongs to the port, and to which its contexts are clipped. Null means the port's
/// bounds.
PLEXA_EXPORT OSStatus SkSetPortShape(CGrafPtr inPort, RgnHandle inShape);

/// Makes the port draw into a server window's buffer, with its top left at the buffer's.
PLEXA_EXPORT OSStatus SkBindPortToNativeWindow(CGrafPtr inPort, UInt32 inWindow);
/// Makes it a screen port again, whose place is then read as global. `outWindow` may be null.
PLEXA_EXPORT OSStatus SkUnbindPortFromNativeWindow(CGrafPtr inPort, UInt32* outWindow);
/// The server window, or 0.
PLEXA_EXPORT UInt32 SkGetNativeWindowFromPort(CGrafPtr inPort);
/// Says that the port's server window, which lies on the screen's pixels, is drawn with so many pixels to each of the
/// port's units (1 unless said): the port's global coordinates are counted in its units.
PLEXA_EXPORT OSStatus SkSetPortWindowPixelsPerUnit(CGrafPtr inPort, float inPixels);
PLEXA_EXPORT Boolean SkIsPortBuffered(CGrafPtr inPort);
/// Brings the pixel maps of the window's ports up to date.
PLEXA_EXPORT void SkNativeWindowResized(UInt32 inWindow);
/// Ports that are still bound to the window draw nowhere from now on.
PLEXA_EXPORT void SkNativeWindowDisposed(UInt32 inWindow);

/// The dirty region is what has been drawn in the port's window and not yet flushed, in the port's coordinates.
/// A port that is not buffered is never dirty.
PLEXA_EXPORT Boolean SkIsPortBufferDirty(CGrafPtr inPort);
PLEXA_EXPORT OSStatus SkGetDirtyRegion(CGrafPtr inPort, RgnHandle outRegion);
PLEXA_EXPORT OSStatus SkSetDirtyRegion(CGrafPtr inPort, RgnHandle inRegion);
PLEXA_EXPORT OSStatus SkAddRectToDirtyRegion(CGrafPtr inPort, const Rect* inRect);
PLEXA_EXPORT OSStatus SkAddRegionToDirtyRegion(CGrafPtr inPort, RgnHandle inRegion);
/// Shows the dirty region on the screen, and `inRegion` too if it is not null.
PLEXA_EXPORT void SkFlushPortBuffer(CGrafPtr inPort, RgnHandle inRegion);

typedef struct SkPortList {
    SInt16 count;
    CGrafPtr ports[1];
} SkPortList;

/// Every port there is. The list is Sketcha's and lasts until the next call.
PLEXA_EXPORT SkPortList** LMGetPortList(void);

PX_END_C
