// Items that are shown by a view of their own.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"

#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Views.h>

namespace {

constexpr OSType kItemViewMenuTag = 'mivm';
constexpr OSType kItemViewIndexTag = 'mivi';
constexpr EventTypeSpec kItemViewEvents[] = { { kEventClassAccessibility, kEventAccessibleGetNamedAttribute } };

OSStatus ItemViewHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    const auto name = GetParamOrZero<KyStringRef>(inEvent, kEventParamAccessibleAttributeName);
    if (name == nullptr || !KyEqual(name, KYSTR("AXParent")))
        return eventNotHandledErr;
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObjectRef(inMenu), 0));
    return SetParam(inEvent, kEventParamAccessibleAttributeValue, static_cast<KyTypeRef>(element.Get()));
}

void NotePlace(PxViewRef inView, MenuRef inMenu, MenuItemIndex inItem)
{
    SetControlSystemProperty(inView, kItemViewMenuTag, sizeof(inMenu), &inMenu);
    SetControlSystemProperty(inView, kItemViewIndexTag, sizeof(inItem), &inItem);
}

/// The menu that the view was made for, as it was named; false for a view that was not made for an item.
bool NamedMenuOf(PxViewRef inView, MenuRef* outMenu)
{
    return GetControlSystemProperty(inView, kItemViewMenuTag, sizeof(*outMenu), nullptr, outMenu) == noErr;
}

bool ItemShows(MenuData* inMenu, MenuItemIndex inItem, PxViewRef inView)
{
    return inItem != 0 && ResolveLinkedMenuItem(&inMenu, &inItem) && inMenu->Item(inItem).GetView() == inView;
}

}

OSStatus _PxMenuSetItemViewClass(MenuRef inMenu, MenuItemIndex inItem, KyStringRef inClassID, EventRef inInitEvent)
try {
    PX_REQUIRE_ITEM("PxMenuSetItemViewClass");
    PX_REQUIRE(menuData->IsBackedByView(), "exception_PxMenuSetItemViewClass_MenuMustBeViewBased", paramErr);
    if (inInitEvent != nullptr) {
        PX_REQUIRE_AS(GetEventClass(inInitEvent) == kEventClassPxObject,
            "GetEventClass( inInitEvent ) == kEventClassPxObject", "exception_PxMenuSetItemViewClass_WrongEventClass",
            paramErr);
        PX_REQUIRE_AS(GetEventKind(inInitEvent) == kEventPxObjectInitialize,
            "GetEventKind( inInitEvent ) == kEventPxObjectInitialize",
            "exception_PxMenuSetItemViewClass_WrongEventKind", paramErr);
    }
    const MenuItemData item = menuData->Item(inItem);
    const KyStringRef oldClass = item.GetViewClass();
    if (oldClass == inClassID && item.GetViewInitEvent() == inInitEvent)
        return noErr;
    if (oldClass != nullptr && (inClassID == nullptr || !KyEqual(oldClass, inClassID)))
        item.SetView(nullptr);
    item.SetViewClass(inClassID);
    item.SetViewInitEvent(inInitEvent);
    return _InvalidateMenuItems(menuData, inItem, 1);
}
PX_CATCH(memFullErr)

OSStatus _PxMenuCopyItemViewClass(MenuRef inMenu, MenuItemIndex inItem, KyStringRef* outClassID, EventRef* outInitEvent)
try {
    PX_REQUIRE_ITEM("PxMenuCopyItemViewClass");
    if (outClassID != nullptr)
        *outClassID = Retained(menuData->Item(inItem).GetViewClass()).Leak();
    if (outInitEvent != nullptr)
        *outInitEvent = Retained(menuData->Item(inItem).GetViewInitEvent()).Leak();
    return noErr;
}
PX_CATCH(memFullErr)

bool _PxMenuHasItemView(MenuData* inMenu, MenuItemIndex inItem)
{
    return inMenu->Item(inItem).GetViewClass() != nullptr;
}

OSStatus _PxMenuGetItemView(MenuData* inMenu, MenuItemIndex inItem, MenuRef inNamedMenu, MenuItemIndex inNamedItem,
    ThemeMenuType, PxViewRef* outView)
try {
    const MenuItemData item = inMenu->Item(inItem);
    *outView = item.GetView();
    if (*outView != nullptr || item.GetViewClass() == nullptr)
        return noErr;
    const Ref<EventRef> event = NewViewInitEvent(item.GetViewInitEvent(), inNamedMenu);
    Ref<PxObjectRef> object;
    if (SetParam(event, kEventParamMenuItemIndex, inNamedItem) != noErr
        || PxObjectCreate(item.GetViewClass(), event, object.Out()) != noErr)
        return noErr;
    *outView = reinterpret_cast<PxViewRef>(object.Get());
    item.SetView(*outView);
    NotePlace(*outView, inNamedMenu, inNamedItem);
    PxViewChangeAttributes(*outView, kPxViewAttributeNotReleasedByParent, 0);
    if (!PxObjectIsAccessibilityIgnored(object))
        InstallEventHandler(GetControlEventTarget(*outView), ItemViewHandler, std::size(kItemViewEvents),
            kItemViewEvents, inNamedMenu, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxMenuGetItemView(MenuRef inMenu, MenuItemIndex inItem, ThemeMenuType inMenuType, PxViewRef* outView)
try {
    const MenuItemIndex namedItem = inItem;
    PX_REQUIRE_ITEM("PxMenuGetItemView");
    PX_REQUIRE(menuData->IsBackedByView(), "exception_PxMenuSetItemView_MenuMustBeViewBased", paramErr);
    PX_REQUIRE(outView != NULL, nullptr, paramErr);
    return _PxMenuGetItemView(menuData, inItem, inMenu, namedItem, inMenuType, outView);
}
PX_CATCH(memFullErr)

Boolean _PxMenuItemViewIsContainedInMenu(PxViewRef inView, MenuRef* outMenu, MenuItemIndex* outItem)
try {
    MenuRef menu = nullptr;
    if (!NamedMenuOf(inView, &menu))
        return false;
    PX_REQUIRE_MENU(menu, "PxMenuItemViewIsContainedInMenu", false);
    Answer(outMenu, menu);
    if (outItem == nullptr)
        return true;
    GetControlSystemProperty(inView, kItemViewIndexTag, sizeof(*outItem), nullptr, outItem);
    if (ItemShows(menuData, *outItem, inView))
        return true;

    MenuData* head = GetFirstData(menuData);
    *outItem = static_cast<MenuItemIndex>(_CountLinkedMenuItems(head));
    while (*outItem != 0 && !ItemShows(head, *outItem, inView))
        --*outItem;
    if (*outItem != 0) {
        Answer(outMenu, head->GetMenuRef());
        NotePlace(inView, head->GetMenuRef(), *outItem);
    }
    return true;
}
PX_CATCH(false)

OSStatus _PxMenuItemViewCancelMenuTracking(PxViewRef inView, Boolean inImmediate, UInt32 inDismissalReason)
try {
    MenuRef menu = nullptr;
    if (!NamedMenuOf(inView, &menu))
        return paramErr;
    PX_REQUIRE_MENU(menu, "PxMenuItemViewCancelMenuTracking", menuInvalidErr);
    if (!TestMenuSystemAttributes(menuData, kMenuAttrMenuIsOpen))
        return paramErr;
    _CancelMenuTracking2(inImmediate, inDismissalReason);
    return noErr;
}
PX_CATCH(memFullErr)
