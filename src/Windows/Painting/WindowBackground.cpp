// The background of a window's content: a theme brush, a colour or a pattern, whichever was set last.

#include "Windows/Painting/WindowBackground.h"

#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/Memory.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeColors.h>

namespace {

// Records a window's content background as window properties and passes it to the content view,
// which is told by a tag what kind of value it gets. The brush, colour and pattern setters each
// remove the other kinds' properties before storing their own, so at most one of those they store
// remains. The pattern is the one that owns memory: the window holds its own copy, which
// RemoveWindowContentPattern disposes of. Update code calls SetThemeBackgroundForWindow to prepare
// a port for erasing.
constexpr WindowProperty<ThemeBrush> kBrushProperty { 'wthm' };
constexpr WindowProperty<RGBColor> kColorProperty { 'wrgb' };
constexpr WindowProperty<PixPatHandle> kPatternProperty { 'wppt' };

// The view receives sizeof(T) bytes, so T must be exactly the type that the tag stands for.
template<typename T>
void GiveToContentView(WindowRef inWindow, OSType inTag, const T& inValue)
{
    PX_VERIFY(SetControlData(_GetWindowContentControl(inWindow), kControlNoPart, inTag, sizeof(T), &inValue));
}

/// The colour of a window colour table's last content entry, or else of its first entry.
RGBColor ContentColorOfTable(Handle inTable)
{
    constexpr size_t kSeedAndFlagsSize = 6;
    constexpr size_t kEntrySize = 8;
    constexpr SInt16 kContentPart = 0;

    // The table is read as big-endian bytes: 6 skipped, 2 for the last index, then 8 per entry,
    // made of a 2-byte part and three 2-byte colour components. A table of two entries thus has a
    // last index of 1 and takes 24 bytes.
    BigEndianReader reader(*inTable, static_cast<size_t>(GetHandleSize(inTable)));
    reader.Skip(kSeedAndFlagsSize);
    const SInt16 lastIndex = reader.Read<SInt16>();

    RGBColor chosen = kWhiteRGB;
    // The loop stops at the last index or when less than a whole entry remains, so a count too
    // large for the handle does no harm. A last index of -1 leaves white. The wider index type
    // lets the loop end even at 32767.
    for (SInt32 index = 0; index <= lastIndex && reader.Remaining() >= kEntrySize; ++index) {
        const SInt16 part = reader.Read<SInt16>();
        const auto color = reader.Read<RGBColor>();
        // The first entry is a fallback that a later content entry replaces. With parts 2, 0, 1
        // the second entry's colour is returned.
        if (index == 0 || part == kContentPart)
            chosen = color;
    }
    return chosen;
}

}

OSStatus SetThemeWindowBackground(WindowRef inWindow, ThemeBrush inBrush, Boolean inUpdate)
try {
    // Checked before anything is removed, so a bad brush leaves the present background in place.
    PX_REQUIRE_AS(_IsValidThemeBrush(inBrush), "_IsValidThemeBrush( brush )",
        "exception_SetThemeWindowBackground_InvalidBrush", themeInvalidBrushErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetThemeWindowBackground_InvalidWindowPtr", errInvalidWindowRef);
    RemoveWindowContentPattern(data, true);
    kColorProperty.Remove(inWindow);
    // The property keeps the brush as requested. The replacement below affects only the content
    // view and the port, so _GetWindowThemeBrush still reports the transparent brush.
    PX_TRY_AS(kBrushProperty.Set(inWindow, inBrush), "outStatus == 0 ",
        "exception_SetThemeWindowBackground_CannotSetWindowProperty");

    // Erasing through a port cannot leave translucent pixels.
    if (!data->IsComposited() && inBrush == kThemeBrushSheetBackgroundTransparent)
        inBrush = kThemeBrushSheetBackgroundOpaque;
    GiveToContentView(inWindow, kPxWindowContentViewBrushTag, inBrush);

    const SavedPort savedPort(data->GetGrafPort());
    SetThemeBackground(inBrush, kWindowBackgroundDepth, true);
    // Invalidating makes the application redraw its content, and erasing shows the new background
    // right away. GetPortBounds fills bounds and returns its address, so both calls cover the same
    // rectangle.
    if (inUpdate && IsWindowVisibleInContext(data) && !data->IsComposited()) {
        Rect bounds {};
        InvalWindowRect(inWindow, GetPortBounds(data->GetGrafPort(), &bounds));
        EraseRect(&bounds);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _GetWindowThemeBrush(WindowRef inWindow, ThemeBrush* outThemeBrush)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowThemeBrush_InvalidWindowRef", errInvalidWindowRef);
    PX_REQUIRE(outThemeBrush != NULL, "exception_GetWindowThemeBrush_InvalidThemeBrushPtr", paramErr);
    // A window whose background is a colour or a pattern has no such property, and the lookup's
    // error is returned.
    return GetWindowSystemProperty(inWindow, kBrushProperty.tag, sizeof(ThemeBrush), nullptr, outThemeBrush);
}
PX_CATCH(memFullErr)

OSStatus SetThemeBackgroundForWindow(WindowRef inWindow, SInt16 inDepth, Boolean inIsColorDevice)
try {
    // Without a theme brush the port's background stays as it is and the result is still noErr, so
    // callers can use this on a window with any kind of background.
    if (ThemeBrush brush = 0; _GetWindowThemeBrush(inWindow, &brush) == noErr)
        SetThemeBackground(brush, inDepth, inIsColorDevice);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetThemeTextColorForWindow(WindowRef inWindow, Boolean inIsActive, SInt16 inDepth, Boolean inIsColorDevice)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetThemeTextColorForWindow_InvalidWindowRef", errInvalidWindowRef);
    ThemeBrush brush = 0;
    // The text colour is derived from the brush, so a window without one gets the lookup's error
    // and the port's text colour does not change.
    PX_PROPAGATE(_GetWindowThemeBrush(inWindow, &brush));
    ThemeTextColor color = 0;
    PX_PROPAGATE(_GetThemeTextColorForThemeBrush(brush, inIsActive, &color));
    return SetThemeTextColor(color, inDepth, inIsColorDevice);
}
PX_CATCH(memFullErr)

OSStatus SetWindowContentColor(WindowRef inWindow, const RGBColor* inColor)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowContentColor_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inColor != NULL, "exception_SetWindowContentColor_InvalidColor", paramErr);
    RemoveWindowContentPattern(data, true);
    kBrushProperty.Remove(inWindow);
    PX_TRY_AS(kColorProperty.Set(inWindow, *inColor), "outStatus == 0 ",
        "exception_SetWindowContentColor_CannotAddWindowCollectionItem");
    GiveToContentView(inWindow, kPxWindowContentViewColorTag, *inColor);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowContentColor(WindowRef inWindow, RGBColor* outColor)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowContentColor_InvalidWindowPtr", errInvalidWindowRef);
    // A window with no stored colour reports white, even if it has a brush or a pattern.
    StoreIfWanted(outColor, kColorProperty.Get(inWindow).value_or(kWhiteRGB));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxWindowSetContentColor(WindowRef inWindow, DwColorRef inColor)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_PxWindowSetContentColor_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inColor != NULL, "exception_PxWindowSetContentColor_InvalidColor", paramErr);
    RemoveWindowContentPattern(data, true);
    kBrushProperty.Remove(inWindow);
    // This colour goes to the content view alone; no property records it.
    GiveToContentView(inWindow, kPxWindowContentViewDwColorTag, inColor);
    return noErr;
}
PX_CATCH(memFullErr)

void RemoveWindowContentPattern(WindowData* inWindow, bool inRemoveProperty)
{
    if (inWindow->GetCollection() == nullptr)
        return;
    const std::optional<PixPatHandle> pattern = kPatternProperty.Get(inWindow->GetWindowRef());
    if (!pattern)
        return;
    DisposePixPat(*pattern);
    if (inRemoveProperty)
        kPatternProperty.Remove(inWindow->GetWindowRef());
}

OSStatus SetWindowContentPattern(WindowRef inWindow, PixPatHandle pixPat)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowContentPattern_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(pixPat != NULL, "exception_SetWindowContentPattern_nilPixPat", paramErr);
    Owned<PixPatHandle, DisposePixPat> newPat(NewPixPat());
    PX_TRY_AS(SkError(), "outStatus == 0 ", "exception_SetWindowContentPattern_NewPixPat");
    PX_REQUIRE(newPat != NULL, "exception_SetWindowContentPattern_NewPixPat", memFullErr);

    // Copied before the old pattern is disposed of, so the call works even if pixPat is the
    // window's present pattern.
    CopyPixPat(pixPat, newPat);
    RemoveWindowContentPattern(data, true);
    kColorProperty.Remove(inWindow);
    kBrushProperty.Remove(inWindow);
    // Until the property is stored, newPat still owns the copy and frees it on failure. By then
    // the earlier background has already been removed.
    PX_TRY_AS(kPatternProperty.Set(inWindow, newPat), "outStatus == 0 ",
        "exception_SetWindowContentPattern_CannotAddWindowCollectionItem");
    // Leak gives up ownership: from here the property holds the pattern, and
    // RemoveWindowContentPattern must dispose of it.
    GiveToContentView(inWindow, kPxWindowContentViewPatternTag, newPat.Leak());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowContentPattern(WindowRef inWindow, PixPatHandle outPixPat)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowContentPattern_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outPixPat != NULL, "exception_GetWindowContentPattern_nilPixPat", paramErr);
    const std::optional<PixPatHandle> pattern = kPatternProperty.Get(inWindow);
    PX_REQUIRE_AS(pattern.has_value(), "outStatus == 0 ", "exception_GetWindowContentPattern_PatternDoesNotExist",
        errWindowPropertyNotFound);
    // The caller supplies an allocated pattern and gets a copy of the contents, so it may change
    // or dispose of its own without touching the window's.
    CopyPixPat(*pattern, outPixPat);
    return noErr;
}
PX_CATCH(memFullErr)

void SetWinColorFromColorTableResource(WindowRef window, Handle colorTable)
{
    if (!PX_CHECK(window != NULL) || !PX_CHECK(colorTable != NULL))
        return;
    const RGBColor color = ContentColorOfTable(colorTable);
    SetWindowContentColor(window, &color);
    // RGBBackColor acts on the current port, so the window's is made current for it. Later erasing
    // through that port then uses the same colour as the content view.
    const SavedPort savedPort(GetWindowPort(window));
    RGBBackColor(&color);
}
