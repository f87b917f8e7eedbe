// The row-by-column table under both view styles of the data browser: a browser view and a table layout over a
// table data object, with the data tags and messages that concern tables, drawing and refresh, selection, keys,
// type selection and the scrolling that keeps a cell in view.
#pragma once

#include "DataBrowser/Browser/BrowserRecords.h"
#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/Table/TableData.h"
#include "DataBrowser/Table/TableLayout.h"
#include "DataBrowser/View/BrowserView.h"

class TTableCell;
class BrowserObj;

/// The drag state bit of a cell that accepted the drag.
inline constexpr DataBrowserDragFlags kDropOnItemAccepted = 0x04;

/// The drawing state bit of the cell under a drag.
inline constexpr DataBrowserItemState kItemIsDragTarget = 4;
/// The hit-test part of an icon-and-text cell's text.
inline constexpr UInt32 kHitIconAndTextText = 3;

class TTableView : public TBrowserView, public TTableLayout {
public:
    TTableView(IBrowser& inOwner, ITableData& inTableData, bool inHasHScroll, bool inHasVScroll,
        ControlRef inScrollBarUserPane);
    ~TTableView() override;

    ITableData& TableData() { return *fTableData; }
    const ITableData& TableData() const { return *fTableData; }
    Cell32& LastClickCell() { return fLastClickCell; }
    const Cell32& LastClickCell() const { return fLastClickCell; }
    const Cell32& PrevClickCell() const { return fPrevClickCell; }

    // The browser view's operations.
    OSStatus SendMessage(SInt32 inMessage, void* ioParameters) override;
    OSStatus SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer) override;
    OSStatus GetData(
        ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) override;
    bool CancelEditSession(bool inForceEditCellRedraw) override;
    void HelpContent(Point inWhere, HelpContentRequest& ioHelp) const override;
    ControlPartCode HitTest(Point inWhere, UInt16 inModifiers) const override;
    ControlPartCode KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers) override;
    bool TypeSelect(KyStringRef inMatchString) override;
    void ActiveStateChanged(bool inActive) override;
    OSStatus RevealItem(
        BrowserItemID inItem, BrowserPropertyID inProperty, DataBrowserRevealOptions inOptions) override;
    OSStatus StartEditSession(BrowserItemID inItem, BrowserPropertyID inProperty) override;
    bool GetItemAndPropertyOfSelection(
        bool inUseLastClickCellInSelectedRow, BrowserItemID* outItem, BrowserPropertyID* outProperty) override;
    void CurrentEditSession(BrowserItemID& outItem, BrowserPropertyID& outProperty) const override;
    SInt16 GetMetricDefaultValue(UInt32 inMetric) const override;
    void MetricValueChanged(UInt32 inMetric) override;
    UInt32 ViewHeight() const override { return Height(); }
    UInt32 ViewWidth() const override { return Width(); }
    UInt32 HScrollIncrement() const override { return GetDefaultColumnWidth(); }
    UInt32 VScrollIncrement() const override { return GetDefaultRowHeight(); }
    void CalcBounds(UInt16 inPart, Rect& ioBounds) const override;
    bool ClearSelection() override;
    void ClickItem(Point inWhere) override;
    void DrawView(UInt16 inPart, const TDeviceRenderer::Context& inContext) override;
    TrackingResult TrackItem(Point inWhere, SInt32 inWhen, UInt16 inModifiers) override;
    /// Drags the selected cells, with an image of them; false when the client added none of their items.
    bool DragItem(DragRef inDrag, const EventRecord& inEvent, SInt32& outResult) override;
    bool DragWithin(DragRef inDrag) override;
    bool DragLeave(DragRef inDrag) override;
    OSStatus DragReceive(DragRef inDrag) override;
    void UpdateSelection(const UPoint32& inStart, const UPoint32& inLast, const UPoint32& inCurrent) override;

    // The table view's own operations.
    virtual UInt32 GetTypeSelectColumnIndex() const { return 0; }
    virtual bool ActiveStateChangedOnRow(UInt32 inRow, Rect& inContentAreaBounds, bool* outInvalidateWholeRow) const;
    virtual void RefreshColumns(UInt32 inFirstCol, UInt32 inLastCol) const;
    virtual void ApplyBackgroundColorForCell(
        const Cell32& inCell, DwContextRef inContext, bool inApplyToCurrentPort) const;
    void SetVariableHeightRows(bool inVariableRows) override;
    virtual OSStatus RemoveColumn(UInt32 inColumn);
    UInt16 ColumnWidth(UInt32 inColumn) const override;
    SInt32 ColumnWidth(UInt32 inColumn, UInt16 inWidth) override;
    void MoveRow(UInt32 inRow, UInt32 inNewIndex) override;
    void MoveColumn(UInt32 inColumn, UInt32 inNewIndex) override;
    virtual void ItemHeight(BrowserItemID inItem, SInt16 inHeight);
    virtual AXUIElementRef CopyAXUIElementRef() const { return nullptr; }
    virtual KyStringRef GetCustomSelectedSetChangedNotificationName() const { return nullptr; }
    virtual KyStringRef GetCustomRowCountChangedNotificationName() const { return nullptr; }
    virtual void DrawCell(const Cell32& inCell, DBDrawFlags inDrawFlags) const;
    virtual void DrawRow(UInt32 inRow, DBDrawFlags inDrawFlags) const;
    virtual void DrawCol(UInt32 inColumn, DBDrawFlags inDrawFlags) const;
    void DrawCellSelf(const Cell32& inCell, const Rect& inBounds, const TDeviceRenderer::Context& inContext,
        DBDrawFlags inDrawFlags) const override;
    void DrawBackgroundSelf(
        const Rect& inBounds, const TDeviceRenderer::Context& inContext, DBDrawFlags inDrawFlags) const override;
    /// Whether the whole content may take the highlight of a drag that the cell under it refused; a view may move the
    /// target to another cell and give its acceptance.
    virtual bool RedirectDrag(DragRef, DataBrowserDragFlags&) { return true; }
    /// Opens the inline editor over the cell, or while clearing the edit text takes it down; answers the cell's.
    virtual bool PrepEditText(const TTableCell& inCell) const;
    /// Starts editing the cell; -30580 while the edit text is being cleared.
    OSStatus StartEditSession(const Cell32& inCell);
    virtual Flags_UInt32 HitTestCell(const TTableCell& inCell, const Rect& inMouseRect) const;
    Flags_UInt32 HitTestCell(const TTableCell& inCell, const Point& inPoint) const;
    /// The context draws at once in a port-based window; it is null in a compositing one.
    virtual Flags_UInt32 TrackCell(const TTableCell& inCell, Point inWhere, SInt32 inWhen, UInt16 inModifiers,
        const TDeviceRenderer::Context* inContext);
    virtual void GetCellHelp(const TTableCell& inCell, Point inWhere, HelpContentRequest& ioHelp) const;
    virtual bool AddDragItem(const TTableCell& inCell, DragRef inDrag) const;
    virtual DataBrowserDragFlags AcceptDrag(const TTableCell& inCell, DragRef inDrag) const;
    virtual bool ReceiveDrag(const TTableCell& inCell, DragRef inDrag, DataBrowserDragFlags inFlags) const;
    /// The cell's rectangle narrowed to a part; -4973 for a part that the cell's type does not have.
    virtual OSStatus CalcBounds(
        const TTableCell& inCell, Rect& ioBounds, DataBrowserPropertyPart inPart, bool inExternalCalc) const;
    virtual void DrawCell(
        const TTableCell& inCell, UInt32 inItemState, const TDeviceRenderer::Context& inContext) const;
    virtual void AdjustLabelRectangleForCell(const TTableCell&, Rect&) const { }
    virtual void DrawLabelForUnselectedCell(const TTableCell&, SInt32, const TDeviceRenderer::Context&) const { }
    virtual DataBrowserPropertyFlags GetViewSpecificPropertyFlags(const TTableCell&) const { return 0; }
    virtual bool IsFocusedColumn(UInt32) const { return false; }
    virtual HiliteMode GetActiveHiliteMode() const { return kFillHilited; }

    /// Whether the system's text runs right to left.
    static bool RightToLeftSys();

    // Single cells by row and column, for accessibility.
    void GetCellPartBounds(UInt32 inRow, UInt32 inColumn, DataBrowserPropertyPart inPart, Rect* outBounds) const;
    void GetCellIndicatorBounds(UInt32 inRow, UInt32 inColumn, Rect* outBounds) const;
    void GetCellValueMinMax(UInt32 inRow, UInt32 inColumn, SInt32* outValue, SInt32* outMin, SInt32* outMax) const;
    void AdjustCellValue(UInt32 inRow, UInt32 inColumn, UInt32 inAccessibilityActionID) const;
    void SetCellValue(UInt32 inRow, UInt32 inColumn, SInt32 inValue) const;
    void PressCell(UInt32 inRow, UInt32 inColumn) const;
    /// The caller releases the text.
    KyStringRef CopyCellText(UInt32 inRow, UInt32 inColumn) const;
    Flags_UInt32 HitTestCell(UInt32 inRow, UInt32 inColumn, Point inPoint) const;

    // Columns and rows.
    void AddColumn(UInt32 inPosition, const DataBrowserPropertyDesc& inColumnDesc);
    bool GetVariableHeightRows() const { return TTableLayout::GetVariableHeightRows(); }

    // Metrics.
    SInt16 GetCellContentInset() const;
    SInt16 GetIconAndTextGap() const;
    void SetCellContentInset(SInt16 inInset) { fCellContentInset = inInset; }

    // Drawing and refresh.
    void RefreshRows(UInt32 inFirstRow, UInt32 inLastRow) const;
    void RefreshCell(const Cell32& inCell) const;
    void DrawOrRefreshCellOnly(const Cell32& inCell) const;
    void DrawOrRefreshCellOrRow(const Cell32& inCell) const;
    void DrawOrRefreshColumn(UInt32 inColumn) const;

    // Selection and keys.
    bool SelectCellAndRedraw(const Cell32& inCell, BinaryState inSelect, bool inClearOthers);
    bool SelectCellAndRedraw(const Cell32& inCell, bool inCmdKeyDown, bool inShiftKeyDown);
    bool ClearSelection(const Cell32* inSkipCell1, const Cell32* inSkipCell2 = nullptr);
    BrowserItemID LastClickedItem() const;
    UInt32 FirstSelectionColumn() const;
    void LeftUpArrow(Cell32* ioCurrentSelection, UInt32* ioSelectionVariable, UInt32 inSelectionLimit,
        UInt16 inModifiers, bool inUp);
    void RghtDnArrow(Cell32* ioCurrentSelection, UInt32* ioSelectionVariable, UInt32 inSelectionLimit,
        UInt16 inModifiers, bool inDown);
    void ScrollToRow(UInt32 inRow, bool inCenter);
    void ScrollToColumn(UInt32 inColumn, bool inCenter);
    void ScrollToCell(const Cell32& inCell, bool inCenter);
    void ExposeCellContent(const Cell32& inCell, DataBrowserPropertyPart inPart);

    /// Makes the cached content objects of a column's cells again on their next use.
    void DropCachedColumnData(UInt32 inColumn);
    /// The content area and the scroll position.
    Rect ContentBounds() const { return Bounds(kBrowserViewContentPart); }

    static void DateTimeChangeHandler(void* inObject);

private:
    OSStatus SetTableData(OSType inTag, char* inBuffer);
    OSStatus GetTableData(OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) const;
    OSStatus GetItemPartBounds(GetItemPartBoundsRec& ioRecord) const;
    OSStatus SetRowHeight(const TableRowHeightRec& inRecord);
    /// Invalidates a band of the area; every index is a row (inRows) or a column.
    void RefreshBand(UInt32 inFirst, UInt32 inLast, bool inRows) const;
    /// Draws a row, column or cell at once into the current port.
    template<typename BoundsOf, typename DrawOf>
    void DrawNow(DBDrawFlags inDrawFlags, const char* inWhat, BoundsOf inBoundsOf, DrawOf inDrawOf) const;
    void NotifySelectionChanged() const;
    /// The cell is no longer the drop target: it is drawn again without the mark.
    void DragLeaveCell(DragRef inDrag, const Cell32& inCell);
    void RepaintDragHilightWithinCell(DragRef inDrag, const Cell32& inCell);
    /// The selected cells drawn unselected on a clear ground, cut to the mask, as the drag's image.
    void SetDragImageOfCells(DragRef inDrag, RgnHandle inMask, const Rect& inContent) const;
    /// Lets the cell track a press, with a render context clipped to it in a port-based window.
    Flags_UInt32 TrackCellInPlace(const TTableCell& inCell, Point inWhere, SInt32 inWhen, UInt16 inModifiers);
    bool ArrowWalk(Cell32& ioCell, bool inForward, bool inVertical, bool inCommand, bool inShift);
    /// One arrow key: toward the end of the table (down, right) or toward its start.
    void ArrowKey(Cell32* ioCurrentSelection, UInt32* ioSelectionVariable, UInt32 inSelectionLimit, UInt16 inModifiers,
        bool inVertical, bool inTowardEnd);

    NonOwningSharedPtr_ITableData fTableData;
    Cell32 fLastClickCell {};
    Cell32 fPrevClickCell {};
    UInt32 fLastClickCellIsDragTarget = 0;
    SInt16 fCellContentInset = 6;
    SInt16 fIconAndTextGap = 6;
};

/// Keeps the scroll bars in step with a change of the table's size: made before the change, it updates the scroll
/// maxima and invalidates the content when a count or an extent changed by the time it ends.
class [[nodiscard]] TableResizer {
public:
    explicit TableResizer(TTableView& inTable);
    TableResizer(const TableResizer&) = delete;
    ~TableResizer();

protected:
    NonOwningSharedPtr_TTableView theTable;
    UInt32 numRows;
    UInt32 viewHeight;
    UInt32 numColumns;
    UInt32 viewWidth;
};
