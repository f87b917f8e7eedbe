// Printing windows, and flashing their regions, for use from a debugger.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowLinks.h"

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr UInt32 kFlashTicks = 30;
constexpr size_t kLongestMessage = 4096;
constexpr int kLevelColumn = 5;
constexpr int kTitleColumn = 25;
constexpr unsigned char kUTF8ContinuationMask = 0xC0;
constexpr unsigned char kUTF8Continuation = 0x80;
constexpr const char* kNone = "<none>";
constexpr const char* kNoWorkingRegion = "Cannot allocate working region";

/// Bits that one name has used are not named again. A name may use up more bits than it needs.
struct BitName {
    UInt32 bits;
    const char* name;
    UInt32 overrides = 0;
};

constexpr BitName kAttributeNames[] = {
    { kWindowMetalAttribute, "Metal", kWindowPlasticAttribute },
    { kWindowPlasticAttribute, "Plastic" },
    { kWindowCloseBoxAttribute, "Close Box" },
    { kWindowFullZoomAttribute, "Full Zoom" },
    { kWindowHorizontalZoomAttribute, "Horizontal Zoom" },
    { kWindowVerticalZoomAttribute, "Vertical Zoom" },
    { kWindowCollapseBoxAttribute, "Collapse Box" },
    { kWindowResizableAttribute, "Resizable" },
    { kWindowSideTitlebarAttribute, "Side Titlebar" },
    { kWindowNoTitleBarAttribute, "No Title Bar" },
    { kWindowNoUpdatesAttribute, "No Updates" },
    { kWindowNoActivatesAttribute, "No Activates" },
    { kWindowOpaqueForEventsAttribute, "Opaque For Events" },
    { kWindowNoShadowAttribute, "No Shadow" },
    { kWindowHideOnSuspendAttribute, "Hide On Suspend" },
    { kWindowHideOnFullScreenAttribute, "Hide On FullScreen" },
    { kWindowStandardHandlerAttribute, "Standard Handler" },
    { kWindowInWindowMenuAttribute, "In WindowMenu" },
    { kWindowLiveResizeAttribute, "Live Resize" },
    { kWindowToolbarButtonAttribute, "Toolbar Button" },
    { kWindowAsyncDragAttribute, "Async Drag" },
    { kWindowCompositingAttribute, "Composited" },
    { kWindowIgnoreClicksAttribute, "IgnoreClicks" },
    { kWindowUtilityAttribute, "Utility" },
    { kWindowDoesNotCycleAttribute, "DoesNotCycle" },
    { kWindowNoConstrainAttribute, "No Constrain" },
};

constexpr BitName kFeatureNames[] = {
    { kWindowCanGrow, "Can Grow" },
    { kWindowCanZoom, "Can Zoom" },
    { kWindowCanCollapse, "Can Collapse" },
    { kWindowIsModal, "Is Modal" },
    { kWindowIsOpaque, "Is Opaque" },
};

constexpr BitName kLatentVisibilityNames[] = {
    { kWindowLatentVisibleFloater, "Floater" },
    { kWindowLatentVisibleSuspend, "Suspended" },
    { kWindowLatentVisibleFullScreen, "FullScreen" },
    { kWindowLatentVisibleAppHidden, "AppHidden" },
    { kWindowLatentVisibleCollapsedModalTarget, "Collapsed Modal Target" },
    { kWindowLatentVisibleCollapsedOwner, "Collapsed Owner" },
    { kWindowLatentVisibleCollapsedGroup, "Collapsed Group" },
};

constexpr const char* kScopeNames[] = { "none", "independent", "all" };
constexpr const char* kBackingNames[] = { "non-retained", "retained", "buffered" };

std::string BitsAsString(UInt32 inBits, std::span<const BitName> inNames)
{
    std::string list = inBits == 0 ? kNone : "";
    for (const BitName& entry : inNames) {
        if ((inBits & entry.bits) == entry.bits) {
            list += (list.empty() ? "" : ", ") + std::string(entry.name);
            inBits &= ~(entry.bits | entry.overrides);
        }
    }
    return list;
}

const char* NameAt(std::span<const char* const> inNames, size_t inIndex)
{
    return inIndex < inNames.size() ? inNames[inIndex] : kNone;
}

unsigned long AsNumber(const void* inReference)
{
    return reinterpret_cast<unsigned long>(inReference);
}

std::string SizeText(const Rect& inRect)
{
    return ToStdString(FormatString(KYSTR(" (#%dw x #%dh)"), RectWidth(inRect), RectHeight(inRect)));
}

std::string RectText(const Rect& inRect, bool inShowSize = true)
{
    return ToStdString(FormatString(KYSTR("#%d, #%d, #%d, #%d%s"), inRect.top, inRect.left, inRect.bottom, inRect.right,
        inShowSize ? SizeText(inRect).c_str() : ""));
}

std::string RegionText(RgnHandle inRegion)
{
    if (inRegion == nullptr)
        return "[NULL RgnHandle]";
    return ToStdString(FormatString(KYSTR("%lX %s %s"), AsNumber(inRegion), RectText(BoundsOf(inRegion)).c_str(),
        IsRegionRectangular(inRegion) ? "[rect]" : "[non-rect]"));
}

/// Into a buffer of kWindowDebugStringSize, cut to fit.
char* CopyOut(std::string_view inText, char* outString)
{
    const size_t length = std::min(inText.size(), size_t { kWindowDebugStringSize - 1 });
    std::memcpy(outString, inText.data(), length);
    outString[length] = '\0';
    return outString;
}

void WriteText(PxDebugLog& ioLog, const char* inName, const std::string& inText)
{
    ioLog.WriteProperty(inName, "%s", inText.c_str());
}

void WriteFlag(PxDebugLog& ioLog, const char* inName, bool inFlag)
{
    WriteText(ioLog, inName, inFlag ? "Yes" : "No");
}

void PrintState(PxDebugLog& ioLog, const WindowData& inWindow)
{
    WriteText(ioLog, "Title", ToStdString(inWindow.GetTitle()));
    WriteText(ioLog, "Class", NameOfWindowClass(inWindow.GetClass()));
    WriteText(ioLog, "Group", inWindow.GetGroup() != nullptr ? GetGroupDescription(inWindow.GetGroup()) : kNone);
    WriteText(ioLog, "Scope", NameAt(kScopeNames, inWindow.GetScope()));
    WriteText(ioLog, "Attributes", BitsAsString(inWindow.GetAttributes(), kAttributeNames));
    WriteText(ioLog, "Features", BitsAsString(inWindow.GetFeatures(), kFeatureNames));
    WriteFlag(ioLog, "Visible", inWindow.IsVisible());
    WriteFlag(ioLog, "Collapsed", inWindow.IsCollapsed());
    WriteText(ioLog, "Latent visibility", BitsAsString(inWindow.GetLatentVisible(), kLatentVisibilityNames));
    WriteFlag(ioLog, "Highlighted", inWindow.IsHighlighted());
}

void PrintGeometry(PxDebugLog& ioLog, const WindowData& inWindow)
{
    WriteText(ioLog, "Structure region", RegionText(inWindow.GetStructureRegion()));
    WriteText(ioLog, "Update region", RegionText(inWindow.GetUpdateRegion()));
    WriteText(ioLog, "Content region", RegionText(inWindow.GetContentRegion()));
    WriteText(ioLog, "Visible region", RegionText(GetPortVisibleRegion(inWindow.GetGrafPort(), OwnedRegion())));

    DwRect bounds {};
    DwSBackingType backing = kDwSBufferedBackingType;
    DwSGetWindowBounds(GetDwSConnectionID(), inWindow.GetPlatformWindow(), &bounds);
    DwSGetWindowType(GetDwSConnectionID(), inWindow.GetPlatformWindow(), &backing);
    WriteText(ioLog, "Global bounds", RectText(ToSkRect(bounds)));
    WriteText(ioLog, "Backing type", NameAt(kBackingNames, backing));
    WriteFlag(ioLog, "View-based", inWindow.IsBackedByView());
    const Rect metrics = inWindow.GetFrameMetrics();
    ioLog.WriteProperty(
        "Frame Metrics", "#%d, #%d, #%d, #%d (t,l,b,r)", metrics.top, metrics.left, metrics.bottom, metrics.right);
    ioLog.WriteProperty("Title width", "%d", inWindow.GetTitleWidth());
}

void PrintLinks(PxDebugLog& ioLog, const WindowData& inWindow)
{
    if (const WindowData* next = inWindow.GetNextWindow())
        ioLog.WriteProperty(
            "Next window", "0x%.8lX \"%s\"", AsNumber(next->GetWindowRef()), ToStdString(next->GetTitle()).c_str());
    else
        WriteText(ioLog, "Next window", kNone);
    ControlRef focus = nullptr;
    GetKeyboardFocus(inWindow.GetWindowRef(), &focus);
    ioLog.WriteProperty("PicHandle", "0x%.8lX", AsNumber(inWindow.GetWindowPic()));
    ioLog.WriteProperty("RefCon", "0x%.8lX", static_cast<unsigned long>(inWindow.GetUserRefCon()));
    ioLog.WriteProperty("Keyboard focus", "0x%.8lX", AsNumber(focus));
    ioLog.WriteProperty("Toolbar", "0x%.8lX", AsNumber(inWindow.GetToolbar()));

    const std::vector<WindowGroupRef> groups = OwnedGroupsOf(&inWindow);
    WriteText(ioLog, "Owned groups", groups.empty() ? kNone : std::to_string(groups.size()));
    ioLog.IncrementIndent();
    for (const WindowGroupRef group : groups)
        ioLog.Write("%s\n", GetGroupDescription(group).c_str());
    ioLog.DecrementIndent();
}

bool StartsCharacter(char inByte)
{
    return (static_cast<unsigned char>(inByte) & kUTF8ContinuationMask) != kUTF8Continuation;
}

/// The text cut to so many characters and filled out to them with blanks; a character outside ASCII is one place.
std::string InColumn(const std::string& inText, size_t inWidth)
{
    size_t characters = 0;
    size_t end = 0;
    for (; end < inText.size(); ++end) {
        if (StartsCharacter(inText[end]) && characters++ == inWidth)
            break;
    }
    characters = std::min(characters, inWidth);
    return inText.substr(0, end) + std::string(inWidth - characters, ' ');
}

void PrintListLine(const WindowData& inWindow)
{
    const std::string level = std::to_string(_GetWindowLevel(inWindow.GetWindowRef()));
    // A title as long as its column would push the group out of line by what the level takes more.
    const int titleWidth = kTitleColumn - std::max(static_cast<int>(level.size()) - kLevelColumn, 0);
    std::printf("0x%.8lX  %-13.13s  %4lX   %c    %c    %c   %5s  %s %s\n", AsNumber(inWindow.GetWindowRef()),
        NameOfWindowClass(inWindow.GetClass()), static_cast<unsigned long>(inWindow.GetPlatformWindow()),
        inWindow.IsVisible() ? 'Y' : 'N', inWindow.IsHighlighted() ? 'Y' : 'N',
        inWindow.GetContext()->GetActiveWindow() == &inWindow ? '*' : ' ', level.c_str(),
        InColumn(ToStdString(inWindow.GetTitle()), static_cast<size_t>(std::max(titleWidth, 0))).c_str(),
        inWindow.GetGroup() != nullptr ? GetGroupDescription(inWindow.GetGroup()).c_str() : kNone);
}

WindowData* WindowToDebug(WindowRef inWindow)
{
    WindowData* const data = GetWindowDataQuietly(inWindow);
    if (data == nullptr)
        std::puts("Invalid window reference");
    return data;
}

void FlashRegion(CGrafPtr inPort, RgnHandle inRegion)
{
    const SavedPort savedPort(inPort);
    InvertRgn(inRegion);
    SkFlushPortBuffer(inPort, nullptr);
    Delay(kFlashTicks, nullptr);
    InvertRgn(inRegion);
    SkFlushPortBuffer(inPort, nullptr);
}

}

void WindowData::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("Window 0x%.8lX\n", AsNumber(GetWindowRef()));
    ioLog.IncrementIndent();
    PrintState(ioLog, *this);
    PrintGeometry(ioLog, *this);
    PrintLinks(ioLog, *this);
    ioLog.DecrementIndent();
    PxObject::PrintDebugInfo(ioLog);
}

char* RectSizeAsString(char* outString, const Rect* inRect)
try {
    PX_REQUIRE(outString != NULL && inRect != NULL, "BadParam", outString);
    return CopyOut(SizeText(*inRect), outString);
}
PX_CATCH(outString)

char* RectAsString(char* outString, const Rect* inRect, Boolean inShowSize)
try {
    PX_REQUIRE(outString != NULL && inRect != NULL, "BadParam", outString);
    return CopyOut(RectText(*inRect, inShowSize), outString);
}
PX_CATCH(outString)

char* RgnAsString(char* outString, RgnHandle inRegion)
try {
    PX_REQUIRE(outString != NULL, "BadParam", outString);
    return CopyOut(RegionText(inRegion), outString);
}
PX_CATCH(outString)

char* AddToList(char* ioList, const char* inString)
try {
    PX_REQUIRE(ioList != NULL && inString != NULL, "BadParam", ioList);
    const std::string_view list(ioList, strnlen(ioList, kWindowDebugStringSize - 1));
    return CopyOut(list.empty() ? std::string(inString) : std::string(list) + ", " + inString, ioList);
}
PX_CATCH(ioList)

char* AttributesAsString(char* outString, WindowAttributes inAttributes)
try {
    PX_REQUIRE(outString != NULL, "BadParam", outString);
    return CopyOut(BitsAsString(inAttributes, kAttributeNames), outString);
}
PX_CATCH(outString)

char* FeaturesAsString(char* outString, UInt32 inFeatures)
try {
    PX_REQUIRE(outString != NULL, "BadParam", outString);
    return CopyOut(BitsAsString(inFeatures, kFeatureNames), outString);
}
PX_CATCH(outString)

char* LatentVisibilityAsString(char* outString, WindowLatentVisibility inVisibility)
try {
    PX_REQUIRE(outString != NULL, "BadParam", outString);
    return CopyOut(BitsAsString(inVisibility, kLatentVisibilityNames), outString);
}
PX_CATCH(outString)

void DebugWindowMessage(WindowRef inWindow, const char* inMessage)
try {
    std::fputs("WINDOW MANAGER: ", stdout);
    if (const WindowData* data = GetWindowData(inWindow))
        std::printf("Window \"%s\": ", ToStdString(data->GetTitle()).c_str());
    std::puts(inMessage);
}
PX_CATCH()

void DebugWindowMessageFmt(WindowRef inWindow, const char* inFormat, ...)
try {
    char message[kLongestMessage];
    va_list arguments;
    va_start(arguments, inFormat);
    std::vsnprintf(message, sizeof(message), inFormat, arguments);
    va_end(arguments);
    DebugWindowMessage(inWindow, message);
}
PX_CATCH()

void DebugPrintWindow(WindowRef inWindow)
try {
    if (WindowToDebug(inWindow) != nullptr)
        PxObjectPrintDebugInfo(AsObjectRef(inWindow));
}
PX_CATCH()

void DebugPrintWindowList()
try {
    const WindowData* data = GetCurrentWindowContext()->GetWindowListHead();
    if (data == nullptr) {
        std::puts("Empty window list.");
    } else {
        std::puts("\nWindow      Class          WID   Vis  Hil  Act  Level  Title                     Group");
        std::puts("----------  -------------  ----  ---  ---  ---  -----  ------------------------- "
                  "----------------------------");
    }
    // Each line goes out at once, for a debugger that stops the program before the end of the table.
    for (; data != nullptr; data = data->GetNextWindow()) {
        PrintListLine(*data);
        std::fflush(stdout);
    }
    std::fflush(stdout);
}
PX_CATCH()

void DebugFlashWindowVisRgn(WindowRef inWindow)
try {
    const WindowData* data = WindowToDebug(inWindow);
    if (data == nullptr)
        return;
    const OwnedRegion visible;
    if (visible == nullptr) {
        std::puts(kNoWorkingRegion);
        return;
    }
    FlashRegion(data->GetGrafPort(), GetPortVisibleRegion(data->GetGrafPort(), visible));
}
PX_CATCH()

void DebugFlashWindowUpdateRgn(WindowRef inWindow)
try {
    if (WindowData* const data = WindowToDebug(inWindow)) {
        // A copy, so that the window's own region is never left in port coordinates; without one there is nothing
        // to flash, as for the visible region.
        const OwnedRegion pending = OwnedRegion::CopyOf(data->GetUpdateRegion());
        if (pending == nullptr) {
            std::puts(kNoWorkingRegion);
            return;
        }
        WindowToLocalRegion(data, data->GetGrafPort(), pending);
        FlashRegion(data->GetGrafPort(), pending);
    }
}
PX_CATCH()
