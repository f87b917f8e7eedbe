// The one way to a menu's definition procedure, and the events of a menu's lifetime.

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/MenuWindows.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/MenuColors.h>
#include <Plexa/ThemeText.h>

#include <cstring>

namespace {

constexpr SInt16 kThemeSavvyMenuResponse = 0x7473;

/// For the messages that need neither a rectangle nor a point. Returns the item argument.
SInt16 AskMenuDef(MenuData* inMenu, SInt16 inMessage)
{
    Rect rect {};
    SInt16 answer = 0;
    _CallMenuDef(inMenu, inMessage, &rect, {}, &answer);
    return answer;
}

}

void _CallMenuDef(MenuData* inMenu, SInt16 inMessage, Rect* ioRect, Point inWhere, SInt16* ioWhichItem)
{
    PX_REQUIRE(inMenu->GetDefProc() != NULL, nullptr);
    const MenuRef menu = inMenu->GetMenuRef();
    MenuItemRange range {};
    if (inMessage == kMenuDrawItemsMsg && ioWhichItem != nullptr)
        std::memcpy(&range, ioWhichItem, sizeof(range));

    _PrepareForMenuCancel(menu);
    InvokeMenuDefUPP(inMessage, menu, ioRect, inWhere, ioWhichItem, inMenu->GetDefProc());
    if (GetMenuData(menu) == inMenu)
        ValidateMenuItems(inMenu, inMessage, &range);
}

void CallMenuDef(MenuRef inMenu, SInt16 inMessage, Rect* ioRect, Point inWhere, SInt16* ioWhichItem)
try {
    PX_REQUIRE_MENU(inMenu, "CallMenuDef");
    _CallMenuDef(menuData, inMessage, ioRect, inWhere, ioWhichItem);
}
PX_CATCH()

bool IsMenuDefThemeSavvy(MenuData* inMenu)
{
    return AskMenuDef(inMenu, kMenuThemeSavvyMsg) == kThemeSavvyMenuResponse;
}

OSStatus SendMenuInit(MenuData* inMenu)
{
    PX_CHECK(!TestMenuSystemAttributes(inMenu, kMenuAttrReceivedInit));
    if (!inMenu->IsBackedByView())
        PX_PROPAGATE(AskMenuDef(inMenu, kMenuInitMsg));
    PX_VERIFY(ChangeMenuSystemAttributes(inMenu, kMenuAttrReceivedInit, 0));
    return noErr;
}

bool SendMenuPopulate(MenuData* inMenu, EventTargetRef inTarget, UInt32 inContext, EventTime inWhen)
{
    if (TestMenuSystemAttributes(inMenu, kMenuAttrPopulating))
        return false;
    NewEvent event(kEventClassMenu, kEventMenuPopulate, kEventAttributeNone, inWhen);
    event.With(kEventParamDirectObject, inMenu->GetMenuRef()).With(kEventParamMenuContext, inContext);
    if (event.Status() != noErr)
        return false;

    const Ref<MenuData> menu = Retained(inMenu);
    ChangeMenuSystemAttributes(menu, kMenuAttrPopulating, 0);
    event.Send(inTarget, kEventTargetSendToAllHandlers);
    ChangeMenuSystemAttributes(menu, 0, kMenuAttrPopulating);
    return true;
}

void SendMenuDispose(MenuData* inMenu)
{
    if (!TestMenuSystemAttributes(inMenu, kMenuAttrReceivedInit))
        return;
    NewEvent(kEventClassMenu, kEventMenuDispose)
        .With(kEventParamDirectObject, inMenu->GetMenuRef())
        .Notify(_GetMenuEventTarget(inMenu));
    if (!inMenu->IsBackedByView())
        AskMenuDef(inMenu, kMenuDisposeMsg);
    PX_VERIFY(ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrReceivedInit));
}

void DisposePixelsAndDequeueMenu(MenuData* inMenu)
{
    PX_REQUIRE(inMenu != NULL, nullptr);
    DisposeCachedPixels(inMenu);
}

OSStatus InitMenuCInfo()
{
    if (LMGetMenuCInfo() != nullptr && LMGetMenuCInfo() != AllOnes<MCTableHandle>())
        return noErr;
    const auto table = reinterpret_cast<MCTableHandle>(NewHandleClear(sizeof(MCEntry)));
    PX_REQUIRE(table != NULL, nullptr, memFullErr);
    (*table)->mctID = kMCEndOfTable;
    LMSetMenuCInfo(table);

    const Boolean wasLoading = LMGetResLoad();
    SetResLoad(true);
    LoadMenuColorResource(0);
    SetResLoad(wasLoading);
    return noErr;
}

SInt16 GetCharacterWidth(TextEncoding inEncoding, ThemeFontID inFontID, UInt16 inCharacter)
{
    const UInt8 counted[] = { 1, static_cast<UInt8>(inCharacter) };
    const auto string = Adopted(inEncoding == kTextEncodingUnicodeDefault
            ? KyStringCreateWithCharacters(nullptr, &inCharacter, 1)
            : KyStringCreateWithPascalString(nullptr, counted, inEncoding));
    PX_REQUIRE(string != NULL, "CantCreateCharKyString", 0);
    SInt16 width = 0;
    PX_VERIFY(GetThemeTextLength(string, inFontID, kThemeStateActive, &width));
    return width;
}

GrafPtr GetMenuTrackingPort()
{
    static std::atomic<GrafPtr> sPort;
    return KeptOnceFound(sPort, CreateNewPort, DisposePort);
}
