// What a window's frame, the customisation sheet and the library's tools need of toolbars.
#pragma once

#include <Platform/KyDictionary.h>
#include <Plexa/Toolbar.h>

PX_BEGIN_C

/// The toolbar view's data: Booleans to set, and references to get.
enum PX_TYPED(OSType) {
    kPxToolbarViewConfiguringTag = 'conf',
    kPxToolbarViewForceMinSizeTag = 'mini',
    kPxToolbarViewPaletteTag = 'pltt',
    kPxToolbarViewRenderBackgroundTag = 'back',
    kPxToolbarViewDrawBorderTag = 'bord',
    kPxToolbarViewToolbarTag = 'tbar',
    kPxToolbarViewObjectTag = 'view',
    kPxToolbarViewAnimationTag = 'tban',
    kPxToolbarViewConfigModeTag = kPxToolbarViewConfiguringTag,

    kPxToolbarItemViewDrawingForDragTag = 'ddrg',
    kPxToolbarItemViewLabelEnabledTag = 'lenb',
    kPxToolbarItemViewItemTag = 'tbit',

    /// The overflow view's clipped items, a KyArrayRef.
    kPxToolbarClippedItemsTag = 0,
};

/// Drag flavours that stay in the process.
enum PX_TYPED(OSType) {
    kPxToolbarItemViewFlavor = 'tivw',
    kPxToolbarItemFlavor = 'tbit',
    kPxToolbarDefaultItemsFlavor = 'tdft',
};

/// Makes a view of a toolbar in the window's root view, which owns it.
PLEXA_EXPORT OSStatus _PxToolbarViewCreate(WindowRef inWindow, PxToolbarRef inToolbar, ControlRef* outView);
PLEXA_EXPORT KyStringRef _PxToolbarViewRegisterClass(void);
PLEXA_EXPORT OSStatus _PxToolbarViewSetToolbar(ControlRef inView, PxToolbarRef inToolbar);
PLEXA_EXPORT OSStatus _PxToolbarViewGetToolbar(ControlRef inView, PxToolbarRef* outToolbar);
PLEXA_EXPORT OSStatus _PxToolbarViewSetUseWindowColor(ControlRef inView, Boolean inUseWindowColor);
PLEXA_EXPORT OSStatus _PxToolbarViewSetSelectedItem(ControlRef inView, PxToolbarItemRef inItem);
PLEXA_EXPORT OSStatus _PxToolbarViewSetSelectedIdentifier(ControlRef inView, KyStringRef inIdentifier);
/// Borrowed, or NULL.
PLEXA_EXPORT OSStatus _PxToolbarViewGetSelectedItem(ControlRef inView, PxToolbarItemRef* outItem);
/// The caller releases it; NULL when nothing is selected.
PLEXA_EXPORT OSStatus _PxToolbarViewCopySelectedIdentifier(ControlRef inView, KyStringRef* outIdentifier);

/// The item views and the views that stand in them.
PLEXA_EXPORT OSStatus _PxToolbarItemViewCreate(PxToolbarItemRef inItem, ControlRef* outView);
PLEXA_EXPORT OSStatus _PxToolbarSeparatorViewCreate(PxToolbarItemRef inItem, ControlRef* outView);
PLEXA_EXPORT OSStatus _PxToolbarSpaceViewCreate(PxToolbarItemRef inItem, ControlRef* outView);
PLEXA_EXPORT OSStatus _PxToolbarFlexibleSpaceViewCreate(PxToolbarItemRef inItem, ControlRef* outView);
PLEXA_EXPORT OSStatus _PxToolbarClippedItemsViewCreate(ControlRef* outView);
PLEXA_EXPORT OSStatus _PxToolbarDefaultItemsViewCreate(PxToolbarRef inToolbar, ControlRef* outView);

/// A window is about to show the toolbar, or has hidden it.
PLEXA_EXPORT void _PxToolbarNotifyWindowWillShow(PxToolbarRef inToolbar);
PLEXA_EXPORT void _PxToolbarNotifyWindowWillHide(PxToolbarRef inToolbar);

PLEXA_EXPORT OSStatus _PxToolbarSetItemsWithIdentifiers(PxToolbarRef inToolbar, KyArrayRef inIdentifiers);
/// The first item equal to the given one (by identifier), retained for the caller, or NULL.
PLEXA_EXPORT PxToolbarItemRef _PxToolbarCopyFirstMatchingItem(PxToolbarRef inToolbar, PxToolbarItemRef inItem);
/// What the delegate answers, in arrays that the caller releases.
PLEXA_EXPORT OSStatus _PxToolbarCopyDefaultIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers);
PLEXA_EXPORT OSStatus _PxToolbarCopyAllowedIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers);
PLEXA_EXPORT OSStatus _PxToolbarCopySelectableIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers);
PLEXA_EXPORT OSStatus _PxToolbarMoveItem(PxToolbarRef inToolbar, SInt32 inFromIndex, SInt32 inToIndex);
PLEXA_EXPORT OSStatus _PxToolbarResetToDefaultItems(PxToolbarRef inToolbar);
/// Applies a stored configuration: "TBDisplayMode", "TBDisplaySize" and "TBItems".
PLEXA_EXPORT OSStatus _PxToolbarSetConfigurationWithDictionary(PxToolbarRef inToolbar, KyDictionaryRef inConfig);
/// The configuration as it would be stored, which the caller releases.
PLEXA_EXPORT OSStatus _PxToolbarCopyConfigurationAsDictionary(PxToolbarRef inToolbar, KyDictionaryRef* outConfig);
PLEXA_EXPORT OSStatus _PxToolbarPrintDebugInfo(PxToolbarRef inToolbar);

PLEXA_EXPORT KyStringRef _PxToolbarItemRegisterClass(void);
PLEXA_EXPORT OSStatus _PxToolbarItemSetToolbar(PxToolbarItemRef inItem, PxToolbarRef inToolbar);
PLEXA_EXPORT OSStatus _PxToolbarItemPerformAction(PxToolbarItemRef inItem);
/// The item's own view, which the caller owns, or NULL.
PLEXA_EXPORT OSStatus _PxToolbarItemCreateCustomView(PxToolbarItemRef inItem, ControlRef* outView);
PLEXA_EXPORT Boolean _PxToolbarItemWouldAcceptDrop(PxToolbarItemRef inItem, DragRef inDrag);
PLEXA_EXPORT OSStatus _PxToolbarItemAcceptDrop(PxToolbarItemRef inItem, DragRef inDrag);
/// The icon with one more reference for the caller, or NULL.
PLEXA_EXPORT OSStatus _PxToolbarItemCopyIconRef(PxToolbarItemRef inItem, IconRef* outIcon);
PLEXA_EXPORT OSStatus _PxToolbarItemPrintDebugInfo(PxToolbarItemRef inItem);

/// Plays the removal animation at a global point; returns when it is over.
PLEXA_EXPORT void _PxToolbarPoof(Point inCenter);

PX_END_C
