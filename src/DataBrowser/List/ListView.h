// The list style of the data browser: a table of rows and columns with a row of header buttons, a disclosure
// column, a sort column, and columns that keep their header information and remembered sort order.
#pragma once

#include "Accessibility/AccessibilityInternal.h"
#include "DataBrowser/Core/KyWrappers.h"
#include "DataBrowser/List/ListData.h"
#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/Table/TableView.h"

/// The list view's own part codes.
enum : UInt16 {
    kListViewHeaderHitPart = 10,
    kListViewHeaderCornerPart = 16,
    kListViewHeaderRowPart = 32,
    kListViewHeaderAndCornerPart = 48,
    kListViewListAreaPart = 64,
    /// A part that the list draws nothing for.
    kListViewUndrawnPart = 128,
};

inline constexpr UInt32 kNoSortColumn = 0xFFFFFFFF;

class ColumnDrag;
class ColumnResizer;
inline constexpr UInt32 kNoDisclosureColumn = 0xFFFFFFFF;

class TListView : public TTableView {
public:
    enum DisclosureState : UInt32 {
        kDSNormal = 0,
        kDSPressed = 1,
        kDSClosed = 2,
        kDSMiddle = 3,
        kDSOpened = 4,
    };

    /// What the list keeps of each column, as the column data of its table data.
    struct ColumnHeaderInfo {
        UInt16 minimumWidth;
        UInt16 maximumWidth;
        SInt16 titleOffset;
        Alignment columnAlign;
        BrowserObj* btnContent;
        DataBrowserSortOrder sortOrder;
        ThemeDrawState state;
    };

    /// An accessibility element of the list: its type and cell part, then its row and column, as two identifiers.
    struct AccessibilityID {
        enum : UInt32 {
            kScrollView = 0,
            kOutline = 1,
            kHeader = 2,
            kHeaderButton = 3,
            kRow = 4,
            kCell = 5,
            kColumn = 6,
            kInvalid = 0xFFFFFFFF,
        };

        AccessibilityID() = default;
        AccessibilityID(UInt32 inType, UInt32 inRow, UInt32 inCol, UInt32 inCellPart);
        UInt64 Identifier() const;
        UInt64 AdditionalIdentifier() const;
        void FillFromAXUIElement(AXUIElementRef inElement);
        /// The caller releases it.
        AXUIElementRef AXUIElementCreate(ControlRef inControl) const;

        UInt32 type = kInvalid;
        UInt32 cellPart = 0;
        UInt32 row = 0;
        UInt32 col = 0;
    };

    explicit TListView(IBrowser& inBrowser);
    ~TListView() override;

    TListData& ListData() { return fListData; }
    const TListData& ListData() const { return fListData; }
    IDataProxy& DataProxy() override { return fListData; }
    const IDataProxy& DataProxy() const override { return fListData; }
    DataBrowserViewStyle ViewStyle() const override { return kDataBrowserListView; }

    OSStatus SendMessage(SInt32 inMessage, void* ioParameters) override;
    /// Part 0 takes the list's own tags, the header part a column's description or the header font.
    OSStatus SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer) override;
    OSStatus GetData(
        ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) override;
    void SetBounds(const Rect& inNewBounds, const Rect& inOldBounds) override;
    SInt16 GetMetricDefaultValue(UInt32 inMetric) const override;
    void CalcBounds(UInt16 inPart, Rect& ioBounds) const override;
    void RefreshColumns(UInt32 inFirstCol, UInt32 inLastCol) const override;
    OSStatus RemoveColumn(UInt32 inColumn) override;
    UInt16 ColumnWidth(UInt32 inColumn) const override;
    SInt32 ColumnWidth(UInt32 inColumn, UInt16 inWidth) override { return ColumnWidth(inColumn, inWidth, false); }
    void MoveColumn(UInt32 inFrom, UInt32 inTo) override { MoveColumn(inFrom, inTo, StretchLastColumn()); }
    using TTableView::CalcBounds;
    /// The outline element of the browser's control; the caller releases it.
    AXUIElementRef CopyAXUIElementRef() const override;
    AXUIElementRef CopyAXUIElementRefForFocus() const override;
    OSStatus HandleAccessibilityEvent(EventHandlerCallRef inCall, EventRef inEvent) override;
    OSStatus GetItemInfoForAXUIElement(AXUIElementRef inElement, UInt32 inDesiredInfoVersion,
        DataBrowserAccessibilityItemInfo& outInfo) const override;
    AXUIElementRef CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const override;
    /// The element of a row's cell in a column, as a row's child and a column's row.
    AccessibilityID RowGetChildAtCell(UInt32 inRow, UInt32 inColumn) const;
    /// Whether the cell element names a part that its column's type has; either output may be null.
    bool CellIsLegalID(
        const AccessibilityID& inID, bool* outIsDisclosureCell, DataBrowserPropertyType* outColumnType) const;
    KyStringRef GetCustomSelectedSetChangedNotificationName() const override;
    KyStringRef GetCustomRowCountChangedNotificationName() const override;
    void ApplyBackgroundColorForCell(
        const Cell32& inCell, DwContextRef inContext, bool inApplyToCurrentPort) const override;
    void DrawBackgroundSelf(
        const Rect& inBounds, const TDeviceRenderer::Context& inContext, DBDrawFlags inDrawFlags) const override;
    using TTableView::DrawCell;
    OSStatus CalcBounds(
        const TTableCell& inCell, Rect& ioBounds, DataBrowserPropertyPart inPart, bool inExternalCalc) const override;
    void DrawCell(
        const TTableCell& inCell, UInt32 inItemState, const TDeviceRenderer::Context& inContext) const override;
    /// A container's triangle in the disclosure column answers hit flag 4.
    using TTableView::HitTestCell;
    Flags_UInt32 HitTestCell(const TTableCell& inCell, const Rect& inMouseRect) const override;
    /// A press on a triangle opens or closes its container, with the option key recursively.
    Flags_UInt32 TrackCell(const TTableCell& inCell, Point inWhere, SInt32 inWhen, UInt16 inModifiers,
        const TDeviceRenderer::Context* inContext) override;
    bool ActiveStateChangedOnRow(UInt32 inRow, Rect& inContentAreaBounds, bool* outInvalidateWholeRow) const override;
    void AdjustLabelRectangleForCell(const TTableCell& inCell, Rect& ioRect) const override;
    void DrawLabelForUnselectedCell(
        const TTableCell& inCell, SInt32 inLabelIndex, const TDeviceRenderer::Context& inContext) const override;
    bool PrepEditText(const TTableCell& inCell) const override;
    /// Whether the mouse went up inside the triangle.
    bool TrackDisclosureTriangleForCell(const TTableCell& inCell, Point inStartPt);
    void AnimateDisclosureTriangleForCell(const TTableCell& inCell, bool inExpanding);
    /// Filled rows take the alternate fill, whose text is white.
    HiliteMode GetActiveHiliteMode() const override
    {
        return fListData.FillHilite() ? kAlternateFill : TTableView::GetActiveHiliteMode();
    }

    UInt16 HeaderBtnHeight() const { return fHeaderBtnHeight; }
    OSStatus HeaderBtnHeight(UInt16 inHeight, bool inRedraw);
    UInt32 SortColumn() const { return fSortColumn; }
    BrowserPropertyID SortColumnID() const { return fListData.ColumnID(fSortColumn); }
    void SortColumn(UInt32 inColumn);
    UInt32 DisclosureColumn() const { return fDisclosureColumn; }
    BrowserPropertyID DisclosureID() const { return fListData.ColumnID(fDisclosureColumn); }
    void DisclosureColumn(UInt32 inColumn);
    void DisclosureID(BrowserPropertyID inColumnID);
    UInt32 DisclosureColumnDepth() const { return fDisclosureColumnDepth; }
    void DisclosureColumnDepth(UInt32 inDepth) { fDisclosureColumnDepth = inDepth; }
    bool ExpandingContainers() const { return fListData.ExpandingContainers(); }
    void ExpandingContainers(bool inExpanding) { fListData.ExpandingContainers(inExpanding); }
    SInt16 GetDisclosureColumnEdgeInset() const;
    SInt16 GetDisclosureTriangleAndContentGap() const;
    SInt16 GetDisclosureColumnPerDepthGap() const;

    OSStatus AddColumn(UInt32 inPosition, DataBrowserListViewColumnDesc& ioColumnDesc);
    void MoveColumn(UInt32 inFrom, UInt32 inTo, bool inStretchLastColumn);
    SInt32 ColumnWidth(UInt32 inColumn, UInt16 inWidth, bool inRestrictWidth);
    ColumnHeaderInfo& ColumnHeader(UInt32 inColumn);
    const ColumnHeaderInfo& ColumnHeader(UInt32 inColumn) const;
    void SetHeaderBtnData(UInt32 inColumn, const DataBrowserListViewHeaderDesc& inHeaderDesc);
    /// The header's untruncated title, not retained; null for a column without text in its header.
    KyStringRef GetOutlineHeaderButtonTitle(UInt32 inColumn) const;
    ControlPartCode HitTest(Point inWhere, UInt16 inModifiers) const override;
    void TrackMouse(ControlPartCode& ioPart, Point inWhere, SInt32 inWhen, UInt16 inModifiers) override;
    void DrawView(UInt16 inPart, const TDeviceRenderer::Context& inContext) override;
    ControlPartCode KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers) override;
    bool CanTypeSelect() const override { return GetTypeSelectColumnIndex() < GetNumColumns(); }
    UInt32 GetTypeSelectColumnIndex() const override;
    void DrawCol(UInt32 inColumn, DBDrawFlags inDrawFlags) const override;
    void ScrollView(const Rect& inRect, SInt32 inHoriz, SInt32 inVert, RgnHandle ioUpdateRgn) const override;
    void ActiveStateChanged(bool inActive) override;
    bool SetCursor(Point inWhere, UInt16 inModifiers, ControlPartCode& outPart) const override;
    /// This list's own column drags go no further; other drags go to the table.
    bool DragEnter(DragRef inDrag) override;
    bool DragLeave(DragRef inDrag) override;
    bool DragWithin(DragRef inDrag) override;
    /// The list's column drags are taken; nested items of its own may be dropped on the content or a parent row.
    OSStatus DragReceive(DragRef inDrag) override;
    /// Marks a drag of nested items on its first item.
    bool AddDragItem(const TTableCell& inCell, DragRef inDrag) const override;
    /// Whether the drag's first item carries the mark of nested items.
    bool NestedDragItem(DragRef inDrag) const;
    bool AcceptAsContentDrop(DragRef inDrag) const override;
    bool HiliteContentDrop(DragRef inDrag) const override;
    /// A drag that a row refused goes to the row's parent when the parent takes it.
    bool RedirectDrag(DragRef inDrag, DataBrowserDragFlags& ioDropFlags) override;

    /// Whether a column edge was under the point, and its column was resized.
    bool ResizeColumn(Point inStartPt);
    /// Moves the last clicked column by a drag.
    void TrackColumnDrag(Point inWhere, SInt32 inWhen, UInt16 inModifiers);
    /// The drawing values of a column's header button, or of the filler at the column count.
    ThemeButtonDrawInfo HeaderButtonInfo(UInt32 inColumn) const;
    /// The column's header content laid out on its button and drawn in the state.
    void DrawHeaderContent(
        UInt32 inColumn, const Rect& inButton, ThemeDrawState inState, const TDeviceRenderer::Context& inContext) const;
    /// The column drag under way, or null.
    ColumnDrag* LiveColumnDrag() const { return fColumnDrag; }

    /// -4972 for a column that the list does not have.
    OSStatus SetHeaderDesc(BrowserPropertyID inColumnID, const DataBrowserListViewHeaderDesc& inDesc);
    /// The description is cleared first; the caller owns the title it gets.
    OSStatus GetHeaderDesc(BrowserPropertyID inColumnID, DataBrowserListViewHeaderDesc& outDesc) const;
    /// Restores the columns' order, widths and sort directions, and the sort property, as far as the state holds them.
    OSStatus ApplyUserState(KyDictionaryRef inState);
    /// The caller releases it.
    KyDictionaryRef CopyUserState() const;

private:
    /// The first and last rows under an area of the view, counted on below the last item as the stripes are.
    std::pair<UInt32, UInt32> RowsUnder(const Rect& inBounds) const;
    /// Whether the column shows the sort column's background: the sortable sort column of a list in its own
    /// background with a header.
    bool ShowsSortColumnBackground(UInt32 inColumn) const;
    /// Fills the sort column's part of the area with the sort column's background, when it shows one.
    void DrawSortColumnBackground(const Rect& inBounds, const TDeviceRenderer::Context& inContext) const;
    /// With filled rows, fills the part of each selected row past the last column, as its stripe reaches there.
    void DrawSelectionPastTheColumns(
        const Rect& inBounds, const TDeviceRenderer::Context& inContext, DBDrawFlags inDrawFlags) const;
    Ref<AXUIElementRef> Element(const AccessibilityID& inID) const;
    void AppendElement(KyMutableArrayRef ioArray, const AccessibilityID& inID) const;
    OSStatus AnswerElement(EventRef ioEvent, const AccessibilityID& inID,
        EventParamName inName = kEventParamAccessibleAttributeValue,
        EventParamType inType = typeAccessibleObjectRef) const;
    /// A position in global coordinates or a size, by the attribute.
    OSStatus AnswerFrame(
        EventRef ioEvent, UInt32 inAttribute, SInt64 inLeft, SInt64 inTop, UInt32 inWidth, UInt32 inHeight) const;
    OSStatus AnswerFrame(EventRef ioEvent, UInt32 inAttribute, const Rect& inViewRect) const;
    bool HeaderIsShowing() const;
    /// The first visible row or column and the end of the visible ones.
    std::pair<UInt32, UInt32> VisibleRows() const;
    std::pair<UInt32, UInt32> VisibleColumns() const;
    bool RowIsLegal(const AccessibilityID& inID) const;
    bool ColumnIsLegal(const AccessibilityID& inID) const;
    /// Whether a row, column, header button or cell is still there; every other element is.
    bool ElementIsLegal(const AccessibilityID& inID) const;
    OSStatus GetAttributeNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const;
    OSStatus GetAttribute(const AccessibilityID& inID, KyStringRef inName, UInt32 inAttribute, EventRef ioEvent);
    OSStatus ScrollAreaAttribute(UInt32 inAttribute, EventRef ioEvent);
    OSStatus OutlineAttribute(UInt32 inAttribute, EventRef ioEvent);
    OSStatus HeaderAttribute(UInt32 inAttribute, EventRef ioEvent);
    OSStatus HeaderButtonAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent);
    OSStatus RowAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent);
    OSStatus ColumnAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent);
    /// The selected rows' elements in row order, from the selection.
    Ref<KyMutableArrayRef> SelectedRowElements() const;
    OSStatus IsAttributeSettable(const AccessibilityID& inID, UInt32 inAttribute, bool& outSettable) const;
    OSStatus SetAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef inEvent);
    OSStatus SetSelectedRows(EventRef inEvent);
    OSStatus GetActionNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const;
    OSStatus PerformAction(const AccessibilityID& inID, UInt32 inAction, bool inQueued);
    OSStatus GetChildAtPoint(const AccessibilityID& inID, EventRef ioEvent);
    OSStatus GetFocusedChild(const AccessibilityID& inID, EventRef ioEvent);
    bool IsDisclosureCell(UInt32 inRow, UInt32 inColumn) const;
    AccessibilityID CellGetParent(const AccessibilityID& inID, UInt32 inType, bool inDisclosure) const;
    bool CellIsEnabled(const AccessibilityID& inID) const;
    Rect CellPartBounds(const AccessibilityID& inID) const;
    OSStatus CellGetAllAttributeNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const;
    OSStatus CellGetAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent);
    OSStatus CellGetSizeOrPositionAttributeInternal(
        const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const;
    OSStatus CellGetChildAtFocus(const AccessibilityID& inID, EventRef ioEvent) const;
    OSStatus CellValue(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent);
    bool CellIsAttributeSettable(const AccessibilityID& inID, UInt32 inAttribute) const;
    OSStatus CellSetAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef inEvent);
    OSStatus CellGetAllActionNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const;
    OSStatus CellPerformAction(const AccessibilityID& inID, UInt32 inAction, bool inQueued);
    OSStatus CellGetChildAtPoint(const AccessibilityID& inID, Point inWhere, EventRef ioEvent);

    OSStatus SetHeaderData(OSType inSelector, Size inSize, char* inBuffer);
    OSStatus GetHeaderData(OSType inSelector, Size inSize, char* outBuffer, SInt32* outActualSize) const;
    bool DragMouseInHeader(DragRef inDrag) const;
    /// The columns whose right edges can be dragged: all but a stretched last one.
    UInt32 ResizableColumnsEnd() const;
    /// Points the resizer at the first column whose edge zone holds the point in the header row.
    bool FindColumnEdge(ColumnResizer& ioResizer, Point inWhere) const;
    void ArrangeColumns(const TKyLongArray& inColumns, const TKyShortArray& inWidths, const TKyShortArray& inOrders);
    /// Room for the triangle and the indentation at the current tree depth.
    SInt16 DisclosureAllowance() const;
    SInt16 BrowserMetric(UInt32 inMetric, SInt16 inDefault) const;
    void AutoSizeColumns();
    void SortOrderChanged();
    /// The column's header button: the header row between the column's edges, one pixel wider.
    Rect HeaderButtonRect(UInt32 inColumn) const;
    /// Follows a press on a column's button, showing it pressed while the mouse is inside: the header part when it
    /// was released there, the dragged part when a movable column's button was pulled sideways, else no part.
    ControlPartCode TrackHeaderButton(UInt32 inColumn, const Rect& inButton, Point inStartPt);
    /// Stores the button's drawing state and shows it at once.
    void NewHeaderState(UInt32 inColumn, ThemeDrawState inState);
    /// The column whose header holds the point horizontally, or the column count.
    UInt32 HeaderColumnAt(Point inWhere) const;
    void HeaderClicked(UInt32 inColumn);
    /// Opens or closes the selected containers, and with the option key those inside them.
    void DiscloseSelection(bool inDisclose, bool inRecurse);
    /// Makes the next sortable column, or with shift the previous one, the sort column.
    void TabToSortColumn(UInt16 inModifiers);
    /// Whether the cell is a container's in the disclosure column.
    bool HasDisclosureTriangle(const TTableCell& inCell) const;
    /// Redraws the cell's triangle in the state; at once when asked, in compositing mode.
    void ShowTriangleState(const TTableCell& inCell, DisclosureState inState, bool inAtOnce);
    /// Where a disclosure-column cell's triangle lies: after the edge inset and the row's indentation.
    Rect DisclosureTriangleRect(const TTableCell& inCell) const;
    void DrawDisclosureTriangleForCell(const TTableCell& inCell, const TDeviceRenderer::Context& inContext) const;
    void DrawHeaderRow(const TDeviceRenderer::Context& inContext) const;
    /// One header button; a column equal to the column count is the filler past the last column.
    void DrawHeaderButton(UInt32 inColumn, const Rect& inButton, const TDeviceRenderer::Context& inContext) const;

    DisclosureState fDisclosureButtonState = kDSNormal;
    UInt32 fDisclosureButtonRow = 0;
    TListData fListData;
    UInt16 fHeaderBtnHeight = 0;
    UInt32 fSortColumn = kNoSortColumn;
    UInt32 fDisclosureColumn = kNoDisclosureColumn;
    UInt32 fDisclosureColumnDepth = 0;
    ColumnDrag* fColumnDrag = nullptr;
};

/// Follows the tree depth through a change: at its end the disclosure column widens or narrows by the per-depth gap
/// for each level the tree gained or lost, then the scroll bars follow the table's size.
class [[nodiscard]] ListIndenter : public TableResizer {
public:
    explicit ListIndenter(TListView& inList);
    ~ListIndenter();

private:
    NonOwningSharedPtr<TListView> theList;
};

/// Either form of column description as the current one; -50 when the result's version is not 0.
OSStatus ConvertListViewColumnDesc(
    const void* inColumnDesc, DataBrowserListViewColumnDesc& outDesc, bool* outObsolete = nullptr);
void InitHeaderBtnFontInfo(ControlFontStyleRec& outFontStyle, const DataBrowserListViewHeaderDescObsolete& inHeader);
