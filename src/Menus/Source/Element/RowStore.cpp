// The operations on the rows of a menu element.
#include "Menus/Source/Element/RowStore.h"

#include "Menus/Source/Element/MenuElement.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/TypeCodes.h>

#include <algorithm>

namespace {

bool IsCallbackKey(KyStringRef inKey)
{
    return inKey == AsElementKey(kMenuElementKeyCallbackID) || inKey == AsElementKey(kMenuElementKeyCallbackRefcon);
}

bool IsWritableKey(KyStringRef inKey)
{
    return inKey != nullptr && !IsCallbackKey(inKey);
}

struct RowCopy {
    RowStore& destination;
    KyIndex shift;
    OptionBits copyMode;
};

OSStatus CopyValue(
    KyIndex inIndex, OptionBits, KyStringRef inKey, OSType inType, ByteCount inSize, const void* inData, void* inCopy)
{
    const auto& copy = *static_cast<RowCopy*>(inCopy);
    return copy.destination.SetData(
        inIndex + copy.shift, GetNormalizedKey(inKey), { inType, inSize, inData }, copy.copyMode);
}

}

// The slot is empty meanwhile, so that a callback can ask for the built-in behaviour.
template<typename Callback, typename... Arguments>
OSStatus RowStore::Call(Callback& ioSlot, Arguments... inArguments)
{
    const Callback callback = ioSlot;
    const ScopedValue<Callback> cleared(ioSlot, nullptr);
    return callback(inArguments..., fCbRefcon);
}

KyStringRef RowStore::KeyForCallback(KyStringRef inKey) const
{
    return fCallbacks.options & kMenuElementCallBacksTakeNumericKeys ? inKey : _MenuElementGetExternalKeyName(inKey);
}

OSStatus RowStore::Initialize(
    MenuElementRef inElement, KyAllocatorRef inAllocator, const MenuElementCallBacks* inCallbacks)
{
    fElement = inElement;
    fAllocator = Retained(inAllocator);
    fCallbacks.version = kNoCallbacks;
    if (inCallbacks == nullptr)
        return noErr;
    fCbRefcon = inCallbacks->refcon;
    if (inCallbacks->init != nullptr)
        PX_PROPAGATE(inCallbacks->init(inAllocator, inElement, &fCbRefcon));
    fCallbacks = *inCallbacks;
    return noErr;
}

RowStore::~RowStore()
{
    if (fCallbacks.dispose != nullptr)
        fCallbacks.dispose(fAllocator, fElement, fCbRefcon);
}

MenuElementRow& RowStore::NeedRow(KyIndex inIndex)
{
    if (inIndex >= std::ssize(fRows))
        fRows.resize(static_cast<size_t>(inIndex) + 1);
    if (fRows[inIndex] == nullptr)
        fRows[inIndex] = std::make_unique<MenuElementRow>();
    return *fRows[inIndex];
}

OSStatus RowStore::InsertRows(KyIndex inIndex, ItemCount inCount)
{
    const ItemCount oldCount = fCount;
    if (fCallbacks.insertRows != nullptr) {
        PX_TRY(Call(fCallbacks.insertRows, fAllocator.Get(), fElement, inIndex, inCount),
            "exception_InsertRows_CouldntInsert");
    } else {
        // The rows are made before they are counted: a store that cannot make them keeps its count, and a new row
        // takes its text, attributes and command without asking for memory.
        std::vector<std::unique_ptr<MenuElementRow>> rows(inCount);
        for (auto& row : rows)
            row = std::make_unique<MenuElementRow>();
        if (inIndex > std::ssize(fRows))
            fRows.resize(static_cast<size_t>(inIndex));
        fRows.insert(
            fRows.begin() + inIndex, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    fCount = oldCount + inCount;
    NeedRow(0);
    return noErr;
}

OSStatus RowStore::DeleteRows(KyIndex inFirst, ItemCount inCount)
{
    const ItemCount oldCount = fCount;
    // The values go last: releasing one can run code that looks at this store.
    std::vector<std::unique_ptr<MenuElementRow>> removed;
    OSStatus status = noErr;
    if (fCallbacks.deleteRows != nullptr) {
        PX_PROPAGATE(Call(fCallbacks.deleteRows, fAllocator.Get(), fElement, inFirst, inCount));
    } else {
        if (inCount == fCount && fCallbacks.removeRowData != nullptr)
            fRows.resize(fCount);
        const auto end = std::min<KyIndex>(inFirst + static_cast<KyIndex>(inCount), static_cast<KyIndex>(fRows.size()));
        // Room made first: a row moved out and not kept would lose its values.
        removed.reserve(static_cast<size_t>(std::max<KyIndex>(end - inFirst, 0)));
        for (KyIndex index = inFirst; index < end; ++index) {
            removed.push_back(std::move(fRows[index]));
            // Every row that goes is told of, so that none leaves the client's data behind; the first refusal is
            // the answer.
            if (fCallbacks.removeRowData != nullptr) {
                const OSStatus told = Call(fCallbacks.removeRowData, fAllocator.Get(), fElement, index);
                status = status != noErr ? status : told;
            }
        }
        if (inFirst < end)
            fRows.erase(fRows.begin() + inFirst, fRows.begin() + end);
    }
    fCount = oldCount - inCount;
    if (fCount == 0)
        fHasIndirect = false;
    else
        NeedRow(0);
    return status;
}

OSStatus RowStore::CopyRows(KyIndex inFirst, ItemCount inCount, RowStore& ioDestination, KyIndex inAt, bool inDeep)
{
    if (fCallbacks.copyRowData != nullptr) {
        return Call(fCallbacks.copyRowData, fAllocator.Get(), fElement, inFirst, inCount, ioDestination.fElement, inAt,
            static_cast<Boolean>(inDeep));
    }
    constexpr OptionBits kApplyToCopy = 'copy';
    RowCopy copy { ioDestination, inAt - inFirst, inDeep ? kMenuElementDeepCopyData : kMenuElementCopyData };
    return _MenuElementApplyFunction(fElement, inFirst, inCount, kApplyToCopy, CopyValue, &copy);
}

OSStatus RowStore::CopyElementAtIndex(KyIndex inIndex, MenuElementRef* outElement)
{
    Ref<MenuElementRef> element;
    const MenuElementCallBacks* callbacks = fCallbacks.version != kNoCallbacks ? &fCallbacks : nullptr;
    PX_TRY(_MenuElementCreate(fAllocator, nullptr, callbacks, element.Out()),
        "exception_CopyElementAtIndex_CouldntCreateElement");
    RowStore* holder = nullptr;
    if (FindRow(inIndex) != nullptr) {
        holder = &MenuElement::FromRef(element)->Store();
        holder->NeedRow(0);
        holder->fRows[0] = std::move(fRows[inIndex]);
        holder->fHasIndirect = fHasIndirect;
    }
    // Until the row's link to its element is stored, a failure, answered or thrown, gives the row back.
    ScopeExit giveBack([&] {
        if (holder != nullptr)
            fRows[inIndex] = std::move(holder->fRows[0]);
    });
    if (fCallbacks.moveRowData != nullptr) {
        PX_TRY(Call(fCallbacks.moveRowData, fAllocator.Get(), fElement, inIndex, element.Get(), KyIndex {}),
            "exception_CopyElementAtIndex_CouldntMoveCallbackData");
    }
    const MenuElementRef link = element;
    PX_PROPAGATE(SetData(inIndex, AsElementKey(kMenuElementKeyIndirect), { typeMenuElementRef, sizeof(link), &link },
        kMenuElementRetainData));
    giveBack.Dismiss();
    *outElement = element.Leak();
    return noErr;
}

OSStatus RowStore::GetData(KyIndex inIndex, KyStringRef inKey, const MenuElementRead& inRead)
{
    if (IsCallbackKey(inKey)) {
        PX_REQUIRE(fCallbacks.version != kNoCallbacks, "exception_GetData_NoCallbacks", elementKeyNotFoundErr);
        PX_REQUIRE(inIndex == 0, "exception_GetData_CallbackKeysForRowZeroOnly", elementKeyNotFoundErr);
        if (GetNumericKey(inKey) == kMenuElementKeyCallbackID)
            return inRead.DeliverPointer(typeKyStringRef, fCallbacks.identifier);
        return inRead.DeliverPointer(typePtr, fCbRefcon);
    }
    if (fCallbacks.get != nullptr) {
        return Call(fCallbacks.get, fElement, inIndex, KeyForCallback(inKey), inRead.desiredType, inRead.outType,
            inRead.bufferSize, inRead.outSize, inRead.buffer);
    }
    MenuElementRow* row = FindRow(inIndex);
    return row != nullptr && inKey != nullptr ? row->GetData(inKey, inRead) : elementKeyNotFoundErr;
}

OSStatus RowStore::SetData(KyIndex inIndex, KyStringRef inKey, const MenuElementValue& inValue, OptionBits inCopyMode)
{
    if (GetNumericKey(inKey) == kMenuElementKeyIndirect)
        fHasIndirect = true;
    if (!IsWritableKey(inKey))
        return paramErr;
    if (fCallbacks.set == nullptr)
        return NeedRow(inIndex).SetData(inKey, inValue, inCopyMode);
    return Call(fCallbacks.set, fAllocator.Get(), fElement, inIndex, KeyForCallback(inKey), inValue.type, inValue.size,
        inValue.data, inCopyMode);
}

OSStatus RowStore::ChangeBitfieldData(KyIndex inIndex, KyStringRef inKey, UInt32 inSet, UInt32 inClear)
{
    if (!IsWritableKey(inKey))
        return paramErr;
    if (fCallbacks.changeBitfield == nullptr)
        return NeedRow(inIndex).ChangeBitfieldData(inKey, inSet, inClear);
    return Call(fCallbacks.changeBitfield, fAllocator.Get(), fElement, inIndex, KeyForCallback(inKey), inSet, inClear);
}

OSStatus RowStore::RemoveData(KyIndex inIndex, KyStringRef inKey)
{
    if (!IsWritableKey(inKey))
        return paramErr;
    if (fCallbacks.remove != nullptr)
        return Call(fCallbacks.remove, fAllocator.Get(), fElement, inIndex, KeyForCallback(inKey));
    NeedRow(inIndex).RemoveData(inKey);
    return noErr;
}

OSStatus RowStore::ApplyFunction(KyIndex inIndex, KyIndex inCallerIndex, OptionBits inOptions,
    MenuElementApplierProc inApplier, void* inApplierRefcon)
{
    if (fCallbacks.apply != nullptr)
        return Call(fCallbacks.apply, fElement, inIndex, inCallerIndex, inOptions, inApplier, inApplierRefcon);
    const MenuElementRow* row = FindRow(inIndex);
    if (row == nullptr)
        return noErr;
    for (const auto& [key, type, bytes] : row->ListValues()) {
        const auto size = static_cast<ByteCount>(bytes.size());
        PX_TRY(inApplier(inCallerIndex, inOptions, key, type, size, bytes.data(), inApplierRefcon),
            "exception_MenuElementApplyFunction_ApplierReturnedError");
    }
    return noErr;
}
