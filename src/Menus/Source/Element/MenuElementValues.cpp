// The calls for row 0 of a menu element and for its common values.
#include "Menus/Source/Element/MenuElement.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Platform/OvDescriptors.h>
#include <Plexa/TypeCodes.h>

namespace {

struct RowKey {
    MenuElementRef element;
    KyIndex index;
    MenuElementKey key;

    template<typename T>
    OSStatus Get(OSType inType, T* outValue) const
    {
        return _MenuElementGetDataAtIndex(
            element, index, AsElementKey(key), inType, nullptr, sizeof(T), nullptr, outValue);
    }

    template<typename T>
    OSStatus Set(OSType inType, T inValue) const
    {
        return _MenuElementSetDataAtIndex(element, index, AsElementKey(key), inType, sizeof(T), &inValue);
    }

    OSStatus Remove() const
    {
        _MenuElementRemoveDataAtIndex(element, index, AsElementKey(key));
        return MenuElement::FromRef(element) != nullptr ? OSStatus { noErr } : paramErr;
    }

    template<typename T>
    OSStatus SetReference(OSType inType, T* inValue) const
    {
        return inValue != nullptr ? Set(inType, inValue) : Remove();
    }

    template<typename T>
    OSStatus CopyReference(OSType inType, T** outValue) const
    {
        T* value = nullptr;
        const OSStatus status = Get(inType, &value);
        *outValue = Retained(value).Leak();
        return status;
    }

    OSStatus SetString(KyStringRef inString) const
    {
        return IsNullOrEmpty(inString) ? Remove() : Set(typeKyStringRef, inString);
    }

    OSStatus CopyString(KyStringRef* outString) const
    {
        KyStringRef string = nullptr;
        const OSStatus status = Get(typeKyStringRef, &string);
        if (outString != nullptr)
            *outString = string != nullptr ? KyStringCreateCopy(nullptr, string) : nullptr;
        return status;
    }

    OSStatus CopyStringOrEmpty(KyStringRef* outString) const
    {
        const OSStatus status = CopyString(outString);
        if (status != elementKeyNotFoundErr)
            return status;
        *outString = Retained(KYSTR("")).Leak();
        return noErr;
    }
};

OSStatus NotImplemented(MenuElementRef inElement)
{
    return MenuElement::FromRef(inElement) != nullptr ? unimpErr : paramErr;
}

}

OSStatus _MenuElementGetData(MenuElementRef inElement, KyStringRef inKey, OSType inDesiredType, OSType* outType,
    ByteCount inBufferSize, ByteCount* outSize, void* outBuffer)
{
    return _MenuElementGetDataAtIndex(inElement, 0, inKey, inDesiredType, outType, inBufferSize, outSize, outBuffer);
}

OSStatus _MenuElementSetData(
    MenuElementRef inElement, KyStringRef inKey, OSType inType, ByteCount inSize, const void* inData)
{
    return _MenuElementSetDataAtIndex(inElement, 0, inKey, inType, inSize, inData);
}

OSStatus _MenuElementChangeBitfieldData(MenuElementRef inElement, KyStringRef inKey, UInt32 inSet, UInt32 inClear)
{
    return _MenuElementChangeBitfieldDataAtIndex(inElement, 0, inKey, inSet, inClear);
}

OSStatus _MenuElementRemoveData(MenuElementRef inElement, KyStringRef inKey)
{
    return _MenuElementRemoveDataAtIndex(inElement, 0, inKey);
}

OSStatus _MenuElementSetIdentifier(MenuElementRef inElement, KyIndex inIndex, KyStringRef inIdentifier)
{
    return RowKey { inElement, inIndex, kMenuElementKeyIdentifier }.SetString(inIdentifier);
}

OSStatus _MenuElementCopyIdentifier(MenuElementRef inElement, KyIndex inIndex, KyStringRef* outIdentifier)
{
    return RowKey { inElement, inIndex, kMenuElementKeyIdentifier }.CopyStringOrEmpty(outIdentifier);
}

OSStatus _MenuElementSetLabel(MenuElementRef inElement, KyIndex inIndex, KyStringRef inLabel)
{
    return RowKey { inElement, inIndex, kMenuElementKeyLabel }.SetString(inLabel);
}

OSStatus _MenuElementCopyLabel(MenuElementRef inElement, KyIndex inIndex, KyStringRef* outLabel)
{
    return RowKey { inElement, inIndex, kMenuElementKeyLabel }.CopyStringOrEmpty(outLabel);
}

OSStatus _MenuElementSetIcon(MenuElementRef inElement, KyIndex inIndex, IconRef inIcon)
{
    return RowKey { inElement, inIndex, kMenuElementKeyIcon }.SetReference(typeIconRef, inIcon);
}

OSStatus _MenuElementCopyIcon(MenuElementRef inElement, KyIndex inIndex, IconRef* outIcon)
{
    return RowKey { inElement, inIndex, kMenuElementKeyIcon }.CopyReference(typeIconRef, outIcon);
}

OSStatus _MenuElementSetImage(MenuElementRef inElement, KyIndex inIndex, DwImageRef inImage)
{
    return RowKey { inElement, inIndex, kMenuElementKeyImage }.SetReference(typeDwImageRef, inImage);
}

OSStatus _MenuElementCopyImage(MenuElementRef inElement, KyIndex inIndex, DwImageRef* outImage)
{
    return RowKey { inElement, inIndex, kMenuElementKeyImage }.CopyReference(typeDwImageRef, outImage);
}

OSStatus _MenuElementSetBounds(MenuElementRef inElement, KyIndex inIndex, const PxRect* inBounds)
{
    const RowKey bounds { inElement, inIndex, kMenuElementKeyBounds };
    return inBounds != nullptr ? bounds.Set(typePxRect, *inBounds) : bounds.Remove();
}

OSStatus _MenuElementGetBounds(MenuElementRef inElement, KyIndex inIndex, PxRect* outBounds)
{
    return RowKey { inElement, inIndex, kMenuElementKeyBounds }.Get(typePxRect, outBounds);
}

OSStatus _MenuElementSetHelpText(MenuElementRef inElement, KyIndex inIndex, KyStringRef inShort, KyStringRef inLong)
{
    PX_TRY((RowKey { inElement, inIndex, kMenuElementKeyShortHelpText }.SetString(inShort)),
        "exception_MenuElementSetHelpText_CouldntSetShortText");
    PX_TRY((RowKey { inElement, inIndex, kMenuElementKeyLongHelpText }.SetString(inLong)),
        "exception_MenuElementSetHelpText_CouldntSetLongText");
    return noErr;
}

OSStatus _MenuElementCopyHelpText(
    MenuElementRef inElement, KyIndex inIndex, KyStringRef* outShort, KyStringRef* outLong)
{
    PX_REQUIRE(outShort != nullptr || outLong != nullptr, "exception_MenuElementCopyHelpText_NoOutput", paramErr);
    const OSStatus shortStatus = RowKey { inElement, inIndex, kMenuElementKeyShortHelpText }.CopyString(outShort);
    const OSStatus longStatus = RowKey { inElement, inIndex, kMenuElementKeyLongHelpText }.CopyString(outLong);
    return longStatus == noErr ? longStatus : shortStatus;
}

OSStatus _MenuElementChangeAttributes(MenuElementRef inElement, KyIndex inIndex, UInt32 inSet, UInt32 inClear)
{
    return _MenuElementChangeBitfieldDataAtIndex(
        inElement, inIndex, AsElementKey(kMenuElementKeyAttributes), inSet, inClear);
}

OSStatus _MenuElementGetAttributes(MenuElementRef inElement, KyIndex inIndex, UInt32* outAttributes)
{
    return RowKey { inElement, inIndex, kMenuElementKeyAttributes }.Get(typeUInt32, outAttributes);
}

OSStatus _MenuElementSetCommandID(MenuElementRef inElement, KyIndex inIndex, MenuCommand inCommand)
{
    return RowKey { inElement, inIndex, kMenuElementKeyCommandID }.Set(typeMenuCommand, inCommand);
}

OSStatus _MenuElementGetCommandID(MenuElementRef inElement, KyIndex inIndex, MenuCommand* outCommand)
{
    return RowKey { inElement, inIndex, kMenuElementKeyCommandID }.Get(typeMenuCommand, outCommand);
}

OSStatus _MenuElementSetEnabled(MenuElementRef inElement, KyIndex inIndex, Boolean inEnabled)
{
    return RowKey { inElement, inIndex, kMenuElementKeyEnabled }.Set(typeBoolean, inEnabled);
}

Boolean _MenuElementIsEnabled(MenuElementRef inElement, KyIndex inIndex)
{
    Boolean enabled = MenuElement::FromRef(inElement) != nullptr;
    RowKey { inElement, inIndex, kMenuElementKeyEnabled }.Get(typeBoolean, &enabled);
    return enabled;
}

OSStatus _MenuElementCreateCopy(MenuElementRef inElement, ...)
{
    return NotImplemented(inElement);
}

OSStatus _MenuElementCreateDeepCopy(MenuElementRef inElement, ...)
{
    return NotImplemented(inElement);
}

OSStatus _MenuElementSetMultipleData(MenuElementRef inElement, ...)
{
    return NotImplemented(inElement);
}

OSStatus _MenuElementGetMultipleData(MenuElementRef inElement, ...)
{
    return NotImplemented(inElement);
}

OSStatus _MenuElementRemoveMultipleData(MenuElementRef inElement, ...)
{
    return NotImplemented(inElement);
}

OSStatus _MenuElementFlatten(MenuElementRef inElement, ...)
{
    return NotImplemented(inElement);
}

OSStatus _MenuElementUnflatten(MenuElementRef inElement, ...)
{
    return NotImplemented(inElement);
}
