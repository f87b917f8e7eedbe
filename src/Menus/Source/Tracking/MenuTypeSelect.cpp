// Selecting an item, or a title of the bar, by typing the start of its name.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Plexa/TextInputEvents.h>

namespace {

Boolean MenuTitleIndexToString(
    UInt32 inIndex, void* inIter, void*, KyStringRef* outString, UCTypeSelectOptions* outOptions)
{
    *outString = nullptr;
    *outOptions = kUCTSOptionsReleaseStringMask;
    MenuData* menu = _MenuIterGetDataAtIndex(static_cast<MenuIteratorRef>(inIter), inIndex + 1);
    if (menu != nullptr && _IsOrvelMenu(menu))
        *outString = Retained(GetCurrentAppNameAsKyString()).Leak();
    else if (menu != nullptr)
        _CopyMenuTitleAsKyString(menu, outString);
    return true;
}

Boolean MenuItemIndexToString(
    UInt32 inIndex, void* inMenu, void*, KyStringRef* outString, UCTypeSelectOptions* outOptions)
{
    *outString = nullptr;
    *outOptions = kUCTSOptionsReleaseStringMask;
    auto* menu = static_cast<MenuData*>(inMenu);
    auto item = static_cast<MenuItemIndex>(inIndex + 1);
    if (ResolveLinkedMenuItem(&menu, &item) && IsItemSelectable(menu, item))
        _CopyMenuItemTextAsKyString(menu, item, outString);
    return true;
}

UCTypeSelectRef EnsureSelector(MenuData* inMenu)
{
    constexpr UCCollateOptions kOptions =
        kUCCollatePunctuationSignificantMask | kUCCollateDigitsOverrideMask | kUCCollateDigitsAsNumberMask;
    UCTypeSelectRef selector = inMenu->GetTypeSelectRef();
    if (selector == nullptr && UCTypeSelectCreateSelector(nullptr, kOptions, &selector) == noErr)
        inMenu->SetTypeSelectRef(selector);
    return selector;
}

Ref<KyStringRef> TypedText(EventRef inEvent)
{
    UInt32 size = 0;
    if (GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr) != noErr)
        return nullptr;
    std::vector<UniChar> text(size / sizeof(UniChar));
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr,
        static_cast<UInt32>(text.size() * sizeof(UniChar)), nullptr, text.data());
    return Adopted(KyStringCreateWithCharacters(nullptr, text.data(), static_cast<KyIndex>(text.size())));
}

void TypeSelectMenu(EventRef inEvent, MenuSelectData& ioData)
{
    MenuData* menu = ioData.menubarFocus ? ioData.rootData : ioData.currMenu;
    const UCTypeSelectRef selector = menu != nullptr && menu->IsBackedByView() ? EnsureSelector(menu) : nullptr;
    if (selector == nullptr)
        return;
    const Ref<KyStringRef> text = TypedText(inEvent);
    PX_REQUIRE_AS(text != nullptr, "string != NULL", "exception_TypeSelectMenu_CouldntCreateString");
    Boolean changed = false;
    if (UCTypeSelectAddKeyToSelector(selector, text, GetEventTime(inEvent), &changed) != noErr || !changed)
        return;

    UInt32 index = 0;
    if (ioData.menubarFocus) {
        EnsureRootIter(ioData);
        if (UCTypeSelectFindItem(selector, ioData.rootItemCount, ioData.iter, nullptr, MenuTitleIndexToString, &index)
            == noErr)
            SelectMenu(ioData, _MenuIterGetDataAtIndex(ioData.iter, index + 1));
    } else if (UCTypeSelectFindItem(selector, _CountLinkedMenuItems(menu), menu, nullptr, MenuItemIndexToString, &index)
        == noErr) {
        SelectMenuItem(ioData, menu, static_cast<MenuItemIndex>(index + 1));
    }
}

}

OSStatus TextInputHandler(EventHandlerCallRef, EventRef inEvent, void* inData)
{
    TypeSelectMenu(inEvent, *static_cast<MenuSelectData*>(inData));
    return noErr;
}

bool IsTypeSelectBufferEmpty(const MenuData* inMenu, EventTime inTime)
{
    return inMenu == nullptr || inMenu->GetTypeSelectRef() == nullptr
        || UCTypeSelectWouldResetBuffer(inMenu->GetTypeSelectRef(), nullptr, inTime);
}
