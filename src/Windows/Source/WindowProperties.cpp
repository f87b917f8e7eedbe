// The data that the application and the library attach to a window. It is kept in a collection, made on first use.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/Collections.h>

#include <algorithm>

namespace {

/// A property's creator is its item's tag, and its tag is the item's id.
struct PropertyKey {
    PropertyKey(OSType inCreator, OSType inTag)
        : tag(inCreator)
        , id(static_cast<SInt32>(inTag))
    {
    }

    CollectionTag tag;
    SInt32 id;
};

SInt32 TranslateWindowPropertyAttributesToCollectionAttributes(UInt32 inAttributes)
{
    return (inAttributes & kWindowPropertyPersistent) != 0 ? kCollectionPersistenceMask : kCollectionNoAttributes;
}

UInt32 TranslateCollectionAttributesToWindowPropertyAttributes(SInt32 inAttributes)
{
    return (inAttributes & kCollectionPersistenceMask) != 0 ? UInt32 { kWindowPropertyPersistent } : 0;
}

OSStatus PropertyStatus(OSStatus inCollectionStatus)
{
    return inCollectionStatus == collectionItemNotFoundErr ? OSStatus { errWindowPropertyNotFound }
                                                           : inCollectionStatus;
}

/// Reads an item of the window's collection; a failure other than a missing item is reported with the caller's
/// expression text, with the report's prefix.
OSStatus ReadItem(
    const WindowData* inWindow, PropertyKey inKey, SInt32* ioSize, void* outBuffer, const char* inExpression)
{
    if (inWindow->GetCollection() == nullptr)
        return errWindowPropertyNotFound;
    const OSStatus status = GetCollectionItem(inWindow->GetCollection(), inKey.tag, inKey.id, ioSize, outBuffer);
    CheckCondition(status == noErr || status == collectionItemNotFoundErr, inExpression, __FILE__, __LINE__, nullptr,
        "GetCollectionItem returned an error.");
    return PropertyStatus(status);
}

OSStatus SetWindowPropertyCore(WindowRef inWindow, PropertyKey inKey, ByteCount inSize, const void* inData)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowProperty_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inSize <= INT32_MAX, nullptr, paramErr);
    if (data->GetCollection() == nullptr)
        data->SetCollection(NewCollection());
    PX_REQUIRE_AS(data->GetCollection() != nullptr, "windowCollection != NULL",
        "exception_SetWindowPropertyCore_CannotAllocateCollection", memFullErr);
    return PX_VERIFY_AS(
        AddCollectionItem(data->GetCollection(), inKey.tag, inKey.id, static_cast<SInt32>(inSize), inData), "err == 0 ",
        "exception_SetWindowPropertyCore_AddCollectionItemFailed");
}

OSStatus GetWindowPropertyCore(
    WindowRef inWindow, PropertyKey inKey, ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowProperty_InvalidWindowPtr", errInvalidWindowRef);
    auto size = static_cast<SInt32>(std::min<ByteCount>(inBufferSize, INT32_MAX));
    PX_PROPAGATE(ReadItem(data, inKey, &size, outBuffer,
        PX_REPORT_PREFIX "(outStatus == noErr) || (outStatus == collectionItemNotFoundErr)"));
    StoreIfWanted(outActualSize, static_cast<ByteCount>(size));
    if (static_cast<ByteCount>(size) == inBufferSize)
        return noErr;

    const bool hasRoom = PX_CHECK_MESSAGE(inBufferSize != 0 || outBuffer == nullptr, "",
        "GetWindowProperty param error: zero buffer size with a non-nil propertyBuffer");
    const bool learnsSize = PX_CHECK_MESSAGE(
        outActualSize != nullptr, "", "GetWindowProperty param error: actual size does not match input size");
    return hasRoom && learnsSize ? OSStatus { noErr } : OSStatus { paramErr };
}

OSStatus GetWindowPropertySizeCore(WindowRef inWindow, PropertyKey inKey, ByteCount* outSize)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowProperty_InvalidWindowPtr", errInvalidWindowRef);
    SInt32 size = 0;
    const OSStatus status =
        ReadItem(data, inKey, &size, nullptr, PX_REPORT_PREFIX "(err == noErr) || (err == collectionItemNotFoundErr)");
    StoreIfWanted(outSize, static_cast<ByteCount>(size));
    return status;
}

OSStatus RemoveWindowPropertyCore(WindowRef inWindow, PropertyKey inKey)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_RemoveWindowProperty_InvalidWindowPtr", errInvalidWindowRef);
    const Collection properties = data->GetCollection();
    if (properties == nullptr)
        return noErr;
    RemoveCollectionItem(properties, inKey.tag, inKey.id);
    if (CountCollectionItems(properties) == 0) {
        DisposeCollection(properties);
        data->SetCollection(nullptr);
    }
    return noErr;
}

OSStatus GetWindowPropertyAttributesCore(WindowRef inWindow, PropertyKey inKey, UInt32* outAttributes)
{
    const WindowData* const data = GetWindowDataQuietly(inWindow);
    PX_REQUIRE_AS(data != nullptr, "IsValidWindowPtr( window )", "GetWindowPropertyPersitence_InvalidWindowPassed",
        errInvalidWindowRef);
    PX_REQUIRE_AS(
        outAttributes != nullptr, "attributes != nil", "GetWindowPropertyPersitence_NilAttributesPassed", paramErr);
    PX_REQUIRE_AS(data->GetCollection() != nullptr, "c != NULL",
        "GetWindowPropertyPersistence_GetPropertyCollectionFailed", errWindowPropertyNotFound);
    SInt32 attributes = 0;
    PX_TRY_AS(PropertyStatus(
                  GetCollectionItemInfo(data->GetCollection(), inKey.tag, inKey.id, nullptr, nullptr, &attributes)),
        "err == 0 ", "GetWindowPropertyPersistence_GetCollectionItemInfoFailed");
    *outAttributes = TranslateCollectionAttributesToWindowPropertyAttributes(attributes);
    return noErr;
}

OSStatus ChangeWindowPropertyAttributesCore(WindowRef inWindow, PropertyKey inKey, UInt32 inSet, UInt32 inClear)
{
    const WindowData* const data = GetWindowDataQuietly(inWindow);
    PX_REQUIRE_AS(data != nullptr, "IsValidWindowPtr( window )",
        "ChangeWindowPropertyAttributesCore_InvalidWindowPassed", errInvalidWindowRef);
    PX_REQUIRE_AS(data->GetCollection() != nullptr, "c != NULL",
        "ChangeWindowPropertyAttributesCore_GetPropertyCollectionFailed", errWindowPropertyNotFound);
    const SInt32 mask = TranslateWindowPropertyAttributesToCollectionAttributes(inSet | inClear);
    const SInt32 values = TranslateWindowPropertyAttributesToCollectionAttributes(inSet & ~inClear);
    return PX_VERIFY_AS(PropertyStatus(SetCollectionItemInfo(data->GetCollection(), inKey.tag, inKey.id, mask, values)),
        "err == 0 ", "ChangeWindowPropertyAttributesCore_SetCollectionItemInfoFailed");
}

bool IsApplicationCreator(OSType inCreator, const char* inLabel)
{
    return PX_CHECK_AS(inCreator != kWindowSystemCreator, "propertyCreator != kWindowSystemCreator", inLabel);
}

}

OSStatus SetWindowProperty(WindowRef inWindow, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData)
try {
    if (!IsApplicationCreator(inCreator, "exception_SetWindowProperty_InvalidPropertyTag"))
        return errInvalidWindowProperty;
    return PX_VERIFY_AS(SetWindowPropertyCore(inWindow, { inCreator, inTag }, inSize, inData), "outStatus == 0 ");
}
PX_CATCH(memFullErr)

OSStatus GetWindowProperty(WindowRef inWindow, OSType inCreator, OSType inTag, ByteCount inBufferSize,
    ByteCount* outActualSize, void* outBuffer)
try {
    if (!IsApplicationCreator(inCreator, "exception_GetWindowProperty_InvalidPropertyTag"))
        return errInvalidWindowProperty;
    PX_REQUIRE_AS(
        outBuffer != nullptr, "propertyBuffer != NULL", "exception_GetWindowProperty_nilPropertyBuffer", paramErr);
    return GetWindowPropertyCore(inWindow, { inCreator, inTag }, inBufferSize, outActualSize, outBuffer);
}
PX_CATCH(memFullErr)

OSStatus GetWindowPropertySize(WindowRef inWindow, OSType inCreator, OSType inTag, ByteCount* outSize)
try {
    PX_REQUIRE_AS(inCreator != kWindowSystemCreator, "creator != kWindowSystemCreator",
        "exception_GetWindowProperty_InvalidPropertyTag", errInvalidWindowProperty);
    return GetWindowPropertySizeCore(inWindow, { inCreator, inTag }, outSize);
}
PX_CATCH(memFullErr)

OSStatus RemoveWindowProperty(WindowRef inWindow, OSType inCreator, OSType inTag)
try {
    if (!IsApplicationCreator(inCreator, "exception_RemoveWindowProperty_InvalidPropertyTag"))
        return errInvalidWindowProperty;
    return RemoveWindowPropertyCore(inWindow, { inCreator, inTag });
}
PX_CATCH(memFullErr)

OSStatus GetWindowPropertyAttributes(WindowRef inWindow, OSType inCreator, OSType inTag, UInt32* outAttributes)
try {
    if (!IsApplicationCreator(inCreator, "GetWindowPropertyAttributes_RestrictedCreatorPassed"))
        return errInvalidWindowProperty;
    return GetWindowPropertyAttributesCore(inWindow, { inCreator, inTag }, outAttributes);
}
PX_CATCH(memFullErr)

OSStatus ChangeWindowPropertyAttributes(
    WindowRef inWindow, OSType inCreator, OSType inTag, UInt32 inSet, UInt32 inClear)
try {
    if (!IsApplicationCreator(inCreator, "ChangeWindowPropertyAttributes_RestrictedCreatorPassed"))
        return errInvalidWindowProperty;
    return ChangeWindowPropertyAttributesCore(inWindow, { inCreator, inTag }, inSet, inClear);
}
PX_CATCH(memFullErr)

OSStatus SetWindowSystemProperty(WindowRef inWindow, OSType inTag, ByteCount inSize, const void* inData)
{
    return PX_VERIFY_AS(
        SetWindowPropertyCore(inWindow, { kWindowSystemCreator, inTag }, inSize, inData), "outStatus == 0 ");
}

OSStatus GetWindowSystemProperty(
    WindowRef inWindow, OSType inTag, ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer)
{
    return GetWindowPropertyCore(inWindow, { kWindowSystemCreator, inTag }, inBufferSize, outActualSize, outBuffer);
}

OSStatus GetWindowSystemPropertySize(WindowRef inWindow, OSType inTag, ByteCount* outSize)
{
    return GetWindowPropertySizeCore(inWindow, { kWindowSystemCreator, inTag }, outSize);
}

OSStatus RemoveWindowSystemProperty(WindowRef inWindow, OSType inTag)
{
    return RemoveWindowPropertyCore(inWindow, { kWindowSystemCreator, inTag });
}

OSStatus GetWindowSystemPropertyAttributes(WindowRef inWindow, OSType inTag, UInt32* outAttributes)
{
    return GetWindowPropertyAttributesCore(inWindow, { kWindowSystemCreator, inTag }, outAttributes);
}

OSStatus ChangeWindowSystemPropertyAttributes(WindowRef inWindow, OSType inTag, UInt32 inSet, UInt32 inClear)
{
    return ChangeWindowPropertyAttributesCore(inWindow, { kWindowSystemCreator, inTag }, inSet, inClear);
}
