// Type selection: finding the item of a list whose name the user is typing.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef struct OpaqueUCTypeSelectRef* UCTypeSelectRef;

enum PX_TYPED(OSStatus) {
    kUCTSNoKeysAddedToObjectErr = -25342,
    kUCTSSearchListErr = -25343
};

typedef UInt32 UCCollateOptions;
enum PX_TYPED(UCCollateOptions) {
    kUCCollatePunctuationSignificantMask = 1 << 15,
    kUCCollateDigitsOverrideMask = 1 << 16,
    kUCCollateDigitsAsNumberMask = 1 << 17
};

typedef UInt16 UCTypeSelectOptions;
enum PX_TYPED(UCTypeSelectOptions) {
    kUCTSOptionsNoneMask = 0,
    kUCTSOptionsReleaseStringMask = 1
};

/// Names the item with an index (from 0), or stores null for one that cannot be chosen. False ends the list.
typedef Boolean (*IndexToUCStringProcPtr)(
    UInt32 inIndex, void* inListData, void* inRefCon, KyStringRef* outString, UCTypeSelectOptions* outOptions);
typedef IndexToUCStringProcPtr IndexToUCStringUPP;

/// Makes a selector for a locale (null: the user's); the caller releases it. Case and accents never count.
PLEXA_EXPORT OSStatus UCTypeSelectCreateSelector(
    const char* inLocale, UCCollateOptions inOptions, UCTypeSelectRef* outSelector);
PLEXA_EXPORT OSStatus UCTypeSelectReleaseSelector(UCTypeSelectRef* ioSelector);

/// Forgets what was typed.
PLEXA_EXPORT OSStatus UCTypeSelectFlushSelectorData(UCTypeSelectRef inSelector);

/// Whether a key (which may be null) at that time would start a new word.
PLEXA_EXPORT Boolean UCTypeSelectWouldResetBuffer(UCTypeSelectRef inSelector, KyStringRef inText, double inEventTime);

/// Adds typed text; *outUpdate says whether a search is now due. A control character forgets what was typed.
PLEXA_EXPORT OSStatus UCTypeSelectAddKeyToSelector(
    UCTypeSelectRef inSelector, KyStringRef inText, double inEventTime, Boolean* outUpdate);

/// Finds the first name, in sorted order, that starts with what was typed; else the next after it; else the last.
/// kUCTSSearchListErr when no item has a name.
PLEXA_EXPORT OSStatus UCTypeSelectFindItem(UCTypeSelectRef inSelector, UInt32 inListSize, void* inListData,
    void* inRefCon, IndexToUCStringUPP inNamer, UInt32* outIndex);

PX_END_C
