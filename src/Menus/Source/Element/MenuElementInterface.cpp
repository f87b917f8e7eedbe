// The calls on a menu element: they check their arguments, follow links and leave the work to the store.
#include "Events/EventParameters.h"
#include "Menus/Source/Element/MenuElement.h"
#include "Support/Report.h"

#include <Plexa/PxObject.h>

#define REQUIRE_ELEMENT(name, call)                                                                                    \
    MenuElement* name = MenuElement::FromRef(inElement);                                                               \
    PX_REQUIRE(name != nullptr, "exception_MenuElement" call "_InvalidElement", paramErr)

// Declares `store`; the arguments are those of ResolveStore.
#define REQUIRE_STORE(call, ...)                                                                                       \
    REQUIRE_ELEMENT(element, call);                                                                                    \
    RowStore* store = element->ResolveStore(__VA_ARGS__);                                                              \
    PX_REQUIRE(store != nullptr, "exception_MenuElement" call "_CouldntResolveElement", paramErr)

// Declares `store` and the normalized `key`, and makes inIndex a row of that store.
#define REQUIRE_ROW(call)                                                                                              \
    const KyStringRef key = GetNormalizedKey(inKey);                                                                   \
    REQUIRE_STORE(call, &inIndex, key);                                                                                \
    PX_REQUIRE(store->HasRow(inIndex), "exception_MenuElement" call "_InvalidRow", paramErr)

namespace {

OSStatus InsertRows(RowStore& ioStore, KyIndex inIndex, ItemCount inCount)
{
    PX_REQUIRE(ioStore.CanInsertAt(inIndex), "exception_MenuElementInsert_InvalidRow", paramErr);
    return inCount != 0 ? ioStore.InsertRows(inIndex, inCount) : noErr;
}

OSStatus DeleteRows(RowStore& ioStore, KyIndex inFirst, ItemCount inCount)
{
    PX_REQUIRE(ioStore.HasRows(inFirst, inCount), "exception_MenuElementDelete_InvalidRowRange", paramErr);
    return inCount != 0 ? ioStore.DeleteRows(inFirst, inCount) : noErr;
}

OSStatus ResolveAndCopyRows(MenuElementRef inElement, KyIndex inFirst, ItemCount inCount, MenuElementRef inDestination,
    KyIndex inAt, bool inDeep)
{
    REQUIRE_ELEMENT(source, "Copy");
    MenuElement* destination = MenuElement::FromRef(inDestination);
    PX_REQUIRE(destination != nullptr, "exception_MenuElementCopy_InvalidElement", paramErr);
    RowStore* from = source->ResolveStore();
    RowStore* to = destination->ResolveStore();
    PX_REQUIRE(from != nullptr && to != nullptr, "exception_MenuElementCopyRows_CouldntResolveElement", paramErr);
    // The source range is checked before any row is inserted, so that a range it does not hold leaves the
    // destination without empty rows.
    PX_REQUIRE(
        to->CanInsertAt(inAt) && from->HasRows(inFirst, inCount), "exception_MenuElementCopyRows_InvalidRow", paramErr);
    const auto count = static_cast<KyIndex>(inCount);
    PX_REQUIRE(from != to || inAt <= inFirst || inAt >= inFirst + count,
        "exception_MenuElementCopyRows_InvalidInsertionPoint", paramErr);

    PX_TRY(InsertRows(*to, inAt, inCount), "exception_MenuElementCopy_CouldntInsertRows");
    // A value that cannot be copied, whether it answers a failure or throws, takes the inserted rows away again.
    OSStatus status = noErr;
    try {
        status = from->CopyRows(from == to && inAt <= inFirst ? inFirst + count : inFirst, inCount, *to, inAt, inDeep);
    } catch (...) {
        if (inCount != 0)
            to->DeleteRows(inAt, inCount);
        throw;
    }
    if (status != noErr && inCount != 0)
        to->DeleteRows(inAt, inCount);
    return status;
}

/// What a standard callback does: the operation on the element's own store, for a row that it has.
template<typename Operation>
OSStatus OnOwnRow(MenuElementRef inElement, KyIndex inIndex, Operation inOperation)
{
    MenuElement* element = MenuElement::FromRef(inElement);
    return element != nullptr && element->Store().HasRow(inIndex) ? inOperation(element->Store()) : paramErr;
}

OSStatus StdInsertRows(KyAllocatorRef, MenuElementRef inElement, KyIndex inIndex, ItemCount inCount, const void*)
{
    REQUIRE_ELEMENT(element, "Insert");
    return InsertRows(element->Store(), inIndex, inCount);
}

OSStatus StdDeleteRows(KyAllocatorRef, MenuElementRef inElement, KyIndex inFirst, ItemCount inCount, const void*)
{
    REQUIRE_ELEMENT(element, "Delete");
    return DeleteRows(element->Store(), inFirst, inCount);
}

OSStatus StdGetData(MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, OSType inType, OSType* outType,
    ByteCount inSize, ByteCount* outSize, void* outBuffer, const void*)
{
    return OnOwnRow(inElement, inIndex, [&](RowStore& ioStore) {
        return ioStore.GetData(inIndex, GetNormalizedKey(inKey), { inType, outType, inSize, outSize, outBuffer });
    });
}

OSStatus StdSetData(KyAllocatorRef, MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, OSType inType,
    ByteCount inSize, const void* inData, OptionBits inCopyMode, const void*)
{
    return OnOwnRow(inElement, inIndex, [&](RowStore& ioStore) {
        return ioStore.SetData(inIndex, GetNormalizedKey(inKey), { inType, inSize, inData }, inCopyMode);
    });
}

OSStatus StdChangeBitfieldData(KyAllocatorRef, MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey,
    UInt32 inSet, UInt32 inClear, const void*)
{
    return OnOwnRow(inElement, inIndex, [&](RowStore& ioStore) {
        return ioStore.ChangeBitfieldData(inIndex, GetNormalizedKey(inKey), inSet, inClear);
    });
}

OSStatus StdRemoveData(KyAllocatorRef, MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, const void*)
{
    return OnOwnRow(
        inElement, inIndex, [&](RowStore& ioStore) { return ioStore.RemoveData(inIndex, GetNormalizedKey(inKey)); });
}

OSStatus StdApplyFunction(MenuElementRef inElement, KyIndex inIndex, KyIndex inCallerIndex, OptionBits inOptions,
    MenuElementApplierProc inApplier, void* inRefcon, const void*)
{
    return OnOwnRow(inElement, inIndex, [&](RowStore& ioStore) {
        return ioStore.ApplyFunction(inIndex, inCallerIndex, inOptions, inApplier, inRefcon);
    });
}

OSStatus StdCopyRowData(KyAllocatorRef, MenuElementRef inElement, KyIndex inFirst, ItemCount inCount,
    MenuElementRef inDestination, KyIndex inAt, Boolean inDeep, const void*)
{
    REQUIRE_ELEMENT(element, "Copy");
    MenuElement* destination = MenuElement::FromRef(inDestination);
    PX_REQUIRE(destination != nullptr, "exception_MenuElementCopy_InvalidElement", paramErr);
    // The rows that receive the copy are already there: a copy never adds rows past the destination's end.
    PX_REQUIRE(element->Store().HasRows(inFirst, inCount) && destination->Store().HasRows(inAt, inCount),
        "exception_MenuElementCopyRows_InvalidRow", paramErr);
    return element->Store().CopyRows(inFirst, inCount, destination->Store(), inAt, inDeep);
}

template<typename... Arguments>
OSStatus NothingToDo(Arguments...)
{
    return noErr;
}

void StdDispose(KyAllocatorRef, MenuElementRef, const void*) { }

constexpr MenuElementCallBacks kStdCallbacks { 0, 0, nullptr, nullptr, NothingToDo, StdDispose, StdInsertRows,
    StdDeleteRows, StdGetData, StdSetData, StdChangeBitfieldData, StdRemoveData, StdApplyFunction, NothingToDo,
    StdCopyRowData, NothingToDo };

}

OSStatus _MenuElementCreate(KyAllocatorRef inAllocator, KyStringRef inIdentifier,
    const MenuElementCallBacks* inCallbacks, MenuElementRef* outElement)
{
    PX_REQUIRE(inCallbacks == nullptr || inCallbacks->version == 0, "exception_MenuElementCreate_BadCallbackVersion",
        paramErr);
    Ref<EventRef> event;
    MenuElement::GetInitEvent(inAllocator, inIdentifier, inCallbacks, event.Out());
    PX_REQUIRE(event != nullptr, "exception_MenuElementCreate_CouldntGetEvent", memFullErr);
    return CreateObjectOfOwnClass(MenuElement::GetClassID(), event, outElement);
}

OSStatus _MenuElementGetStdCallbacks(KyIndex inVersion, MenuElementCallBacks* outCallbacks)
{
    PX_REQUIRE(inVersion == 0, "exception_MenuElementGetStdCallbacks_UnknownVersion", paramErr);
    *outCallbacks = kStdCallbacks;
    return noErr;
}

ItemCount _MenuElementGetCount(MenuElementRef inElement)
{
    MenuElement* element = MenuElement::FromRef(inElement);
    PX_REQUIRE(element != nullptr, "exception_MenuElementGetCount_InvalidElement", 0);
    const RowStore* store = element->ResolveStore();
    return store != nullptr ? store->GetCount() : 0;
}

OSStatus _MenuElementInsert(MenuElementRef inElement, KyIndex inIndex, ItemCount inCount)
{
    REQUIRE_STORE("Insert");
    return InsertRows(*store, inIndex, inCount);
}

OSStatus _MenuElementAppend(MenuElementRef inElement, ItemCount inCount)
{
    REQUIRE_STORE("Append");
    return InsertRows(*store, static_cast<KyIndex>(store->GetCount()), inCount);
}

OSStatus _MenuElementDelete(MenuElementRef inElement, KyIndex inFirst, ItemCount inCount)
{
    REQUIRE_STORE("Delete");
    return DeleteRows(*store, inFirst, inCount);
}

OSStatus _MenuElementCopy(
    MenuElementRef inSource, KyIndex inFirst, ItemCount inCount, MenuElementRef inDestination, KyIndex inAt)
{
    return ResolveAndCopyRows(inSource, inFirst, inCount, inDestination, inAt, false);
}

OSStatus _MenuElementDeepCopy(
    MenuElementRef inSource, KyIndex inFirst, ItemCount inCount, MenuElementRef inDestination, KyIndex inAt)
{
    return ResolveAndCopyRows(inSource, inFirst, inCount, inDestination, inAt, true);
}

OSStatus _MenuElementCopyElementAtIndex(MenuElementRef inElement, KyIndex inIndex, MenuElementRef* outElement)
{
    REQUIRE_STORE("CopyElementAtIndex");
    PX_REQUIRE(store->HasRow(inIndex), "exception_MenuElementCopyElementAtIndex_InvalidRow", paramErr);
    return store->CopyElementAtIndex(inIndex, outElement);
}

OSStatus _MenuElementApplyFunction(MenuElementRef inElement, KyIndex inFirst, ItemCount inCount, OptionBits inOptions,
    MenuElementApplierProc inApplier, void* inApplierRefcon)
{
    for (KyIndex row = inFirst; row < inFirst + static_cast<KyIndex>(inCount); ++row) {
        KyIndex index = row;
        REQUIRE_STORE("ApplyFunction", &index);
        PX_REQUIRE(store->HasRow(index), "exception_MenuElementApplyFunction_InvalidRow", paramErr);
        PX_PROPAGATE(store->ApplyFunction(index, row, inOptions, inApplier, inApplierRefcon));
    }
    return noErr;
}

OSStatus _MenuElementGetDataAtIndex(MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, OSType inDesiredType,
    OSType* outType, ByteCount inBufferSize, ByteCount* outSize, void* outBuffer)
{
    REQUIRE_ROW("GetData");
    return store->GetData(inIndex, key, { inDesiredType, outType, inBufferSize, outSize, outBuffer });
}

OSStatus _MenuElementSetDataAtIndex(
    MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, OSType inType, ByteCount inSize, const void* inData)
{
    REQUIRE_ROW("SetData");
    return store->SetData(inIndex, key, { inType, inSize, inData }, kMenuElementRetainData);
}

OSStatus _MenuElementChangeBitfieldDataAtIndex(
    MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, UInt32 inSet, UInt32 inClear)
{
    REQUIRE_ROW("ChangeBitfieldData");
    return store->ChangeBitfieldData(inIndex, key, inSet, inClear);
}

OSStatus _MenuElementRemoveDataAtIndex(MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey)
{
    REQUIRE_ROW("RemoveData");
    return store->RemoveData(inIndex, key);
}
