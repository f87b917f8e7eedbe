// Design files, from which windows, menus and view trees are built.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct FwBrev* FwBrevRef;

/// Opens a design file among a bundle's resources. The caller disposes of the reference.
PLEXA_EXPORT OSStatus CreateBrevReferenceWithKyBundle(
    KyBundleRef inBundle, KyStringRef inBrevName, FwBrevRef* outBrevRef);

PLEXA_EXPORT void DisposeBrevReference(FwBrevRef inBrevRef);

/// Builds the window of that name, which is the caller's.
PLEXA_EXPORT OSStatus CreateWindowFromBrev(FwBrevRef inBrevRef, KyStringRef inName, WindowRef* outWindow);

/// Builds a named menu, which the caller releases.
PLEXA_EXPORT OSStatus CreateMenuFromBrev(FwBrevRef inBrevRef, KyStringRef inName, MenuRef* outMenu);

PX_END_C
