// The stored values of menus and items that need more than a key: icons, legacy text and the window level.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Platform/Displays.h>
#include <Platform/Memory.h>
#include <Plexa/Private/PxTypePrivate.h>

#include <cstring>

namespace {

// Gives the stored values that need more than a plain copy their lifetime, and moves them in and
// out of items. InitElementSupport registers the types with one set of procedures, which then
// retain, release, copy or describe a value by its type alone. Values reach those procedures as
// untyped bytes, so ValueAt copies them out instead of casting a pointer that may not be aligned.
// The item and menu methods choose the slot and type under which an icon, a text or the window
// level is kept. Item 0 stands for the menu itself, which is how a title uses the item code.
template<typename T>
T ValueAt(const void* inData)
{
    T value;
    std::memcpy(&value, inData, sizeof(value));
    return value;
}

// The first byte of a legacy text is its length, so 5 characters take 6 bytes and the longest
// text, 255, takes 256. The copy comes from malloc and has to go back through free, as
// MenuRefcountProc does. Null means that memory was too short.
StringPtr NewTextCopy(ConstStr255Param inText)
{
    auto* copy = static_cast<StringPtr>(std::malloc(inText[0] + 1u));
    if (copy != nullptr)
        std::memcpy(copy, inText, inText[0] + 1u);
    return copy;
}

// Menus are counted. The other types have a single owner, so retaining them does nothing and
// releasing them disposes of the value at once; a second owner needs a copy from
// MenuCreateCopyProc first.
OSStatus MenuRefcountProc(Boolean inRetain, OSType inType, UInt32, const void* inData, void*)
{
    if (inType == typeMenuData)
        return (inRetain ? _RetainMenu : _ReleaseMenu)(ValueAt<MenuData*>(inData));
    if (inRetain)
        return noErr;
    if (inType == typeOwnedIconSuite && ValueAt<IconSuiteRef>(inData) != nullptr)
        DisposeIconSuite(ValueAt<IconSuiteRef>(inData), true);
    else if (inType == typeMenuString)
        std::free(ValueAt<StringPtr>(inData));
    else if (inType == typeMenuProperties)
        DisposeCollection(ValueAt<Collection>(inData));
    return noErr;
}

// On entry ioData holds the original's value, and on return the copy's. A menu is shared by
// retaining it, so its bytes stay as they are. On memFullErr the bytes are also unchanged and
// still refer to the original's storage.
OSStatus MenuCreateCopyProc(Boolean, OSType inType, UInt32, void* ioData, void*)
{
    void* copy = nullptr;
    switch (inType) {
    case typeMenuData: return _RetainMenu(ValueAt<MenuData*>(ioData));
    // Each owner disposes of its suite, so a copy that shared it would dispose of it twice.
    case typeOwnedIconSuite: copy = CopyTitleIconSuite(ValueAt<IconSuiteRef>(ioData)); break;
    case typeMenuString:
        copy = NewTextCopy(ValueAt<StringPtr>(ioData));
        PX_REQUIRE(copy != nullptr, "exception_MenuCreateCopy_CouldntMakeNewStr255", memFullErr);
        break;
    case typeMenuProperties:
        copy = CopyCollection(ValueAt<Collection>(ioData), nullptr);
        PX_REQUIRE(copy != nullptr, "exception_MenuCreateCopy_CouldntCopyProperties", memFullErr);
        break;
    default: return noErr;
    }
    std::memcpy(ioData, &copy, sizeof(copy));
    return noErr;
}

KyStringRef MenuCopyDescProc(OSType inType, UInt32, const void* inData, void*)
{
    // A command is handled before the address below is read, because it has four bytes and a
    // pointer-sized read could run past them. The characters come from the high byte down:
    // 0x71756974 gives 'quit'.
    if (inType == typeMenuCommand) {
        const auto byte = [&](int inIndex) { return static_cast<UInt8>(ValueAt<MenuCommand>(inData) >> 8 * inIndex); };
        return FormatString(KYSTR("'%c%c%c%c'"), byte(3), byte(2), byte(1), byte(0)).Leak();
    }
    const auto address = ValueAt<uintptr_t>(inData);
    switch (inType) {
    case typeMenuData: return ValueAt<MenuData*>(inData)->CopyDescription();
    case typeOwnedIconSuite: return FormatString(KYSTR("IconRef 0x%08lX"), address).Leak();
    case typeMenuProperties: return FormatString(KYSTR("Collection 0x%08lX"), address).Leak();
    default:
        const auto text =
            Adopted(TBStringCreateWithPascalString(ValueAt<StringPtr>(inData), GetApplicationTextEncoding(), false));
        return FormatString(KYSTR("StringPtr 0x%08lX %@"), address, text.Get()).Leak();
    }
}

/// Where an icon of this type is kept, as a handle.
std::optional<MenuDatum<Handle>> IconSlot(UInt8 inType)
{
    const auto slot = [](const auto& inDatum) { return MenuDatum<Handle> { inDatum.key, inDatum.type }; };
    switch (inType) {
    case kMenuNoIcon: return std::nullopt;
    case kMenuIconRefType: return slot(MenuItemData::kIconRef);
    case kMenuDwImageRefType: return slot(MenuItemData::kDwImage);
    case kMenuIconResourceType: return slot(MenuItemData::kIconResourceName);
    case kMenuIconDictionaryType: return slot(MenuItemData::kIconDict);
    default:
        // Types below kMenuIconDictionaryType that have no case of their own share one slot. A
        // larger number is reported and has no slot, so GetIcon answers null and the setters store
        // nothing.
        PX_REQUIRE_AS(inType < kMenuIconDictionaryType, "false", nullptr, std::nullopt);
        return MenuItemData::kIconHandle;
    }
}

MenuDatum<SInt32> WindowLevelDatum()
{
    return { kMenuElementKeyWindowLevel, typeSInt32, DwWindowLevelForKey(kDwBaseWindowLevelKey) };
}

}

OSStatus InitElementSupport()
{
    static constexpr OSType kTypes[] = { typeMenuCommand, typeMenuData, typeOwnedIconSuite, typeMenuString,
        typeMenuProperties };
    static constexpr PxTypeCallBacks kCallBacks { 0, 0, nullptr, MenuRefcountProc, MenuCreateCopyProc,
        MenuCopyDescProc };
    // A type that memory was too short to register is registered by the next menu made: without its procedures a
    // stored submenu would not be retained. One that already has procedures of another keeps them.
    static std::size_t sRegistered = 0;
    // The counter outlives the call, so registration resumes at the type that failed: if the third
    // ran out of memory, the next call starts at index 2. Other failures are reported and passed
    // over.
    for (; sRegistered < std::size(kTypes); ++sRegistered) {
        const OSStatus status = _PxTypeRegister(1, &kTypes[sRegistered], &kCallBacks);
        if (status == memFullErr)
            return status;
        PX_VERIFY(status);
    }
    return noErr;
}

// The icon family is only a go-between, and its handle is disposed of here. The caller owns the
// returned suite; null means that no copy could be made.
IconSuiteRef CopyTitleIconSuite(IconSuiteRef inSuite)
{
    IconFamilyHandle family = nullptr;
    if (IconSuiteToIconFamily(inSuite, kSelectorAllAvailableData, &family) != noErr)
        return nullptr;
    IconSuiteRef copy = nullptr;
    IconFamilyToIconSuite(family, kSelectorAllAvailableData, &copy);
    DisposeHandle(reinterpret_cast<Handle>(family));
    return copy;
}

OSStatus GetMenuItemData(MenuData* inMenu, MenuItemIndex inItem, MenuItemDataRef* outData, bool)
{
    outData->data = inMenu->Item(inItem);
    return noErr;
}

// The item's submenu ID stays, so a submenu can still be looked up through it.
void MenuItemData::RemoveHierData() const
{
    SetHierData(nullptr);
    SetHierDataFromID(nullptr);
}

Handle MenuItemData::GetIcon() const
{
    const auto slot = IconSlot(GetIconType());
    return slot ? Get(*slot) : nullptr;
}

void MenuItemData::SetIcon(UInt8 inType, Handle inIcon) const
{
    PX_CHECK(inType != kMenuNoIcon);
    if (const auto slot = IconSlot(inType))
        Set(*slot, inIcon);
}

// Clears the slot of the current icon type, so that type must still be the one the icon was stored
// under.
void MenuItemData::RemoveIcon() const
{
    if (const auto slot = IconSlot(GetIconType()))
        Set(*slot, nullptr);
}

OSStatus MenuItemData::CreateAndSetStr255(ConstStr255Param inText) const
{
    const bool hasText = inText != nullptr && inText[0] != 0;
    const StringPtr stringStorage = hasText ? NewTextCopy(inText) : nullptr;
    // This runs even when the copy failed: the old text is then gone, the item has none, and the
    // error below tells the caller. Null and empty texts are both stored as null.
    SetStr255(stringStorage);
    PX_REQUIRE_AS(!hasText || stringStorage != nullptr, "stringStorage != NULL",
        "exception_SetItemText_CouldntAllocateStorage", memFullErr);
    return noErr;
}

// Without a stored text outText is left untouched, so the caller has to give it a value
// beforehand.
void MenuItemData::CopyStr255(Str255 outText) const
{
    if (const StringPtr text = GetStr255())
        std::memcpy(outText, text, text[0] + 1u);
}

SInt32 MenuData::GetWindowLevel() const
{
    return Item(0).Get(WindowLevelDatum());
}

void MenuData::SetWindowLevel(SInt32 inLevel)
{
    Item(0).Set(WindowLevelDatum(), inLevel);
}

IconSuiteRef MenuData::GetTitleIconSuite() const
{
    // The wildcard lets the read accept a suite whatever type it was stored with, while
    // SetTitleIconSuiteOwned stores the type that MenuRefcountProc disposes of.
    return Item(0).Get(MenuDatum<IconSuiteRef> { kMenuElementKeyIconHandle, typeWildCard });
}

void MenuData::SetTitleIconSuiteOwned(IconSuiteRef inSuite)
{
    Item(0).Set(MenuDatum<IconSuiteRef> { kMenuElementKeyIconHandle, typeOwnedIconSuite }, inSuite);
}

void* MenuData::GetTitleIcon() const
{
    return GetTitleIconType() == kMenuIconSuiteType ? GetTitleIconSuite() : Item(0).GetIcon();
}

// A suite passed here becomes the menu's to dispose of. For the other types the not-owned flag is
// masked off, since IconSlot compares bare type numbers.
void MenuData::SetTitleIcon(UInt8 inType, void* inIcon)
{
    if (inType == kMenuIconSuiteType)
        SetTitleIconSuiteOwned(static_cast<IconSuiteRef>(inIcon));
    else
        Item(0).SetIcon(inType & ~kMenuIconNotOwnedFlag, static_cast<Handle>(inIcon));
}

void MenuData::RemoveTitleIcon()
{
    Item(0).RemoveIcon();
}
