// The properties of menus and items, kept in a collection under their creator and tag.
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"

namespace {

Collection PropertiesOf(const MenuData* inMenu, MenuItemIndex inItem)
{
    return inItem == 0 ? inMenu->GetProperties() : inMenu->Item(inItem).GetProperties();
}

/// Runs an operation that takes a collection, a tag and an ID. Any failure means that the property is not there.
template<typename Operation, typename... Arguments>
OSStatus OnProperty(Operation inOperation, const MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag,
    Arguments... inArguments)
{
    const Collection properties = PropertiesOf(inMenu, inItem);
    if (properties == nullptr
        || inOperation(properties, inCreator, static_cast<SInt32>(inTag), inArguments...) != noErr)
        return menuPropertyNotFoundErr;
    return noErr;
}

OSStatus GetMenuItemPropertyAttributesCore(
    MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, OptionBits* outAttributes)
{
    SInt32 attributes = 0;
    PX_PROPAGATE(OnProperty(GetCollectionItemInfo, inMenu, inItem, inCreator, inTag, nullptr, nullptr, &attributes));
    return Answer(outAttributes, attributes & kCollectionPersistenceMask ? OptionBits { kMenuPropertyPersistent } : 0);
}

OSStatus ChangeMenuItemPropertyAttributesCore(
    MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, OptionBits inSet, OptionBits inClear)
{
    const auto translated = [](OptionBits inBits) {
        return inBits & kMenuPropertyPersistent ? SInt32 { kCollectionPersistenceMask } : 0;
    };
    return OnProperty(SetCollectionItemInfo, inMenu, inItem, inCreator, inTag, translated(inSet | inClear),
        translated(inSet & ~inClear));
}

}

OSStatus _GetMenuItemPropertyCollection(
    MenuData* inMenu, MenuItemIndex inItem, bool inCreate, Collection* outCollection)
{
    *outCollection = PropertiesOf(inMenu, inItem);
    if (*outCollection != nullptr)
        return noErr;
    if (!inCreate)
        return menuPropertyNotFoundErr;
    *outCollection = NewCollection();
    if (inItem == 0)
        inMenu->SetProperties(*outCollection);
    else
        inMenu->Item(inItem).SetProperties(*outCollection);
    return *outCollection != nullptr ? noErr : memFullErr;
}

OSStatus _GetMenuItemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag,
    ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer)
{
    auto size = static_cast<SInt32>(std::min<ByteCount>(inBufferSize, INT32_MAX));
    PX_PROPAGATE(OnProperty(GetCollectionItem, inMenu, inItem, inCreator, inTag, &size, outBuffer));
    return Answer(outActualSize, size);
}

OSStatus _SetMenuItemProperty(
    MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData)
{
    Collection properties = nullptr;
    PX_PROPAGATE(_GetMenuItemPropertyCollection(inMenu, inItem, true, &properties));
    return AddCollectionItem(properties, inCreator, static_cast<SInt32>(inTag), static_cast<SInt32>(inSize), inData);
}

OSStatus _RemoveMenuItemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag)
{
    return OnProperty(RemoveCollectionItem, inMenu, inItem, inCreator, inTag);
}

OSStatus _GetMenuItemPropertySize(
    MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount* outSize)
{
    return _GetMenuItemProperty(inMenu, inItem, inCreator, inTag, 0, outSize, nullptr);
}

OSStatus _GetMenuItemSystemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inTag, ByteCount inBufferSize,
    ByteCount* outActualSize, void* outBuffer)
{
    return _GetMenuItemProperty(inMenu, inItem, kMenuSystemCreator, inTag, inBufferSize, outActualSize, outBuffer);
}

OSStatus _GetMenuItemSystemPropertySize(MenuData* inMenu, MenuItemIndex inItem, OSType inTag, ByteCount* outSize)
{
    return _GetMenuItemPropertySize(inMenu, inItem, kMenuSystemCreator, inTag, outSize);
}

OSStatus _SetMenuItemSystemProperty(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, ByteCount inSize, const void* inData)
{
    return _SetMenuItemProperty(inMenu, inItem, kMenuSystemCreator, inTag, inSize, inData);
}

OSStatus _RemoveMenuItemSystemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inTag)
{
    return _RemoveMenuItemProperty(inMenu, inItem, kMenuSystemCreator, inTag);
}

OSStatus _GetMenuItemSystemPropertyAttributes(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, OptionBits* outAttributes)
{
    return GetMenuItemPropertyAttributesCore(inMenu, inItem, kMenuSystemCreator, inTag, outAttributes);
}

OSStatus _ChangeMenuItemSystemPropertyAttributes(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, OptionBits inSet, OptionBits inClear)
{
    return ChangeMenuItemPropertyAttributesCore(inMenu, inItem, kMenuSystemCreator, inTag, inSet, inClear);
}

OSStatus GetMenuItemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag,
    ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemProperty");
    PX_REQUIRE(inCreator != kMenuSystemCreator, "exception_GetMenuItemProperty_RestrictedCreatorPassed",
        menuPropertyInvalidErr);
    PX_REQUIRE(outBuffer != nullptr, "exception_GetMenuItemProperty_NilPropertyBufferPassed", paramErr);
    return _GetMenuItemProperty(menuData, inItem, inCreator, inTag, inBufferSize, outActualSize, outBuffer);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemPropertySize(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount* outSize)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemPropertySize");
    PX_REQUIRE(inCreator != kMenuSystemCreator, "exception_GetMenuItemPropertySize_RestrictedCreatorPassed",
        menuPropertyInvalidErr);
    PX_REQUIRE(outSize != nullptr, "exception_GetMenuItemPropertySize_NilSizePtrPassed", paramErr);
    return _GetMenuItemPropertySize(menuData, inItem, inCreator, inTag, outSize);
}
PX_CATCH(memFullErr)

OSStatus SetMenuItemProperty(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData)
try {
    PX_REQUIRE_OWN_ITEM("SetMenuItemProperty");
    PX_REQUIRE(inCreator != kMenuSystemCreator, "exception_SetMenuItemProperty_RestrictedCreatorPassed",
        menuPropertyInvalidErr);
    PX_REQUIRE(inData != nullptr, "exception_SetMenuItemProperty_NilPropertyDataPtrPassed", paramErr);
    return _SetMenuItemProperty(menuData, inItem, inCreator, inTag, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus RemoveMenuItemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag)
try {
    PX_REQUIRE_OWN_ITEM("RemoveMenuItemProperty");
    PX_REQUIRE(inCreator != kMenuSystemCreator, "exception_RemoveMenuItemProperty_RestrictedCreatorPassed",
        menuPropertyInvalidErr);
    return _RemoveMenuItemProperty(menuData, inItem, inCreator, inTag);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, OptionBits* outAttributes)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemPropertyAttributes");
    PX_REQUIRE(inCreator != kMenuSystemCreator, "exception_GetMenuItemPropertyAttributes_RestrictedCreatorPassed",
        menuPropertyInvalidErr);
    PX_REQUIRE(outAttributes != nullptr, "exception_GetMenuItemPropertyAttributes_NilAttributesPassed", paramErr);
    return GetMenuItemPropertyAttributesCore(menuData, inItem, inCreator, inTag, outAttributes);
}
PX_CATCH(memFullErr)

OSStatus ChangeMenuItemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, OptionBits inSet, OptionBits inClear)
try {
    PX_REQUIRE_OWN_ITEM("ChangeMenuItemPropertyAttributes");
    PX_REQUIRE(inCreator != kMenuSystemCreator, "exception_ChangeMenuItemPropertyAttributes_RestrictedCreatorPassed",
        menuPropertyInvalidErr);
    return ChangeMenuItemPropertyAttributesCore(menuData, inItem, inCreator, inTag, inSet, inClear);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemSystemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inTag, ByteCount inBufferSize,
    ByteCount* outActualSize, void* outBuffer)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemSystemProperty");
    return _GetMenuItemSystemProperty(menuData, inItem, inTag, inBufferSize, outActualSize, outBuffer);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemSystemPropertySize(MenuRef inMenu, MenuItemIndex inItem, OSType inTag, ByteCount* outSize)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemSystemPropertySize");
    return _GetMenuItemSystemPropertySize(menuData, inItem, inTag, outSize);
}
PX_CATCH(memFullErr)

OSStatus SetMenuItemSystemProperty(
    MenuRef inMenu, MenuItemIndex inItem, OSType inTag, ByteCount inSize, const void* inData)
try {
    PX_REQUIRE_OWN_ITEM("SetMenuItemSystemProperty");
    return _SetMenuItemSystemProperty(menuData, inItem, inTag, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus RemoveMenuItemSystemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inTag)
try {
    PX_REQUIRE_OWN_ITEM("RemoveMenuItemSystemProperty");
    return _RemoveMenuItemSystemProperty(menuData, inItem, inTag);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemSystemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inTag, OptionBits* outAttributes)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemSystemPropertyAttributes");
    return _GetMenuItemSystemPropertyAttributes(menuData, inItem, inTag, outAttributes);
}
PX_CATCH(memFullErr)

OSStatus ChangeMenuItemSystemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inTag, OptionBits inSet, OptionBits inClear)
try {
    PX_REQUIRE_OWN_ITEM("ChangeMenuItemSystemPropertyAttributes");
    return _ChangeMenuItemSystemPropertyAttributes(menuData, inItem, inTag, inSet, inClear);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemPropertyCollection(
    MenuRef inMenu, MenuItemIndex inItem, Boolean inCreate, Collection* outCollection)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemPropertyCollection");
    PX_REQUIRE(outCollection != nullptr, nullptr, paramErr);
    return _GetMenuItemPropertyCollection(menuData, inItem, inCreate, outCollection);
}
PX_CATCH(memFullErr)
