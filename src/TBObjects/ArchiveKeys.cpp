// How the values of typed keys are stored.

#include "TBObjects/ArchiveKeys.h"

#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"
#include "ToolboxUtils/Data/StringUtilities.h"

namespace Archiving {

namespace {

constexpr const char* kRectangleForm = "{{%f, %f}, {%f, %f}}";
constexpr const char* kLegacyRectangleForm = "{ %d, %d, %d, %d }";
constexpr const char* kColorForm = "{ %d, %d, %d }";

template<typename... Fields>
OSStatus EncodeText(PxArchiveRef inArchive, KyStringRef inKey, const char* inForm, Fields... inFields)
{
    const auto text = FormatString(MakeString(inForm), inFields...);
    return text != nullptr ? PxArchiveEncodeKyType(inArchive, inKey, text) : OSStatus { kybaseUnknownErr };
}

/// Reads a reference, if `inIsWanted` finds it to be of the right kind.
template<typename Reference>
OSStatus DecodeReference(PxArchiveRef inArchive, KyStringRef inKey, Ref<Reference>& outValue, auto inIsWanted)
{
    Ref<KyTypeRef> value;
    PX_PROPAGATE(PxArchiveCopyDecodedKyType(inArchive, inKey, value.Out()));
    if (!inIsWanted(value))
        return pxArchiveKeyNotAvailableErr;
    outValue = Adopted(static_cast<Reference>(const_cast<void*>(value.Leak())));
    return noErr;
}

// Not PxObject::Find: an object that the archive names from inside itself is still being built.
bool IsObject(KyTypeRef inValue)
{
    return KyGetTypeID(inValue) == PxObject::GetTypeID();
}

}

bool Cursor::Note(OSStatus inStatus, const char* inLabel)
{
    if (fStatus == noErr)
        fStatus = CheckStatus(inStatus, fReportText, __FILE__, __LINE__, inLabel);
    return fStatus == noErr;
}

OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, bool inValue)
{
    return PxArchiveEncodeBoolean(inArchive, inKey, inValue);
}

OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, const PxRect& inValue)
{
    return EncodeText(
        inArchive, inKey, kRectangleForm, inValue.origin.x, inValue.origin.y, inValue.size.width, inValue.size.height);
}

OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, const Rect& inValue)
{
    return EncodeText(inArchive, inKey, kLegacyRectangleForm, inValue.top, inValue.left, inValue.bottom, inValue.right);
}

OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, const RGBColor& inValue)
{
    return EncodeText(inArchive, inKey, kColorForm, inValue.red, inValue.green, inValue.blue);
}

OSStatus Encode(PxArchiveRef inArchive, KyStringRef inKey, KyTypeRef inValue)
{
    return inValue != nullptr ? PxArchiveEncodeKyType(inArchive, inKey, inValue) : noErr;
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, bool& outValue)
{
    Boolean value = false;
    PX_PROPAGATE(PxArchiveDecodeBoolean(inArchive, inKey, &value));
    outValue = value;
    return noErr;
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, PxRect& ioValue)
{
    Ref<KyStringRef> text;
    PX_PROPAGATE(Decode(inArchive, inKey, text));
    ScanString(text, kRectangleForm, &ioValue.origin.x, &ioValue.origin.y, &ioValue.size.width, &ioValue.size.height);
    return noErr;
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Rect& ioValue)
{
    Ref<KyStringRef> text;
    PX_PROPAGATE(Decode(inArchive, inKey, text));
    int top = ioValue.top, left = ioValue.left, bottom = ioValue.bottom, right = ioValue.right;
    ScanString(text, kLegacyRectangleForm, &top, &left, &bottom, &right);
    ioValue = { SInt16(top), SInt16(left), SInt16(bottom), SInt16(right) };
    return noErr;
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, RGBColor& ioValue)
{
    Ref<KyStringRef> text;
    PX_PROPAGATE(Decode(inArchive, inKey, text));
    int red = ioValue.red, green = ioValue.green, blue = ioValue.blue;
    ScanString(text, kColorForm, &red, &green, &blue);
    ioValue = { UInt16(red), UInt16(green), UInt16(blue) };
    return noErr;
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyTypeRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, [](KyTypeRef) { return true; });
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyStringRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, KyCast<KyStringRef>);
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyDataRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, KyCast<KyDataRef>);
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyArrayRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, KyCast<KyArrayRef>);
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<KyDictionaryRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, KyCast<KyDictionaryRef>);
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<PxObjectRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, IsObject);
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<ControlRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, IsObject);
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<MenuRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, IsObject);
}

OSStatus Decode(PxArchiveRef inArchive, KyStringRef inKey, Ref<WindowRef>& outValue)
{
    return DecodeReference(inArchive, inKey, outValue, IsObject);
}

}
