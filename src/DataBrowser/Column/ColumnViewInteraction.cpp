// The column view and the user: the focused column, the path following a column's selection, the arrow and tab
// keys, type selection, clicks and double clicks, the wheel, hit testing, help, revealing items and edit sessions.
#include "DataBrowser/Column/ColumnView.h"

#include "DataBrowser/Table/TableCell.h"
#include "Support/Report.h"

namespace {

constexpr SInt16 kLeftArrowChar = 28;
constexpr SInt16 kRightArrowChar = 29;
constexpr SInt16 kDownArrowChar = 31;
constexpr SInt16 kTabChar = 9;
// Tested in KeyDown, where shift turns the tab key from a step right into a step left.
constexpr UInt16 kShiftKey = 0x0200;
constexpr DataBrowserRevealOptions kCenterInView = 1;

/// The parts of a column that belong to its scroll bar or its resizer rather than to its items.
bool IsColumnFramePart(ControlPartCode inPart)
{
    // HitTest answers plain content for these parts, and TrackInPathColumn leaves the path alone
    // after tracking one of them.
    switch (inPart) {
    case 20:
    case 21:
    case 22:
    case 23:
    case kBrowserViewColumnResizerHitPart:
    case 28:
    case 29:
    case 129: return true;
    default: return false;
    }
}

/// The single selected item of a container, or an invalid reference.
TContainer::ListItemRef SingleSelectedItem(TColumnContainer& inContainer)
{
    // No selection and several selected items both give the invalid reference, since neither names
    // one item to follow.
    if (inContainer.NumItems(kBrowserItemIsSelected) != 1)
        return {};
    return inContainer.SelectedItem();
}

/// The guards around a user action: one selection notification and one target notification at its end.
class [[nodiscard]] UserAction {
public:
    explicit UserAction(TColumnView& inView)
        : fCache(&inView.Browser(), true)
        , fTarget(inView)
    {
    }

private:
    // Members are destroyed in reverse order, so the target guard ends before the selection guard
    // does.
    CacheSelectionNotifications fCache;
    TBrowserView::NotifyTargetChange fTarget;
};

} // namespace

void TColumnView::ChangeFocusedColumn(UInt32 inColumn, bool inUnfocusPrevious)
{
    if (inUnfocusPrevious) {
        // The path may have been trimmed since the focus was set, so the old index can be without
        // a column.
        if (TSingleColumnView* previous = fColumnData.GetSingleColumnView(fFocusedColumn); previous != nullptr)
            previous->SetIsFocused(false);
    }
    fFocusedColumn = inColumn;
    TSingleColumnView* column = fColumnData.GetSingleColumnView(inColumn);
    if (PX_CHECK(column != nullptr))
        column->SetIsFocused(true);
}

void TColumnView::FocusedColumnWasDeleted()
{
    // The old index may by now name a different column or none, so nothing is unfocused through
    // it.
    ChangeFocusedColumn(DefaultFocusColumn(), false);
}

// Makes the path follow what is selected in inColumn, which also becomes the focused column. The
// key, type selection and click handlers call this last, while their UserAction is still alive. An
// index past the path is ignored.
void TColumnView::ProcessSelection(UInt32 inColumn)
{
    if (inColumn >= fColumnData.PathLength())
        return;
    ChangeFocusedColumn(inColumn, true);
    // With a highlighted item this is the only trim, so the column that follows inColumn can stay:
    // for column 1 the argument is 3.
    fColumnData.TrimPath(inColumn + 2);
    TSingleColumnView& column = *fColumnData.GetSingleColumnView(inColumn);
    // Without a highlighted item the selection decides. The path is cut right after inColumn, for
    // column 1 with an argument of 2, and goes on only if exactly one item is selected; with none
    // or several it ends at inColumn.
    if (!column.HilitedItem().Valid()) {
        TContainer::ListItemRef single = SingleSelectedItem(column.ColumnContainer());
        fColumnData.TrimPath(inColumn + 1);
        if (single.Valid())
            fColumnData.AddToPath(single);
    }
    AdjustColumns(true);
    RefreshColumns(inColumn + 1, kTableEnd);
}

// Keys

void TColumnView::FocusLeft(const TContainer::ListItemRef& inFocusedItem)
{
    TSingleColumnView& focused = *fColumnData.GetSingleColumnView(fFocusedColumn);
    // Read now, as the highlight is invalidated next and the row is still needed for the refresh.
    const UInt32 focusedRow = inFocusedItem.Valid() ? inFocusedItem.ItemIndex() : 0;
    focused.HilitedItem().Invalidate();
    focused.TTableView::ClearSelection();
    if (fFocusedColumn != 0 && fFocusedColumn <= GetPathIndex())
        SetPathIndex(fFocusedColumn - 1);
    else if (inFocusedItem.Valid())
        focused.RefreshRows(focusedRow, focusedRow);
    else
        focused.RefreshRows(0, kTableEnd);
    // The first column has nothing to its left, so its selection is cleared and the focus stays.
    // KeyDown still processes the selection, which cuts the path back to this column.
    if (fFocusedColumn == 0)
        return;
    ChangeFocusedColumn(fFocusedColumn - 1, true);
    TSingleColumnView& now = *fColumnData.GetSingleColumnView(fFocusedColumn);
    // The container indicator is drawn differently in the focused column, so the highlighted row
    // is redrawn, or the whole column if no row is highlighted.
    if (now.HilitedItem().Valid())
        now.RefreshRows(now.HilitedItem().ItemIndex(), now.HilitedItem().ItemIndex());
    else
        now.RefreshRows(0, kTableEnd);
}

// Answers whether KeyDown should process the selection afterwards; false means that the focus did
// not move and no key was passed on.
bool TColumnView::FocusRight(const TContainer::ListItemRef& inFocusedItem, UInt16 inModifiers)
{
    TSingleColumnView& focused = *fColumnData.GetSingleColumnView(fFocusedColumn);
    // Focused column 2 in a path of 3 gives 3 >= 3, so there is nothing further right. The one
    // case still handled is a lone column without a selection: it gets a down arrow in place of
    // the right arrow, to select an item with.
    if (fFocusedColumn + 1 >= fColumnData.PathLength()) {
        if (fColumnData.PathLength() == 1 && focused.ColumnContainer().NumItems(kBrowserItemIsSelected) == 0) {
            focused.KeyDown(0, kDownArrowChar, inModifiers);
            return true;
        }
        return false;
    }
    // The focus moves before the key is sent, so KeyDown afterwards processes the selection of the
    // new column and not of the one left behind.
    ChangeFocusedColumn(fFocusedColumn + 1, true);
    fColumnData.GetSingleColumnView(fFocusedColumn)->KeyDown(0, kDownArrowChar, inModifiers);
    if (inFocusedItem.Valid())
        focused.RefreshRows(inFocusedItem.ItemIndex(), inFocusedItem.ItemIndex());
    else
        focused.RefreshRows(0, kTableEnd);
    return true;
}

ControlPartCode TColumnView::KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers)
{
    PX_CHECK(!Browser().EditingText());
    // The base view comes first. A nonzero part ends the handling here, before the guards exist
    // and with the path untouched.
    if (const ControlPartCode part = TBrowserView::KeyDown(inKeyCode, inCharCode, inModifiers); part != 0)
        return part;
    const UserAction action(*this);
    ControlPartCode answer = kBrowserViewContentHitPart;
    bool shouldProcessSelection = true;
    TSingleColumnView& column = *fColumnData.GetSingleColumnView(fFocusedColumn);
    // This is a copy, so it stays usable when FocusLeft invalidates the column's own reference.
    TContainer::ListItemRef focusedItem = column.HilitedItem();
    if (!focusedItem.Valid()) {
        // Only the last column of the path may go without a highlighted item; its choice is then
        // the container's true selection.
        PX_CHECK(fFocusedColumn + 1 == fColumnData.PathLength());
        focusedItem = SingleSelectedItem(column.ColumnContainer());
    }
    const bool shift = (inModifiers & kShiftKey) != 0;
    if (inCharCode == kLeftArrowChar || (inCharCode == kTabChar && shift))
        FocusLeft(focusedItem);
    else if (inCharCode == kRightArrowChar || inCharCode == kTabChar)
        shouldProcessSelection = FocusRight(focusedItem, inModifiers);
    else
        answer = column.KeyDown(inKeyCode, inCharCode, inModifiers);
    // fFocusedColumn is read again here, since FocusLeft and FocusRight may have moved it from the
    // column the key arrived in.
    if (shouldProcessSelection)
        ProcessSelection(fFocusedColumn);
    return answer;
}

bool TColumnView::TypeSelect(KyStringRef inString)
{
    PX_CHECK(!Browser().EditingText());
    const UserAction action(*this);
    const bool selected = fColumnData.GetSingleColumnView(fFocusedColumn)->TypeSelect(inString);
    ProcessSelection(fFocusedColumn);
    return selected;
}

// The mouse

ControlPartCode TColumnView::HitTest(Point inWhere, UInt16 inModifiers) const
{
    const ControlPartCode part = TBrowserView::HitTest(inWhere, inModifiers);
    if (part != kBrowserViewContentHitPart)
        return part;
    const Rect content = ContentBounds();
    PX_CHECK(PtInRect(inWhere, &content));
    Cell32 cell {};
    // A point in no cell, or in a column past the path such as the preview, counts as plain
    // content.
    if (!PointInCell(cell, inWhere, content, GetScrollPosition()) || cell.column >= fColumnData.PathLength())
        return kBrowserViewContentHitPart;
    const ControlPartCode columnPart =
        fColumnData.GetSingleColumnView(cell.column)->TTableView::HitTest(inWhere, inModifiers);
    return IsColumnFramePart(columnPart) ? ControlPartCode(kBrowserViewContentHitPart) : columnPart;
}

bool TColumnView::InColumnResizer(Point inWhere, const Rect& inColumnBounds)
{
    float height = 0;
    float width = 0;
    GetColumnResizerImage(&height, &width);
    // The image size is cut to whole units and laid into the bottom right corner: an image of 15.5
    // by 15.5 in bounds ending at bottom 300 and right 200 gives a corner from top 285 and left
    // 185.
    const Rect corner { static_cast<SInt16>(inColumnBounds.bottom - static_cast<SInt32>(height)),
        static_cast<SInt16>(inColumnBounds.right - static_cast<SInt32>(width)), inColumnBounds.bottom,
        inColumnBounds.right };
    return PtInRect(inWhere, &corner);
}

// Catches a double click whose first click moved the path index by one, so that the second lands
// one column too far right. If the index went from 2 to 3 and the second click is in column 4, the
// item double clicked is the one chosen in column 3.
bool TColumnView::DoubleClickAfterScroll(UInt32 inColumn, Point inWhere, SInt32 inWhen)
{
    if (GetPathIndex() != fPrevPathIndex + 1 || !Browser().DoubleClick(inWhere, inWhen))
        return false;
    if (!PX_CHECK(inColumn > 0))
        return false;
    TSingleColumnView* before = fColumnData.GetSingleColumnView(inColumn - 1);
    if (before == nullptr)
        return false;
    // The chosen item is the highlighted one or else the only selected one; with several selected
    // there is no item to report and the click is handled as an ordinary one.
    TContainer::ListItemRef item = before->HilitedItem();
    if (!item.Valid())
        item = SingleSelectedItem(before->ColumnContainer());
    if (!item.Valid())
        return false;
    Browser().AutoEditStopWaiting();
    Browser().NotifyItemEvent(item.ItemID(), kItemDoubleClickedNotification, nullptr);
    return true;
}

void TColumnView::TrackInPathColumn(
    ControlPartCode& ioPart, UInt32 inColumn, Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    const UserAction action(*this);
    TSingleColumnView& column = *fColumnData.GetSingleColumnView(inColumn);
    if (inColumn != fFocusedColumn) {
        // Only a hit on the items or the empty area of the column moves the focus early; a hit on
        // its scroll bar or resizer does not.
        const ControlPartCode hit = column.TTableView::HitTest(inWhere, inModifiers);
        if (hit == kBrowserViewContentHitPart || hit == kBrowserViewDraggedPart
            || hit == static_cast<ControlPartCode>(kBrowserViewWholeViewPart)) {
            // The column about to lose the focus is redrawn while fFocusedColumn still names it.
            if (TSingleColumnView* previous = fColumnData.GetSingleColumnView(fFocusedColumn); previous != nullptr) {
                if (previous->HilitedItem().Valid())
                    previous->DrawOrRefreshCellOrRow(Cell32 { previous->HilitedItem().ItemIndex(), 0 });
                else
                    previous->DrawOrRefreshColumn(0);
            }
            // Without compositing the focus waits for ProcessSelection below, which changes it
            // after the tracking.
            if (Browser().CompositingEnabled())
                ChangeFocusedColumn(inColumn, true);
        }
    }
    ioPart = column.Track(inWhere, inWhen, inModifiers);
    Browser().AutoEditStopWaiting();
    // Kept before ProcessSelection can move the path index, so that DoubleClickAfterScroll can see
    // the difference at the next click.
    fPrevPathIndex = GetPathIndex();
    if (!IsColumnFramePart(ioPart))
        ProcessSelection(inColumn);
}

void TColumnView::TrackMouse(ControlPartCode& ioPart, Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    ioPart = 0;
    // The empty columns are as many whole ones as fit, so the strip right of the last is in no column: a click there
    // does nothing, as one in an empty column does.
    if (!LastClickValid())
        return;
    const UInt32 column = LastClickCell().column;
    // Tested before the column is looked at, because the column under the pointer is not the one
    // the double click belongs to.
    if (DoubleClickAfterScroll(column, inWhere, inWhen))
        return;
    const Rect bounds = ColumnBounds(column, ContentBounds(), GetScrollPosition());
    if (column < fColumnData.PathLength()) {
        TrackInPathColumn(ioPart, column, inWhere, inWhen, inModifiers);
        return;
    }
    if (!fColumnData.PreviewColumn(column))
        return;
    // Columns in the path reach the resizer through their own tracking. The preview lies past the
    // path, so its corner is tested here.
    if (InColumnResizer(inWhere, bounds)) {
        TrackColumnResizerForColumn(inWhere, inWhen, inModifiers, column);
        return;
    }
    const SaveFontStateAsNeeded font(&Browser().FontStyle());
    Rect cell = bounds;
    Browser().TrackItem(fColumnData.ColumnID(column), kColumnViewPreviewProperty, cell, inWhere, inWhen, inModifiers);
}

void TColumnView::MouseWheelScroll(Point inWhere, SInt32 inVDelta, SInt32 inHDelta, bool inPixelDeltas)
{
    // The wheel may turn over the view's own scroll bar, which is outside every column.
    const Rect content = ContentBounds();
    Cell32 cell {};
    if (inVDelta != 0 && PtInRect(inWhere, &content) && PointInCell(cell, inWhere, content, GetScrollPosition())) {
        if (cell.column < fColumnData.PathLength())
            fColumnData.GetSingleColumnView(cell.column)
                ->TBrowserView::MouseWheelScroll(inWhere, inVDelta, inHDelta, inPixelDeltas);
        // Over a column past the path a vertical turn is dropped and does not scroll the view. A
        // purely horizontal turn skips this block and goes to the base view.
        return;
    }
    TBrowserView::MouseWheelScroll(inWhere, inVDelta, inHDelta, inPixelDeltas);
}

void TColumnView::GetCellHelp(const TTableCell& inCell, Point inWhere, HelpContentRequest& ioHelp) const
{
    const UInt32 column = inCell.Coordinates().column;
    if (column < fColumnData.PathLength())
        fColumnData.GetSingleColumnView(column)->TTableView::HelpContent(inWhere, ioHelp);
}

// Revealing and editing

OSStatus TColumnView::RevealItem(BrowserItemID inItem, BrowserPropertyID inProperty, DataBrowserRevealOptions inOptions)
{
    const bool centred = (inOptions & kCenterInView) != 0;
    if (inProperty == kColumnViewPreviewProperty) {
        const UInt32 length = fColumnData.PathLength();
        // The preview, if shown, comes right after the path: with 3 columns in the path it is
        // column 3, and without a preview the last path column, 2, is revealed instead.
        const UInt32 column = fColumnData.PreviewColumn(length) ? length : length - 1;
        if (inItem != kDataBrowserNoItem && inItem != fColumnData.ColumnID(column))
            return errDataBrowserPropertyNotFound;
        ScrollToColumn(column, centred);
        return noErr;
    }
    if (inProperty != kDataBrowserNoProperty && inProperty != TSingleColumnView::kColumnProperty)
        return errDataBrowserPropertyNotFound;
    const TContainer::ListItemRef ref = fColumnData.FindItem(inItem, true);
    if (!ref.Valid())
        return errDataBrowserItemNotFound;
    // An item is shown in the column of its parent container, so the parent's ID gives the column
    // and the item's index the row.
    const UInt32 column = fColumnData.ColumnIndex(static_cast<TColumnContainer*>(ref.Parent())->ID());
    TSingleColumnView* view = fColumnData.GetSingleColumnView(column);
    if (view == nullptr)
        return errDataBrowserItemNotFound;
    ScrollToColumn(column, centred);
    view->ScrollToRow(ref.ItemIndex(), centred);
    return noErr;
}

OSStatus TColumnView::StartEditSession(BrowserItemID inItem, BrowserPropertyID inProperty)
{
    // A session for a given item and property is refused. If either is the "none" value, the call
    // ends the current session instead.
    if (inItem != kDataBrowserNoItem && inProperty != kDataBrowserNoProperty)
        return kMessageNotSupportedErr;
    return CancelEditSession(false) ? noErr : kMessageNotSupportedErr;
}

bool TColumnView::CancelEditSession(bool inForceEditCellRedraw)
{
    // The flag makes a call that arrives while a session is being ended return at once, so the
    // ending does not start a second time.
    if (!Browser().EditingText() || ClearingEditText())
        return true;
    fFlags.SetFlagOn(kClearingEditText);
    bool answer = true;
    // The session belongs to the column of the previous click; if that column is gone, the answer
    // stays true.
    if (TSingleColumnView* column = fColumnData.GetSingleColumnView(PrevClickCell().column); column != nullptr)
        answer = column->TTableView::CancelEditSession(inForceEditCellRedraw);
    fFlags.SetFlagOff(kClearingEditText);
    Browser().AutoEditStopWaiting();
    return answer;
}

void TColumnView::CurrentEditSession(BrowserItemID& outItem, BrowserPropertyID& outProperty) const
{
    // The column view reports no session at any time, even while the browser is editing text.
    outItem = kDataBrowserNoItem;
    outProperty = kDataBrowserNoProperty;
}
