// The two views of a menu's window that lie behind the items: the root, and the content with its scroll arrows.

#include "Menus/Source/Views/PxMenuWindowView.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Menus/Source/Tracking/OpenMenuView.h"
#include "Menus/Source/Views/PxMenuView.h"
#include "Windows/Definitions/StandardDefinitions.h"

namespace {

// Builds the two nested views behind a menu's items and keeps the scroll arrows in step with the
// scroll position. The root clears its bounds, stretches the content view over them and answers
// for the window's shape from the theme's background. The content view draws that background and
// lays the items view inside the measured frame. Both get their menu from the construct event, so
// that parameter has to be set before they are created. A scroll request to the items view first
// passes through the content view's handler, which may change its origin and the layout.
constexpr EventTypeSpec kScrollTo { kEventClassScrollable, kEventScrollableScrollTo };

/// The theme's background of a menu rectangle. A failure is reported; the theme may still give the part of the shape
/// that it made.
OSStatus CopyBackgroundShape(const PxRect& inMenuRect, const _PxThemeMenuDrawInfo& inInfo, Ref<PxShapeRef>& outShape)
{
    return PX_VERIFY(PxThemeGetMenuBackgroundShape(
        &inMenuRect, reinterpret_cast<const PxThemeMenuDrawInfo*>(&inInfo), outShape.Out()));
}

/// Measures the theme's frame around a rectangle along which the callout fits; nothing when the theme's shape cannot
/// be had.
std::optional<PxViewFrameMetrics> GetGenericFrameMetrics(MenuRef inMenu)
{
    constexpr float kTestLength = 100;
    constexpr float kRoomBesideCallout = 30;
    const _PxThemeMenuDrawInfo info = MenuDrawInfoOf(inMenu);
    // The side along which the callout lies is made long enough for it; the other keeps the test length.
    const float alongCallout = info.calloutOffset + kRoomBesideCallout;
    const bool onSide = info.calloutLocation == kMenuCalloutLeft || info.calloutLocation == kMenuCalloutRight;
    const bool onEnd = info.calloutLocation == kMenuCalloutTop || info.calloutLocation == kMenuCalloutBottom;
    // With the callout on the left at offset 200, the test rectangle is 100 wide and 230 high;
    // with it on top, 230 wide and 100 high. Without a callout both sides are 100.
    const PxRect test =
        DwRectMake(kTestLength, kTestLength, onEnd ? alongCallout : kTestLength, onSide ? alongCallout : kTestLength);
    // A shape that the theme could not finish would measure a frame that is not there, and the view keeps its
    // measure for life.
    Ref<PxShapeRef> shape;
    if (CopyBackgroundShape(test, info, shape) != noErr || shape == nullptr)
        return std::nullopt;
    // Starting from the test rectangle means that bounds left unwritten give four zero margins
    // instead of garbage.
    PxRect outer = test;
    PxShapeGetBounds(shape, &outer);
    // The order is top, left, bottom, right. The test rectangle spans 100 to 200 down the page; an
    // outer shape from 94 to 204 gives 6 at the top and 4 at the bottom.
    return PxViewFrameMetrics { test.origin.y - outer.origin.y, test.origin.x - outer.origin.x,
        DwRectGetMaxY(outer) - DwRectGetMaxY(test), DwRectGetMaxX(outer) - DwRectGetMaxX(test) };
}

/// A menu that shrinks needs nothing drawn here: the items view repaints the edge of the frame that it leaves.
void InvalidateAddedArea(PxView& ioView, const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    // When the cheaper way reports that it could not do the work, the whole view is drawn again.
    if (!ioView.InvalidateForSizeChangeOptimally(inOldBounds, inNewBounds))
        ioView.Invalidate();
}

float ArrowHeight()
{
    // An arrow takes the height of a plain item: with ascent 12, descent 3, leading 1 and 2 extra
    // it is 18. The first call measures it, and later calls return the same number.
    static const float sHeight = [] {
        FontInfo font {};
        SInt16 extraHeight = 0, extraWidth = 0;
        GetThemeFontInfo(kThemeMenuItemFont, GetApplicationTextEncoding(), kThemeStateActive, &font);
        GetThemeMenuItemExtra(kThemeMenuItemPlain, &extraHeight, &extraWidth);
        return font.ascent + font.descent + font.leading + extraHeight;
    }();
    return sHeight;
}

OSStatus CreateViewForMenu(KyStringRef inClassID, MenuRef inMenu, const char* inEventLabel, ControlRef* outView)
{
    // The lambda puts the menu into the construct event, where the Initialize methods of both
    // views look for it.
    return CreateFrameView(
        inClassID, outView, [=](EventRef ioEvent) { SetParam(ioEvent, kEventParamMenuRef, inMenu); }, inEventLabel);
}

// Draws the menu's background and arrows and places the items view between them. The arrow flags
// describe the layout last applied, and CorrectOrigin compares against them to see what a scroll
// changes.
class PxMenuContentView : public PxContentView {
public:
    explicit PxMenuContentView(PxObjectRef inRef)
        : PxContentView(inRef)
    {
        ActivateInterface(kSubviewTracking);
        ActivateInterface(kSubviewAddRemove);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxMenuContentView, PxView>(KYSTR("orvel.PxMenuContentView"));
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kKind }; }
    /// Where the bottom arrow was is drawn again too.
    void InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds) override
    {
        // The strip under the old bottom arrow counts as newly added. With an arrow of 18, a view
        // that grows from 200 to 300 is treated as if it had been 182 high.
        PxRect old = inOldBounds;
        if (fBottomArrow)
            old.size.height = std::max(old.size.height - ArrowHeight(), 0.0f);
        InvalidateAddedArea(*this, old, inNewBounds);
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxMenuContentView\n");
        PxContentView::PrintDebugInfo(ioLog);
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        PX_TRY(PxView::Initialize(inEvent), "CantInitPxContentView");
        fMenu = GetParamOrZero<MenuRef>(inEvent, kEventParamMenuRef);
        return noErr;
    }

    bool GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics) override
    {
        *outMetrics = Metrics();
        // Metrics has to run before this test because it is what fills fMetrics. On failure the
        // caller still receives zero margins along with the false result.
        return PX_CHECK_AS(fMetrics.has_value(), "GetGenericFrameMetrics( fMenu, &fMetrics ) == 0 ",
            "exception_CouldntGetFrameMetrics");
    }

    bool LayoutChildrenSelf() override
    {
        if (fItemsView) {
            const MenuScrollInfo info(fItemsView->GetControlRef());
            // The whole height inside the frame is passed, without taking off the arrows;
            // LayoutItemsView decides on those and makes room for them.
            LayoutItemsView(info.imageSize.height, InsetByMetrics(GetBounds(), Metrics()).size.height, info.origin.y);
        }
        return true;
    }

    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOld, const PxRect& inNew) override
    {
        PxContentView::BoundsChangedSelf(inChanges, inOld, inNew);
        LayoutChildrenSelf();
    }

    void SubviewAddedSelf(PxView* inView) override
    {
        // The items view is known by its ID alone, so the ID has to be set before the view is
        // added here.
        if (inView->HasID(kPxViewMenuContentID)) {
            InstallEventHandler(inView->GetEventTarget(), ScrollToHandler, 1, &kScrollTo, this, fScrollToHandler.Out());
            fItemsView = ChildView(inView);
        }
        LayoutChildrenSelf();
    }

    void SubviewRemovedSelf(PxView* inView) override
    {
        if (inView->HasID(kPxViewMenuContentID)) {
            // CorrectOrigin uses fItemsView without a test, so the handler must be gone by the
            // time the reference is cleared.
            fScrollToHandler.Reset();
            fItemsView = {};
        }
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const PxRect bounds = GetBounds();
        const _PxThemeMenuDrawInfo info = MenuDrawInfoOf(fMenu);
        PxThemeDrawMenuBackground(
            &bounds, reinterpret_cast<const PxThemeMenuDrawInfo*>(&info), inContext, kPxThemeOrientationNormal);
        if (!fItemsView)
            return;
        const PxRect items = fItemsView->GetFrame();
        // An arrow row has the width of the items view and lies directly against it, which is why
        // LayoutItemsView must have kept that space free.
        const auto drawArrow = [&](ThemeMenuItemType inArrow, float inTop) {
            const PxRect row = DwRectMake(items.origin.x, inTop, items.size.width, ArrowHeight());
            const _PxThemeMenuItemDrawInfo item { kPxThemeMenuDrawInfoVersionCallout,
                ThemeMenuItemType(inArrow | ItemBackgroundOf(info.menuType)), kThemeMenuActive, kMenuCalloutNone, 0 };
            PxThemeDrawMenuItem(&items, &row, reinterpret_cast<const PxThemeMenuItemDrawInfo*>(&item), inContext,
                kPxThemeOrientationNormal, nullptr);
        };
        if (fTopArrow)
            drawArrow(kThemeMenuItemScrollUpArrow, items.origin.y - ArrowHeight());
        if (fBottomArrow)
            drawArrow(kThemeMenuItemScrollDownArrow, DwRectGetMaxY(items));
    }

private:
    static constexpr OSType kKind = 'mncv';

    /// Measured once for the life of the view; a measure that memory cut short is made again at the next use, and
    /// until then the frame takes no room.
    PxViewFrameMetrics Metrics()
    {
        if (!fMetrics)
            fMetrics = GetGenericFrameMetrics(fMenu);
        return fMetrics.value_or(PxViewFrameMetrics {});
    }

    void LayoutItemsView(float inImageHeight, float inViewHeight, float inOriginY)
    {
        PxRect frame = InsetByMetrics(GetBounds(), Metrics());
        // A frame with no height left shows no arrows, however tall the items are.
        const bool scrolls = frame.size.height > 0 && inImageHeight > frame.size.height;
        fTopArrow = scrolls && inOriginY > 0;
        fBottomArrow = scrolls && inOriginY + inViewHeight < inImageHeight;
        if (fTopArrow) {
            // The arrow may cover the frame's margin but not the callout. With an arrow of 18, a
            // top margin of 4 and no callout, the items move down by 14 and start at 18, so the
            // arrow row fills 0 to 18. With a callout of 10 and a margin of 14 they start at 28,
            // below a row from 10 to 28.
            const float room = ArrowHeight() - Metrics().top + CalloutHeightAt(fMenu, kMenuCalloutTop);
            frame.origin.y += room;
            frame.size.height -= room;
        }
        if (fBottomArrow)
            frame.size.height -= ArrowHeight() - Metrics().bottom + CalloutHeightAt(fMenu, kMenuCalloutBottom);
        fItemsView->SetFrame(frame);
    }

    /// Shows and hides the arrows, and returns the origin that keeps the items still as they do.
    float CorrectOrigin(float inOriginY)
    {
        const MenuScrollInfo info(fItemsView->GetControlRef());
        // What an arrow takes from the items view is its height less the margin that it covers: 18
        // - 4 = 14 in the examples below.
        const float top = ArrowHeight() - Metrics().top, bottom = ArrowHeight() - Metrics().bottom;
        float height = info.viewSize.height;
        // With the arrow shown, an origin of up to 14 hides it, since the room it gives back
        // reveals those last 14 points. Without it, any origin above 0 brings it up.
        const bool wantsTop = inOriginY > (fTopArrow ? top : 0);
        if (wantsTop != fTopArrow) {
            // The items view starts 14 lower once the arrow is there, so origin 10 becomes 24 and
            // each item stays where it was on the screen. When the arrow goes, the list is put
            // exactly at its start.
            inOriginY = wantsTop ? inOriginY + top : 0;
            height += wantsTop ? -top : top;
        }
        // This test needs the origin and height already corrected for the top arrow, so the two
        // steps cannot be swapped.
        const bool wantsBottom = inOriginY + height + bottom < info.imageSize.height;
        if (wantsBottom != fBottomArrow) {
            height += wantsBottom ? -bottom : bottom;
            // Hiding the arrow aligns the end of the list with the end of the view. For an image
            // of 300 and a height of 186, origin 105 hides it: the height becomes 200 and the
            // origin 100.
            inOriginY = wantsBottom ? inOriginY : info.imageSize.height - height;
        }
        // The flags still hold the old state here; LayoutItemsView replaces them and resizes the
        // items view before the scroll itself goes on.
        if (wantsTop != fTopArrow || wantsBottom != fBottomArrow)
            LayoutItemsView(info.imageSize.height, height, inOriginY);
        return inOriginY;
    }

    static OSStatus ScrollToHandler(EventHandlerCallRef, EventRef ioEvent, void* inSelf)
    {
        auto origin = GetParamOrZero<PxPoint>(ioEvent, kEventParamOrigin);
        origin.y = static_cast<PxMenuContentView*>(inSelf)->CorrectOrigin(origin.y);
        SetParam(ioEvent, kEventParamOrigin, origin);
        // The event is left unhandled on purpose: the scrolling is still to be done, now with the
        // corrected origin in the event.
        return eventNotHandledErr;
    }

    MenuRef fMenu = nullptr;
    ChildView<PxView> fItemsView;
    OwnedEventHandler fScrollToHandler;
    // Empty until a measurement succeeds.
    std::optional<PxViewFrameMetrics> fMetrics;
    bool fTopArrow = false;
    bool fBottomArrow = false;
};

}

PxMenuWindowView::PxMenuWindowView(PxObjectRef inRef)
    : PxView(inRef)
{
    RequestNotification(kOwningWindowChanged);
}

KyStringRef PxMenuWindowView::GetClassID()
{
    return RegisteredClassID<PxMenuWindowView, PxView>(KYSTR("orvel.PxMenuWindowView"));
}

void PxMenuWindowView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxMenuWindowView\n");
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxMenuWindowView::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
    fMenu = GetParamOrZero<MenuRef>(inEvent, kEventParamMenuRef);
    const MenuData* const menu = GetMenuData(fMenu);
    // A menu that is not backed by a view, or has no data, gets a plain content view without
    // background or arrows of its own.
    const bool isForMenuView = menu != nullptr && menu->IsBackedByView();
    ControlRef content = nullptr;
    PX_TRY(isForMenuView ? CreateViewForMenu(PxMenuContentView::GetClassID(), fMenu,
               "exception_CreateMenuContentView_CouldntCreateInitEvent", &content)
                         : PxContentView::Create(&content),
        "CantCreateContent");

    // The cast holds because both branches above create a PxContentView or a class derived from
    // it.
    fContent = ChildView(static_cast<PxContentView*>(FindPxView(content)));
    AddSubView(fContent.Get());
    fContent->SetNoFill();
    // The feature is cleared so that PxMenuContentView::DrawSelf gets to paint the background.
    if (isForMenuView)
        fContent->ChangeFeatures(0, kPxViewDoesNotDraw);
    fContent->SetID(kPxViewWindowContentID);
    fContent->SetVisible(true);
    return noErr;
}

OSStatus PxMenuWindowView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    const _PxThemeMenuDrawInfo info = MenuDrawInfoOf(fMenu);
    // Without a callout, or for any other part, the base class's answer is used. The theme's shape
    // is needed just where the callout makes the outline irregular.
    if ((inPart != kControlStructureMetaPart && inPart != kControlContentMetaPart)
        || info.calloutLocation == kMenuCalloutNone)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    const std::optional<PxViewFrameMetrics> metrics = GetGenericFrameMetrics(fMenu);
    PX_REQUIRE_AS(metrics.has_value(), "GetGenericFrameMetrics( fMenu, &metrics ) == 0 ", "exception_CouldntGetMetrics",
        OSStatus { memFullErr });
    // The theme adds its frame outside the rectangle it is given. Bounds of 120 by 210 with
    // margins of 5 all round are therefore asked for as 110 by 200.
    const PxRect menuRect = InsetByMetrics(GetBounds(), *metrics);
    if (menuRect.size.width <= 0 || menuRect.size.height <= 0)
        return AnswerPartShape(DwRectZero, ioRegion, outShape);
    Ref<PxShapeRef> shape;
    CopyBackgroundShape(menuRect, info, shape);
    // A null outShape means that the caller wants a region. Otherwise Leak gives up the reference,
    // and the caller owns the shape.
    if (outShape == nullptr)
        return PxShapeGetAsSkRgn(shape, ioRegion);
    *outShape = shape.Leak();
    return noErr;
}

bool PxMenuWindowView::LayoutChildrenSelf()
{
    // Layout can be asked for before Initialize has made the content view.
    if (fContent)
        fContent->SetFrame(GetBounds());
    return true;
}

void PxMenuWindowView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    if (inNew == nullptr)
        return;
    LayoutChildrenSelf();
    // The window must not count as opaque, because DrawSelf leaves everything outside the menu's
    // background transparent.
    PxWindowChangeFeatures(inNew, 0, kWindowIsOpaque);
}

void PxMenuWindowView::InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    InvalidateAddedArea(*this, inOldBounds, inNewBounds);
}

void PxMenuWindowView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    DwContextClearRect(inContext, GetBounds());
}

OSStatus CreateMenuWindowViewInitEvent(MenuRef inMenu, EventRef* outEvent)
{
    PX_TRY(CreateControlConstructEvent(nullptr, nullptr, nullptr, outEvent),
        "exception_CreateInitEvent_CouldntCreateControlEvent");
    // Without a menu the parameter is left out, and Initialize then reads a null menu.
    if (inMenu != nullptr)
        SetParam(*outEvent, kEventParamMenuRef, inMenu);
    return noErr;
}

OSStatus CreateMenuWindowView(MenuRef inMenu, ControlRef* outView)
{
    return CreateViewForMenu(
        PxMenuWindowView::GetClassID(), inMenu, "exception_CreateMenuWindowView_CouldntCreateInitEvent", outView);
}
