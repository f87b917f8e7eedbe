// The table of rows behind a menu: row 0 is the menu, the others are its items. Rows hold typed values under keys.
//
// An invalid element or row gives paramErr. Reading lends a reference; storing retains it by the value's type.
#pragma once

#include "Menus/Source/Element/MenuElementKeys.h"

#include <Platform/DwImage.h>
#include <Plexa/Types.h>

using MenuElementRef = PxObjectRef;

enum : OSStatus {
    elementKeyNotFoundErr = -1010,
};

/// How a stored value comes to be owned by its row.
enum : OptionBits {
    kMenuElementRetainData = 0,
    kMenuElementCopyData = 1 << 0,
    kMenuElementDeepFlag = 1 << 1,
    kMenuElementDeepCopyData = kMenuElementCopyData | kMenuElementDeepFlag,
};

/// A table with this option gets the keys of the tables as numbers.
constexpr OptionBits kMenuElementCallBacksTakeNumericKeys = 1u << 31;

using MenuElementApplierProc = OSStatus (*)(KyIndex inIndex, OptionBits inOptions, KyStringRef inKey, OSType inType,
    ByteCount inSize, const void* inData, void* inApplierRefcon);
using MenuElementInitCallBack = OSStatus (*)(KyAllocatorRef, MenuElementRef, const void** ioRefcon);
using MenuElementDisposeCallBack = void (*)(KyAllocatorRef, MenuElementRef, const void* inRefcon);

/// Takes over any of an element's operations. A callback that calls its own operation gets the built-in one.
struct MenuElementCallBacks {
    KyIndex version;
    OptionBits options;
    KyStringRef identifier;
    const void* refcon;
    MenuElementInitCallBack init;
    MenuElementDisposeCallBack dispose;
    OSStatus (*insertRows)(KyAllocatorRef, MenuElementRef, KyIndex inIndex, ItemCount inCount, const void* inRefcon);
    OSStatus (*deleteRows)(KyAllocatorRef, MenuElementRef, KyIndex inFirst, ItemCount inCount, const void* inRefcon);
    OSStatus (*get)(MenuElementRef, KyIndex inIndex, KyStringRef inKey, OSType inDesiredType, OSType* outType,
        ByteCount inBufferSize, ByteCount* outSize, void* outBuffer, const void* inRefcon);
    OSStatus (*set)(KyAllocatorRef, MenuElementRef, KyIndex inIndex, KyStringRef inKey, OSType inType, ByteCount inSize,
        const void* inData, OptionBits inCopyMode, const void* inRefcon);
    OSStatus (*changeBitfield)(KyAllocatorRef, MenuElementRef, KyIndex inIndex, KyStringRef inKey, UInt32 inSet,
        UInt32 inClear, const void* inRefcon);
    OSStatus (*remove)(KyAllocatorRef, MenuElementRef, KyIndex inIndex, KyStringRef inKey, const void* inRefcon);
    OSStatus (*apply)(MenuElementRef, KyIndex inIndex, KyIndex inCallerIndex, OptionBits inOptions,
        MenuElementApplierProc inApplier, void* inApplierRefcon, const void* inRefcon);
    OSStatus (*moveRowData)(KyAllocatorRef, MenuElementRef, KyIndex inIndex, MenuElementRef inDestination,
        KyIndex inDestinationIndex, const void* inRefcon);
    OSStatus (*copyRowData)(KyAllocatorRef, MenuElementRef, KyIndex inFirst, ItemCount inCount,
        MenuElementRef inDestination, KyIndex inDestinationIndex, Boolean inDeep, const void* inRefcon);
    OSStatus (*removeRowData)(KyAllocatorRef, MenuElementRef, KyIndex inIndex, const void* inRefcon);
};

/// An element of one row, which the caller releases. The identifier and the table may be null.
OSStatus _MenuElementCreate(KyAllocatorRef inAllocator, KyStringRef inIdentifier,
    const MenuElementCallBacks* inCallbacks, MenuElementRef* outElement);

/// The table that does what no table does, for a client to start from.
OSStatus _MenuElementGetStdCallbacks(KyIndex inVersion, MenuElementCallBacks* outCallbacks);

/// A menu's element, which the caller releases.
OSStatus _CopyMenuElement(MenuRef inMenu, MenuElementRef* outElement);

ItemCount _MenuElementGetCount(MenuElementRef inElement);
OSStatus _MenuElementInsert(MenuElementRef inElement, KyIndex inIndex, ItemCount inCount);
OSStatus _MenuElementAppend(MenuElementRef inElement, ItemCount inCount);
OSStatus _MenuElementDelete(MenuElementRef inElement, KyIndex inFirst, ItemCount inCount);

/// Insert copies of rows into an element, which a refusal leaves as it was.
OSStatus _MenuElementCopy(MenuElementRef inSource, KyIndex inFirst, ItemCount inCount, MenuElementRef inDestination,
    KyIndex inDestinationIndex);
OSStatus _MenuElementDeepCopy(MenuElementRef inSource, KyIndex inFirst, ItemCount inCount, MenuElementRef inDestination,
    KyIndex inDestinationIndex);

/// Moves a row's values into a new element, which the caller releases, and links the row to it.
OSStatus _MenuElementCopyElementAtIndex(MenuElementRef inElement, KyIndex inIndex, MenuElementRef* outElement);

/// Shows every value of some rows to the applier, until that fails.
OSStatus _MenuElementApplyFunction(MenuElementRef inElement, KyIndex inFirst, ItemCount inCount, OptionBits inOptions,
    MenuElementApplierProc inApplier, void* inApplierRefcon);

OSStatus _MenuElementGetDataAtIndex(MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, OSType inDesiredType,
    OSType* outType, ByteCount inBufferSize, ByteCount* outSize, void* outBuffer);
OSStatus _MenuElementSetDataAtIndex(
    MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, OSType inType, ByteCount inSize, const void* inData);
OSStatus _MenuElementChangeBitfieldDataAtIndex(
    MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, UInt32 inSet, UInt32 inClear);
OSStatus _MenuElementRemoveDataAtIndex(MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey);

/// The same on row 0.
OSStatus _MenuElementGetData(MenuElementRef inElement, KyStringRef inKey, OSType inDesiredType, OSType* outType,
    ByteCount inBufferSize, ByteCount* outSize, void* outBuffer);
OSStatus _MenuElementSetData(
    MenuElementRef inElement, KyStringRef inKey, OSType inType, ByteCount inSize, const void* inData);
OSStatus _MenuElementChangeBitfieldData(MenuElementRef inElement, KyStringRef inKey, UInt32 inSet, UInt32 inClear);
OSStatus _MenuElementRemoveData(MenuElementRef inElement, KyStringRef inKey);

/// The common values. Null or an empty string removes one; the caller releases what it copies.
OSStatus _MenuElementSetIdentifier(MenuElementRef inElement, KyIndex inIndex, KyStringRef inIdentifier);
OSStatus _MenuElementCopyIdentifier(MenuElementRef inElement, KyIndex inIndex, KyStringRef* outIdentifier);
OSStatus _MenuElementSetLabel(MenuElementRef inElement, KyIndex inIndex, KyStringRef inLabel);
OSStatus _MenuElementCopyLabel(MenuElementRef inElement, KyIndex inIndex, KyStringRef* outLabel);
OSStatus _MenuElementSetIcon(MenuElementRef inElement, KyIndex inIndex, IconRef inIcon);
OSStatus _MenuElementCopyIcon(MenuElementRef inElement, KyIndex inIndex, IconRef* outIcon);
OSStatus _MenuElementSetImage(MenuElementRef inElement, KyIndex inIndex, DwImageRef inImage);
OSStatus _MenuElementCopyImage(MenuElementRef inElement, KyIndex inIndex, DwImageRef* outImage);
OSStatus _MenuElementSetBounds(MenuElementRef inElement, KyIndex inIndex, const PxRect* inBounds);
OSStatus _MenuElementGetBounds(MenuElementRef inElement, KyIndex inIndex, PxRect* outBounds);
OSStatus _MenuElementSetHelpText(MenuElementRef inElement, KyIndex inIndex, KyStringRef inShort, KyStringRef inLong);
OSStatus _MenuElementCopyHelpText(
    MenuElementRef inElement, KyIndex inIndex, KyStringRef* outShort, KyStringRef* outLong);
OSStatus _MenuElementChangeAttributes(MenuElementRef inElement, KyIndex inIndex, UInt32 inSet, UInt32 inClear);
OSStatus _MenuElementGetAttributes(MenuElementRef inElement, KyIndex inIndex, UInt32* outAttributes);
OSStatus _MenuElementSetCommandID(MenuElementRef inElement, KyIndex inIndex, MenuCommand inCommand);
OSStatus _MenuElementGetCommandID(MenuElementRef inElement, KyIndex inIndex, MenuCommand* outCommand);
OSStatus _MenuElementSetEnabled(MenuElementRef inElement, KyIndex inIndex, Boolean inEnabled);
Boolean _MenuElementIsEnabled(MenuElementRef inElement, KyIndex inIndex);

/// Reserved: these answer unimpErr.
OSStatus _MenuElementCreateCopy(MenuElementRef inElement, ...);
OSStatus _MenuElementCreateDeepCopy(MenuElementRef inElement, ...);
OSStatus _MenuElementSetMultipleData(MenuElementRef inElement, ...);
OSStatus _MenuElementGetMultipleData(MenuElementRef inElement, ...);
OSStatus _MenuElementRemoveMultipleData(MenuElementRef inElement, ...);
OSStatus _MenuElementFlatten(MenuElementRef inElement, ...);
OSStatus _MenuElementUnflatten(MenuElementRef inElement, ...);
