// The data browser, which shows items in a list or in columns.
#pragma once

#include <Platform/AXElement.h>
#include <Platform/DateTime.h>
#include <Platform/DwGeometry.h>
#include <Platform/Icons.h>
#include <Platform/KyBase.h>
#include <Platform/OvDescriptors.h>
#include <Plexa/ControlContent.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Drag.h>
#include <Plexa/HelpTags.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/TextControls.h>
#include <Plexa/ThemeButtons.h>

PX_BEGIN_C

// Scalar types. Item 0 is the root container and also no item; property 0 is no property.
typedef UInt32 DataBrowserItemID;
typedef DataBrowserItemID BrowserItemID;
typedef UInt32 DataBrowserPropertyID;
typedef DataBrowserPropertyID BrowserPropertyID;
typedef OSType DataBrowserViewStyle;
typedef DataBrowserViewStyle BrowserViewStyle;
typedef UInt32 DataBrowserItemState;
typedef DataBrowserItemState BrowserItemState;
typedef UInt16 DataBrowserSortOrder;
typedef DataBrowserSortOrder BrowserSortOrder;
typedef UInt32 DataBrowserSelectionFlags;
typedef DataBrowserSelectionFlags BrowserSelectionFlags;
typedef UInt32 DataBrowserSetOption;
typedef DataBrowserSetOption BrowserSetOption;
typedef OSType DataBrowserPropertyPart;
typedef DataBrowserPropertyPart BrowserPropertyPart;
typedef UInt8 DataBrowserRevealOptions;
typedef UInt32 DataBrowserSelectionAnchorDirection;
typedef OSType DataBrowserEditCommand;
typedef UInt32 DataBrowserTableViewHiliteStyle;
typedef UInt32 DataBrowserTableViewRowIndex;
typedef DataBrowserTableViewRowIndex TableViewRowIndex;
typedef UInt32 DataBrowserTableViewColumnIndex;
typedef DataBrowserTableViewColumnIndex TableViewColumnIndex;
typedef DataBrowserPropertyID DataBrowserTableViewColumnID;
typedef DataBrowserTableViewColumnID TableViewColumnID;
typedef OSType DataBrowserPropertyType;
typedef UInt32 DataBrowserPropertyFlags;
typedef UInt32 DataBrowserItemNotification;
typedef UInt32 DataBrowserMetric;
typedef UInt32 DataBrowserDragFlags;
typedef SInt16 DataBrowserTrackingResult;
typedef UInt32 DataBrowserAttributes;

/// How a table view shows its selection (SetDataBrowserTableViewHiliteStyle).
enum PX_TYPED(DataBrowserTableViewHiliteStyle) {
    kBrowserHiliteSelectionColumn = 0, ///< Only in the selection column; a list starts with this.
    kBrowserHiliteFilledRows = 1,      ///< The whole row filled.
};

/// RevealDataBrowserItem's options, which may be added together.
enum PX_TYPED(DataBrowserRevealOptions) {
    kBrowserRevealAndSelect = 0,
    kBrowserRevealCentred = 0x01, ///< The item comes to the middle of the view.
    kBrowserRevealWithoutSelecting = 0x02,
};

/// Where MoveDataBrowserSelectionAnchor moves the selection: as the arrow key of that direction would.
enum PX_TYPED(DataBrowserSelectionAnchorDirection) {
    kBrowserAnchorUp = 0,
    kBrowserAnchorDown = 1,
    kBrowserAnchorLeft = 2,
    kBrowserAnchorRight = 3,
};

/// The position that adds a column after the last one.
enum PX_TYPED(DataBrowserTableViewColumnIndex) {
    kBrowserColumnAtTheEnd = 0xFFFFFFFF,
};

/// The two view styles; a browser without a view reports kDataBrowserNoView.
enum PX_TYPED(DataBrowserViewStyle) {
    kDataBrowserListView = 'lstv',
    kDataBrowserColumnView = 'clmv',
    kDataBrowserNoView = 0x3F3F3F3F, ///< Four question marks.
};

enum {
    kDataBrowserNoItem = 0,
    kDataBrowserRootContainer = 0,
    kDataBrowserNoProperty = 0,
    kDataBrowserReservedProperty = 1023, ///< Kept by the browser itself.
    kBrowserNoItem = 0,
    kBrowserItemNoProperty = 0,
};

/// The properties that the browser asks of the client's item-data procedure, besides each column's own. A plain list
/// is asked 1, 2, 3 and 7 (answering none of them leaves the item enabled, selectable, not editable, and the list
/// sortable); a tree is asked 4, 5, 9 and 11 too. The procedure answers errDataBrowserPropertyNotSupported for
/// whatever it does not keep.
enum PX_TYPED(DataBrowserPropertyID) {
    kItemIsEnabledProperty = 1,
    kItemIsSelectableProperty = 2,
    kItemIsEditableProperty = 3,
    kItemIsContainerProperty = 4,
    kContainerIsOpenableProperty = 5,
    kContainerIsSortableProperty = 7,
    kColumnViewTextProperty = 8, ///< The text of an item in a column view.
    kItemAliasedContainerProperty = 9,
    kItemParentContainerProperty = 11,
    kItemLabelProperty = 12,
    kItemIsDeselectableProperty = kDataBrowserReservedProperty,
};

/// What the item-notification procedure is told, with the item and, for an item's own events, its data. These come
/// as the user and the calls act; besides them, the procedure hears kSortPropertyChangedNotification for the root
/// when the sort column changes. kSelectionChangedNotification names the container whose selection changed (the
/// target), not an item. In a column view, SetDataBrowserSelectedItems, a change of the path or the target, a removal
/// and the user's clicks and keys name no item: they send no kItemSelectedNotification or
/// kItemDeselectedNotification, only one kSelectionChangedNotification for the target, the container of the last
/// column. Select All (kBrowserEditSelectAll) and OpenDataBrowserContainer tell each item that they select or
/// deselect, as in a list view. The items selected there are GetDataBrowserItems (browser, target, false,
/// kBrowserItemIsSelected, handle), with the target from GetDataBrowserTarget.
enum PX_TYPED(DataBrowserItemNotification) {
    kItemAddedNotification = 1,
    kItemRemovedNotification = 2,
    kEditStartedNotification = 3,
    kEditStoppedNotification = 4,
    kItemSelectedNotification = 5,
    kItemDeselectedNotification = 6,
    kItemDoubleClickedNotification = 7,
    kContainerOpenedNotification = 8,
    kContainerClosingNotification = 9,
    kContainerClosedNotification = 10,
    kContainerSortingNotification = 11,
    kContainerSortedNotification = 12,
    kUserStateChangedNotification = 13,
    kSelectionChangedNotification = 14,
    kTargetChangedNotification = 15,
    kUserToggledContainerNotification = 16,
    kSortPropertyChangedNotification = 1001, ///< For the root item; no item data.
};

/// A change of an on-off state: select, disclose and the like.
typedef SInt32 BinaryState;
enum PX_TYPED(BinaryState) {
    kTurnOff = 0,
    kTurnOn = 1,
    kToggle = -1,
};

/// The sort orders.
enum PX_TYPED(DataBrowserSortOrder) {
    kIncreasingOrder = 1,
    kDecreasingOrder = 2,
};

/// The property types of a column, which choose how its cells are drawn.
enum PX_TYPED(DataBrowserPropertyType) {
    kDataBrowserTextType = 'text',
    kDataBrowserIconType = 'icnr',
    kDataBrowserIconAndTextType = 'ticn',
    kDataBrowserDateTimeType = 'date',
    /// The item-data procedure answers with SetDataBrowserItemDataButtonValue (kThemeButtonOff, kThemeButtonOn, or
    /// kThemeButtonMixed in a column with option 0x100). In a column flagged kPropertyIsEditable a click steps the
    /// value and hands it over with inSetValue true: read it with GetDataBrowserItemDataButtonValue and keep it, or
    /// answer an error to leave the box as it was.
    kDataBrowserCheckboxType = 'chbx',
    /// The item-data procedure answers with the menu (SetDataBrowserItemDataMenuRef), which stays the client's, and
    /// the chosen item, from 1 (SetDataBrowserItemDataValue). In a column flagged kPropertyIsEditable the user's
    /// choice is handed over with inSetValue true: read it with GetDataBrowserItemDataValue.
    kDataBrowserPopupMenuType = 'menu',
    kDataBrowserSliderType = 'sldr',
    kDataBrowserProgressBarType = 'prog',
    kDataBrowserRelevanceRankType = 'rank',
    kDataBrowserCustomType = 0x3F3F3F3F, ///< Four question marks: the client draws.
};

/// A column's property flags: the table's, the option byte of its cells, and the list view's own.
enum PX_TYPED(DataBrowserPropertyFlags) {
    kPropertyIsEditable = 0x00000001,
    kPropertyFlagsOptionMask = 0x0000FF00,
    kPropertyFlagsOptionShift = 8,
    /// The column whose cells show the selection under kBrowserHiliteSelectionColumn, and the only one from which
    /// rows are dragged, whatever the hilite style: without such a column no drag starts and addDragItemCallback is
    /// never called.
    kPropertyIsSelectionColumn = 0x00010000,
    kListViewMovableColumn = 0x20000,
    kListViewSortableColumn = 0x40000,
    /// The column whose text the user types the start of to select a row; in a list without one, typing selects none.
    kListViewTypeSelectColumn = 0x80000,
    kListViewNoGapForIconInHeaderButton = 0x100000, ///< The header shows its title alone.
};

/// The bits of the attribute word.
enum PX_TYPED(DataBrowserAttributes) {
    kBrowserAttributeResizesWindow = 0x1,
    kBrowserAttributeAlternatesRowColors = 0x2,
    kBrowserAttributeDrawsColumnDividers = 0x4,
};

enum PX_TYPED(DataBrowserItemState) {
    kBrowserItemIsSelected = 1,
    kBrowserItemIsDisclosed = 2,                              ///< The item is an open container.
    kBrowserItemAnyState = (DataBrowserItemState)0xFFFFFFFFu, ///< Matches every item.
};

enum PX_TYPED(DataBrowserSelectionFlags) {
    kBrowserSelectOnlyOne = 2, ///< At most one item is selected.
    kBrowserNeverEmpty = 64,   ///< The selection never becomes empty.
    kSelectionFlagDragSelect = 0x01,
    kSelectionFlagCommandToggles = 0x08, ///< A command-click on a selected item deselects it.
    kSelectionFlagNoDisjoint = 0x10,     ///< Every selection is filled out to one range, as with shift.
    kSelectionFlagNeverEmpty = kBrowserNeverEmpty,
    kDefaultSelectionFlags = kSelectionFlagDragSelect | kSelectionFlagCommandToggles,
};

/// How a selection change combines the items given with the selection.
enum PX_TYPED(DataBrowserSetOption) {
    kDataBrowserItemsAdd = 0,
    kDataBrowserItemsAssign = 1,
    kDataBrowserItemsToggle = 2,
    kDataBrowserItemsRemove = 3,
};

/// The parts of a cell, as its part bounds and its accessibility elements name them.
enum PX_TYPED(DataBrowserPropertyPart) {
    kBrowserWholeCellPart = '----',  ///< The cell's content, inside the content inset.
    kBrowserDisclosurePart = 'disc', ///< The disclosure triangle.
    kBrowserTextPart = 'text',
    kBrowserIconPart = 'icnr',
    kBrowserCheckboxPart = 'chbx',
    kBrowserPopupMenuPart = 'menu',
    kBrowserSliderPart = 'sldr',
    kBrowserSliderIndicatorPart = 'slin',
    kBrowserProgressBarPart = 'prog',
    kBrowserRelevanceRankPart = 'rank',
};

/// The edit commands by number; each also goes by its command ID, as kPxCommandCut and its kin.
enum PX_TYPED(DataBrowserEditCommand) {
    kBrowserEditUndo = 0,
    kBrowserEditCut = 1,
    kBrowserEditCopy = 2,
    kBrowserEditPaste = 3,
    kBrowserEditClear = 4,
    kBrowserEditSelectAll = 5,
};

/// The metrics that a client may override.
enum PX_TYPED(DataBrowserMetric) {
    kBrowserMetricContentInset = 1, ///< From a cell's edges to its content.
    kBrowserMetricIconAndTextGap = 2,
    kBrowserMetricDisclosureEdgeInset = 3, ///< From a disclosure cell's left edge to its triangle.
    kBrowserMetricTriangleGap = 4,         ///< From the triangle to the cell's content.
    kBrowserMetricPerDepthGap = 5,         ///< The indentation of each level of a tree.
};

/// What the calls answer beyond noErr, paramErr and the view core's errors.
enum {
    errDataBrowserNotConfigured = -4970, ///< The browser has no view.
    errDataBrowserItemNotFound = -4971,
    errDataBrowserPropertyNotFound = -4972,     ///< The property is not a column.
    errDataBrowserInvalidPropertyData = -4974,  ///< The item-data record has another type.
    errDataBrowserItemsNotAllAdded = -4975,     ///< A column view took only some of the items: the others were there.
    errDataBrowserPropertyNotSupported = -4979, ///< Not a container, or no data callback.
};

// The client's procedures. Each is called with the browser first.
typedef OSStatus (*DataBrowserItemDataProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, void* ioItemData, Boolean inSetValue);
typedef Boolean (*DataBrowserItemCompareProcPtr)(ControlRef inBrowser, DataBrowserItemID inItemOne,
    DataBrowserItemID inItemTwo, DataBrowserPropertyID inSortProperty);
typedef void (*DataBrowserItemNotificationProcPtr)(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void* inItemData);
/// Asked, when the user drags selected rows, for each of them that has a cell in a column flagged
/// kPropertyIsSelectionColumn; true, with *outItemRef an item that the procedure gave flavours (AddDragItemFlavor),
/// puts the row in the drag, which starts when any row was put in it.
typedef Boolean (*DataBrowserAddDragItemProcPtr)(
    ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem, DragItemRef* outItemRef);
/// Asked, as a drag moves over the list, whether the item under it takes the drop; true highlights it. A drag over
/// no row, such as the empty space below the rows, asks for kDataBrowserNoItem, the root. Rows dragged within the
/// same list are offered to the root only while command, shift, option or control is down.
typedef Boolean (*DataBrowserAcceptDragProcPtr)(ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem);
/// Hands over a drop that the accept procedure took, for the same item (kDataBrowserNoItem for the root); true
/// when the procedure took the dragged data.
typedef Boolean (*DataBrowserReceiveDragProcPtr)(ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem);
typedef void (*DataBrowserPostProcessDragProcPtr)(ControlRef inBrowser, DragRef inDrag, OSStatus inTrackDragResult);
typedef void (*DataBrowserItemHelpContentProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, HMContentRequest inRequest, HMContentProvidedType* outContentProvided,
    HMHelpContentRec* ioHelpContent);
typedef void (*DataBrowserGetContextualMenuProcPtr)(
    ControlRef inBrowser, MenuRef* outMenu, UInt32* outHelpType, KyStringRef* outHelpItemString, OvDesc* outSelection);
/// Told what was chosen from the menu of the procedure above, as ContextualMenuSelect answers it: an item whose command
/// a handler carried out comes as kCMNothingSelected.
typedef void (*DataBrowserSelectContextualMenuProcPtr)(
    ControlRef inBrowser, MenuRef inMenu, UInt32 inSelectionType, SInt16 inMenuID, MenuItemIndex inMenuItem);
typedef void (*DataBrowserItemProcPtr)(DataBrowserItemID inItem, DataBrowserItemState inState, void* inClientData);

typedef void (*DataBrowserDrawItemProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, DataBrowserItemState inItemState, const Rect* inRect, SInt16 inDepth,
    Boolean inColorDevice);
typedef Boolean (*DataBrowserEditItemProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, KyStringRef inString, Rect* outMaxEditTextRect, Boolean* outShrinkToFit);
typedef Boolean (*DataBrowserHitTestProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, const Rect* inMouseRect);
typedef DataBrowserTrackingResult (*DataBrowserTrackingProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, Point inStartPt, EventModifiers inModifiers);
typedef void (*DataBrowserItemDragRgnProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, RgnHandle ioDragRgn);
typedef DataBrowserDragFlags (*DataBrowserItemAcceptDragProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, DragRef inDrag);
typedef Boolean (*DataBrowserItemReceiveDragProcPtr)(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, DataBrowserDragFlags inDragFlags, DragRef inDrag);

typedef DataBrowserItemDataProcPtr DataBrowserItemDataUPP;
typedef DataBrowserItemCompareProcPtr DataBrowserItemCompareUPP;
typedef DataBrowserItemNotificationProcPtr DataBrowserItemNotificationUPP;
typedef DataBrowserAddDragItemProcPtr DataBrowserAddDragItemUPP;
typedef DataBrowserAcceptDragProcPtr DataBrowserAcceptDragUPP;
typedef DataBrowserReceiveDragProcPtr DataBrowserReceiveDragUPP;
typedef DataBrowserPostProcessDragProcPtr DataBrowserPostProcessDragUPP;
typedef DataBrowserItemHelpContentProcPtr DataBrowserItemHelpContentUPP;
typedef DataBrowserGetContextualMenuProcPtr DataBrowserGetContextualMenuUPP;
typedef DataBrowserSelectContextualMenuProcPtr DataBrowserSelectContextualMenuUPP;
typedef DataBrowserItemProcPtr DataBrowserItemUPP;
typedef DataBrowserDrawItemProcPtr DataBrowserDrawItemUPP;
typedef DataBrowserEditItemProcPtr DataBrowserEditItemUPP;
typedef DataBrowserHitTestProcPtr DataBrowserHitTestUPP;
typedef DataBrowserTrackingProcPtr DataBrowserTrackingUPP;
typedef DataBrowserItemDragRgnProcPtr DataBrowserItemDragRgnUPP;
typedef DataBrowserItemAcceptDragProcPtr DataBrowserItemAcceptDragUPP;
typedef DataBrowserItemReceiveDragProcPtr DataBrowserItemReceiveDragUPP;

/// The wrappers of the client's procedures: New gives the procedure back, Invoke calls it with the arguments in their
/// order, Dispose does nothing.
PLEXA_EXPORT DataBrowserItemDataUPP NewDataBrowserItemDataUPP(DataBrowserItemDataProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeDataBrowserItemDataUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, void* ioItemData, Boolean inSetValue, DataBrowserItemDataUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemDataUPP(DataBrowserItemDataUPP inUPP);
PLEXA_EXPORT DataBrowserItemCompareUPP NewDataBrowserItemCompareUPP(DataBrowserItemCompareProcPtr inProc);
PLEXA_EXPORT Boolean InvokeDataBrowserItemCompareUPP(ControlRef inBrowser, DataBrowserItemID inItemOne,
    DataBrowserItemID inItemTwo, DataBrowserPropertyID inSortProperty, DataBrowserItemCompareUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemCompareUPP(DataBrowserItemCompareUPP inUPP);
PLEXA_EXPORT DataBrowserItemNotificationUPP NewDataBrowserItemNotificationUPP(
    DataBrowserItemNotificationProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserItemNotificationUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserItemNotification inMessage, void* inItemData, DataBrowserItemNotificationUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemNotificationUPP(DataBrowserItemNotificationUPP inUPP);
PLEXA_EXPORT DataBrowserAddDragItemUPP NewDataBrowserAddDragItemUPP(DataBrowserAddDragItemProcPtr inProc);
PLEXA_EXPORT Boolean InvokeDataBrowserAddDragItemUPP(ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem,
    DragItemRef* outItemRef, DataBrowserAddDragItemUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserAddDragItemUPP(DataBrowserAddDragItemUPP inUPP);
PLEXA_EXPORT DataBrowserAcceptDragUPP NewDataBrowserAcceptDragUPP(DataBrowserAcceptDragProcPtr inProc);
PLEXA_EXPORT Boolean InvokeDataBrowserAcceptDragUPP(
    ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem, DataBrowserAcceptDragUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserAcceptDragUPP(DataBrowserAcceptDragUPP inUPP);
PLEXA_EXPORT DataBrowserReceiveDragUPP NewDataBrowserReceiveDragUPP(DataBrowserReceiveDragProcPtr inProc);
PLEXA_EXPORT Boolean InvokeDataBrowserReceiveDragUPP(
    ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem, DataBrowserReceiveDragUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserReceiveDragUPP(DataBrowserReceiveDragUPP inUPP);
PLEXA_EXPORT DataBrowserPostProcessDragUPP NewDataBrowserPostProcessDragUPP(DataBrowserPostProcessDragProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserPostProcessDragUPP(
    ControlRef inBrowser, DragRef inDrag, OSStatus inTrackDragResult, DataBrowserPostProcessDragUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserPostProcessDragUPP(DataBrowserPostProcessDragUPP inUPP);
PLEXA_EXPORT DataBrowserItemHelpContentUPP NewDataBrowserItemHelpContentUPP(DataBrowserItemHelpContentProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserItemHelpContentUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, HMContentRequest inRequest, HMContentProvidedType* outContentProvided,
    HMHelpContentRec* ioHelpContent, DataBrowserItemHelpContentUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemHelpContentUPP(DataBrowserItemHelpContentUPP inUPP);
PLEXA_EXPORT DataBrowserGetContextualMenuUPP NewDataBrowserGetContextualMenuUPP(
    DataBrowserGetContextualMenuProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserGetContextualMenuUPP(ControlRef inBrowser, MenuRef* outMenu, UInt32* outHelpType,
    KyStringRef* outHelpItemString, OvDesc* outSelection, DataBrowserGetContextualMenuUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserGetContextualMenuUPP(DataBrowserGetContextualMenuUPP inUPP);
PLEXA_EXPORT DataBrowserSelectContextualMenuUPP NewDataBrowserSelectContextualMenuUPP(
    DataBrowserSelectContextualMenuProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserSelectContextualMenuUPP(ControlRef inBrowser, MenuRef inMenu, UInt32 inSelectionType,
    SInt16 inMenuID, MenuItemIndex inMenuItem, DataBrowserSelectContextualMenuUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserSelectContextualMenuUPP(DataBrowserSelectContextualMenuUPP inUPP);
PLEXA_EXPORT DataBrowserItemUPP NewDataBrowserItemUPP(DataBrowserItemProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserItemUPP(
    DataBrowserItemID inItem, DataBrowserItemState inState, void* inClientData, DataBrowserItemUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemUPP(DataBrowserItemUPP inUPP);
PLEXA_EXPORT DataBrowserDrawItemUPP NewDataBrowserDrawItemUPP(DataBrowserDrawItemProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserDrawItemUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, DataBrowserItemState inItemState, const Rect* inRect, SInt16 inDepth,
    Boolean inColorDevice, DataBrowserDrawItemUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserDrawItemUPP(DataBrowserDrawItemUPP inUPP);
PLEXA_EXPORT DataBrowserEditItemUPP NewDataBrowserEditItemUPP(DataBrowserEditItemProcPtr inProc);
PLEXA_EXPORT Boolean InvokeDataBrowserEditItemUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, KyStringRef inString, Rect* outMaxEditTextRect, Boolean* outShrinkToFit,
    DataBrowserEditItemUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserEditItemUPP(DataBrowserEditItemUPP inUPP);
PLEXA_EXPORT DataBrowserHitTestUPP NewDataBrowserHitTestUPP(DataBrowserHitTestProcPtr inProc);
PLEXA_EXPORT Boolean InvokeDataBrowserHitTestUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, const Rect* inMouseRect, DataBrowserHitTestUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserHitTestUPP(DataBrowserHitTestUPP inUPP);
PLEXA_EXPORT DataBrowserTrackingUPP NewDataBrowserTrackingUPP(DataBrowserTrackingProcPtr inProc);
PLEXA_EXPORT DataBrowserTrackingResult InvokeDataBrowserTrackingUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, Point inStartPt, EventModifiers inModifiers,
    DataBrowserTrackingUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserTrackingUPP(DataBrowserTrackingUPP inUPP);
PLEXA_EXPORT DataBrowserItemDragRgnUPP NewDataBrowserItemDragRgnUPP(DataBrowserItemDragRgnProcPtr inProc);
PLEXA_EXPORT void InvokeDataBrowserItemDragRgnUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, RgnHandle ioDragRgn, DataBrowserItemDragRgnUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemDragRgnUPP(DataBrowserItemDragRgnUPP inUPP);
PLEXA_EXPORT DataBrowserItemAcceptDragUPP NewDataBrowserItemAcceptDragUPP(DataBrowserItemAcceptDragProcPtr inProc);
PLEXA_EXPORT DataBrowserDragFlags InvokeDataBrowserItemAcceptDragUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, const Rect* inRect, DragRef inDrag, DataBrowserItemAcceptDragUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemAcceptDragUPP(DataBrowserItemAcceptDragUPP inUPP);
PLEXA_EXPORT DataBrowserItemReceiveDragUPP NewDataBrowserItemReceiveDragUPP(DataBrowserItemReceiveDragProcPtr inProc);
PLEXA_EXPORT Boolean InvokeDataBrowserItemReceiveDragUPP(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, DataBrowserDragFlags inDragFlags, DragRef inDrag,
    DataBrowserItemReceiveDragUPP inUPP);
PLEXA_EXPORT void DisposeDataBrowserItemReceiveDragUPP(DataBrowserItemReceiveDragUPP inUPP);

/// The record versions that the browser reads.
enum {
    kBrowserCallbacksVersion = 0,  ///< Both callback records.
    kBrowserItemInfoVersion0 = 0,  ///< Accessibility item information: container, item, column and part.
    kBrowserItemInfoVersion1 = 1,  ///< The same, with the row and column indexes.
    kBrowserHeaderDescVersion = 0, ///< A list column's header description.
};

/// The procedures a client installs; version must be kBrowserCallbacksVersion.
typedef struct DataBrowserCallbacks {
    UInt32 version;
    union {
        struct {
            DataBrowserItemDataUPP itemDataCallback;
            DataBrowserItemCompareUPP itemCompareCallback;
            DataBrowserItemNotificationUPP itemNotificationCallback;
            DataBrowserAddDragItemUPP addDragItemCallback;
            DataBrowserAcceptDragUPP acceptDragCallback;
            DataBrowserReceiveDragUPP receiveDragCallback;
            DataBrowserPostProcessDragUPP postProcessDragCallback;
            DataBrowserItemHelpContentUPP itemHelpContentCallback;
            DataBrowserGetContextualMenuUPP getContextualMenuCallback;
            DataBrowserSelectContextualMenuUPP selectContextualMenuCallback;
        } v1;
    } u;
} DataBrowserCallbacks;

/// The procedures of a client that draws its own cells; version must be kBrowserCallbacksVersion.
typedef struct DataBrowserCustomCallbacks {
    UInt32 version;
    union {
        struct {
            DataBrowserDrawItemUPP drawItemCallback;
            DataBrowserEditItemUPP editTextCallback;
            DataBrowserHitTestUPP hitTestCallback;
            DataBrowserTrackingUPP trackingCallback;
            DataBrowserItemDragRgnUPP dragRegionCallback;
            DataBrowserItemAcceptDragUPP acceptDragCallback;
            DataBrowserItemReceiveDragUPP receiveDragCallback;
        } v1;
    } u;
} DataBrowserCustomCallbacks;

typedef struct DataBrowserAccessibilityItemInfoV0 {
    DataBrowserItemID container;
    DataBrowserItemID item;
    DataBrowserPropertyID columnProperty;
    DataBrowserPropertyPart propertyPart;
} DataBrowserAccessibilityItemInfoV0;

typedef struct DataBrowserAccessibilityItemInfoV1 {
    DataBrowserItemID container;
    DataBrowserItemID item;
    DataBrowserPropertyID columnProperty;
    DataBrowserPropertyPart propertyPart;
    DataBrowserTableViewRowIndex rowIndex;
    DataBrowserTableViewColumnIndex columnIndex;
} DataBrowserAccessibilityItemInfoV1;

/// What an accessibility element of a browser stands for; version is kBrowserItemInfoVersion0 or 1.
typedef struct DataBrowserAccessibilityItemInfo {
    UInt32 version;
    union {
        DataBrowserAccessibilityItemInfoV0 v0;
        DataBrowserAccessibilityItemInfoV1 v1;
    } u;
} DataBrowserAccessibilityItemInfo;

/// A column: its property, the property's type and its flags.
typedef struct DataBrowserPropertyDesc {
    DataBrowserPropertyID propertyID;
    DataBrowserPropertyType propertyType;
    DataBrowserPropertyFlags propertyFlags;
} DataBrowserPropertyDesc;

/// A list column's header button; version must be kBrowserHeaderDescVersion.
typedef struct DataBrowserListViewHeaderDesc {
    UInt32 version;
    UInt16 minimumWidth;
    UInt16 maximumWidth;
    SInt16 titleOffset;
    KyStringRef titleString;
    DataBrowserSortOrder initialOrder;
    /// With kControlUseJustMask in its flags, its just aligns the title, the column's cells and their edit field.
    ControlFontStyleRec btnFontStyle;
    ControlButtonContentInfo btnContentInfo;
} DataBrowserListViewHeaderDesc;

typedef struct DataBrowserListViewColumnDesc {
    DataBrowserPropertyDesc propertyDesc;
    DataBrowserListViewHeaderDesc headerBtnDesc;
} DataBrowserListViewColumnDesc;

/// The earlier header description, still accepted; both reserved words are -1.
typedef struct DataBrowserListViewHeaderDescObsolete {
    DataBrowserSortOrder sortOrder;
    UInt16 minimumWidth;
    UInt16 maximumWidth;
    ControlButtonContentInfo btnContentInfo;
    SInt16 reserved1;
    SInt16 titleAlignment;
    SInt16 reserved2;
    SInt16 titleFontTypeID;
    SInt16 titleFontStyle;
    SInt16 titleFontSize;
    SInt16 titleOffset;
} DataBrowserListViewHeaderDescObsolete;

/// The title follows the earlier header description.
typedef struct DataBrowserListViewColumnDescObsolete {
    DataBrowserPropertyDesc propertyDesc;
    DataBrowserListViewHeaderDescObsolete headerBtnDesc;
    KyStringRef titleString;
} DataBrowserListViewColumnDescObsolete;

/// The general control tags that a browser answers besides its own (and the edit fields' validation procedure).
enum PX_TYPED(ResType) {
    kControlDataBrowserIncludesFrameAndFocusTag = 'brdr', ///< Boolean.
    kControlKeyFilterTag = 'fltr',                        ///< A key filter procedure.
};

/// The data tags of the browser, all on part 0.
enum PX_TYPED(ResType) {
    kDataBrowserTableViewItemIDTag = 0,
    kDataBrowserTableViewItemRowTag = 1,
    kDataBrowserTableViewGeometryTag = 2,
    kDataBrowserTableViewRowHeightTag = 3,
    kDataBrowserTableViewColumnCountTag = 4,
    kDataBrowserTableViewHiliteStyleTag = 5,
    kDataBrowserTableViewColumnPropertyTag = 6,
    kDataBrowserTableViewColumnPositionTag = 7,
    kDataBrowserTableViewColumnWidthTag = 8,
    kDataBrowserColumnViewPathLengthTag = 9,
    kDataBrowserColumnViewPathTag = 10,
    kDataBrowserColumnViewDisplayTypeTag = 11,
    kDataBrowserListViewHeaderBtnHeightTag = 12,
    kDataBrowserListViewPlainBackgroundTag = 13,
    kDataBrowserListViewDisclosureColumnTag = 14,
    kDataBrowserListViewHeaderDescTag = 15,
    kDataBrowserTargetTag = 16,
    kDataBrowserEditItemTag = 17,
    kDataBrowserEditTextTag = 18,
    kDataBrowserUserStateTag = 19,
    kDataBrowserViewStyleTag = 20,
    kDataBrowserActiveItemsTag = 21,
    kDataBrowserSelectionFlagsTag = 22,
    kDataBrowserCallbacksTag = 23,
    kDataBrowserCustomCallbacksTag = 24,
    kDataBrowserItemPartBoundsTag = 25,
    kDataBrowserItemStateTag = 26,
    kDataBrowserItemCountTag = 27,
    kDataBrowserItemsTag = 28,
    kDataBrowserSelectedItemsTag = 29,
    kDataBrowserSelectionAnchorTag = 30,
    kDataBrowserSortOrderTag = 31,
    kDataBrowserSortPropertyTag = 32,
    kDataBrowserPropertyFlagsTag = 33,
    kDataBrowserHasScrollBarsTag = 34,
    kDataBrowserScrollBarInsetTag = 35,
    kDataBrowserScrollPositionTag = 36,
};

/// The messages of the browser. 42 to 45 are the edit field's cut, copy, paste and clear, passed on.
enum {
    kDataBrowserEnableEditCommandMsg = 1000,
    kDataBrowserExecuteEditCommandMsg = 1001,
    kDataBrowserAddItemsMsg = 1002,
    kDataBrowserRevealItemMsg = 1003,
    kDataBrowserUpdateItemsMsg = 1004,
    kDataBrowserForEachItemMsg = 1005,
    kDataBrowserRemoveItemsMsg = 1006,
    kDataBrowserOpenContainerMsg = 1007,
    kDataBrowserSortContainerMsg = 1008,
    kDataBrowserCloseContainerMsg = 1009,
    kDataBrowserMoveSelectionAnchorMsg = 1010,
    kDataBrowserAddListViewColumnMsg = 1011,
    kDataBrowserRemoveColumnMsg = 1012,
    kDataBrowserAutoSizeColumnsMsg = 1013,
    kDataBrowserViewInstalledMsg = 1014,       ///< Sent by the browser: set the row height from its font.
    kDataBrowserSortOrderChangedMsg = 1015,    ///< Sent by the browser.
    kDataBrowserSortPropertyChangedMsg = 1016, ///< Sent by the browser: sort again from the root.
};

// The records that the calls send. Each record with a `p` member is a parameter block of its arguments in order.
typedef struct AddRemoveItemsRec {
    struct {
        DataBrowserItemID arg1;        ///< Container.
        UInt32 arg2;                   ///< Number of items.
        const DataBrowserItemID* arg3; ///< The items; may be null.
        DataBrowserPropertyID arg4;    ///< The property by which they are sorted already.
    } p;
} AddRemoveItemsRec;

typedef struct RevealItemsRec {
    struct {
        DataBrowserItemID arg1;
        DataBrowserPropertyID arg2;
        DataBrowserRevealOptions arg3;
    } p;
} RevealItemsRec;

typedef struct UpdateItemsRec {
    DataBrowserItemID container;
    UInt32 numItems;
    const DataBrowserItemID* items;
    DataBrowserPropertyID preSortProperty;
    DataBrowserPropertyID propertyToUpdate;
    UInt32 sortIfNecessary; ///< A 32-bit Boolean.
} UpdateItemsRec;

typedef struct SortContainerRec {
    struct {
        DataBrowserItemID arg1;
        Boolean arg2; ///< Sort the children too.
    } p;
} SortContainerRec;

typedef struct GetSelectionAnchorRec {
    struct {
        DataBrowserItemID* arg1;
        DataBrowserItemID* arg2;
    } p;
} GetSelectionAnchorRec;

typedef struct MoveSelectionAnchorRec {
    struct {
        DataBrowserSelectionAnchorDirection arg1;
        Boolean arg2; ///< Extend the selection.
    } p;
} MoveSelectionAnchorRec;

typedef struct GetItemsRec {
    struct {
        DataBrowserItemID arg1;
        DataBrowserItemState arg2;
        Handle arg3;  ///< Receives the IDs, appended.
        Boolean arg4; ///< Recurse.
    } p;
} GetItemsRec;

typedef struct ForEachItemRec {
    struct {
        DataBrowserItemID arg1;
        DataBrowserItemState arg2;
        DataBrowserItemUPP arg3;
        void* arg4;   ///< Client data.
        Boolean arg5; ///< Recurse.
    } p;
} ForEachItemRec;

typedef struct ItemStateRec {
    struct {
        DataBrowserItemID arg1;
        DataBrowserItemState* arg2;
    } p;
} ItemStateRec;

typedef struct GetItemCountRec {
    struct {
        DataBrowserItemID arg1;
        DataBrowserItemState arg2;
        Boolean arg3; ///< Recurse.
        UInt32* arg4;
    } p;
} GetItemCountRec;

typedef struct SetSelectedItemsRec {
    struct {
        UInt32 arg1;
        const DataBrowserItemID* arg2;
        DataBrowserSetOption arg3;
    } p;
} SetSelectedItemsRec;

typedef struct IDPropertyPairRec {
    struct {
        DataBrowserItemID* arg1;
        DataBrowserPropertyID* arg2;
    } p;
} IDPropertyPairRec;
typedef IDPropertyPairRec EditItemRec;

typedef struct SetViewStyleRec {
    struct {
        DataBrowserViewStyle arg1;
        Collection arg2; ///< Always null from the public call.
    } p;
} SetViewStyleRec;

typedef struct BooleanPairRec {
    struct {
        Boolean* arg1;
        Boolean* arg2;
    } p;
} BooleanPairRec;
typedef BooleanPairRec HasScrollBarsRec;
typedef BooleanPairRec TableGeometryRec;

/// A scroll position.
typedef struct UPoint32 {
    UInt32 v; ///< Top.
    UInt32 h; ///< Left.
} UPoint32;

typedef struct PropertyFlagsRec {
    struct {
        DataBrowserPropertyID arg1;
        DataBrowserPropertyFlags* arg2;
    } p;
} PropertyFlagsRec;

typedef struct GetItemPartBoundsRec {
    struct {
        DataBrowserItemID arg1;
        DataBrowserPropertyID arg2;
        DataBrowserPropertyPart arg3;
        Rect* arg4;
    } p;
} GetItemPartBoundsRec;

typedef struct GetTableItemIDRec {
    struct {
        DataBrowserTableViewRowIndex arg1;
        DataBrowserItemID* arg2;
    } p;
} GetTableItemIDRec;

typedef struct TableItemRowRec {
    struct {
        DataBrowserItemID arg1;
        DataBrowserTableViewRowIndex* arg2;
    } p;
} TableItemRowRec;

typedef struct TableRowHeightRec {
    struct {
        DataBrowserItemID arg1;
        UInt16* arg2;
    } p;
} TableRowHeightRec;

typedef struct TableColumnPositionRec {
    struct {
        DataBrowserTableViewColumnID arg1;
        UInt32* arg2;
    } p;
} TableColumnPositionRec;

typedef struct GetTableColumnPropertyRec {
    struct {
        DataBrowserTableViewColumnIndex arg1;
        DataBrowserPropertyID* arg2;
    } p;
} GetTableColumnPropertyRec;

typedef struct TableNamedColumnWidthRec {
    struct {
        DataBrowserTableViewColumnID arg1;
        UInt16* arg2;
    } p;
} TableNamedColumnWidthRec;

typedef struct AddListViewColumnRec {
    struct {
        DataBrowserListViewColumnDesc* arg1;
        UInt32 arg2; ///< Position.
    } p;
} AddListViewColumnRec;

typedef struct GetSetListViewHeaderDescRec {
    struct {
        DataBrowserTableViewColumnID arg1;
        DataBrowserListViewHeaderDesc* arg2;
    } p;
} GetSetListViewHeaderDescRec;

typedef struct ListViewDisclosureColumnRec {
    struct {
        DataBrowserTableViewColumnID* arg1;
        Boolean* arg2; ///< Expandable rows.
    } p;
} ListViewDisclosureColumnRec;

typedef struct SetColumnViewPathRec {
    struct {
        UInt32 arg1;
        const DataBrowserItemID* arg2;
    } p;
} SetColumnViewPathRec;

/// Makes a visible browser that the window owns. It has one focus part, which has no name of its own:
/// SetKeyboardFocus (window, browser, kControlFocusNextPart) gives it the keyboard focus.
PLEXA_EXPORT OSStatus CreateDataBrowserControl(
    WindowRef inWindow, const Rect* inBounds, DataBrowserViewStyle inStyle, ControlRef* outControl);

// Callbacks. The Init calls clear every procedure of a record whose version is 0.
PLEXA_EXPORT OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* ioCallbacks);
PLEXA_EXPORT OSStatus InitDataBrowserCustomCallbacks(DataBrowserCustomCallbacks* ioCallbacks);
PLEXA_EXPORT OSStatus SetDataBrowserCallbacks(ControlRef inBrowser, const DataBrowserCallbacks* inCallbacks);
PLEXA_EXPORT OSStatus GetDataBrowserCallbacks(ControlRef inBrowser, DataBrowserCallbacks* outCallbacks);
PLEXA_EXPORT OSStatus SetDataBrowserCustomCallbacks(
    ControlRef inBrowser, const DataBrowserCustomCallbacks* inCallbacks);
PLEXA_EXPORT OSStatus GetDataBrowserCustomCallbacks(ControlRef inBrowser, DataBrowserCustomCallbacks* outCallbacks);

// Edit commands. A focused browser takes the Edit menu's commands (kPxCommandCut, kPxCommandCopy, kPxCommandPaste,
// kPxCommandClear, 'sall', 'undo', 'redo') only when it can carry them out: Cut, Copy, Paste and Clear while an item
// is edited in place, Select All while every item may be selected, Undo and Redo never. Every other time the command
// goes on to the window and the application, as if the browser were not there: their kEventCommandUpdateStatus
// handler enables the item (the browser has disabled it) and their kEventCommandProcess handler copies the selected
// rows or undoes the last change. With no such handler the item stays disabled.
/// Whether the browser can carry out the command now.
PLEXA_EXPORT Boolean EnableDataBrowserEditCommand(ControlRef inBrowser, DataBrowserEditCommand inCommand);
/// Carries out the command. One that the browser cannot carry out now does nothing and still answers noErr (only an
/// unknown command answers kMessageNotSupportedErr): ask EnableDataBrowserEditCommand first.
PLEXA_EXPORT OSStatus ExecuteDataBrowserEditCommand(ControlRef inBrowser, DataBrowserEditCommand inCommand);

// Items. A null list names the items 1 to inNumItems, so that a client whose rows are numbered needs no list; to
// remove, a count of 0 with a null list removes every item of the container.
PLEXA_EXPORT OSStatus AddDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty);
PLEXA_EXPORT OSStatus RemoveDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty);
PLEXA_EXPORT OSStatus UpdateDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, UInt32 inNumItems,
    const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty,
    DataBrowserPropertyID inPropertyToUpdate);
/// As UpdateDataBrowserItems, without sorting again.
PLEXA_EXPORT OSStatus _UpdateDataBrowserItemsNoSort(ControlRef inBrowser, DataBrowserItemID inContainer,
    UInt32 inNumItems, const DataBrowserItemID* inItems, DataBrowserPropertyID inPreSortProperty,
    DataBrowserPropertyID inPropertyToUpdate);
/// Scrolls the item's cell in the property's column into view and selects the item; the options are
/// kBrowserRevealCentred and kBrowserRevealWithoutSelecting, or kBrowserRevealAndSelect.
PLEXA_EXPORT OSStatus RevealDataBrowserItem(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, DataBrowserRevealOptions inOptions);
PLEXA_EXPORT OSStatus ForEachDataBrowserItem(ControlRef inBrowser, DataBrowserItemID inContainer,
    DataBrowserItemState inState, DataBrowserItemUPP inCallback, void* inClientData, Boolean inRecurse);
PLEXA_EXPORT OSStatus GetDataBrowserItemCount(ControlRef inBrowser, DataBrowserItemID inContainer,
    DataBrowserItemState inState, Boolean inRecurse, UInt32* outNumItems);
/// Appends the IDs to the handle.
PLEXA_EXPORT OSStatus GetDataBrowserItems(ControlRef inBrowser, DataBrowserItemID inContainer, Boolean inRecurse,
    DataBrowserItemState inState, Handle ioItems);
PLEXA_EXPORT OSStatus GetDataBrowserItemState(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemState* outState);
PLEXA_EXPORT Boolean IsDataBrowserItemSelected(ControlRef inBrowser, DataBrowserItemID inItem);
PLEXA_EXPORT OSStatus OpenDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer);
PLEXA_EXPORT OSStatus CloseDataBrowserContainer(ControlRef inBrowser, DataBrowserItemID inContainer);
PLEXA_EXPORT OSStatus SortDataBrowserContainer(
    ControlRef inBrowser, DataBrowserItemID inContainer, Boolean inSortChildren);

// Selection.
/// Without a list of items the operation applies to every item of the open containers (in a column view, of the last
/// column). Under kBrowserSelectOnlyOne only the first listed item is used, an item that an addition or a toggle
/// selects replaces the selection (one that the client does not let be selected leaves it as it is), and without a
/// list only a removal is carried out: the others change nothing and answer noErr.
PLEXA_EXPORT OSStatus SetDataBrowserSelectedItems(
    ControlRef inBrowser, UInt32 inNumItems, const DataBrowserItemID* inItems, DataBrowserSetOption inOperation);
/// The first and the last selected items, 0 for both when nothing is selected; in a column view those of the last
/// column.
PLEXA_EXPORT OSStatus GetDataBrowserSelectionAnchor(
    ControlRef inBrowser, DataBrowserItemID* outFirst, DataBrowserItemID* outLast);
/// Moves the selection as the arrow key of that direction would. A column view ignores it and answers noErr.
PLEXA_EXPORT OSStatus MoveDataBrowserSelectionAnchor(
    ControlRef inBrowser, DataBrowserSelectionAnchorDirection inDirection, Boolean inExtendSelection);
PLEXA_EXPORT OSStatus SetDataBrowserSelectionFlags(ControlRef inBrowser, DataBrowserSelectionFlags inFlags);
PLEXA_EXPORT OSStatus GetDataBrowserSelectionFlags(ControlRef inBrowser, DataBrowserSelectionFlags* outFlags);

// Editing in place.
/// Opens the field over the cell; an open session ends first and hands its text to the client. Return and Enter
/// open the selected row's first column whose flags hold kPropertyIsEditable; Return, Enter, Escape and a click
/// elsewhere end the session and hand the text over, and the field keeps Tab and Shift-Tab to itself.
PLEXA_EXPORT OSStatus SetDataBrowserEditItem(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty);
PLEXA_EXPORT OSStatus GetDataBrowserEditItem(
    ControlRef inBrowser, DataBrowserItemID* outItem, DataBrowserPropertyID* outProperty);
PLEXA_EXPORT OSStatus SetDataBrowserEditText(ControlRef inBrowser, KyStringRef inText);
/// The caller releases the string.
PLEXA_EXPORT OSStatus CopyDataBrowserEditText(ControlRef inBrowser, KyStringRef* outText);
/// Replaces the whole of the caller's string; on failure it is left as it was.
PLEXA_EXPORT OSStatus GetDataBrowserEditText(ControlRef inBrowser, KyMutableStringRef ioText);

// The browser as a whole.
/// Replaces the view with a new one of the style: every container is closed and every item and list column goes with
/// the old view, so the new one starts empty (the client adds its items again, and its columns in a list view) and
/// keeps only the target. The current style gives paramErr.
/// A column view's target is the container of its last column, and a list view shows its target as the top of its
/// tree: after a column view with an album open, the list shows that album's items, kDataBrowserRootContainer names
/// the album, and adding the album there is refused ("Cannot duplicate open container"). To show the whole tree again,
/// SetDataBrowserTarget (browser, kDataBrowserRootContainer) before adding the columns and the top-level items.
PLEXA_EXPORT OSStatus SetDataBrowserViewStyle(ControlRef inBrowser, DataBrowserViewStyle inStyle);
PLEXA_EXPORT OSStatus GetDataBrowserViewStyle(ControlRef inBrowser, DataBrowserViewStyle* outStyle);
/// Makes the item the container that the view shows: in a list view the top of the tree, which the client's
/// kContainerOpenedNotification fills and kDataBrowserRootContainer then names; in a column view the last column.
PLEXA_EXPORT OSStatus SetDataBrowserTarget(ControlRef inBrowser, DataBrowserItemID inTarget);
PLEXA_EXPORT OSStatus GetDataBrowserTarget(ControlRef inBrowser, DataBrowserItemID* outTarget);
PLEXA_EXPORT OSStatus SetDataBrowserSortOrder(ControlRef inBrowser, DataBrowserSortOrder inOrder);
PLEXA_EXPORT OSStatus GetDataBrowserSortOrder(ControlRef inBrowser, DataBrowserSortOrder* outOrder);
PLEXA_EXPORT OSStatus SetDataBrowserSortProperty(ControlRef inBrowser, DataBrowserPropertyID inProperty);
PLEXA_EXPORT OSStatus GetDataBrowserSortProperty(ControlRef inBrowser, DataBrowserPropertyID* outProperty);
PLEXA_EXPORT OSStatus SetDataBrowserActiveItems(ControlRef inBrowser, Boolean inActive);
PLEXA_EXPORT OSStatus GetDataBrowserActiveItems(ControlRef inBrowser, Boolean* outActive);
PLEXA_EXPORT OSStatus SetDataBrowserUserState(ControlRef inBrowser, KyDictionaryRef inState);
PLEXA_EXPORT OSStatus GetDataBrowserUserState(ControlRef inBrowser, KyDictionaryRef* outState);
PLEXA_EXPORT OSStatus SetDataBrowserPropertyFlags(
    ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserPropertyFlags inFlags);
PLEXA_EXPORT OSStatus GetDataBrowserPropertyFlags(
    ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserPropertyFlags* outFlags);
/// The bounds of a part of a visible cell, in the browser's coordinates. In a column view the property is
/// kColumnViewTextProperty, and the cell is the item's row in the column that shows it.
PLEXA_EXPORT OSStatus GetDataBrowserItemPartBounds(ControlRef inBrowser, DataBrowserItemID inItem,
    DataBrowserPropertyID inProperty, DataBrowserPropertyPart inPart, Rect* outBounds);

// Scrolling.
PLEXA_EXPORT OSStatus SetDataBrowserHasScrollBars(ControlRef inBrowser, Boolean inHorizontal, Boolean inVertical);
/// Fills the outputs that are not null.
PLEXA_EXPORT OSStatus GetDataBrowserHasScrollBars(ControlRef inBrowser, Boolean* outHorizontal, Boolean* outVertical);
PLEXA_EXPORT OSStatus SetDataBrowserScrollBarInset(ControlRef inBrowser, const Rect* inInsetRect);
PLEXA_EXPORT OSStatus GetDataBrowserScrollBarInset(ControlRef inBrowser, Rect* outInsetRect);
PLEXA_EXPORT OSStatus SetDataBrowserScrollPosition(ControlRef inBrowser, UInt32 inTop, UInt32 inLeft);
/// Fills the outputs that are not null, and only on success.
PLEXA_EXPORT OSStatus GetDataBrowserScrollPosition(ControlRef inBrowser, UInt32* outTop, UInt32* outLeft);

// Table views: rows and columns.
/// kBrowserHiliteSelectionColumn, the style a list starts with, draws the selection only in a column whose flags
/// hold kPropertyIsSelectionColumn; with no such column nothing shows it. kBrowserHiliteFilledRows fills the selected
/// rows across the list. Any other style is ignored.
PLEXA_EXPORT OSStatus SetDataBrowserTableViewHiliteStyle(
    ControlRef inBrowser, DataBrowserTableViewHiliteStyle inHiliteStyle);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewHiliteStyle(
    ControlRef inBrowser, DataBrowserTableViewHiliteStyle* outHiliteStyle);
PLEXA_EXPORT OSStatus SetDataBrowserTableViewGeometry(
    ControlRef inBrowser, Boolean inVariableWidthColumns, Boolean inVariableHeightRows);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewGeometry(
    ControlRef inBrowser, Boolean* outVariableWidthColumns, Boolean* outVariableHeightRows);
/// The item of a row and the row of an item. Rows count from 0 at the top, in the order that the list shows.
PLEXA_EXPORT OSStatus GetDataBrowserTableViewItemID(
    ControlRef inBrowser, DataBrowserTableViewRowIndex inRow, DataBrowserItemID* outItem);
PLEXA_EXPORT OSStatus SetDataBrowserTableViewItemRow(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserTableViewRowIndex inRow);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewItemRow(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserTableViewRowIndex* outRow);
PLEXA_EXPORT OSStatus SetDataBrowserTableViewItemRowHeight(
    ControlRef inBrowser, DataBrowserItemID inItem, UInt16 inHeight);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewItemRowHeight(
    ControlRef inBrowser, DataBrowserItemID inItem, UInt16* outHeight);
/// The default row height: the item-row height of item 0.
PLEXA_EXPORT OSStatus SetDataBrowserTableViewRowHeight(ControlRef inBrowser, UInt16 inHeight);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewRowHeight(ControlRef inBrowser, UInt16* outHeight);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewColumnCount(ControlRef inBrowser, UInt32* outNumColumns);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewColumnProperty(
    ControlRef inBrowser, DataBrowserTableViewColumnIndex inColumn, DataBrowserPropertyID* outProperty);
PLEXA_EXPORT OSStatus SetDataBrowserTableViewColumnPosition(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserTableViewColumnIndex inPosition);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewColumnPosition(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserTableViewColumnIndex* outPosition);
PLEXA_EXPORT OSStatus SetDataBrowserTableViewNamedColumnWidth(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, UInt16 inWidth);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewNamedColumnWidth(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, UInt16* outWidth);
/// The default column width: the named-column width of column 0.
PLEXA_EXPORT OSStatus SetDataBrowserTableViewColumnWidth(ControlRef inBrowser, UInt16 inWidth);
PLEXA_EXPORT OSStatus GetDataBrowserTableViewColumnWidth(ControlRef inBrowser, UInt16* outWidth);
PLEXA_EXPORT OSStatus RemoveDataBrowserTableViewColumn(ControlRef inBrowser, DataBrowserTableViewColumnID inColumn);

// List views. The column and header calls need a list view.
/// Adds the column at the position, or at the end for kBrowserColumnAtTheEnd or any position past the last column.
PLEXA_EXPORT OSStatus AddDataBrowserListViewColumn(
    ControlRef inBrowser, DataBrowserListViewColumnDesc* inColumnDesc, DataBrowserTableViewColumnIndex inPosition);
PLEXA_EXPORT OSStatus AutoSizeDataBrowserListViewColumns(ControlRef inBrowser);
PLEXA_EXPORT OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef inBrowser, UInt16 inHeight);
PLEXA_EXPORT OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef inBrowser, UInt16* outHeight);
/// A plain background leaves the sort column's cells white, without the tint that marks them otherwise.
PLEXA_EXPORT OSStatus SetDataBrowserListViewUsePlainBackground(ControlRef inBrowser, Boolean inUsePlainBackground);
PLEXA_EXPORT OSStatus GetDataBrowserListViewUsePlainBackground(ControlRef inBrowser, Boolean* outUsePlainBackground);
/// The disclosure column indents each level of open containers by the per-depth gap (kBrowserMetricPerDepthGap, 24
/// by default) and widens by that gap for each level, so that its cells keep their content width: opening a
/// container that gives the list a new level moves the columns to its right by the gap, and closing it moves them
/// back. Its named width is that content width, and reads the same open or closed.
PLEXA_EXPORT OSStatus SetDataBrowserListViewDisclosureColumn(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, Boolean inExpandableRows);
PLEXA_EXPORT OSStatus GetDataBrowserListViewDisclosureColumn(
    ControlRef inBrowser, DataBrowserTableViewColumnID* outColumn, Boolean* outExpandableRows);
PLEXA_EXPORT OSStatus SetDataBrowserListViewHeaderDesc(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserListViewHeaderDesc* inDesc);
PLEXA_EXPORT OSStatus GetDataBrowserListViewHeaderDesc(
    ControlRef inBrowser, DataBrowserTableViewColumnID inColumn, DataBrowserListViewHeaderDesc* outDesc);

// Column views.
PLEXA_EXPORT OSStatus GetDataBrowserColumnViewPathLength(ControlRef inBrowser, UInt32* outPathLength);
/// The handle receives the IDs of the path.
PLEXA_EXPORT OSStatus GetDataBrowserColumnViewPath(ControlRef inBrowser, Handle ioPath);
PLEXA_EXPORT OSStatus SetDataBrowserColumnViewPath(
    ControlRef inBrowser, UInt32 inLength, const DataBrowserItemID* inPath);
PLEXA_EXPORT OSStatus SetDataBrowserColumnViewDisplayType(ControlRef inBrowser, DataBrowserPropertyType inPropertyType);
PLEXA_EXPORT OSStatus GetDataBrowserColumnViewDisplayType(
    ControlRef inBrowser, DataBrowserPropertyType* outPropertyType);

// Attributes and metrics, kept by the browser itself. Metrics are numbered 1 to 5.
PLEXA_EXPORT OSStatus DataBrowserChangeAttributes(
    ControlRef inBrowser, DataBrowserAttributes inAttributesToSet, DataBrowserAttributes inAttributesToClear);
PLEXA_EXPORT OSStatus DataBrowserGetAttributes(ControlRef inBrowser, DataBrowserAttributes* outAttributes);
PLEXA_EXPORT OSStatus DataBrowserSetMetric(
    ControlRef inBrowser, DataBrowserMetric inMetric, Boolean inUseDefaultValue, Float32 inValue);
PLEXA_EXPORT OSStatus DataBrowserGetMetric(
    ControlRef inBrowser, DataBrowserMetric inMetric, Boolean* outUsingDefaultValue, Float32* outValue);

// Accessibility.
PLEXA_EXPORT OSStatus AXUIElementGetDataBrowserItemInfo(AXUIElementRef inElement, ControlRef inBrowser,
    UInt32 inDesiredInfoVersion, DataBrowserAccessibilityItemInfo* outInfo);
/// A new element, which the caller releases; NULL for anything but a browser.
PLEXA_EXPORT AXUIElementRef AXUIElementCreateWithDataBrowserAndItemInfo(
    ControlRef inBrowser, const DataBrowserAccessibilityItemInfo* inInfo);

// Item data: the value block that the item-data procedure is handed. Each call accepts the record types it names
// and answers errDataBrowserInvalidPropertyData (-4974) for any other, for NULL and for a block that is no record.
typedef void* DataBrowserItemDataRef;

/// Reading a date whose seconds need more than 32 bits: the low 32 bits were written.
enum {
    kDataBrowserDateTimeTruncated = 34816
};

/// The record's type ('text', 'icnr', 'ticn', 'menu', 'sint', 'trck', '#ID#', 'edit', 'bool', 'drwi', 'date'), or
/// 'null' for NULL and for a block that is no record.
PLEXA_EXPORT DataBrowserPropertyType GetDataBrowserItemDataType(DataBrowserItemDataRef inItemData);
/// 'text', 'ticn'. The string is retained; a string read is retained for the caller.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef inItemData, KyStringRef inText);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataText(DataBrowserItemDataRef inItemData, KyStringRef* outText);
/// 'icnr', 'ticn'. The icon is acquired; an icon read is acquired for the caller.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef inItemData, IconRef inIcon);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataIcon(DataBrowserItemDataRef inItemData, IconRef* outIcon);
/// 'icnr', 'ticn'. The image is retained; an image copied is retained for the caller.
PLEXA_EXPORT OSStatus _SetDataBrowserItemDataImage(DataBrowserItemDataRef inItemData, DwImageRef inImage);
PLEXA_EXPORT OSStatus _CopyDataBrowserItemDataImage(DataBrowserItemDataRef inItemData, DwImageRef* outImage);
/// 'icnr', 'ticn': the label colour and the icon transform.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataRGBColor(DataBrowserItemDataRef inItemData, const RGBColor* inColor);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataRGBColor(DataBrowserItemDataRef inItemData, RGBColor* outColor);
PLEXA_EXPORT OSStatus SetDataBrowserItemDataIconTransform(
    DataBrowserItemDataRef inItemData, IconTransformType inTransform);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataIconTransform(
    DataBrowserItemDataRef inItemData, IconTransformType* outTransform);
/// Set: 'sint', 'trck' (its value), 'menu' (the chosen item, 0 to 65535, else kDataNotSupportedErr).
/// Get: 'trck', 'menu'.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataValue(DataBrowserItemDataRef inItemData, SInt32 inValue);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataValue(DataBrowserItemDataRef inItemData, SInt32* outValue);
/// 'trck'.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataMinimum(DataBrowserItemDataRef inItemData, SInt32 inMinimum);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataMinimum(DataBrowserItemDataRef inItemData, SInt32* outMinimum);
PLEXA_EXPORT OSStatus SetDataBrowserItemDataMaximum(DataBrowserItemDataRef inItemData, SInt32 inMaximum);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataMaximum(DataBrowserItemDataRef inItemData, SInt32* outMaximum);
/// 'menu'. The menu is retained and the one it replaces released; a valid menu read is retained for the caller.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataMenu(DataBrowserItemDataRef inItemData, MenuRef inMenu);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataMenu(DataBrowserItemDataRef inItemData, MenuRef* outMenu);
PLEXA_EXPORT OSStatus SetDataBrowserItemDataMenuRef(DataBrowserItemDataRef inItemData, MenuRef inMenu);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataMenuRef(DataBrowserItemDataRef inItemData, MenuRef* outMenu);
/// '#ID#'.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataItemID(DataBrowserItemDataRef inItemData, DataBrowserItemID inItemID);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataItemID(DataBrowserItemDataRef inItemData, DataBrowserItemID* outItemID);
/// 'edit': the property whose editability is asked.
PLEXA_EXPORT OSStatus GetDataBrowserItemDataProperty(
    DataBrowserItemDataRef inItemData, DataBrowserPropertyID* outProperty);
/// 'bool', 'edit': the answer; 'drwi': the button value (read back as its low byte).
PLEXA_EXPORT OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef inItemData, Boolean inValue);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef inItemData, Boolean* outValue);
/// 'drwi'.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef inItemData, ThemeButtonValue inValue);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataButtonValue(DataBrowserItemDataRef inItemData, ThemeButtonValue* outValue);
/// 'drwi'. A state other than 0 (inactive) or 1 (active), or a change of an inactive cell, is kDataNotSupportedErr.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataDrawState(DataBrowserItemDataRef inItemData, ThemeDrawState inState);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataDrawState(DataBrowserItemDataRef inItemData, ThemeDrawState* outState);
/// 'date': seconds since 1904. Setting a date gives the record a value.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataLongDateTime(DataBrowserItemDataRef inItemData, const LongDateTime* inDate);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataLongDateTime(DataBrowserItemDataRef inItemData, LongDateTime* outDate);
/// The same in 32 bits; reading a date beyond them writes its low bits and answers kDataBrowserDateTimeTruncated.
PLEXA_EXPORT OSStatus SetDataBrowserItemDataDateTime(DataBrowserItemDataRef inItemData, UInt32 inSeconds);
PLEXA_EXPORT OSStatus GetDataBrowserItemDataDateTime(DataBrowserItemDataRef inItemData, UInt32* outSeconds);

PX_END_C
