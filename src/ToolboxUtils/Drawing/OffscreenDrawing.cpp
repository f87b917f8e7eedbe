// An offscreen world that stands in for part of an onscreen port.
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDevices.h>

namespace {

/// Copies without the tint of the current port's colours.
OSErr CopyUntinted(CGrafPtr inSource, CGrafPtr inDest, const Rect& inSourceRect, const Rect& inDestRect)
{
    const StSaveColorPenState saved;
    // CopyBits mixes in the current port's colours; black on white leaves the pixels as they are.
    saved.Normalize();
    const BitMap* src = GetPortBitMap(inSource);
    const BitMap* dst = GetPortBitMap(inDest);
    PX_REQUIRE(src && dst, "badPortData", paramErr);
    CopyBits(src, dst, &inSourceRect, &inDestRect, srcCopy, nullptr);
    return noErr;
}

}

Boolean IsPortOnscreen(CGrafPtr thePort)
try {
    BitMap screenBits;
    // A port is onscreen when its pixels start at the same address as the screen's. One that is
    // recording a picture does not count.
    return !IsPortPictureBeingDefined(thePort)
        && (**GetPortPixMap(thePort)).baseAddr == GetSkGlobalsScreenBits(&screenBits)->baseAddr;
}
PX_CATCH(false)

OSErr StartDrawingOffscreen(const Rect* inBounds, OffscreenData* outData)
{
    outData->bounds = *inBounds;
    GetGWorld(&outData->savePort, &outData->saveDevice);
    if (!IsPortOnscreen(outData->savePort))
        return kPortNotOnscreenErr;
    // Bounds that lie wholly outside the port leave nothing to draw.
    if (Rect common = BoundsOf(outData->savePort); !SectRect(inBounds, &common, &common))
        return paramErr;

    Rect globalBounds = *inBounds;
    // NewGWorld with a depth of 0 picks the depth from the screens under the rectangle, which it
    // reads in global coordinates.
    SkLocalToGlobalRect(outData->savePort, &globalBounds);
    PX_PROPAGATE(NewGWorld(&outData->offWorld, 0, &globalBounds, nullptr, nullptr, 0));
    SwitchToOffscreen(outData);
    // Onscreen coordinates work here, as SwitchToOffscreen has moved the origin to match.
    EraseRect(inBounds);
    return noErr;
}

OSErr StartDrawingOffscreenAndCopyDest(const Rect* inBounds, OffscreenData* outData)
{
    PX_PROPAGATE(StartDrawingOffscreen(inBounds, outData));
    return CopyUntinted(outData->savePort, outData->offWorld, *inBounds, BoundsOf(outData->offWorld));
}

void SwitchToOffscreen(OffscreenData* ioData)
{
    // Taken again at each switch, so SwitchBackOnscreen returns to the port that was current at
    // the latest one. The colours and font must also be read before SetGWorld changes the port.
    GetGWorld(&ioData->savePort, &ioData->saveDevice);
    ColorPenState colorAndPen {};
    GetColorAndPenState(&colorAndPen);
    FontState font {};
    SaveFontState(&font);

    SetGWorld(ioData->offWorld, nullptr);
    Point topLeft;
    SkGetPatternOrigin(&topLeft);
    PX_CHECK((topLeft.h == 0) && (topLeft.v == 0));
    // Shifted in the captured state, as restoring that sets the pattern origin too.
    AddPt(TopLeftOf(BoundsOf(ioData->savePort)), &colorAndPen.patternOrigin);
    // With the port at 0, 0 and bounds starting at h 50, v 30, a pattern origin of 0, 0 becomes
    // -50, -30, which keeps patterns in step with the screen.
    SubPt(TopLeftOf(ioData->bounds), &colorAndPen.patternOrigin);

    if (IsPortOnscreen(ioData->savePort)) {
        // After SetGWorld this is the offscreen world's device; any earlier, the screen's own
        // rectangle would be moved.
        Rect& deviceRect = (**GetGDevice()).gdRect;
        OffsetRect(&deviceRect, -deviceRect.left, -deviceRect.top);
        SetOrigin(ioData->bounds.left, ioData->bounds.top);
    }
    SetColorAndPenState(&colorAndPen);
    LockPixels(GetGWorldPixMap(ioData->offWorld));
    RestoreFontState(&font);
    // Read after SetOrigin, so that the clip is in the shifted coordinates.
    const Rect bounds = BoundsOf(ioData->offWorld);
    ClipRect(&bounds);
}

void SwitchBackOnscreen(OffscreenData* ioData)
{
    // The two resets below act on the current port, so the offscreen world must be current for
    // them.
    SetPort(ioData->offWorld);
    SetOrigin(0, 0);
    SkSetPatternOrigin({});
    PlexkitRestoreGWorld(ioData->savePort, ioData->saveDevice);
}

void DoneDrawingOffscreen(OffscreenData* data)
{
    PX_REQUIRE_AS(
        data->offWorld != nullptr, "data->offWorld != nil", "DoneDrawingOffscreen_TriedToBlitDisposedOffscreen");
    // Comes before the copy, so that the port being drawn into is current and its colours are the
    // ones normalised.
    SwitchBackOnscreen(data);
    CopyUntinted(data->offWorld, data->savePort, BoundsOf(data->offWorld), data->bounds);
    UnlockPixels(GetGWorldPixMap(data->offWorld));
    DisposeOffscreen(data);
}

void DisposeOffscreen(OffscreenData* data)
{
    PX_REQUIRE_AS(data->offWorld != nullptr, "data->offWorld != nil", "DisposeOffscreen_TriedDisposeDisposedOffscreen");
    // Cleared along with the disposal, so a second call stops at the check above.
    DisposeGWorld(std::exchange(data->offWorld, nullptr));
    data->savePort = nullptr;
    data->saveDevice = nullptr;
}

const BitMap* GetPortBitMap(CGrafPtr inPort)
{
    // The null for an invalid port becomes paramErr in CopyUntinted.
    return IsValidPort(inPort) ? GetPortBitMapForCopyBits(inPort) : nullptr;
}
