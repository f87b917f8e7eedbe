// A menu's items as a property list that can cross to another process, and back.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Platform/Memory.h>
#include <Platform/TextEncodings.h>
#include <Plexa/Private/MenuTrackingPrivate.h>

namespace {

/// An attribute is written as its key with the given value.
constexpr struct {
    const char* key;
    MenuItemAttributes attribute;
    bool value;
} kFlags[] = { { "separator", kMenuItemAttrSeparator, true },
    { "dynamic-break", kMenuItemAttrNotPreviousAlternate, true }, { "header", kMenuItemAttrSectionHeader, true },
    { "parent-selectable", kMenuItemAttrSubmenuParentChoosable, true }, { "enabled", kMenuItemAttrDisabled, false },
    { "icon-enabled", kMenuItemAttrIconDisabled, false } };

/// The marks that travel as the numbers 1 to 4: a dash, a check, a diamond and a bullet.
constexpr UInt8 kMarksWritten[] = { '-', 0x12, 0x13, 0xA5 };
constexpr UInt8 kMarksRead[] = { '-', 0xC3, 0xD7, 0xA5 };
/// How deep submenus may nest in a flattened menu; deeper ones are refused as a bad element is.
constexpr int kMaxSubmenuDepth = 64;

FlatMenuTag sCurrentTag = 1;

/// An element. A value that memory cannot make or add fails the flatten: the element is not handed on without it, as a
/// peer would take a short menu for the whole one.
struct FlatEntry {
    void Add(const char* inKey, KyTypeRef inValue) const
    {
        const auto key = MakeString(inKey);
        if (key == nullptr)
            throw std::bad_alloc();
        StoreOrThrow(dictionary, key, inValue);
    }
    /// For a value that an item may lack.
    void AddIfAny(const char* inKey, KyTypeRef inValue) const
    {
        if (inValue != nullptr)
            Add(inKey, inValue);
    }
    void AddNumber(const char* inKey, SInt64 inValue) const { Add(inKey, MakeNumber(static_cast<SInt32>(inValue))); }
    void AddIfSet(const char* inKey, SInt64 inValue) const
    {
        if (inValue != 0)
            AddNumber(inKey, inValue);
    }

    const Ref<KyMutableDictionaryRef> dictionary = MakeMutableDictionary();
};

SInt32 DynamicModifiers(UInt8 inModifiers)
{
    constexpr SInt32 kOption = 1, kCommand = 2, kControl = 4, kShift = 8;
    return (inModifiers & kMenuOptionModifier ? kOption : 0) | (inModifiers & kMenuNoCommandModifier ? 0 : kCommand)
        | (inModifiers & kMenuControlModifier ? kControl : 0) | (inModifiers & kMenuShiftModifier ? kShift : 0);
}

/// Whether a byte stands for a character of an encoding. When memory is too short to tell, the element fails as it
/// does for any value that memory cannot make.
bool IsCharacterOf(UInt8 inByte, TextEncoding inEncoding)
{
    TextToUnicodeInfo converter = nullptr;
    const OSStatus made = CreateTextToUnicodeInfoByEncoding(inEncoding, &converter);
    if (made == memFullErr)
        throw std::bad_alloc();
    if (made != noErr)
        return false;
    const ScopeExit dispose([&converter] { DisposeTextToUnicodeInfo(&converter); });
    UniChar character[2] = {};
    ByteCount read = 0, length = 0;
    const OSStatus converted = ConvertFromTextToUnicode(converter, sizeof(inByte), &inByte, 0, 0, nullptr, nullptr,
        nullptr, sizeof(character), &read, &length, character);
    if (converted == memFullErr)
        throw std::bad_alloc();
    return converted == noErr && length != 0;
}

/// A mark that is no character in the item's encoding cannot be written as a string, and the item goes without it.
void FlattenMark(const FlatEntry& ioEntry, UInt8 inMark, TextEncoding inEncoding)
{
    const UInt8 text[] = { 1, inMark };
    if (const auto* known = std::ranges::find(kMarksWritten, inMark); known != std::end(kMarksWritten))
        ioEntry.AddNumber("mark", known - kMarksWritten + 1);
    else if (inMark != 0 && IsCharacterOf(inMark, inEncoding))
        ioEntry.Add("mark", Adopted(TBStringCreateWithPascalString(text, inEncoding, false)));
}

void FlattenIcon(const FlatEntry& ioEntry, const MenuItemData& inItem)
{
    Owned<Handle, DisposeHandle> bytes;
    if (inItem.GetIconType() == kMenuSystemIconSelectorType)
        ioEntry.AddNumber("system-icon", reinterpret_cast<intptr_t>(inItem.GetIcon()));
    else if (inItem.GetIconType() == kMenuIconResourceType)
        ioEntry.AddIfAny("resource-icon", inItem.GetIconResourceName());
    else if (inItem.GetIconType() == kMenuIconRefType && _FlattenIconRef(inItem.GetIconRef(), bytes.Out()) == noErr)
        ioEntry.Add("flat-icon", MakeData(*bytes.Get(), static_cast<size_t>(GetHandleSize(bytes))));
}

void FlattenItem(const FlatEntry& ioEntry, MenuData* inMenu, MenuItemIndex inItem)
{
    const MenuItemData item = inMenu->Item(inItem);
    const UInt8 command = _GetItemCmd(inMenu, inItem);
    const MenuItemAttributes attributes = GetMenuItemSystemAttributes(inMenu, inItem);
    for (const auto& flag : kFlags) {
        if (attributes & flag.attribute)
            ioEntry.Add(flag.key, BooleanObject(flag.value));
    }
    ioEntry.AddIfSet("command-key", IsMetaCommandCode(command) ? 0 : command);
    ioEntry.AddIfSet("command-key-glyph", item.GetGlyph());
    if (attributes & kMenuItemAttrUseVirtualKey)
        ioEntry.AddNumber("command-key-virtual", item.GetVirtualKey());
    ioEntry.AddIfSet("modifiers", item.GetModifiers());
    if (attributes & kMenuItemAttrDynamic)
        ioEntry.AddNumber("dynamic", DynamicModifiers(item.GetModifiers()));
    ioEntry.AddIfSet("command", item.GetCommandID());
    // Only a separator is read back without a name, so any other item without text travels with an empty one.
    const KyStringRef name = NeedItemString(inMenu, inItem);
    if (!IsNullOrEmpty(name) || (attributes & kMenuItemAttrSeparator) == 0)
        ioEntry.Add("name", name);
    if (command != kMenuCmdSubmenu)
        FlattenMark(ioEntry, item.GetItemMark(), GetMenuItemEncoding(inMenu, inItem));
    ioEntry.AddIfSet("indent", item.GetIndent());
    ioEntry.AddIfSet("style", item.GetItemStyle());
    FlattenIcon(ioEntry, item);
}

Ref<KyArrayRef> Flatten(
    MenuData* inMenu, OptionBits inOptions, UInt32 inContext, KyMutableDictionaryRef ioTagged, MenuPath& ioPath)
{
    const MenuPathStep step(ioPath, inMenu);
    if (inMenu == nullptr || !step)
        return nullptr;
    // A menu told of its opening hears of its closing too, also when memory cuts the flattening short.
    const bool opens = inOptions & kFlatMenuSimulateOpening;
    if (opens)
        _SimulateMenuOpening(inMenu->GetMenuRef(), inContext, nullptr);
    const ScopeExit close([opens, inMenu, inContext] {
        if (opens)
            _SimulateMenuClosed(inMenu->GetMenuRef(), inContext);
    });
    const auto array = MakeMutableArray();
    if (array == nullptr)
        throw std::bad_alloc();
    if (ioTagged != nullptr) {
        const FlatEntry entry;
        entry.AddNumber("flattened-tag", sCurrentTag);
        AppendOrThrow(array, entry.dictionary);
        StoreOrThrow(ioTagged, reinterpret_cast<void*>(uintptr_t { sCurrentTag++ }), inMenu->GetMenuRef());
    }
    for (const MenuItemIndex item : ItemsOf(inMenu)) {
        const FlatEntry entry;
        FlattenItem(entry, inMenu, item);
        // A submenu that is not written (nested too deep, or met again) leaves the item without one.
        if (inOptions & kFlatMenuRecursive)
            entry.AddIfAny("sub", Flatten(SubmenuOfItem(inMenu, item), inOptions, inContext, ioTagged, ioPath));
        AppendOrThrow(array, entry.dictionary);
    }
    return array;
}

struct FlatReader {
    KyTypeRef Value(const char* inKey) const { return KyDictionaryGetValue(dictionary, MakeString(inKey)); }
    std::optional<SInt32> Number(const char* inKey) const { return NumberValue<SInt32>(Value(inKey)); }
    SInt16 Short(const char* inKey) const { return static_cast<SInt16>(Number(inKey).value_or(0)); }

    KyDictionaryRef dictionary;
};

void UnflattenIcon(const FlatReader& inEntry, MenuData* inMenu, MenuItemIndex inItem)
{
    const auto set = [&](UInt8 inType, const void* inIcon) {
        _SetMenuItemIconHandle(inMenu, inItem, inType, static_cast<Handle>(const_cast<void*>(inIcon)));
    };
    if (const auto selector = inEntry.Number("system-icon"))
        set(kMenuSystemIconSelectorType, reinterpret_cast<void*>(uintptr_t { static_cast<OSType>(*selector) }));
    if (const auto name = KyCast<KyStringRef>(inEntry.Value("resource-icon")))
        set(kMenuIconResourceType, name);
    if (const auto data = KyCast<KyDataRef>(inEntry.Value("flat-icon"))) {
        Owned<Handle, DisposeHandle> bytes;
        Ref<IconRef> icon;
        if (PtrToHand(KyDataGetBytePtr(data), bytes.Out(), static_cast<Size>(KyDataGetLength(data))) == noErr
            && _UnlattenIconRef(bytes, icon.Out()) == noErr)
            set(kMenuIconRefType, icon.Get());
    }
}

/// A mark string's first character as the byte that stands for it in the item's text encoding, as it was written.
/// None when the string is empty or its first character has no byte in that encoding.
std::optional<UInt8> MarkFromString(KyStringRef inString, MenuData* inMenu, MenuItemIndex inItem)
{
    if (IsNullOrEmpty(inString))
        return std::nullopt;
    UInt8 mark = 0;
    const KyRange first { 0, 1 };
    if (KyStringGetBytes(inString, first, GetMenuItemEncoding(inMenu, inItem), 0, false, &mark, sizeof(mark), nullptr)
        != first.length)
        return std::nullopt;
    return mark;
}

OSStatus UnflattenItems(KyArrayRef inArray, MenuData* inMenu, MenuItemIndex inAfterItem, int inDepth);

void UnflattenDetails(const FlatReader& inEntry, MenuData* inMenu, MenuItemIndex inItem, int inDepth)
{
    _SetMenuItemCommandKey(inMenu, inItem, false, static_cast<UInt16>(inEntry.Short("command-key")));
    if (const SInt16 glyph = inEntry.Short("command-key-glyph"))
        _SetMenuItemKeyGlyph(inMenu, inItem, glyph);
    if (const auto key = inEntry.Number("command-key-virtual"))
        _SetMenuItemCommandKey(inMenu, inItem, true, static_cast<UInt16>(*key));
    _SetMenuItemModifiers(inMenu, inItem, static_cast<UInt8>(inEntry.Short("modifiers")));
    if (const SInt32 mark = inEntry.Number("mark").value_or(0); mark >= 1 && mark <= std::ssize(kMarksRead))
        _SetItemMark(inMenu, inItem, kMarksRead[mark - 1]);
    else if (const auto mark = MarkFromString(KyCast<KyStringRef>(inEntry.Value("mark")), inMenu, inItem))
        _SetItemMark(inMenu, inItem, *mark);
    _SetMenuItemIndent(inMenu, inItem, static_cast<UInt32>(inEntry.Number("indent").value_or(0)));
    _SetItemStyle(inMenu, inItem, inEntry.Short("style"));
    UnflattenIcon(inEntry, inMenu, inItem);

    const auto items = KyCast<KyArrayRef>(inEntry.Value("sub"));
    Ref<MenuData> submenu;
    if (items != nullptr && _CreateNewMenu(0, 0, submenu.Out()) == noErr
        && UnflattenItems(items, submenu.Get(), 0, inDepth + 1) == noErr)
        _SetMenuItemHierarchicalMenu(inMenu, inItem, submenu);
}

OSStatus UnflattenItem(const FlatReader& inEntry, MenuData* inMenu, MenuItemIndex inAfterItem, int inDepth)
{
    MenuItemAttributes attributes = inEntry.Number("dynamic") ? MenuItemAttributes { kMenuItemAttrDynamic } : 0;
    for (const auto& flag : kFlags)
        attributes |= inEntry.Value(flag.key) == BooleanObject(flag.value) ? flag.attribute : 0;
    const bool separator = attributes & kMenuItemAttrSeparator;
    const KyStringRef name = separator ? nullptr : KyCast<KyStringRef>(inEntry.Value("name"));
    if (!separator && name == nullptr)
        return paramErr;
    const auto command = static_cast<MenuCommand>(inEntry.Number("command").value_or(0));
    PX_PROPAGATE(InsertMenuItemTextWithKyString(inMenu->GetMenuRef(), name, inAfterItem, attributes, command));
    if (!separator)
        UnflattenDetails(inEntry, inMenu, inAfterItem + 1, inDepth);
    return noErr;
}

OSStatus UnflattenItems(KyArrayRef inArray, MenuData* inMenu, MenuItemIndex inAfterItem, int inDepth)
{
    // Each level of submenus is a level of recursion: data from elsewhere must not reach the end of the stack.
    PX_REQUIRE(inDepth <= kMaxSubmenuDepth, "exception_UnflattenMenuItems_NestedTooDeep", paramErr);
    MenuItemIndex after = NormalizeInsertionItem(inMenu, inAfterItem);
    for (const KyTypeRef element : ValuesOfArray(inArray)) {
        const FlatReader entry { KyCast<KyDictionaryRef>(element) };
        if (entry.dictionary == nullptr)
            return paramErr;
        if (const auto tag = entry.Number("flattened-tag"))
            _SetUnflattenedMenuTag(inMenu->GetMenuRef(), static_cast<FlatMenuTag>(*tag));
        else
            PX_PROPAGATE(UnflattenItem(entry, inMenu, after++, inDepth));
    }
    return noErr;
}

}

OSStatus _FlattenMenuItems2(MenuRef inMenu, OptionBits inOptions, UInt32 inMenuContext, UInt32 inVersion,
    KyArrayRef* outArray, KyDictionaryRef* outTaggedMenus)
try {
    Answer(outTaggedMenus, nullptr);
    PX_REQUIRE_MENU(inMenu, "FlattenMenuItems", menuInvalidErr);
    PX_REQUIRE(inVersion == kFlatMenuVersionOne, "exception_FlattenMenuItems_UnknownVersion", paramErr);
    // Going on without a place for the array would store the result through a null pointer: refused, not only
    // reported.
    PX_REQUIRE(outArray != nullptr, nullptr, paramErr);
    const bool tags = inOptions & kFlatMenuTagMenus;
    PX_REQUIRE(tags == (outTaggedMenus != nullptr), "exception_FlattenMenuItems_BadDictionaryParam", paramErr);
    auto tagged = tags ? Adopted(KyDictionaryCreateMutable(nullptr, 0, nullptr, &kKyTypeDictionaryValueCallBacks))
                       : Ref<KyMutableDictionaryRef>();
    PX_REQUIRE(tagged != nullptr || !tags, "exception_FlattenMenuItems_CouldntCreateDictionary", memFullErr);
    MenuPath path;
    *outArray = Flatten(menuData, inOptions, inMenuContext, tagged, path).Leak();
    return Answer(outTaggedMenus, tagged.Leak());
}
PX_CATCH(memFullErr)

OSStatus _FlattenMenuItems(MenuRef inMenu, Boolean inRecursive, UInt32 inVersion, KyArrayRef* outArray)
try {
    return _FlattenMenuItems2(
        inMenu, inRecursive ? OptionBits { kFlatMenuRecursive } : 0, 0, inVersion, outArray, nullptr);
}
PX_CATCH(memFullErr)

OSStatus _FlattenMenuSeparator(KyMutableArrayRef ioArray, UInt32 inVersion)
try {
    PX_REQUIRE(ioArray != nullptr, "exception_FlattenMenuSeparator_InvalidArray", paramErr);
    PX_REQUIRE(inVersion == kFlatMenuVersionOne, "exception_FlattenMenuSeparator_UnknownVersion", paramErr);
    const FlatEntry entry;
    entry.Add("separator", kKyBooleanTrue);
    AppendOrThrow(ioArray, entry.dictionary);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _UnflattenMenuItems(KyArrayRef inArray, MenuRef inMenu, MenuItemIndex inAfterItem, KyStringRef inMenuClass)
try {
    PX_REQUIRE(inArray != nullptr, "exception_UnflattenMenuItems_InvalidArray", paramErr);
    PX_REQUIRE_MENU(inMenu, "UnflattenMenuItems", menuInvalidErr);
    PX_REQUIRE(inMenuClass == nullptr, "exception_UnflattenMenuItems_ClassNotSupportedYet", paramErr);
    return UnflattenItems(inArray, menuData, inAfterItem, 0);
}
PX_CATCH(memFullErr)

Boolean _GetUnflattenedMenuTag(MenuRef inMenu, FlatMenuTag* outTag)
try {
    return GetMenuItemSystemProperty(inMenu, 0, kMenuUnflattenedTag, sizeof(*outTag), nullptr, outTag) == noErr;
}
PX_CATCH(false)

OSStatus _SetUnflattenedMenuTag(MenuRef inMenu, FlatMenuTag inTag)
try {
    return SetMenuItemSystemProperty(inMenu, 0, kMenuUnflattenedTag, sizeof(inTag), &inTag);
}
PX_CATCH(memFullErr)
