// The design file from which the library's own menus are filled.

#include "Menus/Source/System/StandardMenus.h"

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/InterfaceFiles.h>

namespace {

/// How long the file stays open after its last use.
constexpr EventTimerInterval kReleaseDelay = 10;

FwBrevRef sStandardMenuBrevApp = nullptr;
FwBrevRef sStandardMenuBrevPreferred = nullptr;
EventLoopTimerRef sStandardMenuTimer = nullptr;

void StandardMenuTimer(EventLoopTimerRef, void*)
{
    for (FwBrevRef* brev : { &sStandardMenuBrevApp, &sStandardMenuBrevPreferred }) {
        if (*brev != nullptr)
            DisposeBrevReference(std::exchange(*brev, nullptr));
    }
    RemoveEventLoopTimer(std::exchange(sStandardMenuTimer, nullptr));
}

OSStatus OpenStandardMenus(bool inUsePreferredLocalization, FwBrevRef* outBrev)
{
    const KyStringRef name = KYSTR("StandardMenus");
    FwBrevRef& brev = inUsePreferredLocalization ? sStandardMenuBrevPreferred : sStandardMenuBrevApp;
    OSStatus status = noErr;
    if (brev == nullptr && inUsePreferredLocalization) {
        brev = PlexkitLoadPreferredLanguageBrev(name);
        status = brev != nullptr ? OSStatus { noErr } : OSStatus { kFwRuntimeBrevFileMissingErr };
    } else if (brev == nullptr) {
        status = CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), name, &brev);
        PX_VERIFY(status);
    }
    *outBrev = brev;
    return status;
}

}

MenuRef GetStandardMenu(KyStringRef inName, bool inUsePreferredLocalization)
{
    MenuRef menu = nullptr;
    CopyStandardMenu(inName, inUsePreferredLocalization, &menu);
    return menu;
}

OSStatus CopyStandardMenu(KyStringRef inName, bool inUsePreferredLocalization, MenuRef* outMenu)
{
    *outMenu = nullptr;
    FwBrevRef brev = nullptr;
    PX_PROPAGATE(OpenStandardMenus(inUsePreferredLocalization, &brev));
    const OSStatus status = CreateMenuFromBrev(brev, inName, outMenu);
    PX_VERIFY(status);
    if (sStandardMenuTimer != nullptr)
        SetEventLoopTimerNextFireTime(sStandardMenuTimer, kReleaseDelay);
    else
        PX_VERIFY(InstallEventLoopTimer(
            GetMainEventLoop(), kReleaseDelay, 0, StandardMenuTimer, nullptr, &sStandardMenuTimer));
    return status;
}

MenuItemIndex FindOwnItem(const MenuData* inMenu, MenuCommand inCommand)
{
    for (const MenuItemIndex item : ItemsOf(inMenu)) {
        if (inMenu->Item(item).GetCommandID() == inCommand)
            return item;
    }
    return 0;
}

void SetItemVisible(MenuData* inMenu, MenuItemIndex inItem, bool inVisible)
{
    if (inItem != 0)
        SwitchMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrHidden, !inVisible);
}

Ref<KyStringRef> CopyItemText(MenuData* inMenu, MenuItemIndex inItem)
{
    Ref<KyStringRef> text;
    _CopyMenuItemTextAsKyString(inMenu, inItem, text.Out());
    return text != nullptr ? text : Retained(KYSTR(""));
}
