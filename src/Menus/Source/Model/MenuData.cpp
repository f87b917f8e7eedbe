// The menu object: its class, its life, its target and its views.
#include "Events/EventOwners.h"
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/OpenMenus.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Runtime/RefTable.h"
#include "Windows/Definitions/StandardDefinitions.h"

#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Views.h>

namespace {

// MenuData::EventHandler is installed for these. It answers the size calculation itself and sends
// the others on to the content view, if the menu has one.
constexpr EventTypeSpec kBaseEvents[] = {
    { kEventClassMenu, kEventMenuCalculateSize },
    { kEventClassMenu, kEventMenuMeasureItemWidth },
    { kEventClassMenu, kEventMenuMeasureItemHeight },
    { kEventClassMenu, kEventMenuDrawItem },
    { kEventClassMenu, kEventMenuDrawItemContent },
    { kEventClassMenu, kEventMenuMeasureItemTextWidth },
    { kEventClassMenu, kEventMenuMeasureItemTextHeight },
    { kEventClassMenu, kEventMenuDrawItemText },
};

// Used only for a content view that accessibility ignores; MakeViewAccessible then installs the
// menu's own handler for these on the view.
constexpr EventTypeSpec kAccessibilityEvents[] = {
    { kEventClassAccessibility, kEventAccessibleGetChildAtPoint },
    { kEventClassAccessibility, kEventAccessibleGetFocusedChild },
    { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
    { kEventClassAccessibility, kEventAccessibleGetAllParameterizedAttributeNames },
    { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
    { kEventClassAccessibility, kEventAccessibleGetAllActionNames },
    { kEventClassAccessibility, kEventAccessiblePerformNamedAction },
    { kEventClassAccessibility, kEventAccessibleGetNamedActionDescription },
};

// The table is built on first use. The MenuData constructor adds a menu and the destructor removes
// it as its last step, so a ref resolves for the whole life of its object.
RefTable<MenuRef, MenuData>& GetMenuRefTable()
{
    static RefTable<MenuRef, MenuData> sMenus;
    return sMenus;
}

OSStatus ReadInitialTitle(MenuData* inMenu, EventRef inEvent)
{
    Str255 title;
    UInt32 size = 0;
    // The first call asks only for the size. A missing title is no error, and neither is one too
    // long for a Pascal string: 255 bytes still fit the 256 of a Str255 beside the length byte,
    // while 256 leave the menu without a title.
    if (GetEventParameter(inEvent, kEventParamMenuInitTitle, typeChar, nullptr, 0, &size, nullptr) != noErr
        || size >= sizeof(title))
        return noErr;
    GetEventParameter(inEvent, kEventParamMenuInitTitle, typeChar, nullptr, size, nullptr, title + 1);
    // The parameter carries bare characters, so the length byte is put back here: "File" arrives
    // as 4 bytes at title[1] to title[4], and title[0] becomes 4.
    title[0] = static_cast<UInt8>(size);
    return _SetMenuTitle(inMenu, title, false);
}

}

MenuData* GetMenuData(MenuRef inMenu)
{
    PX_REQUIRE(reinterpret_cast<intptr_t>(inMenu) != -1, "exception_GetMenuData_MenuRefIsNegativeOne", nullptr);
    return GetMenuRefTable().Find(inMenu);
}

void ForEachMenuDo(MenuApplier inProc, void* inRefCon)
{
    GetMenuRefTable().ForEach([&](MenuData& ioMenu) { inProc(&ioMenu, inRefCon); });
}

KyStringRef MenuData::GetClassID()
{
    return RegisteredClassID<MenuData>(KYSTR("orvel.pxobject.menu"));
}

PX_BUILT_IN_CLASS(_PxMenuRegisterClass, MenuData)

MenuData::MenuData(PxObjectRef inRef)
    : PxObject(inRef)
{
    // The menu enters the table first, so its ref can be looked up as soon as events reach the
    // target. The handler and the hook both get the bare object pointer.
    GetMenuRefTable().Add(GetMenuRef(), this);
    InstallEventHandler(GetEventTarget(), EventHandler, std::size(kBaseEvents), kBaseEvents, this, nullptr);
    SetEventTargetHandlerHooks(GetEventTarget(), nullptr, nullptr, GetNextTarget, this);
}

OSStatus MenuData::Destruct()
{
    // Sent while the object is still whole and in the table, so a handler of the dispose event can
    // still use the menu.
    SendMenuDispose(this);
    // The slot of the application's own application menu holds no reference, so it must not outlive the menu.
    if (GetCustomAppMenu() == this)
        RemoveCustomAppMenu();
    return PxObject::Destruct();
}

MenuData::~MenuData()
{
    // fElement is null when initialization failed before the element was made; the items must not
    // be read then.
    for (ItemCount item = 1; fElement != nullptr && MenuHasSubmenus(this) && item <= GetItemCount(); ++item) {
        const MenuItemData data = Item(static_cast<MenuItemIndex>(item));
        // Looking a submenu up by its ID would link it to this menu again, so only the held ones are told.
        for (MenuData* submenu : { data.GetHierData(), data.GetHierDataFromID() }) {
            if (submenu != nullptr)
                RemoveParentMenu(submenu, this);
        }
    }
    DisposeMenuWindow(this);
    DisposeViewData();
    DisposePixelsAndDequeueMenu(this);
    PX_CHECK(fPrevMenu == nullptr);
    // The next menu may live on after this one lets go of it, so its link back is cleared before
    // the reference is dropped.
    if (fNextMenu != nullptr)
        fNextMenu->fPrevMenu = nullptr;
    fNextMenu.Reset();
    if (fTypeSelectRef != nullptr)
        UCTypeSelectReleaseSelector(&fTypeSelectRef);
    if (fHierMenus != nullptr)
        ClearHierMenuList(this);
    // The element goes only after the submenu walk above, which reads the items. The table entry
    // goes last, so the ref still resolves during the whole teardown.
    fElement.Reset();
    GetMenuRefTable().Remove(GetMenuRef());
}

// Packs the arguments into the event that Initialize reads back. A zero ID, an empty title and
// zero attributes are left out, and the title travels without its length byte, as ReadInitialTitle
// expects.
OSStatus MenuData::CreateInitEvent(
    MenuID inMenuID, ConstStr255Param inTitle, MenuAttributes inAttributes, EventRef* outEvent)
{
    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    PX_TRY(event.Status(), "exception_CreateInitEvent_CouldntCreateEvent");
    event.WithIf(inMenuID != 0, kEventParamMenuInitID, inMenuID);
    if (inTitle != nullptr && inTitle[0] != 0)
        SetEventParameter(event, kEventParamMenuInitTitle, typeChar, inTitle[0], inTitle + 1);
    return event.WithIf(inAttributes != 0, kEventParamMenuInitAttributes, inAttributes).HandOver(outEvent);
}

OSStatus MenuData::InitializeCommon()
{
    PX_TRY(PxObjectSetArchivingIgnored(GetEncodedRef(), false), "MenuData_CantSetArchivingIgnored");
    PX_PROPAGATE(InitElementSupport());
    PX_TRY(_MenuElementCreate(nullptr, nullptr, nullptr, fElement.Out()), "MenuData_CouldntCreateElement");
    SetEventTargetDebugName(
        GetEventTarget(), FormatString(KYSTR("menu 0x%08lX"), reinterpret_cast<uintptr_t>(GetMenuRef())));
    return noErr;
}

OSStatus MenuData::Initialize(EventRef inEvent)
{
    // The order matters: the base class comes first, then the element, then the settings from the
    // event, and the init event to the menu's handlers last, when they find the menu complete. An
    // error at a checked step ends the sequence.
    PX_TRY(PxObject::Initialize(inEvent), "exception_MenuDataInitialize_CouldntInitBaseClass");
    PX_PROPAGATE(InitializeCommon());
    if (const auto definition = GetParam<MenuDefSpec>(inEvent, kEventParamMenuInitDefinition, typeMenuDefSpec))
        SetDefinition(*definition);
    ReadParam(inEvent, kEventParamMenuInitID, fID);
    _ChangeMenuAttributes(this, GetParamOrZero<MenuAttributes>(inEvent, kEventParamMenuInitAttributes), 0);
    PX_TRY(ReadInitialTitle(this, inEvent), "exception_MenuDataInitialize_CouldntSetTitle");
    // A creator can suppress the init event; initialization then succeeds without telling the
    // handlers.
    return GetParamOrZero<bool>(inEvent, kEventParamMenuSuppressInit) ? noErr : SendMenuInit(this);
}

void MenuData::SetDefinition(const MenuDefSpec& inDefSpec)
{
    // A definition is either a procedure or a view class. The class comes with an init event that
    // serves as a template: GetPrimaryView has it copied when it creates the view.
    if (inDefSpec.defType == kMenuDefProcPtr) {
        fDefProc = inDefSpec.u.defProc;
        return;
    }
    PX_CHECK(inDefSpec.defType == kMenuDefClassID && inDefSpec.u.view.classID != nullptr);
    SetViewClass(inDefSpec.u.view.classID);
    SetViewInitEvent(inDefSpec.u.view.initEvent);
}

MenuDefSpec MenuData::GetDefinition() const
{
    if (IsBackedByView())
        return { kMenuDefClassID, { .view = { fViewClass, fViewInitEvent } } };
    return { kMenuDefProcPtr, { .defProc = fDefProc } };
}

OSStatus MenuData::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    // Sizing is handled here whether or not the menu has a view, so it must be tested before the
    // view is looked up.
    if (GetEventKind(inEvent) == kEventMenuCalculateSize)
        return HandleCalculateMenuSize(inEvent);
    auto* menu = static_cast<MenuData*>(inMenu);
    const PxViewRef view = menu->IsBackedByView() ? menu->GetPrimaryView() : nullptr;
    // Without a view the event is reported as unhandled, which lets other handlers have it.
    if (view == nullptr)
        return eventNotHandledErr;
    // The first such event creates the view. The option keeps an event that the view does not
    // handle from travelling on to the view's containers.
    return SendEventToEventTargetWithOptions(inEvent, GetControlEventTarget(view), kEventTargetDontPropagate);
}

EventTargetRef MenuData::GetNextTarget(EventTargetRef, EventRef inEvent, void* inMenu)
{
    auto* menu = static_cast<MenuData*>(inMenu);
    // An explicitly set command target wins for every event class. It is looked up by its ref, and
    // when nothing is found the choice goes on below.
    if (PxObject* next = PxObject::Find(menu->fNextCommandTarget))
        return next->GetEventTarget();
    // Only commands climb through the parent menus; other events, and commands of a menu without
    // parents, go straight to the user focus.
    if (GetEventClass(inEvent) != kEventClassCommand || menu->fParents.empty())
        return GetUserFocusEventTarget();

    // The open parent is not retained, so it is compared and never read.
    const auto isOpenParent = [&](MenuRef inParent) { return GetMenuData(inParent) == menu->fOpenParent; };
    if (std::ranges::none_of(menu->fParents, isOpenParent))
        menu->fOpenParent = nullptr;
    // With several parents the one the menu was opened from is preferred; otherwise the first
    // parent is taken.
    MenuData* parent = menu->fOpenParent != nullptr ? menu->fOpenParent : GetFirstParent(menu);

    // A menu that hangs below itself would pass the command round for ever.
    MenuPath climbed { menu };
    for (MenuData* above = parent; above != nullptr; above = GetFirstParent(above)) {
        // If the climb comes back to this menu, the command goes to the focus. If the loop lies
        // higher up, the parent still gets it: with A below B, B below C and C below B, A passes
        // to B, and B, finding itself above C, ends the round at the focus.
        if (std::ranges::find(climbed, above) != climbed.end())
            return above == menu ? GetUserFocusEventTarget() : parent->GetEventTarget();
        climbed.push_back(above);
    }
    return parent != nullptr ? parent->GetEventTarget() : GetUserFocusEventTarget();
}

void MenuData::MakeViewAccessible(PxViewRef inView)
{
    // A view that accessibility ignores cannot speak for its items, so the menu's handler answers
    // for it. Any other view keeps its own accessibility and is only placed under the menu's
    // element.
    if (PxObjectIsAccessibilityIgnored(AsObjectRef(inView))) {
        InstallToolboxHandler(
            GetControlEventTarget(inView), MenuContentViewAccessibilityHandler, kAccessibilityEvents, this);
        return;
    }
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), 0));
    PxObjectOverrideAccessibilityContainment(AsObjectRef(inView), element, nullptr, nullptr);
}

Ref<EventRef> NewViewInitEvent(EventRef inTemplate, MenuRef inMenu)
{
    // The template is copied because the menu ref is added below, which would otherwise change the
    // event held in fViewInitEvent. The copy is already owned and so adopted; the event of the
    // temporary NewEvent must be retained to outlast this statement.
    const Ref<EventRef> event = inTemplate != nullptr
        ? Adopted(CopyEvent(inTemplate))
        : Retained(NewEvent(kEventClassPxObject, kEventPxObjectInitialize).Get());
    SetParam(event, kEventParamMenuRef, inMenu);
    return event;
}

PxViewRef MenuData::GetPrimaryView()
{
    // The view is made once and kept. A menu not backed by a view gets null.
    if (fPrimaryView != nullptr || !PX_CHECK(IsBackedByView()))
        return fPrimaryView;
    PxObjectRef object = nullptr;
    // A failed creation stores nothing, so the next call tries again.
    if (PxObjectCreate(fViewClass, NewViewInitEvent(fViewInitEvent, GetMenuRef()), &object) != noErr)
        return nullptr;
    fPrimaryView = Adopted(reinterpret_cast<PxViewRef>(object));
    MakeViewAccessible(fPrimaryView);
    SetControlID(fPrimaryView, &kPxViewMenuContentID);
    PxViewSetVisible(fPrimaryView, true);
    return fPrimaryView;
}

PxViewRef MenuData::GetFrameView()
{
    if (fFrameView != nullptr)
        return fFrameView;
    NewEvent request(kEventClassMenu, kEventMenuCreateFrameView);
    PX_REQUIRE(request.Status() == noErr, "exception_GetFrameView_CouldntCreateEvent", nullptr);
    Ref<EventRef> initEvent;
    PX_REQUIRE(CreateMenuWindowViewInitEvent(GetMenuRef(), initEvent.Out()) == noErr,
        "exception_GetFrameView_CouldntCreateInitEvent", nullptr);
    request.With(kEventParamEventRef, initEvent).With(kEventParamMenuType, static_cast<ThemeMenuType>(fMenuType));

    PxViewRef frame = nullptr;
    // The content view is asked first for a frame of its own. If it does not handle the request,
    // or its answer carries no frame, the standard one is created.
    if (request.Send(GetControlEventTarget(GetPrimaryView()), kEventTargetDontPropagate) != noErr
        || ReadParam(request, kEventParamMenuFrameView, frame) != noErr)
        CreateMenuWindowView(GetMenuRef(), &frame);
    PX_CHECK(frame != nullptr, "exception_GetFrameView_CouldntCreateFrame");
    // The menu owns the frame; the caller gets a borrowed pointer that holds until
    // DisposeViewData.
    fFrameView = Adopted(frame);
    return frame;
}

void MenuData::DisposeViewData()
{
    fPrimaryView.Reset();
    fFrameView.Reset();
    // The class and its template go along with the views, so a later view needs a new
    // SetDefinition.
    fViewClass.Reset();
    fViewInitEvent.Reset();
}

void MenuData::SendTitleChanged()
{
    NewEvent(kEventClassMenu, kEventMenuTitleChanged)
        .With(kEventParamDirectObject, GetMenuRef())
        .Notify(GetEventTarget());
}

OSStatus _RetainMenu(MenuData* inMenu)
{
    inMenu->Retain();
    return noErr;
}

OSStatus _ReleaseMenu(MenuData* inMenu)
{
    inMenu->Release();
    return noErr;
}

EventTargetRef _GetMenuEventTarget(MenuData* inMenu)
{
    return inMenu->GetEventTarget();
}
