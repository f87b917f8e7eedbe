// Selecting an item, or a title of the bar, by typing the start of its name.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Plexa/TextInputEvents.h>

#include <array>
#include <memory>
#include <new>

namespace {

/// Eight bytes of typed text, as much as a key usually types.
constexpr size_t kTypedCharactersOnStack = 4;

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

/// The text of the event, or null when it has none or memory is too short to read it, which is reported. A few
/// characters are read on the stack; a longer text needs memory of its own.
Ref<KyStringRef> TypedText(EventRef inEvent)
{
    UInt32 size = 0;
    if (GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr) != noErr)
        return nullptr;
    const size_t count = size / sizeof(UniChar);
    std::array<UniChar, kTypedCharactersOnStack> onStack {};
    std::unique_ptr<UniChar[]> onHeap;
    UniChar* characters = onStack.data();
    if (count > onStack.size()) {
        try {
            onHeap = std::make_unique_for_overwrite<UniChar[]>(count);
        } catch (const std::bad_alloc&) {
            PX_REPORT("chars != NULL", "exception_TypeSelectMenu_CouldntAllocateChars", memFullErr);
            return nullptr;
        }
        characters = onHeap.get();
    }
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr,
        static_cast<UInt32>(count * sizeof(UniChar)), nullptr, characters);
    auto text = Adopted(KyStringCreateWithCharacters(nullptr, characters, static_cast<KyIndex>(count)));
    PX_CHECK_AS(text != nullptr, "string != NULL", "exception_TypeSelectMenu_CouldntCreateString");
    return text;
}

/// False when no menu selects by the text: the focused menu is not drawn by a view, or the text is no key of a
/// type-selection. A failure on the way leaves the key without effect, but taken.
bool TypeSelectMenu(EventRef inEvent, MenuSelectData& ioData)
{
    MenuData* menu = ioData.menubarFocus ? ioData.rootData : ioData.currMenu;
    if (menu == nullptr || !menu->IsBackedByView())
        return false;
    const UCTypeSelectRef selector = EnsureSelector(menu);
    const Ref<KyStringRef> text = selector != nullptr ? TypedText(inEvent) : nullptr;
    if (text == nullptr)
        return true;
    Boolean changed = false;
    if (const OSStatus status = UCTypeSelectAddKeyToSelector(selector, text, GetEventTime(inEvent), &changed);
        status != noErr || !changed)
        return status != noErr;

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
    return true;
}

}

OSStatus TextInputHandler(EventHandlerCallRef, EventRef inEvent, void* inData)
{
    // Text typed into the menus goes no further, even text they cannot use.
    auto& data = *static_cast<MenuSelectData*>(inData);
    data.typedTextRefused = !TypeSelectMenu(inEvent, data);
    return noErr;
}

bool IsTypeSelectBufferEmpty(const MenuData* inMenu, EventTime inTime)
{
    return inMenu == nullptr || inMenu->GetTypeSelectRef() == nullptr
        || UCTypeSelectWouldResetBuffer(inMenu->GetTypeSelectRef(), nullptr, inTime);
}
