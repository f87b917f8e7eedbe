// Drawing the standard menu view's items from their layout records: the theme's item, then its content.

#include "Menus/Source/Views/PxStandardMenuView.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Events/EventParameters.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwImage.h>
#include <Platform/Icons.h>
#include <Platform/Resources.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/TextEncodings.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeText.h>

#include <cfloat>
#include <cmath>
#include <optional>

namespace {

/// Items lower than this have their content centred when the theme puts it at the top.
constexpr float kCentredItemHeight = 19;
// Bits per pixel of the offscreen world. CopyOffscreenRows steps by 32 / 8 = 4 bytes a column and
// also counts a row's last pixels as width * 4, so another depth would need changes there too.
constexpr SInt16 kOffscreenDepth = 32;
/// The classic icon numbers that name icon suites and small icons of tiny items count from here.
constexpr SInt16 kTinyIconBase = 4000;
constexpr ResType kSmallIconResourceType = 'SICN';
constexpr IconSelectorValue kSmallIconsSelector = 0x00FF0000;

/// How each icon type is plotted (see PlotIconFromHandle).
constexpr int kIconPlotTable[] = { 0, 1, 1, 2, 3, 0, 4, 5, 6, 7 };
// The methods that DrawClassicIcon passes straight to PlotIconFromHandle. They share their
// numbering with the values of kIconPlotTable, through which DrawItemIcon goes.
enum : int {
    kPlotIconSuite = 0,
    kPlotIconHandle = 1,
    kPlotSmallIconHandle = 2,
    kPlotColorIcon = 3,
};

// One item's look in three vocabularies: the menu state goes to the theme for the background, the
// draw state to texts and icons, the colour to the text fill. StatesOf picks them together so that
// they agree.
struct ItemStates {
    ThemeMenuState menu;
    ThemeDrawState text;
    ThemeTextColor color;
};

// Being disabled decides the text, being selected the background: a disabled item under the
// selection gets kThemeMenuSelected with an unavailable text in the disabled colour.
ItemStates StatesOf(bool inEnabled, bool inSelected)
{
    if (!inEnabled)
        return { inSelected ? ThemeMenuState { kThemeMenuSelected } : ThemeMenuState { kThemeMenuDisabled },
            kThemeStateUnavailable, kThemeTextColorMenuItemDisabled };
    if (inSelected)
        return { kThemeMenuSelected, kThemeStatePressed, kThemeTextColorMenuItemSelected };
    return { kThemeMenuActive, kThemeStateActive, kThemeTextColorMenuItemActive };
}

// Both kinds of text are held to one line. With inTruncate, as item texts are drawn, a text that
// is too long loses its middle and keeps its end readable; otherwise it is cut at the end.
PxThemeTextInfo DrawingRequest(ThemeFontID inFont, ThemeDrawState inState, bool inTruncate)
{
    return { .state = inState,
        .fontID = inFont,
        .options = kPxThemeTextBoxOptionAlwaysAntialias,
        .truncationPosition = inTruncate ? kPxThemeTextTruncationMiddle : kPxThemeTextTruncationEnd,
        .truncationMaxLines = 1 };
}

/// The box of a text whose baseline lies at a height: from where its top goes down to the box's own bottom.
PxRect BoxForBaseline(const PxRect& inBox, float inTop)
{
    // The bottom edge stays put while the top moves. For a box from 100 to 120, a top of 103
    // leaves a height of 17, and a top of 97 gives 23, reaching above the original box. The
    // callers test for both cases and clip.
    return DwRectMake(inBox.origin.x, inTop, inBox.size.width, DwRectGetMaxY(inBox) - inTop);
}

}

// Places a text by its baseline rather than by its box, so that texts of different fonts line up
// in one row. The early exits leave the output parameters untouched, so callers that read them
// regardless must set them beforehand.
OSStatus DrawItemText(KyStringRef inText, float inBaseline, ThemeFontID inFont, ThemeDrawState inState,
    const PxRect& inBox, bool inTruncate, DwContextRef inContext, const TextLayout* inLayout, PxRect* outTextBox,
    float* outBaseline)
{
    PX_REQUIRE_AS(
        inText != nullptr, "inText != NULL", "exception_DrawItemText_InvalidString", OSStatus { eventNotHandledErr });
    if (KyStringGetLength(inText) == 0)
        return eventNotHandledErr;
    PxThemeTextInfo info = DrawingRequest(inFont, inState, inTruncate);
    TextLayout measured {};
    // A width of 0 counts as not measured, so a blank record from the layout is treated like no
    // record at all.
    if (inLayout != nullptr && inLayout->size.width != 0) {
        measured = *inLayout;
    } else {
        float baseline = 0;
        PX_TRY_AS(
            PxThemeGetTextDimensions(inText, FLT_MAX, &info, &measured.size.width, &measured.size.height, &baseline),
            "err == 0 ", "exception_DrawItemText_CouldntMeasureText");
        // Turns the baseline from a distance below the top into the record's form, a distance from
        // the bottom: 12 in a text 16 high becomes -4.
        measured.baseline = baseline - measured.size.height;
    }

    // Subtracting the height and the negative baseline gives the top: for a baseline at 115, a
    // height of 16 and a record of -4, 115 - 16 + 4 = 103. The floor puts a fractional top on the
    // whole unit above.
    const PxRect box = BoxForBaseline(inBox, std::floor(inBaseline - measured.size.height - measured.baseline));
    std::optional<SavedGState> saved;
    // Clipping is needed only when the text would stick out above the box or below it. The
    // optional keeps the saved state alive until the function returns; a local inside the block
    // would end before the text is drawn.
    if (box.origin.y < inBox.origin.y || box.size.height < measured.size.height) {
        saved.emplace(inContext);
        DwContextClipToRect(inContext, inBox);
    }
    const OSStatus status = PxThemeDrawTextBox(inText, &box, &info, inContext, kPxThemeOrientationNormal);
    // Reports the measured size, not the visible one: a text that was truncated or clipped still
    // answers its full width.
    StoreIfWanted(outTextBox, DwRectMake(box.origin.x, box.origin.y, measured.size.width, measured.size.height));
    StoreIfWanted(outBaseline, measured.baseline);
    return status;
}

void DrawMenuString(ConstStr255Param inText, TextEncoding inEncoding, ThemeFontID inFont, ThemeDrawState inState,
    const PxRect& inBox, float inBaseline, DwContextRef inContext, const TextLayout* inLayout, float* outWidth)
{
    // Starts empty so that the width answered is 0 when no string could be made or nothing was
    // drawn. DrawCommandKey then adds nothing for that piece.
    PxRect drawn {};
    if (const auto text = Adopted(CreateMenuString(inText, inEncoding)); text != nullptr)
        DrawItemText(text, inBaseline, inFont, inState, inBox, false, inContext, inLayout, &drawn, nullptr);
    StoreIfWanted(outWidth, drawn.size.width);
}

// Draws one item for a positive part, otherwise all that touch the limit. Each item is fetched
// into the cache, drawn from it and released before the next.
void PxStandardMenuView::DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext)
{
    if (inContext == nullptr)
        return;
    // The cache is declared before the entry, so it is destroyed after it: the entry holds a
    // pointer to the cache until its own destructor has run.
    ItemCache cache {};
    const StEntry entry(this, &cache);
    // A width of 0 marks the first drawing after a layout; the width of that moment is then kept
    // for this layout.
    if (fMenuLayout != nullptr && fMenuLayout->width == 0)
        fMenuLayout->width = fMenuBounds.size.width;
    const bool isOneItem = inPart > 0;
    // A part number can outlive the items it was made for; one past the last item draws nothing.
    if (isOneItem && static_cast<UInt32>(inPart) > fItemCount)
        return;
    UInt32 first = isOneItem ? static_cast<UInt32>(inPart) : 1;
    const UInt32 last = isOneItem ? static_cast<UInt32>(inPart) : fItemCount;
    PxRect limit = fMenuBounds;
    if (inLimit != nullptr)
        PxShapeGetBounds(inLimit, &limit);
    const float top = DwRectGetMinY(limit), bottom = DwRectGetMaxY(limit);
    // Skips the items above the limit. FindItem answers 0 when no item lies at that height, and
    // the maximum then keeps the start as it was. For a single item that lies above the limit, the
    // start passes the end and the loop does not run.
    first = std::max<UInt32>(first, FindItem(top));

    const ControlPartCode focus = GetFocusPart();
    for (UInt32 item = first; item <= last; ++item) {
        if (FetchItemCache(static_cast<MenuItemIndex>(item)) == noErr) {
            // Copied because the bounds are still needed after ReleaseItemCache, to decide whether
            // to stop.
            const PxRect bounds = fItemCache->itemBounds;
            // Both comparisons are strict, so items that only touch the limit are left out. With a
            // limit from 40 to 80, an item from 22 to 40 is skipped, and one that starts at 80 is
            // skipped and ends the loop.
            if (DwRectGetMaxY(bounds) > top && bounds.origin.y < bottom)
                DrawItem(static_cast<SInt32>(item) == focus, inContext);
            ReleaseItemCache();
            if (bounds.origin.y >= bottom)
                break;
        }
        // With a step of 10, the check falls after items 1, 11, 21 and so on. On a cancel the
        // remaining items stay undrawn.
        if (item % kItemsBetweenCancelChecks == 1 && _CheckForMenuCancelEvent2(fMenu, GetControlRef()))
            break;
    }
}

// Gathers what the theme must know about the item, then takes one of three ways: a separator is
// drawn by the theme alone, a custom item by the menu's event handler, and any other by
// DrawThemeItem followed by DrawItemContent in the rectangle it answers.
void PxStandardMenuView::DrawItem(bool inSelected, DwContextRef inContext)
{
    const ItemCache& cache = *fItemCache;
    // Hidden items have no height, items with a view of their own are not drawn here, and without
    // a layout record there are no measurements to draw from.
    if (cache.itemBounds.size.height == 0 || cache.view != nullptr || cache.itemLayout == nullptr)
        return;
    ThemeMenuItemType type = kThemeMenuItemNoBackground;
    if (HasSubmenu())
        type |= kThemeMenuItemHierarchical;
    if (cache.itemLayout->addedIconHeight)
        type |= kThemeMenuItemHasIcon;
    // Counted across the linked menus, like fItemCount, so only the ends of the whole list are
    // marked. The only item of a menu gets both marks.
    if (cache.item == 1)
        type |= kThemeMenuItemAtTop;
    if (cache.item == fItemCount)
        type |= kThemeMenuItemAtBottom;
    if (fMenuType == kThemeMenuTypeHierarchical)
        type |= kThemeMenuItemHierBackground;
    else if (fMenuType == kThemeMenuTypePopUp)
        type |= kThemeMenuItemPopUpBackground;
    // Spans the menu's full width whatever the item's own horizontal bounds are; only the height
    // and the vertical position come from the item.
    const PxRect itemRect = DwRectMake(
        fMenuBounds.origin.x, cache.itemBounds.origin.y, fMenuBounds.size.width, cache.itemBounds.size.height);
    _PxThemeMenuItemDrawInfo request { kPxThemeMenuDrawInfoVersionCallout, type, kThemeMenuActive, fCalloutLocation,
        static_cast<float>(fCalloutOffset) };

    // Separators leave before the states are chosen, so they are drawn with the active state set
    // above, selected or not, and also when the item is marked as custom drawn.
    if (IsSeparator()) {
        PxThemeDrawMenuSeparator(&fMenuBounds, &itemRect, reinterpret_cast<const PxThemeMenuItemDrawInfo*>(&request),
            inContext, kPxThemeOrientationNormal);
        return;
    }
    const ItemStates states = StatesOf(cache.itemData.enabled, inSelected);
    request.state = states.menu;
    if (IsCustomDraw())
        return DrawCustomItem(itemRect, request, states.text, states.color, inContext);
    PxRect content {};
    DrawThemeItem(fMenuBounds, itemRect, request, inContext, kPxThemeOrientationNormal, &content);
    DrawItemContent(
        content, cache.itemLayout->iconWidth, cache.itemLayout->iconHeight, states.text, states.color, inContext);
}

// Lets the menu's handler draw the whole item, in global coordinates. At a scale factor of 1 it
// draws straight into the menu's port, whose origin is shifted for the time of the event. At any
// other scale it draws into an offscreen world, and CopyOffscreenRows brings the item's pixels
// into the view.
void PxStandardMenuView::DrawCustomItem(const PxRect& inItemRect, const _PxThemeMenuItemDrawInfo& inRequest,
    ThemeDrawState inTextState, ThemeTextColor inTextColor, DwContextRef inContext)
{
    EnsurePort();
    const GrafPtr port = GetMenuPort();
    Rect portBounds {};
    GetPortBounds(port, &portBounds);
    const PxRect menuRect = ToGlobal(fMenuBounds), itemRect = ToGlobal(inItemRect);

    bool hasOffscreen = false;
    if (PxGetScaleFactor() != 1.0f && GetRoot() != nullptr) {
        PxRect root = GetRoot()->GetBounds();
        // Converts in place: the root's rectangle ends up in this view's coordinates, which is
        // what ToGlobal expects.
        GetRoot()->ConvertRectToView(root, this);
        Rect world {};
        PxRectToSkRect(&root, &world);
        world = ToSkRect(ToGlobal(ToPxRect(world)));
        // The world is kept between items and drawings. It is made once and updated only when its
        // bounds differ from those remembered in fOffscreenBounds.
        if (fOffscreen == nullptr)
            NewGWorld(fOffscreen.Out(), kOffscreenDepth, &world, nullptr, nullptr, 0);
        else if (!EqualRect(&world, &fOffscreenBounds))
            UpdateGWorld(fOffscreen.Out(), kOffscreenDepth, &world, nullptr, nullptr, 0);
        fOffscreenBounds = world;
        // Without a world, hasOffscreen stays false and the item is drawn directly into the port
        // instead.
        if (fOffscreen != nullptr) {
            SetGWorld(fOffscreen, nullptr);
            const PixMapHandle pixels = GetGWorldPixMap(fOffscreen);
            // One world serves all custom items, so it is zeroed before each; otherwise pixels of
            // an earlier item would be copied along with this one.
            std::fill_n(
                GetPixBaseAddr(pixels), static_cast<size_t>(GetPixRowBytes(pixels)) * (world.bottom - world.top), 0);
            hasOffscreen = true;
        }
    }

    const ItemLayout& layout = *fItemCache->itemLayout;
    // The handler may be given the menu's own context to draw in. The context of this drawing
    // travels as well, under kEventParamMenuViewContext.
    const DwContextRef drawingContext = fUseMDEFContext ? fMenuData->GetContext() : inContext;
    NewEvent event(kEventClassMenu, kEventMenuDrawItem);
    event.With(kEventParamDirectObject, fMenu)
        .With(kEventParamCurrentBounds, menuRect)
        .With(kEventParamMenuItemIndex, fItemCache->item)
        .With(kEventParamMenuItemBounds, itemRect)
        .With(kEventParamMenuVirtualTop, typeLongInteger, static_cast<SInt32>(DwRectGetMinY(menuRect)))
        .With(kEventParamMenuVirtualBottom, typeLongInteger, static_cast<SInt32>(DwRectGetMaxY(menuRect)))
        .With(kEventParamMenuDrawState, inRequest.state)
        .With(kEventParamMenuItemType, inRequest.itemType)
        .With(kEventParamDwContextRef, drawingContext)
        .With(kEventParamThemeDrawState, inTextState)
        .With(kEventParamThemeTextColor, inTextColor)
        .With(kEventParamMenuViewContext, inContext);
    SetFloatParam(event, kEventParamIconWidth, layout.iconWidth);
    SetFloatParam(event, kEventParamIconHeight, layout.iconHeight);

    LeaveDrawingFrame(inContext);
    Point savedOrigin {};
    Owned<RgnHandle, DisposeRgn> clip(NewRgn());
    const auto offsetH = static_cast<SInt16>(fGlobalOffset.x), offsetV = static_cast<SInt16>(fGlobalOffset.y);
    if (!hasOffscreen) {
        // A Point holds its vertical coordinate first, hence top before left; SetOrigin takes them
        // the other way round.
        savedOrigin = { portBounds.top, portBounds.left };
        // Makes the port's local coordinates equal to the global ones in the event. With a left
        // edge of 0 and an offset of 200, the origin becomes 200, and a global 210 lands 10 pixels
        // in from the port's left edge.
        SetOrigin(static_cast<SInt16>(portBounds.left + offsetH), static_cast<SInt16>(portBounds.top + offsetV));
        // SetOrigin does not move the clip region along with the coordinates, so the clip is
        // shifted by the same amount; left alone, it would cut away the wrong part.
        GetPortClipRegion(port, clip);
        OffsetRgn(clip, offsetH, offsetV);
        SetPortClipRegion(port, clip);
        if (const WindowRef window = GetWindowRef(); window != nullptr && GetWindowPort(window) != port)
            SetPortClipRegion(GetWindowPort(window), clip);
    }
    // Goes to the menu's target only. The result is ignored: when no handler draws, the item has
    // no other drawing to fall back on.
    event.Send(fMenuData->GetEventTarget(), kEventTargetDontPropagate);
    EnterDrawingFrame(inContext);
    if (!hasOffscreen) {
        // The region still holds the clip from before the event, so shifting it back and setting
        // it also undoes a clip that the handler left in the port.
        OffsetRgn(clip, static_cast<SInt16>(-offsetH), static_cast<SInt16>(-offsetV));
        SetPortClipRegion(port, clip);
        SetOrigin(savedOrigin.h, savedOrigin.v);
        return;
    }
    // SetGWorld above made the world the current port; the menu's port becomes current again
    // before the copy.
    SetPort(port);
    CopyOffscreenRows(inItemRect, inContext);
}

void PxStandardMenuView::CopyOffscreenRows(const PxRect& inItemRect, DwContextRef inContext)
{
    // An item partly scrolled out of the window lies partly outside the world: copy only what is inside, into the
    // matching part of the item.
    const PxRect item = ToGlobal(inItemRect);
    const PxRect world = ToPxRect(fOffscreenBounds);
    // The item is first widened to whole pixels: one from 10.5 to 28.5 becomes 10 to 29, or 19
    // rows. Fractional edges then lose no row or column.
    const PxRect shown = DwRectIntersection(DwRectIntegral(item), world);
    // Must come before the sizes are computed: height is unsigned, and with no rows height - 1
    // would wrap round to a huge count.
    if (DwRectIsEmpty(shown) || DwRectIsNull(shown))
        return;
    const PixMapHandle pixels = GetGWorldPixMap(fOffscreen);
    const auto rowBytes = static_cast<size_t>(GetPixRowBytes(pixels));
    // Rows and columns count from the world's corner, not from the screen's: with the world's top
    // at 50 and the visible part's at 90, copying starts at row 40.
    const auto firstRow = static_cast<size_t>(shown.origin.y - world.origin.y);
    const auto firstColumn = static_cast<size_t>(shown.origin.x - world.origin.x);
    const auto width = static_cast<size_t>(shown.size.width), height = static_cast<size_t>(shown.size.height);
    constexpr size_t kBytesPerPixel = kOffscreenDepth / 8;
    const UInt8* const start =
        reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) + firstRow * rowBytes + firstColumn * kBytesPerPixel;
    // The last row counts only its own pixels, since the start may lie inside a row and a full
    // last row could run past the buffer. For 100 by 20 pixels with 512 bytes a row, that is 19 *
    // 512 + 400 = 10128 bytes. The provider borrows the world's memory, so the image must be drawn
    // before the world is cleared or updated.
    const auto provider =
        Adopted(DwDataProviderCreateWithData(nullptr, start, (height - 1) * rowBytes + width * 4, nullptr));
    const auto image = Adopted(DwImageCreate(width, height, kImageBitsPerComponent, kOffscreenDepth, rowBytes,
        GetDisplayRGBColorspace(), kDwImageAlphaFirst, provider, nullptr, false, kDwRenderingIntentDefault));
    // The target is the visible part, not the whole item; the image of a cropped item would
    // otherwise be stretched over its full bounds.
    const PxRect target = FromGlobal(shown);
    if (image != nullptr)
        PxViewDrawDwImage(inContext, &target, image);
}

// Has the theme draw the item's background and tell where the content goes. The answer is stored
// in the layout record, which lets later plain drawings do without the theme call.
void PxStandardMenuView::DrawThemeItem(const PxRect& inMenuRect, const PxRect& inItemRect,
    const _PxThemeMenuItemDrawInfo& inRequest, DwContextRef inContext, PxThemeOrientation inOrientation,
    PxRect* outContentRect)
{
    ItemLayout* const layout = fItemCache->itemLayout;
    // Selected items and items with a submenu go to the theme each time. For the others, stored
    // bounds that are not empty are the whole answer, and the theme draws nothing.
    const bool isPlain = inRequest.state != kThemeMenuSelected && !(inRequest.itemType & kThemeMenuItemHierarchical);
    if (isPlain && layout != nullptr && !DwRectIsEmpty(layout->contentBounds)) {
        *outContentRect = layout->contentBounds;
        return;
    }
    *outContentRect = inItemRect;
    // The rectangle passed in already holds the item's bounds, which stand if the theme leaves it
    // unset.
    PxThemeDrawMenuItem(&inMenuRect, &inItemRect, reinterpret_cast<const PxThemeMenuItemDrawInfo*>(&inRequest),
        inContext, inOrientation, outContentRect);
    // Stored after each theme call, whatever state the item was drawn in.
    if (layout != nullptr)
        layout->contentBounds = *outContentRect;
}

// Writes a piece's place into the event being answered, in global coordinates. Without such an
// event it does nothing, so the drawing code can call it unconditionally.
void PxStandardMenuView::ReportBounds(EventParamName inName, const PxRect& inBounds) const
{
    if (fEvent != nullptr)
        SetParam(fEvent, inName, ToGlobal(inBounds));
}

// Draws the content by narrowing the span between left and right: indent, mark column and icon are
// taken off first, then the command key, and the text gets what remains. The order therefore
// decides the positions, and a piece that is moved in the code moves on the screen.
void PxStandardMenuView::DrawItemContent(PxRect inContent, float inIconWidth, float inIconHeight,
    ThemeDrawState inState, ThemeTextColor inColor, DwContextRef inContext)
{
    if (fItemCache->itemLayout == nullptr)
        return;
    const ItemLayout layout = *fItemCache->itemLayout;
    const PxRect& item = fItemCache->itemBounds;
    // Moves the content down by half the spare height, in whole units: in an item 18 high, content
    // of 15 at the top moves by trunc(1.5) = 1.
    if (item.size.height < kCentredItemHeight && inContent.origin.y == item.origin.y
        && inContent.size.height < item.size.height)
        inContent.origin.y += std::trunc((item.size.height - inContent.size.height) / 2);
    float left = DwRectGetMinX(inContent), right = DwRectGetMaxX(inContent);
    // One baseline serves the mark, the key and the text. Content at 100 with a height of 18, a
    // text height of 15 and an ascent of 12 gives 100 + 1 + 12 = 113.
    const float baseline = inContent.origin.y + std::trunc((inContent.size.height - fItemMetrics.itemTextHeight) / 2)
        + fItemMetrics.itemAscent;
    const auto column = [&](float inLeft, float inWidth) {
        return DwRectMake(inLeft, inContent.origin.y, inWidth, inContent.size.height);
    };
    const MenuItemDataRec& data = fItemCache->itemData;
    TweakPos(static_cast<float>(data.indent * static_cast<UInt32>(fMetrics.indentWidth)), &left, &right);
    // The text requests carry a state but no colour, so the fill is set once in the context before
    // the first text.
    PxThemeSetTextFill(inColor, nullptr, inContext, kPxThemeOrientationNormal);

    if (!HasMarkColumn()) {
        TweakPos(fMetrics.excludedMarkWidth, &left, &right);
    } else {
        // The column is taken even when this item has no mark, so that texts with and without
        // marks start at the same place.
        const float span = TweakPos(fMetrics.markWidth, &left, &right);
        const float start = span + fMetrics.markIndent;
        if (const auto mark = static_cast<UInt8>(data.mark); mark != 0) {
            // From right to left the column lies beyond the edge that is left, so the mark keeps to its column.
            const float end = fMetrics.systemDirection == 0 ? right : span + fMetrics.markWidth;
            // A Pascal string: the length byte, then the one character.
            const UInt8 text[] = { 1, mark };
            const PxRect box = column(start, end - start);
            DrawMenuString(
                text, layout.markEncoding, layout.markFont, inState, box, baseline, inContext, &layout.mark, nullptr);
            ReportBounds(kEventParamMenuMarkBounds, box);
        }
    }

    if (fItemCache->iconSize != 0) {
        // Taken before TweakPos moves the edges past the icon. Vertically the icon is centred in
        // whole units: content from 100 to 118 and an icon 16 high give a bottom of 117 and a top
        // of 101.
        const float x = fMetrics.systemDirection == 0 ? left : right - inIconWidth;
        const float iconBottom = DwRectGetMaxY(inContent) - std::trunc((inContent.size.height - inIconHeight) / 2);
        const PxRect icon = DwRectMake(x, iconBottom - inIconHeight, inIconWidth, inIconHeight);
        TweakPos(inIconWidth + fMetrics.iconTrailingMargin, &left, &right);
        ReportBounds(kEventParamMenuIconBounds, icon);
        DrawItemIcon(icon, inState, inContext);
    }

    // Comes before the text because it narrows the span that the text box is built from.
    if (HasCommandKey()) {
        const PxRect keys = DrawCommandKey(layout, inContent, baseline, &left, &right, inState, inContext);
        ReportBounds(kEventParamMenuCommandKeyBounds, keys);
    }

    ThemeFontID font = fItemCache->itemFont;
    // Style and font are set on the current port and drawn through the font that UsePortMenuFont
    // answers. The port's font state is restored when the entry ends.
    if (data.style != 0) {
        font = UsePortMenuFont();
        TextFace(data.style);
    }
    if (data.fontID != 0) {
        font = UsePortMenuFont();
        TextFont(static_cast<SInt16>(data.fontID));
    }
    const PxRect textBox =
        column(left + fMetrics.textLeadingMargin, (right - left) - static_cast<float>(fMetrics.textTrailingMargin));
    PxRect drawn {};
    float drawnBaseline = 0;
    const OSStatus status = IsCustomDraw()
        ? DrawItemTextEvent(inContent, textBox, baseline, font, inState, inContext, &drawn, &drawnBaseline)
        : data.kyText != nullptr ? DrawItemText(
              data.kyText, baseline, font, inState, textBox, true, inContext, &layout.text, &drawn, &drawnBaseline)
                                 : OSStatus { eventNotHandledErr };
    // Bounds are reported only for a text that was really drawn. An item without text, or a custom
    // one whose handler declined, leaves the event without them.
    if (status == noErr && fEvent != nullptr) {
        ReportBounds(kEventParamMenuTextBounds, drawn);
        SetFloatParam(fEvent, kEventParamMenuTextBaseline, drawnBaseline);
    }
}

// Takes the key's measured width off the trailing edge, draws modifiers and key side by side, and
// answers the area they really filled, which may be narrower than the width reserved.
PxRect PxStandardMenuView::DrawCommandKey(const ItemLayout& inLayout, const PxRect& inContent, float inBaseline,
    float* ioLeft, float* ioRight, ThemeDrawState inState, DwContextRef inContext)
{
    const PxRect& content = inContent;
    const float width = inLayout.cmdKeyWidth;
    PxRect box {};
    const bool isLeftToRight = fMetrics.systemDirection == 0;
    // The reserved width moves the edge that the text must stop at. From right to left the margin
    // counts too: with left at 0, a margin of 4 and a width of 30, the box runs from 4 to 34 and
    // left becomes 34.
    if (isLeftToRight) {
        *ioRight -= width;
        box = DwRectMake(*ioRight, content.origin.y, width, content.size.height);
    } else {
        box = DwRectMake(*ioLeft + fMetrics.textLeadingMargin, content.origin.y, width, content.size.height);
        *ioLeft = DwRectGetMaxX(box);
    }

    const auto drawKey = [&](const PxRect& inBox) {
        // Keypad keys have a string of two characters; the other keys are one character in the
        // key's own encoding. Both ways answer the drawn width, 0 if no string could be made.
        if (inLayout.cmdUsz != nullptr) {
            PxRect drawn {};
            if (const auto text =
                    Adopted(KyStringCreateWithCharacters(nullptr, inLayout.cmdUsz, ustrlen(inLayout.cmdUsz))))
                DrawItemText(text, inBaseline, inLayout.cmdFont, inState, inBox, false, inContext, &inLayout.cmdKey,
                    &drawn, nullptr);
            return drawn.size.width;
        }
        float drawnWidth = 0;
        const UInt8 text[] = { 1, inLayout.cmdChar };
        DrawMenuString(text, inLayout.cmdEncoding, inLayout.cmdFont, inState, inBox, inBaseline, inContext,
            &inLayout.cmdKey, &drawnWidth);
        return drawnWidth;
    };
    const auto drawModifiers = [&](const PxRect& inBox) {
        float drawnWidth = 0;
        DrawCmdKeyModifiers(fItemCache->itemData.cmdKeyModifiers, UsePencil(), inBox, inBaseline, fItemCache->itemFont,
            inState, inContext, &inLayout.cmdKeyModifiers, &drawnWidth);
        return drawnWidth;
    };

    // The modifiers lead the key in the reading direction.
    const float firstWidth = isLeftToRight ? drawModifiers(box) : drawKey(box);
    const PxRect first = DwRectMake(box.origin.x, box.origin.y, firstWidth, box.size.height);
    // The second piece starts where the first one ended: in a box at 150 that is 40 wide,
    // modifiers of 24 put the key at 174 with 16 left.
    box.origin.x += firstWidth;
    box.size.width -= firstWidth;
    const float secondWidth = isLeftToRight ? drawKey(box) : drawModifiers(box);
    return DwRectUnion(first, DwRectMake(box.origin.x, box.origin.y, secondWidth, box.size.height));
}

// Draws the modifier glyphs as one string, placed by its baseline as in DrawItemText, but the top
// is not rounded here.
void PxStandardMenuView::DrawCmdKeyModifiers(UInt32 inModifiers, bool inPencil, const PxRect& inBox, float inBaseline,
    ThemeFontID inItemFont, ThemeDrawState inState, DwContextRef inContext, const TextLayout* inLayout, float* outWidth)
{
    // The string is kept for the process, so it must not be released here, unlike those from
    // CreateMenuString.
    const KyStringRef text = GetCmdKeyString(inModifiers, inPencil);
    if (text == nullptr) {
        // No modifiers take no width, so a key that follows starts at the box's own edge.
        StoreIfWanted(outWidth, 0);
        return;
    }
    PxThemeTilloTextInfo info {};
    GetCmdKeyModifiersTextInfo(inItemFont, &info);
    // Set after the call that fills the record, which has no parameter for the state.
    info.state = inState;
    auto* const request = reinterpret_cast<PxThemeTextInfo*>(&info);
    TextLayout measured {};
    if (inLayout != nullptr && inLayout->size.width != 0) {
        measured = *inLayout;
    } else {
        float baseline = 0;
        PxThemeGetTextDimensions(text, FLT_MAX, request, &measured.size.width, &measured.size.height, &baseline);
        // Corrects only a width measured here and only in the command key font; a width from the
        // layout record is used as it stands.
        if (inItemFont == kThemeMenuItemCmdKeyFont)
            measured.size.width += ModifierWidthAdjustment(inModifiers);
        measured.baseline = baseline - measured.size.height;
    }
    StoreIfWanted(outWidth, measured.size.width);
    const PxRect box = BoxForBaseline(inBox, inBaseline - measured.size.height - measured.baseline);
    std::optional<SavedGState> saved;
    if (box.origin.y < inBox.origin.y || box.size.height < measured.size.height) {
        saved.emplace(inContext);
        DwContextClipToRect(inContext, inBox);
    }
    PxThemeDrawTextBox(text, &box, request, inContext, kPxThemeOrientationNormal);
}

// Asks the menu's handler to draw the text of a custom item and reads back from the same event
// where it went. If the handler changes neither the box nor the baseline, the values sent come
// back as the answer.
OSStatus PxStandardMenuView::DrawItemTextEvent(const PxRect& inContent, const PxRect& inTextBox, float inBaseline,
    ThemeFontID inFont, ThemeDrawState inState, DwContextRef inContext, PxRect* outTextBox, float* outBaseline)
{
    NewEvent event(kEventClassMenu, kEventMenuDrawItemText);
    event.With(kEventParamMenuItemBounds, ToGlobal(inContent))
        .With(kEventParamMenuTextBounds, ToGlobal(inTextBox))
        .With(kEventParamDwContextRef, fUseMDEFContext ? fMenuData->GetContext() : inContext)
        .With(kEventParamThemeFont, inFont)
        .With(kEventParamThemeDrawState, inState)
        .With(kEventParamMenuViewContext, inContext);
    // Sent relative to the bottom of the content, like the baseline in a TextLayout: 113 in
    // content that ends at 118 goes out as -5.
    SetFloatParam(event, kEventParamMenuTextBaseline, inBaseline - DwRectGetMaxY(inContent));
    LeaveDrawingFrame(inContext);
    const OSStatus status = SendItemEvent(event);
    // Entered again before the status is looked at, so the context is back in the view's frame on
    // the failing path as well.
    EnterDrawingFrame(inContext);
    if (status != noErr)
        return status;
    if (auto box = GetParam<PxRect>(event, kEventParamMenuTextBounds))
        *outTextBox = FromGlobal(*box);
    GetFloatParam(event, kEventParamMenuTextBaseline, outBaseline);
    return noErr;
}

void PxStandardMenuView::DrawItemIcon(const PxRect& inBounds, ThemeDrawState inState, DwContextRef inContext) const
{
    SInt32 type = 0;
    Handle icon = nullptr;
    // Only pressed and active are asked for, so the icon of a disabled item is fetched in its
    // active state.
    GetIconTypeAndHandle(inState == kThemeStatePressed ? kThemeStatePressed : kThemeStateActive, &type, &icon);
    // The range check guards the table's index. Any other type falls through to the classic icon
    // number, where 0 means no icon.
    if (type >= kMenuIconType && type <= kMenuIconResourceType) {
        PlotIconFromHandle(inContext, inBounds, kAlignAbsoluteCenter, icon, kIconPlotTable[type]);
        return;
    }
    if (fItemCache->itemData.iconID != 0)
        DrawClassicIcon(inBounds, inContext);
}

// Tries resources in order and plots the first one found. Tiny icons look for a suite, then a
// small icon; small ones for a colour icon, then a small icon; the remaining kinds for a colour
// icon, then a plain one. If none exists, nothing is drawn.
void PxStandardMenuView::DrawClassicIcon(const PxRect& inBounds, DwContextRef inContext) const
{
    const auto number = static_cast<UInt16>(fItemCache->itemData.iconID);
    const UInt8 kind = fItemCache->iconSize;
    if (kind != kIconKindTiny) {
        // GetCIcon allocates a new handle on each call, and the owner disposes of it when the
        // block ends, after the plotting.
        if (const Owned<CIconHandle, DisposeCIcon> icon(GetCIcon(IconByteToResourceID(static_cast<SInt8>(number))));
            icon != nullptr) {
            PlotIconFromHandle(inContext, inBounds, kAlignNone, reinterpret_cast<Handle>(icon.Get()), kPlotColorIcon);
            return;
        }
    }
    // Numbers of tiny icons carry the base in them: 4128 names resource 128.
    const auto tinyID = static_cast<SInt16>(number - kTinyIconBase);
    if (kind == kIconKindTiny) {
        IconSuiteRef suite = nullptr;
        if (GetIconSuite(&suite, tinyID, kSmallIconsSelector) == noErr && suite != nullptr) {
            PlotIconFromHandle(inContext, inBounds, kAlignAbsoluteCenter, suite, kPlotIconSuite);
            DisposeIconSuite(suite, true);
            return;
        }
    }
    // The other numbers count up from the first item icon: 5 names resource 261.
    const auto plainID = static_cast<SInt16>(number + kFirstItemIconID);
    if (kind == kIconKindTiny || kind == kIconKindSmall) {
        // Handles from GetResource, and from GetIcon below, belong to the Resource Manager and are
        // not disposed of here, unlike the colour icon and the suite.
        if (const Handle small = GetResource(kSmallIconResourceType, kind == kIconKindTiny ? tinyID : plainID))
            PlotIconFromHandle(inContext, inBounds, kAlignAbsoluteCenter, small, kPlotSmallIconHandle);
        return;
    }
    if (const Handle plain = GetIcon(plainID))
        PlotIconFromHandle(inContext, inBounds, kAlignAbsoluteCenter, plain, kPlotIconHandle);
}
