// The standard menu view's class: construction, entering, its parts and the default answers to the events that
// it sends about its own items.

#include "Menus/Source/Views/PxStandardMenuView.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/Tracking/MenuSelectData.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/ThemeText.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Answers the measuring and drawing events that a menu view sends about its items, and maps
// between points, parts and item bounds. Work on items runs inside an StEntry, which lends the
// view an item cache and, on the outermost entry, refreshes the menu's state. The event answers
// then use the item held in that cache, not one named by the event. Rectangles travel in events in
// global coordinates and are converted to the view's own on the way in and back on the way out.
// The list below serves both to register for the events and to filter them.
constexpr EventTypeSpec kEvents[] = { { kEventClassMenu, kEventMenuMeasureItemWidth },
    { kEventClassMenu, kEventMenuMeasureItemHeight }, { kEventClassMenu, kEventMenuDrawItem },
    { kEventClassMenu, kEventMenuDrawItemContent }, { kEventClassMenu, kEventMenuMeasureItemTextWidth },
    { kEventClassMenu, kEventMenuMeasureItemTextHeight }, { kEventClassMenu, kEventMenuDrawItemText } };

/// What a custom drawing handler is told of the device it draws on.
constexpr SInt16 kDeviceDepth = 32;

/// For views that have no port of their own. Made on first need and kept.
GrafPtr sScratchPort = nullptr;

void ReportMissingParameter(const char* inRead)
{
    // The text of the failed read identifies the place, since the file and line passed below are
    // those of this helper.
    const std::string text = std::string(PX_REPORT_PREFIX) + inRead;
    ReportFailure(text.c_str(), nullptr, nullptr, __FILE__, __LINE__, noErr);
}

/// A parameter that the sender must give. Its absence is reported; the answer goes on with zero.
template<typename T>
T RequiredParam(EventRef inEvent, EventParamName inName, const char* inRead)
{
    T value {};
    if (ReadParam(inEvent, inName, value) != noErr)
        ReportMissingParameter(inRead);
    return value;
}

float RequiredFloat(EventRef inEvent, EventParamName inName, const char* inRead)
{
    // GetFloatParam leaves its output alone on failure, so a missing parameter yields this zero.
    float value = 0;
    if (GetFloatParam(inEvent, inName, &value) != noErr)
        ReportMissingParameter(inRead);
    return value;
}

}

// Shared by all views of the class and filled by the first one constructed.
MenuMetrics PxStandardMenuView::fMetrics {};
bool PxStandardMenuView::fUseMDEFContext = false;

OSStatus SetFloatParam(EventRef inEvent, EventParamName inName, float inValue)
{
    // Values travel as whole numbers and are rounded away from zero, so that a measured size is
    // not cut: 10.2 is sent as 11 and -3.2 as -4.
    const SInt16 value = ToCoordinate(inValue < 0 ? std::floor(inValue) : std::ceil(inValue));
    return SetParam(inEvent, inName, typeSInt16, value);
}

OSStatus GetFloatParam(EventRef inEvent, EventParamName inName, float* outValue)
{
    SInt16 value = 0;
    // A failed read returns here and leaves the caller's value as it was.
    PX_PROPAGATE(ReadParam(inEvent, inName, typeSInt16, value));
    *outValue = value;
    return noErr;
}

// Entries can nest. Each one remembers the state and cache of the entry around it and puts its own
// in their place until it is destroyed. Both the cache and this object live on the caller's stack,
// so the cache must be declared first to outlive the entry.
PxStandardMenuView::StEntry::StEntry(PxStandardMenuView* inView, ItemCache* inCache)
    : fStateSave(inView->fEntryState)
    , fView(inView)
    , fItemCacheSave(inView->fItemCache)
{
    fView->fEntryState = &fState;
    fView->Entry(inCache, &fState);
}

PxStandardMenuView::StEntry::~StEntry()
{
    // Exit needs this entry's own state, so it comes before the outer state is put back. After the
    // outermost entry the cache pointer is null again, which makes the next entry refresh
    // everything.
    fView->Exit(&fState);
    fView->fEntryState = fStateSave;
    fView->fItemCache = fItemCacheSave;
}

PxStandardMenuView::PxStandardMenuView(PxObjectRef inRef)
    : PxMenuView(inRef)
{
    if (!fMetrics.inited) {
        GetMenuMetrics(&fMetrics);
        fUseMDEFContext = ShouldUseMDEFContextForCustomMenuDrawing();
    }
    // Each view has its own copy, because Entry replaces it when the menu uses another font.
    fItemMetrics = fMetrics.itemMetrics;
    ActivateInterface(kScrollable);
    RegisterForEvents(std::size(kEvents), kEvents);
}

PxStandardMenuView::~PxStandardMenuView()
{
    // The view owns its layout, and the item count has to match the one it was made with.
    FreeLayout(fLayout, fLayoutItemCount);
}

KyStringRef PxStandardMenuView::GetClassID()
{
    return RegisteredClassID<PxStandardMenuView, PxMenuView>(kPxStandardMenuViewClassID);
}

PX_BUILT_IN_CLASS(_PxStandardMenuViewRegisterClass, PxStandardMenuView)

void PxStandardMenuView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxStandardMenuView\n");
    PxMenuView::PrintDebugInfo(ioLog);
}

OSStatus PxStandardMenuView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxBaseMenuView::Initialize(inEvent));
    PX_CHECK_AS(fMenu != nullptr, "fMenu != NULL");
    // This can be null; Entry tests it before it reads the menu's state.
    fMenuData = GetMenuData(fMenu);
    return noErr;
}

void PxStandardMenuView::Entry(ItemCache* inCache, EntryState*)
{
    // A cache already in place means a nested entry, which keeps the values that the outermost one
    // worked out.
    if (fItemCache == nullptr && fMenuData != nullptr) {
        fMenuBounds = GetBounds();
        // A view that has not been given a size yet works with the menu's own size.
        if (DwRectIsEmpty(fMenuBounds))
            _GetMenuSize(fMenu, &fMenuBounds.size);
        // The size is taken from the menu just while none is set; a known size stays as it is.
        if (fSize.width == 0 && fSize.height == 0)
            _GetMenuSize(fMenu, &fSize);
        const WindowRef window = GetWindowRef();
        Rect port {};
        if (window != nullptr)
            GetPortBounds(GetWindowPort(window), &port);
        // The height about which the drawing context is flipped. Without a window there is nothing
        // to flip about, and it is 0.
        fFlipHeight = window != nullptr ? port.bottom - port.top : 0;
        fGlobalOffset = {};
        // The distance from local to global coordinates. A local origin of (0, 0) that lies at
        // (300, 22) on the screen gives (300, 22). Without a window, or if the conversion fails,
        // it stays zero.
        if (PxPoint global {}; window != nullptr && LocalToGlobalPoint(fMenuBounds.origin, &global) == noErr)
            fGlobalOffset = { global.x - fMenuBounds.origin.x, global.y - fMenuBounds.origin.y };
        fItemCount = static_cast<UInt32>(_CountLinkedMenuItems(fMenuData));
        fAttr = fMenuData->GetAttributes();
        // Item 0 stands for the menu as a whole.
        fMenuEnabled = _IsMenuItemEnabled(fMenuData, 0);
        fHasSubmenus = MenuHasSubmenus(fMenuData);
        fMenuType = TrackedMenuTypeOrPullDown(fMenu);
        _GetMenuCallout(fMenu, &fCalloutLocation, &fCalloutOffset);
        ResolveMenuFont();
        if (fDefaultItemFont != kThemeMenuItemFont) {
            EnsureMenuFont();
            // Item sizes depend on the font, so they are worked out again for any font but the
            // standard one.
            GetItemMetrics(fDefaultItemFont, fMetrics, &fItemMetrics);
        } else {
            // The whole record: the key column's widths of another font must not stay behind.
            fItemMetrics = fMetrics.itemMetrics;
        }
    }
    fItemCache = inCache;
    // Item 0 marks the cache as empty. HandleMenuEvent declines to answer until an item has been
    // fetched into it.
    fItemCache->item = 0;
    fItemCache->itemLayout = nullptr;
}

void PxStandardMenuView::Exit(EntryState* inState)
{
    // A null saved port means that EnsurePort did nothing during this entry, so there is nothing
    // to undo.
    if (inState->fSavePort == nullptr)
        return;
    // The font state belongs to the menu's port and is restored while that port is still current;
    // the caller's port comes back after it.
    RestoreFontState(&inState->fSaveFontState);
    SetPort(inState->fSavePort);
}

GrafPtr PxStandardMenuView::GetMenuPort() const
{
    if (const GrafPtr port = GetSkPort())
        return port;
    if (sScratchPort == nullptr) {
        GrafPtr saved = nullptr;
        // Creating a port can change the current one, so the caller's port is saved and set again
        // around it.
        GetPort(&saved);
        sScratchPort = CreateNewPort();
        SetPort(saved);
    }
    return sScratchPort;
}

void PxStandardMenuView::EnsurePort()
{
    // The port is switched at most once per entry and not at all outside one. A second switch
    // would overwrite the saved port with the menu's own.
    if (fEntryState == nullptr || fEntryState->fSavePort != nullptr)
        return;
    SkSwapPort(GetMenuPort(), &fEntryState->fSavePort);
    NormalizeThemeDrawingState();
    // Saved after the swap, so this is the font state of the menu's port, which is what Exit
    // restores.
    SaveFontState(&fEntryState->fSaveFontState);
    UseThemeFont(kThemeMenuItemFont, GetApplicationScript());
}

ThemeFontID PxStandardMenuView::UsePortFont()
{
    // The returned constant means the font of the current port, so it makes sense only after the
    // menu's port and font have been set.
    EnsurePort();
    return kThemeCurrentPortFont;
}

ThemeFontID PxStandardMenuView::UsePortMenuFont()
{
    EnsurePort();
    return kThemeCurrentPortMenuFont;
}

OSStatus PxStandardMenuView::HandleEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    const OSStatus status = PxBaseMenuView::HandleEvent(inCall, inEvent);
    // The base class goes first; this class deals with just those menu events that it left
    // unhandled.
    if (status != eventNotHandledErr || GetEventClass(inEvent) != kEventClassMenu)
        return status;
    // Answers can nest, as AnswerDrawItem sends another event while its own is being answered. The
    // outer event is therefore put back afterwards.
    const EventRef saved = fEvent;
    fEvent = inEvent;
    const OSStatus answer = HandleMenuEvent(inEvent);
    fEvent = saved;
    return answer;
}

OSStatus PxStandardMenuView::HandleMenuEvent(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    if (std::ranges::none_of(kEvents, [kind](const EventTypeSpec& inSpec) { return inSpec.eventKind == kind; }))
        return eventNotHandledErr;
    // Each answer is about the item that the sender holds in the cache. Without one there is nothing to answer.
    PX_REQUIRE_AS(
        fItemCache != nullptr && fItemCache->item != 0, "fItemCache != NULL", nullptr, OSStatus { eventNotHandledErr });

    switch (kind) {
    case kEventMenuMeasureItemWidth: {
        // The index is read just so that its absence is reported. The width is that of the item in
        // the cache.
        RequiredParam<MenuItemIndex>(inEvent, kEventParamMenuItemIndex,
            "GetEventParameter( inEvent, kEventParamMenuItemIndex, typeMenuItemIndex, NULL, sizeof( item ), NULL, "
            "&item ) == 0 ");
        const float iconWidth = RequiredFloat(
            inEvent, kEventParamIconWidth, "GetFloatParam( inEvent, kEventParamIconWidth, &iconWidth ) == 0 ");
        TextLayout layout {};
        // GetItemWidth also fills the layout, which is why the layout is put into the event after
        // this line.
        SetFloatParam(inEvent, kEventParamMenuItemWidth, GetItemWidth(iconWidth, &layout));
        // Records that the standard answer was used for the width.
        fAnsweredItemWidth = true;
        SetParam(inEvent, kEventParamMenuTextLayout, typeMenuTextLayout, layout);
        return noErr;
    }
    case kEventMenuMeasureItemHeight: {
        RequiredParam<MenuItemIndex>(inEvent, kEventParamMenuItemIndex,
            "GetEventParameter( inEvent, kEventParamMenuItemIndex, typeMenuItemIndex, NULL, sizeof( item ), NULL, "
            "&item ) == 0 ");
        float iconWidth = 0, iconHeight = 0;
        Boolean added = false;
        // This call also sets the icon's size and the flag, so it has to come before they are sent
        // back.
        SetFloatParam(inEvent, kEventParamMenuItemHeight, GetItemHeight(&iconWidth, &iconHeight, &added));
        SetFloatParam(inEvent, kEventParamIconWidth, iconWidth);
        SetFloatParam(inEvent, kEventParamIconHeight, iconHeight);
        SetParam(inEvent, kEventParamMenuAddedIconHeight, typeBoolean, added);
        return noErr;
    }
    case kEventMenuDrawItem: return AnswerDrawItem(inEvent);
    case kEventMenuDrawItemContent: return AnswerDrawItemContent(inEvent);
    case kEventMenuMeasureItemTextWidth: {
        TextLayout layout {};
        // An item without text has width 0 and an empty layout.
        const float width = fItemCache->itemData.kyText != nullptr ? MeasureItemTextWidth(&layout) : 0;
        SetFloatParam(inEvent, kEventParamMenuTextWidth, width);
        SetParam(inEvent, kEventParamMenuTextLayout, typeMenuTextLayout, layout);
        return noErr;
    }
    case kEventMenuMeasureItemTextHeight:
        SetParam(inEvent, kEventParamMenuTextHeight, typeShortInteger, fItemMetrics.itemHeight);
        return noErr;
    case kEventMenuDrawItemText: return AnswerDrawItemText(inEvent);
    default: return eventNotHandledErr;
    }
}

PxRect PxStandardMenuView::ToGlobal(PxRect inRect) const
{
    // Only the origin moves. With an offset of (300, 22), a local (5, 10) becomes (305, 32), and
    // FromGlobal takes it back.
    inRect.origin = { inRect.origin.x + fGlobalOffset.x, inRect.origin.y + fGlobalOffset.y };
    return inRect;
}

PxRect PxStandardMenuView::FromGlobal(PxRect inRect) const
{
    inRect.origin = { inRect.origin.x - fGlobalOffset.x, inRect.origin.y - fGlobalOffset.y };
    return inRect;
}

void PxStandardMenuView::EnterDrawingFrame(DwContextRef inContext) const
{
    // The vertical offset is negated because the context's y axis runs the other way from the
    // view's until the flip below.
    DwContextTranslateCTM(inContext, fGlobalOffset.x, -fGlobalOffset.y);
    _PxThemeFlipContext(inContext, fFlipHeight);
}

void PxStandardMenuView::LeaveDrawingFrame(DwContextRef inContext) const
{
    // Undoes EnterDrawingFrame step by step in reverse order. The two must be paired on the same
    // context with the offset and flip height unchanged between them.
    _PxThemeUnflipContext(inContext, fFlipHeight);
    DwContextTranslateCTM(inContext, -fGlobalOffset.x, fGlobalOffset.y);
}

OSStatus PxStandardMenuView::AnswerDrawItem(EventRef inEvent)
{
    const PxRect menuRect = FromGlobal(RequiredParam<PxRect>(inEvent, kEventParamCurrentBounds,
        "GetEventParameter( inEvent, kEventParamCurrentBounds, typePxRect, NULL, sizeof( menuRect ), NULL, "
        "&menuRect ) == 0 "));
    const PxRect itemRect = FromGlobal(RequiredParam<PxRect>(inEvent, kEventParamMenuItemBounds,
        "GetEventParameter( inEvent, kEventParamMenuItemBounds, typePxRect, NULL, sizeof( itemRect ), NULL, "
        "&itemRect ) == 0 "));
    const auto state = RequiredParam<ThemeMenuState>(inEvent, kEventParamMenuDrawState,
        "GetEventParameter( inEvent, kEventParamMenuDrawState, typeThemeMenuState, NULL, sizeof( state ), NULL, "
        "&state ) == 0 ");
    const auto type = RequiredParam<ThemeMenuItemType>(inEvent, kEventParamMenuItemType,
        "GetEventParameter( inEvent, kEventParamMenuItemType, typeThemeMenuItemType, NULL, sizeof( type ), NULL, "
        "&type ) == 0 ");
    const auto context = RequiredParam<DwContextRef>(inEvent, kEventParamMenuViewContext,
        "GetEventParameter( inEvent, kEventParamMenuViewContext, typeDwContextRef, NULL, sizeof( context ), NULL, "
        "&context ) == 0 ");
    if (context == nullptr)
        return eventNotHandledErr;

    const _PxThemeMenuItemDrawInfo request { kPxThemeMenuDrawInfoVersionCallout, type, state, fCalloutLocation,
        static_cast<float>(fCalloutOffset) };
    PxRect content {};
    EnterDrawingFrame(context);
    // Draws the item's background and reports in content the area left for its icon and text.
    DrawThemeItem(menuRect, itemRect, request, context, kPxThemeOrientationNormal, &content);
    LeaveDrawingFrame(context);

    // The copy carries over the parameters of the draw event, such as the context and the state,
    // so just the ones that differ are set below. Adopted takes over the copy's release.
    const auto copy = Adopted(CopyEventAs(nullptr, inEvent, kEventClassMenu, kEventMenuDrawItemContent));
    if (copy == nullptr)
        return eventNotHandledErr;
    // The item's bounds are replaced by the smaller content area, in global coordinates as the
    // receiver expects.
    SetParam(copy, kEventParamMenuItemBounds, ToGlobal(content));
    SetParam(copy, kEventParamDeviceDepth, typeShortInteger, kDeviceDepth);
    SetParam(copy, kEventParamDeviceColor, typeBoolean, Boolean { true });
    // The content event goes to the menu, so that a handler there can draw the content in place of
    // AnswerDrawItemContent. Its result becomes the answer to the draw event.
    return SendEventToEventTargetWithOptions(copy, fMenuData->GetEventTarget(), kEventTargetDontPropagate);
}

OSStatus PxStandardMenuView::AnswerDrawItemContent(EventRef inEvent)
{
    const PxRect content = FromGlobal(RequiredParam<PxRect>(inEvent, kEventParamMenuItemBounds,
        "GetEventParameter( inEvent, kEventParamMenuItemBounds, typePxRect, NULL, sizeof( contentRect ), NULL, "
        "&contentRect ) == 0 "));
    const auto context = RequiredParam<DwContextRef>(inEvent, kEventParamMenuViewContext,
        "GetEventParameter( inEvent, kEventParamMenuViewContext, typeDwContextRef, NULL, sizeof( context ), NULL, "
        "&context ) == 0 ");
    const float iconWidth = RequiredFloat(
        inEvent, kEventParamIconWidth, "GetFloatParam( inEvent, kEventParamIconWidth, &iconWidth ) == 0 ");
    const float iconHeight = RequiredFloat(
        inEvent, kEventParamIconHeight, "GetFloatParam( inEvent, kEventParamIconHeight, &iconHeight ) == 0 ");
    const auto state = RequiredParam<ThemeDrawState>(inEvent, kEventParamThemeDrawState,
        "GetEventParameter( inEvent, kEventParamThemeDrawState, typeThemeDrawState, NULL, sizeof( state ), NULL, "
        "&state ) == 0 ");
    const auto color = RequiredParam<ThemeTextColor>(inEvent, kEventParamThemeTextColor,
        "GetEventParameter( inEvent, kEventParamThemeTextColor, typeThemeTextColor, NULL, sizeof( color ), NULL, "
        "&color ) == 0 ");
    // Without a context nothing is drawn, yet the event counts as answered.
    if (context == nullptr)
        return noErr;
    EnterDrawingFrame(context);
    DrawItemContent(content, iconWidth, iconHeight, state, color, context);
    LeaveDrawingFrame(context);
    return noErr;
}

OSStatus PxStandardMenuView::AnswerDrawItemText(EventRef inEvent)
{
    const PxRect content = FromGlobal(RequiredParam<PxRect>(inEvent, kEventParamMenuItemBounds,
        "GetEventParameter( inEvent, kEventParamMenuItemBounds, typePxRect, NULL, sizeof( contentRect ), NULL, "
        "&contentRect ) == 0 "));
    const PxRect textBox = FromGlobal(RequiredParam<PxRect>(inEvent, kEventParamMenuTextBounds,
        "GetEventParameter( inEvent, kEventParamMenuTextBounds, typePxRect, NULL, sizeof( textRect ), NULL, "
        "&textRect ) == 0 "));
    // The sender gives the baseline relative to the bottom of the content area: -4 with a bottom
    // edge at 60 means a baseline at 56.
    const float baseline = RequiredFloat(inEvent, kEventParamMenuTextBaseline,
                               "GetFloatParam( inEvent, kEventParamMenuTextBaseline, &baseline ) == 0 ")
        + DwRectGetMaxY(content);
    const auto context = RequiredParam<DwContextRef>(inEvent, kEventParamMenuViewContext,
        "GetEventParameter( inEvent, kEventParamMenuViewContext, typeDwContextRef, NULL, sizeof( context ), NULL, "
        "&context ) == 0 ");
    const auto font = RequiredParam<ThemeFontID>(inEvent, kEventParamThemeFont,
        "GetEventParameter( inEvent, kEventParamThemeFont, typeThemeFontID, NULL, sizeof( font ), NULL, &font ) == 0 ");
    const auto state = RequiredParam<ThemeDrawState>(inEvent, kEventParamThemeDrawState,
        "GetEventParameter( inEvent, kEventParamThemeDrawState, typeThemeDrawState, NULL, sizeof( state ), NULL, "
        "&state ) == 0 ");
    if (context == nullptr)
        return eventNotHandledErr;

    PxRect drawn {};
    float drawnBaseline = 0;
    // A text layout is handed on if the cached item has one; otherwise the drawing gets null.
    TextLayout* const layout = fItemCache->itemLayout != nullptr ? &fItemCache->itemLayout->text : nullptr;
    EnterDrawingFrame(context);
    const OSStatus status = DrawItemText(
        fItemCache->itemData.kyText, baseline, font, state, textBox, true, context, layout, &drawn, &drawnBaseline);
    LeaveDrawingFrame(context);
    if (status == noErr) {
        // The sender learns where the text really went, and just when drawing succeeded.
        SetParam(inEvent, kEventParamMenuTextBounds, ToGlobal(drawn));
        SetFloatParam(inEvent, kEventParamMenuTextBaseline, drawnBaseline);
    }
    return status;
}

ControlPartCode PxStandardMenuView::GetPartHitSelf(const PxPoint& inPoint)
{
    ItemCache cache {};
    // FindItem depends on the entry for the menu's bounds, the item count and the cache that it
    // fetches into.
    const StEntry entry(this, &cache);
    // Parts are signed 16-bit: an item beyond the last of them cannot be named by one.
    const MenuItemIndex item = FindItem(inPoint.y);
    return item <= std::numeric_limits<ControlPartCode>::max() ? static_cast<ControlPartCode>(item)
                                                               : ControlPartCode { kControlNoPart };
}

MenuItemIndex PxStandardMenuView::FindItem(float inY)
{
    // The top edge belongs to the menu and the bottom edge does not.
    if (inY < fMenuBounds.origin.y || inY >= DwRectGetMaxY(fMenuBounds))
        return 0;
    // Signed numbers let high fall to 0 when the menu is empty or the search runs off the top. An
    // unsigned value could wrap if it went lower.
    SInt32 low = 1, high = static_cast<SInt32>(fItemCount);
    // A binary search, which requires that items lie from top to bottom in the order of their
    // numbers. Forty items take at most six fetches.
    while (low <= high) {
        const SInt32 middle = (low + high) / 2;
        if (FetchItemCache(static_cast<MenuItemIndex>(middle)) != noErr)
            return 0;
        // The bounds are copied because the cached item is released before they are compared.
        const PxRect bounds = fItemCache->itemBounds;
        ReleaseItemCache();
        // The point is tested at x 0, so the answer depends on height alone for items that span x
        // 0. One that matches in height but does not reach x 0 ends the search with no item.
        if (DwRectContainsPoint(bounds, { 0, inY }))
            return static_cast<MenuItemIndex>(middle);
        if (inY < bounds.origin.y)
            high = middle - 1;
        else if (inY >= DwRectGetMaxY(bounds))
            low = middle + 1;
        else
            return 0;
    }
    return 0;
}

OSStatus PxStandardMenuView::GetPartBoundsSelf(ControlPartCode inPart, PxRect* outBounds)
{
    // Parts from 1 up are item numbers; the base class knows the rest.
    if (inPart <= 0)
        return PxView::GetPartBoundsSelf(inPart, outBounds);
    ItemCache cache {};
    const StEntry entry(this, &cache);
    if (static_cast<UInt32>(inPart) > fItemCount || fMenuLayout == nullptr)
        return paramErr;
    PX_PROPAGATE(FetchItemCache(static_cast<MenuItemIndex>(inPart)));
    // Reads the cached item and must run before it is released.
    GetPartBoundsInternal(outBounds);
    ReleaseItemCache();
    return noErr;
}

void PxStandardMenuView::GetPartBoundsInternal(PxRect* outBounds)
{
    outBounds->origin.y = fItemCache->itemBounds.origin.y;
    outBounds->size.height = fItemCache->itemBounds.size.height;
    // While the menu's size is invalid its bounds cannot supply the width, so the width comes from
    // the layout if that has one, and from the last known size if not. Otherwise an item spans the
    // whole menu, whatever its own width.
    if (_IsMenuSizeInvalid(fMenuData)) {
        outBounds->origin.x = 0;
        outBounds->size.width = fMenuLayout != nullptr && fMenuLayout->width > 0 ? fMenuLayout->width : fSize.width;
    } else {
        outBounds->origin.x = fMenuBounds.origin.x;
        outBounds->size.width = fMenuBounds.size.width;
    }
}

OSStatus PxStandardMenuView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart <= 0)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    PxRect bounds {};
    PX_PROPAGATE(GetPartBoundsSelf(inPart, &bounds));
    // An item's shape is simply its rectangle.
    return AnswerPartShape(bounds, ioRegion, outShape);
}

OSStatus PxStandardMenuView::SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    ItemCache cache {};
    const StEntry entry(this, &cache);
    PX_REQUIRE_AS(!_IsMenuSizeInvalid(fMenuData), "!_IsMenuSizeInvalid( fMenuData )",
        "exception_SimulateHitSelf_InvalidMenuSize", OSStatus { menuItemNotFoundErr });
    PX_PROPAGATE(FetchItemCache(static_cast<MenuItemIndex>(inPart)));
    // The view is taken out of the cache before the item is released.
    const PxViewRef view = fItemCache->view;
    ReleaseItemCache();
    // An item with a view of its own passes the click to it, with no particular part; the others
    // are left to the base class.
    if (view != nullptr)
        return PxViewSimulateClick(view, kControlNoPart, inModifiers, outPart);
    return PxMenuView::SimulateHitSelf(inPart, inModifiers, outPart);
}

bool PxStandardMenuView::GetScrollingInfoSelf(
    PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin)
{
    ItemCache cache {};
    // Entering brings fSize and the item metrics up to date, which are the image size and the line
    // height reported below.
    const StEntry entry(this, &cache);
    *outImageSize = fSize;
    *outViewSize = GetBounds().size;
    *outLineSize = { 0, static_cast<float>(fItemMetrics.itemHeight) };
    *outOrigin = GetBounds().origin;
    return true;
}

void PxStandardMenuView::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&)
{
    ItemCache cache {};
    const StEntry entry(this, &cache);
    // Views placed inside items have to follow when the menu view moves or changes size; the entry
    // gives them the new bounds to go by.
    PositionItemViews();
}

void PxStandardMenuView::InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    // Growth at the bottom alone leaves the items already drawn in place. Any change of origin or
    // width, or a smaller height, goes to the base class.
    const bool onlyGrewDown = DwPointEqualToPoint(inOldBounds.origin, inNewBounds.origin)
        && inOldBounds.size.width == inNewBounds.size.width && inNewBounds.size.height > inOldBounds.size.height;
    if (!onlyGrewDown)
        return PxMenuView::InvalidateForSizeChangeSelf(inOldBounds, inNewBounds);
    // Just the new strip is drawn: from 100 to 150 high, that is 50 points starting at the old
    // bottom edge.
    Invalidate(DwRectMake(inOldBounds.origin.x, DwRectGetMaxY(inOldBounds), inOldBounds.size.width,
        inNewBounds.size.height - inOldBounds.size.height));
}
