// The progress bars, which animate on the shared beat while they show, and the relevance bar, which never does.

#include "Controls/Definitions/Indicators/IndicatorSupport.h"
#include "Controls/Definitions/PxStandardAnimator.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/ProgressBar.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

// Implements determinate and indeterminate progress bars and the relevance bar in one class, told
// apart by fTrackKind. The first drawing starts the animator through SyncAnimationTimer and notes
// the time. Each beat calls Animate, whose ShowFrame brings about a drawing, and DrawSelf works
// out the stage to show. A beat that can't show a frame stops the animator and forgets the
// recorded drawing, so the next drawing starts it again. Drawing, erasing and the structure shape
// all rest on SetupTrackInfo, so they describe the same track.
constexpr EventParamName kEventParamIndeterminate = 'pbin';
constexpr EventParamName kEventParamRelevance = 'pbrl';
constexpr ArchiveKey<SInt16> kTrackKindKey { "PxTrackKind", PX_KEY_LABELS("PxProgressBar", "TrackKind") };

/// The phase advances this often a second, whatever the rate at which the beat really comes.
constexpr double kStagesPerSecond = 30.0;

constexpr ThemeMetric kThemeMetricNormalProgressBarCore = 58;
constexpr ThemeMetric kThemeMetricLargeProgressBarShadow = 59;
constexpr ThemeMetric kThemeMetricNormalProgressBarShadow = 60;

class PxProgressBar : public PxView, public PxStandardAnimator {
public:
    explicit PxProgressBar(PxObjectRef inRef);
    static KyStringRef GetClassID(bool inRelevance);

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    ControlKind GetKindSelf() override
    {
        return { kControlKindSignatureOrvel, IsRelevanceBar() ? kControlKindRelevanceBar : kControlKindProgressBar };
    }
    UInt32 GetBehaviors() override
    {
        return PxView::GetBehaviors() | kControlSupportsCalcBestRect | kControlIdlesWithTimer;
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override
    {
        return inSize == kControlSizeNormal || (inSize == kControlSizeLarge && !IsRelevanceBar());
    }
    // The structure shape is the track's bounds, which follow from the control size, so it has to
    // be worked out again.
    void SizeChangedSelf(ControlSize) override { ReshapeStructure(); }
    void UserSessionActiveStateChanged() override;
    void Animate() override;

private:
    bool IsRelevanceBar() const { return fTrackKind == kThemeRelevanceBar; }
    // A relevance bar is horizontal whatever its proportions. The others follow their bounds, so
    // 200 by 16 is horizontal and 16 by 200 vertical.
    bool IsHorizontal() const { return IsRelevanceBar() || IsWiderThanHigh(*this); }
    PxThemeTrackDrawInfo SetupTrackInfo() const;
    PxRect GetTrackBounds() const;
    void SyncAnimationTimer(bool inAllowTimer);
    void SetIndeterminate(bool inIndeterminate);
    void SetAnimating(bool inAnimate);
    bool ShowFrame();

    // The large kinds are not stored by the setters here; SetupTrackInfo puts them in when the
    // control size calls for them. Tests against the medium kinds therefore cover large bars too.
    ThemeTrackKind fTrackKind = kThemeMediumProgressBar;
    // Recomputed only while animating, so a stopped bar keeps showing the stage it last reached.
    SInt16 fStage = 1;
    KyAbsoluteTime fStartTime = 0;
    bool fHasDrawnNormally = false;
    bool fAnimate = true;
};

PxProgressBar::PxProgressBar(PxObjectRef inRef)
    : PxView(inRef)
{
    SetAccessibilityAttributes(kAAValueMinMax | kAAValueMinMaxIsZeroToOne);
    // The value is included because the filled length is drawn from it. That redraw also restarts
    // an animation that had stopped at either end of the range.
    ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling | kOnValue, 0);
    ActivateInterface(kUserSession);
}

// The two class names lead to the same C++ class, and the name does not set the kind: that comes
// from the creation event or the archive. Create therefore passes the same relevance flag both
// here and as a parameter.
KyStringRef PxProgressBar::GetClassID(bool inRelevance)
{
    return inRelevance
        ? RegisteredBuiltInClassID<PxProgressBar, PxView>(KYSTR("orvel.PxRelevanceBar"), "PxRelevanceBar")
        : RegisteredBuiltInClassID<PxProgressBar, PxView>(KYSTR("orvel.PxProgressBar"), "PxProgressBar");
}

OSStatus PxProgressBar::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "CantInitBaseClass");
    SetArchivingIgnored(false);
    // Indeterminate is looked at first and would win if both parameters were present. With neither
    // set, the bar stays determinate.
    if (GetParamOrZero<bool>(inEvent, kEventParamIndeterminate))
        fTrackKind = kThemeMediumIndeterminateBar;
    else if (GetParamOrZero<bool>(inEvent, kEventParamRelevance))
        fTrackKind = kThemeRelevanceBar;
    SyncAnimationTimer(true);
    return noErr;
}

OSStatus PxProgressBar::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxProgressBar_CantInitializePxView");
    SetArchivingIgnored(false);
    PX_PROPAGATE(ArchiveReader(inArchive).Get(kTrackKindKey, fTrackKind).Status());
    SyncAnimationTimer(true);
    return noErr;
}

OSStatus PxProgressBar::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxProgressBar_CantEncodeSuperClass");
    // The kind left out must equal the field's starting value, since an archive without the key
    // has to give back a determinate bar. Indeterminate and relevance bars are written out.
    return ArchiveWriter(inArchive).PutUnless(kTrackKindKey, fTrackKind, kThemeMediumProgressBar).Status();
}

void PxProgressBar::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, IsRelevanceBar() ? "PxRelevanceBar" : "PxProgressBar");
        if (!IsRelevanceBar())
            ioLog.WriteProperty("Indeterminate", "%s", YesOrNo(fTrackKind == kThemeMediumIndeterminateBar));
        DisplayDebugInfoForControlSize(GetSizeInternal(), ioLog);
    }
    PxView::PrintDebugInfo(ioLog);
}

KyStringRef PxProgressBar::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier != 0)
        return PxView::GetAccessibleRoleSelf(inIdentifier);
    return IsRelevanceBar() ? KYSTR("AXRelevanceIndicator") : KYSTR("AXProgressIndicator");
}

OSStatus PxProgressBar::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    switch (inTag) {
    case kControlProgressBarIndeterminateTag:
        return AnswerDataLeniently(Boolean { fTrackKind == kThemeMediumIndeterminateBar }, inSize, outSize, outBuffer);
    case kControlProgressBarAnimatingTag: return AnswerData(Boolean { fAnimate }, inSize, outSize, outBuffer);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    }
}

OSStatus PxProgressBar::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kControlProgressBarIndeterminateTag: {
        // Comes before the null test, so a relevance bar refuses this tag even when no data is
        // passed.
        if (IsRelevanceBar())
            return kDataNotSupportedErr;
        if (inData == nullptr)
            return noErr;
        bool indeterminate = false;
        PX_PROPAGATE(TakeDataLeniently(indeterminate, inSize, inData));
        SetIndeterminate(indeterminate);
        return noErr;
    }
    case kControlProgressBarAnimatingTag:
        if (const auto status = SetWithoutBuffer<Boolean>(inSize, inData))
            return *status;
        return TakeAndSet<bool>(inSize, inData, [&](bool inAnimate) { SetAnimating(inAnimate); });
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

void PxProgressBar::SetIndeterminate(bool inIndeterminate)
{
    const ThemeTrackKind kind = inIndeterminate ? kThemeMediumIndeterminateBar : kThemeMediumProgressBar;
    if (kind == fTrackKind)
        return;
    // fTrackKind still holds the old kind here, so without compositing the area marked for
    // redrawing is the one the old track covers.
    if (IsCompositingEnabled())
        ReshapeStructure();
    else if (const WindowRef window = GetWindowRef()) {
        const Rect area = ToSkRect(GetTrackBounds());
        InvalWindowRect(window, &area);
    }
    fTrackKind = kind;
    // Must follow the assignment, as the decision to animate depends on the kind.
    SyncAnimationTimer(true);
}

void PxProgressBar::SetAnimating(bool inAnimate)
{
    if (std::exchange(fAnimate, inAnimate) == inAnimate)
        return;
    SyncAnimationTimer(true);
    ListenToUserSession(inAnimate);
    // Stopping forgot the drawing that starts the timer; without a fresh one the bar would stand still until
    // something else redrew it.
    if (inAnimate && !IsAnimating())
        RedrawView(*this);
}

PxThemeTrackDrawInfo PxProgressBar::SetupTrackInfo() const
{
    const bool large = GetSizeInternal() == kControlSizeLarge;
    PxThemeTrackDrawInfo info {};
    // Turns the stored kind and the control size into the theme's kind: a medium indeterminate bar
    // at large size becomes the large indeterminate one. A relevance bar takes the default branch
    // and passes through unchanged.
    switch (fTrackKind) {
    case kThemeMediumProgressBar: info.kind = large ? kThemeLargeProgressBar : kThemeMediumProgressBar; break;
    case kThemeMediumIndeterminateBar:
        info.kind = large ? kThemeLargeIndeterminateBar : kThemeMediumIndeterminateBar;
        break;
    default: info.kind = fTrackKind; break;
    }
    info.bounds = GetBounds();
    info.min = GetMinimum();
    info.max = GetMaximum();
    info.value = GetValue();
    // Disabled is tested first, so a disabled bar in an inactive window is drawn as disabled.
    info.enableState = !IsEnabled() ? kThemeTrackDisabled : IsActive() ? kThemeTrackActive : kThemeTrackInactive;
    info.attributes = IsHorizontal() ? kThemeTrackHorizontal : 0;
    // Only the low 8 bits of the stage reach the theme, so stage 300 gives phase 44. Negative
    // stages fit the same cycle: 40000 is stored as -25536, and both give 64.
    info.trackInfo.progress.phase = static_cast<UInt8>(fStage);
    return info;
}

PxRect PxProgressBar::GetTrackBounds() const
{
    const PxThemeTrackDrawInfo info = SetupTrackInfo();
    // Starts as the control's own bounds, which stand if the theme call fails without writing a
    // result.
    PxRect bounds = info.bounds;
    PX_VERIFY(PxThemeGetTrackBounds(&info, &bounds));
    return bounds;
}

bool PxProgressBar::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    // The present size is the starting point because only the thickness is replaced below. A
    // horizontal bar of 200 by 50 keeps its 200 and gets a new height; a vertical one keeps its
    // height and gets a new width.
    const Rect bounds = GetSkBounds();
    *outSize = { float(bounds.right - bounds.left), float(bounds.bottom - bounds.top) };
    StoreIfWanted(outBaseline, 0);
    SInt32 thickness = 0;
    if (IsRelevanceBar())
        thickness = MetricValue(kThemeMetricNormalProgressBarThickness);
    else if (GetSizeInternal() == kControlSizeLarge)
        thickness =
            MetricValue(kThemeMetricLargeProgressBarThickness) + MetricValue(kThemeMetricLargeProgressBarShadow);
    else
        thickness = MetricValue(kThemeMetricNormalProgressBarCore) + MetricValue(kThemeMetricNormalProgressBarShadow);
    (IsHorizontal() ? outSize->height : outSize->width) = float(thickness);
    return true;
}

OSStatus PxProgressBar::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlStructureMetaPart)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    return AnswerPartShape(GetTrackBounds(), ioRegion, outShape);
}

void PxProgressBar::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!fHasDrawnNormally) {
        // Has to come before the call below, which starts nothing while the flag is false. Once
        // started, IsAnimating holds for the test that follows, so this first drawing already gets
        // a fresh stage.
        fHasDrawnNormally = true;
        SyncAnimationTimer(true);
    }
    // From the time elapsed, so that a late beat does not slow the animation. The stage wraps as a 16-bit number.
    if (IsAnimating()) {
        // Whole stages since the start: 2.55 seconds give 76.5, cut to 76.
        const double stages = std::trunc((KyAbsoluteTimeGetCurrent() - fStartTime) * kStagesPerSecond);
        // Converting a double too large for the integer type is undefined, so fmod first brings it
        // below 65536: 70000 stages become 4464. At 30 a second, that wrap comes after about 36
        // minutes.
        fStage = static_cast<SInt16>(static_cast<UInt16>(std::fmod(stages, 65536.0)));
    }
    // Built after the stage is updated, because the phase is copied into it.
    const PxThemeTrackDrawInfo info = SetupTrackInfo();
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
    EraseBehindPortBasedView(*this, ToPxRect(ToSkRect(GetTrackBounds())));
    PX_VERIFY(PxThemeDrawTrack(&info, nullptr, context, kPxThemeOrientationNormal));
}

void PxProgressBar::SyncAnimationTimer(bool inAllowTimer)
{
    // The one place that decides whether the bar animates. Excluding the relevance bar here keeps
    // it still even when fAnimate is true.
    if (inAllowTimer && fAnimate && !IsRelevanceBar() && IsUserSessionActive()) {
        if (fHasDrawnNormally && !IsAnimating()) {
            StartAnimating();
            // Set only on a real start, so further calls while the bar is running don't throw the
            // stage back to zero.
            fStartTime = KyAbsoluteTimeGetCurrent();
        }
    } else if (IsAnimating()) {
        StopAnimating();
        // Leaves the restart to the next drawing, which sets the flag again and comes back here.
        fHasDrawnNormally = false;
    }
}

bool PxProgressBar::ShowFrame()
{
    if (!CanShowFrame(*this, fHasDrawnNormally) || !IsEnabled())
        return false;
    // A determinate bar at either end of its range stops: with a range of 0 to 100, the values 0
    // and 100 end the animation and 50 keeps it going. An indeterminate bar runs on whatever its
    // value.
    if (fTrackKind == kThemeMediumProgressBar && (GetValue() == GetMinimum() || GetValue() == GetMaximum()))
        return false;
    // With compositing the drawing is only requested and counts as shown. Otherwise it happens at
    // once, and its result decides whether the animation goes on.
    if (IsCompositingEnabled()) {
        Invalidate();
        return true;
    }
    return DrawPortBasedFrame(*this, ToSkRect(GetTrackBounds()));
}

void PxProgressBar::Animate()
{
    if (!ShowFrame())
        SyncAnimationTimer(false);
}

void PxProgressBar::UserSessionActiveStateChanged()
{
    // Going inactive stops a running animation and clears the recorded drawing, so on return this
    // call alone starts nothing; the redraw that follows does, through DrawSelf.
    SyncAnimationTimer(true);
    if (IsUserSessionActive())
        RedrawView(*this);
    PxView::UserSessionActiveStateChanged();
}

OSStatus Create(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum, SInt32 inMaximum,
    bool inIndeterminate, bool inRelevance, ControlRef* outControl)
{
    // A bar has one track kind, so asking for both is refused before anything is built.
    PX_CHECK_AS(!(inIndeterminate && inRelevance), "relevance == false");
    ControlBuilder builder(inWindow, inBounds);
    // One kind parameter is sent, not both. For a plain progress bar it is the relevance one with
    // the value false, which leaves Initialize at the default kind.
    if (inIndeterminate)
        builder.With(kEventParamIndeterminate, Boolean { true });
    else
        builder.With(kEventParamRelevance, Boolean { inRelevance });
    return builder.With(kEventParamControlMinimum, typeSInt32, inMinimum)
        .With(kEventParamControlMaximum, typeSInt32, inMaximum)
        .With(kEventParamControlValue, typeSInt32, inValue)
        .Create(PxProgressBar::GetClassID(inRelevance), outControl);
}

}

extern "C" PLEXA_EXPORT KyStringRef _PxProgressBarRegisterClass()
try {
    return PxProgressBar::GetClassID(false);
}
// An exception during registration is caught here and answered with null, as it must not cross the
// C interface.
PX_CATCH(nullptr)

extern "C" PLEXA_EXPORT KyStringRef _PxRelevanceBarRegisterClass()
try {
    return PxProgressBar::GetClassID(true);
}
PX_CATCH(nullptr)

OSStatus CreateProgressBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, Boolean inIndeterminate, ControlRef* outControl)
try {
    return Create(inWindow, inBounds, inValue, inMinimum, inMaximum, inIndeterminate, false, outControl);
}
PX_CATCH(memFullErr)

OSStatus CreateRelevanceBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, ControlRef* outControl)
try {
    // Indeterminate is fixed at false, so this call can't fail the exclusivity check in Create.
    return Create(inWindow, inBounds, inValue, inMinimum, inMaximum, false, true, outControl);
}
PX_CATCH(memFullErr)
