// The toolbar that a window carries above its content, and the items in it.
#pragma once

#include <Platform/DwTypes.h>
#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef PxObjectRef PxToolbarItemRef;

/// Toolbar attributes.
enum PX_TYPED(OptionBits) {
    kPxToolbarAttrAutoSavesConfig = 1u << 0, ///< keeps its configuration in the application's preferences
    kPxToolbarAttrConfigurable = 1u << 1,    ///< the user may customise it
    kPxToolbarValidAttrs = kPxToolbarAttrAutoSavesConfig | kPxToolbarAttrConfigurable,
};

typedef UInt32 PxToolbarDisplayMode;
enum PX_TYPED(PxToolbarDisplayMode) {
    kPxToolbarDisplayModeDefault = 0,
    kPxToolbarDisplayModeIconAndLabel = 1,
    kPxToolbarDisplayModeIconOnly = 2,
    kPxToolbarDisplayModeLabelOnly = 3,
};

typedef UInt32 PxToolbarDisplaySize;
enum PX_TYPED(PxToolbarDisplaySize) {
    kPxToolbarDisplaySizeDefault = 0,
    kPxToolbarDisplaySizeNormal = 1,
    kPxToolbarDisplaySizeSmall = 2,
};

/// Item attributes. Only those of kPxToolbarItemMutableAttrs change after creation.
enum PX_TYPED(OptionBits) {
    kPxToolbarItemAttrDuplicatesAllowed = 1u << 0,
    kPxToolbarItemAttrNotRemovable = 1u << 1,
    kPxToolbarItemAttrAnchoredLeft = 1u << 2,
    kPxToolbarItemAttrSeparator = 1u << 3,
    kPxToolbarItemAttrCommandToUserFocus = 1u << 4,
    kPxToolbarItemAttrLabelDisabled = 1u << 5,
    kPxToolbarItemAttrDisabled = 1u << 6,
    kPxToolbarItemAttrSelected = 1u << 7,
    kPxToolbarItemMutableAttrs = kPxToolbarItemAttrNotRemovable | kPxToolbarItemAttrAnchoredLeft
        | kPxToolbarItemAttrLabelDisabled | kPxToolbarItemAttrDisabled | kPxToolbarItemAttrSelected,
};

/// The part that the toolbar's views answer where they are hit, and hilite while pressed: the whole view.
enum PX_TYPED(ControlPartCode) {
    kPxToolbarViewPart = 1,
};

enum PX_TYPED(UInt32) {
    kPxCommandShowToolbar = 'tbsh',
    kPxCommandHideToolbar = 'tbhd',
    kPxCommandCustomizeToolbar = 'tcfg',
    /// What an overflow menu entry carries when its item has an action and no command.
    kPxCommandToolbarItemPerformAction = 'tbpr',
};

/// The standard items' identifiers.
#define kPxToolbarSeparatorIdentifier KYSTR("orvel.plexa.toolbar.separator")
#define kPxToolbarSpaceIdentifier KYSTR("orvel.plexa.toolbar.space")
#define kPxToolbarFlexibleSpaceIdentifier KYSTR("orvel.plexa.toolbar.flexiblespace")
#define kPxToolbarPrintItemIdentifier KYSTR("orvel.plexa.toolbar.print")
#define kPxToolbarFontsItemIdentifier KYSTR("orvel.plexa.toolbar.fonts")
#define kPxToolbarCustomizeIdentifier KYSTR("orvel.plexa.toolbar.customize")

/// The keys of a configuration entry that carries data.
#define kPxToolbarItemIdentifierKey KYSTR("identifier")
#define kPxToolbarItemDataKey KYSTR("data")

enum PX_TYPED(OSType) {
    kEventClassToolbar = 'tbar',
    kEventClassToolbarItem = 'tbit',
    kEventClassToolbarItemView = 'tbiv',
};

/// Toolbar events: requests to the delegate (1-4, 10) and notifications on the toolbar's own target.
///
/// The delegate is the toolbar itself until PxToolbarSetDelegate names another object, so a program answers the
/// requests with handlers on PxObjectGetEventTarget(toolbar), or on its delegate's target. Each request goes to that
/// target alone; the first handler that answers other than eventNotHandledErr ends it. Every request but
/// kPxToolbarEventCreateItemFromDrag carries the toolbar in kEventParamToolbar (typePxToolbarRef).
/// - kPxToolbarEventDefaultIdentifiers, kPxToolbarEventAllowedIdentifiers, kPxToolbarEventSelectableIdentifiers:
///   kEventParamMutableArray (typeKyMutableArrayRef) is an empty array; append the identifiers (KyStringRef) in
///   order. What the array holds afterwards is the answer, whatever the handler returns. The allowed ones fill the
///   customisation sheet; a clicked item whose identifier is selectable becomes the window's selected item.
/// - kPxToolbarEventCreateItem: kEventParamToolbarItemIdentifier (typeKyStringRef) names the item to make, and
///   kEventParamToolbarItemConfigData (typeKyTypeRef) is its saved data, when it has some. Make the item
///   (PxToolbarItemCreate), put it in kEventParamToolbarItem (typePxToolbarItemRef) and return noErr: the toolbar
///   takes over the creation's reference, so do not release it. An identifier nobody makes is tried among the
///   standard items (kPxToolbarSeparatorIdentifier and the rest).
/// - kPxToolbarEventCreateItemFromDrag: kEventParamDragRef (typeDragRef) only; answer as for kPxToolbarEventCreateItem.
enum PX_TYPED(UInt32) {
    kPxToolbarEventDefaultIdentifiers = 1,
    kPxToolbarEventAllowedIdentifiers = 2,
    kPxToolbarEventCreateItem = 3,
    kPxToolbarEventCreateItemFromDrag = 4,
    kPxToolbarEventItemAdded = 5,
    kPxToolbarEventItemRemoved = 6,
    kPxToolbarEventDisplayModeChanged = 7,
    kPxToolbarEventDisplaySizeChanged = 8,
    kPxToolbarEventLayoutChanged = 9,
    kPxToolbarEventSelectableIdentifiers = 10,
    kPxToolbarEventBeginMultiChange = 12,
    kPxToolbarEventEndMultiChange = 13,

    kEventToolbarItemAdded = kPxToolbarEventItemAdded,
    kEventToolbarItemRemoved = kPxToolbarEventItemRemoved,
    kEventToolbarDisplayModeChanged = kPxToolbarEventDisplayModeChanged,
    kEventToolbarDisplaySizeChanged = kPxToolbarEventDisplaySizeChanged,
    kEventToolbarLayoutChanged = kPxToolbarEventLayoutChanged,
    kEventToolbarBeginMultiChange = kPxToolbarEventBeginMultiChange,
    kEventToolbarEndMultiChange = kPxToolbarEventEndMultiChange,
};

/// Item events: notifications (1-4, 7, 12) and requests that an item's handlers answer, on
/// PxObjectGetEventTarget(item).
///
/// kPxToolbarItemEventCreateCustomView gives an item a view of its own (a search field, a slider) in place of its
/// image: make the view, put it in kEventParamControlRef (typeControlRef) and return noErr; the item's view takes it
/// over. The toolbar sizes the view by its size constraints alone and ignores its frame: unless the view answers
/// kEventControlGetSizeConstraints with kEventParamMinimumSize and kEventParamMaximumSize (typePxSize) on its own
/// target, its minimum and maximum are 0 by 0 and it is laid out that small. The toolbar gives the view a width
/// between the two, sharing the free room of the row among the views whose minimum and maximum widths differ.
/// docs/cookbook.md shows a search field in a toolbar.
enum PX_TYPED(UInt32) {
    kPxToolbarItemEventImageChanged = 1,
    kPxToolbarItemEventLabelChanged = 2,
    kPxToolbarItemEventHelpTextChanged = 3,
    kPxToolbarItemEventCommandChanged = 4,
    kPxToolbarItemEventPersistentData = 5,
    kPxToolbarItemEventCreateCustomView = 6,
    kPxToolbarItemEventEnabledChanged = 7,
    kPxToolbarItemEventPerformAction = 8,
    kPxToolbarItemEventAddMenuItem = 9,
    kPxToolbarItemEventWouldAcceptDrop = 10,
    kPxToolbarItemEventAcceptDrop = 11,
    kPxToolbarItemEventSelectedChanged = 12,
};

/// Item-view events, which a toolbar view sends to its item views, and they to their custom views.
enum PX_TYPED(UInt32) {
    kPxToolbarItemViewEventDisplayModeChanged = 3,
    kPxToolbarItemViewEventDisplaySizeChanged = 4,
    kPxToolbarItemViewEventEnterConfiguration = 5,
    kPxToolbarItemViewEventExitConfiguration = 6,
};

enum PX_TYPED(OSType) {
    kEventParamToolbarItem = 'tbit',
    kEventParamToolbarItemIdentifier = 'tbii',
    kEventParamToolbarItemConfigData = 'tbid',
    kEventParamMutableArray = 'marr',
    kEventParamIndex = 'indx',
    kEventParamToolbarDisplayMode = 'tbdm',
    kEventParamToolbarDisplaySize = 'tbds',
    typePxToolbarItemRef = 'tbit',
    typePxToolbarDisplayMode = 'tbdm',
    typePxToolbarDisplaySize = 'tbds',
};

// The toolbar. Every call that takes a toolbar answers paramErr (or NULL, or false) for a reference that is no toolbar.

/// A new toolbar, with a count of 1 for the caller.
PLEXA_EXPORT OSStatus PxToolbarCreate(KyStringRef inIdentifier, OptionBits inAttributes, PxToolbarRef* outToolbar);
PLEXA_EXPORT OSStatus PxToolbarGetAttributes(PxToolbarRef inToolbar, OptionBits* outAttributes);
PLEXA_EXPORT OSStatus PxToolbarChangeAttributes(PxToolbarRef inToolbar, OptionBits inSet, OptionBits inClear);
PLEXA_EXPORT OSStatus PxToolbarGetDisplayMode(PxToolbarRef inToolbar, PxToolbarDisplayMode* outMode);
PLEXA_EXPORT OSStatus PxToolbarSetDisplayMode(PxToolbarRef inToolbar, PxToolbarDisplayMode inMode);
PLEXA_EXPORT OSStatus PxToolbarGetDisplaySize(PxToolbarRef inToolbar, PxToolbarDisplaySize* outSize);
PLEXA_EXPORT OSStatus PxToolbarSetDisplaySize(PxToolbarRef inToolbar, PxToolbarDisplaySize inSize);
/// The caller releases the identifier.
PLEXA_EXPORT OSStatus PxToolbarCopyIdentifier(PxToolbarRef inToolbar, KyStringRef* outIdentifier);
/// The delegate answers the toolbar's requests; it is not retained.
PLEXA_EXPORT OSStatus PxToolbarSetDelegate(PxToolbarRef inToolbar, PxObjectRef inDelegate);
/// Borrowed.
PLEXA_EXPORT PxObjectRef PxToolbarGetDelegate(PxToolbarRef inToolbar);
/// The items in order, in an array that the caller releases. Loads the saved configuration the first time.
PLEXA_EXPORT OSStatus PxToolbarCopyItems(PxToolbarRef inToolbar, KyArrayRef* outItems);
/// The caller releases the item; it is NULL, with noErr, when nobody could make one.
PLEXA_EXPORT OSStatus PxToolbarCreateItemWithIdentifier(
    PxToolbarRef inToolbar, KyStringRef inIdentifier, KyTypeRef inConfigData, PxToolbarItemRef* outItem);
/// An item that is there already, or whose identifier is, unless that one allows duplicates, is left out.
PLEXA_EXPORT OSStatus PxToolbarAppendItem(PxToolbarRef inToolbar, PxToolbarItemRef inItem);
/// An index past the end appends.
PLEXA_EXPORT OSStatus PxToolbarInsertItemAtIndex(PxToolbarRef inToolbar, PxToolbarItemRef inItem, SInt32 inIndex);
PLEXA_EXPORT OSStatus PxToolbarRemoveItemAtIndex(PxToolbarRef inToolbar, SInt32 inIndex);
/// Replaces the items. An entry is an identifier or a dictionary with "identifier" and "data".
PLEXA_EXPORT OSStatus PxToolbarSetItemsWithIdentifiers(PxToolbarRef inToolbar, KyArrayRef inIdentifiers);
/// The item selected in the window's toolbar, borrowed, or NULL.
PLEXA_EXPORT OSStatus PxToolbarGetSelectedItemInWindow(
    PxToolbarRef inToolbar, WindowRef inWindow, PxToolbarItemRef* outItem);

// Items. Every call that takes an item answers paramErr (or NULL, or false) for a reference that is no item.

/// The caller releases the new item. Any attributes may be given here.
PLEXA_EXPORT OSStatus PxToolbarItemCreate(KyStringRef inIdentifier, OptionBits inOptions, PxToolbarItemRef* outItem);
/// The class, registered on first use, of which applications may make subclasses.
PLEXA_EXPORT KyStringRef PxToolbarItemGetClassID(void);
PLEXA_EXPORT OSStatus PxToolbarItemCopyIdentifier(PxToolbarItemRef inItem, KyStringRef* outIdentifier);
PLEXA_EXPORT OSStatus PxToolbarItemSetLabel(PxToolbarItemRef inItem, KyStringRef inLabel);
/// The empty string when the item has no label.
PLEXA_EXPORT OSStatus PxToolbarItemCopyLabel(PxToolbarItemRef inItem, KyStringRef* outLabel);
/// An empty text counts as none.
PLEXA_EXPORT OSStatus PxToolbarItemSetHelpText(PxToolbarItemRef inItem, KyStringRef inText, KyStringRef inLongText);
/// Either out argument may be NULL, not both.
PLEXA_EXPORT OSStatus PxToolbarItemCopyHelpText(
    PxToolbarItemRef inItem, KyStringRef* outText, KyStringRef* outLongText);
PLEXA_EXPORT OSStatus PxToolbarItemSetCommandID(PxToolbarItemRef inItem, MenuCommand inCommandID);
PLEXA_EXPORT OSStatus PxToolbarItemGetCommandID(PxToolbarItemRef inItem, MenuCommand* outCommandID);
/// Replaces the image with a 32 by 32 rendering of the icon.
PLEXA_EXPORT OSStatus PxToolbarItemSetIconRef(PxToolbarItemRef inItem, IconRef inIcon);
PLEXA_EXPORT OSStatus PxToolbarItemSetImage(PxToolbarItemRef inItem, DwImageRef inImage);
/// The image, retained for the caller, or NULL.
PLEXA_EXPORT OSStatus PxToolbarItemCopyImage(PxToolbarItemRef inItem, DwImageRef* outImage);
/// The menu may be NULL.
PLEXA_EXPORT OSStatus PxToolbarItemSetMenu(PxToolbarItemRef inItem, MenuRef inMenu);
/// The menu, retained for the caller, or NULL.
PLEXA_EXPORT OSStatus PxToolbarItemCopyMenu(PxToolbarItemRef inItem, MenuRef* outMenu);
PLEXA_EXPORT OSStatus PxToolbarItemGetAttributes(PxToolbarItemRef inItem, OptionBits* outAttributes);
PLEXA_EXPORT OSStatus PxToolbarItemChangeAttributes(
    PxToolbarItemRef inItem, OptionBits inAttrsToSet, OptionBits inAttrsToClear);
/// The window's override mask and the attributes that hold in it; either out argument may be NULL.
PLEXA_EXPORT OSStatus PxToolbarItemGetAttributesInWindow(
    PxToolbarItemRef inItem, WindowRef inWindow, OptionBits* outOverrideMask, OptionBits* outCombinedAttributes);
/// Overrides attributes in one window; those in the last mask follow the item's own again. A NULL window is all.
PLEXA_EXPORT OSStatus PxToolbarItemChangeAttributesInWindow(PxToolbarItemRef inItem, WindowRef inWindow,
    OptionBits inAttrsToSet, OptionBits inAttrsToClear, OptionBits inAttrsToNoLongerOverride);
PLEXA_EXPORT Boolean PxToolbarItemIsEnabled(PxToolbarItemRef inItem);
PLEXA_EXPORT OSStatus PxToolbarItemSetEnabled(PxToolbarItemRef inItem, Boolean inEnabled);
PLEXA_EXPORT Boolean PxToolbarItemIsSelected(PxToolbarItemRef inItem);
PLEXA_EXPORT OSStatus PxToolbarItemSetSelected(PxToolbarItemRef inItem, Boolean inSelected);
/// The toolbar that an item is in, borrowed, or NULL.
PLEXA_EXPORT PxToolbarRef PxToolbarItemGetToolbar(PxObjectRef inItem);
/// The item's configuration data has changed: its toolbar saves its configuration.
PLEXA_EXPORT OSStatus PxToolbarItemConfigDataChanged(PxToolbarItemRef inItem);

PX_END_C
