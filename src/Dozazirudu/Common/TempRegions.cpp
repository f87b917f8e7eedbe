// The pool of temporary regions and the clipping and invalidation routines that use it.

#include "Dozazirudu/Common/TempRegions.h"

#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

// Lends out regions from a set of slots, so that short-lived ones need not be created and
// destroyed each time, and uses them for clipping and invalidation. A request takes the first free
// slot and makes its region on first need. TempRegion borrows in its constructor and gives back in
// its destructor, which covers early returns; a region taken directly from the pool must be handed
// back by whoever holds it.
CTempRegions* gTempRegions = nullptr;

CTempRegions& TempRegions()
{
    static CTempRegions sPool;
    // Setup runs only while the global is null; repeating it would make the slots forget the
    // regions they hold.
    if (gTempRegions == nullptr) {
        sPool.ITempRegions();
        gTempRegions = &sPool;
    }
    return *gTempRegions;
}

namespace {

bool IsEmptyRect(const Rect& inRect)
{
    return inRect.top >= inRect.bottom || inRect.left >= inRect.right;
}

Rect SectRects(const Rect& inFirst, const Rect& inSecond)
{
    // Rectangles that do not meet give crossed edges: rows 0 to 10 and 20 to 30 yield top 20 and
    // bottom 10, which IsEmptyRect recognises as empty.
    return { std::max(inFirst.top, inSecond.top), std::max(inFirst.left, inSecond.left),
        std::min(inFirst.bottom, inSecond.bottom), std::min(inFirst.right, inSecond.right) };
}

GrafPtr CurrentPort()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

}

void CTempReferences::ITempReferences()
{
    fReferences.fill({ nullptr, false });
}

// A reused object comes back with whatever its last borrower left in it, so it must be filled
// before it is read.
void* CTempReferences::Get()
{
    for (TTempReference& slot : fReferences)
        if (!slot.used) {
            if (slot.reference == nullptr)
                slot.reference = CreateNewReference();
            // A slot whose object could not be made stays free for the next request.
            slot.used = slot.reference != nullptr;
            return slot.reference;
        }
    // With all slots lent out, the object belongs to none; Done will not find it and destroys it,
    // so it may be handed back only once.
    return CreateNewReference();
}

void CTempReferences::Done(void* inReference)
{
    if (inReference == nullptr)
        return;
    // A pooled object handed back twice stays pooled: destroying it would leave its slot lending a dead object.
    for (TTempReference& slot : fReferences)
        if (slot.reference != nullptr && slot.reference == inReference) {
            slot.used = false;
            return;
        }
    FreeReference(inReference);
}

// Destroys objects that are still lent out as well, so all borrowers must have finished.
void CTempReferences::Free()
{
    for (TTempReference& slot : fReferences) {
        if (slot.reference != nullptr)
            FreeReference(slot.reference);
        slot = { nullptr, false };
    }
}

void* CTempRegions::CreateNewReference()
{
    return SafeNewRgn();
}

void CTempRegions::FreeReference(void* inReference)
{
    DisposeRgn(static_cast<RgnHandle>(inReference));
}

TempRegion::TempRegion()
    : fRegion(TempRegions().GetRegion())
{
}

TempRegion::~TempRegion()
{
    TempRegions().DoneWithRegion(fRegion);
}

RgnHandle SafeNewRgn()
{
    return NewRgn();
}

bool IsRectRgn(RgnHandle inRegion)
{
    return IsRegionRectangular(inRegion);
}

bool ClipFurther(Rect* ioRect, RgnHandle outPreviousClip)
{
    GrafPtr port = CurrentPort();
    if (port == nullptr)
        return false;
    const TempRegion clip;
    GetClip(clip);
    // A rectangular clip needs only edge arithmetic: rows 10 to 50 within a clip of 20 to 100
    // become 20 to 50.
    if (IsRectRgn(clip)) {
        Rect bounds {};
        GetRegionBounds(clip, &bounds);
        *ioRect = SectRects(*ioRect, bounds);
        // Leaves before the port's clip or the saved one is touched, though the caller's rectangle
        // already holds the empty result.
        if (IsEmptyRect(*ioRect))
            return false;
        CopyRgn(clip, outPreviousClip);
        ClipRect(ioRect);
        return true;
    }
    CopyRgn(clip, outPreviousClip);
    const TempRegion rectangle;
    RectRgn(rectangle, ioRect);
    SectRgn(clip, rectangle, rectangle);
    if (EmptyRgn(rectangle)) {
        SetClip(outPreviousClip);
        return false;
    }
    GetRegionBounds(rectangle, ioRect);
    return true;
}

void InvalSectRect(Rect* ioRect, RgnHandle inClip)
{
    GrafPtr port = CurrentPort();
    if (port == nullptr)
        return;
    Rect bounds {};
    // Only the bounding box of the clip counts, whether it is the one given or the port's. The
    // caller's rectangle is cut down even if nothing is invalidated in the end.
    if (inClip != nullptr) {
        GetRegionBounds(inClip, &bounds);
    } else {
        const TempRegion clip;
        GetClip(clip);
        GetRegionBounds(clip, &bounds);
    }
    *ioRect = SectRects(*ioRect, bounds);
    if (IsEmptyRect(*ioRect))
        return;
    // A port without a window has no update area to add to.
    if (WindowRef window = GetWindowFromPort(port); window != nullptr)
        InvalWindowRect(window, ioRect);
}

// The caller owns the region returned and must give it back to the pool; null means no port, no
// window or nothing waiting.
RgnHandle GetCurrUpdateRgn()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    WindowRef window = port != nullptr ? GetWindowFromPort(port) : nullptr;
    if (window == nullptr)
        return nullptr;
    // While updating, the visible region is the area that waits to be painted.
    RgnHandle pending = TempRegions().GetRegion();
    // BeginUpdate empties the window's update area, so the visible region must be read before
    // EndUpdate, and the area is invalidated again below.
    BeginUpdate(window);
    GetPortVisibleRegion(port, pending);
    EndUpdate(window);
    if (EmptyRgn(pending)) {
        TempRegions().DoneWithRegion(pending);
        return nullptr;
    }
    // The update still has to come.
    InvalWindowRgn(window, pending);
    return pending;
}
