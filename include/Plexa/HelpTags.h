// Help tags: the text that explains a view when the mouse rests on it.
#pragma once

#include <Plexa/MenuTypes.h>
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
    kHMPascalStrContent = 'pstr',
    kHMStringResContent = 'str#', ///< An entry of a string-list resource.
    kHMStrResContent = 'str ',
    kHMTextResContent = 'text',
    kHMTEHandleContent = 'txth',
};

/// Where the tag goes beside the hot rectangle.
typedef SInt16 HMTagDisplaySide;
enum PX_TYPED(HMTagDisplaySide) {
    kHMDefaultSide = 0,
    kHMOutsideTopScriptAligned = 1,
    kHMOutsideLeftCenterAligned = 2,
    kHMOutsideBottomScriptAligned = 3,
    kHMOutsideRightCenterAligned = 4,
    kHMOutsideTopLeftAligned = 5,
    kHMOutsideTopRightAligned = 6,
    kHMOutsideLeftTopAligned = 7,
    kHMOutsideLeftBottomAligned = 8,
    kHMOutsideBottomLeftAligned = 9,
    kHMOutsideBottomRightAligned = 10,
    kHMOutsideRightTopAligned = 11,
    kHMOutsideRightBottomAligned = 12,
    kHMOutsideTopCenterAligned = 13,
    kHMOutsideBottomCenterAligned = 14,
    kHMInsideRightCenterAligned = 15,
    kHMInsideLeftCenterAligned = 16,
    kHMInsideBottomCenterAligned = 17,
    kHMInsideTopCenterAligned = 18,
    kHMInsideTopLeftCorner = 19,
    kHMInsideTopRightCorner = 20,
    kHMInsideBottomLeftCorner = 21,
    kHMInsideBottomRightCorner = 22,
    kHMAbsoluteCenterAligned = 23,
};

/// The slots of a content record.
enum {
    kHMMinimumContentIndex = 0,
    kHMMaximumContentIndex = 1 ///< Shown while the command key is held.
};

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

typedef SInt16 HMContentRequest;
enum PX_TYPED(HMContentRequest) {
    kHMSupplyContent = 0,
    kHMDisposeContent = 1, ///< The content is given back to its supplier.
};

typedef OSStatus (*HMControlContentProcPtr)(ControlRef inControl, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent);
typedef HMControlContentProcPtr HMControlContentUPP;
PLEXA_EXPORT HMControlContentUPP NewHMControlContentUPP(HMControlContentProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeHMControlContentUPP(ControlRef inControl, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMControlContentUPP inUPP);
PLEXA_EXPORT void DisposeHMControlContentUPP(HMControlContentUPP inUPP);
typedef OSStatus (*HMWindowContentProcPtr)(WindowRef inWindow, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent);
typedef HMWindowContentProcPtr HMWindowContentUPP;
PLEXA_EXPORT HMWindowContentUPP NewHMWindowContentUPP(HMWindowContentProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeHMWindowContentUPP(WindowRef inWindow, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMWindowContentUPP inUPP);
PLEXA_EXPORT void DisposeHMWindowContentUPP(HMWindowContentUPP inUPP);
typedef OSStatus (*HMMenuTitleContentProcPtr)(MenuRef inMenu, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent);
typedef HMMenuTitleContentProcPtr HMMenuTitleContentUPP;
PLEXA_EXPORT HMMenuTitleContentUPP NewHMMenuTitleContentUPP(HMMenuTitleContentProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeHMMenuTitleContentUPP(MenuRef inMenu, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMMenuTitleContentUPP inUPP);
PLEXA_EXPORT void DisposeHMMenuTitleContentUPP(HMMenuTitleContentUPP inUPP);
typedef OSStatus (*HMMenuItemContentProcPtr)(const MenuTrackingData* inTrackingData, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent);
typedef HMMenuItemContentProcPtr HMMenuItemContentUPP;
PLEXA_EXPORT HMMenuItemContentUPP NewHMMenuItemContentUPP(HMMenuItemContentProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeHMMenuItemContentUPP(const MenuTrackingData* inTrackingData, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMMenuItemContentUPP inUPP);
PLEXA_EXPORT void DisposeHMMenuItemContentUPP(HMMenuItemContentUPP inUPP);

/// Milliseconds when positive, microseconds when negative.
typedef SInt32 Duration;

enum PX_TYPED(OptionBits) {
    kHMHideTagOptionFade = 1u << 0,     ///< The tag fades out.
    kHMHideTagOptionImmediate = 1u << 1 ///< Without the close delay.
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
PLEXA_EXPORT OSStatus HMGetMenuItemHelpContent(MenuRef inMenu, MenuItemIndex inItem, HMHelpContentRec* outContent);

/// Callbacks that supply content when it is wanted; null removes one, and hides any tag on screen.
PLEXA_EXPORT OSStatus HMInstallControlContentCallback(ControlRef inControl, HMControlContentUPP inProc);
PLEXA_EXPORT OSStatus HMInstallWindowContentCallback(WindowRef inWindow, HMWindowContentUPP inProc);
PLEXA_EXPORT OSStatus HMInstallMenuItemContentCallback(MenuRef inMenu, HMMenuItemContentUPP inProc);
PLEXA_EXPORT OSStatus HMInstallMenuTitleContentCallback(MenuRef inMenu, HMMenuTitleContentUPP inProc);
/// Null when none is installed.
PLEXA_EXPORT OSStatus HMGetControlContentCallback(ControlRef inControl, HMControlContentUPP* outProc);
PLEXA_EXPORT OSStatus HMGetWindowContentCallback(WindowRef inWindow, HMWindowContentUPP* outProc);
PLEXA_EXPORT OSStatus HMGetMenuItemContentCallback(MenuRef inMenu, HMMenuItemContentUPP* outProc);
PLEXA_EXPORT OSStatus HMGetMenuTitleContentCallback(MenuRef inMenu, HMMenuTitleContentUPP* outProc);

/// Balloon resources are not read: these do nothing.
PLEXA_EXPORT OSStatus HMSetMenuHelpFromBalloonRsrc(MenuRef inMenu, SInt16 inHmnuRsrcID);
PLEXA_EXPORT OSStatus HMSetDialogHelpFromBalloonRsrc(DialogRef inDialog, SInt16 inHdlgRsrcID, SInt16 inItemStart);

/// Whether tags are shown at all; turning them off hides the tag on screen.
PLEXA_EXPORT OSStatus HMSetHelpTagsDisplayed(Boolean inDisplayTags);
PLEXA_EXPORT Boolean HMAreHelpTagsDisplayed(void);
/// How long the mouse rests before a tag shows; 1500 ms at first.
PLEXA_EXPORT OSStatus HMSetTagDelay(Duration inDelay);
PLEXA_EXPORT OSStatus HMGetTagDelay(Duration* outDelay);
/// Shows a tag of the content at once, at its hot rectangle as given.
PLEXA_EXPORT OSStatus HMDisplayTag(const HMHelpContentRec* inContent);
PLEXA_EXPORT OSStatus HMHideTag(void);
/// Only kHMHideTagOptionFade and kHMHideTagOptionImmediate may be given.
PLEXA_EXPORT OSStatus HMHideTagWithOptions(OptionBits inOptions);
/// Menu tracking names the item under the mouse, whose tag then shows after the delay.
PLEXA_EXPORT OSStatus HMSetMenuItem(const MenuTrackingData* inItem);

/// Opens the application's help; paramErr without a help viewer.
PLEXA_EXPORT OSStatus PlexkitGotoApplicationHelp(void);

/// Puts the Help menu in the bar. The menu, borrowed, is the application's part of it. Either output may be null.
PLEXA_EXPORT OSStatus HMGetHelpMenu(MenuRef* outHelpMenu, MenuItemIndex* outFirstCustomItem);

PX_END_C
