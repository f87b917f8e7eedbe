// The accessibility attributes of the menu bar, of menus and of their items.
#include "Menus/Source/Accessibility/MenuAccessibility.h"

#include "Menus/Source/MenuKeyCache.h"
#include "Menus/Source/MenuViewCalls.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Geometry/WindowRects.h"

#include <Plexa/Private/HelpTagsPrivate.h>

namespace {

enum class Holder {
    kAnyElement,
    kAnyItem,
    kItemOfMenu, ///< Not a title of the bar.
    kItemWithMenu,
    kMenu,
};

struct MenuAttribute {
    Holder holder;
    const char* name;
    UInt32 id;
    bool settable = false;
};

constexpr MenuAttribute kMenuAttributes[] = {
    { Holder::kAnyElement, "AXEnabled", kAXAttributeEnabled },
    { Holder::kAnyElement, "AXPosition", kAXAttributePosition },
    { Holder::kAnyElement, "AXSize", kAXAttributeSize },
    { Holder::kAnyItem, "AXTitle", kAXAttributeTitle },
    { Holder::kAnyItem, "AXHelp", kAXAttributeHelp },
    { Holder::kAnyItem, "AXSelected", kAXAttributeSelected, true },
    { Holder::kItemOfMenu, "AXMenuItemCmdChar", kAXAttributeMenuItemCmdChar },
    { Holder::kItemOfMenu, "AXMenuItemCmdVirtualKey", kAXAttributeMenuItemCmdVirtualKey },
    { Holder::kItemOfMenu, "AXMenuItemCmdGlyph", kAXAttributeMenuItemCmdGlyph },
    { Holder::kItemOfMenu, "AXMenuItemCmdModifiers", kAXAttributeMenuItemCmdModifiers },
    { Holder::kItemOfMenu, "AXMenuItemMarkChar", kAXAttributeMenuItemMarkChar },
    { Holder::kItemOfMenu, "AXMenuItemPrimaryUIElement", kAXAttributeMenuItemPrimaryUIElement },
    { Holder::kItemWithMenu, "AXServesAsTitleForUIElements", kAXAttributeServesAsTitleForUIElements },
    { Holder::kMenu, "AXSelectedChildren", kAXAttributeSelectedChildren, true },
    { Holder::kMenu, "AXVisibleChildren", kAXAttributeVisibleChildren },
    { Holder::kMenu, "AXTitleUIElement", kAXAttributeTitleUIElement },
};

bool Holds(Holder inHolder, MenuData* inMenu, UInt64 inIdentifier)
{
    switch (inHolder) {
    case Holder::kAnyElement: return true;
    case Holder::kAnyItem: return inIdentifier != 0;
    case Holder::kItemOfMenu: return inIdentifier != 0 && !IsRootMenu(inMenu);
    case Holder::kItemWithMenu: return GetAccessibleItemChild(inMenu, inIdentifier).child != nullptr;
    case Holder::kMenu: return inIdentifier == 0;
    }
    return false;
}

template<typename... Value>
OSStatus Answer(EventRef ioEvent, const Value&... inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, inValue...);
}

OSStatus AnswerWithArrayOf(EventRef ioEvent, AXUIElementRef inElement)
{
    const auto elements = MakeMutableArray();
    if (inElement != nullptr)
        KyArrayAppendValue(elements, inElement);
    return Answer(ioEvent, elements);
}

OSStatus SetAttrFromBounds(EventRef ioEvent, UInt32 inAttributeID, const Rect& inBounds)
{
    return inAttributeID == kAXAttributePosition ? Answer(ioEvent, TopLeftOf(inBounds))
                                                 : Answer(ioEvent, ToPxRect(inBounds).size);
}

OSStatus AnswerTitle(const AccessibleItem& inItem, EventRef ioEvent)
{
    Ref<KyStringRef> text;
    if (inItem.item == 0 && _IsOrvelMenu(inItem.menu))
        text = Retained(GetCurrentAppNameAsKyString());
    else if (inItem.item == 0)
        _CopyMenuTitleAsKyString(inItem.menu, text.Out());
    else if (!TestMenuItemSystemAttributes(inItem.menu, inItem.item, kMenuItemAttrSeparator))
        _CopyMenuItemTextAsKyString(inItem.menu, inItem.item, text.Out());
    return Answer(ioEvent, text != nullptr ? text.Get() : KYSTR(""));
}

OSStatus AnswerHelp(const AccessibleItem& inItem, EventRef ioEvent)
{
    const MenuTrackingData tracking { MenuRefOf(inItem.menu), inItem.item, inItem.item, {}, 0, 0 };
    HMContentProviderRef provider = nullptr;
    HMContentProvidedType provided {};
    HMHelpContentRec help {};
    if (inItem.item == 0)
        _HMRequestMenuTitleHelpContent(tracking.menu, &provider, &provided, &help);
    else
        _HMRequestMenuItemHelpContent(&tracking, &provider, &provided, &help);
    if (provider == nullptr)
        return kAXErrorNoValue;
    const HMHelpContent& content = help.content[kHMMinimumContentIndex];
    const OSStatus status = content.contentType == kHMKyStringContent ? Answer(ioEvent, content.u.tagKyString)
                                                                      : OSStatus { kAXErrorNoValue };
    _HMReleaseHelpContent(provider, &help);
    return status;
}

OSStatus AnswerCommandChar(const AccessibleItem& inItem, EventRef ioEvent)
{
    UInt16 key = 0;
    GetMenuItemCommandKey(MenuRefOf(inItem.menu), inItem.item, false, &key);
    if (key == 0)
        key = _GetCharFromMenuKeyGlyph(inItem.menu->Item(inItem.item).GetGlyph());
    return key != 0 ? Answer(ioEvent, static_cast<char>(key)) : OSStatus { kAXErrorNoValue };
}

OSStatus AnswerMark(const MenuItemData& inItem, EventRef ioEvent)
{
    const UInt8 mark = inItem.GetItemCmd() == kMenuCmdSubmenu ? 0 : inItem.GetItemMark();
    const bool isGlyph = mark != 0 && mark < kSpaceCharCode;
    if (!isGlyph && mark != kBulletCharCode)
        return Answer(ioEvent, static_cast<char>(mark));
    const auto text = MakeString(
        std::string(1, static_cast<char>(mark)), isGlyph ? kKyStringEncodingKeyboardGlyphs : kKyStringEncodingRoman);
    return text != nullptr ? Answer(ioEvent, text) : OSStatus { kybaseUnknownErr };
}

OSStatus AnswerPrimaryItem(AccessibleItem inItem, EventRef ioEvent)
{
    if (!_PxMenuFindDynamicGroup(MenuRefOf(inItem.menu), inItem.item, nullptr, nullptr, &inItem.item))
        return kAXErrorNoValue;
    UnresolveLinkedMenuItem(&inItem.menu, &inItem.item);
    return Answer<KyTypeRef>(ioEvent, CreateAccessible(inItem.menu, inItem.item));
}

OSStatus GetKeyAttribute(const AccessibleItem& inItem, UInt32 inAttributeID, EventRef ioEvent)
{
    const MenuItemData values = inItem.menu->Item(inItem.item);
    switch (inAttributeID) {
    case kAXAttributeMenuItemCmdChar: return AnswerCommandChar(inItem, ioEvent);
    case kAXAttributeMenuItemCmdVirtualKey:
        if ((values.GetAttributes() & kMenuItemAttrUseVirtualKey) == 0)
            return kAXErrorNoValue;
        return Answer(ioEvent, static_cast<SInt16>(values.GetVirtualKey()));
    case kAXAttributeMenuItemCmdGlyph:
        return values.GetGlyph() != kMenuNullGlyph ? Answer(ioEvent, values.GetGlyph()) : OSStatus { kAXErrorNoValue };
    case kAXAttributeMenuItemCmdModifiers: return Answer(ioEvent, UInt32 { values.GetModifiers() });
    case kAXAttributeMenuItemMarkChar: return AnswerMark(values, ioEvent);
    case kAXAttributeMenuItemPrimaryUIElement: return AnswerPrimaryItem(inItem, ioEvent);
    default: return eventNotHandledErr;
    }
}

OSStatus GetItemAttribute(MenuData* inMenu, UInt64 inIdentifier, UInt32 inAttributeID, EventRef ioEvent)
{
    const AccessibleItem item = GetAccessibleItemChild(inMenu, inIdentifier);
    PX_REQUIRE_AS(item.menu != nullptr, "menuData != NULL", "exception_GetAttribute_InvalidItem", eventNotHandledErr);
    const bool isTitle = item.item == 0;
    switch (inAttributeID) {
    case kAXAttributeEnabled: return Answer(ioEvent, _IsMenuItemEnabled(item.menu, item.item));
    case kAXAttributeHelp: return AnswerHelp(item, ioEvent);
    case kAXAttributeTitle: return AnswerTitle(item, ioEvent);
    case kAXAttributePosition:
    case kAXAttributeSize: {
        Rect bounds {};
        const OSStatus status = isTitle ? _GetMenuTitleBounds(nullptr, MenuRefOf(item.menu), &bounds)
                                        : _GetMenuItemBounds(inMenu, static_cast<MenuItemIndex>(inIdentifier), &bounds);
        return status == noErr ? SetAttrFromBounds(ioEvent, inAttributeID, bounds) : OSStatus { kAXErrorNoValue };
    }
    case kAXAttributeSelected: {
        const MBEntryExtended* entry = FindMBEntry(isTitle ? item.menu : inMenu);
        return Answer(ioEvent, entry != nullptr && (isTitle || entry->itemSelected == inIdentifier));
    }
    case kAXAttributeServesAsTitleForUIElements:
        if (item.child == nullptr)
            return kAXErrorNoValue;
        return AnswerWithArrayOf(ioEvent, CreateAccessible(item.child, 0));
    default: return isTitle ? OSStatus { eventNotHandledErr } : GetKeyAttribute(item, inAttributeID, ioEvent);
    }
}

OSStatus GetBarAttribute(MenuData* inRoot, UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeEnabled: return Answer(ioEvent, true);
    case kAXAttributeSelectedChildren: {
        Ref<AXUIElementRef> title;
        inRoot->GetAccessibleChildAtFocusSelf(0, title.Out());
        return AnswerWithArrayOf(ioEvent, title);
    }
    case kAXAttributeVisibleChildren: {
        const auto titles = MakeMutableArray();
        PX_PROPAGATE(inRoot->GetAccessibleChildrenSelf(0, titles));
        return Answer(ioEvent, titles);
    }
    case kAXAttributePosition:
    case kAXAttributeSize: {
        const OwnedRegion bar;
        MBarMenuRgn(GetMBarHeight(), bar);
        Rect bounds {};
        return SetAttrFromBounds(ioEvent, inAttributeID, *GetRegionBounds(bar, &bounds));
    }
    default: return eventNotHandledErr;
    }
}

OSStatus AnswerVisibleItems(MenuData* inMenu, const MBEntryExtended* inEntry, EventRef ioEvent)
{
    const auto items = MakeMutableArray();
    const ItemCount count = inEntry != nullptr ? _CountLinkedMenuItems(inMenu) : 0;
    for (ItemCount item = 1; item <= count; ++item) {
        if (Rect bounds {}; _GetMenuItemBounds(inMenu, static_cast<MenuItemIndex>(item), &bounds) == noErr
            && SectRect(&bounds, &inEntry->mbRectSave, &bounds)) {
            KyArrayAppendValue(items, CreateAccessible(inMenu, item));
        }
    }
    return Answer(ioEvent, items);
}

OSStatus AnswerClosedMenuBounds(MenuData* inMenu, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inAttributeID == kAXAttributeSize) {
        if (_IsMenuSizeInvalid(inMenu)) {
            const SimulatedOpening opening(inMenu);
            _CalcMenuSize(inMenu);
        }
        return Answer(
            ioEvent, PxSize { static_cast<float>(inMenu->GetWidth()), static_cast<float>(inMenu->GetHeight()) });
    }
    Rect title {};
    if (UInt16 position = 0; !FindRootMenuChild(InternalGetRootMenu(), inMenu, &position)
        || _GetMenuTitleBounds(nullptr, MenuRefOf(inMenu), &title) != noErr) {
        return eventNotHandledErr;
    }
    return Answer(ioEvent, Point { title.bottom, title.left });
}

OSStatus GetMenuAttribute(MenuData* inMenu, UInt32 inAttributeID, EventRef ioEvent)
{
    const MBEntryExtended* entry = FindMBEntry(inMenu);
    switch (inAttributeID) {
    case kAXAttributeEnabled: return Answer(ioEvent, _IsMenuItemEnabled(inMenu, 0));
    case kAXAttributeSelectedChildren: {
        const MenuItemIndex item = entry != nullptr ? entry->itemSelected : 0;
        return AnswerWithArrayOf(ioEvent, item != 0 ? CreateAccessible(inMenu, item) : nullptr);
    }
    case kAXAttributeVisibleChildren: return AnswerVisibleItems(inMenu, entry, ioEvent);
    case kAXAttributePosition:
    case kAXAttributeSize:
        return entry != nullptr ? SetAttrFromBounds(ioEvent, inAttributeID, entry->mbRectSave)
                                : AnswerClosedMenuBounds(inMenu, inAttributeID, ioEvent);
    case kAXAttributeTitleUIElement: {
        Ref<AXUIElementRef> parent;
        PX_PROPAGATE(inMenu->GetAccessibleParentSelf(0, parent.Out()));
        return parent != nullptr ? Answer<KyTypeRef>(ioEvent, parent) : OSStatus { kAXErrorNoValue };
    }
    default: return eventNotHandledErr;
    }
}

}

OSStatus HandleGetAllAccessibleAttributeNames(MenuData* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    for (const MenuAttribute& attribute : kMenuAttributes) {
        if (Holds(attribute.holder, inMenu, inIdentifier))
            AppendOrThrow(ioNames, MakeString(attribute.name));
    }
    return noErr;
}

OSStatus HandleIsNamedAccessibleAttributeSettable(
    MenuData* inMenu, UInt64 inIdentifier, UInt32 inAttributeID, Boolean* outSettable)
{
    const auto* attribute = std::ranges::find(kMenuAttributes, inAttributeID, &MenuAttribute::id);
    if (attribute == std::end(kMenuAttributes)
        || !Holds(
            attribute->holder == Holder::kItemWithMenu ? Holder::kAnyItem : attribute->holder, inMenu, inIdentifier))
        return eventNotHandledErr;
    *outSettable = attribute->settable;
    return noErr;
}

OSStatus HandleGetNamedAccessibleAttribute(
    MenuData* inMenu, UInt64 inIdentifier, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier != 0)
        return GetItemAttribute(inMenu, inIdentifier, inAttributeID, ioEvent);
    return IsRootMenu(inMenu) ? GetBarAttribute(inMenu, inAttributeID, ioEvent)
                              : GetMenuAttribute(inMenu, inAttributeID, ioEvent);
}
