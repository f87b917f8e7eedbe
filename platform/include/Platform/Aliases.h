// Aliases: storable records that find a file again, even after it was renamed or moved nearby.
#pragma once

#include <Platform/Base.h>
#include <Platform/Files.h>

PX_BEGIN_C

/// The handle's bytes are the whole record: they may be copied, stored and put into another handle.
typedef struct AliasRecord** AliasHandle;

enum PX_TYPED(UInt32) {
    kARMMountVol = 0x1,
    kARMNoUI = 0x2,
    kARMMultVols = 0x8,
    kARMSearch = 0x100,
    kARMSearchMore = 0x200,
    kARMSearchRelFirst = 0x400,
    kARMTryFileIDFirst = 0x2000
};

/// Makes an alias, which the caller disposes of with DisposeHandle. inFrom may be null.
PLEXA_EXPORT OSErr FSNewAlias(const FSRef* inFrom, const FSRef* inTarget, AliasHandle* outAlias);

/// Finds the target (fnfErr when it is gone, paramErr for a damaged record) and sets *ioCount to 0 or 1. A record
/// that was out of date is brought up to date, and *outWasChanged says so. There is never a dialog or a filter.
PLEXA_EXPORT OSErr FSMatchAliasNoUI(const FSRef* inFrom, UInt32 inRules, AliasHandle ioAlias, SInt16* ioCount,
    FSRef* outTargets, Boolean* outWasChanged);

/// FSMatchAliasNoUI with a search for one target.
PLEXA_EXPORT OSErr FSResolveAlias(const FSRef* inFrom, AliasHandle ioAlias, FSRef* outTarget, Boolean* outWasChanged);

PX_END_C
