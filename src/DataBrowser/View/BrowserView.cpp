// The browser view's parts: its scroll bars and their pane, the geometry and drawing of the frame's parts, hit
// testing, the cursor, and the data tags and message that every view style shares.
#include "DataBrowser/View/BrowserView.h"

#include "DataBrowser/Browser/BrowserRecords.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/DwGeometry.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/PxShape.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeCursors.h>
#include <Plexa/Views.h>
#include <Plexa/WindowPainting.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rect holds its coordinates as SInt16, so this is the largest edge a part's rectangle can have.
constexpr SInt32 kMax16Bit = 32767;
constexpr UInt32 kScrollValueBias = 0x80000000u;
constexpr ThemeBrush kCornerBrush = kThemeBrushWhite;
constexpr ThemeBrush kDragHiliteBrush = kThemeBrushDragHilite;
constexpr SInt16 kDragHiliteInset = 3;
constexpr SInt16 kSortEverythingContainer = kDataBrowserNoItem;

// A control and a view are the same object on this platform, so the cast only changes the type
// through which the view calls reach it.
PxViewRef ViewOf(ControlRef inControl)
{
    return reinterpret_cast<PxViewRef>(inControl);
}

// Works on the part codes as bit sets: bit 1 stands for the vertical bar and bit 2 for the
// horizontal one, so 3, 7 and 0xFFFF contain both.
bool HasPartBit(UInt16 inPart, UInt16 inBit)
{
    return (inPart & inBit) != 0;
}

// Covers 0xFFE1 to 0xFFE3 and leaves out 0xFFE0, the content-only part, which is never drawn.
bool IsScrolledContentPart(UInt16 inPart)
{
    return inPart >= kBrowserViewScrolledVerticalPart && inPart <= kBrowserViewScrolledBothPart;
}

// In a view smaller than its bars the subtractions in CalcBounds cross over: 10 pixels wide less a
// 15 pixel bar puts right 5 to the left of left. Pulling right and bottom back gives an empty
// rectangle, and no negative extent reaches the unsigned arithmetic of SetScrollMaximum.
void Normalize(Rect& ioRect)
{
    ioRect.right = std::max(ioRect.right, ioRect.left);
    ioRect.bottom = std::max(ioRect.bottom, ioRect.top);
}

// Cuts the upper end only. That is enough where a bar's width is added to a coordinate that
// already fits in 16 bits: 32760 + 15 becomes 32767 and does not wrap to a negative edge.
SInt16 Clamp16(SInt32 inValue)
{
    return static_cast<SInt16>(std::min(inValue, kMax16Bit));
}

}

// Switches the bars on through the setters, so that the browser's inset is adjusted along with the
// flags. The scroll maxima are left at 0, because they need ViewHeight and ViewWidth, which are
// pure virtual and can't be called while the base is being constructed.
TBrowserView::TBrowserView(IBrowser& inOwner, bool inHasHScroll, bool inHasVScroll, ControlRef inScrollBarUserPane)
    : fScrollBarUserPane(inScrollBarUserPane)
    , fOwner(&inOwner)
{
    PX_CHECK(fOwner != NULL);
    HasVScrollBar(inHasVScroll);
    HasHScrollBar(inHasHScroll);
    // In a port-based window the bars are made later, by the first drawing or hit test that needs
    // them.
    if (!Browser().CompositingEnabled())
        return;
    // The pane gets its frame before the bars are added to it as subviews.
    if (fScrollBarUserPane != nullptr)
        ResetScrollBarUserPaneFrame();
    if (HasVScrollBar())
        AcquireScrollBar(VScrollBar);
    if (HasHScrollBar())
        AcquireScrollBar(HScrollBar);
}

// Switching the bars off disposes of the controls, which carry this view's address as their
// reference, and takes their width out of the browser's inset again. The browser must therefore
// still be alive here.
TBrowserView::~TBrowserView()
{
    HasHScrollBar(false);
    HasVScrollBar(false);
    PX_CHECK(fHScrollBar == NULL);
    PX_CHECK(fVScrollBar == NULL);
}

// Unlike Browser(), which dereferences the owner, this can be called without one.
const IClientProxy* TBrowserView::ClientProxy() const
{
    return fOwner.Get();
}

BrowserItemID TBrowserView::Root() const
{
    return DataProxy().Root();
}

Rect TBrowserView::Bounds(UInt16 inPart) const
{
    Rect bounds {};
    GetBounds(bounds, inPart);
    return bounds;
}

// Keeps three things in step: the flag, the control and the bottom inset of the browser. The inset
// changes only when the flag does, so a repeated call with the same value adds nothing. Switching
// on creates no control here; AcquireScrollBar does that when one is needed.
void TBrowserView::HasHScrollBar(bool inHScroll)
{
    PX_CHECK_AS(fHScrollBar == nullptr || HasHScrollBar(), "HasHScrollBar()");
    if (inHScroll == HasHScrollBar())
        return;
    // The redraw is asked for while the flag is still set, because Bounds gives an empty rectangle
    // for a bar the view doesn't have. When a bar is switched on, the same reason puts the request
    // at the end.
    if (!inHScroll)
        SignalRedraw(kBrowserViewHScrollBarPart);
    fFlags.SetFlag(kHasHScrollBar, inHScroll);
    if (!inHScroll && fHScrollBar != nullptr) {
        // A handle that no longer names a control is only forgotten, not disposed of a second
        // time.
        if (IsValidControlHandle(fHScrollBar))
            DisposeControl(fHScrollBar);
        fHScrollBar = nullptr;
    }
    const SInt16 width = Browser().GetScrollBarWidthWithOverlap();
    Browser().ScrollBarInset().bottom += inHScroll ? width : -width;
    if (inHScroll)
        SignalRedraw(kBrowserViewHScrollBarPart);
}

// Mirrors HasHScrollBar, with the width going into the right inset.
void TBrowserView::HasVScrollBar(bool inVScroll)
{
    PX_CHECK_AS(fVScrollBar == nullptr || HasVScrollBar(), "HasVScrollBar()");
    if (inVScroll == HasVScrollBar())
        return;
    if (!inVScroll)
        SignalRedraw(kBrowserViewVScrollBarPart);
    // Past this point Bounds answers for the new state, so the old area must have been marked
    // already.
    fFlags.SetFlag(kHasVScrollBar, inVScroll);
    if (!inVScroll && fVScrollBar != nullptr) {
        if (IsValidControlHandle(fVScrollBar))
            DisposeControl(fVScrollBar);
        fVScrollBar = nullptr;
    }
    const SInt16 width = Browser().GetScrollBarWidthWithOverlap();
    Browser().ScrollBarInset().right += inVScroll ? width : -width;
    if (inVScroll)
        SignalRedraw(kBrowserViewVScrollBarPart);
}

void TBrowserView::HasColumnResizer(bool inHasColumnResizer)
{
    if (inHasColumnResizer == HasColumnResizer())
        return;
    // The resizer is expected to be switched on only. The browser's inset isn't touched, since
    // ScrollBarInset stops using it once this flag is set.
    PX_CHECK(inHasColumnResizer != false);
    fFlags.SetFlag(kHasColumnResizer, inHasColumnResizer);
}

// Counterpart of RemoveScrollBarBasedInsets. Both read the bar width at the time of the call, so
// around a change of that width the removal must come before it and the addition after it.
// Otherwise the difference would stay in the inset for good.
void TBrowserView::AddScrollBarBasedInsets()
{
    const SInt16 width = Browser().GetScrollBarWidthWithOverlap();
    if (HasHScrollBar())
        Browser().ScrollBarInset().bottom += width;
    if (HasVScrollBar())
        Browser().ScrollBarInset().right += width;
}

void TBrowserView::RemoveScrollBarBasedInsets()
{
    const SInt16 width = Browser().GetScrollBarWidthWithOverlap();
    if (HasHScrollBar())
        Browser().ScrollBarInset().bottom -= width;
    if (HasVScrollBar())
        Browser().ScrollBarInset().right -= width;
}

// With a column resizer the inset comes from the height of the resizer's image less the overlap,
// and the values kept in the browser are passed over. A fractional height is cut to whole pixels
// before the subtraction.
Rect TBrowserView::ScrollBarInset() const
{
    if (!HasColumnResizer())
        return Browser().ScrollBarInset();
    float height = 0;
    float width = 0;
    GetColumnResizerImage(&height, &width);
    const SInt16 overlap = Browser().GetScrollBarOverlap();
    return MakeRect(0, static_cast<SInt16>(-overlap), 0, static_cast<SInt16>(static_cast<SInt32>(height) - overlap));
}

// Starts from the browser's whole rectangle and lets the virtual CalcBounds reduce it to the part.
// An override of CalcBounds thereby also changes what Bounds, drawing, redraw requests and hit
// testing use.
void TBrowserView::GetBounds(Rect& outBounds, UInt16 inPart) const
{
    Browser().GetBounds(outBounds);
    CalcBounds(inPart, outBounds);
}

// Turns the rectangle passed in into that of the part, so the result depends on what the caller
// put there. Most parts expect the whole view; the whole-content part expects a content rectangle
// and enlarges it.
void TBrowserView::CalcBounds(UInt16 inPart, Rect& ioBounds) const
{
    const SInt16 width = Browser().GetScrollBarWidthWithOverlap();
    const SInt16 overlap = Browser().GetScrollBarOverlap();
    const Rect inset = ScrollBarInset();
    switch (inPart) {
    case kBrowserViewNoPart: ioBounds = Rect {}; break;
    case kBrowserViewWholeViewPart:
    case kBrowserViewEntireControlPart: break;
    case kBrowserViewVScrollBarPart:
        if (!HasVScrollBar()) {
            ioBounds = Rect {};
            break;
        }
        // With right at 200, a width of 15 and an overlap of 1, left becomes 186. The outset by
        // the overlap then gives 185 to 201: the bar starts exactly where the content ends and
        // reaches one pixel over the outer edge.
        ioBounds.left = static_cast<SInt16>(ioBounds.right - width + overlap);
        ioBounds.top = static_cast<SInt16>(ioBounds.top + inset.top);
        // The bottom inset holds the horizontal bar's width, which keeps this bar out of the
        // corner when both are present.
        ioBounds.bottom = static_cast<SInt16>(ioBounds.bottom - inset.bottom);
        InsetRect(&ioBounds, static_cast<SInt16>(-overlap), static_cast<SInt16>(-overlap));
        break;
    case kBrowserViewHScrollBarPart:
        if (!HasHScrollBar()) {
            ioBounds = Rect {};
            break;
        }
        ioBounds.top = static_cast<SInt16>(ioBounds.bottom - width + overlap);
        ioBounds.left = static_cast<SInt16>(ioBounds.left + inset.left);
        ioBounds.right = static_cast<SInt16>(ioBounds.right - inset.right);
        InsetRect(&ioBounds, static_cast<SInt16>(-overlap), static_cast<SInt16>(-overlap));
        break;
    case kBrowserViewContentPart:
    case kBrowserViewContentOnlyPart:
    case kBrowserViewScrolledBothPart:
    case kBrowserViewScrolledHorizontalPart:
    case kBrowserViewScrolledVerticalPart:
        if (HasVScrollBar())
            ioBounds.right = static_cast<SInt16>(ioBounds.right - width);
        if (HasHScrollBar())
            ioBounds.bottom = static_cast<SInt16>(ioBounds.bottom - width);
        break;
    // Runs the other way from the content parts: the bars' widths are added, so content 300 wide
    // beside a 15 pixel bar becomes 315.
    case kBrowserViewWholeContentPart:
        if (HasVScrollBar())
            ioBounds.right = Clamp16(ioBounds.right + width);
        if (HasHScrollBar())
            ioBounds.bottom = Clamp16(ioBounds.bottom + width);
        break;
    case kBrowserViewCornerPart:
        if (HasColumnResizer()) {
            float height = 0;
            float resizerWidth = 0;
            GetColumnResizerImage(&height, &resizerWidth);
            ioBounds.top = static_cast<SInt16>(ioBounds.bottom - static_cast<SInt32>(height));
            ioBounds.left = static_cast<SInt16>(ioBounds.right - static_cast<SInt32>(resizerWidth));
            break;
        }
        // Starts from an empty rectangle at the bottom right and grows it only along a side whose
        // inset has room for a bar. With a single bar one dimension stays 0, and DrawView then
        // skips the corner as empty.
        ioBounds.top = ioBounds.bottom;
        ioBounds.left = ioBounds.right;
        if (width <= inset.right)
            ioBounds.left = static_cast<SInt16>(ioBounds.left - width);
        if (width <= inset.bottom)
            ioBounds.top = static_cast<SInt16>(ioBounds.top - width);
        break;
    default: PX_CHECK_MESSAGE(false, "", "Invalid part code"); break;
    }
    Normalize(ioBounds);
}

// Answers for the whole view or the content meta part; for other parts the region is left as it
// was. The cast is needed because a negative part code would never equal the unsigned inPart.
OSStatus TBrowserView::CalcRegion(RgnHandle ioRegion, UInt16 inPart) const
{
    if (inPart != kBrowserViewWholeViewPart && inPart != static_cast<UInt16>(kControlContentMetaPart))
        return kInvalidPartCodeErr;
    Rect bounds {};
    Browser().GetBounds(bounds);
    if (Browser().HasFrame()) {
        // The frame lies outside the bounds, so the region grows by its thickness, which depends
        // on whether the browser has the focus.
        const auto frame = static_cast<SInt16>(Browser().Focused() ? FrameBoxSize() : ListBoxFrameSize());
        InsetRect(&bounds, static_cast<SInt16>(-frame), static_cast<SInt16>(-frame));
    }
    RectRgn(ioRegion, &bounds);
    return noErr;
}

// Both rectangles are ignored and the bounds are read from the browser, which must hold the new
// ones by now. The pane moves first, because in compositing mode the bars' frames are converted
// into its coordinates.
void TBrowserView::SetBounds(const Rect&, const Rect&)
{
    if (fScrollBarUserPane != nullptr)
        ResetScrollBarUserPaneFrame();
    SetVScrollMaximum();
    SetHScrollMaximum();
}

void TBrowserView::ResetScrollBarUserPaneFrame()
{
    if (!PX_CHECK(fScrollBarUserPane))
        return;
    Rect bounds {};
    Browser().GetBounds(bounds);
    const PxRect frame = ToPxRect(bounds);
    PxViewSetFrame(ViewOf(fScrollBarUserPane), &frame);
}

void TBrowserView::SignalRedraw(UInt16 inPart)
{
    if (!Browser().Visible())
        return;
    // The two bars have no common rectangle in CalcBounds, so each is marked separately.
    if (inPart == kBrowserViewScrollBarsPart) {
        SignalRedraw(kBrowserViewVScrollBarPart);
        SignalRedraw(kBrowserViewHScrollBarPart);
        return;
    }
    Browser().InvalidateRect(Bounds(inPart));
}

// The member is set only after creation and setup, so after a failed creation the caller gets null
// and the next call tries again. The bar starts with an empty rectangle and zero values;
// ResetScrollBarValueAndFrame or TScrollBarPrep fills them in.
ControlRef TBrowserView::AcquireScrollBar(WhichScrollBar inWhich)
{
    ControlRef& bar = inWhich == HScrollBar ? fHScrollBar : fVScrollBar;
    if (bar != nullptr)
        return bar;
    const Rect none {};
    const bool compositing = Browser().CompositingEnabled();
    ControlRef created = nullptr;
    if (PX_VERIFY(CreateScrollBarControl(Browser().GetWindow(), &none, 0, 0, 0, 0, true,
            compositing ? &TBrowserView::TrackScrollCallback : nullptr, &created))
        != noErr)
        return nullptr;
    if (compositing) {
        const EventTypeSpec track { kEventClassControl, kEventControlTrack };
        PX_VERIFY(InstallEventHandler(
            GetControlEventTarget(created), &TBrowserView::ScrollBarEventHandler, 1, &track, created, nullptr));
    } else {
        // Port-based bars stay hidden except while a TScrollBarPrep is in scope.
        SetControlVisibility(created, false, false);
    }
    // The callbacks are static and are handed the bar, so the bar carries the view's address.
    SetControlReference(created, reinterpret_cast<PxRefCon>(this));
    const ControlRef parent = fScrollBarUserPane != nullptr ? fScrollBarUserPane : Browser().GetControlRef();
    PX_VERIFY(PxViewAddSubview(ViewOf(parent), ViewOf(created)));
    bar = created;
    return bar;
}

// Any control other than the horizontal bar is answered as the vertical one, so callers must pass
// a bar of this view.
TBrowserView::WhichScrollBar TBrowserView::GetWhichScrollBar(ControlRef inScrollBar) const
{
    if (inScrollBar == fHScrollBar) {
        PX_CHECK(HasHScrollBar());
        return HScrollBar;
    }
    PX_CHECK(HasVScrollBar());
    return VScrollBar;
}

void SetScrollBarValues(TBrowserView::WhichScrollBar inWhich, ControlRef inControl, const Rect& inViewRect,
    const UPoint32& inViewOffset, const UPoint32& inMaxOffset)
{
    SInt32 maximum = 0;
    SInt32 value = 0;
    SInt32 viewSize = 0;
    SInt32 minimum = 0;
    switch (inWhich) {
    case TBrowserView::VScrollBar:
        // Offsets use the full unsigned range and control values are signed, so offset 0 becomes
        // -2147483648 and offset 100 becomes -2147483548. All three values must go through the
        // same conversion.
        minimum = ScrollValueOfOffset(0);
        maximum = ScrollValueOfOffset(inMaxOffset.v);
        value = ScrollValueOfOffset(inViewOffset.v);
        viewSize = RectHeight(inViewRect);
        break;
    case TBrowserView::HScrollBar:
        minimum = ScrollValueOfOffset(0);
        maximum = ScrollValueOfOffset(inMaxOffset.h);
        value = ScrollValueOfOffset(inViewOffset.h);
        viewSize = RectWidth(inViewRect);
        break;
    default: PX_CHECK_MESSAGE(false, "", "Bogus scrollbar constant"); break;
    }
    // The range goes in before the value, because a control pins its value to the limits it has at
    // that moment.
    SetControl32BitMinimum(inControl, minimum);
    SetControl32BitMaximum(inControl, maximum);
    SetControl32BitValue(inControl, value);
    SetControlViewSize(inControl, viewSize);
}

// Works out the largest offset from the view's size and the visible extent. Without the bar in
// question, offset and maximum stay as they are.
void TBrowserView::SetScrollMaximum(WhichScrollBar inWhich)
{
    const bool vertical = inWhich == VScrollBar;
    if (!(vertical ? HasVScrollBar() : HasHScrollBar()))
        return;
    const Rect content = Bounds(kBrowserViewContentPart);
    UInt32& offset = vertical ? fOffset.v : fOffset.h;
    UInt32& maximum = vertical ? fMaxOffset.v : fMaxOffset.h;
    const UInt32 oldOffset = offset;
    const UInt32 oldMaximum = maximum;
    const UInt32 visible = static_cast<UInt32>(vertical ? RectHeight(content) : RectWidth(content));
    // Size counts at least as far as the view is scrolled now, so content that shrinks doesn't
    // make the view jump. With 200 visible, offset 500 and a view height of 400, reach is 700 and
    // the maximum stays 500. An unsigned sum that wraps shows up as smaller than visible and is
    // replaced by the limit.
    const UInt32 reach = visible + offset < visible ? kMaxScrollCoordinate : visible + offset;
    const UInt32 size = std::max(vertical ? ViewHeight() : ViewWidth(), reach);
    maximum = size > visible ? size - visible : 0;
    // Has an effect only when reach was cut to the limit; otherwise the maximum is at least the
    // offset already.
    offset = std::min(offset, maximum);
    // A composited bar is reset even when the numbers are unchanged, since its frame may have to
    // follow new bounds. A port-based bar takes its values when it is drawn, so a redraw on change
    // is enough.
    if (Browser().CompositingEnabled())
        ResetScrollBarValueAndFrame(inWhich);
    else if (offset != oldOffset || maximum != oldMaximum)
        SignalRedraw(vertical ? kBrowserViewVScrollBarPart : kBrowserViewHScrollBarPart);
}

void TBrowserView::SetVScrollMaximum()
{
    SetScrollMaximum(VScrollBar);
}

void TBrowserView::SetHScrollMaximum()
{
    SetScrollMaximum(HScrollBar);
}

// The maximum depends on the offset, so a changed offset needs it worked out again: with 200
// visible and a view height of 400, going from offset 500 to 100 lowers the maximum from 500 to
// 200.
void TBrowserView::PostHScrollUpdate()
{
    SetHScrollMaximum();
}

void TBrowserView::PostVScrollUpdate()
{
    SetVScrollMaximum();
}

void TBrowserView::ResetCompositedScrollBars()
{
    if (!Browser().CompositingEnabled())
        return;
    if (HasHScrollBar())
        ResetScrollBarValueAndFrame(HScrollBar);
    if (HasVScrollBar())
        ResetScrollBarValueAndFrame(VScrollBar);
}

void TBrowserView::ResetScrollBarValueAndFrame(WhichScrollBar inWhich)
{
    PX_CHECK(Browser().CompositingEnabled());
    const ControlRef bar = AcquireScrollBar(inWhich);
    if (bar == nullptr || !IsValidControlHandle(bar))
        return;
    SetScrollBarValues(inWhich, bar, Bounds(kBrowserViewContentPart), fOffset, fMaxOffset);
    PxRect frame = ToPxRect(Bounds(inWhich == VScrollBar ? kBrowserViewVScrollBarPart : kBrowserViewHScrollBarPart));
    // Bounds are in the browser control's coordinates, while a view's frame is in its parent's.
    // Without a pane the browser control is the parent and nothing needs converting.
    if (fScrollBarUserPane != nullptr)
        PxViewConvertRect(&frame, ViewOf(Browser().GetControlRef()), ViewOf(fScrollBarUserPane));
    PxViewSetFrame(ViewOf(bar), &frame);
}

TScrollBarPrep::TScrollBarPrep(TBrowserView& inView, ControlRef inScrollBar, const Rect& inScrollBarRect)
    : fScrollBar(inScrollBar)
    , fPreviouslyVisible(0)
{
    PX_CHECK(fScrollBar != NULL);
    PX_CHECK_AS(!inView.Browser().CompositingEnabled(), "not view->Browser().CompositingEnabled()");
    if (fScrollBar == nullptr)
        return;
    fPreviouslyVisible = IsControlVisible(fScrollBar) ? 1 : 0;
    // A bar that is already visible is left alone here and by the destructor, so a nested scope
    // neither reloads it nor hides it too early.
    if (fPreviouslyVisible != 0)
        return;
    SetScrollBarValues(inView.GetWhichScrollBar(fScrollBar), fScrollBar, inView.Bounds(kBrowserViewContentPart),
        inView.GetScrollPosition(), inView.GetMaxScrollPosition());
    if (inView.Browser().Active())
        ActivateControl(fScrollBar);
    else
        DeactivateControl(fScrollBar);
    const PxRect frame = ToPxRect(inScrollBarRect);
    PxViewSetFrame(ViewOf(fScrollBar), &frame);
    // Shown without drawing, and only after values, active state and frame are set; the caller
    // decides whether it gets drawn.
    SetControlVisibility(fScrollBar, true, false);
}

TScrollBarPrep::~TScrollBarPrep()
{
    // The bar is checked again because it may have been disposed of during the scope.
    if (fScrollBar != nullptr && fPreviouslyVisible == 0 && IsValidControlHandle(fScrollBar))
        SetControlVisibility(fScrollBar, false, false);
}

// Sets up font, pen and clipping area, then paints from back to front: the view's parts, the
// marquee, the drag highlight and last the frame. The saved font and colour states are restored at
// the end of the scope.
void TBrowserView::Draw(DwContextRef inContext, UInt16 inPart, RgnHandle inUpdateRgn)
{
    const bool compositing = Browser().CompositingEnabled();
    PX_CHECK_MESSAGE(inContext != nullptr || !compositing, "!Browser().CompositingEnabled()",
        "Uh oh. Somebody called TBrowserView::Draw without a context in compositing mode. That's bad!");
    const StSaveFontState font;
    SetUpControlFontStyle(&Browser().FontStyle());
    const StSaveColorPenState colors;
    TRegion ownArea;
    RgnHandle area = inUpdateRgn;
    if (area == nullptr) {
        Rect bounds = Bounds(inPart);
        if (inPart == kBrowserViewWholeViewPart && Browser().HasFrame()) {
            const auto frame = static_cast<SInt16>(FrameBoxSize());
            // The frame is drawn outside the bounds, so the area must grow for the frame not to be
            // cut off.
            InsetRect(&bounds, static_cast<SInt16>(-frame), static_cast<SInt16>(-frame));
        }
        ownArea = bounds;
        area = ownArea;
    }
    Rect constraint {};
    if (!compositing && GetDrawConstrainRect(&constraint)) {
        const TRegion limit(constraint);
        // The area is narrowed in place, so a region passed in by the caller is changed too.
        SectRgn(area, limit, area);
    }
    CGrafPtr port = nullptr;
    GetPort(reinterpret_cast<GrafPtr*>(&port));
    const TDeviceRenderer::Context context(compositing, inContext, area, port, false);
    colors.Normalize();
    DrawView(inPart, context);
    DrawMarqueeAsNecessary(context);
    DrawDragHiliteAsNecessary(context);
    Browser().DrawFrame(context);
}

// Draws the scroll bars and the corner; content is left to the overriding view. Combined parts are
// split by calling this method again for each piece.
void TBrowserView::DrawView(UInt16 inPart, const TDeviceRenderer::Context& inContext)
{
    switch (inPart) {
    case kBrowserViewNoPart:
    case kBrowserViewContentPart: return;
    case kBrowserViewVScrollBarPart:
    case kBrowserViewHScrollBarPart: {
        const bool vertical = inPart == kBrowserViewVScrollBarPart;
        // In compositing mode the bars are subviews and draw themselves.
        if (!(vertical ? HasVScrollBar() : HasHScrollBar()) || Browser().CompositingEnabled())
            return;
        const Rect bounds = Bounds(inPart);
        if (!inContext.RectInUpdateRgn(bounds))
            return;
        // The bar is about to be painted, so its area leaves the window's pending update region
        // and isn't drawn a second time.
        ValidWindowRect(Browser().GetWindow(), &bounds);
        const ControlRef bar = AcquireScrollBar(vertical ? VScrollBar : HScrollBar);
        if (bar == nullptr)
            return;
        const TScrollBarPrep prepared(*this, bar, bounds);
        DrawControlInCurrentPort(bar);
        return;
    }
    case kBrowserViewCornerPart: {
        const Rect bounds = Bounds(kBrowserViewCornerPart);
        if (EmptyRect(&bounds))
            return;
        if (!Browser().CompositingEnabled())
            ValidWindowRect(Browser().GetWindow(), &bounds);
        if (!HasColumnResizer()) {
            PxThemeSetFill(kCornerBrush, nullptr, inContext.dwsContext(), kPxThemeOrientationNormal);
            const PxRect area = ToPxRect(bounds);
            DwContextFillRect(inContext.dwsContext(), area);
            return;
        }
        float height = 0;
        float width = 0;
        const DwImageRef resizer = GetColumnResizerImage(&height, &width);
        if (!PX_CHECK(resizer != NULL))
            return;
        const PxRect area { { bounds.right - width, bounds.bottom - height }, { width, height } };
        DwContextDrawImage(inContext.dwsContext(), area, resizer);
        return;
    }
    default:
        if (inPart == kBrowserViewScrollBarsPart || inPart == kBrowserViewEntireControlPart
            || inPart == kBrowserViewWholeViewPart || IsScrolledContentPart(inPart)) {
            DrawView(kBrowserViewCornerPart, inContext);
            // The low bits of the scrolled parts choose the bar: 0xFFE2 redraws the horizontal
            // one, 0xFFE1 the vertical one and 0xFFE3 both.
            if (HasPartBit(inPart, kBrowserViewHScrollBarPart))
                DrawView(kBrowserViewHScrollBarPart, inContext);
            if (HasPartBit(inPart, kBrowserViewVScrollBarPart))
                DrawView(kBrowserViewVScrollBarPart, inContext);
            return;
        }
        PX_CHECK_MESSAGE(false, "", "Invalid part code");
        return;
    }
}

void TBrowserView::DrawMarqueeAsNecessary(const TDeviceRenderer::Context& inContext)
{
    // An empty rectangle means that no marquee is being tracked.
    if (EmptyRect(&fMarqueeRect))
        return;
    PX_CHECK(Browser().CompositingEnabled());
    const Rect content = Bounds(kBrowserViewContentPart);
    // Limits drawing to the content until the end of the scope, so that a marquee dragged beyond
    // it doesn't paint over the bars.
    const TClipRegionIntersector clip(inContext.port(), &content, inContext.dwsContext());
    const PxRect marquee = ToPxRect(fMarqueeRect);
    _PxThemeDrawSelectionMarquee(&marquee, inContext.dwsContext(), kPxThemeOrientationNormal);
}

PxShapeRef TBrowserView::CopyDragHiliteShape() const
{
    const PxRect outer = ToPxRect(Bounds(kBrowserViewContentOnlyPart));
    const PxRect hole = DwRectInset(outer, kDragHiliteInset, kDragHiliteInset);
    auto outerShape = Adopted(PxShapeCreateWithRect(&outer));
    const auto holeShape = Adopted(PxShapeCreateWithRect(&hole));
    if (outerShape == nullptr || holeShape == nullptr)
        return nullptr;
    // In an area too small to leave a hole the whole area is the highlight. Leak hands the
    // reference to the caller, who releases the shape in either case.
    if (PxShapeIsEmpty(holeShape))
        return outerShape.Leak();
    return PxShapeCreateDifference(outerShape, holeShape);
}

void TBrowserView::DrawDragHiliteAsNecessary(const TDeviceRenderer::Context& inContext)
{
    if (!fDrawDragHilite)
        return;
    PX_CHECK(Browser().CompositingEnabled());
    PxShapeRef shape = CopyDragHiliteShape();
    if (!PX_CHECK_AS(shape != nullptr, "shape != NULL", nullptr, "CantCopyDragHiliteShape"))
        return;
    const DwContextRef context = inContext.dwsContext();
    // Fill and path are set on a context that others go on drawing with, so its state is saved
    // here and restored after the fill.
    DwContextSaveGState(context);
    PxThemeSetFill(kDragHiliteBrush, nullptr, context, kPxThemeOrientationNormal);
    PxShapeReplacePathInDwContext(shape, context);
    DwContextFillPath(context);
    DwContextRestoreGState(context);
    KyRelease(shape);
}

ControlPartCode TBrowserView::HitTest(Point inWhere, UInt16) const
{
    const Rect content = Bounds(kBrowserViewContentPart);
    if (PtInRect(inWhere, &content)) {
        // The edit field lies within the content, so it must be tested before the general content
        // answer.
        if (Browser().EditingText()) {
            Rect field {};
            GetControlBounds(Browser().EditText(), &field);
            if (PtInRect(inWhere, &field))
                return kBrowserViewEditTextPart;
        }
        return kBrowserViewContentHitPart;
    }
    if (!Browser().CompositingEnabled()) {
        // A bar may have to be created here, which changes the view although hit testing is const.
        auto* self = const_cast<TBrowserView*>(this);
        for (const WhichScrollBar which : { VScrollBar, HScrollBar }) {
            if (!(which == VScrollBar ? HasVScrollBar() : HasHScrollBar()))
                continue;
            const ControlRef bar = self->AcquireScrollBar(which);
            if (bar == nullptr)
                continue;
            // A hidden control reports no part, so the bar is shown, without drawing, while
            // TestControl asks it. It is hidden again at the end of each pass or on return.
            const TScrollBarPrep prepared(
                *self, bar, Bounds(which == VScrollBar ? kBrowserViewVScrollBarPart : kBrowserViewHScrollBarPart));
            if (const ControlPartCode part = TestControl(bar, inWhere); part != kControlNoPart)
                return part;
        }
    }
    if (HasColumnResizer()) {
        const Rect resizer = Bounds(kBrowserViewCornerPart);
        if (PtInRect(inWhere, &resizer))
            return kBrowserViewColumnResizerHitPart;
    }
    return kControlNoPart;
}

// The part is stored even when the answer is false, so the caller can choose another cursor
// without a second hit test.
bool TBrowserView::SetCursor(Point inWhere, UInt16 inModifiers, ControlPartCode& outPart) const
{
    outPart = HitTest(inWhere, inModifiers);
    if (outPart != kBrowserViewEditTextPart)
        return false;
    PX_CHECK(Browser().EditingText());
    SetThemeCursor(kThemeIBeamCursor);
    return true;
}

void TBrowserView::ActiveStateChanged(bool inActive)
{
    // Port-based bars take over the active state only when TScrollBarPrep prepares them, so they
    // have to be drawn again.
    if (!Browser().CompositingEnabled())
        SignalRedraw(kBrowserViewScrollBarsPart);
    if (!inActive)
        CancelEditSession(false);
}

bool TBrowserView::GetDrawConstrainRect(Rect*) const
{
    return false;
}

void TBrowserView::AttributesChanged(UInt32, UInt32) { }

void TBrowserView::ScrollPositionChanged(bool, bool) { }

void TBrowserView::HelpContent(Point, HelpContentRequest&) const { }

SInt16 TBrowserView::GetMetricDefaultValue(UInt32) const
{
    return 0;
}

void TBrowserView::MetricValueChanged(UInt32) { }

bool TBrowserView::CanTypeSelect() const
{
    return false;
}

bool TBrowserView::TypeSelect(KyStringRef)
{
    return false;
}

// This result lets the event go on to the next handler.
OSStatus TBrowserView::HandleAccessibilityEvent(EventHandlerCallRef, EventRef)
{
    return eventNotHandledErr;
}

OSStatus TBrowserView::GetItemInfoForAXUIElement(AXUIElementRef, UInt32, DataBrowserAccessibilityItemInfo&) const
{
    return errDataBrowserItemNotFound;
}

AXUIElementRef TBrowserView::CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo&) const
{
    return nullptr;
}

AXUIElementRef TBrowserView::CopyAXUIElementRefForFocus() const
{
    return nullptr;
}

OSStatus TBrowserView::SendMessage(SInt32 inMessage, void*)
{
    if (inMessage != kDataBrowserSortPropertyChangedMsg)
        return kMessageNotSupportedErr;
    Browser().SortItems(kSortEverythingContainer, true);
    return noErr;
}

OSStatus TBrowserView::SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer)
{
    if (inPart != kControlNoPart)
        return kDataNotSupportedErr;
    switch (inTag) {
    case kDataBrowserHasScrollBarsTag: {
        const auto* pair = RecordIn<const BooleanPairRec>(inSize, inBuffer);
        if (pair == nullptr || pair->p.arg1 == nullptr || pair->p.arg2 == nullptr)
            return paramErr;
        // The first flag of the pair is the horizontal bar and the second the vertical one. Both
        // pointers are required for setting, while GetData accepts either as null.
        HasHScrollBar(*pair->p.arg1 != 0);
        HasVScrollBar(*pair->p.arg2 != 0);
        // Each bar's length depends on whether the other one is there, so both get new frames once
        // both flags are set.
        ResetCompositedScrollBars();
        return noErr;
    }
    case kDataBrowserScrollPositionTag: {
        // The size must match exactly. The copy through memcpy is needed because a char buffer
        // needn't be aligned for UPoint32.
        if (inSize != static_cast<Size>(sizeof(UPoint32)))
            return paramErr;
        UPoint32 position {};
        std::memcpy(&position, inBuffer, sizeof(position));
        // The position isn't cut to the maximum, so an offset beyond the present content is
        // accepted.
        return SetScrollPosition(position, false, false);
    }
    default: return kDataNotSupportedErr;
    }
}

OSStatus TBrowserView::GetData(
    ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize)
{
    if (inPart != kControlNoPart)
        return kDataNotSupportedErr;
    switch (inTag) {
    case kDataBrowserHasScrollBarsTag: {
        // The buffer is read as well as answered through: it brings two pointers, and the results
        // go to where they point. The actual size isn't reported for this tag.
        const auto* pair = RecordIn<const BooleanPairRec>(inSize, outBuffer);
        if (pair == nullptr)
            return paramErr;
        if (pair->p.arg1 != nullptr)
            *pair->p.arg1 = HasHScrollBar();
        if (pair->p.arg2 != nullptr)
            *pair->p.arg2 = HasVScrollBar();
        return noErr;
    }
    case kDataBrowserScrollPositionTag:
        if (inSize != static_cast<Size>(sizeof(UPoint32)))
            return paramErr;
        std::memcpy(outBuffer, &fOffset, sizeof(fOffset));
        if (outActualSize != nullptr)
            *outActualSize = sizeof(UPoint32);
        return noErr;
    default: return kDataNotSupportedErr;
    }
}

// The client proxy is dereferenced at once, so the view must have its browser when this object is
// made.
TBrowserView::NotifyTargetChange::NotifyTargetChange(const TBrowserView& inView)
    : fNotifier(*inView.ClientProxy(), inView.DataProxy())
{
}
