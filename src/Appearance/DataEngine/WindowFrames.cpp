// Window frames from their layouts.

#include "Appearance/DataEngine/DataEngine.h"

#include "Appearance/AppearanceCore/ThemeDataTable.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

namespace {

// Positions in the LayoutStates array that BuildWindowLayoutStatesFromAttributes fills, from 0 for
// the frame to 5 for the toolbar button. RequestFor passes that array on to the layout engine, so
// the order carries meaning and can't be changed freely.
enum : size_t {
    kFrameSlot,
    kCloseSlot,
    kCollapseSlot,
    kZoomSlot,
    kGrowSlot,
    kToolbarSlot
};

constexpr LayoutState kLayoutStateDisabledInactive = 10;
constexpr LayoutState kLayoutStateModified = 13;

LayoutRegion LayoutRegionOf(WindowRegionCode inCode)
{
    switch (inCode) {
    case kWindowExtraWidgetRgn: return kLayoutWindowExtraWidget;
    case kWindowStructureRgn: return kLayoutRegionStructure;
    case kWindowContentRgn: return kLayoutRegionContent;
    case kWindowToolbarButtonRgn: return kLayoutWindowToolbarButton;
    }
    // A code not listed above goes through with its number unchanged. The title text and grow
    // codes used in this file rely on that, so their numbers must agree with the layout regions'.
    return inCode;
}

LayoutRequest RequestFor(
    SInt16 inLayoutIndex, const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive)
{
    LayoutRequest request { ThemeLayoutRef::Indexed(inLayoutIndex), inContent, inInfo.attributes };
    // The request already holds a copy of the caller's attributes, and this call may add widget
    // bits to that copy. Afterwards request.attributes can show more than inInfo.attributes does.
    request.states = BuildWindowLayoutStatesFromAttributes(inInfo.windowType, inActive, &request.attributes);
    request.metaValues = BuildMetaValuesFromDrawInfo(inContent, inInfo);
    return request;
}

/// Takes one region from another: false when memory runs out, which leaves the first as it was.
bool Subtracted(RgnHandle ioRegion, RgnHandle inTaken)
{
    DiffRgn(ioRegion, inTaken, ioRegion);
    // DiffRgn returns nothing, so its failure has to be read from SkError straight away, before
    // another call can replace it.
    return SkError() == noErr;
}

/// A movable dialog's grow box is painted with the frame, so the content gives up the rectangle around it.
OSStatus TakeGrowBox(const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive, RgnHandle ioRegion)
{
    const OwnedRegion grow;
    PX_REQUIRE(grow != nullptr, "CantAllocateGrowRegion", memFullErr);
    // If the grow region can't be had, the content stays whole and the caller carries on as if
    // there were no grow box.
    if (DataEngine::GetWindowRegion(inContent, inInfo, inActive, kWindowGrowRgn, grow) != noErr)
        return noErr;
    // The grow region may have any shape. Replacing it with its bounding box takes the whole
    // rectangle from the content, corners included.
    const Rect box = BoundsOf(grow);
    RectRgn(grow, &box);
    return SkError() == noErr && Subtracted(ioRegion, grow) ? noErr : memFullErr;
}

/// The structure without the content. A region that memory cannot hold is memFullErr.
OSStatus GetFrameRegion(
    const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive, RgnHandle outRegion)
{
    const OwnedRegion content;
    PX_REQUIRE(content != nullptr, "CantAllocateContentRegion", memFullErr);
    // outRegion holds the whole structure until the subtraction at the end, so after an error it
    // must not be used as the frame.
    PX_TRY(DataEngine::GetWindowRegion(inContent, inInfo, inActive, kWindowStructureRgn, outRegion),
        "CantGetStructureRegion");
    PX_TRY(
        DataEngine::GetWindowRegion(inContent, inInfo, inActive, kWindowContentRgn, content), "CantGetContentRegion");
    // What the content loses here stays in the frame region. DrawWindowFrame clips to that region,
    // so without this step the grow box would be clipped away.
    if (inInfo.windowType == kThemeMovableDialogWindow && (inInfo.attributes & kThemeWindowAttrGrowBox))
        PX_PROPAGATE(TakeGrowBox(inContent, inInfo, inActive, content));
    return Subtracted(outRegion, content) ? noErr : memFullErr;
}

/// Takes from a content region the parts of the structure that are not content, such as a grow box over it.
/// Without the memory for them the region would be wrong, so it is emptied and the answer is memFullErr.
OSStatus RemoveFrameParts(const LayoutRequest& inRequest, RgnHandle ioContent)
{
    const OwnedRegion frame;
    OSStatus status = frame != nullptr ? LayoutEngine::RegionLayoutFiltered(
                          inRequest, kLayoutRegionStructure, RegionMask(kLayoutRegionContent), true, frame)
                                       : memFullErr;
    if (status == noErr && !Subtracted(ioContent, frame))
        status = memFullErr;
    // Other errors leave the content region as it came in; a memory failure, whether in
    // allocating, building or subtracting, empties it.
    if (status == memFullErr)
        SetEmptyRgn(ioContent);
    return status;
}

// The answer 0 means that the type has no title colour, as with a sheet or a drawer, and
// DrawWindowTitle then draws nothing.
ThemeTextColor TitleColorOf(ThemeWindowType inType, bool inActive)
{
    switch (inType) {
    case kThemeDocumentWindow:
        return inActive ? kThemeTextColorDocumentWindowTitleActive : kThemeTextColorDocumentWindowTitleInactive;
    case kThemeMovableDialogWindow:
    case kThemeMovableAlertWindow:
        return inActive ? kThemeTextColorMovableModalWindowTitleActive : kThemeTextColorMovableModalWindowTitleInactive;
    case kThemePopupWindow:
        return inActive ? kThemeTextColorPopupWindowTitleActive : kThemeTextColorPopupWindowTitleInactive;
    case kThemeUtilityWindow:
    case kThemeUtilitySideWindow:
        return inActive ? kThemeTextColorUtilityWindowTitleActive : kThemeTextColorUtilityWindowTitleInactive;
    }
    return 0;
}

}

SInt16 MapWindowTypeToLayout(ThemeWindowType inType)
{
    constexpr std::pair<ThemeWindowType, SInt16> kLayoutIDs[] = {
        { kThemeDocumentWindow, 128 },
        { kThemeDialogWindow, 130 },
        { kThemeAlertWindow, 132 },
        { kThemeMovableDialogWindow, 134 },
        { kThemeUtilityWindow, 136 },
        { kThemeUtilitySideWindow, 138 },
        { kThemeDrawerWindow, 140 },
        { kThemeMovableAlertWindow, 142 },
        { kThemeSheetWindow, 143 },
    };
    // The table holds layout ids, but callers work with the index that IndexOfLayout finds for the
    // id. They treat index 0 as no layout.
    for (const auto& [type, id] : kLayoutIDs) {
        if (type == inType)
            return IndexOfLayout(id);
    }
    // Plain and shadow dialogs are known types without a layout, so they get 0 without a
    // complaint. Other unlisted types get 0 as well, but are reported.
    PX_CHECK_MESSAGE(inType == kThemePlainDialogWindow || inType == kThemeShadowDialogWindow, "",
        "Invalid window type passed into MapWindowTypeToLayout");
    return 0;
}

LayoutMetaValues BuildMetaValuesFromDrawInfo(const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo)
{
    // Adding a half before the conversion brings a fraction to the nearest whole number: a content
    // width of 200 gives a third of 66.67, then 67.17, and so 67. The order of the values below
    // matters, since they are told apart by position alone.
    const auto rounded = [](float inValue) { return ToSInt32(inValue + 0.5); };
    return { ToSInt32(inInfo.titleWidth), rounded(inInfo.titleWidth / 2), ToSInt32(inInfo.titleHeight),
        rounded(inInfo.titleHeight / 2), 0, 0, rounded(inContent.size.width / 3), rounded(inContent.size.height / 3) };
}

LayoutStates BuildWindowLayoutStatesFromAttributes(
    ThemeWindowType inType, bool inActive, ThemeWindowAttributes* ioAttributes)
{
    const LayoutState normal = inActive ? kLayoutStateActive : kLayoutStateInactive;
    const LayoutState disabled = inActive ? LayoutState(kLayoutStateDisabled) : kLayoutStateDisabledInactive;
    // The tests below read this copy and not *ioAttributes, which the loop widens. Otherwise a
    // close box added as a disabled widget would pass for one that the window really has.
    const ThemeWindowAttributes given = *ioAttributes;
    LayoutStates states {};
    states[kFrameSlot] = normal;

    // From the right: a utility window shows a missing widget only to the left of one that it has.
    constexpr std::pair<size_t, ThemeWindowAttributes> kWidgets[] = {
        { kZoomSlot, kThemeWindowAttrHorizontalZoom | kThemeWindowAttrVerticalZoom },
        { kCollapseSlot, kThemeWindowAttrCollapseBox },
        { kCloseSlot, kThemeWindowAttrCloseBox },
    };
    // Other window types show all three widgets, with missing ones disabled. A utility window with
    // only a zoom box shows collapse and close disabled, while one with only a close box leaves
    // the zoom and collapse slots at their initial value and adds no bits for them.
    bool showsMissing = inType != kThemeUtilityWindow && inType != kThemeUtilitySideWindow;
    for (const auto& [slot, bits] : kWidgets) {
        // Either zoom direction is enough for a working zoom box. When neither is given and the
        // box is shown disabled, both bits are added.
        if (given & bits) {
            states[slot] = normal;
            showsMissing = true;
        } else if (showsMissing) {
            states[slot] = disabled;
            *ioAttributes |= bits;
        }
    }

    // This comes after the loop because it replaces the normal state that the loop gave the close
    // box. An inactive window keeps the plain inactive state even when modified.
    if (inActive && (given & kThemeWindowAttrCloseBox) && (given & kThemeWindowAttrModified))
        states[kCloseSlot] = kLayoutStateModified;
    // Grow box and toolbar button have no disabled form here: without their attribute, the slot
    // keeps its initial value.
    if (given & kThemeWindowAttrGrowBox)
        states[kGrowSlot] = normal;
    if (given & kThemeWindowAttrToolbarButton)
        states[kToolbarSlot] = normal;
    return states;
}

namespace DataEngine {

OSStatus GetWindowRegion(const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive,
    WindowRegionCode inCode, RgnHandle outRegion)
try {
    const SInt16 index = MapWindowTypeToLayout(inInfo.windowType);
    if (index == 0)
        return paramErr;
    // Answered before a layout is looked up, because no layout region stands for it. Sheets get an
    // empty region, and other types with a layout get an error.
    if (inCode == kWindowOpaqueRgn) {
        if (inInfo.windowType != kThemeSheetWindow)
            return errWindowRegionCodeInvalid;
        SetEmptyRgn(outRegion);
        return noErr;
    }

    const LayoutRequest request = RequestFor(index, inContent, inInfo, inActive);
    if (!request.layout)
        return resNotFound;
    const LayoutRegion region = LayoutRegionOf(inCode);
    PX_PROPAGATE(LayoutEngine::RegionLayout(request, region, true, outRegion));
    // The layout's content area can lie under parts such as the grow box. Removing them keeps this
    // answer in step with GetWindowRegionHitMask, which also prefers the grow box.
    if (region == kLayoutRegionContent)
        return RemoveFrameParts(request, outRegion);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DrawWindowFrame(const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive,
    const WindowTitleDrawingXUPP& inTitleProc, PxRefCon inTitleData, DwContextRef inContext, DwRect* outTitleRect)
{
    PX_REQUIRE_CONTEXT(inContext);
    const SInt16 index = MapWindowTypeToLayout(inInfo.windowType);
    PX_REQUIRE(index != 0, "InvalidWindowType", paramErr);
    const LayoutRequest request = RequestFor(index, inContent, inInfo, inActive);
    PX_REQUIRE(request.layout, "CantGetLayout", paramErr);

    const OwnedRegion region;
    PX_REQUIRE(region != nullptr, "CantAllocateFrameRegion", memFullErr);
    PX_PROPAGATE(GetFrameRegion(inContent, inInfo, inActive, region));
    // With no frame to paint, the call succeeds without drawing a title or writing outTitleRect.
    if (EmptyRgn(region))
        return noErr;
    // The state is saved before the clip is narrowed, so that the caller's clip comes back on
    // return. The clip keeps the layout from painting over the content, and it also bounds the
    // title drawn below.
    const SavedGState saved(inContext);
    PX_PROPAGATE(ClipToRegion(inContext, region));
    PX_TRY(LayoutEngine::DrawLayout(request, kLayoutRegionStructure, inContext), "DrawLayoutFailed");

    const bool drawsTitle = (request.attributes & kThemeWindowAttrTitleText) && inTitleProc;
    // Past this point, either the title is drawn or outTitleRect is not null, which is why it can
    // be written below without another test.
    if (!drawsTitle && outTitleRect == nullptr)
        return noErr;
    // A title that cannot be placed is not drawn, and the caller hears why, though the frame is drawn.
    PX_PROPAGATE(GetWindowRegion(inContent, inInfo, inActive, kWindowTitleTextRgn, region));
    if (!drawsTitle) {
        *outTitleRect = ToPxRect(BoundsOf(region));
    } else if (!EmptyRgn(region)) {
        const StSaveColorPenState savedPen;
        DrawWindowTitle(inInfo.windowType, inActive, BoundsOf(region), inTitleProc, inTitleData, inContext);
    }
    return noErr;
}

void DrawWindowTitle(ThemeWindowType inType, bool inActive, const Rect& inBounds,
    const WindowTitleDrawingXUPP& inTitleProc, PxRefCon inTitleData, DwContextRef inContext)
{
    PX_REQUIRE(inTitleProc, "noTitleProc");
    const ThemeTextColor color = TitleColorOf(inType, inActive);
    if (!PX_CHECK_MESSAGE(color != 0, "", "Invalid window type passed into DrawWindowTitle"))
        return;
    // The colour is set first because the title procedure draws with whatever fill the context
    // holds.
    SetTextColor(color, TextColorBehavior::kFill, inContext);
    inTitleProc(inContext, &inBounds, kDepthOfContext, Boolean { false }, inTitleData);
}

OSStatus GetWindowRegionHitMask(
    const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, bool inActive, DwPoint inPoint, UInt32* outRegionSet)
{
    *outRegionSet = 0;
    const SInt16 index = MapWindowTypeToLayout(inInfo.windowType);
    if (index == 0)
        return paramErr;
    const LayoutRequest request = RequestFor(index, inContent, inInfo, inActive);
    if (!request.layout)
        return resNotFound;
    PX_VERIFY(LayoutEngine::HitLayout(request, inPoint, outRegionSet));
    // The grow box lies over the content, so a point that hits both counts as the grow box alone.
    if (*outRegionSet & kLayoutWindowGrowMask)
        *outRegionSet &= ~RegionMask(kLayoutRegionContent);
    return noErr;
}

OSStatus GetWindowTitleBaselineOffset(ThemeWindowType inType, Boolean* outFound, float* outOffset)
{
    *outFound = false;
    *outOffset = 0;
    const SInt16 index = MapWindowTypeToLayout(inType);
    // An index of 0 becomes an empty reference, so an unsuitable type and an absent layout both
    // end in resNotFound. Both outputs have been cleared by then.
    const ThemeLayoutRef layout = index != 0 ? ThemeLayoutRef::Indexed(index) : ThemeLayoutRef {};
    if (!layout)
        return resNotFound;
    return LayoutEngine::GetLabelBaselineOffset(
        layout, kLayoutWindowTitleText, kThemeWindowAttrTitleText, outFound, outOffset);
}

OSStatus DrawWindowHeader(const DwRect& inRect, const TThemeDrawState& inState, bool inActive, DwContextRef inContext)
{
    constexpr LayoutAttributes kInInactiveWindow = 1 << 5;
    if (!IsDrawingNecessaryDw(&inRect, inContext))
        return noErr;
    const auto layout = ThemeLayoutRef::BuiltIn(kWindowHeaderLayout);
    PX_REQUIRE(layout, "DrawThemeWindowHeader_NoLayout", themeNoLayoutErr);
    // The state follows the variety with pressed taken out, so a pressed header looks like an
    // unpressed one. Whether the window is active travels separately, as an attribute bit.
    const LayoutState state =
        inState.VarietyWithoutPressed() == kThemeImageVarietyColored ? kLayoutStateActive : kLayoutStateInactive;
    PX_TRY(LayoutEngine::DrawLayout(
               { layout, inRect, inActive ? 0 : kInInactiveWindow, { state } }, kLayoutRegionStructure, inContext),
        "DrawThemeWindowHeader_DrawLayoutFailed");
    return noErr;
}

}
