// The base of every view style of the data browser: the scroll space with its offset and maximum, the scroll bars
// and their pane, the parts of the frame, their drawing and hit testing, scrolling and the tracking of clicks.
#pragma once

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/ClientProxy.h"
#include "DataBrowser/Core/SmartPointers.h"

#include <Platform/DwImage.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/Drag.h>

#include <optional>

/// The parts of a browser view, as unsigned 16-bit codes.
enum : UInt16 {
    kBrowserViewNoPart = 0,
    kBrowserViewVScrollBarPart = 1,
    kBrowserViewHScrollBarPart = 2,
    kBrowserViewScrollBarsPart = 3,
    kBrowserViewContentPart = 4,
    kBrowserViewEditTextPart = 5,
    kBrowserViewEntireControlPart = 7,
    kBrowserViewCornerPart = 8,
    kBrowserViewContentHitPart = 24,
    kBrowserViewDraggedPart = 25,
    kBrowserViewColumnResizerHitPart = 26,
    kBrowserViewWholeViewPart = 0xFFFF,          ///< -1.
    kBrowserViewWholeContentPart = 0xFFF0,       ///< -16: the content's own size, with the scroll bars.
    kBrowserViewScrolledBothPart = 0xFFE3,       ///< -29: the content after a move both ways.
    kBrowserViewScrolledHorizontalPart = 0xFFE2, ///< -30.
    kBrowserViewScrolledVerticalPart = 0xFFE1,   ///< -31.
    kBrowserViewContentOnlyPart = 0xFFE0,        ///< -32: the content area, never drawn.
};

/// The flag word of a click's tracking, and what the view style's item tracking answers.
class Flags_UInt32 {
public:
    Flags_UInt32() = default;
    explicit Flags_UInt32(UInt32 inData)
        : data(inData)
    {
    }
    bool IsFlagOn(UInt32 inMask) const { return (data & inMask) == inMask; }
    bool IsFlagOff(UInt32 inMask) const { return !IsFlagOn(inMask); }
    void SetFlag(UInt32 inMask, bool inOn) { data = inOn ? (data | inMask) : (data & ~inMask); }
    operator UInt32() const { return data; }

    UInt32 data = 0;
};

/// The bits of a tracking result that the click tracking reads.
enum : UInt32 {
    kTrackingItemHit = 0x0001,
    kTrackingMayAutoEdit = 0x0002,
    kTrackingNoDrag = 0x0004,
    kTrackingDrawMarquee = 0x0100,
    kTrackingDraggable = 0x0200,
    kTrackingDone = 0xFFFFFFFF,
};

struct TrackingResult {
    Flags_UInt32 flags;
    BrowserItemID clickedItem = kDataBrowserNoItem;
};

/// The abstract view of a browser.
class TBrowserView : public IObjectDispatcher {
public:
    enum WhichScrollBar : UInt16 {
        VScrollBar = 1,
        HScrollBar = 2,
    };

    class Flags_UInt16 {
    public:
        bool IsFlagOn(UInt16 inMask) const { return (data & inMask) == inMask; }
        bool IsFlagOff(UInt16 inMask) const { return !IsFlagOn(inMask); }
        void SetFlag(UInt16 inMask, bool inOn) { data = inOn ? (data | inMask) : (data & ~inMask); }
        void SetFlagOn(UInt16 inMask) { SetFlag(inMask, true); }
        void SetFlagOff(UInt16 inMask) { SetFlag(inMask, false); }

        UInt16 data = 0;
    };

    enum : UInt16 {
        kHasColumnResizer = 0x0001,
        kHasVScrollBar = 0x0002,
        kHasHScrollBar = 0x0004,
        kLastClickValid = 0x0008,
        kLiveScrolling = 0x0010,
        kAutoScrolling = 0x0020,
        kDragScrollPause = 0x0040,
        kClearingEditText = 0x0080,
        kAcceptContentDrops = 0x0100,
    };

    TBrowserView(IBrowser& inOwner, bool inHasHScroll, bool inHasVScroll, ControlRef inScrollBarUserPane);
    TBrowserView(const TBrowserView&) = delete;
    TBrowserView& operator=(const TBrowserView&) = delete;

    OSStatus SendMessage(SInt32 inMessage, void* ioParameters) override;
    OSStatus SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer) override;
    OSStatus GetData(
        ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) override;
    virtual IDataProxy& DataProxy() = 0;
    virtual const IDataProxy& DataProxy() const = 0;
    virtual ~TBrowserView();
    virtual void SetBounds(const Rect& inNewBounds, const Rect& inOldBounds);
    virtual OSStatus CalcRegion(RgnHandle ioRegion, UInt16 inPart) const;
    virtual void GetBounds(Rect& outBounds, UInt16 inPart) const;
    /// Ends an open edit session; false when the session refuses to end.
    virtual bool CancelEditSession(bool inForceEditCellRedraw) = 0;
    virtual bool DragEnter(DragRef inDrag);
    virtual bool DragLeave(DragRef inDrag);
    virtual bool DragWithin(DragRef inDrag);
    virtual OSStatus DragReceive(DragRef inDrag);
    virtual void SignalRedraw(UInt16 inPart);
    virtual void HelpContent(Point inWhere, HelpContentRequest& ioHelp) const;
    virtual bool SetCursor(Point inWhere, UInt16 inModifiers, ControlPartCode& outPart) const;
    virtual ControlPartCode Track(Point inWhere, SInt32 inWhen, UInt16 inModifiers);
    virtual ControlPartCode HitTest(Point inWhere, UInt16 inModifiers) const;
    virtual ControlPartCode KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers);
    virtual bool CanTypeSelect() const;
    virtual bool TypeSelect(KyStringRef inString);
    virtual void ActiveStateChanged(bool inActive);
    virtual bool GetDrawConstrainRect(Rect* outRect) const;
    virtual void AttributesChanged(UInt32 inAttributesSet, UInt32 inAttributesCleared);
    virtual DataBrowserViewStyle ViewStyle() const = 0;
    virtual void RemoveScrollBarBasedInsets();
    virtual void AddScrollBarBasedInsets();
    virtual Rect ScrollBarInset() const;
    virtual void MouseWheelScroll(Point inWhere, SInt32 inVDelta, SInt32 inHDelta, bool inPixelDeltas);
    virtual OSStatus RevealItem(
        BrowserItemID inItem, BrowserPropertyID inProperty, DataBrowserRevealOptions inOptions) = 0;
    virtual OSStatus StartEditSession(BrowserItemID inItem, BrowserPropertyID inProperty) = 0;
    virtual bool GetItemAndPropertyOfSelection(
        bool inUseLastClickCellInSelectedRow, BrowserItemID* outItem, BrowserPropertyID* outProperty) = 0;
    virtual void CurrentEditSession(BrowserItemID& outItem, BrowserPropertyID& outProperty) const = 0;
    virtual void DisposeOldScrollBarDataForCompositingModeChange();
    virtual void CreateNewScrollBarDataForCompositingModeChange(bool inCompositing);
    virtual OSStatus HandleAccessibilityEvent(EventHandlerCallRef inCall, EventRef inEvent);
    virtual OSStatus GetItemInfoForAXUIElement(
        AXUIElementRef inElement, UInt32 inDesiredInfoVersion, DataBrowserAccessibilityItemInfo& outInfo) const;
    virtual AXUIElementRef CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const;
    virtual AXUIElementRef CopyAXUIElementRefForFocus() const;
    virtual SInt16 GetMetricDefaultValue(UInt32 inMetric) const;
    virtual void MetricValueChanged(UInt32 inMetric);
    virtual UInt32 ViewHeight() const = 0;
    virtual UInt32 ViewWidth() const = 0;
    virtual UInt32 HScrollIncrement() const = 0;
    virtual UInt32 VScrollIncrement() const = 0;
    virtual void CalcBounds(UInt16 inPart, Rect& ioBounds) const;
    virtual void PostHScrollUpdate();
    virtual void PostVScrollUpdate();
    virtual void ScrollPositionChanged(bool inHorizChange, bool inVertChange);
    virtual bool HiliteContentDrop(DragRef inDrag) const;
    virtual bool AcceptAsContentDrop(DragRef inDrag) const;
    /// Whether the drag was started by another view: its first item carries no sender mark of this view's own.
    /// A drag without items counts as this view's.
    bool DragOriginatedElsewhere(DragRef inDrag) const;
    virtual bool ClearSelection() = 0;
    virtual void ClickItem(Point inWhere) = 0;
    /// One step of scroll-bar tracking or of a wheel event; answers the bar's new value in ioValue.
    virtual void LiveScroll(
        WhichScrollBar inScrollBar, ControlPartCode inPart, SInt32 inMultiplier, SInt32 inPixels, SInt32& ioValue);
    virtual void DrawView(UInt16 inPart, const TDeviceRenderer::Context& inContext);
    virtual void ScrollView(const Rect& inRect, SInt32 inHoriz, SInt32 inVert, RgnHandle ioUpdateRgn) const;
    virtual TrackingResult TrackItem(Point inWhere, SInt32 inWhen, UInt16 inModifiers) = 0;
    virtual bool DragItem(DragRef inDrag, const EventRecord& inEvent, SInt32& outResult) = 0;
    /// Marks the drag's first item as sent by this view and runs the drag; 0 at once for a drag without items.
    OSStatus DragItem(DragRef inDrag, const EventRecord& inEvent, RgnHandle inDragRegion);
    virtual void TrackMouse(ControlPartCode& ioPart, Point inWhere, SInt32 inWhen, UInt16 inModifiers);
    virtual void TrackColumnResizer(Point inWhere, SInt32 inWhen, UInt16 inModifiers);
    /// Brings the selection in line with a marquee that moved from inLast to inCurrent.
    virtual void UpdateSelection(const UPoint32& inStart, const UPoint32& inLast, const UPoint32& inCurrent) = 0;

    IBrowser& Browser() const { return *fOwner; }
    /// The browser's client interface, or null without a browser.
    const IClientProxy* ClientProxy() const;
    BrowserItemID Root() const;

    bool HasColumnResizer() const { return fFlags.IsFlagOn(kHasColumnResizer); }
    bool HasVScrollBar() const { return fFlags.IsFlagOn(kHasVScrollBar); }
    bool HasHScrollBar() const { return fFlags.IsFlagOn(kHasHScrollBar); }
    bool LastClickValid() const { return fFlags.IsFlagOn(kLastClickValid); }
    void LastClickValid(bool inValid) { fFlags.SetFlag(kLastClickValid, inValid); }
    bool LiveScrolling() const { return fFlags.IsFlagOn(kLiveScrolling); }
    bool ClearingEditText() const { return fFlags.IsFlagOn(kClearingEditText); }
    void ClearingEditText(bool inClearing) { fFlags.SetFlag(kClearingEditText, inClearing); }
    bool AcceptContentDrops() const { return fFlags.IsFlagOn(kAcceptContentDrops); }
    void AcceptContentDrops(bool inAccept) { fFlags.SetFlag(kAcceptContentDrops, inAccept); }
    void HasHScrollBar(bool inHScroll);
    void HasVScrollBar(bool inVScroll);
    void HasColumnResizer(bool inHasColumnResizer);

    const UPoint32& GetScrollPosition() const { return fOffset; }
    const UPoint32& GetMaxScrollPosition() const { return fMaxOffset; }
    ControlRef GetScrollBarUserPane() const { return fScrollBarUserPane; }
    void SetScrollBarUserPane(ControlRef inPane) { fScrollBarUserPane = inPane; }
    /// The whole view.
    void GetBounds(Rect& outBounds) const { GetBounds(outBounds, kBrowserViewWholeViewPart); }
    Rect Bounds(UInt16 inPart) const;

    /// The scroll bar, made on first need.
    ControlRef AcquireScrollBar(WhichScrollBar inWhich);
    WhichScrollBar GetWhichScrollBar(ControlRef inScrollBar) const;
    void SetHScrollMaximum();
    void SetVScrollMaximum();
    void ResetScrollBarValueAndFrame(WhichScrollBar inWhich);
    /// In compositing mode, both scroll bars that the view has take their values and frames again.
    void ResetCompositedScrollBars();
    void ResetScrollBarUserPaneFrame();
    void CompositingModeChanged(bool inCompositing);

    /// Draws a part within an area (the part's bounds without one).
    void Draw(DwContextRef inContext, UInt16 inPart, RgnHandle inUpdateRgn);
    void DrawMarqueeAsNecessary(const TDeviceRenderer::Context& inContext);
    void DrawDragHiliteAsNecessary(const TDeviceRenderer::Context& inContext);
    /// The content area less the same area inset by 3, which the caller releases; null when it cannot be made.
    PxShapeRef CopyDragHiliteShape() const;
    /// Asks the client again whether the drag may drop on the root, and shows or hides the content highlight.
    void UpdateDragHilight(DragRef inDrag, bool inPassThrough);
    /// Port-based windows: paints the highlight again within an area that was just redrawn.
    void RepaintDragHilightWithinRegion(DragRef inDrag, RgnHandle inRegion);
    /// Composited windows: marks the highlight's band as needing display.
    void InvalidateDragHiliteRegion() const;

    /// Always 0. With inConstrain each coordinate is cut to the maximum; with inRedrawNow a port-based window is
    /// brought up to date at once.
    OSStatus SetScrollPosition(const UPoint32& inPosition, bool inRedrawNow, bool inConstrain);
    /// Scrolls by signed amounts (positive lowers the offset); they come back as the amounts really scrolled.
    void Scroll(SInt32& ioHoriz, SInt32& ioVert);
    /// The auto-scroll word for a mouse point, or 0.
    UInt32 AutoScrollView(Point inMousePt, bool inHScroll, bool inVScroll) const;
    /// One step of auto-scrolling; the distance scrolled goes to outOffset when it is given.
    void AutoScrollView(Point inMousePt, UInt32 inAutoScrollFlags, Point* outOffset);

    static void TrackScrollCallback(ControlRef inScrollBar, ControlPartCode inPart);
    static OSStatus ScrollBarEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inScrollBar);

    /// Tells the client at the end of the scope when the target changed meanwhile.
    class [[nodiscard]] NotifyTargetChange {
    public:
        explicit NotifyTargetChange(const TBrowserView& inView);

    private:
        NotifyTargetChangeWhenDone fNotifier;
    };

protected:
    UPoint32 fOffset {};
    UPoint32 fMaxOffset {};
    Flags_UInt16 fFlags;
    ControlRef fHScrollBar = nullptr;
    ControlRef fVScrollBar = nullptr;
    ControlRef fScrollBarUserPane;
    Rect fMarqueeRect {};
    NonOwningSharedPtr<IBrowser> fOwner;
    Boolean fDrawDragHilite = false;

    /// Tracks a marquee from the point until the mouse is released, keeping the selection in step with it; in a
    /// composited window only, where the view's drawing paints the marquee.
    void TrackSelection(Point inStart, bool inDrawMarquee, const Rect* inLimitRect, const UPoint32* inOffset);

public:
    /// The procedures of the general marquee loop, with the view as their data.
    static UInt32 ScrollSelection(Point inMousePt, void* inView);
    static void RefreshSelection(RgnHandle inRegion, void* inView);
    static Point UpdateSelection(
        const UPoint32& inStartPt, const UPoint32& inLastPt, UPoint32& ioCurrentPt, void* inView, UInt32 inScrollFlags);
    /// One step of a marquee: records the cell under the point, scrolls when due and follows the selection;
    /// answers the distance scrolled.
    Point UpdateSelectionStep(
        const UPoint32& inStartPt, const UPoint32& inLastPt, UPoint32& ioCurrentPt, UInt32 inScrollFlags);

protected:
private:
    void SetScrollMaximum(WhichScrollBar inWhich);
    void TrackScrollBar(Point inWhere);
    bool StartDrag(
        ControlPartCode& ioPart, Point inGlobal, SInt32 inWhen, UInt16 inModifiers, const TrackingResult& inResult);
};

using NonOwningSharedPtr_TBrowserView = NonOwningSharedPtr<TBrowserView>;

/// Shows a hidden scroll bar of a port-based view for the scope, loaded from the scroll space.
class [[nodiscard]] TScrollBarPrep {
public:
    TScrollBarPrep(TBrowserView& inView, ControlRef inScrollBar, const Rect& inScrollBarRect);
    TScrollBarPrep(const TScrollBarPrep&) = delete;
    ~TScrollBarPrep();

private:
    ControlRef fScrollBar;
    UInt8 fPreviouslyVisible;
};

/// Loads a scroll bar from the scroll space, which the bar's signed range holds moved by 0x80000000.
void SetScrollBarValues(TBrowserView::WhichScrollBar inWhich, ControlRef inControl, const Rect& inViewRect,
    const UPoint32& inViewOffset, const UPoint32& inMaxOffset);

/// What moves the unsigned scroll space into the scroll bar's signed range.
constexpr UInt32 kScrollValueBias = 0x80000000u;

/// The scroll-bar value that stands for a scroll offset, and back.
constexpr SInt32 ScrollValueOfOffset(UInt32 inOffset)
{
    return static_cast<SInt32>(inOffset + kScrollValueBias);
}

constexpr UInt32 OffsetOfScrollValue(SInt32 inValue)
{
    return static_cast<UInt32>(inValue) + kScrollValueBias;
}

/// The procedures through which the general marquee loop reaches its caller: the auto-scroll flags for a mouse
/// point, the redrawing of an area without the marquee, and one step of the selection (the distance scrolled).
using TrackSelectionScrollProc = UInt32 (*)(Point inMousePt, void* inData);
using TrackSelectionRefreshProc = void (*)(RgnHandle inRegion, void* inData);
using TrackSelectionUpdateProc = Point (*)(
    const UPoint32& inStartPt, const UPoint32& inLastPt, UPoint32& ioCurrentPt, void* inData, UInt32 inScrollFlags);

/// Tracks a marquee in the current port of a port-based window until the mouse is released, painting it
/// translucent over the content through two offscreen worlds. The refresh and update procedures are required.
void TrackSelection(Point inStartPtIn16Bit, bool inDrawMarquee, const Rect* inLimitRect, const Rect* inScrollRect,
    const UPoint32* inInitialOffset, TrackSelectionScrollProc inScrollProc, TrackSelectionRefreshProc inRefreshProc,
    TrackSelectionUpdateProc inUpdateProc, void* inData);

/// The flavour on the first item of a drag that a browser view started. Its data is the view's address, which is
/// only ever compared with a view's own and never followed.
inline constexpr FlavorType kDragSenderFlavor = 'from';
inline constexpr FlavorFlags kDragSenderFlavorFlags = flavorNotSaved;

/// The reference of the drag's first item; none for a drag without items, or for one whose first item cannot be had,
/// which is reported, with the whole report given or with the usual one.
std::optional<DragItemRef> FirstDragItem(DragRef inDrag, const char* inLookupReport);
std::optional<DragItemRef> FirstDragItem(DragRef inDrag);

/// The content highlight of a drag in a port-based window, painted straight onto the port over the saved pixels
/// under it and removed by putting them back. One drag at a time has one.
Boolean DragHasHilightNonCompositing(DragRef inDrag);
OSStatus ShowDragHilightNonCompositing(DragRef inDrag, RgnHandle inHiliteFrame, Boolean inInside);
OSStatus HideDragHilightNonCompositing(DragRef inDrag);
OSStatus UpdateDragHilightNonCompositing(DragRef inDrag, RgnHandle inUpdateRgn);
/// Around auto-scrolling: the band leaves the screen, follows each step, and comes back at the end.
OSStatus DragHilightPreScrollNonCompositing(DragRef inDrag);
OSStatus DragHilightScrollUpdateNonCompositing(DragRef inDrag);
OSStatus DragHilightPostScrollNonCompositing(DragRef inDrag);

/// The column resizer's image, made once and kept, with its size.
DwImageRef GetColumnResizerImage(float* outHeight, float* outWidth);

/// The view of a style: the list or the column view, or null for another style or one not built.
TBrowserView* NewBrowserView(IBrowser& inBrowser, DataBrowserViewStyle inStyle);
TBrowserView* NewListView(IBrowser& inBrowser);
TBrowserView* NewColumnView(IBrowser& inBrowser);

/// The pixel scroll of a port-based window, carrying the window's pending update area along.
void DBScrollWindowRect(
    WindowRef inWindow, const Rect& inBounds, SInt16 inHPixels, SInt16 inVPixels, RgnHandle ioUpdateRgn);
