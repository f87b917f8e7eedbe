// The rows of a menu element, or the client's callbacks that stand in for them. Indexes are checked by the caller.
#pragma once

#include "Menus/Source/Element/MenuElementRow.h"

class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    ~RowStore();

    OSStatus Initialize(MenuElementRef inElement, KyAllocatorRef inAllocator, const MenuElementCallBacks* inCallbacks);

    ItemCount GetCount() const { return fCount; }
    bool HasIndirect() const { return fHasIndirect; }
    bool HasRow(KyIndex inIndex) const { return inIndex >= 0 && static_cast<UInt64>(inIndex) < fCount; }
    bool CanInsertAt(KyIndex inIndex) const { return inIndex >= 0 && static_cast<UInt64>(inIndex) <= fCount; }
    bool HasRows(KyIndex inFirst, ItemCount inCount) const { return HasRow(inFirst) && inCount <= fCount - inFirst; }

    OSStatus InsertRows(KyIndex inIndex, ItemCount inCount);
    OSStatus DeleteRows(KyIndex inFirst, ItemCount inCount);

    /// The rows of the destination are there already.
    OSStatus CopyRows(KyIndex inFirst, ItemCount inCount, RowStore& ioDestination, KyIndex inAt, bool inDeep);
    OSStatus CopyElementAtIndex(KyIndex inIndex, MenuElementRef* outElement);

    OSStatus GetData(KyIndex inIndex, KyStringRef inKey, const MenuElementRead& inRead);
    OSStatus SetData(KyIndex inIndex, KyStringRef inKey, const MenuElementValue& inValue, OptionBits inCopyMode);
    OSStatus ChangeBitfieldData(KyIndex inIndex, KyStringRef inKey, UInt32 inSet, UInt32 inClear);
    OSStatus RemoveData(KyIndex inIndex, KyStringRef inKey);
    OSStatus ApplyFunction(KyIndex inIndex, KyIndex inCallerIndex, OptionBits inOptions,
        MenuElementApplierProc inApplier, void* inApplierRefcon);

private:
    static constexpr KyIndex kNoCallbacks = -1;

    template<typename Callback, typename... Arguments>
    OSStatus Call(Callback& ioSlot, Arguments... inArguments);
    KyStringRef KeyForCallback(KyStringRef inKey) const;

    /// Null for a row that was never written.
    MenuElementRow* FindRow(KyIndex inIndex) { return inIndex < std::ssize(fRows) ? fRows[inIndex].get() : nullptr; }
    MenuElementRow& NeedRow(KyIndex inIndex);

    ItemCount fCount = 0;
    Ref<KyAllocatorRef> fAllocator;
    bool fHasIndirect = false;
    MenuElementCallBacks fCallbacks {};
    const void* fCbRefcon = nullptr;
    MenuElementRef fElement = nullptr;
    std::vector<std::unique_ptr<MenuElementRow>> fRows; ///< May be shorter than the count.
};
