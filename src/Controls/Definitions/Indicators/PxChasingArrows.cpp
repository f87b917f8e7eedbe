// The chasing arrows: one frame of the theme's image at a time, on a timer of their own that runs while they show.

#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Indicators/IndicatorSupport.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include <Plexa/ChasingArrows.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeElements.h>

namespace {

// Shows a busy indicator one frame at a time, moved on by an event loop timer that exists only
// while frames can be shown. The first visible drawing records itself and installs the timer
// through SyncAnimationTimer. Each tick then goes through AnimationTimer to ShowFrame, which
// brings about a drawing and moves the frame counter on. A tick that can't show its frame removes
// the timer and forgets the recorded drawing, so the next visible drawing starts the cycle again.
// Changes of the animating flag or of the user session end in the same SyncAnimationTimer call.
constexpr EventTimerInterval kDefaultTimerInterval = 1.0 / 24;
constexpr PxSize kVariantSize { 18, 18 };
constexpr UInt32 kDrawInfoVersion = 1;

class PxChasingArrows : public PxView {
public:
    explicit PxChasingArrows(PxObjectRef inRef);
    // The timer carries a plain pointer to this object, so it has to go first; a later tick would
    // call into a destroyed view.
    ~PxChasingArrows() override { RemoveTimer(); }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxChasingArrows, PxView>(KYSTR("orvel.PxChasingArrows"), "PxChasingArrows");
    }

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override
    {
        return inIdentifier == 0 ? KYSTR("AXBusyIndicator") : PxView::GetAccessibleRoleSelf(inIdentifier);
    }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindChasingArrows }; }
    UInt32 GetBehaviors() override
    {
        return PxView::GetBehaviors() | kControlSupportsCalcBestRect | kControlIdlesWithTimer;
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    // These are the two sizes GetOptimalSizeSelf can tell apart when it picks a theme image.
    bool IsSizeAllowedSelf(ControlSize inSize) override
    {
        return inSize == kControlSizeNormal || inSize == kControlSizeLarge;
    }
    void UserSessionActiveStateChanged() override;

private:
    static void AnimationTimerHook(EventLoopTimerRef, void* inArrows);
    void AnimationTimer();
    bool ShowFrame();
    void SyncAnimationTimer(bool inAllowTimer);
    void RemoveTimer();
    void SetAnimating(bool inAnimate);

    // Moves on only when a frame was shown, and wraps from 65535 to 0.
    UInt16 fCurrentFrame = 0;
    // Set by the first visible drawing, cleared when SyncAnimationTimer stops a running timer. No
    // timer is installed while it is false.
    bool fHasDrawnNormally = false;
    bool fAnimate = true;
    EventLoopTimerRef fAnimationTimer = nullptr;
    ControlChasingArrowsVariant fArrowsVariant = kControlChasingArrowsStandard;
};

PxChasingArrows::PxChasingArrows(PxObjectRef inRef)
    : PxView(inRef)
{
    // The draw state passed to the theme depends on activation and enabling, so a change of either
    // must bring a redraw.
    ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    ActivateInterface(kUserSession);
}

OSStatus PxChasingArrows::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "PxChasingArrowsInitialize_CantInitializeSuperClass");
    SetArchivingIgnored(false);
    return noErr;
}

OSStatus PxChasingArrows::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive),
        "PxChasingArrowsInitializeFromArchive_CantInitializeSuperClass");
    SetArchivingIgnored(false);
    return noErr;
}

void PxChasingArrows::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxChasingArrows\n");
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxChasingArrows::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    switch (inTag) {
    case kControlChasingArrowsAnimatingTag: return AnswerData(Boolean { fAnimate }, inSize, outSize, outBuffer);
    case kControlChasingArrowsVariantTag: return AnswerData(fArrowsVariant, inSize, outSize, outBuffer);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    }
}

OSStatus PxChasingArrows::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kControlChasingArrowsAnimatingTag:
        if (const auto status = SetWithoutBuffer<Boolean>(inSize, inData))
            return *status;
        return TakeAndSet<bool>(inSize, inData, [&](bool inAnimate) { SetAnimating(inAnimate); });
    case kControlChasingArrowsVariantTag:
        if (const auto status = SetWithoutBuffer<decltype(fArrowsVariant)>(inSize, inData))
            return *status;
        return TakeData(fArrowsVariant, inSize, inData);
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

void PxChasingArrows::SetAnimating(bool inAnimate)
{
    // Stores the new value and compares the old one in a single step. Setting the same value twice
    // ends here, so the session listening below changes only on a real switch.
    if (std::exchange(fAnimate, inAnimate) == inAnimate)
        return;
    ListenToUserSession(inAnimate);
    // fAnimate must hold the new value by now, because SyncAnimationTimer decides from it: false
    // removes a running timer, true installs one only if a drawing is still on record.
    SyncAnimationTimer(true);
    // Stopping forgot the drawing that starts the timer; without a fresh one the arrows would stand still until
    // something else redrew them.
    if (inAnimate && fAnimationTimer == nullptr)
        RedrawView(*this);
}

bool PxChasingArrows::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    StoreIfWanted(outBaseline, 0);
    // The alternate variants are 18 by 18 whatever the control size; the standard one takes its
    // size from the theme image.
    if (fArrowsVariant != kControlChasingArrowsStandard) {
        *outSize = kVariantSize;
        return true;
    }
    const ThemeImageSize imageSize =
        GetSizeInternal() == kControlSizeLarge ? kThemeImageSizeLarge : kThemeImageSizeNormal;
    DwSize size {};
    PX_VERIFY_AS(_ThemeImageGetSize(kThemeImageChasingArrows, imageSize, kThemeStateActive, &size),
        "_ThemeImageGetSize( kThemeImageChasingArrows, imageSize, kThemeStateActive, outSize ) == 0 ");
    *outSize = { size.width, size.height };
    return true;
}

void PxChasingArrows::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
    // A drawing that would not show leaves before it is recorded, so it can't start the timer.
    if (!WouldShow(*this))
        return;
    if (!fHasDrawnNormally) {
        // Must be set before the call below, which installs nothing while the flag is false.
        fHasDrawnNormally = true;
        SyncAnimationTimer(true);
    }
    const PxRect bounds = GetBounds();
    EraseBehindPortBasedView(*this, bounds);
    const _PxThemeChasingArrowsDrawInfo info { kDrawInfoVersion,
        CalculateThemeDrawStateForControl(GetControlRef(), kControlNoPart), fCurrentFrame,
        fArrowsVariant == kControlChasingArrowsAlternate             ? kPxThemeChasingArrowsKindRing
            : fArrowsVariant == kControlChasingArrowsSecondAlternate ? kPxThemeChasingArrowsKindDots
                                                                     : kPxThemeChasingArrowsKindStandard };
    PX_VERIFY(PxThemeDrawChasingArrows(
        &bounds, reinterpret_cast<const PxThemeChasingArrowsDrawInfo*>(&info), context, kPxThemeOrientationNormal));
}

// Installs, keeps or removes the timer to match the present state. Passing false forces a stop
// whatever the other conditions say. If they hold but nothing has been drawn yet, it does nothing
// and leaves the start to DrawSelf.
void PxChasingArrows::SyncAnimationTimer(bool inAllowTimer)
{
    if (inAllowTimer && fAnimate && IsUserSessionActive()) {
        // The null test keeps one timer per view; a second install would overwrite the reference
        // needed to remove the first.
        if (fHasDrawnNormally && fAnimationTimer == nullptr)
            PX_VERIFY(InstallEventLoopTimer(
                GetMainEventLoop(), 0, kDefaultTimerInterval, AnimationTimerHook, this, &fAnimationTimer));
    } else if (fAnimationTimer != nullptr) {
        RemoveTimer();
        // Makes the next visible drawing, rather than the next call of this method, the thing that
        // restarts the animation.
        fHasDrawnNormally = false;
    }
}

void PxChasingArrows::RemoveTimer()
{
    // The field is emptied as its value is handed over, so a second call finds nothing to remove.
    if (fAnimationTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(fAnimationTimer, nullptr));
}

void PxChasingArrows::AnimationTimerHook(EventLoopTimerRef, void* inArrows)
{
    static_cast<PxChasingArrows*>(inArrows)->AnimationTimer();
}

bool PxChasingArrows::ShowFrame()
{
    if (!CanShowFrame(*this, fHasDrawnNormally))
        return false;
    // With compositing this only asks for a drawing, so DrawSelf later uses the number already
    // moved on below. Otherwise the frame is drawn at once with the present number, and a failure
    // leaves that number unchanged.
    if (IsCompositingEnabled())
        Invalidate();
    else if (!DrawPortBasedFrame(*this, ToSkRect(GetBounds())))
        return false;
    ++fCurrentFrame;
    return true;
}

void PxChasingArrows::AnimationTimer()
{
    // One frame that can't be shown ends the ticking, so a hidden view does not keep waking the
    // event loop.
    if (!ShowFrame())
        SyncAnimationTimer(false);
}

void PxChasingArrows::UserSessionActiveStateChanged()
{
    // When the session goes inactive this stops the timer and clears the recorded drawing. On
    // return it therefore installs nothing by itself, and the redraw below is what sets the arrows
    // going again.
    SyncAnimationTimer(true);
    if (IsUserSessionActive())
        RedrawView(*this);
    PxView::UserSessionActiveStateChanged();
}

}

PX_BUILT_IN_CLASS(_PxChasingArrowsRegisterClass, PxChasingArrows)

OSStatus CreateChasingArrowsControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl)
try {
    return ControlBuilder(inWindow, inBounds).Create(PxChasingArrows::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
