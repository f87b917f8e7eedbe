// Scrolling an edit record's text in its view, and bringing an offset or the selection into view.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>

namespace {

// Scrolls a record's text by moving its destination and selection rectangles, shifting the pixels
// in the view and redrawing the part left bare. The public calls check the record and hide the
// caret, and DoScroll does the work. TESelView tests whether the selection shows, and DoSelView
// works out the distance to an offset and scrolls with pinning. The rest manages an off-screen
// world kept in a handle of the dispatch record; BeginOffScreen returns false, so no line is drawn
// there through it.
void ScrollCall(SInt16 inDH, SInt16 inDV, bool inPin, TEHandle inTE)
{
    PX_REQUIRE(inTE != nullptr, "TEScroll_NoRecord");
    // A zero scroll returns before the caret is touched.
    if (inDH == 0 && inDV == 0)
        return;
    const TEEntry entry(inTE);
    // The caret goes before the pixels move, or its image would be shifted along with the text.
    HideCaret(inTE);
    DoScroll(inDH, inDV, inPin, inTE);
}

}

void TEScroll(SInt16 inDH, SInt16 inDV, TEHandle inTE)
try {
    // Without pinning the distances are used as given, so the text may leave the view altogether.
    ScrollCall(inDH, inDV, false, inTE);
}
PX_CATCH()

void TEPinScroll(SInt16 inDH, SInt16 inDV, TEHandle inTE)
try {
    ScrollCall(inDH, inDV, true, inTE);
}
PX_CATCH()

void TEAutoView(Boolean inAuto, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEAutoView_NoRecord");
    // TESelView returns at once while this flag is off; TEScroll and TEPinScroll do not consult
    // it.
    SetFeatureFlag(inTE, teFeatureAutoScroll, inAuto);
}
PX_CATCH()

void DoScroll(SInt16 inDH, SInt16 inDV, bool inPin, TEHandle inTE)
{
    const RgnHandle update = NewRgn();
    const RgnHandle clip = NewRgn();
    // If either region is missing the scroll is dropped as a whole, so the rectangles and the
    // pixels still agree.
    if (update == nullptr || clip == nullptr) {
        DisposeRgn(update);
        DisposeRgn(clip);
        return;
    }
    TERec& te = Rec(inTE);
    SInt32 dh = inDH, dv = inDV;
    // Pinning cuts the distance so that an edge of the text stops at the edge of the view. With
    // the view's bottom at 100 and the last line's at 130, a dv of -50 becomes -30; with the
    // view's top at 0 and the text's at -20, a dv of 50 becomes 20. Text that already ends inside
    // the view does not move further up.
    if (inPin) {
        Rect last;
        SInt16 ascent = 0;
        // The true last line includes the empty one after a final line end, so the caret's line
        // can be scrolled into view too.
        GetLineRect(GetTrueLastLine(inTE), &last, &ascent, inTE);
        if (dv < 1)
            dv = te.viewRect.bottom < last.bottom
                ? std::min<SInt32>(0, std::max<SInt32>(dv, te.viewRect.bottom - last.bottom))
                : 0;
        else
            dv = std::max<SInt32>(0, std::min<SInt32>(dv, te.viewRect.top - te.destRect.top));
        if (dh < 1)
            dh = te.viewRect.right < te.destRect.right
                ? std::min<SInt32>(0, std::max<SInt32>(dh, te.viewRect.right - te.destRect.right))
                : 0;
        else
            dh = std::max<SInt32>(0, std::min<SInt32>(dh, te.viewRect.left - te.destRect.left));
    }
    if (dh != 0 || dv != 0) {
        // Both rectangles move before the redraw, which places the lines from destRect.
        OffsetRect(&te.destRect, static_cast<SInt16>(dh), static_cast<SInt16>(dv));
        OffsetRect(&te.selRect, static_cast<SInt16>(dh), static_cast<SInt16>(dv));
        // ScrollRect shifts the pixels it can and puts the area left without any into the update
        // region.
        ScrollRect(&te.viewRect, static_cast<SInt16>(dh), static_cast<SInt16>(dv), update);
        GetClip(clip);
        // Clipping to that region keeps the redraw off the pixels just moved, since the bounds
        // passed to DoUpdateRect may cover more than the region itself.
        SetClip(update);
        Dispatch(inTE).fDrawDuringScroll = true;
        Rect bounds;
        GetRegionBounds(update, &bounds);
        DoUpdateRect(bounds, inTE);
        Dispatch(inTE).fDrawDuringScroll = false;
        SetClip(clip);
    }
    DisposeRgn(update);
    DisposeRgn(clip);
}

// Scrolls just far enough vertically to show the line of an offset, but towards the middle of the
// view horizontally: with a view over 0..200 and the offset at 260, dh is -160. DoScroll may
// shorten both distances.
void DoSelView(SInt16 inOffset, bool inLeadingEdge, TEHandle inTE)
{
    Point point;
    Offset2Point(inOffset, 1, inLeadingEdge, &point, inTE);
    const TERec& te = Rec(inTE);
    SInt16 dh = 0, dv = 0;
    if (point.h < te.viewRect.left || point.h > te.viewRect.right)
        dh = static_cast<SInt16>(((te.viewRect.left + te.viewRect.right) >> 1) - point.h);
    const SInt16 lineHeight = GetLineHeight(Offset2LineIndex(inOffset, inLeadingEdge, inTE), inTE);
    // point.v is the bottom of the line, so the line's top is above the view when this holds. For
    // a view top of 0, a height of 12 and a bottom at 5, the text moves down by 7.
    if (point.v < te.viewRect.top + lineHeight) {
        dv = static_cast<SInt16>(te.viewRect.top - point.v + lineHeight);
    } else if (point.v > te.viewRect.bottom) {
        const SInt16 viewHeight = static_cast<SInt16>(te.viewRect.bottom - te.viewRect.top);
        // A single line taller than the view is lined up by its top instead. With a view over
        // 0..10 and a line over 2..14, the adjustment is 2 and dv is -2, which puts the line at
        // 0..12.
        const SInt16 adjust =
            te.nLines == 1 && viewHeight < lineHeight ? static_cast<SInt16>(lineHeight - viewHeight) : SInt16(0);
        dv = static_cast<SInt16>(te.viewRect.bottom - point.v + adjust);
    }
    if (dh == 0 && dv == 0)
        return;
    // The caret is shown again only if it was on before, so a hidden one stays hidden.
    const bool caretWasOn = IsCaretOn(Rec(inTE));
    if (caretWasOn)
        HideCaret(inTE);
    DoScroll(dh, dv, true, inTE);
    if (caretWasOn)
        ShowCaret(inTE);
}

void TESelView(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TESelView_NoRecord");
    if (!GetFeatureFlag(inTE, teFeatureAutoScroll))
        return;
    const TEEntry entry(inTE);
    const TERec& te = Rec(inTE);
    Rect test = te.viewRect;
    Rect lineRect;
    SInt16 ascent = 0;
    GetLineRect(Offset2LineIndex(te.selStart, true, inTE), &lineRect, &ascent, inTE);
    // Raises the top of the test area by the ascent of the line where the selection starts, so a
    // point slightly above the view still counts as visible.
    test.top = static_cast<SInt16>(test.top - ascent);
    SInt16 offset = 0;
    Point point;
    Offset2Point(te.selStart, 1, true, &point, inTE);
    if (PtInRect(point, &test)) {
        offset = Rec(inTE).selStart;
    } else if (Offset2Point(Rec(inTE).selEnd, 1, false, &point, inTE); PtInRect(point, &test)) {
        offset = Rec(inTE).selEnd;
    } else {
        const Rect& view = Rec(inTE).viewRect;
        // With both ends out of view, the selection may still fill it, so the offset at the view's
        // centre is looked up and compared with the selection. Point takes v before h.
        const Point centre = { static_cast<SInt16>((view.top + view.bottom) / 2),
            static_cast<SInt16>((view.left + view.right) / 2) };
        const SInt16 found = CallTEDoFind(inTE, centre, nullptr);
        if (found >= Rec(inTE).selStart && found <= Rec(inTE).selEnd)
            offset = found;
    }
    // Zero means that nothing was found in view, but a visible offset 0 looks the same. DoSelView
    // then runs and returns without scrolling if the offset already shows.
    if (offset == 0)
        DoSelView(Rec(inTE).selStart, false, inTE);
}
PX_CATCH()

namespace {

constexpr SInt16 kDeepestScreen = 0;

// Returns a plain pointer into the handle, or null if the handle is missing or too small for the
// record. Keep it across calls that may move memory only while a LockedOffScreenData exists.
OffScreenDataRec* OffScreenData(TEHandle inTE)
{
    const Handle data = Dispatch(inTE).fOffScreenData;
    if (data == nullptr || GetHandleSize(data) < static_cast<Size>(sizeof(OffScreenDataRec)))
        return nullptr;
    return reinterpret_cast<OffScreenDataRec*>(*data);
}

/// Keeps the off-screen data handle locked for the life of a call, restoring its state afterwards.
class LockedOffScreenData {
public:
    // The state is read before the lock is set, so that the destructor can bring back what was
    // there.
    explicit LockedOffScreenData(TEHandle inTE)
        : fHandle(Dispatch(inTE).fOffScreenData)
        , fState(fHandle != nullptr ? HGetState(fHandle) : SInt8 {})
    {
        if (fHandle != nullptr)
            HLock(fHandle);
    }
    ~LockedOffScreenData()
    {
        // Restoring the state rather than unlocking lets these objects nest: a handle already
        // locked by an outer one stays locked.
        if (fHandle != nullptr)
            HSetState(fHandle, fState);
    }
    // A copy would restore the handle's state at its own end, while the original still relies on
    // the lock.
    LockedOffScreenData(const LockedOffScreenData&) = delete;
    LockedOffScreenData& operator=(const LockedOffScreenData&) = delete;

private:
    // Must stay declared before fState, whose initialiser reads it; members are initialised in the
    // order of declaration.
    Handle fHandle;
    SInt8 fState;
};

// Disposes of the world and clears what describes it, so that the record never gives a size for a
// world that is gone.
void ForgetWorld(OffScreenDataRec& ioData, TEHandle inTE)
{
    if (ioData.fOffScrWorld != nullptr)
        DisposeGWorld(ioData.fOffScrWorld);
    ioData.fOffScrWorld = nullptr;
    ioData.fOffScrPixMap = nullptr;
    ioData.fOffScrWidth = 0;
    ioData.fOffScrHite = 0;
    Dispatch(inTE).fOffScreenInitialized = false;
}

// Replaces the world. The old one goes first, so a failed allocation leaves the record without a
// world and the initialised flag off.
bool NewOffScrWorld(SInt16 inWidth, SInt16 inHite, TEHandle inTE)
{
    const LockedOffScreenData locked(inTE);
    OffScreenDataRec* data = OffScreenData(inTE);
    if (data == nullptr)
        return false;
    ForgetWorld(*data, inTE);
    // Rect takes top, left, bottom, right, so the height comes before the width.
    const Rect bounds { 0, 0, inHite, inWidth };
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, kDeepestScreen, &bounds, nullptr, nullptr, 0) != noErr || world == nullptr)
        return false;
    data->fOffScrWorld = world;
    data->fOffScrPixMap = GetGWorldPixMap(world);
    data->fOffScrWidth = inWidth;
    data->fOffScrHite = inHite;
    Dispatch(inTE).fOffScreenInitialized = true;
    return true;
}

}

bool UpdateOffScrWorld(SInt16 inWidth, SInt16 inHite, TEHandle inTE)
{
    const OffScreenDataRec* data = OffScreenData(inTE);
    if (data == nullptr)
        return false;
    // A world that is large enough is kept. One of 200 by 20 serves a request for 150 by 20, but a
    // request for 150 by 30 replaces it with one of exactly that size.
    if (data->fOffScrWorld == nullptr || data->fOffScrWidth < inWidth || data->fOffScrHite < inHite)
        return NewOffScrWorld(inWidth, inHite, inTE);
    return true;
}

bool BeginOffScreen(SInt16, SInt16, TEHandle)
{
    // The record's port draws into the window's buffer, which reaches the screen only when it is flushed: a line
    // drawn there never flickers, so no line needs a world of its own.
    return false;
}

void EndOffScreen(TEHandle inTE)
{
    const LockedOffScreenData locked(inTE);
    const OffScreenDataRec* data = OffScreenData(inTE);
    if (data == nullptr)
        return;
    // The port and the pixel map are tested separately, so either step is done without the other.
    if (data->fOnScreenPort != nullptr)
        SetGWorld(data->fOnScreenPort, data->fOnScreenDev);
    if (data->fOffScrPixMap != nullptr)
        UnlockPixels(data->fOffScrPixMap);
}

void SetOnScreenRect(const Rect& inOnScrRect, TEHandle inTE)
{
    OffScreenDataRec* data = OffScreenData(inTE);
    if (data == nullptr)
        return;
    // The rectangle is stored for CopyOffScreenBits, so this call has to come before that one.
    data->fOnScrRect = inOnScrRect;
    // Gives the current port the same coordinates as the rectangle on screen, which lets one
    // rectangle serve as both source and destination of the copy.
    SetOrigin(inOnScrRect.left, inOnScrRect.top);
}

void CopyOffScreenBits(TEHandle inTE)
{
    const LockedOffScreenData locked(inTE);
    const OffScreenDataRec* data = OffScreenData(inTE);
    if (data == nullptr || data->fOffScrWorld == nullptr || data->fOnScreenPort == nullptr)
        return;
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    // The current port and device are saved because the copy switches to the screen's, and the
    // caller gets its own back at the end.
    GetGWorld(&port, &device);
    SetGWorld(data->fOnScreenPort, data->fOnScreenDev);
    CopyBits(GetPortBitMapForCopyBits(data->fOffScrWorld), GetPortBitMapForCopyBits(data->fOnScreenPort),
        &data->fOnScrRect, &data->fOnScrRect, srcCopy, nullptr);
    SetGWorld(port, device);
}

void DisposeOffScrWorld(TEHandle inTE)
{
    const Handle data = Dispatch(inTE).fOffScreenData;
    if (data == nullptr || GetHandleSize(data) == 0)
        return;
    auto& record = *reinterpret_cast<OffScreenDataRec*>(*data);
    // Clearing the pointer below makes a second call return here. The stored sizes remain, but
    // UpdateOffScrWorld tests the pointer before them.
    if (record.fOffScrWorld == nullptr)
        return;
    DisposeGWorld(record.fOffScrWorld);
    record.fOffScrWorld = nullptr;
    Dispatch(inTE).fOffScreenInitialized = false;
}
