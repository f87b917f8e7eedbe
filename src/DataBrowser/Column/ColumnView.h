// The column style of the data browser: one scrolling column per level of the open path side by side in a table of
// one row, then the preview of a single selected item, then empty columns to the right edge. The view scrolls
// horizontally; each column scrolls vertically by itself.
#pragma once

#include "DataBrowser/Column/ColumnData.h"
#include "DataBrowser/Column/SingleColumnView.h"
#include "DataBrowser/Table/TableView.h"

class DateTimeObj;
class LabelObj;
template<typename T>
class StackBasedRefCount;

/// The vertical scroll bar area inside a column's rectangle.
inline constexpr UInt16 kColumnViewColumnScrollBarPart = 16;
/// The property under which the client draws and tracks the preview.
inline constexpr BrowserPropertyID kColumnViewPreviewProperty = 10;
/// The default width of a layout column when the view is made.
inline constexpr UInt16 kColumnViewDefaultColumnWidth = 150;
/// No drag makes a column narrower than this or than the default width.
inline constexpr UInt32 kDefaultMinimumColumnWidth = 148;

class TColumnView : public TTableView {
public:
    /// Called for each visible path column with its bounds and whether it has the focus.
    class ColumnIterator {
    public:
        virtual void operator()(UInt32 inColumn, const Rect& inBounds, bool inFocused) = 0;

    protected:
        ~ColumnIterator() = default;
    };

    /// An eased motion between two points over a duration in microseconds.
    class Animator {
    public:
        Animator(UInt32 inStart, UInt32 inEnd, UInt64 inDuration);

        bool Done() const { return fDone; }
        UInt32 Position();
        static UInt32 Limit(UInt32 inValue, UInt32 inLow, UInt32 inHigh);

    private:
        bool fDone = false;
        UInt32 fStartPt;
        UInt32 fEndPt;
        UInt64 fDuration;
        UInt64 fStartTime;
    };

    /// An accessibility element's two identifiers: its type and row part, then its row and column.
    struct AccessibilityID {
        enum : UInt32 {
            kBrowser = 0,
            kColumnScrollArea = 1,
            kColumnList = 2,
            kColumnFakeScrollBar = 3,
            kRow = 4,
            kHorizScrollArea = 5,
            kInvalid = 0xFFFFFFFF,
        };

        AccessibilityID() = default;
        AccessibilityID(UInt32 inType, UInt32 inColumn, UInt32 inRow, UInt32 inRowPart);
        UInt64 Identifier() const;
        UInt64 AdditionalIdentifier() const;
        void FillFromAXUIElement(AXUIElementRef inElement);

        UInt32 type = kInvalid;
        UInt32 rowPart = 0;
        UInt32 row = 0;
        UInt32 col = 0;
    };

    /// Over the pane that holds the columns' scroll bars, which becomes the view's (null when it needs none).
    TColumnView(IBrowser& inBrowser, ControlRef inScrollBarUserPane);
    ~TColumnView() override;

    TColumnData& ColumnData() { return fColumnData; }
    const TColumnData& ColumnData() const { return fColumnData; }
    IDataProxy& DataProxy() override { return fColumnData; }
    const IDataProxy& DataProxy() const override { return fColumnData; }
    UInt16 GetPreferredRowHeight() const { return fPreferredRowHeight; }
    UInt32 FocusedColumn() const { return fFocusedColumn; }

    OSStatus SendMessage(SInt32 inMessage, void* ioParameters) override;
    OSStatus SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer) override;
    OSStatus GetData(
        ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) override;
    void SetBounds(const Rect& inNewBounds, const Rect& inOldBounds) override;
    bool CancelEditSession(bool inForceEditCellRedraw) override;
    bool DragEnter(DragRef) override { return false; }
    bool DragLeave(DragRef) override { return false; }
    bool DragWithin(DragRef) override { return false; }
    OSStatus DragReceive(DragRef) override { return dragNotAcceptedErr; }
    ControlPartCode HitTest(Point inWhere, UInt16 inModifiers) const override;
    ControlPartCode KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers) override;
    bool CanTypeSelect() const override { return true; }
    bool TypeSelect(KyStringRef inString) override;
    void ActiveStateChanged(bool inActive) override;
    DataBrowserViewStyle ViewStyle() const override { return kDataBrowserColumnView; }
    void RemoveScrollBarBasedInsets() override;
    void AddScrollBarBasedInsets() override;
    void MouseWheelScroll(Point inWhere, SInt32 inVDelta, SInt32 inHDelta, bool inPixelDeltas) override;
    OSStatus RevealItem(
        BrowserItemID inItem, BrowserPropertyID inProperty, DataBrowserRevealOptions inOptions) override;
    OSStatus StartEditSession(BrowserItemID inItem, BrowserPropertyID inProperty) override;
    bool GetItemAndPropertyOfSelection(bool, BrowserItemID*, BrowserPropertyID*) override { return false; }
    void CurrentEditSession(BrowserItemID& outItem, BrowserPropertyID& outProperty) const override;
    void DisposeOldScrollBarDataForCompositingModeChange() override;
    void CreateNewScrollBarDataForCompositingModeChange(bool inCompositing) override;
    UInt32 HScrollIncrement() const override { return static_cast<UInt16>(CellGeometry().Width() / 10); }
    void CalcBounds(UInt16 inPart, Rect& ioBounds) const override;
    using TTableView::CalcBounds;
    void PostHScrollUpdate() override;
    void ScrollPositionChanged(bool inHorizChange, bool inVertChange) override;
    bool ClearSelection() override { return false; }
    bool DragItem(DragRef, const EventRecord&, SInt32&) override { return false; }
    void TrackMouse(ControlPartCode& ioPart, Point inWhere, SInt32 inWhen, UInt16 inModifiers) override;
    void UpdateSelection(const UPoint32&, const UPoint32&, const UPoint32&) override { }
    void SetVariableHeightRows(bool inVariableRows) override;
    void GetCellHelp(const TTableCell& inCell, Point inWhere, HelpContentRequest& ioHelp) const override;
    using TTableView::DrawCell;
    void DrawCell(
        const TTableCell& inCell, UInt32 inItemState, const TDeviceRenderer::Context& inContext) const override;

    /// A layout column's rectangle at a scroll position, less the scroll bar overlap on its right.
    Rect ColumnBounds(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const;
    void AdjustColumns(SInt16 inPageWidth, bool inShowRightmostColumn);
    void AdjustColumns(bool inShowRightmostColumn);
    void ForEachVisibleColumn(ColumnIterator& inIterator) const;
    OSStatus RefreshItem(BrowserItemID inContainer, BrowserItemID inItem) const;
    OSStatus RefreshItem(BrowserItemID inContainer, const TContainer::ListItemRef& inItemRef) const;
    /// The leftmost visible layout column.
    UInt32 GetPathIndex() const;
    void SetPathIndex(UInt32 inColumn);
    /// The cell's text for accessibility, or null; the caller releases it.
    KyStringRef GetBrowserCellTitle(UInt32 inColumn, UInt32 inRow) const;

    void ChangeFocusedColumn(UInt32 inColumn, bool inUnfocusPrevious);
    void FocusedColumnWasDeleted();
    void ProcessSelection(UInt32 inColumn);

    void TrackColumnResizerForColumn(Point inWhere, SInt32 inWhen, UInt16 inModifiers, UInt32 inColumn);
    SInt16 ResizeColumn(UInt32 inColumn, SInt16 inDelta, UInt32 inMinimumColumnWidth);
    SInt16 ResizeMultipleColumns(UInt32 inColumn, SInt16 inDelta, UInt32 inMinimumColumnWidth);

    OSStatus HandleAccessibilityEvent(EventHandlerCallRef inCall, EventRef inEvent) override;
    OSStatus GetItemInfoForAXUIElement(AXUIElementRef inElement, UInt32 inDesiredInfoVersion,
        DataBrowserAccessibilityItemInfo& outInfo) const override;
    AXUIElementRef CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const override;
    AXUIElementRef CopyAXUIElementRefForFocus() const override;
    AXUIElementRef CopyAXUIElementRefForSingleColumn(const TSingleColumnView& inColumn) const;

private:
    AXUIElementRef CreateElement(const AccessibilityID& inID) const;
    bool RowIsLegalID(const AccessibilityID& inID) const;
    /// Whether an element's identifiers name something the view has now; a forged or stale one does not.
    bool IsLegalID(const AccessibilityID& inID) const;
    bool BrowserHasFocus() const;
    OSStatus AnswerElement(EventRef ioEvent, const AccessibilityID& inID, EventParamName inName) const;
    void AppendElement(KyMutableArrayRef ioArray, const AccessibilityID& inID) const;
    /// The scroll areas of the layout columns, or of those that show.
    void AppendColumnAreas(KyMutableArrayRef ioArray, bool inVisibleOnly) const;
    OSStatus GetChildAtPoint(const AccessibilityID& inID, EventRef ioEvent) const;
    OSStatus GetFocusedChild(const AccessibilityID& inID, EventRef ioEvent) const;
    OSStatus GetAttributeNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const;
    /// The browser element's names: its role, the names the control gives for itself, then its columns.
    void AppendBrowserNames(KyMutableArrayRef ioNames) const;
    OSStatus GetAttribute(const AccessibilityID& inID, KyStringRef inName, UInt32 inAttribute, EventRef ioEvent);
    OSStatus ListAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const;
    OSStatus RowAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const;
    OSStatus SetListFocus(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent);
    OSStatus AnswerFrame(
        EventRef ioEvent, UInt32 inAttribute, SInt64 inLeft, SInt64 inTop, SInt64 inWidth, SInt64 inHeight) const;
    /// Puts the view's scroll bar's own element into the parameter.
    OSStatus AnswerScrollBar(
        EventRef ioEvent, const TBrowserView& inView, WhichScrollBar inWhich, EventParamName inParam) const;
    /// Appends the view's scroll bar's own element, when the view has that bar.
    static void AppendScrollBar(KyMutableArrayRef ioArray, const TBrowserView& inView, WhichScrollBar inWhich);
    OSStatus AnswerColumnFrame(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const;
    /// The row part of the elements that a column hands out for its rows.
    UInt32 RowPartOfColumn(UInt32 inColumn) const;
    /// The row height of item 0 is the one that every path column takes.
    OSStatus GetRowHeight(Size inSize, char* ioBuffer);
    /// The bounds of a part of an item's row in the first column that shows the item.
    OSStatus GetItemPartBounds(Size inSize, char* ioBuffer) const;
    /// The first and last selected items of the last column, where the true selection lives; 0 for both without one.
    OSStatus GetSelectionAnchor(Size inSize, char* outBuffer) const;
    /// Gives every path column its rectangle at the current scroll position.
    void ReboundColumns(UInt32 inFirst = 0);
    /// The column that takes the focus after the path changed: the last, or the one before an unselected last.
    UInt32 DefaultFocusColumn() const;
    void DrawEmptyColumn(UInt32 inColumn, const Rect& inBounds, const TDeviceRenderer::Context& inContext) const;
    void DrawPreview(UInt32 inColumn, const Rect& inBounds, const TDeviceRenderer::Context& inContext) const;
    /// The label object that a row's title is read from: the cached one when it holds the record of the display
    /// type, else a new one, held by ioMade, filled with the client's value for the row's item and then finished.
    template<typename Object, typename Record, typename Options, typename Finish>
    const LabelObj* TitleObject(const TSingleColumnView& inColumn, UInt32 inRow, BrowserObj* inCached,
        StackBasedRefCount<BrowserObj>& ioMade, Options inOptions, Finish inFinish) const;
    /// Lays a new date object out in the row's cell, which gives it its text.
    void LayOutTitleDate(DateTimeObj& ioDate, const TSingleColumnView& inColumn, UInt32 inRow) const;
    /// Whether a point lies in the column resizer at the bottom-right of a column's rectangle.
    static bool InColumnResizer(Point inWhere, const Rect& inColumnBounds);
    bool DoubleClickAfterScroll(UInt32 inColumn, Point inWhere, SInt32 inWhen);
    void TrackInPathColumn(ControlPartCode& ioPart, UInt32 inColumn, Point inWhere, SInt32 inWhen, UInt16 inModifiers);
    /// Moves the keyboard focus one column to the left or right, as the arrow and tab keys do.
    void FocusLeft(const TContainer::ListItemRef& inFocusedItem);
    bool FocusRight(const TContainer::ListItemRef& inFocusedItem, UInt16 inModifiers);
    /// Gives every layout column one width after an option-drag, moving the path columns with them.
    void SetAllColumnWidths(UInt16 inWidth, UInt32 inRunLength, UInt32 inRemainder, const UPoint32& inScroll);

    UInt16 fPreferredRowHeight;
    // Set before the column data, whose first column reads the focused column while it is made.
    UInt32 fPrevPathIndex = 0;
    UInt32 fFocusedColumn = 0;
    TColumnData fColumnData;
};

/// The user pane that holds the columns' scroll bars in a composited window, or null without compositing.
ControlRef CreateScrollBarUserPaneAsNecessary(IBrowser& inBrowser);
