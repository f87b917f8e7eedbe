// The properties of views. Each is an item of the view's collection, with the creator as its tag and the tag as its id.
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/Collections.h>
#include <Plexa/Private/ViewsPrivate.h>

OptionBits TranslateCollectionAttributesToControlPropertyAttributes(SInt32 inAttributes)
{
    return (inAttributes & kCollectionPersistenceMask) != 0 ? OptionBits { kControlPropertyPersistent } : 0;
}

namespace {

OSStatus RefuseSystemCreator(OSType propertyCreator, const char* inLabel)
{
    PX_REQUIRE(propertyCreator != kControlSystemCreator, inLabel, kReservedViewPropertyErr);
    return noErr;
}

SInt32 TranslateControlPropertyAttributesToCollectionAttributes(OptionBits inAttributes)
{
    return (inAttributes & kControlPropertyPersistent) != 0 ? kCollectionPersistenceMask : kCollectionNoAttributes;
}

OSStatus TranslateStatus(OSStatus inStatus)
{
    return inStatus == collectionItemNotFoundErr ? controlPropertyNotFoundErr : inStatus;
}

Collection GetPropertyCollection(PxView* ioView, bool inCreate)
{
    if (ioView->GetProperties() == nullptr && inCreate) {
        const Collection properties = NewCollection();
        PX_REQUIRE(properties != nullptr, "GetPropertyCollection_CantCreateCollectionForItem", Collection {});
        SetCollectionDefaultAttributes(properties, kCollectionPersistenceMask, kCollectionNoAttributes);
        ioView->SetProperties(properties);
    }
    return ioView->GetProperties();
}

/// The buffer may be null.
OSStatus ReadProperty(
    PxView* inView, OSType inCreator, OSType inTag, UInt32 inBufferSize, UInt32* outSize, void* outBuffer)
{
    const Collection properties = GetPropertyCollection(inView, false);
    auto size = static_cast<SInt32>(std::min<UInt32>(inBufferSize, INT32_MAX));
    if (properties == nullptr || GetCollectionItem(properties, inCreator, inTag, &size, outBuffer) != noErr)
        return controlPropertyNotFoundErr;
    StoreIfWanted(outSize, size);
    return noErr;
}

OSStatus SetControlPropertyCore(ControlRef inControl, OSType inCreator, OSType inTag, UInt32 inSize, const void* inData)
{
    PX_REQUIRE_VIEW(view, inControl, "SetControlPropertyCore_InvalidControlPassed", kInvalidViewErr);
    PX_REQUIRE(inData != nullptr, "SetControlPropertyCore_NilPropertyDataPtrPassed", paramErr);
    const Collection properties = GetPropertyCollection(view, true);
    PX_REQUIRE(properties != nullptr, "SetControlPropertyCore_GetPropertyCollectionFailed", memFullErr);
    return AddCollectionItem(properties, inCreator, inTag, inSize, inData);
}

OSStatus GetControlPropertyCore(
    ControlRef inControl, OSType inCreator, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer)
{
    PX_REQUIRE_VIEW(view, inControl, "GetControlPropertyCore_InvalidControlPassed", kInvalidViewErr);
    PX_REQUIRE(outBuffer != nullptr, "GetControlPropertyCore_NilPropertyBufferPassed", paramErr);
    return ReadProperty(view, inCreator, inTag, inBufferSize, outActualSize, outBuffer);
}

OSStatus GetControlPropertySizeCore(ControlRef inControl, OSType inCreator, OSType inTag, UInt32* outSize)
{
    PX_REQUIRE_VIEW(view, inControl, "GetControlPropertySizeCore_InvalidControlHandlePassed", kInvalidViewErr);
    PX_REQUIRE(outSize != nullptr, "GetControlPropertySizeCore_NilSizePtrPassed", paramErr);
    return ReadProperty(view, inCreator, inTag, 0, outSize, nullptr);
}

OSStatus RemoveControlPropertyCore(ControlRef inControl, OSType inCreator, OSType inTag)
{
    PX_REQUIRE_VIEW(view, inControl, "RemoveControlPropertyCore_InvalidControlPassed", kInvalidViewErr);
    const Collection properties = GetPropertyCollection(view, false);
    if (properties == nullptr || RemoveCollectionItem(properties, inCreator, inTag) != noErr)
        return controlPropertyNotFoundErr;
    return noErr;
}

OSStatus GetControlPropertyAttributesCore(
    ControlRef inControl, OSType inCreator, OSType inTag, OptionBits* outAttributes)
{
    PX_REQUIRE_VIEW(view, inControl, "GetControlPropertyPersitence_InvalidControlPassed", kInvalidViewErr);
    PX_REQUIRE(outAttributes != nullptr, "GetControlPropertyPersitence_NilAttributesPassed", paramErr);
    const Collection properties = GetPropertyCollection(view, false);
    PX_REQUIRE(
        properties != nullptr, "GetControlPropertyPersistence_GetPropertyCollectionFailed", controlPropertyNotFoundErr);
    SInt32 attributes = 0;
    PX_TRY(TranslateStatus(GetCollectionItemInfo(properties, inCreator, inTag, nullptr, nullptr, &attributes)),
        "GetControlPropertyPersistence_GetCollectionItemInfoFailed");
    *outAttributes = TranslateCollectionAttributesToControlPropertyAttributes(attributes);
    return noErr;
}

OSStatus ChangeControlPropertyAttributesCore(
    ControlRef inControl, OSType inCreator, OSType inTag, OptionBits inSet, OptionBits inClear)
{
    PX_REQUIRE_VIEW(view, inControl, "SetControlPropertyPersistence_InvalidControlPassed", kInvalidViewErr);
    const Collection properties = GetPropertyCollection(view, false);
    PX_REQUIRE(
        properties != nullptr, "SetControlPropertyPersistence_GetPropertyCollectionFailed", controlPropertyNotFoundErr);
    const SInt32 changing = TranslateControlPropertyAttributesToCollectionAttributes(inSet | inClear);
    const SInt32 values = TranslateControlPropertyAttributesToCollectionAttributes(inSet & ~inClear);
    return PX_VERIFY(TranslateStatus(SetCollectionItemInfo(properties, inCreator, inTag, changing, values)),
        "SetControlPropertyPersistence_SetCollectionItemInfoFailed");
}

}

OSStatus SetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, UInt32 inSize, const void* inData)
try {
    PX_PROPAGATE(RefuseSystemCreator(inCreator, "SetControlProperty_RestrictedCreatorPassed"));
    return SetControlPropertyCore(inControl, inCreator, inTag, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus SetControlSystemProperty(ControlRef inControl, OSType inTag, UInt32 inSize, const void* inData)
try {
    return SetControlPropertyCore(inControl, kControlSystemCreator, inTag, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus GetControlProperty(
    ControlRef inControl, OSType inCreator, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer)
try {
    PX_PROPAGATE(RefuseSystemCreator(inCreator, "GetControlProperty_RestrictedCreatorPassed"));
    return GetControlPropertyCore(inControl, inCreator, inTag, inBufferSize, outActualSize, outBuffer);
}
PX_CATCH(memFullErr)

OSStatus GetControlSystemProperty(
    ControlRef inControl, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer)
try {
    return GetControlPropertyCore(inControl, kControlSystemCreator, inTag, inBufferSize, outActualSize, outBuffer);
}
PX_CATCH(memFullErr)

OSStatus GetControlPropertySize(ControlRef inControl, OSType inCreator, OSType inTag, UInt32* outSize)
try {
    PX_PROPAGATE(RefuseSystemCreator(inCreator, "GetControlPropertySize_RestrictedCreatorPassed"));
    return GetControlPropertySizeCore(inControl, inCreator, inTag, outSize);
}
PX_CATCH(memFullErr)

OSStatus GetControlSystemPropertySize(ControlRef inControl, OSType inTag, UInt32* outSize)
try {
    return GetControlPropertySizeCore(inControl, kControlSystemCreator, inTag, outSize);
}
PX_CATCH(memFullErr)

OSStatus RemoveControlProperty(ControlRef inControl, OSType inCreator, OSType inTag)
try {
    PX_PROPAGATE(RefuseSystemCreator(inCreator, "RemoveControlProperty_RestrictedCreatorPassed"));
    return RemoveControlPropertyCore(inControl, inCreator, inTag);
}
PX_CATCH(memFullErr)

OSStatus RemoveControlSystemProperty(ControlRef inControl, OSType inTag)
try {
    return RemoveControlPropertyCore(inControl, kControlSystemCreator, inTag);
}
PX_CATCH(memFullErr)

OSStatus GetControlPropertyAttributes(ControlRef inControl, OSType inCreator, OSType inTag, OptionBits* outAttributes)
try {
    PX_PROPAGATE(RefuseSystemCreator(inCreator, "GetControlPropertyAttributes_RestrictedCreatorPassed"));
    return GetControlPropertyAttributesCore(inControl, inCreator, inTag, outAttributes);
}
PX_CATCH(memFullErr)

OSStatus GetControlSystemPropertyAttributes(ControlRef inControl, OSType inTag, OptionBits* outAttributes)
try {
    return GetControlPropertyAttributesCore(inControl, kControlSystemCreator, inTag, outAttributes);
}
PX_CATCH(memFullErr)

OSStatus ChangeControlPropertyAttributes(
    ControlRef inControl, OSType inCreator, OSType inTag, OptionBits inSet, OptionBits inClear)
try {
    PX_PROPAGATE(RefuseSystemCreator(inCreator, "ChangeControlPropertyAttributes_RestrictedCreatorPassed"));
    return ChangeControlPropertyAttributesCore(inControl, inCreator, inTag, inSet, inClear);
}
PX_CATCH(memFullErr)

OSStatus ChangeControlSystemPropertyAttributes(ControlRef inControl, OSType inTag, OptionBits inSet, OptionBits inClear)
try {
    return ChangeControlPropertyAttributesCore(inControl, kControlSystemCreator, inTag, inSet, inClear);
}
PX_CATCH(memFullErr)
