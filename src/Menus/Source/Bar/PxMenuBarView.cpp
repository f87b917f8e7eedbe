// The view that lays out and draws the titles of a menu bar.

#include "Menus/Source/Bar/PxMenuBarView.h"

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuExtensions.h"
#include "Menus/Source/MenuIterator.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/ThemeTextPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeColors.h>

#include <cmath>

namespace {

// Lays out, draws, hit-tests and tracks the titles of a root menu's visible menus. Layout is lazy:
// a change of size marks it invalid, and the methods that need positions call EnsureBarLayout
// first, which measures the titles, tightens their spacing, cuts the widest if need be and then
// places them from left to right. A title's part code is its index in fTitles plus one, and the
// focused part is the title drawn as selected. Drawing also records each title's label rectangle,
// which later draws reuse while fLabelsCurrent holds. The free functions at the end wrap the class
// and turn exceptions into plain results.
constexpr OSType kMenuBarViewKind = 'mbar';
// Space kept free at both ends of the bar. TitlesFit counts it twice, and the first title starts
// at this offset.
constexpr float kBarMargin = 10;
constexpr float kTitleIconSize = 16;
constexpr float kDisabledImageAlpha = 0.5;

/// A title is cut no further once it is as narrow as two letters and this.
constexpr float kElideMargin = 4;

// Masks out the ownership flag so that the result can be compared with the plain type constants. A
// menu without an icon gives kMenuNoIcon whatever type it has stored. MeasureMenuTitle tests the
// result as a truth value, so kMenuNoIcon has to be zero.
UInt8 TitleIconTypeOf(const MenuData* inMenu)
{
    return inMenu->GetTitleIcon() != nullptr ? inMenu->GetTitleIconType() & ~kMenuIconNotOwnedFlag : kMenuNoIcon;
}

// The caller owns the result on both paths: the application's name is retained, the menu's own
// title is a copy. The result can be null, so both callers test it before use.
Ref<KyStringRef> CopyShownTitle(MenuData* inMenu)
{
    if (_IsOrvelMenu(inMenu))
        return Retained(GetCurrentAppNameAsKyString());
    Ref<KyStringRef> title;
    PX_VERIFY(_CopyMenuTitleAsKyString(inMenu, title.Out()));
    return title;
}

// Measuring and drawing both take their font and options from here. If they differed, a title
// could be wider than the space reserved for it.
PxThemeTextInfo TitleTextInfo(const MenuData* inMenu, ThemeDrawState inState)
{
    return { 0, inState, inMenu->GetTitleFont(), kPxThemeTextHorizontalFlushCenter, kPxThemeTextVerticalFlushCenter,
        kPxThemeTextBoxOptionAlwaysAntialias, kPxThemeTextTruncationEnd, 1, false };
}

// Gives the width of the content alone; SetTitleExtra adds the spacing afterwards. An image counts
// with its own width, any other icon with kTitleIconSize.
float MeasureMenuTitle(MenuData* inMenu)
{
    if (const UInt8 type = TitleIconTypeOf(inMenu)) {
        const auto image = static_cast<DwImageRef>(inMenu->GetTitleIcon());
        return type == kMenuDwImageRefType ? static_cast<float>(DwImageGetWidth(image)) : kTitleIconSize;
    }
    if (IsGlobalOrvelMenu(inMenu)) {
        SInt16 width = 0;
        PX_VERIFY(_GetThemeOrvelMenuTitleWidth(&width));
        return width;
    }
    // This has to come before TitleTextInfo, which reads the font from the menu. DrawTextTitle
    // later reads the font stored here too.
    if (_IsOrvelMenu(inMenu))
        inMenu->SetTitleFont(kThemeApplicationMenuTitleFont);
    float width = 0;
    if (const Ref<KyStringRef> title = CopyShownTitle(inMenu); !IsNullOrEmpty(title)) {
        PxThemeTextInfo info = TitleTextInfo(inMenu, kThemeStateActive);
        PX_VERIFY(PxThemeGetTextDimensions(title, 0, &info, &width, nullptr, nullptr));
    }
    // Rounded up so that the text is not squeezed by a fraction: 41.2 becomes 42. An empty title
    // stays at 0.
    return std::ceil(width);
}

SInt16 TitleExtra(bool inCondensed)
{
    SInt16 extra = 0;
    PX_VERIFY(GetThemeMenuTitleExtra(&extra, inCondensed));
    return extra;
}

void DrawTextTitle(MenuData* inMenu, const PxRect& inLabel, bool inSelected, DwContextRef inContext)
{
    const Ref<KyStringRef> title = CopyShownTitle(inMenu);
    if (IsNullOrEmpty(title))
        return;
    const ThemeTextColor color = inSelected ? kThemeTextColorRootMenuSelected : kThemeTextColorRootMenuActive;
    PxThemeSetTextFill(color, nullptr, inContext, kPxThemeOrientationNormal);
    PxThemeTextInfo info = TitleTextInfo(inMenu, inSelected ? kThemeStatePressed : kThemeStateActive);
    PxThemeDrawTextBox(title, &inLabel, &info, inContext, kPxThemeOrientationNormal);
}

// Centers the icon square in the label, at whole offsets from its origin. In a label 25 wide the
// margin is (25 - 16) / 2 = 4.5, cut to 4. A label smaller than the icon gets a margin of 0, so
// the icon starts at the label's origin and extends past its far edge.
PxRect CalcIconBounds(const PxRect& inLabel)
{
    const auto margin = [](float inLength) { return std::floor(std::max(inLength - kTitleIconSize, 0.f) / 2); };
    return DwRectMake(inLabel.origin.x + margin(inLabel.size.width), inLabel.origin.y + margin(inLabel.size.height),
        kTitleIconSize, kTitleIconSize);
}

void DrawIconTitle(MenuData* inMenu, const PxRect& inLabel, DwContextRef inContext)
{
    const bool enabled = _IsMenuItemEnabled(inMenu, 0);
    const UInt8 type = TitleIconTypeOf(inMenu);
    void* const icon = inMenu->GetTitleIcon();
    if (type == kMenuDwImageRefType) {
        // The alpha stays set on the context, as does the flip below; DrawTitle's saved graphics
        // state undoes both.
        if (!enabled)
            DwContextSetAlpha(inContext, kDisabledImageAlpha);
        DrawDwImageFlipped(inContext, inLabel, static_cast<DwImageRef>(icon));
        return;
    }
    const PxRect bounds = CalcIconBounds(inLabel);
    const IconTransformType transform = enabled ? kTransformNone : kTransformDisabled;
    // Icons of both kinds are plotted the right way up, and a view's context is flipped.
    FlipContextOverRect(inContext, bounds);
    if (type == kMenuIconRefType)
        PlotIconRefInContext(inContext, &bounds, kAlignAbsoluteCenter, transform, nullptr, kPlotIconRefNormalFlags,
            static_cast<IconRef>(icon));
    else
        _PlotIconSuiteInContext(inContext, &bounds, kAlignAbsoluteCenter, transform, static_cast<IconSuiteRef>(icon));
}

}

PX_BUILT_IN_CLASS(_PxMenuBarViewRegisterClass, PxMenuBarView)

KyStringRef PxMenuBarView::GetClassID()
{
    return RegisteredClassID<PxMenuBarView, PxBaseMenuView>(KYSTR("orvel.PxMenuBarView"));
}

OSStatus PxMenuBarView::Create(const PxRect* inBounds, MenuRef inRootMenu, PxViewRef* outView)
{
    PX_REQUIRE(outView != NULL, "InvalidOutput", paramErr);
    const Rect bounds = inBounds != nullptr ? ToSkRect(*inBounds) : Rect {};
    Ref<EventRef> event;
    PX_TRY(CreateControlConstructEvent(nullptr, &bounds, nullptr, event.Out()),
        "exception_CreateMenuBarView_CouldntCreateInitEvent");
    // Left out altogether when there is no root menu, so the event never carries a null one.
    if (inRootMenu != nullptr)
        SetParam(event, kEventParamMenuRef, inRootMenu);
    return CreateObjectOfOwnClass(GetClassID(), event, reinterpret_cast<PxObjectRef*>(outView));
}

PxMenuBarView::PxMenuBarView(PxObjectRef inRef)
    : PxBaseMenuView(inRef)
{
}

OSStatus PxMenuBarView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxBaseMenuView::Initialize(inEvent));
    fRootMenu = Retained(GetMenuData(fMenu));
    // Records this view as a property of the root menu, which is how _PxMenuBarViewFindViewForMenu
    // gets from a menu to its view.
    return fRootMenu != nullptr ? SetMenuValue(fRootMenu, 0, kMenuBarViewTag, GetControlRef()) : noErr;
}

OSStatus PxMenuBarView::Destruct()
{
    // The property is removed only while it still names this view. If another view has since been
    // recorded for the same menu, that entry must survive.
    if (fRootMenu != nullptr && GetMenuValue<PxViewRef>(fRootMenu, 0, kMenuBarViewTag) == GetControlRef())
        _RemoveMenuItemSystemProperty(fRootMenu, 0, kMenuBarViewTag);
    return PxView::Destruct();
}

void PxMenuBarView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxMenuBarView\n");
    PxBaseMenuView::PrintDebugInfo(ioLog);
}

ControlKind PxMenuBarView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kMenuBarViewKind };
}

// Does nothing while the layout is valid. When measuring fails, the layout stays marked invalid
// and fTitles is empty, so the next call tries again.
OSStatus PxMenuBarView::EnsureBarLayout()
{
    if (!fLayoutInvalid)
        return noErr;
    // The recorded labels belong to the old positions. They are dropped before measuring, so that
    // a failure cannot leave them in use.
    fLabelsCurrent = false;
    PX_PROPAGATE(MeasureTitles());

    fCondensedTitleExtra = 0;
    SInt16 extra = TitleExtra(false);
    SetTitleExtra(extra);
    // Takes one unit of spacing at a time from the text titles until they fit or the theme's
    // condensed spacing is reached. If the normal spacing is 20 and the titles fit at 17,
    // fCondensedTitleExtra ends as 17. It stays 0 when no tightening was needed, and DrawTitle
    // reads a nonzero value as condensed.
    while (!TitlesFit() && extra > TitleExtra(true)) {
        fCondensedTitleExtra = --extra;
        SetTitleExtra(extra);
    }
    if (!TitlesFit())
        TruncateTitles();

    fLastRight = kBarMargin;
    // The exchange gives each title the old right edge and moves that edge on by the title's
    // width. Widths of 30 and 50 give left edges of 10 and 40, and fLastRight ends at 90.
    for (Title& title : fTitles)
        title.left = std::exchange(fLastRight, fLastRight + title.width);
    // Cleared before SetMenuBarLimits, so that a call back into EnsureBarLayout from there would
    // return at once instead of starting over.
    fLayoutInvalid = false;
    SetMenuBarLimits();
    return noErr;
}

// Empties fTitles first and fills a local list that is moved in only at the end, so a failure
// leaves no titles rather than some of them.
OSStatus PxMenuBarView::MeasureTitles()
{
    fTitles.clear();
    fLastRight = kBarMargin;
    MenuWalk walk(fRootMenu, kMenuIterRetain | kMenuIterVisibleOnly);
    PX_TRY(walk.Status(), "exception_CalcBar_CouldntCreateIter");
    std::vector<Title> titles;
    try {
        // The room is reserved up front, so that running out of memory is reported here, before
        // any title is measured.
        titles.reserve(_MenuIterCount(walk));
    } catch (const std::bad_alloc&) {
        PX_REPORT("titles.reserve( count )", "exception_CalcBar_CouldntAllocateOffsets", memFullErr);
        return memFullErr;
    }
    const size_t firstSystemMenu = FindFirstSystemMenuIndex(fRootMenu);
    while (MenuData* menu = walk.Next()) {
        // The size plus one is the position, counted from 1, of the title about to be added. With
        // a first system menu of 3, the third title is added at size 2 and is the first to count
        // as the system's. An index of 0 means there are none.
        const bool isSystems = firstSystemMenu != 0 && titles.size() + 1 >= firstSystemMenu;
        // Titles of system menus and of both kinds of Orvel menu always keep their full width;
        // TruncateTitles passes over them.
        const bool canTruncate = !isSystems && !IsGlobalOrvelMenu(menu) && !_IsOrvelMenu(menu);
        titles.push_back(
            { menu->GetMenuRef(), MeasureMenuTitle(menu), TitleIconTypeOf(menu) != kMenuNoIcon, canTruncate });
    }
    fTitles = std::move(titles);
    return noErr;
}

// Works out each width afresh from contentWidth, so repeated calls with a smaller extra do not add
// up. Icon titles keep the normal spacing even when text titles are condensed.
void PxMenuBarView::SetTitleExtra(float inTextExtra)
{
    const float iconExtra = TitleExtra(false);
    for (Title& title : fTitles)
        title.width = title.contentWidth + (title.isIcon ? iconExtra : inTextExtra);
}

// The titles need their widths plus a margin at each end: widths of 30 and 50 need a bar at least
// 100 wide.
bool PxMenuBarView::TitlesFit() const
{
    float width = 2 * kBarMargin;
    for (const Title& title : fTitles)
        width += title.width;
    return width <= GetBounds().size.width;
}

// Cuts the widest title that may be cut by one letter's width, again and again, until the titles
// fit or that title is too narrow to cut. With a letter 12 wide the limit is 2 * 12 + 4 = 28, so a
// title of 60 that stays the widest goes to 48, 36 and 24, and is then left alone.
void PxMenuBarView::TruncateTitles()
{
    Point letter {};
    PX_VERIFY(GetThemeTextDimensions(KYSTR("M"), kThemeMenuTitleFont, kThemeStateActive, false, &letter, nullptr));
    const float elideWidth = letter.h;
    const auto truncatableWidth = [](const Title& inTitle) { return inTitle.canTruncate ? inTitle.width : 0; };
    // A letter width of 0 would never shrink anything, and the loop would not end.
    while (elideWidth > 0 && !TitlesFit()) {
        const auto widest = std::ranges::max_element(fTitles, {}, truncatableWidth);
        // If no title may be cut, all of them compare as 0 and max_element returns the first. For
        // an empty list it returns the end, which equals begin. Testing for begin stops the loop
        // in both cases, before the iterator is dereferenced.
        if (widest == fTitles.begin() || truncatableWidth(*widest) <= 2 * elideWidth + kElideMargin)
            return;
        widest->width -= elideWidth;
    }
}

// The last title is clipped at the right margin. In a bar 200 wide, a last title at 150 with a
// width of 60 gets 190 - 150 = 40, and one that starts beyond the margin gets 0. The last title is
// recognized by its address, so the argument must be an element of fTitles and not a copy.
PxRect PxMenuBarView::GetTitleBounds(const Title& inTitle) const
{
    const PxRect bar = GetBounds();
    float width = inTitle.width;
    if (&inTitle == &fTitles.back())
        width = std::min(width, std::max(PxRectGetMaxX(&bar) - kBarMargin - inTitle.left, 0.f));
    return DwRectMake(inTitle.left, bar.origin.y, width, bar.size.height);
}

// The free space runs from the right edge of the last title to the end of the bar, with no margin
// taken off: 210 for a bar 300 wide whose titles end at 90.
OSStatus PxMenuBarView::GetAvailableSpace(PxRect* outBounds)
{
    PX_PROPAGATE(EnsureBarLayout());
    const PxRect bar = GetBounds();
    StoreIfWanted(outBounds, DwRectMake(fLastRight, bar.origin.y, PxRectGetMaxX(&bar) - fLastRight, bar.size.height));
    return noErr;
}

// The index counts from 1, like part codes. One past the last title gets paramErr without going
// through PX_REQUIRE.
OSStatus PxMenuBarView::GetMenuAtIndex(SInt32 inIndex, MenuRef* outMenu)
{
    PX_PROPAGATE(EnsureBarLayout());
    PX_REQUIRE(inIndex >= 1 && outMenu != NULL, "exception_GetMenuAtIndex_InvalidIndex", paramErr);
    if (inIndex > CountTitles())
        return paramErr;
    *outMenu = MenuRefOf(GetMenuData(fTitles[inIndex - 1].menu));
    return noErr;
}

std::optional<PxRect> PxMenuBarView::GetCachedLabelBounds(ControlPartCode inPart) const
{
    // Does not lay out the bar itself. There is an answer only after a draw has recorded the
    // labels for the current layout.
    if (fLayoutInvalid || !fLabelsCurrent || inPart < 1 || inPart > CountTitles())
        return std::nullopt;
    return fTitles[inPart - 1].label;
}

OSStatus PxMenuBarView::GetPartBoundsSelf(ControlPartCode inPart, PxRect* outBounds)
{
    if (inPart < 1)
        return eventNotHandledErr;
    PX_PROPAGATE(EnsureBarLayout());
    if (inPart > CountTitles())
        return paramErr;
    *outBounds = GetTitleBounds(fTitles[inPart - 1]);
    return noErr;
}

OSStatus PxMenuBarView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    PxRect area = GetBounds();
    // The structure and the content both cover the whole bar; any other part has to be a title.
    if (inPart != kControlStructureMetaPart && inPart != kControlContentMetaPart)
        PX_PROPAGATE(GetPartBoundsSelf(inPart, &area));
    return AnswerPartShape(area, ioRegion, outShape);
}

ControlPartCode PxMenuBarView::GetPartHitSelf(const PxPoint& inPoint)
{
    // A bar that could not be laid out has no titles to hit.
    EnsureBarLayout();
    for (const ControlPartCode part : Through<ControlPartCode>(1, CountTitles())) {
        PxRect bounds = GetTitleBounds(fTitles[part - 1]);
        // Stretches the first title over the left margin, so that a click at the very edge of the
        // bar still hits it. An origin of 10 and a width of 30 become 0 and 40.
        if (part == 1)
            bounds.size.width += std::exchange(bounds.origin.x, 0.f);
        if (PxRectContainsPoint(&bounds, &inPoint))
            return part;
    }
    return kControlNoPart;
}

// Hands the whole selection to _HandleMenuSelection. The chosen menu and item are received here
// but not passed on, and the part reported is the first title's whatever was chosen.
OSStatus PxMenuBarView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    constexpr ControlPartCode kFirstTitlePart = 1;
    SetParam(inEvent, kEventParamMouseLocation, GlobalMouseOfTrackEvent(*this, inEvent));
    Ref<MenuRef> chosenMenu;
    MenuItemIndex chosenItem = 0;
    _HandleMenuSelection(MenuRefOf(fRootMenu), inEvent, 0, chosenMenu.Out(), &chosenItem);
    *outPart = kFirstTitlePart;
    return noErr;
}

void PxMenuBarView::BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&)
{
    // Moving the bar leaves the titles where they are within it, so only a new size calls for a
    // new layout.
    if (inChanges & kControlBoundsChangeSizeChanged)
        InvalidateLayout();
}

// Moves the selection without wrapping. From title 3 the previous part is 2, from title 1 it stays
// 1, and with nothing selected it is 1 too. The next part stops at the last title, and in an empty
// bar both give 0. An explicit part may be 0 up to the number of titles; others are refused.
bool PxMenuBarView::SetFocusPartSelf(ControlFocusPart inDesired, bool, ControlPartCode* outActual)
{
    if (EnsureBarLayout() != noErr)
        return false;
    const ControlPartCode current = GetFocusPart();
    SInt32 part = inDesired;
    if (inDesired == kControlFocusPrevPart)
        part = std::min<SInt32>(std::max(current - 1, 1), CountTitles());
    else if (inDesired == kControlFocusNextPart)
        part = std::min<SInt32>(current + 1, CountTitles());
    if (part < 0 || part > CountTitles())
        return false;

    *outActual = static_cast<ControlPartCode>(part);
    for (const ControlPartCode changed : { current, *outActual }) {
        // Both the title losing the selection and the one gaining it need redrawing. Nothing is
        // invalidated when the part stays the same, and part 0 is skipped because
        // GetPartBoundsSelf returns an error for it.
        if (PxRect bounds {}; part != current && GetPartBoundsSelf(changed, &bounds) == noErr)
            Invalidate(bounds);
    }
    return true;
}

void PxMenuBarView::DrawSelf(ControlPartCode, PxShapeRef inLimit, DwContextRef inContext)
{
    const ViewDrawContext context(*this, inContext);
    const ControlPartCode selected = GetFocusPart();
    // The status is kept rather than returned, since the background is drawn even when there are
    // no titles to put on it.
    const OSStatus laidOut = EnsureBarLayout();

    PxRect background = GetBounds();
    PxRect limit = background;
    if (inLimit != nullptr)
        PxShapeGetBounds(inLimit, &limit);
    // At a scale other than 1 the edges may fall between pixels, so the background is widened to
    // whole ones. The limit was copied earlier and is not affected.
    if (PxGetScaleFactor() != 1)
        OutsetRectToPixelBoundary(&background, context);
    const PxThemeMenuBarDrawInfo info { 0, kThemeMenuBarNormal, 0 };
    PxThemeDrawMenuBarBackground(&background, &info, context, kPxThemeOrientationNormal);

    bool drewEveryTitle = true;
    for (const ControlPartCode part : Through<ControlPartCode>(1, CountTitles())) {
        Title& title = fTitles[part - 1];
        const PxRect bounds = GetTitleBounds(title);
        if (!DwRectIntersectsRect(bounds, limit) || GetMenuData(title.menu) == nullptr) {
            drewEveryTitle = false;
            // Titles run from left to right, so once one starts at or beyond the right edge of the
            // limit, the rest are outside it as well.
            if (DwRectGetMinX(bounds) >= DwRectGetMaxX(limit))
                break;
            continue;
        }
        DrawTitle(title, bounds, part == selected, context);
    }
    // Labels count as recorded only after one pass that skipped no title; a partial pass could
    // leave some of them out of date. Later partial passes do not clear the flag, only a new
    // layout does.
    if (drewEveryTitle && !fTitles.empty())
        fLabelsCurrent = true;
    // A bar drawn without its titles still needs drawing.
    if (laidOut == noErr)
        _SetMenuBarValid();
}

void PxMenuBarView::DrawTitle(Title& ioTitle, const PxRect& inBounds, bool inSelected, DwContextRef inContext)
{
    MenuData* const menu = GetMenuData(ioTitle.menu);
    // Restores the context when the function returns, so that one title's alpha or flip cannot
    // carry over to the next.
    const SavedGState saved(inContext);
    const PxRect bar = GetBounds();
    const UInt32 attributes = fCondensedTitleExtra != 0 ? UInt32 { kThemeMenuTitleCondensed } : 0;
    const PxThemeMenuTitleDrawInfo info { 0, inSelected ? kThemeMenuSelected : kThemeMenuActive, attributes,
        fCondensedTitleExtra };
    // The theme draws this title complete, with no label to fill in afterwards.
    if (IsGlobalOrvelMenu(menu)) {
        _PxThemeDrawOrvelMenuTitle(
            &bar, &inBounds, info.state, attributes, nullptr, 0, inContext, kPxThemeOrientationNormal);
        return;
    }
    // A highlighted title needs its background, which only the theme draws.
    PxRect label = inBounds;
    // With a recorded label, an unselected title skips the theme call and goes straight to its
    // text or icon.
    if (fLabelsCurrent && !inSelected) {
        label = ioTitle.label;
    } else {
        PxThemeDrawMenuTitle(&bar, &inBounds, &info, inContext, kPxThemeOrientationNormal, &label);
        // The theme call above has filled in the label. It is stored only while the set is still
        // being gathered, so drawing a selected title later does not replace a recorded label.
        if (!fLabelsCurrent)
            ioTitle.label = label;
    }
    if (TitleIconTypeOf(menu) != kMenuNoIcon && !_IsOrvelMenu(menu))
        DrawIconTitle(menu, label, inContext);
    else
        DrawTextTitle(menu, label, inSelected, inContext);
}

OSStatus _PxMenuBarViewCreate(const PxRect* inBounds, MenuRef inRootMenu, PxViewRef* outView)
try {
    return PxMenuBarView::Create(inBounds, inRootMenu, outView);
}
PX_CATCH(memFullErr)

PxViewRef _PxMenuBarViewFindViewForMenu(MenuRef inRootMenu)
try {
    MenuData* root = GetMenuData(inRootMenu);
    // A root menu with no view recorded gives the same null result as a reference that is not a
    // menu.
    return root != nullptr ? GetMenuValue<PxViewRef>(root, 0, kMenuBarViewTag).value_or(nullptr) : nullptr;
}
PX_CATCH(nullptr)

OSStatus _PxMenuBarViewInvalidateLayout(PxViewRef inView)
try {
    auto* view = ViewCast<PxMenuBarView>(inView);
    PX_REQUIRE(view != NULL, "exception_PxMenuBarViewInvalidateLayout_InvalidView", kInvalidViewErr);
    // Nothing is measured here; that waits until something next needs the layout.
    view->InvalidateLayout();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxMenuBarViewGetAvailableSpace(PxViewRef inView, PxRect* outBounds)
try {
    auto* view = ViewCast<PxMenuBarView>(inView);
    PX_REQUIRE(view != NULL, "exception_PxMenuBarViewGetAvailableSpace_InvalidView", kInvalidViewErr);
    // May trigger a full layout, so an error from measuring the titles can come back from this
    // call.
    return view->GetAvailableSpace(outBounds);
}
PX_CATCH(memFullErr)

OSStatus _PxMenuBarViewGetMenuAtIndex(PxViewRef inView, SInt32 inIndex, MenuRef* outMenu)
try {
    auto* view = ViewCast<PxMenuBarView>(inView);
    PX_REQUIRE(view != NULL, "exception_PxMenuBarViewGetMenuAtIndex_InvalidView", kInvalidViewErr);
    return view->GetMenuAtIndex(inIndex, outMenu);
}
PX_CATCH(memFullErr)
