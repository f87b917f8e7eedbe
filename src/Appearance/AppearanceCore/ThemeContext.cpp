// Contexts on ports, flipping, focus rings, the saved drawing state and the appearance lock.

#include "Appearance/AppearanceCore/ThemeContext.h"

#include "Appearance/AppearanceCore/ColorArithmetic.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Support/CallGuard.h"
#include "Support/RecursiveLock.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Drawing/DrawingGeneration.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/SketchaContexts.h>

#include <array>
#include <cstdio>

PxThemeDrawingCallback gMetalBackgroundDrawCallback;
PxThemeDrawingCallback gButtonDrawCallback;

struct OpaqueThemeDrawingState : ColorPenState { };

namespace {

constexpr size_t kAppearanceLockCount = kPxThemeThreadLockMetalDrawing + 1;

/// The appearance locks, by `PxThemeThreadLockID`. Only the thread that holds one can let it go.
std::array<RecursiveLock, kAppearanceLockCount>& AppearanceLocks()
{
    static Immortal<std::array<RecursiveLock, kAppearanceLockCount>> sLocks;
    return *sLocks;
}

float HeightOfPort(GrafPtr inPort)
{
    return static_cast<float>(RectHeight(BoundsOf(inPort != nullptr ? inPort : GetSkGlobalsThePort())));
}

/// Flipping by this height leaves the rectangle where it is.
float MirrorHeight(const DwRect& inRect)
{
    return inRect.origin.y + inRect.size.height + inRect.origin.y;
}

OSStatus DrawFocusAround(RgnHandle inRegion)
{
    const GrafPtr port = GetSkGlobalsThePort();
    Ref<DwContextRef> context;
    PX_TRY(_PxThemeCreatePortContext(port, kPortContextUsualOptions, context.Out()), "CantCreateDwContext");
    const Rect bounds = BoundsOf(port);
    PX_TRY(
        SkNewDwPathFromSkRegion(context, &bounds, inRegion, kSkPathOutline | kSkPathReplacesCurrent | kSkPathFlipped),
        "CantCreateDwPath");
    const OSStatus status = DataEngine::DrawFocusDwPath(context);
    DwContextSynchronize(context);
    return status;
}

}

Rect DwRectToRect(const DwRect& inRect)
{
    return MakeRect(ToSInt32(inRect.origin.x), ToSInt32(inRect.origin.y), ToSInt32(PxRectGetMaxX(&inRect)),
        ToSInt32(PxRectGetMaxY(&inRect)));
}

OSStatus _PxThemeCreatePortContext(GrafPtr inPort, UInt32 inOptions, DwContextRef* outContext)
{
    const auto begin = inOptions & kPortContextWithAlpha ? BeginDwSContextForPortWithAlpha : BeginDwSContextForPort;
    return begin(inPort, outContext);
}

OSStatus _PxThemeReleasePortContext(DwContextRef inContext, UInt32 inOptions)
{
    if (inOptions & kPortContextSynchronizes)
        DwContextSynchronize(inContext);
    DwContextRelease(inContext);
    return noErr;
}

OSStatus _PxThemeCreateContext(DwContextRef* outContext)
{
    PX_REQUIRE_CONTEXT(outContext);
    const GrafPtr port = GetSkGlobalsThePort();
    Ref<DwContextRef> context;
    PX_TRY(_PxThemeCreatePortContext(port, kPortContextUsualOptions, context.Out()), "CantCreateDwContext");
    PX_TRY(_PxThemePrepareContext(port, context), "CantSetupCTM");
    *outContext = context.Leak();
    return noErr;
}

OSStatus _PxThemeReleaseContext(DwContextRef inContext)
{
    return _PxThemeReleasePortContext(inContext, kPortContextUsualOptions);
}

OSStatus CreateThemeDrawingContextForPort(GrafPtr inPort, DwContextRef* outContext)
try {
    PX_REQUIRE(inPort != NULL, "CreateThemeDrawingContextForPort_NilPortPassed", paramErr);
    PX_REQUIRE(outContext != NULL, "CreateThemeDrawingContextForPort_NilContextPtrPassed", paramErr);
    return _PxThemeCreatePortContext(inPort, kPortContextUsualOptions, outContext);
}
PX_CATCH(memFullErr)

OSStatus DisposeThemeDrawingContext(DwContextRef inContext)
try {
    PX_REQUIRE(inContext != NULL, "DisposeThemeDrawingContext_NilContextPassed", paramErr);
    return _PxThemeReleaseContext(inContext);
}
PX_CATCH(memFullErr)

OSStatus _PxThemePrepareContext(GrafPtr inPort, DwContextRef inContext)
try {
    PX_REQUIRE_CONTEXT(inContext);
    return _PxThemeFlipContext(inContext, HeightOfPort(inPort));
}
PX_CATCH(memFullErr)

OSStatus _PxThemeRestoreContext(DwContextRef inContext, GrafPtr inPort)
try {
    PX_REQUIRE_CONTEXT(inContext);
    return _PxThemeUnflipContext(inContext, HeightOfPort(inPort));
}
PX_CATCH(memFullErr)

OSStatus _PxThemeFlipContext(DwContextRef inContext, float inFlipHeight)
{
    DwContextTranslateCTM(inContext, 0, inFlipHeight);
    DwContextScaleCTM(inContext, 1, -1);
    return noErr;
}

OSStatus _PxThemeUnflipContext(DwContextRef inContext, float inFlipHeight)
{
    DwContextScaleCTM(inContext, 1, -1);
    DwContextTranslateCTM(inContext, 0, -inFlipHeight);
    return noErr;
}

void _PxThemeFlipIfRequired(DwContextRef inContext, bool inRequired, const DwRect& inRect)
{
    if (inRequired)
        _PxThemeFlipContext(inContext, MirrorHeight(inRect));
}

void _PxThemeUnflipIfRequired(DwContextRef inContext, bool inRequired, const DwRect& inRect)
{
    if (inRequired)
        _PxThemeUnflipContext(inContext, MirrorHeight(inRect));
}

namespace {

OSStatus BeginFocus(
    DwContextRef inContext, DwFocusRingOrdering inOrdering, UInt32 inDrawCallsToAccumulate, float inThresholdOverride)
try {
    constexpr RGBAColor kFocusRingColor[] = { { 0.49f, 0.68f, 0.85f, 1 }, { 0.61f, 0.67f, 0.74f, 1 } };
    constexpr float kAlpha = 0.8f;
    constexpr float kRadius = 2;
    constexpr float kUsualThreshold = 0.5f;

    const bool isGraphite = TTheme::GetCurrent()->GetCurrentVariant() == kThemeVariantGraphite;
    const DwFocusRingStyle ring {
        .tint = isGraphite ? kDwFocusRingTintGraphite : kDwFocusRingTintBlue,
        .ordering = inOrdering,
        .alpha = kAlpha,
        .radius = kRadius,
        .threshold = inThresholdOverride != 0 ? inThresholdOverride : kUsualThreshold,
        .bounds = DwRectApplyAffineTransform(DwContextGetClipBoundingBox(inContext), DwContextGetCTM(inContext)),
    };
    const auto style = Adopted(DwStyleCreateFocusRingWithColor(&ring, MakeDwColor(kFocusRingColor[ring.tint])));
    if (!PX_CHECK(style != NULL))
        return memFullErr;
    DwContextSetStyle(inContext, style);
    if (inDrawCallsToAccumulate != kNoAccumulate)
        DwContextBeginTransparencyLayer(inContext, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

}

void _PxThemeBeginFocus(
    DwContextRef inContext, DwFocusRingOrdering inOrdering, UInt32 inDrawCallsToAccumulate, float inThresholdOverride)
{
    BeginFocus(inContext, inOrdering, inDrawCallsToAccumulate, inThresholdOverride);
}

void _PxThemeEndFocus(DwContextRef inContext, UInt32 inDrawCallsToAccumulate)
try {
    if (inDrawCallsToAccumulate != kNoAccumulate)
        DwContextEndTransparencyLayer(inContext);
}
PX_CATCH()

FocusRing::FocusRing(DwContextRef inContext, bool inWanted, DwFocusRingOrdering inOrdering, UInt32 inDrawCalls)
    : fContext(inWanted ? inContext : nullptr)
    , fDrawCalls(inDrawCalls)
{
    if (fContext == nullptr)
        return;
    DwContextSaveGState(fContext);
    fStatus = BeginFocus(fContext, inOrdering, fDrawCalls, 0);
}

FocusRing::~FocusRing()
{
    _PxThemeEndFocus(fContext, fDrawCalls);
    DwContextRestoreGState(fContext);
}

OSStatus DrawThemeFocusRegion(RgnHandle inRegion, Boolean inHasFocus)
try {
    PX_REQUIRE(inRegion != NULL, "InvalidRegion", paramErr);
    const auto region = OwnedRegion::CopyOf(inRegion);
    PX_REQUIRE_AS(region != nullptr && SkError() == noErr, "region != NULL",
        inHasFocus ? "CantCreateWorkRegion" : "CantCreateFocusRegion", OSStatus { memFullErr });
    InsetRgn(region, DataEngine::GetFocusInset(), DataEngine::GetFocusInset());
    if (inHasFocus)
        return DrawFocusAround(region);
    PX_TRY(DataEngine::GetFocusRegionDrawArea(region, region), "CantGetFocusRegionDrawArea");
    EraseRgn(region);
    return SkError();
}
PX_CATCH(memFullErr)

void ThemeEraseXUPP::operator()(const DwRect& inArea, SInt16 inDepth, bool inIsColorDevice) const
{
    if (proc == nullptr)
        return;
    const Rect area = DwRectToRect(inArea);
    proc(&area, data, inDepth, inIsColorDevice);
}

OSStatus GetThemeDrawingState(ThemeDrawingState* outState)
try {
    PX_REQUIRE(outState != NULL, "exception_GetThemeDrawingState_nullState", paramErr);
    *outState = nullptr; // What the caller had there is no state of ours, should the allocation fail.
    *outState = std::make_unique<OpaqueThemeDrawingState>().release();
    GetColorAndPenState(*outState);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetThemeDrawingState(ThemeDrawingState inState, Boolean inDisposeNow)
try {
    PX_REQUIRE(inState != NULL, "exception_SetThemeDrawingState_nullState", paramErr);
    SetColorAndPenState(inState);
    return inDisposeNow ? DisposeThemeDrawingState(inState) : noErr;
}
PX_CATCH(memFullErr)

OSStatus DisposeThemeDrawingState(ThemeDrawingState inState)
try {
    PX_REQUIRE(inState != NULL, "exception_DisposeThemeDrawingState_nullState", paramErr);
    delete inState;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NormalizeThemeDrawingState()
try {
    NormalizeColorAndPen();
    return noErr;
}
PX_CATCH(memFullErr)

void SetupPatternOrigin(CGrafPtr inPort, Point inOrigin)
{
    const SavedPort saved(inPort);
    SkSetPatternOrigin(inOrigin);
}

void AlignPatToRect(CGrafPtr inPort, UInt8 inFlags, const Rect& inFrame)
{
    SetupPatternOrigin(inPort, AlignedCorner(inFlags, inFrame));
}

OSStatus ClipToRegion(DwContextRef inContext, RgnHandle inRegion)
{
    const Rect bounds = BoundsOf(inRegion);
    const size_t cutShort = DwContextGetCutShortCount(inContext);
    const OSStatus status = SkNewDwPathFromSkRegion(inContext, &bounds, inRegion, kSkPathReplacesCurrent);
    // A path that memory cut short is spoiled and clips everything away, so that nothing is drawn outside the region.
    if (status == noErr || status == memFullErr)
        DwContextClip(inContext);
    PX_PROPAGATE(status);
    return DwContextGetCutShortCount(inContext) == cutShort ? noErr : memFullErr;
}

OSStatus _PxThemeThreadLock(PxThemeThreadLockID inLock)
try {
    if (inLock >= AppearanceLocks().size())
        return paramErr;
    AppearanceLocks()[inLock].Lock();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxThemeThreadUnlock(PxThemeThreadLockID inLock)
try {
    if (inLock >= AppearanceLocks().size())
        return paramErr;
    return AppearanceLocks()[inLock].Unlock();
}
PX_CATCH(memFullErr)

OSStatus _PxThemeSetDrawingCallback(PxThemeDrawingCallbackID inID, PxThemeDrawingCallback inCallback)
try {
    if (inID == kPxThemeMetalBackgroundDrawCallback) {
        PX_VERIFY(_PxThemeThreadLock(kPxThemeThreadLockMetalDrawing));
        const ScopeExit unlock([] { PX_VERIFY(_PxThemeThreadUnlock(kPxThemeThreadLockMetalDrawing)); });
        gMetalBackgroundDrawCallback = inCallback;
    } else if (inID == kPxThemeButtonDrawCallback) {
        gButtonDrawCallback = inCallback;
    } else {
        std::fprintf(stderr, "_PxThemeSetDrawingCallback with invalid callback id %ul.\n", inID);
        return noErr;
    }
    NoteDrawingChanged();
    return noErr;
}
PX_CATCH(memFullErr)

void _PxThemeShowBounds(
    const char* inDescription, DwContextRef inContext, const RGBAColor& inColor, const DwRect& inRect)
{
    static const SInt32 sShowBounds = TBGetNumberPref(KYSTR("PlexkitShowThemeBounds"), 0);
    if (sShowBounds == 0)
        return;
    const SavedGState saved(inContext);
    SetPlainContextColor(inContext, inColor, true);
    DwContextStrokeRect(inContext, DwRectInset(inRect, 0.5f, 0.5f));
    if (sShowBounds > 1) {
        std::fprintf(stderr, "Bounds: %s XYWH %2.2f %2.2f %2.2f %2.2f\n", inDescription != nullptr ? inDescription : "",
            inRect.origin.x, inRect.origin.y, inRect.size.width, inRect.size.height);
    }
}

void DebugDumpCTM(DwContextRef inContext, const char* inPrefix)
{
    const auto [a, b, c, d, tx, ty] = DwContextGetCTM(inContext);
    std::fprintf(stderr, "%s abcdTxTy: %f %f %f %f %f %f\n", inPrefix != nullptr ? inPrefix : "", a, b, c, d, tx, ty);
}

Boolean _IsInFakeLumo2BackgroundMode()
try {
    return drawUserWidget();
}
PX_CATCH(false)
