// Help tags: the text that explains a view when the mouse rests on it.
#pragma once

#include <Plexa/TextEdit.h>
#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(SInt32) {
    kHMHelpVersion = 3
};

typedef OSType HMContentType;
enum PX_TYPED(HMContentType) {
    kHMNoContent = 'none',
    kHMKyStringContent = 'kyst',
    kHMKyStringLocalizedContent = 'kysl', ///< A key into the application's strings.
};

/// The slots of a content record.
enum {
    kHMMinimumContentIndex = 0,
    kHMMaximumContentIndex = 1 ///< Shown while the command key is held.
};

typedef SInt16 HMTagDisplaySide;

/// An entry of a string-list resource.
typedef struct HMStringResType {
    SInt16 hmmResID;
    SInt16 hmmIndex;
} HMStringResType;

// The content record is stored byte for byte, so its fields follow one another on 2-byte boundaries.
#pragma pack(push, 2)

typedef struct HMHelpContent {
    HMContentType contentType;
    union {
        KyStringRef tagKyString;
        Str255 tagString;
        HMStringResType tagStringRes;
        TEHandle tagTEHandle;
        SInt16 tagTextRes;
        SInt16 tagStrRes;
    } u;
} HMHelpContent;

typedef struct HMHelpContentRec {
    SInt32 version;
    Rect absHotRect; ///< Global; all zero stands for the object's own rectangle.
    HMTagDisplaySide tagSide;
    HMHelpContent content[2];
} HMHelpContentRec;

#pragma pack(pop)

#define kHMHelpContentSize 534
#ifdef __cplusplus
static_assert(sizeof(HMHelpContentRec) == kHMHelpContentSize, "the stored content record keeps its size");
#else
_Static_assert(sizeof(HMHelpContentRec) == kHMHelpContentSize, "the stored content record keeps its size");
#endif

typedef SInt16 HMContentProvidedType;
enum PX_TYPED(HMContentProvidedType) {
    kHMContentProvided = 0,
    kHMContentNotProvided = 1,
    kHMContentNotProvidedStopSearch = 2, ///< No container or window is to be asked either.
};

/// Stores a copy of the content; null removes it.
PLEXA_EXPORT OSStatus HMSetControlHelpContent(ControlRef inControl, const HMHelpContentRec* inContent);
/// The strings are borrowed. controlPropertyNotFoundErr for a view without content.
PLEXA_EXPORT OSStatus HMGetControlHelpContent(ControlRef inControl, HMHelpContentRec* outContent);

/// The same for a window.
PLEXA_EXPORT OSStatus HMSetWindowHelpContent(WindowRef inWindow, const HMHelpContentRec* inContent);
PLEXA_EXPORT OSStatus HMGetWindowHelpContent(WindowRef inWindow, HMHelpContentRec* outContent);

/// Gives a menu item, or for item 0 the title, a copy of the content.
PLEXA_EXPORT OSStatus HMSetMenuItemHelpContent(MenuRef inMenu, MenuItemIndex inItem, const HMHelpContentRec* inContent);

/// Opens the application's help; paramErr without a help viewer.
PLEXA_EXPORT OSStatus PlexkitGotoApplicationHelp(void);

/// Puts the Help menu in the bar. The menu, borrowed, is the application's part of it. Either output may be null.
PLEXA_EXPORT OSStatus HMGetHelpMenu(MenuRef* outHelpMenu, MenuItemIndex* outFirstCustomItem);

PX_END_C
