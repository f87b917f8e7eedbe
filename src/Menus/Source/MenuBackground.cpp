// The background of a menu that a procedure draws, and the part of a screen in which menus may lie.

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/MenuWindows.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "Windows/Launcher/LauncherLink.h"

#include <Platform/Displays.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Plexa/MenuColors.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <array>

namespace {

constexpr ThemeMenuType kMenuTypeMask = 0xF;
constexpr SInt16 kScreenMargin = 6;

constexpr MCEntry kDefaultMenuBarEntry { 0, 0, kBlackRGB, kWhiteRGB, kBlackRGB, kWhiteRGB, 0 };

void DrawClassicMenuBackground(const Rect& inRect, MenuID inMenuID)
{
    const StSaveColorPenState saved;
    if (const MCEntry* own = GetMCEntry(inMenuID, 0))
        RGBBackColor(&own->mctRGB4);
    else if (const MCEntry* bar = GetMCEntry(0, 0))
        RGBBackColor(&bar->mctRGB2);
    EraseRect(&inRect);
    PenNormal();
    ForeColor(blackColor);

    Rect frame = inRect;
    InsetRect(&frame, -1, -1);
    FrameRect(&frame);
    MoveTo(inRect.left + 1, frame.bottom);
    LineTo(frame.right, frame.bottom);
    LineTo(frame.right, inRect.top + 1);
}

/// Draws in the given context or, without one, in one for the current port.
template<typename Draw>
void WithPortContext(DwContextRef inContext, Draw inDraw)
{
    if (inContext != nullptr)
        return inDraw(inContext);
    DwContextRef context = nullptr;
    if (PX_VERIFY(_PxThemeCreatePortContext(GetSkGlobalsThePort(), kPortContextUsualOptions, &context)) != noErr)
        return;
    inDraw(context);
    _PxThemeReleasePortContext(context, kPortContextUsualOptions);
}

/// Moves alpha along with colour, which the port's own scrolling does not.
void ScrollPlatformWindow(CGrafPtr inPort, const Rect& inRect, SInt16 inH, SInt16 inV)
{
    const Rect port = BoundsOf(inPort);
    const PxRect area = DwRectOffset(ToPxRect(inRect), -port.left, -port.top);
    // Only what stays inside the rectangle moves, sideways too: the whole width would reach beyond it.
    const DwRect source = DwRectIntersection(area, DwRectOffset(area, -inH, -inV));
    if (DwRectIsEmpty(source))
        return;
    const DwPoint target { source.origin.x + inH,
        static_cast<float>(RectHeight(port)) - (DwRectGetMaxY(source) + inV) };
    const DwSWindowID window = SkGetNativeWindowFromPort(inPort);
    CopyWindowImageRect(window, window, &source, target);
}

void ExcludeLauncherBar(Rect& ioBounds)
{
    DwRect launcher {};
    GetQuayloRect(&launcher);
    if (launcher.size.height >= launcher.size.width)
        return;
    if (launcher.origin.y == GetMBarHeight())
        ioBounds.top += ToCoordinate(launcher.size.height);
    else
        ioBounds.bottom -= ToCoordinate(launcher.size.height);
}

}

void DrawMenuBackground(MenuRef inMenu, const Rect& inStructure, const Rect& inContent, ThemeMenuType inMenuType,
    bool inOverrideTheme, DwContextRef inContext)
{
    PX_REQUIRE_MENU(inMenu, "DrawMenuBackground");
    PX_CHECK(!EmptyRect(&inContent) && !menuData->IsBackedByView());
    if (inOverrideTheme || !IsMenuDefThemeSavvy(menuData))
        return DrawClassicMenuBackground(inContent, menuData->GetID());
    WithPortContext(inContext, [&](DwContextRef inTarget) {
        EraseMenuBackground(inMenu, &inStructure, inTarget);
        PX_VERIFY(_DrawThemeMenuBackgroundWithCallout(&inContent, inMenuType, inTarget, menuData->GetCallout(),
            static_cast<SInt16>(menuData->GetCalloutOffset())));
    });
}

OSStatus EraseMenuBackground(MenuRef inMenu, const Rect* inEraseRect, DwContextRef inContext)
try {
    PX_REQUIRE_MENU(inMenu, "EraseMenuBackground", menuInvalidErr);
    PX_REQUIRE(inEraseRect != NULL, nullptr, paramErr);
    WithPortContext(inContext, [&](DwContextRef inTarget) {
        DrawInPortContext(inTarget, [&](DwContextRef) {
            DwContextClearRect(inTarget, ToPxRect(*inEraseRect));
            return noErr;
        });
    });
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ScrollMenuImage(MenuRef inMenu, const Rect* inScrollRect, SInt16 inHScroll, SInt16 inVScroll, DwContextRef)
try {
    PX_REQUIRE_MENU(inMenu, "ScrollMenuImage", menuInvalidErr);
    PX_REQUIRE(inScrollRect != NULL, nullptr, paramErr);
    if (const CGrafPtr port = GetSkGlobalsThePort(); SkIsPortBuffered(port))
        ScrollPlatformWindow(port, *inScrollRect, inHScroll, inVScroll);
    else
        ScrollRect(inScrollRect, inHScroll, inVScroll, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

bool ShouldOverrideThemeMenuDrawing()
{
    const MCTableHandle table = LMGetMenuCInfo();
    const MCEntry* bar = table != nullptr && table != AllOnes<MCTableHandle>() ? GetMCEntry(0, 0) : nullptr;
    if (bar == nullptr)
        return false;
    const auto colors = [](const MCEntry& inEntry) {
        return std::array { inEntry.mctRGB1, inEntry.mctRGB2, inEntry.mctRGB3, inEntry.mctRGB4 };
    };
    return !std::ranges::equal(colors(*bar), colors(kDefaultMenuBarEntry), IsSameColor);
}

void GetMenuBackgroundStructureWidths(ThemeMenuType inMenuType, Rect* outWidths)
{
    static constexpr Rect kSample { 100, 100, 200, 200 };
    static std::optional<Rect> sWidths[kMenuTypeMask + 1];
    const ThemeMenuType type = inMenuType & kMenuTypeMask;
    if (!sWidths[type]) {
        if (const OwnedRegion region; GetThemeMenuBackgroundRegion(&kSample, type, region) == noErr) {
            const Rect outer = BoundsOf(region);
            sWidths[type] = MakeRect(kSample.left - outer.left, kSample.top - outer.top, outer.right - kSample.right,
                outer.bottom - kSample.bottom);
        }
    }
    *outWidths = sWidths[type].value_or(Rect {});
}

void AdjustMenuPositioningBoundsForMenuBackground(ThemeMenuType inMenuType, Rect* ioBounds)
{
    Rect widths {};
    GetMenuBackgroundStructureWidths(inMenuType, &widths);
    *ioBounds = MakeRect(ioBounds->left + widths.left, ioBounds->top + widths.top, ioBounds->right - widths.right,
        ioBounds->bottom - widths.bottom);
}

void GetAvailableMenuPositioningBounds(
    GDHandle inDevice, ThemeMenuType inMenuType, bool inExcludeFrame, Rect* outBounds)
{
    const GDHandle device = PX_CHECK(inDevice != NULL) ? inDevice : GetMainDevice();
    Rect bounds = ToSkRect(DwDisplayBounds(SkGetDwDirectDisplayID(device)));
    const bool hasMenuBar = device == GetMainDevice() && IsMenuBarVisible();
    if (hasMenuBar && inMenuType != kThemeMenuTypePopUp)
        bounds.top += static_cast<SInt16>(GetMBarHeightInPixels());
    if (device == _GetQuayloDevice() && IsMenuBarVisible())
        ExcludeLauncherBar(bounds);

    InsetRect(&bounds, kScreenMargin, kScreenMargin);
    if (hasMenuBar && inMenuType == kThemeMenuTypePullDown)
        bounds.top -= kScreenMargin;
    if (inExcludeFrame)
        AdjustMenuPositioningBoundsForMenuBackground(inMenuType, &bounds);
    PlexkitPixelToDeviceSkRect(&bounds);
    *outBounds = bounds;
}

void GetAvailableMenuPositioningBounds(Point inPoint, ThemeMenuType inMenuType, Rect* outBounds)
{
    GetAvailableMenuPositioningBounds(PlexkitGetDeviceFromPoint(inPoint), inMenuType, true, outBounds);
}
