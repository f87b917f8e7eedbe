// The bottom-line window's font menu, which lists the fonts of the script being typed, and the font kept for each
// script: one named in the text services' preferences, else the script's application font, until the user picks
// another.

#include "TextServicesMgr/Sources/BottomLine.h"

#include "Events/EventParameters.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Fonts.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/FontMenus.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cstring>
#include <iterator>

namespace {

constexpr ResType kMenuResourceType = 'MENU';
constexpr MenuID kLowestFreeMenuID = 128;
constexpr OSType kFontNamePrefTag = 'STR ';
constexpr ScriptCode kLastScript = 31;

SInt16 ApplicationFont(ScriptCode inScript)
{
    return HighHalf(static_cast<UInt32>(GetScriptVariable(inScript, smScriptAppFondSize)));
}

void ClearPopUpMenuCheckMark(SWMContextXRec& ioContext)
{
    if (ioContext.swmPrevCheckedMenuItem == 0)
        return;
    CheckMenuItem(ioContext.swmPopupMenu, ioContext.swmPrevCheckedMenuItem, false);
    ioContext.swmPrevCheckedMenuItem = 0;
}

OSStatus RememberFontID(SWMContextXRec& ioContext, SInt16 inFamily, ScriptCode inScript)
{
    return SetSWMFontID(ioContext, inScript, inFamily);
}

/// Reads the menu that an event is about; noErr only when it is the font menu.
OSStatus OwnMenuOf(EventRef inEvent, const SWMContextXRec& inContext, const char* inLabel)
{
    MenuRef menu = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamDirectObject, typeMenuRef, menu), inLabel);
    if (!PX_CHECK_AS(menu == inContext.swmPopupMenu, "menu == swmPopupMenu", inLabel))
        return eventNotHandledErr;
    return noErr;
}

OSStatus HandlePopupMenuItemTargeted(EventRef inEvent, SWMContextXRec& ioContext)
{
    PX_PROPAGATE(OwnMenuOf(inEvent, ioContext, "HandlePopupMenuItemTargeted_OtherMenu"));
    MenuItemIndex item = 0;
    PX_TRY(ReadParam(inEvent, kEventParamMenuItemIndex, typeMenuItemIndex, item), "HandlePopupMenuItemTargeted_NoItem");
    ioContext.swmLastTartetedMenuItem = item;
    return noErr;
}

OSStatus HandlePopupMenuOpening(EventRef inEvent, SWMContextXRec& ioContext)
{
    PX_PROPAGATE(OwnMenuOf(inEvent, ioContext, "HandlePopupMenuOpening_OtherMenu"));
    const ScriptCode script = ioContext.sl.fScript;
    SyncFontMenuForScript(ioContext, script);
    SInt16 font = 0;
    const OSErr found = GetSWMFontID(ioContext, script, &font);
    if (found != noErr)
        font = ApplicationFont(script);
    SyncFontMenuItem(ioContext, font);
    return found;
}

namespace {

/// The window of a Unicode document shows its text in a text object.
bool TextObjectMode(const SWMContextXRec& inContext)
{
    return IsUnicodeInputWindowEnabled(gActiveDocID) && inContext.ruvObj != nullptr;
}

/// The whole text of the text object takes the family and style.
void SetTextObjectFont(RUVObject inObject, FMFontFamily inFamily, FMFontStyle inStyle)
{
    RUVTypeAttributes attributes[2] {};
    attributes[0].tag = kRUVFontAttribute;
    attributes[0].size = sizeof(SInt16);
    attributes[0].data.dataValue = static_cast<UInt32>(static_cast<UInt16>(inFamily));
    attributes[1].tag = kRUVStyleAttribute;
    attributes[1].size = sizeof(Style);
    attributes[1].data.dataValue = static_cast<UInt32>(inStyle);
    PX_VERIFY(RUVSetTypeAttributes(inObject, std::size(attributes), attributes, 0, kRUVEndOffset),
        "HandlePopupMenuDone_CantSetFont");
}

}

OSStatus HandlePopupMenuDone(SWMContextXRec& ioContext)
{
    const MenuItemIndex item = ioContext.swmLastTartetedMenuItem;
    if (item == 0)
        return eventNotHandledErr;
    const WindowPortScope port(ioContext.swmWindow);
    FMFontFamily family = 0;
    FMFontStyle style = 0;
    PX_VERIFY(
        GetFontFamilyFromMenuSelection(ioContext.swmPopupMenu, item, &family, &style), "HandlePopupMenuDone_NoFamily");
    if (family != GetPortTextFont(GetWindowPort(ioContext.swmWindow))) {
        ScriptLanguageRecord current {};
        GetTextServiceLanguage(&current);
        TextFont(family);
        if (TextObjectMode(ioContext)) {
            SetTextObjectFont(ioContext.ruvObj, family, style);
        } else if (ioContext.te != nullptr) {
            (**ioContext.te).txFont = family;
            ApplyLineMetrics(ioContext.te);
            TECalText(ioContext.te);
        }
        RememberFontID(ioContext, family, current.fScript);
    }
    ClearPopUpMenuCheckMark(ioContext);
    CheckMenuItem(ioContext.swmPopupMenu, item, true);
    ioContext.swmPrevCheckedMenuItem = item;
    if (TextObjectMode(ioContext)) {
        Rect view {};
        RUVGetViewRect(ioContext.ruvObj, &view);
        InvalWindowRect(ioContext.swmWindow, &view);
    } else if (ioContext.te != nullptr) {
        InvalWindowRect(ioContext.swmWindow, &(**ioContext.te).viewRect);
    }
    return noErr;
}

OSStatus SWMPopupButtonHandler(EventHandlerCallRef, EventRef inEvent, void* inContext)
{
    if (GetEventClass(inEvent) == kEventClassControl && GetEventKind(inEvent) == kEventControlHit)
        return HandlePopupMenuDone(*ContextOf(inContext));
    return eventNotHandledErr;
}

OSStatus SWMPopupMenuHandler(EventHandlerCallRef, EventRef inEvent, void* inContext)
{
    if (GetEventClass(inEvent) != kEventClassMenu)
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventMenuTargetItem: return HandlePopupMenuItemTargeted(inEvent, *ContextOf(inContext));
    case kEventMenuOpening: return HandlePopupMenuOpening(inEvent, *ContextOf(inContext));
    default: return eventNotHandledErr;
    }
}

/// The script's starting font named in the preferences, a length byte and its characters; empty when none is, or
/// when the stored item is shorter than its length byte says.
std::vector<UInt8> PreferredFontName(ScriptCode inScript)
{
    std::vector<UInt8> name;
    const Handle stored = NewHandle(0);
    if (stored == nullptr)
        return name;
    if (GetTextServicesMgrPrefHandle(0, kFontNamePrefTag, inScript, stored) == noErr && GetHandleSize(stored) > 0) {
        const auto* bytes = reinterpret_cast<const UInt8*>(*stored);
        if (static_cast<Size>(bytes[0]) + 1 <= GetHandleSize(stored))
            name.assign(bytes, bytes + bytes[0] + 1);
    }
    DisposeHandle(stored);
    return name;
}

std::vector<UInt8> GetFontNameFromScript(ScriptCode inScript)
{
    Str255 name {};
    GetFontName(ApplicationFont(inScript), name);
    return std::vector<UInt8>(name, name + name[0] + 1);
}

}

OSStatus CreateSWMPopUpMenu(SWMContextXRec& ioContext)
{
    MenuID id = 0;
    do
        id = UniqueID(kMenuResourceType);
    while (id >= 0 && id < kLowestFreeMenuID);
    if (const OSStatus err = CreateNewMenu(id, 0, &ioContext.swmPopupMenu); err != noErr) {
        PX_REPORT("err == noErr", "CreateSWMPopUpMenu_CantCreate", err);
        return err;
    }
    ScriptLanguageRecord current {};
    GetTextServiceLanguage(&current);
    InsertFontResMenu(ioContext.swmPopupMenu, 0, current.fScript);
    ioContext.fontMenuScript = current.fScript;
    return noErr;
}

OSStatus InstallSWMPopupHandlers(ControlRef inControl, SWMContextXRec& ioContext)
{
    static constexpr EventTypeSpec kTypes[] = { { kEventClassControl, kEventControlHit } };
    return InstallEventHandler(GetControlEventTarget(inControl), SWMPopupButtonHandler, 1, kTypes, &ioContext, nullptr);
}

OSStatus InstallSWMMenuHandler(MenuRef inMenu, SWMContextXRec& ioContext)
{
    static constexpr EventTypeSpec kTypes[] = { { kEventClassMenu, kEventMenuTargetItem },
        { kEventClassMenu, kEventMenuOpening } };
    return InstallEventHandler(GetMenuEventTarget(inMenu), SWMPopupMenuHandler, 2, kTypes, &ioContext, nullptr);
}

void SyncFontMenuForScript(SWMContextXRec& ioContext, ScriptCode inScript)
{
    if (ioContext.swmPopupMenu == nullptr || ioContext.fontMenuScript == inScript)
        return;
    ClearPopUpMenuCheckMark(ioContext);
    if (const OSStatus err = DeleteMenuItems(ioContext.swmPopupMenu, 1, CountMenuItems(ioContext.swmPopupMenu));
        err != noErr) {
        PX_REPORT("err == noErr", "SyncFontMenuForScript_CantDelete", err);
        return;
    }
    InsertFontResMenu(ioContext.swmPopupMenu, 0, inScript);
    ioContext.fontMenuScript = inScript;
}

void SyncFontMenuItem(SWMContextXRec& ioContext, SInt16 inFamily)
{
    if (ioContext.swmPopupMenu == nullptr || ioContext.swmPrevCheckedMenuItem != 0)
        return;
    for (const MenuItemIndex item : Through<MenuItemIndex>(1, CountMenuItems(ioContext.swmPopupMenu))) {
        FMFontFamily family = 0;
        FMFontStyle style = 0;
        if (GetFontFamilyFromMenuSelection(ioContext.swmPopupMenu, item, &family, &style) == noErr
            && family == inFamily) {
            CheckMenuItem(ioContext.swmPopupMenu, item, true);
            ioContext.swmPrevCheckedMenuItem = item;
            return;
        }
    }
}

void InitFontIDArray(SWMContextXRec& ioContext)
{
    for (ScriptCode script = 0; script <= kLastScript; ++script) {
        if (GetScriptVariable(script, smScriptEnabled) == 0)
            continue;
        std::vector<UInt8> name = PreferredFontName(script);
        if (name.empty())
            name = GetFontNameFromScript(script);
        if (name.empty())
            continue;
        SInt16 family = 0;
        GetFNum(name.data(), &family);
        SetSWMFontID(ioContext, script, family);
    }
}
