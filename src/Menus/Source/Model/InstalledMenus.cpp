// Installing and finding menus, and saving the installed ones in a classic menu list.
#include "Menus/Source/InstalledMenus.h"

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Menus/Source/Model/MenuResources.h"
#include "Support/CallGuard.h"

#include <Plexa/PxGeometry.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kSlotSize = sizeof(MenuRec);
static_assert(sizeof(HMenuRec) == kSlotSize && sizeof(HMenuListHeader) == kSlotSize);

std::optional<SInt16> sMenuBarHeight;

/// The contents of a classic menu list.
struct BarMenus {
    std::vector<MenuRef> regular;
    std::vector<MenuRef> hierarchical;
};

template<typename Record>
Record RecordAt(Handle inList, size_t inOffset)
{
    Record record {};
    if (inOffset + sizeof(record) <= static_cast<size_t>(GetHandleSize(inList)))
        std::memcpy(&record, *inList + inOffset, sizeof(record));
    return record;
}

/// Where a list's hierarchical section starts: its header follows the last MenuRec.
size_t HierSectionOf(Handle inList)
{
    return RecordAt<MenuListHeader>(inList, 0).lastMenu + kSlotSize;
}

/// The last record of a section, from its last offset down to the first slot, whose menu has the ID. Records that
/// name no live menu are passed over.
MenuRef FindInSection(Handle inList, size_t inSection, size_t inLastOffset, MenuID inMenuID, size_t* outOffset)
{
    static_assert(offsetof(MenuRec, menuH) == offsetof(HMenuRec, menuH));
    for (size_t offset = inLastOffset - inLastOffset % kSlotSize; offset >= kSlotSize; offset -= kSlotSize) {
        const MenuRef menu = RecordAt<MenuRec>(inList, inSection + offset).menuH;
        const MenuData* data = menu != nullptr ? GetMenuData(menu) : nullptr;
        if (data != nullptr && data->GetID() == inMenuID) {
            Answer(outOffset, inSection + offset);
            return menu;
        }
    }
    return nullptr;
}

/// The ID of the menu in a record of the bar's section; 0, which is no system ID, for a record that names no menu.
MenuID RecordMenuID(Handle inList, size_t inOffset)
{
    const MenuRef menu = RecordAt<MenuRec>(inList, inOffset).menuH;
    const MenuData* data = menu != nullptr ? GetMenuData(menu) : nullptr;
    return data != nullptr ? data->GetID() : 0;
}

BarMenus ReadBar(Handle inList)
{
    BarMenus menus;
    const size_t lastMenu = RecordAt<MenuListHeader>(inList, 0).lastMenu;
    for (size_t offset = kSlotSize; offset <= lastMenu; offset += kSlotSize)
        menus.regular.push_back(RecordAt<MenuRec>(inList, offset).menuH);
    const size_t section = lastMenu + kSlotSize;
    for (size_t offset = kSlotSize; offset <= RecordAt<HMenuListHeader>(inList, section).lastHMenu; offset += kSlotSize)
        menus.hierarchical.push_back(RecordAt<HMenuRec>(inList, section + offset).menuH);
    return menus;
}

/// The menus of a bar, held while it is replaced.
struct HeldBar {
    std::vector<Ref<MenuData>> regular;
    std::vector<Ref<MenuData>> hierarchical;
};

HeldBar HoldCurrentBar()
{
    HeldBar held;
    MenuData* list = GetCurrentMenuList_();
    for (const MenuItemIndex item : ItemsOf(list)) {
        if (MenuData* menu = SubmenuOfItem(list, item))
            held.regular.push_back(Retained(menu));
    }
    held.hierarchical = CopyHierMenus(list);
    return held;
}

/// Empties the bar and installs the menus; false when memory was too short for one of them.
bool InstallWholeBar(const HeldBar& inBar)
try {
    ClearMenuBarPriv(false);
    for (const auto& menu : inBar.regular) {
        CheckForAppMenu(menu);
        if (InsertMenuIntoMenuList(GetCurrentMenuList_(), menu, 0, false) != noErr)
            return false;
    }
    for (const auto& menu : inBar.hierarchical) {
        if (InsertMenuIntoHierMenuList(GetCurrentMenuList_(), menu) != noErr)
            return false;
    }
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

void CloneBarMenus(const BarMenus& inMenus)
{
    std::ranges::for_each(inMenus.regular, RetainMenu);
    std::ranges::for_each(inMenus.hierarchical, RetainMenu);
}

/// The list takes references of its own.
Handle NewBar(const BarMenus& inMenus)
{
    const size_t regularSize = inMenus.regular.size() * kSlotSize;
    const size_t hierarchicalSize = inMenus.hierarchical.size() * kSlotSize;
    if (std::max(regularSize, hierarchicalSize) > UINT16_MAX)
        return nullptr;
    const Handle list = NewHandleClear(static_cast<Size>(regularSize + hierarchicalSize + 2 * kSlotSize));
    if (list == nullptr)
        return nullptr;
    Ptr slot = *list;
    for (const auto* section : { &inMenus.regular, &inMenus.hierarchical }) {
        const auto lastOffset = static_cast<UInt16>(section->size() * kSlotSize);
        std::memcpy(std::exchange(slot, slot + kSlotSize), &lastOffset, sizeof(lastOffset));
        for (const MenuRef menu : *section)
            std::memcpy(std::exchange(slot, slot + kSlotSize), &menu, sizeof(menu));
    }
    CloneBarMenus(inMenus);
    return list;
}

MenuData* ListForID(MenuID inMenuID)
{
    return IsASystemMenu(inMenuID) ? GetCurrentSystemMenuList_() : GetCurrentMenuList_();
}

void ReplaceHelpMenu(MenuData* inMenu)
{
    SetHelpMenu(inMenu);
    RecalcBar(true);
}

void InvalidateAllKeys()
{
    _InvalidateMenuKeyCache(nullptr, 0, 0, kMenuKeyCacheInvalidateAll);
}

}

MenuRef GetMenuHandleFromMBar(Handle inMenuList, MenuID inMenuID, size_t* outOffset)
{
    Answer(outOffset, size_t { 0 });
    if (inMenuList == nullptr)
        return nullptr;
    return FindInSection(inMenuList, 0, RecordAt<MenuListHeader>(inMenuList, 0).lastMenu, inMenuID, outOffset);
}

size_t FindMBarFirstSystemMenuIndex(Handle inMenuList)
{
    if (inMenuList == nullptr)
        return 0;
    const size_t lastMenu = RecordAt<MenuListHeader>(inMenuList, 0).lastMenu;
    size_t offset = lastMenu - lastMenu % kSlotSize;
    while (offset >= kSlotSize && IsASystemMenu(RecordMenuID(inMenuList, offset)))
        offset -= kSlotSize;
    const size_t first = offset + kSlotSize;
    if (first > lastMenu)
        return 0;
    // The Help menu leads the system menus at the right of the bar.
    for (size_t later = first + kSlotSize; later <= lastMenu; later += kSlotSize)
        PX_CHECK(RecordMenuID(inMenuList, later) != kHelpMenuID);
    return first;
}

MenuRef GetMenuHandleFromHierMBar(Handle inMenuList, MenuID inMenuID, size_t* outOffset)
{
    Answer(outOffset, size_t { 0 });
    if (inMenuList == nullptr)
        return nullptr;
    const size_t section = HierSectionOf(inMenuList);
    return FindInSection(
        inMenuList, section, RecordAt<HMenuListHeader>(inMenuList, section).lastHMenu, inMenuID, outOffset);
}

std::vector<Ref<MenuData>> CopyHierMenus(MenuData* inMenuList)
{
    std::vector<Ref<MenuData>> menus;
    const Collection collection = inMenuList != nullptr ? inMenuList->GetHierMenus() : nullptr;
    for (SInt32 index = 1; collection != nullptr && index <= CountCollectionItems(collection); ++index) {
        MenuData* menu = nullptr;
        GetIndexedCollectionItem(collection, index, nullptr, &menu);
        menus.push_back(Retained(menu));
    }
    return menus;
}

MenuData* GetMenuHandleFromHierMenuList(MenuData* inMenuList, MenuID inMenuID)
{
    MenuData* menu = nullptr;
    if (const Collection collection = inMenuList->GetHierMenus())
        GetCollectionItem(collection, kHierMenuTag, inMenuID, nullptr, &menu);
    return menu;
}

/// The list's reference is taken only once the collection holds the menu, and a menu of the same ID that the new one
/// replaces gives up the list's reference to it: a reference kept for a refused menu, or for a replaced one that no
/// list names any more, could never be released, and the menu would leak.
OSStatus InsertMenuIntoHierMenuList(MenuData* inMenuList, MenuData* inMenu)
{
    MenuData* replaced = GetMenuHandleFromHierMenuList(inMenuList, inMenu->GetID());
    PX_PROPAGATE(
        AddCollectionItem(GetHierMenusCollection(inMenuList), kHierMenuTag, inMenu->GetID(), sizeof(inMenu), &inMenu));
    _RetainMenu(inMenu);
    InvalidateAllKeys();
    return replaced != nullptr ? _ReleaseMenu(replaced) : noErr;
}

OSStatus DeleteMenuFromHierMenuList(MenuData* inMenuList, MenuID inMenuID)
{
    const Ref<MenuData> menu = Adopted(GetMenuHandleFromHierMenuList(inMenuList, inMenuID));
    if (menu == nullptr)
        return collectionItemNotFoundErr;
    menu->NoLongerAccessible(0);
    RemoveCollectionItem(inMenuList->GetHierMenus(), kHierMenuTag, inMenuID);
    InvalidateAllKeys();
    return noErr;
}

void ClearHierMenuList(MenuData* inMenuList)
{
    const auto menus = CopyHierMenus(inMenuList);
    if (!menus.empty())
        EmptyCollection(inMenuList->GetHierMenus());
    std::ranges::for_each(menus, _ReleaseMenu);
    InvalidateAllKeys();
}

MenuData* _GetMenuHandle(MenuID inMenuID)
{
    if (inMenuID == kHelpMenuID)
        return GetHelpMenu();
    if (inMenuID == kApplicationHelpMenuID)
        return GetHelpMenu() != nullptr ? GetHelpMenu()->GetNextMenu() : nullptr;
    MenuData* list = ListForID(inMenuID);
    MenuData* menu = list != nullptr ? GetMenuHandleFromHierMenuList(list, inMenuID) : nullptr;
    if (menu == nullptr && list != nullptr)
        GetIndexByID(list, inMenuID, &menu);
    return menu;
}

OSStatus InsertMenuPriv(MenuData* inMenuList, MenuData* inMenu, MenuID inBeforeID, bool inCalcBar)
{
    if (inBeforeID == kInsertHierarchicalMenu) {
        const bool installed = GetMenuHandleFromHierMenuList(inMenuList, inMenu->GetID()) != nullptr;
        return installed ? noErr : InsertMenuIntoHierMenuList(inMenuList, inMenu);
    }
    if (GetIndexByID(inMenuList, inMenu->GetID(), nullptr) != 0)
        return noErr;
    CheckForAppMenu(inMenu);
    return InsertMenuIntoMenuList(inMenuList, inMenu, inBeforeID, inCalcBar);
}

void _InsertMenu(MenuData* inMenu, MenuID inBeforeID)
{
    if (inMenu->GetID() == kHelpMenuID)
        ReplaceHelpMenu(inMenu);
    else if (MenuData* list = ListForID(inMenu->GetID()))
        InsertMenuPriv(list, inMenu, inBeforeID, true);
}

void DeleteMenuPriv(MenuData* inMenuList, MenuID inMenuID, bool inCalcBar)
{
    if (DeleteMenuFromHierMenuList(inMenuList, inMenuID) == noErr)
        return;
    if (const MenuItemIndex index = GetIndexByID(inMenuList, inMenuID, nullptr))
        DeleteMenuFromMenuList(inMenuList, index, inCalcBar);
}

OSStatus ClearMenuBarPriv(bool inCalcBar)
{
    DisposeMCInfo(GetMenuColorTable());
    LMSetMenuCInfo(nullptr);
    LMSetTheMenu(0);
    const auto hold = HoldRecalcIf(!inCalcBar);
    if (MenuData* list = GetCurrentMenuList_()) {
        if (list->GetItemCount() != 0)
            _DeleteMenuItems(list, 1, list->GetItemCount());
        ClearHierMenuList(list);
    }
    RemoveCustomAppMenu();
    return noErr;
}

MenuRef GetMenuHandle(MenuID inMenuID)
try {
    return MenuRefOf(_GetMenuHandle(inMenuID));
}
PX_CATCH(nullptr)

void InsertMenu(MenuRef inMenu, MenuID inBeforeID)
try {
    PX_REQUIRE_MENU(inMenu, "InsertMenu");
    _InsertMenu(menuData, inBeforeID);
}
PX_CATCH()

void DeleteMenu(MenuID inMenuID)
try {
    if (inMenuID == LMGetTheMenu())
        HiliteMenu(0);
    DeleteMCEntries(inMenuID, kMCAnyItem);
    if (inMenuID == kHelpMenuID)
        ReplaceHelpMenu(nullptr);
    else if (MenuData* list = ListForID(inMenuID))
        DeleteMenuPriv(list, inMenuID, true);
}
PX_CATCH()

void ClearMenuBar()
try {
    // The bar keeps its hilited place, which the next menu there would take over.
    HiliteMenu(0);
    ClearMenuBarPriv(true);
    RecalcBar(true);
}
PX_CATCH()

MenuBarHandle GetMenuBar()
try {
    BarMenus menus;
    MenuData* list = GetCurrentMenuList_();
    PX_REQUIRE(list != nullptr, "exception_GetMenuBar_CouldntAllocateBar", nullptr);
    for (const MenuItemIndex item : ItemsOf(list)) {
        if (const MenuData* menu = SubmenuOfItem(list, item))
            menus.regular.push_back(menu->GetMenuRef());
    }
    for (const auto& menu : CopyHierMenus(list))
        menus.hierarchical.push_back(menu->GetMenuRef());
    const Handle bar = NewBar(menus);
    PX_CHECK(bar != nullptr, "exception_GetMenuBar_CouldntAllocateBar");
    return bar;
}
PX_CATCH(nullptr)

void SetMenuBar(MenuBarHandle inMenuList)
try {
    PX_REQUIRE(inMenuList != nullptr, "exception_SetMenuBar_MenuListIsNull");
    // Every entry is checked before the bar changes: an entry that is no menu refuses the whole list, rather than
    // leaving the bar emptied and half filled, with titles drawn for menus it no longer holds.
    const BarMenus menus = ReadBar(inMenuList);
    HeldBar wanted;
    for (const MenuRef menu : menus.regular) {
        PX_REQUIRE_MENU(menu, "SetMenuBar");
        wanted.regular.push_back(Retained(menuData));
    }
    for (const MenuRef menu : menus.hierarchical) {
        PX_REQUIRE_MENU(menu, "SetMenuBar");
        wanted.hierarchical.push_back(Retained(menuData));
    }
    const HeldBar kept = HoldCurrentBar();
    HiliteMenu(0);
    // A bar that memory is too short for gives way to the one it was to replace.
    if (!PX_CHECK(InstallWholeBar(wanted)))
        InstallWholeBar(kept);
    RecalcBar(true);
}
PX_CATCH()

MenuBarHandle GetNewMBar(SInt16 inResourceID)
try {
    BigEndianReader reader(BytesOfResource(kMenuBarResType, inResourceID));
    const UInt16 listed = reader.Read<UInt16>();
    PX_REQUIRE(reader.Ok(), "exception_GetNewMBar_CouldntLoadResource", nullptr);
    const size_t count = std::min<size_t>(listed, reader.Remaining() / sizeof(SInt16));
    Owned<Handle, DisposeHandle> bar(NewHandleClear(static_cast<Size>((count + 2) * kSlotSize)));
    PX_REQUIRE(bar.Get() != nullptr, "exception_GetNewMBar_NewMenuListFailed", nullptr);
    // The list takes over these references once it is whole.
    std::vector<Ref<MenuData>> loaded;
    UInt16 lastMenu = 0;
    for (size_t index = 0; index < count; ++index) {
        Ref<MenuData> menu = Adopted(_GetMenu(reader.Read<SInt16>()));
        if (menu == nullptr)
            continue;
        if (GetMenuHandleFromMBar(bar.Get(), menu->GetID(), nullptr) != nullptr) {
            SetHandleSize(bar.Get(), GetHandleSize(bar.Get()) - static_cast<Size>(kSlotSize));
            continue;
        }
        PX_REQUIRE(lastMenu <= UINT16_MAX - kSlotSize, "exception_GetNewMBar_NewMenuListFailed", nullptr);
        lastMenu += kSlotSize;
        const MenuRef entry = menu->GetMenuRef();
        std::memcpy(*bar.Get(), &lastMenu, sizeof(lastMenu));
        std::memcpy(*bar.Get() + lastMenu + offsetof(MenuRec, menuH), &entry, sizeof(entry));
        loaded.push_back(std::move(menu));
    }
    for (Ref<MenuData>& menu : loaded)
        (void)menu.Leak();
    LMSetResErr(noErr);
    return bar.Leak();
}
PX_CATCH(nullptr)

OSStatus DuplicateMenuBar(MenuBarHandle inMenuList, MenuBarHandle* outMenuList)
try {
    PX_REQUIRE(inMenuList != nullptr && outMenuList != nullptr, "exception_DuplicateMenuBar_InvalidMenuBar", paramErr);
    PX_TRY(HandToHand(&inMenuList), "exception_DuplicateMenuBar_CouldntDuplicateHandle");
    CloneBarMenus(ReadBar(inMenuList));
    *outMenuList = inMenuList;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DisposeMenuBar(MenuBarHandle inMenuList)
try {
    PX_REQUIRE(inMenuList != nullptr, "exception_DisposeMenuBar_InvalidMenuBar", paramErr);
    const BarMenus menus = ReadBar(inMenuList);
    // From the first system menu on, the menus of the bar are the system's to keep.
    std::for_each(menus.regular.begin(), std::ranges::find_if(menus.regular, IsASystemMenu, GetMenuID), ReleaseMenu);
    std::ranges::for_each(menus.hierarchical, ReleaseMenu);
    DisposeHandle(inMenuList);
    return noErr;
}
PX_CATCH(memFullErr)

SInt16 GetMBarHeight()
try {
    if (!sMenuBarHeight) {
        // A height that the theme could not give, as when memory ran short, is not kept: the next call asks again.
        SInt16 height = 0;
        if (PX_VERIFY_AS(GetThemeMenuBarHeight(&height), "GetThemeMenuBarHeight( &height ) == 0 ") != noErr)
            return 0;
        LMSetMBarHeight(height);
    }
    return *sMenuBarHeight;
}
PX_CATCH(SInt16 {})

void LMSetMBarHeight(SInt16 inHeight)
{
    sMenuBarHeight = inHeight;
}

SInt32 GetMBarHeightInPixels()
try {
    return static_cast<SInt32>(std::ceil(GetMBarHeight() * PxGetScaleFactor()));
}
PX_CATCH(SInt32 {})
