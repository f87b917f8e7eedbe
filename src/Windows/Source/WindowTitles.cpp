// A window's title and alternate title.

#include "Windows/Source/WindowTitles.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Menu/WindowMenu.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowData.h"

#include <Platform/SketchaText.h>
#include <Plexa/International.h>
#include <Plexa/WindowEvents.h>

namespace {

/// A definition with this feature has regions that do not depend on the title.
constexpr UInt32 kWindowShapeIgnoresTitle = 1u << 15;

Ref<KyStringRef> ImmutableCopy(KyStringRef inString)
{
    return Adopted(inString != nullptr ? KyStringCreateCopy(nullptr, inString) : nullptr);
}

void ReplaceTitle(WindowData* ioWindow, KyStringRef inTitle)
{
    ioWindow->SetTitle(inTitle);
    UpdateQuayloTitle(ioWindow);
    if (ioWindow->GetAlternateTitle() == nullptr)
        UpdateWindowTitleInWindowMenu(ioWindow);

    if (ioWindow->IsBackedByView()) {
        NotifyWindow(ioWindow, kEventWindowTitleChanged);
        return;
    }
    StateChangedWindowDefinition(ioWindow, kWindowStateTitleChanged);
    CalculateWindowTitleWidth(ioWindow);
    RedrawWindowAfterModifyingTitle(ioWindow);
}

}

SInt16 MeasureWindowTitle(WindowData* inWindow)
{
    SInt16 fullWidth = 0;
    SInt16 textWidth = 0;
    bool answered = false;
    MeasureTitleWindowDefinition(inWindow, false, &fullWidth, &textWidth, &answered);
    if (answered)
        return fullWidth;
    Str255 title;
    GetWTitle(inWindow->GetWindowRef(), title);
    return StringWidth(title);
}

SInt16 CalculateWindowTitleWidth(WindowData* inWindow, SInt16 inFont, SInt16 inSize)
{
    const SavedPort savedPort(inWindow->GetStructurePort());
    const StSaveFontState savedFont;
    GlyphState glyphState {};
    NormalizeGlyphState(&glyphState);
    TextFont(inFont);
    TextSize(inSize);
    const SInt16 width = MeasureWindowTitle(inWindow);
    RestoreGlyphState(&glyphState);
    return width;
}

void CalculateWindowTitleWidth(WindowData* inWindow)
{
    inWindow->SetTitleWidth(CalculateWindowTitleWidth(inWindow, GetPortTextFont(inWindow->GetStructurePort()), 0));
}

void RedrawWindowAfterModifyingTitle(WindowData* inWindow)
{
    const SavedPort savedPort(inWindow->GetStructurePort());
    if (!inWindow->HasFeature(kWindowShapeIgnoresTitle) || !inWindow->IsStructureValid())
        CalculateWindowRegions(inWindow, false);
    if (inWindow->IsVisible())
        DrawWindowDefinition(inWindow, wNoHit);
}

OSStatus SetWindowTitleWithKyString(WindowRef inWindow, KyStringRef inTitle)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowTitleWithKyString_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inTitle != NULL, "exception_SetWindowTitleWithKyString_nilInString", paramErr);
    const Ref<KyStringRef> title = ImmutableCopy(inTitle);
    if (title == nullptr)
        return kybaseUnknownErr;
    ReplaceTitle(data, title);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CopyWindowTitleAsKyString(WindowRef inWindow, KyStringRef* outTitle)
try {
    StoreIfWanted(outTitle, nullptr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_CopyWindowTitleAsKyString_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outTitle != NULL, "exception_CopyWindowTitleAsKyString_nilOutString", paramErr);
    *outTitle = ImmutableCopy(data->GetTitle() != nullptr ? data->GetTitle() : KYSTR("")).Leak();
    return *outTitle != nullptr ? OSStatus { noErr } : OSStatus { kybaseUnknownErr };
}
PX_CATCH(memFullErr)

OSStatus SetWTitle(WindowRef inWindow, ConstStr255Param inTitle)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWTitle_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inTitle != NULL, "exception_SetWTitle_nilTitleString", paramErr);
    const auto title = Adopted(TBStringCreateWithPascalString(inTitle, GetApplicationTextEncoding(), true));
    PX_REQUIRE(title != NULL, "exception_SetPascalWindowTitle_KyMysteryError", kybaseUnknownErr);
    ReplaceTitle(data, title);
    return noErr;
}
PX_CATCH(memFullErr)

void GetWTitle(WindowRef inWindow, Str255 outTitle)
try {
    PX_REQUIRE(outTitle != NULL, nullptr);
    outTitle[0] = 0;
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWTitle_InvalidWindowPtr");
    if (data->GetTitle() != nullptr)
        KyStringGetBestEncodingAndString(data->GetTitle(), outTitle);
}
PX_CATCH()

OSStatus GetWindowTitleLength(WindowRef inWindow, UInt32* outLength)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowTitleLength_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outLength != NULL, "exception_GetWindowTitleLength_InvalidLengthParam", paramErr);
    *outLength = data->GetTitle() != nullptr ? static_cast<UInt32>(KyStringGetLength(data->GetTitle())) : 0;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowAlternateTitle(WindowRef inWindow, KyStringRef inTitle)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "SetWindowAlternateTitle_InvalidWindowPtr", errInvalidWindowRef);
    data->SetAlternateTitle(ImmutableCopy(inTitle));
    UpdateWindowTitleInWindowMenu(data);
    return UpdateQuayloTitle(data);
}
PX_CATCH(memFullErr)

OSStatus CopyWindowAlternateTitle(WindowRef inWindow, KyStringRef* outTitle)
try {
    StoreIfWanted(outTitle, nullptr);
    PX_REQUIRE_WINDOW(data, inWindow, "CopyWindowAlternateTitle_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outTitle != NULL, "CopyWindowAlternateTitle_InvalidOutput", paramErr);
    *outTitle = ImmutableCopy(data->GetAlternateTitle()).Leak();
    return noErr;
}
PX_CATCH(memFullErr)
