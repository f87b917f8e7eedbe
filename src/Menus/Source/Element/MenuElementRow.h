// One row of a menu element, and the typed values that it owns. Keys are normalized.
#pragma once

#include "Menus/Source/Element/MenuElementInterface.h"
#include "Support/Ref.h"

#include <array>
#include <memory>
#include <vector>

/// What a read asks for and where the answer goes. The pointers may be null.
struct MenuElementRead {
    OSType desiredType;
    OSType* outType;
    ByteCount bufferSize;
    ByteCount* outSize;
    void* buffer;

    /// Copies as much as fits.
    OSStatus Deliver(OSType inType, ByteCount inSize, const void* inData) const;
    OSStatus DeliverPointer(OSType inType, const void* inPointer) const;
};

struct MenuElementValue {
    OSType type;
    ByteCount size;
    const void* data;
};

/// A value that is released, as its type asks, when this goes.
class MenuElementData {
public:
    static constexpr ByteCount kInlineSize = sizeof(void*);

    MenuElementData() = default;
    MenuElementData(MenuElementData&& inOther) noexcept { Swap(inOther); }
    ~MenuElementData();

    // The old value leaves with the other object: releasing it can run code that changes the store.
    MenuElementData& operator=(MenuElementData&& inOther) noexcept
    {
        Swap(inOther);
        return *this;
    }

    OSStatus Get(const MenuElementRead& inRead) const;
    OSStatus Set(const MenuElementValue& inValue, OptionBits inCopyMode);
    void Clear() { const MenuElementData old = std::move(*this); }

    bool IsEmpty() const { return fType == 0; }
    MenuElementValue Value() const { return { fType, fSize, fBlock != nullptr ? fBlock.get() : fData }; }
    UInt8* Bytes() { return fBlock != nullptr ? fBlock.get() : fData; }

private:
    void Swap(MenuElementData& ioOther);

    OSType fType = 0;
    ByteCount fSize = 0;
    alignas(void*) UInt8 fData[kInlineSize] {};
    std::unique_ptr<UInt8[]> fBlock;
};

class MenuElementRow {
public:
    struct KeyedValue {
        Ref<KyStringRef> key; ///< The external name.
        OSType type;
        std::vector<UInt8> bytes;
    };

    OSStatus GetData(KyStringRef inKey, const MenuElementRead& inRead);
    OSStatus SetData(KyStringRef inKey, const MenuElementValue& inValue, OptionBits inCopyMode);
    OSStatus ChangeBitfieldData(KyStringRef inKey, UInt32 inSet, UInt32 inClear);
    void RemoveData(KyStringRef inKey);

    /// What an applier is shown, in order. References among the values are borrowed.
    std::vector<KeyedValue> ListValues() const;

private:
    static constexpr size_t kPointerFieldCount = kMenuElementKeyIcon - kMenuElementKeyIndirect + 1;
    static constexpr size_t kSlotCount = 4;

    struct StoredValue {
        MenuElementKey number;
        Ref<KyStringRef> name; ///< For a key without a number.
        MenuElementData data;
    };

    MenuElementData* FindValue(KyStringRef inKey);
    OSStatus UpdateData(KyStringRef inKey, const MenuElementValue& inValue, OptionBits inCopyMode);
    MenuElementData TakeValue(KyStringRef inKey);

    std::array<MenuElementData, kPointerFieldCount> fPointers; ///< The link, identifier, label and icon.
    UInt32 fAttributes = 0;
    MenuCommand fCommandID = 0;
    DwRect fBounds = DwRectNull;
    Boolean fEnabled = true;
    MenuElementKey fTags[kSlotCount] {};
    MenuElementData fSlots[kSlotCount];
    std::vector<StoredValue> fDataStore;
};
