// The classic ways to make a window: from a definition id, or from a template in a resource.

#include "Windows/Source/ClassicWindows.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowCreation.h"
#include "Windows/Source/WindowPaint.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Plexa/WindowPalettes.h>

namespace {

// Makes windows the classic way, either from arguments or from a stored template. The entry points
// that take arguments lead to NewWindow1984Common, which turns them into one request, maps the
// definition id to a class and attributes, and leaves the creation to NewWindowCommon.
// GetNewCWindow reads and parses a template first, sends it down that same path as an invisible
// window, adds the palette and colours found under the template's id, and only then shows the
// window. An automatic position travels between these steps packed into the bounds.
constexpr ResType kWindowTemplateType = 'WIND';
constexpr ResType kWindowColorTableType = 'wctb';
constexpr Size kShortestColorTable = 48;

/// Bounds with this top carry an automatic position in their left, and the size in their bottom and right.
constexpr SInt16 kAutoPositionMarker = 0x7FFC;

struct WindowResource {
    Rect bounds;
    SInt16 defProcID;
    bool visible;
    bool hasCloseBox;
    SInt32 refCon;
    Str255 title;
    std::optional<AutoPosition> position;
};

/// A title that is cut short is taken as far as it goes.
std::optional<WindowResource> ParseWindowResource(Handle inResource)
{
    // The reader runs on a pointer into the resource's own block, so the handle has to stay loaded
    // and in place until parsing ends. What is kept is copied into the result.
    BigEndianReader reader(*inResource, static_cast<size_t>(GetHandleSize(inResource)));
    const auto readPaddedFlag = [&] {
        const bool flag = reader.Read<UInt8>() != 0;
        reader.Skip(1);
        return flag;
    };
    // Values in braces are evaluated from left to right, so the order here is the order of the
    // stored fields. They take 18 bytes: 8 for the rectangle, 2 for the id, 2 for each flag with
    // its padding byte, and 4 for the refCon.
    WindowResource window { reader.Read<Rect>(), reader.Read<SInt16>(), readPaddedFlag(), readPaddedFlag(),
        reader.Read<SInt32>(), {}, std::nullopt };
    // Only the fixed fields are compulsory. Nothing asks Ok() again further down, so a template
    // that ends before its title or position is still accepted.
    if (!reader.Ok())
        return std::nullopt;

    // A length byte of 10 with 4 bytes left gives a title of 4 characters, and title[0] becomes 4.
    // One byte can't count beyond 255, so the title fits its Str255.
    const size_t titleLength = reader.Read<UInt8>();
    const ByteSpan title = reader.ReadBytes(std::min(titleLength, reader.Remaining()));
    window.title[0] = static_cast<UInt8>(title.size());
    std::ranges::copy(title, window.title + 1);

    // The position word starts at an even offset. A title of 4 characters ends at offset 23, so
    // one byte is skipped; one of 5 characters ends at 24 and nothing is.
    reader.Align(sizeof(UInt16));
    const AutoPosition position { reader.Read<UInt16>() };
    // A word that names no direction at all leaves position empty, and the stored bounds then
    // count as they are.
    if (position.IsValid() && (position.Horizontal() != 0 || position.Vertical() != 0))
        window.position = position;
    return window;
}

void ApplyCompanionResources(WindowRef inWindow, ResID inID)
{
    if (const PaletteHandle palette = GetNewPalette(inID)) {
        // The cast to UInt16 makes the shift bring in a zero instead of the sign bit: 0x8000
        // becomes 0x4000, not 0xC000.
        SInt16& flags = (*palette)->pmDataFields[kPaletteFlagsField];
        flags |= kPaletteDisposeWithWindowFlag;
        NSetPalette(inWindow, palette, static_cast<SInt16>(static_cast<UInt16>(flags) >> 1 | pmNoUpdates));
    }
    // Both companions are optional, so a missing or too short colour table is passed over without
    // an error. PxGetResource answers noErr only with a handle, which is why the size may be asked
    // right after it.
    Handle colors = nullptr;
    if (PxGetResource(kWindowColorTableType, inID, kPxResourceLoad, &colors) == noErr
        && GetHandleSize(colors) >= kShortestColorTable)
        SetWinColorFromColorTableResource(inWindow, colors);
}

// Floating and utility windows are not given a collapse box. The final mask drops whatever the
// class doesn't offer, even a close box that was asked for.
WindowAttributes ButtonsOfClassicWindow(WindowClass inClass, bool inHasCloseBox)
{
    WindowAttributes wanted = inHasCloseBox ? kWindowCloseBoxAttribute : kWindowNoAttributes;
    if (inClass != kFloatingWindowClass && inClass != kUtilityWindowClass)
        wanted |= kWindowCollapseBoxAttribute;
    return wanted & GetOptionalAttributes(inClass);
}

}

OSStatus PxGetResource(ResType inType, ResID inID, UInt32 inOptions, Handle* outResource)
{
    PX_REQUIRE_AS(outResource != nullptr, "outResource != NULL", nullptr, paramErr);
    const Boolean wasLoading = LMGetResLoad();
    SetResLoad((inOptions & kPxResourceLoad) != 0);
    *outResource =
        (inOptions & kPxResourceCurrentFileOnly) != 0 ? Get1Resource(inType, inID) : GetResource(inType, inID);
    // The error is read before the loading switch is put back, so that it tells of the fetch and
    // not of a later call.
    const OSStatus status = ResError();
    SetResLoad(wasLoading);
    return status == noErr && *outResource == nullptr ? OSStatus { memFullErr } : status;
}

OSStatus NewWindow1984Common(WindowRef* outWindow, const Rect* inBounds, ConstStr255Param inTitle, bool inVisible,
    SInt16 inProcID, WindowRef inBehind, bool inHasCloseBox, PxRefCon inRefCon, WindowAttributes inExtraAttributes)
{
    PX_REQUIRE_AS(inBounds != nullptr, "boundsRect != NULL", "NilBoundsRect", paramErr);
    PX_CHECK_MESSAGE(
        inTitle != nullptr, "title != NULL", "Pass an empty string, not NULL, for a window without a title.");

    // MapClassicProcID gets the address of inProcID and may change it. The class and attributes
    // are mapped further down from the value it leaves, so that call has to stay after this one.
    NewWindowRequest request { kDocumentWindowClass, kWindowNoAttributes, DefSpecForProcID(MapClassicProcID(&inProcID)),
        *inBounds, inTitle, inVisible, inBehind, inRefCon };
    // With a top of 0x7FFC, a valid position in left, a bottom of 200 and a right of 300, the
    // request gets that position and bounds of 0, 0, 200, 300. Without a valid position the
    // rectangle is taken literally.
    if (const AutoPosition position { static_cast<UInt16>(inBounds->left) };
        inBounds->top == kAutoPositionMarker && position.IsValid()) {
        request.position = position;
        request.bounds.top = request.bounds.left = 0;
    }
    MapDefProcToClassAndAttributes(inProcID, &request.windowClass, &request.attributes);
    request.attributes |= ButtonsOfClassicWindow(request.windowClass, inHasCloseBox) | inExtraAttributes;

    WindowData* data = nullptr;
    // A failure leaves here before *outWindow is written, so callers must set their variable
    // beforehand if they mean to test it.
    PX_TRY_AS(NewWindowCommon(request, &data), "outStatus == 0 ", "exception_OldNewWindowCommon_NewWindowCommonFailed");
    *outWindow = data->GetWindowRef();
    return noErr;
}

WindowRef _NewCWindowPlusAttributes(const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible, SInt16 inProcID,
    WindowRef inBehind, Boolean inHasCloseBox, PxRefCon inRefCon, WindowAttributes inAttributes)
try {
    // The status is not looked at: the window stays null unless creation succeeded, and null is
    // how this call reports failure.
    WindowRef window = nullptr;
    NewWindow1984Common(
        &window, inBounds, inTitle, inVisible, inProcID, inBehind, inHasCloseBox, inRefCon, inAttributes);
    return window;
}
PX_CATCH(nullptr)

WindowRef NewCWindow(void* inStorage, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible,
    SInt16 inProcID, WindowRef inBehind, Boolean inHasCloseBox, PxRefCon inRefCon)
try {
    PX_REQUIRE_AS(inStorage == nullptr, "wStorage == NULL", "exception_NewCWindow_StoragePassedIn", nullptr);
    return _NewCWindowPlusAttributes(
        inBounds, inTitle, inVisible, inProcID, inBehind, inHasCloseBox, inRefCon, kWindowNoAttributes);
}
PX_CATCH(nullptr)

WindowRef NewWindow(void* inStorage, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible, SInt16 inProcID,
    WindowRef inBehind, Boolean inHasCloseBox, PxRefCon inRefCon)
try {
    return NewCWindow(inStorage, inBounds, inTitle, inVisible, inProcID, inBehind, inHasCloseBox, inRefCon);
}
PX_CATCH(nullptr)

WindowRef GetNewCWindow(SInt16 inResID, void* inStorage, WindowRef inBehind)
try {
    PX_REQUIRE_AS(inStorage == nullptr, "wStorage == NULL", "exception_GetNewCWindow_StorageSpecified", nullptr);
    Handle resource = nullptr;
    PX_REQUIRE_AS(PxGetResource(kWindowTemplateType, inResID, kPxResourceLoad, &resource) == noErr, "status == 0 ",
        "exception_GetNewWindow_CannotFindWindowResource", nullptr);
    const std::optional<WindowResource> stored = ParseWindowResource(resource);
    // The parsed copy holds all that is needed from here on, so the resource may be purged, also
    // when parsing failed.
    HPurge(resource);
    PX_REQUIRE_AS(stored.has_value(), "*windowTemplate != NULL", nullptr, nullptr);

    Rect bounds = stored->bounds;
    // Packs the position the way NewWindow1984Common unpacks it. Stored bounds from (40, 50) to
    // (240, 350) keep only their width and height, and their corner gives way to the marker and
    // the position word.
    if (stored->position)
        bounds = MakeRect(stored->position->word, kAutoPositionMarker, RectWidth(bounds), RectHeight(bounds));
    // The window is made invisible whatever the template says, so that its palette and colours are
    // in place before it is first seen.
    const WindowRef window = NewCWindow(
        nullptr, &bounds, stored->title, false, stored->defProcID, inBehind, stored->hasCloseBox, stored->refCon);
    PX_REQUIRE_AS(window != nullptr, "windowPtr != nil", "exception_GetNewWindow_CannotCreateWindow", nullptr);

    ApplyCompanionResources(window, inResID);
    // ShowHide changes visibility alone, without activating, which suits a window placed behind
    // another one. ShowWindow is kept for a window that goes to the front of its class.
    if (stored->visible && inBehind == kFirstWindowOfClass)
        ShowWindow(window);
    else if (stored->visible)
        ShowHide(window, true);
    return window;
}
PX_CATCH(nullptr)

WindowRef GetNewWindow(SInt16 inResID, void* inStorage, WindowRef inBehind)
try {
    return GetNewCWindow(inResID, inStorage, inBehind);
}
PX_CATCH(nullptr)
