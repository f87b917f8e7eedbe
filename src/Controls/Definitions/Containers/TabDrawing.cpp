// Drawing the tabs view: the pane, each tab from the theme, and each tab's icon and name, turned for east and west.

#include "Controls/Definitions/Containers/PxTabbedView.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Windows.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

/// How far the pane reaches under the tabs, by size and direction; the third row belongs to the refused size.
constexpr std::array<std::array<SInt16, 4>, 4> kPaneExtensions { {
    { 6, 12, 6, 8 },
    { 6, 10, 6, 8 },
    { 0, 0, 0, 0 },
    { 4, 9, 6, 5 },
} };

// A label edge of 16 or more gets the full icon edge and a shorter one the small edge. DrawTabIcon
// asks IconEdgeFor separately for width and height.
constexpr float kIconEdge = 16;
constexpr float kSmallIconEdge = 12;
constexpr float kIconGap = 4;
// The gap and a full icon edge together, 4 + 16, taken from the name's box along the tab. It has
// to follow if either of those changes.
constexpr float kIconSpace = 20;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

// Inactive and unavailable tabs share a colour, once for the front tab and once for the others. A
// style without a case here gets the colour of an active tab that is not in front.
ThemeTextColor TextColorOfStyle(ThemeTabStyle inStyle)
{
    switch (inStyle) {
    case kThemeTabFront: return kThemeTextColorTabFrontActive;
    case kThemeTabNonFrontPressed: return kThemeTextColorTabNonFrontPressed;
    case kThemeTabFrontInactive:
    case kThemeTabFrontUnavailable: return kThemeTextColorTabFrontInactive;
    case kThemeTabNonFrontInactive:
    case kThemeTabNonFrontUnavailable: return kThemeTextColorTabNonFrontInactive;
    default: return kThemeTextColorTabNonFrontActive;
    }
}

// The same styles as for the text colour, but front and other tabs are not told apart: both
// inactive and unavailable forms dim the icon. An active front tab falls to the default and is
// drawn plain.
IconTransformType TransformOfStyle(ThemeTabStyle inStyle)
{
    switch (inStyle) {
    case kThemeTabNonFrontPressed: return kTransformSelected;
    case kThemeTabNonFrontInactive:
    case kThemeTabFrontInactive:
    case kThemeTabNonFrontUnavailable:
    case kThemeTabFrontUnavailable: return kTransformDisabled;
    default: return kTransformNone;
    }
}

float IconEdgeFor(float inLabelEdge)
{
    // The edge is cut to a whole number first, so 15.9 counts as 15 and gives 12, while 16.0 gives
    // 16.
    return std::trunc(inLabelEdge) > kIconEdge - 1 ? kIconEdge : kSmallIconEdge;
}

// These parts concern the view as a whole and not one tab. DrawSelf turns them into
// kControlNoPart, which takes the path that draws the pane and all tabs.
bool RedrawsEverything(ControlPartCode inPart)
{
    return inPart == kControlInactivePart || inPart == kControlDisabledPart || inPart == kViewPartIndicator;
}

}

// Draws either the whole view or, when the part is the number of a tab, that tab with its
// neighbours. In both cases the order of drawing decides which tab lies on top where they overlap.
void PxTabbedView::DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext)
{
    const bool composited = IsCompositingEnabled();
    const ControlPartCode focus = GetFocusPartSelf();
    const SInt32 value = GetValue();
    // Its font goes into each measurement and each tab drawn below, so that the rectangles and the
    // names agree.
    const Measuring measuring(*this);
    if (!IsVisible())
        return;

    // Filled only when the window does not composite. Later tests of this optional therefore also
    // ask whether the view must erase its own background.
    std::optional<OwnedRegion> structure;
    if (!composited) {
        structure.emplace();
        PX_REQUIRE_AS(*structure != nullptr, "drawRgn != NULL", "CantAllocateDrawRgn");
        GetPartRegionOrShapeSelf(kControlStructureMetaPart, *structure, nullptr);
    }
    const ControlPartCode part = RedrawsEverything(inPart) ? ControlPartCode { kControlNoPart } : inPart;
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE_AS(context.Get() != nullptr, "context != NULL", "CantCreateContext");
    SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
    const ThemeDrawState paneState = CalculateThemeDrawState(kControlNoPart);

    if (part == kControlNoPart) {
        // Without a limit, as when a window that does not composite redraws the value, all is drawn.
        const std::optional<Shape> limit = inLimit != nullptr ? std::optional(Shape(inLimit)) : std::nullopt;
        // With no limit each area passes. With one, a pane or tab that the limit does not touch is
        // skipped.
        const auto isLimited = [&](const PxRect& inArea) { return !limit || limit->Intersects(inArea); };
        if (structure)
            EraseRgn(*structure);
        // The pane reaches under the tabs, so it must come first or it would cover their edges.
        if (const PxRect pane = GetTabPaneRect(); isLimited(pane))
            DrawPane(pane, paneState, 1, kPxThemeOrientationNormal, context);
        const auto drawIfLimited = [&](ControlPartCode inTab) {
            if (isLimited(GetTabPxRect(inTab, measuring.font)))
                DrawOneTab(inTab, context, measuring.font);
        };
        // Later tabs overlie earlier ones, so the selected and focused tabs are left for last.
        // With four tabs, value 2 and focus 3, the order is 1, 4, 2, 3.
        for (SInt32 tab = 1; tab <= fNumTabs; ++tab) {
            if (tab != focus && tab != value)
                drawIfLimited(static_cast<ControlPartCode>(tab));
        }
        // A value of 0 means no tab is selected. When the selected tab also has the focus it is
        // left to the next step, so that it is not drawn twice.
        if (value != 0 && value != focus)
            drawIfLimited(static_cast<ControlPartCode>(value));
        if (focus != kControlNoPart)
            drawIfLimited(focus);
        return;
    }
    // From here the part is used as a tab number, so any other part ends the drawing.
    if (!IsValidTabIndex(part))
        return;

    // Set before the clip below, so that a context which the caller goes on using does not keep
    // the clip of one tab.
    std::optional<SavedGState> saved;
    if (inContext != nullptr)
        saved.emplace(inContext);
    if (structure) {
        // The tab's rectangle is cut with the view's structure, and the same region then serves as
        // clip and as the area to erase. The rest of the view stays as it was.
        const OwnedRegion tab(GetTabRect(part, measuring.font));
        SectRgn(*structure, tab, *structure);
        ClipContextToRegion(context, *structure);
        EraseRgn(*structure);
        // Erasing the tab also took away the strip of pane beneath it. The whole pane is drawn
        // again, but the clip lets through just the part within this tab.
        DrawPane(GetTabPaneRect(), paneState, 0, kPxThemeOrientationInverted, context);
    }
    // Neighbours come back first, because they may reach into the area just erased, and the tab
    // itself goes on top. Part 3 of 5 draws 2, 4, 3; the two tests keep the numbers within 1 and
    // fNumTabs.
    if (part > 1)
        DrawOneTab(part - 1, context, measuring.font);
    if (part < fNumTabs)
        DrawOneTab(part + 1, context, measuring.font);
    DrawOneTab(part, context, measuring.font);
}

void PxTabbedView::DrawPane(const PxRect& inPane, ThemeDrawState inState, UInt32 inVersion,
    PxThemeOrientation inOrientation, DwContextRef inContext)
{
    PxThemeTabPaneDrawInfo info {};
    info.version = inVersion;
    info.state = inState;
    info.direction = static_cast<ThemeTabDirection>(fTabDirection);
    info.size = GetThemeTabSize();
    info.kind = IsCompositingEnabled() ? kPxThemeTabKindNormal : kPxThemeTabKindInset;
    info.adornment = kPxThemeTabPaneAdornmentNormal;

    // Neither index is checked here: the theme size and the direction must both lie in 0 to 3.
    const float extension = kPaneExtensions[GetThemeTabSize()][fTabDirection];
    PxRect rect = inPane;
    // The pane grows on the side where the tabs are, and its opposite edge must stay put. For
    // south and east a larger size is enough; otherwise the origin moves back too. With an
    // extension of 6 in the default case, y 20 and height 100 become 14 and 106, and the far edge
    // stays at 120.
    switch (fTabDirection) {
    case kControlTabDirectionSouth: rect.size.height += extension; break;
    case kControlTabDirectionEast: rect.size.width += extension; break;
    case kControlTabDirectionWest:
        rect.origin.x -= extension;
        rect.size.width += extension;
        break;
    default: rect.origin.y -= extension; rect.size.height += extension;
    }
    PX_VERIFY(PxThemeDrawTabPane(&rect, &info, inContext, inOrientation));
}

// The theme draws the body of the tab and hands back the label rectangle, in which DrawTabContents
// then lays out icon and name. A number without an entry draws nothing.
void PxTabbedView::DrawOneTab(ControlPartCode inTab, DwContextRef inContext, ThemeFontID inFont)
{
    const PxRect rect = GetTabPxRect(inTab, inFont);
    TabEntry* const entry = EntryOf(inTab);
    if (entry == nullptr)
        return;
    PxThemeTabDrawInfo info = DecodeTabInfo(inTab);
    // The decoded info may ask for a focus mark, which is taken out again unless this window has
    // the user focus.
    if (GetWindowRef() != GetUserFocusWindow())
        info.adornment &= ~kPxThemeTabAdornmentFocus;
    PxRect label {};
    PX_VERIFY_AS(PxThemeDrawTab(&rect, &info, inContext, kPxThemeOrientationNormal, &label),
        "PxThemeDrawTab( &tabRect, &drawInfo, context, kPxThemeOrientationNormal, &labelRect ) == 0 ");
    DrawTabContents(inTab, *entry, info, label, inFont, inContext);
}

void PxTabbedView::DrawTabContents(ControlPartCode inTab, TabEntry& ioEntry, const PxThemeTabDrawInfo& inInfo,
    const PxRect& inLabel, ThemeFontID inFont, DwContextRef inContext)
{
    PxRect text = inLabel;
    const StSaveColorPenState saved;
    saved.Normalize();
    // An empty name counts as none, so that the icon is centred alone instead of leaving room for
    // text.
    const bool named = ioEntry.name != nullptr && KyStringGetLength(ioEntry.name) > 0;
    // The icon must be done first: it shrinks the text rectangle by the room it takes, and the
    // name is then centred in what is left.
    if (TabHasIcon(ioEntry))
        DrawTabIcon(ioEntry, inInfo, inLabel, named, text, inContext);
    if (ioEntry.name != nullptr)
        DrawTabName(inTab, ioEntry.name, inInfo, text, inFont, inContext);
}

// Places the icon in the label, takes its room from ioText if there is a name, and draws it turned
// for side tabs. An image keeps its natural size, while other content gets an edge of 16 or 12.
void PxTabbedView::DrawTabIcon(TabEntry& ioEntry, const PxThemeTabDrawInfo& inInfo, const PxRect& inLabel, bool inNamed,
    PxRect& ioText, DwContextRef inContext)
{
    LoadedContent& content = LoadTabEntryContents(ioEntry);
    const bool isImage = content.Form() == ContentForm::kImage;
    const PxSize natural = isImage ? content.NaturalSize() : PxSize {};
    const float w = isImage ? natural.width : IconEdgeFor(inLabel.size.width);
    const float h = isImage ? natural.height : IconEdgeFor(inLabel.size.height);

    PxRect icon = inLabel;
    const bool vertical = IsVertical();
    if (!vertical) {
        icon.size.width = isImage ? w : kIconEdge;
        // Centred across the tab: a label 14 high gives an icon 12 high, placed 1 below the
        // label's top.
        icon.origin.y = inLabel.origin.y + (inLabel.size.height - h) / 2;
        icon.size.height = h;
        // For a label at x 10 and 80 wide, the icon starts at 14 and the name's box at 30, 60
        // wide.
        if (inNamed) {
            icon.origin.x += kIconGap;
            ioText.origin.x += kIconSpace;
            ioText.size.width -= kIconSpace;
        } else {
            icon.origin.x += (inLabel.size.width - w) / 2;
        }
    } else {
        icon.origin.x = std::trunc(inLabel.origin.x + (inLabel.size.width - w) / 2);
        icon.size = { w, h };
        // Beside a name the icon stands where the reading starts. East names run towards larger y,
        // so it goes at the low end; west names run the other way, so it goes at the high end.
        if (!inNamed)
            icon.origin.y += (inLabel.size.height - h) / 2;
        else if (fTabDirection == kControlTabDirectionEast)
            icon.origin.y += kIconGap;
        else
            icon.origin.y = DwRectGetMaxY(inLabel) - h - kIconGap;
        // Both directions give up 20 of the height, but just the east one moves its start. In a
        // label from 0 to 100, east text gets 20 to 100 and west text 0 to 80.
        if (inNamed) {
            if (fTabDirection == kControlTabDirectionEast)
                ioText.origin.y += kIconSpace;
            ioText.size.height -= kIconSpace;
        }
    }

    // DrawTabName uses this context next, so the flip and turn must not last. Being declared
    // before the flip, this is also undone after it.
    const SavedGState saved(inContext);
    // Flipped about the icon before it is turned, so that a side tab's icon reads the way its name does.
    const Flipped flipped = Flipped::Upward(inContext, kPxThemeOrientationNormal, icon);
    PxRect destination = icon;
    // The turns are opposite to those in DrawTabName because the flip has reversed the y axis.
    // Each translation goes to the corner from which the turned axes run across the icon: for
    // east, x then runs towards smaller y and y towards larger x.
    if (fTabDirection == kControlTabDirectionEast) {
        DwContextTranslateCTM(inContext, icon.origin.x, DwRectGetMaxY(icon));
        DwContextRotateCTM(inContext, -kQuarterTurn);
        destination = { { 0, 0 }, isImage ? icon.size : PxSize { icon.size.height, icon.size.width } };
    } else if (fTabDirection == kControlTabDirectionWest) {
        DwContextTranslateCTM(inContext, DwRectGetMaxX(icon), icon.origin.y);
        DwContextRotateCTM(inContext, kQuarterTurn);
        destination = { { 0, 0 }, icon.size };
    }
    content.DrawAsItLies(*this, destination, kAlignAbsoluteCenter, TransformOfStyle(inInfo.style), inContext);
}

void PxTabbedView::DrawTabName(ControlPartCode inTab, KyStringRef inName, const PxThemeTabDrawInfo& inInfo,
    const PxRect& inText, ThemeFontID inFont, DwContextRef inContext)
{
    // The colour is put in the context itself and not in the text request, so it must be set
    // before the text box is drawn.
    PX_VERIFY(_SetThemeTextColorWithContext(TextColorOfStyle(inInfo.style), kViewDrawingDepth, true, inContext));
    PxThemeTextInfo text {};
    text.version = 0;
    text.state = CalculateThemeDrawState(inTab);
    text.fontID = inFont;
    text.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
    text.verticalFlushness = kPxThemeTextVerticalFlushCenter;
    text.options = kPxThemeTextBoxOptionAlwaysAntialias;
    text.truncationPosition = kPxThemeTextTruncationNone;
    text.truncationMaxLines = 0;

    if (!IsVertical()) {
        PX_VERIFY(PxThemeDrawTextBox(inName, &inText, &text, inContext, kPxThemeOrientationNormal));
        return;
    }
    const SavedGState saved(inContext);
    // The box is laid out as if the text were level, so its sides change places: a space 20 wide
    // and 60 high becomes a box 60 wide and 20 high.
    const PxRect turned { { 0, 0 }, { inText.size.height, inText.size.width } };
    // The origin goes to the corner where the first line begins. For east that is the largest x
    // and smallest y, with the text running towards larger y; for west it is the opposite corner,
    // with the text running back.
    if (fTabDirection == kControlTabDirectionEast) {
        DwContextTranslateCTM(inContext, DwRectGetMaxX(inText), DwRectGetMinY(inText));
        DwContextRotateCTM(inContext, kQuarterTurn);
    } else {
        DwContextTranslateCTM(inContext, inText.origin.x, DwRectGetMaxY(inText));
        DwContextRotateCTM(inContext, -kQuarterTurn);
    }
    PX_VERIFY(PxThemeDrawTextBox(inName, &turned, &text, inContext, kPxThemeOrientationNormal));
}

bool PxTabbedView::ApplyBackgroundSelf(SInt16, bool, DwContextRef inContext)
{
    return ApplyThemeBackground(
        *this, GetTabPaneRect(), kThemeBackgroundTabPane, kThemeBackgroundNestedGroupBox, inContext);
}

bool PxTabbedView::ApplyTextColorSelf(DwContextRef inContext, bool inIsActive)
{
    // Text on the pane matches the front tab, which the pane belongs to. It takes the active
    // colour only if the caller says active and the view accepts input.
    const ThemeTextColor color =
        inIsActive && ShouldAcceptInput() ? kThemeTextColorTabFrontActive : kThemeTextColorTabFrontInactive;
    return _SetThemeTextColorWithContext(color, kViewDrawingDepth, true, inContext) == noErr;
}
