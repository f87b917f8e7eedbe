// Design files, from which windows, menus and view trees are built.
#pragma once

#include <Plexa/MenuList.h>

PX_BEGIN_C

typedef struct FwBrev* FwBrevRef;

enum PX_TYPED(OSStatus) {
    kFwRuntimeBrevFileMissingErr = -10960,
    kFwRuntimeWrongObjectTypeErr = -10961,
    kFwRuntimeObjectNotFoundErr = -10962,
};

/// Opens one of the application's design files. The caller disposes of the reference.
PLEXA_EXPORT OSStatus CreateBrevReference(KyStringRef inBrevName, FwBrevRef* outBrevRef);

/// Opens a design file among a bundle's resources. The caller disposes of the reference.
PLEXA_EXPORT OSStatus CreateBrevReferenceWithKyBundle(
    KyBundleRef inBundle, KyStringRef inBrevName, FwBrevRef* outBrevRef);

PLEXA_EXPORT void DisposeBrevReference(FwBrevRef inBrevRef);

/// Builds the window of that name, which is the caller's.
PLEXA_EXPORT OSStatus CreateWindowFromBrev(FwBrevRef inBrevRef, KyStringRef inName, WindowRef* outWindow);

/// Build the menu of that name, or a menu list of its submenus. Either is the caller's.
PLEXA_EXPORT OSStatus CreateMenuFromBrev(FwBrevRef inBrevRef, KyStringRef inName, MenuRef* outMenuRef);
PLEXA_EXPORT OSStatus CreateMenuBarFromBrev(FwBrevRef inBrevRef, KyStringRef inName, MenuBarHandle* outMenuBar);

/// Makes the submenus of the menu of that name the menus of the bar.
PLEXA_EXPORT OSStatus SetMenuBarFromBrev(FwBrevRef inBrevRef, KyStringRef inName);

PX_END_C
