// Reading, writing and listing the values of a row.
#include "Menus/Source/Element/MenuElementRow.h"

#include "Events/EventsCore/ParameterConversion.h"
#include "Support/Report.h"

#include <Platform/OvDescriptors.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Private/PxTypePrivate.h>
#include <Plexa/TypeCodes.h>

#include <cstring>

namespace {

constexpr OSType kPointerFieldTypes[] = { typeMenuElementRef, typeKyStringRef, typeKyStringRef, typeIconRef };

bool IsPointerField(MenuElementKey inKey)
{
    return inKey >= kMenuElementKeyIndirect && inKey <= kMenuElementKeyIcon;
}

size_t PointerField(MenuElementKey inKey)
{
    return inKey - kMenuElementKeyIndirect;
}

const void* PointerAt(const void* inBytes)
{
    const void* pointer;
    std::memcpy(&pointer, inBytes, sizeof(pointer));
    return pointer;
}

bool HasRoom(const MenuElementRead& inRead, ByteCount inSize)
{
    return inRead.bufferSize == 0 || inRead.bufferSize >= inSize;
}

OSStatus GetUInt32Data(const MenuElementRead& inRead, OSType inType, UInt32 inValue)
{
    PX_REQUIRE(inRead.desiredType == inType, "exception_GetUInt32Data_WrongType", kDataSizeMismatchErr);
    PX_REQUIRE(HasRoom(inRead, sizeof(inValue)), "exception_GetUInt32Data_WrongSize", errOvWrongDataType);
    return inRead.Deliver(inType, sizeof(inValue), &inValue);
}

template<typename T>
OSStatus SetField(T& outField, OSType inType, const MenuElementValue& inValue)
{
    PX_REQUIRE(inValue.type == inType, "exception_SetData_WrongType", errOvWrongDataType);
    PX_REQUIRE(inValue.size == sizeof(T), "exception_SetData_WrongSize", kDataSizeMismatchErr);
    std::memcpy(&outField, inValue.data, sizeof(T));
    return noErr;
}

OSStatus SetPtrData(MenuElementData& ioField, OSType inType, const MenuElementValue& inValue, OptionBits inCopyMode)
{
    PX_REQUIRE(inValue.type == inType, "exception_SetPtrData_WrongType", errOvWrongDataType);
    PX_REQUIRE(inValue.size == sizeof(void*), "exception_SetPtrData_WrongSize", kDataSizeMismatchErr);
    if (PointerAt(inValue.data) == nullptr)
        ioField.Clear();
    else if (PointerAt(inValue.data) != PointerAt(ioField.Bytes()))
        return ioField.Set(inValue, inCopyMode);
    return noErr;
}

}

OSStatus MenuElementRead::Deliver(OSType inType, ByteCount inSize, const void* inData) const
{
    const ByteCount count = bufferSize < inSize ? bufferSize : inSize;
    if (outType != nullptr)
        *outType = inType;
    if (outSize != nullptr)
        *outSize = bufferSize != 0 ? count : inSize;
    if (buffer != nullptr && count != 0)
        std::memcpy(buffer, inData, count);
    return noErr;
}

OSStatus MenuElementRead::DeliverPointer(OSType inType, const void* inPointer) const
{
    PX_REQUIRE(desiredType == inType, "exception_GetPtrData_WrongType", kDataSizeMismatchErr);
    PX_REQUIRE(HasRoom(*this, sizeof(inPointer)), "exception_GetPtrData_WrongSize", errOvWrongDataType);
    return inPointer != nullptr ? Deliver(inType, sizeof(inPointer), &inPointer) : elementKeyNotFoundErr;
}

MenuElementData::~MenuElementData()
{
    if (fType != 0 && fSize != 0)
        _PxTypeRelease(fType, fSize, Bytes());
}

void MenuElementData::Swap(MenuElementData& ioOther)
{
    std::swap(fType, ioOther.fType);
    std::swap(fSize, ioOther.fSize);
    std::swap(fData, ioOther.fData);
    fBlock.swap(ioOther.fBlock);
}

OSStatus MenuElementData::Get(const MenuElementRead& inRead) const
{
    const MenuElementValue value = Value();
    if (inRead.desiredType == fType || inRead.desiredType == typeWildCard)
        return inRead.Deliver(fType, fSize, value.data);
    PX_TRY(ConvertParameter({ fType, fSize, value.data }, inRead.desiredType,
               { inRead.outType, inRead.outSize, inRead.bufferSize, inRead.buffer }),
        "exception_GetData_CoercionFailed");
    if (inRead.outSize != nullptr && inRead.bufferSize != 0)
        *inRead.outSize = std::min(*inRead.outSize, inRead.bufferSize);
    return noErr;
}

OSStatus MenuElementData::Set(const MenuElementValue& inValue, OptionBits inCopyMode)
{
    const bool copies = (inCopyMode & kMenuElementCopyData) != 0;
    if (!copies && inValue.type == fType && inValue.size == fSize
        && (fSize == 0 || std::memcmp(inValue.data, Bytes(), fSize) == 0))
        return noErr;

    MenuElementData fresh;
    fresh.fSize = inValue.size;
    if (inValue.size > kInlineSize)
        fresh.fBlock = std::make_unique<UInt8[]>(inValue.size);
    if (inValue.size != 0) {
        std::memcpy(fresh.Bytes(), inValue.data, inValue.size);
        if (!copies)
            PX_PROPAGATE(_PxTypeRetain(inValue.type, inValue.size, fresh.Bytes()));
        else if (inCopyMode & kMenuElementDeepFlag)
            PX_PROPAGATE(_PxTypeCreateDeepCopy(inValue.type, inValue.size, fresh.Bytes()));
        else
            PX_PROPAGATE(_PxTypeCreateCopy(inValue.type, inValue.size, fresh.Bytes()));
    }
    fresh.fType = inValue.type;
    Swap(fresh);
    return noErr;
}

MenuElementData* MenuElementRow::FindValue(KyStringRef inKey)
{
    const MenuElementKey number = GetNumericKey(inKey);
    for (size_t slot = 0; number != kMenuElementKeyNone && slot < kSlotCount; ++slot) {
        if (fTags[slot] == number)
            return &fSlots[slot];
    }
    for (StoredValue& stored : fDataStore) {
        if (stored.number == number && (number != kMenuElementKeyNone || KyEqual(stored.name, inKey)))
            return &stored.data;
    }
    return nullptr;
}

MenuElementData MenuElementRow::TakeValue(KyStringRef inKey)
{
    MenuElementData* place = FindValue(inKey);
    if (place == nullptr)
        return {};
    MenuElementData value = std::move(*place);
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        if (place == &fSlots[slot])
            fTags[slot] = kMenuElementKeyNone;
    }
    std::erase_if(fDataStore, [](const StoredValue& inStored) { return inStored.data.IsEmpty(); });
    return value;
}

OSStatus MenuElementRow::UpdateData(KyStringRef inKey, const MenuElementValue& inValue, OptionBits inCopyMode)
{
    if (MenuElementData* place = FindValue(inKey))
        return place->Set(inValue, inCopyMode);

    MenuElementData value;
    PX_PROPAGATE(value.Set(inValue, inCopyMode));
    const MenuElementKey number = GetNumericKey(inKey);
    const bool fitsSlot = number != kMenuElementKeyNone && inValue.size <= MenuElementData::kInlineSize;
    for (size_t slot = 0; fitsSlot && slot < kSlotCount; ++slot) {
        if (fTags[slot] == kMenuElementKeyNone) {
            fTags[slot] = number;
            fSlots[slot] = std::move(value);
            return noErr;
        }
    }
    const KyStringRef name = number == kMenuElementKeyNone ? KyStringCreateCopy(nullptr, inKey) : nullptr;
    fDataStore.push_back({ number, Adopted(name), std::move(value) });
    return noErr;
}

OSStatus MenuElementRow::GetData(KyStringRef inKey, const MenuElementRead& inRead)
{
    const MenuElementKey number = GetNumericKey(inKey);
    if (IsPointerField(number)) {
        const size_t field = PointerField(number);
        return inRead.DeliverPointer(kPointerFieldTypes[field], PointerAt(fPointers[field].Bytes()));
    }
    switch (number) {
    case kMenuElementKeyAttributes: return GetUInt32Data(inRead, typeUInt32, fAttributes);
    case kMenuElementKeyCommandID: return GetUInt32Data(inRead, typeMenuCommand, fCommandID);
    case kMenuElementKeyBounds:
        PX_REQUIRE(inRead.desiredType == typePxRect, "exception_GetData_WrongType", errOvWrongDataType);
        PX_REQUIRE(HasRoom(inRead, sizeof(fBounds)), "exception_GetData_WrongSize", errOvWrongDataType);
        return DwRectIsNull(fBounds) ? elementKeyNotFoundErr : inRead.Deliver(typePxRect, sizeof(fBounds), &fBounds);
    case kMenuElementKeyEnabled:
        PX_REQUIRE(inRead.desiredType == typeBoolean, "exception_GetData_WrongType", errOvWrongDataType);
        return inRead.Deliver(typeBoolean, sizeof(fEnabled), &fEnabled);
    default:
        const MenuElementData* value = FindValue(inKey);
        return value != nullptr ? value->Get(inRead) : elementKeyNotFoundErr;
    }
}

OSStatus MenuElementRow::SetData(KyStringRef inKey, const MenuElementValue& inValue, OptionBits inCopyMode)
{
    const MenuElementKey number = GetNumericKey(inKey);
    if (IsPointerField(number)) {
        const size_t field = PointerField(number);
        return SetPtrData(fPointers[field], kPointerFieldTypes[field], inValue, inCopyMode);
    }
    switch (number) {
    case kMenuElementKeyAttributes: return SetField(fAttributes, typeUInt32, inValue);
    case kMenuElementKeyCommandID: return SetField(fCommandID, typeMenuCommand, inValue);
    case kMenuElementKeyBounds: return SetField(fBounds, typePxRect, inValue);
    case kMenuElementKeyEnabled: return SetField(fEnabled, typeBoolean, inValue);
    default: return UpdateData(inKey, inValue, inCopyMode);
    }
}

OSStatus MenuElementRow::ChangeBitfieldData(KyStringRef inKey, UInt32 inSet, UInt32 inClear)
{
    void* place = &fAttributes;
    if (GetNumericKey(inKey) != kMenuElementKeyAttributes) {
        MenuElementData* value = FindValue(inKey);
        if (value == nullptr)
            return elementKeyNotFoundErr;
        PX_REQUIRE(value->Value().size == sizeof(UInt32), "exception_MenuElementChangeBitfieldData_WrongDataSize",
            kDataSizeMismatchErr);
        place = value->Bytes();
    }
    UInt32 bits;
    std::memcpy(&bits, place, sizeof(bits));
    bits = (bits & ~inClear) | inSet;
    std::memcpy(place, &bits, sizeof(bits));
    return noErr;
}

void MenuElementRow::RemoveData(KyStringRef inKey)
{
    const MenuElementKey number = GetNumericKey(inKey);
    if (IsPointerField(number))
        return fPointers[PointerField(number)].Clear();
    switch (number) {
    case kMenuElementKeyAttributes: fAttributes = 0; break;
    case kMenuElementKeyCommandID: fCommandID = 0; break;
    case kMenuElementKeyBounds: fBounds = DwRectNull; break;
    case kMenuElementKeyEnabled: fEnabled = true; break;
    default: TakeValue(inKey);
    }
}

std::vector<MenuElementRow::KeyedValue> MenuElementRow::ListValues() const
{
    std::vector<KeyedValue> values;
    const auto add = [&](KyStringRef inKey, const MenuElementValue& inValue) {
        const auto* bytes = static_cast<const UInt8*>(inValue.data);
        const KyStringRef name = _MenuElementGetExternalKeyName(inKey);
        if (inValue.type != 0 && name != nullptr)
            values.push_back({ Retained(name), inValue.type, { bytes, bytes + inValue.size } });
    };
    for (const MenuElementKey key : { kMenuElementKeyIdentifier, kMenuElementKeyLabel, kMenuElementKeyIcon })
        add(AsElementKey(key), fPointers[PointerField(key)].Value());
    if (fAttributes != 0)
        add(AsElementKey(kMenuElementKeyAttributes), { typeUInt32, sizeof(fAttributes), &fAttributes });
    if (fCommandID != 0)
        add(AsElementKey(kMenuElementKeyCommandID), { typeMenuCommand, sizeof(fCommandID), &fCommandID });
    if (!DwRectIsNull(fBounds))
        add(AsElementKey(kMenuElementKeyBounds), { typePxRect, sizeof(fBounds), &fBounds });
    if (!fEnabled)
        add(AsElementKey(kMenuElementKeyEnabled), { typeBoolean, sizeof(fEnabled), &fEnabled });
    add(AsElementKey(kMenuElementKeyIndirect), fPointers[PointerField(kMenuElementKeyIndirect)].Value());
    for (size_t slot = 0; slot < kSlotCount; ++slot)
        add(AsElementKey(fTags[slot]), fSlots[slot].Value());
    for (const StoredValue& stored : fDataStore)
        add(stored.name != nullptr ? stored.name.Get() : AsElementKey(stored.number), stored.data.Value());
    return values;
}
