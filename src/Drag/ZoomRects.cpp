// Zoom rectangles: a trail of one-pixel outlines from one rectangle to another, in a grey window of their own above
// every other, on the caller's thread or on a detached thread of their own. They touch no toolbox object.

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Drag.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <pthread.h>

namespace {

// Animates an outline by giving one grey window a new shape on every pass. ZoomRects and
// ZoomRegion check their input and run ZoomEngine, which blocks its thread; the async pair packs
// the arguments into a ThreadArgs and makes the same calls from a detached thread. ZoomEngine
// draws each new outline in slot 4, waits a tick, hides slot 1 and rotates the slots, and every
// change of a slot rebuilds the window's shape from their union. All state lives in a ZoomContext
// on the engine's stack, so zooms that run at once each have a window of their own. Fractions are
// 16.16 fixed point, with 0x10000 as one.
constexpr Fixed kFiveSevenths = 0xB6DB;
constexpr Fixed kSevenFifths = 0x16666;
constexpr Fixed kFixedOne = 0x10000;
constexpr SInt16 kFewestSteps = 4;
constexpr SInt16 kMostSteps = 25;
// Passes that follow the last drawn outline and only take the trail away.
constexpr SInt16 kTrailPasses = 3;
// About a sixtieth of a second per pass. A zoom of 25 steps makes 28 passes and so takes a little
// under half a second.
constexpr double kTickSeconds = 16666e-6;
constexpr float kZoomGray = 0.35f;
constexpr DwSWindowLevel kZoomWindowLevel = 2000;
// Three outlines of trail and the newest one.
constexpr int kSlots = 4;

enum ZoomType : SInt16 {
    kZoomTypeRects = 0,
    kZoomTypeRegion = 1
};

// Made by calloc and released with free by the thread that receives it. zoomType tells which
// member of the union is filled.
struct ThreadArgs {
    SInt16 zoomType;
    SInt16 zoomSteps;
    ZoomAcceleration acceleration;
    union {
        struct {
            Rect startRect;
            Rect endRect;
        } rect;
        struct {
            RgnHandle region;
            Point distance;
        } region;
    } zoomData;
};

/// Slots 1 to 4 are the elements 0 to 3.
struct ZoomContext {
    std::array<DwSRegionObj, kSlots> zoomRegions {};
    DwSWindowID zoomWindow = kDwSNullWindowID;
};

// Weighs the two ends and rounds to the nearest whole point: from 100 to 200 at 0x8000 it adds 100
// and 50 and gives 150. A fraction of one gives exactly inEnd.
SInt16 Blend(SInt16 inStart, SInt16 inEnd, Fixed inFraction)
{
    return FixRound(FixMul(inFraction, inEnd * kFixedOne) + FixMul(kFixedOne - inFraction, inStart * kFixedOne));
}

/// A one-pixel outline; a shape too thin to have an inside is kept whole.
DwSRegionObj GetZoomWindowShape(const Rect* inRect, RgnHandle inRegion)
{
    const Owned<RgnHandle, DisposeRgn> whole(NewRgn()), inside(NewRgn());
    if (whole == nullptr || inside == nullptr)
        return nullptr;
    // A region wins over the rectangle, which may then be anything.
    if (inRegion != nullptr)
        CopyRgn(inRegion, whole);
    else
        RectRgn(whole, inRect);
    CopyRgn(whole, inside);
    InsetRgn(inside, 1, 1);
    // A 10 by 10 square loses its 8 by 8 inside and keeps 36 pixels. One that is 2 wide has
    // nothing left after the inset, and subtracting that is skipped.
    if (!EmptyRgn(inside))
        DiffRgn(whole, inside, whole);
    return KivRegionToNativeRegion(whole);
}

// The window fills itself with grey wherever its shape reaches, so reshaping it is all the drawing
// there is. A null window ID means that it couldn't be made.
DwSWindowID CreateZoomWindow(DwSRegionObj inShape)
{
    const DwSConnectionID connection = GetDwSConnectionID();
    Owned<DwSRegionObj, DwSReleaseRegion> empty;
    PX_VERIFY(DwSNewEmptyRegion(empty.Out()));
    DwSWindowID window = kDwSNullWindowID;
    const UInt32 noTags = 0;
    PX_VERIFY(DwSNewWindowWithOpaqueShape(
        connection, kDwSNonRetainedBackingType, 0, 0, inShape, empty, 0, &noTags, 0, &window));
    if (window == kDwSNullWindowID)
        return window;
    DwSSetWindowAutofill(connection, window, true);
    DwSSetWindowAutofillColor(connection, window, kZoomGray, kZoomGray, kZoomGray);
    DwSSetWindowLevel(connection, window, kZoomWindowLevel);
    DwSOrderWindow(connection, window, kDwSOrderAbove, kDwSNullWindowID);
    return window;
}

// Joins the filled slots into one shape. The window is made the first time and reshaped later; if
// making it failed, the ID is still null and the next pass tries again.
void ReshapeZoomWindow(ZoomContext& ioContext)
{
    DwSRegionObj shape = nullptr;
    DwSNewEmptyRegion(&shape);
    for (DwSRegionObj slot : ioContext.zoomRegions) {
        if (slot == nullptr || shape == nullptr)
            continue;
        DwSRegionObj joined = nullptr;
        DwSUnionRegion(shape, slot, &joined);
        DwSReleaseRegion(shape);
        // Each union yields a new region, so the previous one is released first. A failed union
        // leaves null here, which skips the remaining slots and keeps the window as it was.
        shape = joined;
    }
    if (shape == nullptr)
        return;
    if (ioContext.zoomWindow == kDwSNullWindowID)
        ioContext.zoomWindow = CreateZoomWindow(shape);
    else
        DwSSetWindowShape(GetDwSConnectionID(), ioContext.zoomWindow, 0, 0, shape);
    DwSReleaseRegion(shape);
}

// Slots count from 1. The slot owns its region, so the old one is released before the new one
// takes its place.
void ShowZoomRegion(ZoomContext& ioContext, int inIndex, const Rect* inRect, RgnHandle inRegion)
{
    DwSRegionObj& slot = ioContext.zoomRegions[inIndex - 1];
    if (slot != nullptr)
        DwSReleaseRegion(slot);
    slot = GetZoomWindowShape(inRect, inRegion);
    ReshapeZoomWindow(ioContext);
}

void HideZoomRegion(ZoomContext& ioContext, int inIndex)
{
    DwSRegionObj& slot = ioContext.zoomRegions[inIndex - 1];
    PX_REQUIRE(slot != nullptr, "HideZoomRegion_EmptySlot");
    // The slot is cleared before the reshape, which would otherwise join a released region.
    DwSReleaseRegion(std::exchange(slot, nullptr));
    ReshapeZoomWindow(ioContext);
}

/// Slot 1 takes slot 2's outline, and so on; slot 4 takes what slot 1 held.
void CycleZoomRegions(ZoomContext& ioContext)
{
    std::rotate(ioContext.zoomRegions.begin(), ioContext.zoomRegions.begin() + 1, ioContext.zoomRegions.end());
}

// The state of the progression: fraction is the running value, factor is added to it or multiplied
// into it, and first replaces a zero that multiplying could never move.
struct Steps {
    Fixed fraction;
    Fixed factor;
    Fixed first;
};

Steps StepsFor(SInt16 inSteps, ZoomAcceleration inAcceleration)
{
    // Equal parts from 0 to 1: five steps give a factor of a quarter and draw at 0, 0.25, 0.5,
    // 0.75 and 1.
    if (inAcceleration == kZoomNoAcceleration)
        return { 0, FixRatio(1, SInt16(inSteps - 1)), 0 };
    if (inAcceleration == kZoomAccelerate) {
        // Works back from one, so that growing by 7/5 per step arrives at one on the last step.
        // For four steps first is about 0.364, and the outlines lie at 0, 0.51, 0.71 and 1.
        Fixed first = kFixedOne;
        for (SInt16 step = 1; step < inSteps; ++step)
            first = FixMul(first, kFiveSevenths);
        return { 0, kSevenFifths, first };
    }
    // Here the running value is the distance still to go, and the engine draws at one minus it:
    // four steps lie at 0, 0.29, 0.49 and 1.
    return { kFixedOne, kFiveSevenths, 0 };
}

OSStatus ZoomEngine(
    const Rect* inStart, const Rect* inEnd, RgnHandle inRegion, SInt16 inSteps, ZoomAcceleration inAcceleration)
{
    SInt16 steps = inSteps;
    // An even zoom takes the caller's number as it is; only the two curved ones are held between 4
    // and 25.
    if (inAcceleration != kZoomNoAcceleration)
        steps = std::clamp(steps, kFewestSteps, kMostSteps);
    Rect history[3] {};
    Rect current {};
    Steps fractions = StepsFor(steps, inAcceleration);
    ZoomContext context;
    // Counts down through the drawing steps to kTrailPasses and then through the passes that clear
    // the trail: four steps run from 6 to 0 and draw at 6, 5, 4 and 3.
    for (int count = steps + kTrailPasses - 1; count >= 0; --count) {
        Fixed fraction = fractions.fraction;
        // The last outline is put exactly on the target, since fixed-point rounding, or the
        // shrinking remainder of a decelerating zoom, would stop short of it.
        if (count == kTrailPasses)
            fraction = kFixedOne;
        else if (inAcceleration == kZoomDecelerate)
            fraction = kFixedOne - fractions.fraction;
        if (count >= kTrailPasses) {
            current = { Blend(inStart->top, inEnd->top, fraction), Blend(inStart->left, inEnd->left, fraction),
                Blend(inStart->bottom, inEnd->bottom, fraction), Blend(inStart->right, inEnd->right, fraction) };
            if (inRegion == nullptr) {
                ShowZoomRegion(context, kSlots, &current, nullptr);
            } else {
                // The caller's region itself is moved into place for the drawing and then moved
                // back by the same amounts, so it ends where it began.
                const SInt16 dh = SInt16(current.left - inStart->left), dv = SInt16(current.top - inStart->top);
                OffsetRgn(inRegion, dh, dv);
                ShowZoomRegion(context, kSlots, &current, inRegion);
                OffsetRgn(inRegion, SInt16(-dh), SInt16(-dv));
            }
            if (inAcceleration == kZoomNoAcceleration) {
                fractions.fraction += fractions.factor;
            } else {
                // The first step draws at 0, and zero times 7/5 would stay zero.
                if (fractions.fraction == 0)
                    fractions.fraction = fractions.first;
                fractions.fraction = FixMul(fractions.fraction, fractions.factor);
            }
        }
        DelaySeconds(kTickSeconds);
        // The history runs in step with the slots, and its cleared rectangles mean that slot 1 has
        // no outline yet. Hiding therefore starts on the fourth pass, with the outline of the
        // first.
        if (history[0].left != history[0].right)
            HideZoomRegion(context, 1);
        history[0] = history[1];
        history[1] = history[2];
        history[2] = current;
        // After this slot 4 is free for the next outline and slot 1 holds the oldest.
        CycleZoomRegions(context);
    }
    // Releases what the passes didn't hide, such as the outline of a rectangle with no width,
    // which the history test passes over.
    for (DwSRegionObj slot : context.zoomRegions) {
        if (slot != nullptr)
            DwSReleaseRegion(slot);
    }
    if (context.zoomWindow != kDwSNullWindowID)
        DwSReleaseWindow(GetDwSConnectionID(), context.zoomWindow);
    return noErr;
}

void* zoom_thread(void* inArgs)
{
    auto* args = static_cast<ThreadArgs*>(inArgs);
    // Goes through the public calls, so that their own guards apply on this thread too, where no
    // caller could catch an exception.
    if (args->zoomType == kZoomTypeRects)
        ZoomRects(&args->zoomData.rect.startRect, &args->zoomData.rect.endRect, args->zoomSteps, args->acceleration);
    else
        ZoomRegion(args->zoomData.region.region, args->zoomData.region.distance, args->zoomSteps, args->acceleration);
    free(args);
    return nullptr;
}

// Takes over inArgs: zoom_thread frees it, or this function does when no thread starts. Nobody
// joins the thread, so it is created detached.
OSErr StartZoomThread(ThreadArgs* inArgs)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread {};
    if (pthread_create(&thread, &attributes, zoom_thread, inArgs) != 0)
        free(inArgs);
    pthread_attr_destroy(&attributes);
    return noErr;
}

ThreadArgs* NewThreadArgs(SInt16 inType, SInt16 inSteps, ZoomAcceleration inAcceleration)
{
    auto* args = static_cast<ThreadArgs*>(calloc(1, sizeof(ThreadArgs)));
    PX_REQUIRE(args != nullptr, "ZoomAsync_NoMemory", static_cast<ThreadArgs*>(nullptr));
    args->zoomType = inType;
    args->zoomSteps = inSteps;
    args->acceleration = inAcceleration;
    return args;
}

} // namespace

OSStatus ZoomRects(const Rect* inStartRect, const Rect* inEndRect, SInt16 inZoomSteps, ZoomAcceleration inAcceleration)
try {
    if (inStartRect == nullptr || inEndRect == nullptr)
        return paramErr;
    return ZoomEngine(inStartRect, inEndRect, nullptr, inZoomSteps, inAcceleration);
}
PX_CATCH(memFullErr)

OSStatus ZoomRegion(RgnHandle inRegion, Point inZoomDistance, SInt16 inZoomSteps, ZoomAcceleration inAcceleration)
try {
    if (inRegion == nullptr)
        return paramErr;
    Rect start {};
    GetRegionBounds(inRegion, &start);
    // The end has the size of the start, so only the position changes along the way and the engine
    // can turn each blend into a plain offset.
    Rect end = start;
    OffsetRect(&end, inZoomDistance.h, inZoomDistance.v);
    return ZoomEngine(&start, &end, inRegion, inZoomSteps, inAcceleration);
}
PX_CATCH(memFullErr)

OSErr ZoomRectsAsync(
    const Rect* inStartRect, const Rect* inEndRect, SInt16 inZoomSteps, ZoomAcceleration inAcceleration)
try {
    if (inStartRect == nullptr || inEndRect == nullptr)
        return paramErr;
    ThreadArgs* args = NewThreadArgs(kZoomTypeRects, inZoomSteps, inAcceleration);
    if (args == nullptr)
        return memFullErr;
    // Copied, because the caller's rectangles may be gone before the thread reads them.
    args->zoomData.rect.startRect = *inStartRect;
    args->zoomData.rect.endRect = *inEndRect;
    return StartZoomThread(args);
}
PX_CATCH(memFullErr)

OSErr ZoomRegionAsync(RgnHandle inRegion, Point inZoomDistance, SInt16 inZoomSteps, ZoomAcceleration inAcceleration)
try {
    if (inRegion == nullptr)
        return paramErr;
    ThreadArgs* args = NewThreadArgs(kZoomTypeRegion, inZoomSteps, inAcceleration);
    if (args == nullptr)
        return memFullErr;
    // Only the handle is stored: the region stays the caller's, is moved about by the thread, and
    // has to last until the zoom is over.
    args->zoomData.region.region = inRegion;
    args->zoomData.region.distance = inZoomDistance;
    return StartZoomThread(args);
}
PX_CATCH(memFullErr)
