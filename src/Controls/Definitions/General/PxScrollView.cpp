// The scroll view: it lays out one scrollable subview and up to two scroll bars, loads the bars from what the
// subview says of its scrolling, and turns the bars, the wheel and the navigation calls into scroll-to events.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"
#include "Events/EventOwners.h"
#include "Support/CallGuard.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/AXElement.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/PxObject.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/ScrollView.h>
#include <Plexa/Windows.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Binds an added subview as the target and keeps three things in step: the target's frame, the
// bars' ranges and the scroll origin. Layout decides which bars show and then sizes the target;
// the target's answer about its sizes and origin then loads the bars. Scrolling goes the other
// way: the bars' values change first and are then sent to the target as its new origin. No target
// is taken before the view's own bars exist. To accessibility the target appears as its whole
// content instead of its frame.
constexpr ControlPartCode kScrollViewPart = 1;
constexpr UInt32 kValidNavActions = 255;
// A vertical and a horizontal move may be joined in one action, so each direction has its own mask
// to check.
constexpr UInt32 kVerticalNavActions =
    kPxScrollViewScrollToTop | kPxScrollViewScrollToBottom | kPxScrollViewPageUp | kPxScrollViewPageDown;
constexpr UInt32 kHorizontalNavActions =
    kPxScrollViewScrollToLeft | kPxScrollViewScrollToRight | kPxScrollViewPageLeft | kPxScrollViewPageRight;

constexpr EventTypeSpec kOwnEvents[] = { { kEventClassScrollable, kEventScrollableInfoChanged },
    { kEventClassMouse, kEventMouseWheelMoved }, { kEventClassMouse, kEventMouseScroll } };
constexpr EventTypeSpec kTargetEvents[] = { { kEventClassAccessibility, kEventAccessibleGetNamedAttribute } };

constexpr ArchiveKey<SInt32> kOptionsKey { "PxOptions", PX_KEY_LABELS("PxScrollView", "Options") };
constexpr ArchiveKey<bool> kAutoHideKey { "PxAutoHide", PX_KEY_LABELS("PxScrollView", "AutoHide") };

/// None, or exactly one of a direction's moves.
constexpr bool IsSingleOrNone(UInt32 inBits)
{
    // Clearing the lowest set bit leaves zero when at most one was set: 4 & 3 is 0, but 6 & 5 is
    // 4. Zero passes too, because 0 & anything is 0.
    return (inBits & (inBits - 1)) == 0;
}

bool IsNavActionValid(UInt32 inAction)
{
    PX_REQUIRE_AS((inAction & ~kValidNavActions) == 0, "(inAction & ~kValidNavActions) == 0", "BadNavAction", false);
    PX_REQUIRE_AS(IsSingleOrNone(inAction & kVerticalNavActions),
        "vertical action is one of kPxScrollViewScrollToTop, kPxScrollViewScrollToBottom, kPxScrollViewPageUp, "
        "kPxScrollViewPageDown",
        "BadNavAction", false);
    PX_REQUIRE_AS(IsSingleOrNone(inAction & kHorizontalNavActions),
        "horizontal action is one of kPxScrollViewScrollToLeft, kPxScrollViewScrollToRight, kPxScrollViewPageLeft, "
        "kPxScrollViewPageRight",
        "BadNavAction", false);
    return true;
}

/// A float as the whole number that a bar takes: truncated toward zero, and kept in range.
SInt32 BarNumber(float inValue)
{
    // The limit as a float is 2147483648, one above INT32_MAX, so the strict comparison lets
    // through only what fits. NaN fails it too and becomes 0. So 12.9 gives 12, -12.9 gives -12
    // and 3e9 gives INT32_MAX.
    if (!(std::fabs(inValue) < static_cast<float>(INT32_MAX)))
        return std::isnan(inValue) ? 0 : inValue < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<SInt32>(inValue);
}

class PxScrollView : public PxView {
public:
    explicit PxScrollView(PxObjectRef inRef);
    ~PxScrollView() override = default;
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxScrollView, PxView>(KYSTR("orvel.PxScrollView"), "PxScrollView");
    }

    static OSStatus Create(OptionBits inOptions, ControlRef* outView);
    void SetScrollBarAutoHide(bool inAutoHide);
    bool GetScrollBarAutoHide() const { return fAutoHideScrollBars; }
    void SetAllowGrowBox(bool inAllow);
    bool GetAllowGrowBox() const { return fAllowForGrowBox; }
    void SetVScrollInset(float inInset);
    void SetHScrollInset(float inInset);
    bool CanNavigate(UInt32 inAction) const;
    void Navigate(UInt32 inAction);

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64) override { return KYSTR("AXScrollArea"); }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindScrollView }; }
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kControlSupportsEmbedding; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        return PartIfInBounds(*this, inPoint, kScrollViewPart);
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override
    {
        return inSize == kControlSizeNormal || inSize == kControlSizeSmall;
    }
    void SizeChangedSelf(ControlSize) override;
    void SubviewAddedSelf(PxView* inSubview) override;
    void SubviewRemovedSelf(PxView* inSubview) override;

private:
    OSStatus InitializeCommon(OptionBits inOptions);
    PxView* MakeBar(ControlActionUPP inAction, OSStatus& outStatus);
    float BarWidth() const;
    void AdjustScrollBarBounds();
    void AdjustTargetViewBounds();
    OSStatus GetTargetInfo();
    void Relayout()
    {
        // The order matters: the target's frame leaves room for the bars that the first call has
        // found visible.
        AdjustScrollBarBounds();
        AdjustTargetViewBounds();
    }
    void BindToSubView(PxView* inView);
    void Notify(PxView* inSubview, UInt32 inKind, const char* inLabel);
    void ScrollToBarValues(bool inOnlyShownBars);
    bool ScrollVertical(float inDistance);
    bool ScrollHorizontal(float inDistance);
    void SendScrollTo(const PxPoint& inOrigin);
    PxPoint BarValues(bool inOnlyShownBars) const;
    OSStatus HandleWheel(EventRef inEvent);
    OSStatus HandleContinuousScroll(EventRef inEvent);
    OSStatus AnswerTargetGeometry(EventRef inEvent);

    static void VertScrollProc(ControlRef inBar, ControlPartCode inPart);
    static void HorizScrollProc(ControlRef inBar, ControlPartCode inPart);
    static OSStatus EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView);
    static OSStatus TargetEventHandler(EventHandlerCallRef, EventRef inEvent, void* inView);

    // The view tree holds the bars and the target; these pointers only refer to them and are
    // cleared in SubviewRemovedSelf.
    PxView* fHorizScrollBar = nullptr;
    PxView* fVertScrollBar = nullptr;
    bool fAllowForGrowBox = false;
    // False until InitializeCommon has added the bars. Adding them also leads to SubviewAddedSelf,
    // which would otherwise bind a bar as the target.
    bool fReadyForTarget = false;
    bool fDecodingSubviews = false;
    PxView* fTargetView = nullptr;
    OwnedEventHandler fHandler;
    OwnedEventHandler fTargetHandler;
    bool fAutoHideScrollBars = false;
    // What the last layout decided, not what the bars themselves report. A bar that does not exist
    // counts as hidden.
    bool fVScrollBarVisible = false;
    bool fHScrollBarVisible = false;
    // The target's last answer, stored by GetTargetInfo. Sending a scroll-to does not change it,
    // so whoever needs the current origin asks again first.
    PxSize fImageSize {};
    PxSize fViewSize {};
    PxPoint fOrigin {};
    PxSize fLineSize {};
    // An inset moves the start of its bar and shortens the bar by the same amount, leaving free
    // space above or before it.
    float fVScrollInset = 0;
    float fHScrollInset = 0;
    // Bars met while the archive's subviews are read, kept until InitializeFromArchive drops them.
    std::vector<PxView*> fDecodedBars;
};

PxScrollView::PxScrollView(PxObjectRef inRef)
    : PxView(inRef)
{
    PX_VERIFY(InstallToolboxHandler(GetEventTarget(), EventHandler, kOwnEvents, this, fHandler.Out()));
    ActivateInterface(kSubviewTracking);
}

OSStatus PxScrollView::Create(OptionBits inOptions, ControlRef* outView)
{
    PX_REQUIRE_AS((inOptions & ~kPxScrollViewValidOptions) == 0, "(inOptions & ~kPxScrollViewValidOptions) == 0",
        "BadOptions", OSStatus { paramErr });
    PX_REQUIRE_AS((inOptions & (kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll)) != 0,
        "(inOptions & kPxScrollViewOptionsVertScroll) || (inOptions & kPxScrollViewOptionsHorizScroll)", "BadOptions",
        OSStatus { paramErr });
    const Rect none {};
    Ref<EventRef> event;
    PX_PROPAGATE(CreateControlConstructEvent(nullptr, &none, nullptr, event.Out()));
    // Initialize reads the options back from this parameter and makes the bars from them.
    PX_PROPAGATE(SetParam(event, kEventParamAttributes, typeUInt32, UInt32 { inOptions }));
    PxObjectRef object = nullptr;
    const OSStatus status = CreateObjectOfOwnClass(GetClassID(), event, &object);
    if (status == noErr)
        *outView = reinterpret_cast<ControlRef>(object);
    return status;
}

void PxScrollView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxScrollView");
        ioLog.WriteProperty("V Scroll Bar", "%s", fVertScrollBar != nullptr ? "yes" : "no");
        ioLog.WriteProperty("H Scroll Bar", "%s", fHorizScrollBar != nullptr ? "yes" : "no");
        ioLog.WriteProperty("Allow Grow", "%s", fAllowForGrowBox ? "yes" : "no");
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxScrollView::Initialize(EventRef inEvent)
{
    PX_TRY_AS(PxView::Initialize(inEvent), "err == 0 ", "CantInitBaseClass");
    UInt32 options = 0;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAttributes, typeUInt32, options));
    return InitializeCommon(options);
}

OSStatus PxScrollView::InitializeCommon(OptionBits inOptions)
{
    SetArchivingIgnored(false);
    OSStatus status = noErr;
    if ((inOptions & kPxScrollViewOptionsVertScroll) != 0)
        fVertScrollBar = MakeBar(VertScrollProc, status);
    if ((inOptions & kPxScrollViewOptionsHorizScroll) != 0)
        fHorizScrollBar = MakeBar(HorizScrollProc, status);
    fAllowForGrowBox = (inOptions & kPxScrollViewOptionsAllowGrow) != 0;
    // Set last: from here on an added subview becomes the target.
    fReadyForTarget = true;
    return status;
}

PxView* PxScrollView::MakeBar(ControlActionUPP inAction, OSStatus& outStatus)
{
    const Rect none {};
    ControlRef bar = nullptr;
    outStatus = CreateScrollBarControl(nullptr, &none, 0, 0, 0, 0, true, inAction, &bar);
    PxView* const view = FindPxView(bar);
    if (outStatus != noErr || view == nullptr)
        return nullptr;
    // The tree takes over the bar, unless it cannot.
    outStatus = AddSubView(view);
    if (outStatus != noErr) {
        KyRelease(bar);
        return nullptr;
    }
    // The action procedures are static and get only the bar; they find the scroll view through
    // this value.
    view->SetRefCon(reinterpret_cast<PxRefCon>(this));
    return view;
}

OSStatus PxScrollView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxScrollView_CantInitializePxView");
    SInt32 options = 0;
    bool autoHide = false;
    PX_PROPAGATE(ArchiveReader(inArchive).Get(kOptionsKey, options).Get(kAutoHideKey, autoHide).Status());
    // The bars must exist and the view be ready before the subviews are read, since reading them
    // binds the target. Unknown option bits are dropped.
    PX_TRY(InitializeCommon(static_cast<OptionBits>(options) & kPxScrollViewValidOptions),
        "PxScrollView_CantInitializeCommon");

    // The archive holds the bars as subviews too; the ones just made take their place.
    fDecodingSubviews = true;
    ArchiveReader reader(inArchive);
    GetSubviews(reader, *this, "PxScrollView_CantDecodeEmbeddedSubViews");
    fDecodingSubviews = false;
    for (PxView* const bar : std::exchange(fDecodedBars, {})) {
        // Only bars that still sit in this view are taken out. SubviewRemovedSelf finds that they
        // are neither the target nor the live bars and keeps its pointers.
        if (bar->GetParent() != this)
            continue;
        bar->RemoveFromSuperView();
        KyRelease(bar->GetControlRef());
    }
    // Looked at after the clean-up, so that a failed reading leaves none of the archived bars in
    // the view.
    PX_PROPAGATE(reader.Status());
    // Turning on auto-hide lays out the view by itself, because the flag was off until now.
    // Otherwise the layout has to be asked for.
    if (autoHide)
        SetScrollBarAutoHide(true);
    else
        Relayout();
    return noErr;
}

OSStatus PxScrollView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxScrollView_CantEncodeSuperClass");
    SInt32 options = 0;
    if (fVertScrollBar != nullptr)
        options |= kPxScrollViewOptionsVertScroll;
    if (fHorizScrollBar != nullptr)
        options |= kPxScrollViewOptionsHorizScroll;
    if (fAllowForGrowBox)
        options |= kPxScrollViewOptionsAllowGrow;
    ArchiveWriter writer(inArchive);
    writer.PutUnless(kOptionsKey, options, 0).PutIf(fAutoHideScrollBars, kAutoHideKey, true);
    PutSubviews(writer, *this, "PxScrollView_CantEncodeEmbeddedSubViews");
    return writer.Status();
}

// Settings

void PxScrollView::SetScrollBarAutoHide(bool inAutoHide)
{
    if (std::exchange(fAutoHideScrollBars, inAutoHide) != inAutoHide)
        Relayout();
}

void PxScrollView::SetAllowGrowBox(bool inAllow)
{
    if (std::exchange(fAllowForGrowBox, inAllow) != inAllow)
        Relayout();
}

void PxScrollView::SetVScrollInset(float inInset)
{
    if (std::exchange(fVScrollInset, inInset) != inInset)
        AdjustScrollBarBounds();
}

void PxScrollView::SetHScrollInset(float inInset)
{
    if (std::exchange(fHScrollInset, inInset) != inInset)
        AdjustScrollBarBounds();
}

OSStatus PxScrollView::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    switch (inTag) {
    case kPxScrollViewVerticalInsetTag: return AnswerData(fVScrollInset, inSize, outSize, outBuffer);
    case kPxScrollViewHorizontalInsetTag: return AnswerData(fHScrollInset, inSize, outSize, outBuffer);
    case kPxScrollViewAutoHideTag:
        return AnswerData(static_cast<Boolean>(fAutoHideScrollBars), inSize, outSize, outBuffer);
    }
    return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxScrollView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kPxScrollViewVerticalInsetTag:
        return TakeAndSet<float>(inSize, inData, [this](float inInset) { SetVScrollInset(inInset); });
    case kPxScrollViewHorizontalInsetTag:
        return TakeAndSet<float>(inSize, inData, [this](float inInset) { SetHScrollInset(inInset); });
    case kPxScrollViewAutoHideTag:
        return TakeAndSet<Boolean>(inSize, inData, [this](Boolean inAutoHide) { SetScrollBarAutoHide(inAutoHide); });
    }
    return PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

// Layout

float PxScrollView::BarWidth() const
{
    SInt32 width = 0;
    GetThemeMetric(
        GetSizeInternal() == kControlSizeNormal ? kThemeMetricScrollBarWidth : kThemeMetricSmallScrollBarWidth, &width);
    return static_cast<float>(width);
}

// Decides which bars show, records that in the two flags, and then places or hides the bars.
// AdjustTargetViewBounds, the bar values and the accessibility names read the flags, so they
// depend on this having run.
void PxScrollView::AdjustScrollBarBounds()
{
    fVScrollBarVisible = fHScrollBarVisible = true;
    const float width = BarWidth();
    const PxRect bounds = GetBounds();
    if (fAutoHideScrollBars) {
        if (fTargetView != nullptr) {
            // The target's largest size stands for its content; the image size from its scrolling
            // info serves only when it gives no constraints.
            PxSize content = fImageSize;
            PxSize minimum {}, maximum {};
            if (fTargetView->GetSizeConstraints(&minimum, &maximum) == noErr)
                content = maximum;
            // Content that fits exactly needs no bar: 200 in a height of 200 hides it, 201 shows
            // it.
            fVScrollBarVisible = bounds.size.height < content.height;
            fHScrollBarVisible = bounds.size.width < content.width;
        } else {
            fVScrollBarVisible = fHScrollBarVisible = false;
        }
    }
    // A bar that was never made or was removed must not take room from the target.
    if (fVertScrollBar == nullptr)
        fVScrollBarVisible = false;
    if (fHorizScrollBar == nullptr)
        fHScrollBarVisible = false;

    // Shows and hides only on a change. A shown bar is also kept above the target, which is added
    // after the bars.
    const auto place = [this](PxView* inBar, bool inShown, const PxRect& inFrame) {
        if (inBar == nullptr)
            return;
        if (!inShown) {
            if (inBar->IsLatentlyVisible())
                inBar->Hide(true);
            return;
        }
        inBar->SetFrame(inFrame);
        if (!inBar->IsLatentlyVisible())
            inBar->Show(true);
        if (fTargetView != nullptr)
            inBar->EnsureOrderedAbove(fTargetView);
    };
    const bool cornerTaken = fAllowForGrowBox;
    // In bounds of 200 by 100 with bars 15 wide, no insets and both bars showing, the vertical bar
    // gets x 185, y 0 and 15 by 85, the horizontal one x 0, y 85 and 185 by 15. A vertical inset
    // of 20 would give y 20 and a height of 65.
    PxRect vertical { { DwRectGetMaxX(bounds) - width, bounds.origin.y + fVScrollInset },
        { width, bounds.size.height - fVScrollInset } };
    // The corner is given up once, whether the other bar or the grow box needs it.
    if (fHScrollBarVisible || cornerTaken)
        vertical.size.height -= width;
    PxRect horizontal { { bounds.origin.x + fHScrollInset, DwRectGetMaxY(bounds) - width },
        { bounds.size.width - fHScrollInset, width } };
    if (fVScrollBarVisible || cornerTaken)
        horizontal.size.width -= width;
    place(fVertScrollBar, fVScrollBarVisible, vertical);
    place(fHorizScrollBar, fHScrollBarVisible, horizontal);
}

// Gives the target what the visible bars leave over: 185 by 85 in bounds of 200 by 100 with two
// bars of 15. The grow box alone takes nothing from it.
void PxScrollView::AdjustTargetViewBounds()
{
    if (fTargetView == nullptr)
        return;
    const float width = BarWidth();
    PxRect frame = GetBounds();
    if (fVScrollBarVisible)
        frame.size.width -= width;
    if (fHScrollBarVisible)
        frame.size.height -= width;
    // A view narrower than its bar would give a negative width: 10 less 15 counts as 0.
    frame.size.width = std::max(frame.size.width, 0.f);
    frame.size.height = std::max(frame.size.height, 0.f);
    fTargetView->SetFrame(frame);
}

// Asks the target for its scrolling and loads both bars from the answer. When the target cannot
// answer, the bars keep what they had.
OSStatus PxScrollView::GetTargetInfo()
{
    if (fTargetView == nullptr)
        return noErr;
    PX_PROPAGATE(fTargetView->GetScrollingInfo(&fImageSize, &fViewSize, &fLineSize, &fOrigin));
    const auto load = [](PxView* inBar, float inImage, float inView, float inOrigin) {
        if (inBar == nullptr)
            return;
        // The range is what does not fit: an image of 500 in a view of 185 gives 315, a smaller
        // image 0. The maximum comes before the value because a control holds its value within its
        // range.
        SetControl32BitMaximum(inBar->GetControlRef(), inImage < inView ? 0 : BarNumber(inImage - inView));
        SetControl32BitValue(inBar->GetControlRef(), BarNumber(inOrigin));
        SetControlViewSize(inBar->GetControlRef(), BarNumber(inView));
    };
    load(fVertScrollBar, fImageSize.height, fViewSize.height, fOrigin.y);
    load(fHorizScrollBar, fImageSize.width, fViewSize.width, fOrigin.x);
    return noErr;
}

// Permanent bars add their width to both limits: a target of at most 500 by 400 makes 515 by 415
// with two bars of 15. With auto-hide the target's limits stand as they are. Without a target the
// limits start from zero.
bool PxScrollView::GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum)
{
    PxSize minimum {}, maximum {};
    if (fTargetView == nullptr || fTargetView->GetSizeConstraints(&minimum, &maximum) != noErr)
        minimum = maximum = {};
    if (!fAutoHideScrollBars) {
        const float width = BarWidth();
        if (fVertScrollBar != nullptr) {
            minimum.width += width;
            maximum.width += width;
        }
        if (fHorizScrollBar != nullptr) {
            minimum.height += width;
            maximum.height += width;
        }
    }
    StoreIfWanted(outMinimum, minimum);
    StoreIfWanted(outMaximum, maximum);
    return true;
}

void PxScrollView::BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&)
{
    // A view that only moved has the same layout and scrolling.
    if ((inChanges & kControlBoundsChangeSizeChanged) == 0)
        return;
    // The target gets its new frame first, so that it answers with its new view size. That answer
    // may change which bars show, hence the second layout with auto-hide.
    Relayout();
    GetTargetInfo();
    if (fAutoHideScrollBars)
        Relayout();
    // A larger view shortens the range. An image of 500 scrolled to 315 in a height of 185 can go
    // no further than 200 once the height is 300, and the target has to be told. Hidden bars count
    // as 0, so content that fits returns to its start.
    ScrollToBarValues(true);
}

void PxScrollView::SizeChangedSelf(ControlSize)
{
    // The control size sets the bars' width, and with it the room left for the target.
    Relayout();
    GetTargetInfo();
    ScrollToBarValues(true);
}

// The target

void PxScrollView::SubviewAddedSelf(PxView* inSubview)
{
    // Archived bars are put aside instead of becoming the target; InitializeFromArchive removes
    // them.
    if (fDecodingSubviews && inSubview != nullptr && inSubview->IsOfKind(kControlKindScrollBar)) {
        fDecodedBars.push_back(inSubview);
        return;
    }
    // Once the view is ready, whatever else is added replaces the target, even when one is already
    // bound. The notice follows the binding, so the target has its frame by then.
    BindToSubView(inSubview);
    if (inSubview == nullptr)
        return;
    Notify(inSubview, kEventScrollableEmbedded, "SubviewAddedSelf_CantCreateEvent");
}

// Whether the subview answers the notice is its own affair: only a notice that cannot be made is reported.
void PxScrollView::Notify(PxView* inSubview, UInt32 inKind, const char* inLabel)
{
    const NewEvent notice(kEventClassScrollable, inKind);
    if (PX_VERIFY_AS(notice.Status(), "event != NULL", inLabel) == noErr)
        notice.Send(inSubview->GetEventTarget());
}

void PxScrollView::SubviewRemovedSelf(PxView* inSubview)
{
    // The null check matters when no target is bound, as two null pointers would match.
    if (inSubview == fTargetView && inSubview != nullptr) {
        // Unbinding comes first, so the scroll view sends no more scroll-to events by the time the
        // subview hears that it was removed.
        BindToSubView(nullptr);
        Notify(inSubview, kEventScrollableRemoved, "SubviewRemovedSelf_CantCreateEvent");
    } else if (inSubview == fHorizScrollBar) {
        fHorizScrollBar = nullptr;
    } else if (inSubview == fVertScrollBar) {
        fVertScrollBar = nullptr;
    }
}

// Makes the view the target, or unbinds with null. The frame is set before the scrolling is asked
// for, because the target's view size follows from it.
void PxScrollView::BindToSubView(PxView* inView)
{
    if (!fReadyForTarget)
        return;
    fTargetView = inView;
    Relayout();
    GetTargetInfo();
    // Which bars show depends on what the target has just said.
    if (fAutoHideScrollBars)
        Relayout();
    // The handler on the old target goes before one is installed on the new, so at most one target
    // is listened to.
    fTargetHandler.Reset();
    // Above the target's own handlers, which may answer its size and position as its frame and would keep the
    // scroll view's answer from being heard.
    if (inView != nullptr)
        PX_VERIFY(InstallEventHandler(inView->GetEventTarget(), TargetEventHandler, std::size(kTargetEvents),
            kTargetEvents, this, fTargetHandler.Out()));
}

// Scrolling

PxPoint PxScrollView::BarValues(bool inOnlyShownBars) const
{
    // A missing bar gives 0. A hidden bar gives 0 only when shown bars alone are asked for;
    // otherwise its value counts, so that scrolling in one direction keeps the place in the other.
    const auto valueOf = [inOnlyShownBars](PxView* inBar, bool inShown) {
        return inBar != nullptr && (inShown || !inOnlyShownBars) ? static_cast<float>(inBar->GetValue()) : 0.f;
    };
    return { valueOf(fHorizScrollBar, fHScrollBarVisible), valueOf(fVertScrollBar, fVScrollBarVisible) };
}

void PxScrollView::ScrollToBarValues(bool inOnlyShownBars)
{
    if (fTargetView != nullptr)
        SendScrollTo(BarValues(inOnlyShownBars));
}

void PxScrollView::SendScrollTo(const PxPoint& inOrigin)
{
    if (fTargetView == nullptr)
        return;
    // The hold is taken only for OpenGL content and lasts to the end of the method, past the
    // sending of the event.
    UpdateHold hold;
    if (IsOrIsParentOfOpenGLView())
        hold.Begin();
    NewEvent(kEventClassScrollable, kEventScrollableScrollTo)
        .With(kEventParamOrigin, inOrigin)
        .Send(fTargetView->GetEventTarget());
}

// Positive goes toward the bottom. The bar keeps its value within its range and that value is read
// back, so the target gets what the bar has kept. The result says that there was a target and a
// bar, not that anything moved: a wheel turned at the end of the range still counts as handled.
bool PxScrollView::ScrollVertical(float inDistance)
{
    if (fTargetView == nullptr || fVertScrollBar == nullptr)
        return false;
    SetControl32BitValue(fVertScrollBar->GetControlRef(), fVertScrollBar->GetValue() + BarNumber(inDistance));
    SendScrollTo(BarValues(false));
    return true;
}

// Works as ScrollVertical does, with positive going toward the right. Both coordinates are sent,
// so the vertical place stays.
bool PxScrollView::ScrollHorizontal(float inDistance)
{
    if (fTargetView == nullptr || fHorizScrollBar == nullptr)
        return false;
    SetControl32BitValue(fHorizScrollBar->GetControlRef(), fHorizScrollBar->GetValue() + BarNumber(inDistance));
    SendScrollTo(BarValues(false));
    return true;
}

void PxScrollView::VertScrollProc(ControlRef inBar, ControlPartCode inPart)
{
    auto* const view = reinterpret_cast<PxScrollView*>(GetControlReference(inBar));
    if (view == nullptr || view->fTargetView == nullptr)
        return;
    const float line = view->fLineSize.height;
    // A page keeps one line of the old content in sight: a view of 185 with lines of 10 moves 175.
    const float page = view->fViewSize.height - line;
    switch (inPart) {
    case kViewPartUpButton: view->ScrollVertical(-line); break;
    case kViewPartDownButton: view->ScrollVertical(line); break;
    case kViewPartPageUp: view->ScrollVertical(-page); break;
    case kViewPartPageDown: view->ScrollVertical(page); break;
    // Dragging has already set the bar's value, so it only has to be passed on.
    case kViewPartIndicator: view->SendScrollTo(view->BarValues(false)); break;
    }
}

void PxScrollView::HorizScrollProc(ControlRef inBar, ControlPartCode inPart)
{
    auto* const view = reinterpret_cast<PxScrollView*>(GetControlReference(inBar));
    if (view == nullptr || view->fTargetView == nullptr)
        return;
    const float line = view->fLineSize.width;
    const float page = view->fViewSize.width - line;
    switch (inPart) {
    // A horizontal bar uses the same part codes: up stands for left and down for right.
    case kViewPartUpButton: view->ScrollHorizontal(-line); break;
    case kViewPartDownButton: view->ScrollHorizontal(line); break;
    case kViewPartPageUp: view->ScrollHorizontal(-page); break;
    case kViewPartPageDown: view->ScrollHorizontal(page); break;
    case kViewPartIndicator: view->SendScrollTo(view->BarValues(false)); break;
    }
}

OSStatus PxScrollView::HandleWheel(EventRef inEvent)
{
    const auto axis = GetParamOrZero<UInt16>(inEvent, kEventParamMouseWheelAxis);
    const auto delta = static_cast<float>(GetParamOrZero<SInt32>(inEvent, kEventParamMouseWheelDelta));
    // A positive delta goes back toward the start: 2 with lines of 10 scrolls by -20.
    bool scrolled = false;
    if (axis == kEventMouseWheelAxisY)
        scrolled = ScrollVertical(-delta * fLineSize.height);
    else if (axis == kEventMouseWheelAxisX)
        scrolled = ScrollHorizontal(-delta * fLineSize.width);
    return scrolled ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}

// These deltas are distances already and are not multiplied by the line size. Each direction that
// moves sends its own scroll-to; with both at zero the event stays unhandled.
OSStatus PxScrollView::HandleContinuousScroll(EventRef inEvent)
{
    const auto vertical =
        -static_cast<float>(GetParamOrZero<SInt32>(inEvent, kEventParamMouseWheelSmoothVerticalDelta));
    const auto horizontal =
        -static_cast<float>(GetParamOrZero<SInt32>(inEvent, kEventParamMouseWheelSmoothHorizontalDelta));
    bool scrolled = false;
    if (vertical != 0)
        scrolled = ScrollVertical(vertical);
    // The call stands before the "or", so a vertical scroll cannot keep the horizontal one from
    // running.
    if (horizontal != 0)
        scrolled = ScrollHorizontal(horizontal) || scrolled;
    return scrolled ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}

OSStatus PxScrollView::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
{
    auto* const view = static_cast<PxScrollView*>(inView);
    if (IsEvent(inEvent, kEventClassScrollable, kEventScrollableInfoChanged)) {
        // The new sizes are read before the layout, since auto-hide may fall back on them.
        view->GetTargetInfo();
        view->Relayout();
        return noErr;
    }
    if (IsEvent(inEvent, kEventClassMouse, kEventMouseWheelMoved))
        return view->HandleWheel(inEvent);
    if (IsEvent(inEvent, kEventClassMouse, kEventMouseScroll))
        return view->HandleContinuousScroll(inEvent);
    return eventNotHandledErr;
}

// Navigation

bool PxScrollView::CanNavigate(UInt32 inAction) const
{
    if (fTargetView == nullptr)
        return false;
    const auto awayFromMinimum = [](PxView* inBar) {
        return inBar != nullptr && inBar->GetValue() != inBar->GetMinimum();
    };
    const auto awayFromMaximum = [](PxView* inBar) {
        return inBar != nullptr && inBar->GetValue() != inBar->GetMaximum();
    };
    // One possible move is enough: asked for top and left together, a view that can only go left
    // answers true. A bar that does not exist cannot move.
    return ((inAction & (kPxScrollViewScrollToTop | kPxScrollViewPageUp)) != 0 && awayFromMinimum(fVertScrollBar))
        || ((inAction & (kPxScrollViewScrollToLeft | kPxScrollViewPageLeft)) != 0 && awayFromMinimum(fHorizScrollBar))
        || ((inAction & (kPxScrollViewScrollToBottom | kPxScrollViewPageDown)) != 0 && awayFromMaximum(fVertScrollBar))
        || ((inAction & (kPxScrollViewScrollToRight | kPxScrollViewPageRight)) != 0
            && awayFromMaximum(fHorizScrollBar));
}

void PxScrollView::Navigate(UInt32 inAction)
{
    if (fTargetView == nullptr)
        return;
    const auto pageStep = [](float inView, float inLine) {
        return static_cast<SInt32>(static_cast<SInt16>(BarNumber(inView - inLine)));
    };
    const SInt32 verticalPage = pageStep(fViewSize.height, fLineSize.height);
    const SInt32 horizontalPage = pageStep(fViewSize.width, fLineSize.width);
    // Each move names its bar and how to find the new value from it. The function takes a
    // reference, so it runs only after the loop has checked that the bar exists.
    const struct {
        PxScrollViewAction action;
        PxView* bar;
        std::function<SInt32(PxView&)> target;
    } moves[] = {
        { kPxScrollViewScrollToTop, fVertScrollBar, [](PxView& inBar) { return inBar.GetMinimum(); } },
        { kPxScrollViewScrollToLeft, fHorizScrollBar, [](PxView& inBar) { return inBar.GetMinimum(); } },
        { kPxScrollViewScrollToBottom, fVertScrollBar, [](PxView& inBar) { return inBar.GetMaximum(); } },
        { kPxScrollViewScrollToRight, fHorizScrollBar, [](PxView& inBar) { return inBar.GetMaximum(); } },
        { kPxScrollViewPageUp, fVertScrollBar, [&](PxView& inBar) { return inBar.GetValue() - verticalPage; } },
        { kPxScrollViewPageDown, fVertScrollBar, [&](PxView& inBar) { return inBar.GetValue() + verticalPage; } },
        { kPxScrollViewPageLeft, fHorizScrollBar, [&](PxView& inBar) { return inBar.GetValue() - horizontalPage; } },
        { kPxScrollViewPageRight, fHorizScrollBar, [&](PxView& inBar) { return inBar.GetValue() + horizontalPage; } },
    };
    // Top and left in one action change one bar each, and a single event after the loop then
    // carries both. A page beyond the range is held by the bar.
    for (const auto& move : moves) {
        if ((inAction & move.action) != 0 && move.bar != nullptr)
            SetControl32BitValue(move.bar->GetControlRef(), move.target(*move.bar));
    }
    SendScrollTo(BarValues(false));
}

// Accessibility

OSStatus PxScrollView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    if (inIdentifier != 0)
        return status;
    PX_REQUIRE(ioNames != NULL, nullptr, OSStatus { paramErr });
    KyArrayAppendValue(ioNames, KYSTR("AXContents"));
    if (fHorizScrollBar != nullptr && fHScrollBarVisible)
        KyArrayAppendValue(ioNames, KYSTR("AXHorizontalScrollBar"));
    if (fVertScrollBar != nullptr && fVScrollBarVisible)
        KyArrayAppendValue(ioNames, KYSTR("AXVerticalScrollBar"));
    return status;
}

OSStatus PxScrollView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    // The returned owner is a temporary that lives to the end of the full expression, so the
    // element outlasts the call that takes it.
    const auto elementOf = [](PxView* inView) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(inView->GetEncodedRef(), 0));
    };
    const auto answer = [ioEvent](KyTypeRef inValue) {
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, inValue);
    };
    if (inIdentifier == 0) {
        if (inAttributeID == kAXAttributeHorizontalScrollBar && fHorizScrollBar != nullptr)
            return answer(elementOf(fHorizScrollBar).Get());
        if (inAttributeID == kAXAttributeVerticalScrollBar && fVertScrollBar != nullptr)
            return answer(elementOf(fVertScrollBar).Get());
        if (inAttributeID == kAXAttributeContents) {
            // Without a target the answer is an empty array, not a failure.
            const auto contents = MakeMutableArray();
            if (fTargetView != nullptr)
                KyArrayAppendValue(contents, elementOf(fTargetView).Get());
            return answer(contents.Get());
        }
    }
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxScrollView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // These three follow from the view's structure and are read-only; other names are left to the
    // base class.
    const bool ours = inIdentifier == 0
        && (inAttributeID == kAXAttributeHorizontalScrollBar || inAttributeID == kAXAttributeVerticalScrollBar
            || inAttributeID == kAXAttributeContents);
    if (!ours)
        return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = false;
    return noErr;
}

// Lets accessibility clients see the target as its whole content, scrolled behind the view,
// instead of as the frame it is cut to. Only its size and position are answered; anything else
// falls through to the target's own handlers.
OSStatus PxScrollView::AnswerTargetGeometry(EventRef inEvent)
{
    const auto element = GetParam<KyTypeRef>(inEvent, kEventParamAccessibleObject);
    PX_REQUIRE(element.has_value(), "CantGetElement", OSStatus { eventNotHandledErr });
    const auto axElement = static_cast<AXUIElementRef>(const_cast<void*>(*element));
    PX_REQUIRE_AS(fTargetView != nullptr && AXUIElementGetPxObject(axElement) == fTargetView->GetEncodedRef(),
        "AXUIElementGetPxObject( element ) == (PxObjectRef)view->fTargetView->GetControlRef()", "IncorrectPxObject",
        OSStatus { eventNotHandledErr });
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(axElement, &identifier);
    // An identifier other than 0 is a part inside the target, not the target itself.
    if (identifier != 0)
        return eventNotHandledErr;
    KyStringRef name = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeName, name), "CantGetAttribute");
    if (KyEqual(name, KYSTR("AXSize"))) {
        GetTargetInfo();
        PxSize size = fImageSize;
        PxSizeConvert(&size, kPxSpaceView, GetControlRef(), kPxSpacePixel, nullptr);
        return SetParam(inEvent, kEventParamAccessibleAttributeValue, size);
    }
    if (KyEqual(name, KYSTR("AXPosition"))) {
        GetTargetInfo();
        // Scrolled down by 120, the content starts 120 above the scroll view's top, at y -120. The
        // conversion then turns this from the view's space into pixels.
        PxPoint position { -fOrigin.x, -fOrigin.y };
        PxPointConvert(&position, kPxSpaceView, GetControlRef(), kPxSpacePixel, nullptr);
        return SetParam(inEvent, kEventParamAccessibleAttributeValue, position);
    }
    return eventNotHandledErr;
}

OSStatus PxScrollView::TargetEventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
{
    PX_CHECK(IsEvent(inEvent, kEventClassAccessibility, kEventAccessibleGetNamedAttribute));
    return static_cast<PxScrollView*>(inView)->AnswerTargetGeometry(inEvent);
}

}

PX_BUILT_IN_CLASS(_PxScrollViewRegisterClass, PxScrollView)

OSStatus PxScrollViewCreate(OptionBits inOptions, ControlRef* outView)
try {
    // Create stores the new view through the pointer without a check of its own.
    PX_REQUIRE_AS(outView != nullptr, "outControl != NULL", "InvalidOutput", OSStatus { paramErr });
    return PxScrollView::Create(inOptions, outView);
}
PX_CATCH(memFullErr)

OSStatus PxScrollViewSetScrollBarAutoHide(ControlRef inView, Boolean inAutoHide)
try {
    auto* const view = ViewCast<PxScrollView>(inView);
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "InvalidView", OSStatus { kInvalidViewErr });
    view->SetScrollBarAutoHide(inAutoHide != 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxScrollViewGetScrollBarAutoHide(ControlRef inView)
try {
    auto* const view = ViewCast<PxScrollView>(inView);
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "InvalidView", Boolean { false });
    return view->GetScrollBarAutoHide();
}
PX_CATCH(false)

OSStatus PxScrollViewSetAllowGrow(ControlRef inView, Boolean inAllowGrow)
try {
    auto* const view = ViewCast<PxScrollView>(inView);
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "InvalidView", OSStatus { kInvalidViewErr });
    view->SetAllowGrowBox(inAllowGrow != 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxScrollViewGetAllowGrow(ControlRef inView)
try {
    auto* const view = ViewCast<PxScrollView>(inView);
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "InvalidView", Boolean { false });
    return view->GetAllowGrowBox();
}
PX_CATCH(false)

Boolean PxScrollViewCanNavigate(ControlRef inView, PxScrollViewAction inAction)
try {
    auto* const view = ViewCast<PxScrollView>(inView);
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "InvalidView", Boolean { false });
    // A refused action answers false before the bars are looked at, the same answer as for a move
    // that is not possible.
    return IsNavActionValid(inAction) && view->CanNavigate(inAction);
}
PX_CATCH(false)

OSStatus PxScrollViewNavigate(ControlRef inView, PxScrollViewAction inAction)
try {
    auto* const view = ViewCast<PxScrollView>(inView);
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "InvalidView", OSStatus { kInvalidViewErr });
    // Checked before any bar moves, since Navigate itself would carry out two moves in one
    // direction, one after the other.
    PX_REQUIRE_AS(IsNavActionValid(inAction), "IsNavActionValid( inAction )", "InvalidAction", OSStatus { paramErr });
    view->Navigate(inAction);
    return noErr;
}
PX_CATCH(memFullErr)
