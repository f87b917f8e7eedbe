// The column view: its construction, data tags and messages, the layout of the columns in the one-row table,
// scrolling, drawing, refreshing and the pane that holds the columns' scroll bars.
#include "DataBrowser/Column/ColumnView.h"

#include "DataBrowser/Browser/BrowserRecords.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/DateTimeObj.h"
#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TextObj.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Clock.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeTracks.h>
#include <Plexa/UserPane.h>
#include <Plexa/Views.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr PxViewFeatures kScrollBarPaneFeatures = 0x28000002;
constexpr ThemeBrush kColumnBackgroundBrush = kThemeBrushListViewBackground;
constexpr ThemeTrackEnableState kNothingToScroll = 2;
constexpr ThemeTrackEnableState kTrackInactive = 3;
constexpr double kAnimatorPi = 3.14159;
/// The options of the date object that a row's title is read from when the row has none cached.
constexpr UInt32 kTitleDateTimeOptions = 0x300;

/// The display types that the columns can show.
bool IsDisplayType(DataBrowserPropertyType inType)
{
    switch (inType) {
    case kDataBrowserIconType:
    case kDataBrowserTextType:
    case kDataBrowserIconAndTextType:
    case kDataBrowserCustomType: return true;
    default: return false;
    }
}

} // namespace

ControlRef CreateScrollBarUserPaneAsNecessary(IBrowser& inBrowser)
{
    if (!inBrowser.CompositingEnabled())
        return nullptr;
    ControlRef pane = nullptr;
    if (!PX_CHECK(CreateUserPaneControl(nullptr, nullptr, 0, &pane) == noErr) || pane == nullptr)
        return nullptr;
    const auto view = reinterpret_cast<PxViewRef>(pane);
    PX_CHECK(PxViewChangeFeatures(view, kScrollBarPaneFeatures, 0) == noErr);
    PxViewAddSubview(reinterpret_cast<PxViewRef>(inBrowser.GetControlRef()), view);
    return pane;
}

// Lifecycle

TColumnView::TColumnView(IBrowser& inBrowser, ControlRef inScrollBarUserPane)
    : TTableView(inBrowser, fColumnData, true, false, inScrollBarUserPane)
    , fPreferredRowHeight(GetDefaultRowHeight())
    , fColumnData(*this)
{
    SetNumRows(1);
    SetVariableWidthColumns(true);
    SetDefaultColumnWidth(kColumnViewDefaultColumnWidth);
    Rect bounds {};
    Browser().GetBounds(bounds);
    SetBounds(bounds, bounds);
    fPrevPathIndex = 0;
    ChangeFocusedColumn(0, false);
    Browser().ScrollBarInset().right += Browser().GetScrollBarWidthWithOverlap();
}

TColumnView::~TColumnView()
{
    Browser().ScrollBarInset().right -= Browser().GetScrollBarWidthWithOverlap();
    const ControlRef pane = GetScrollBarUserPane();
    if (pane != nullptr && IsValidControlHandle(pane))
        DisposeControl(pane);
    SetScrollBarUserPane(nullptr);
}

// Messages and data tags

OSStatus TColumnView::SendMessage(SInt32 inMessage, void* ioParameters)
{
    switch (inMessage) {
    case kDataBrowserMoveSelectionAnchorMsg: return noErr;
    case kDataBrowserViewInstalledMsg: return static_cast<SInt16>(TTableView::SendMessage(inMessage, ioParameters));
    default: return static_cast<SInt16>(TBrowserView::SendMessage(inMessage, ioParameters));
    }
}

OSStatus TColumnView::SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer)
{
    if (inPart != kControlNoPart) {
        fColumnData.SetData(inPart, inTag, inSize, inBuffer);
        return noErr;
    }
    switch (inTag) {
    case kDataBrowserTableViewGeometryTag: {
        const auto* pair = RecordIn<const BooleanPairRec>(inSize, inBuffer);
        if (pair == nullptr || pair->p.arg2 == nullptr)
            return paramErr;
        SetVariableHeightRows(*pair->p.arg2 != 0);
        return noErr;
    }
    case kDataBrowserTableViewRowHeightTag: {
        const auto* record = RecordIn<const TableRowHeightRec>(inSize, inBuffer);
        if (record == nullptr || record->p.arg2 == nullptr)
            return paramErr;
        if (record->p.arg1 != kDataBrowserNoItem)
            return noErr;
        const UInt16 height = *record->p.arg2;
        if (height == fPreferredRowHeight)
            return noErr;
        fPreferredRowHeight = height;
        for (UInt32 index = 0; index < fColumnData.PathLength(); ++index) {
            TSingleColumnView& column = *fColumnData.GetSingleColumnView(index);
            const SInt32 step = static_cast<SInt32>(height) - column.GetDefaultRowHeight();
            const SInt32 change = column.SetDefaultRowHeight(height);
            // The layout reports the change of the column's whole height: each row of the default height moves by
            // the step, and a row that has a height of its own does not move.
            PX_CHECK(column.GetVariableHeightRows() || change == step * static_cast<SInt32>(column.GetNumRows()));
        }
        return noErr;
    }
    case kDataBrowserTableViewColumnWidthTag: {
        const auto* record = RecordIn<const TableNamedColumnWidthRec>(inSize, inBuffer);
        if (record == nullptr || record->p.arg2 == nullptr)
            return paramErr;
        if (record->p.arg1 != kDataBrowserNoProperty)
            return kDataNotSupportedErr;
        // A width of 0 is taken too: the layout of the columns reports it and leaves the free space empty.
        const UInt16 width = *record->p.arg2;
        SetDefaultColumnWidth(width);
        for (UInt32 column = 0; column < GetNumColumns(); ++column)
            TTableView::ColumnWidth(column, width);
        // Narrower columns would leave the view scrolled past the last of them: it comes back into view, and empty
        // columns fill the rest, as after any change of the path.
        AdjustColumns(true);
        ReboundColumns();
        return noErr;
    }
    case kDataBrowserColumnViewPathTag: {
        const auto* record = RecordIn<const SetColumnViewPathRec>(inSize, inBuffer);
        if (record == nullptr || (record->p.arg2 == nullptr && record->p.arg1 != 0))
            return paramErr;
        const OSStatus status = fColumnData.Path(record->p.arg1, record->p.arg2);
        ChangeFocusedColumn(DefaultFocusColumn(), true);
        return status;
    }
    case kDataBrowserColumnViewDisplayTypeTag: {
        const auto* type = RecordIn<const DataBrowserPropertyType>(inSize, inBuffer);
        if (type == nullptr)
            return paramErr;
        if (*type == fColumnData.DisplayType())
            return noErr;
        if (!IsDisplayType(*type))
            return paramErr;
        fColumnData.DisplayType(*type);
        RefreshColumns(0, kTableEnd);
        for (UInt32 index = 0; index < fColumnData.PathLength(); ++index) {
            TSingleColumnView& column = *fColumnData.GetSingleColumnView(index);
            PX_CHECK(column.TTableLayout::GetNumColumns() == 1);
            for (UInt32 row = 0; row < column.TTableLayout::GetNumRows(); ++row)
                column.CachedData(Cell32 { row, 0 }, nullptr);
        }
        return noErr;
    }
    case kDataBrowserHasScrollBarsTag: return kDataNotSupportedErr;
    default: return TBrowserView::SetData(inPart, inTag, inSize, inBuffer);
    }
}

OSStatus TColumnView::GetData(ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize)
{
    if (inPart != kControlNoPart) {
        fColumnData.GetData(inPart, inTag, inSize, outBuffer, outActualSize);
        return noErr;
    }
    switch (inTag) {
    case kDataBrowserTableViewItemIDTag:
    case kDataBrowserTableViewItemRowTag: return kDataNotSupportedErr;
    case kDataBrowserTableViewColumnCountTag:
    case kDataBrowserColumnViewPathLengthTag:
    case kDataBrowserColumnViewDisplayTypeTag: {
        if (inSize != static_cast<Size>(sizeof(UInt32)) || outBuffer == nullptr)
            return paramErr;
        if (outActualSize != nullptr)
            *outActualSize = sizeof(UInt32);
        const UInt32 value =
            inTag == kDataBrowserColumnViewDisplayTypeTag ? fColumnData.DisplayType() : fColumnData.PathLength();
        std::memcpy(outBuffer, &value, sizeof(value));
        return noErr;
    }
    case kDataBrowserColumnViewPathTag: {
        if (outBuffer == nullptr || inSize != static_cast<Size>(sizeof(Handle)))
            return paramErr;
        Handle path = nullptr;
        std::memcpy(&path, outBuffer, sizeof(path));
        if (path == nullptr)
            return paramErr;
        return fColumnData.Path(path);
    }
    // The row height that every column takes, not that of the one row of the outer table, which fills the view.
    case kDataBrowserTableViewRowHeightTag: return GetRowHeight(inSize, outBuffer);
    // Both are answered from the columns, rather than with a success that leaves the caller's record unwritten.
    case kDataBrowserItemPartBoundsTag: return GetItemPartBounds(inSize, outBuffer);
    case kDataBrowserSelectionAnchorTag: return GetSelectionAnchor(inSize, outBuffer);
    default: return TTableView::GetData(inPart, inTag, inSize, outBuffer, outActualSize);
    }
}

OSStatus TColumnView::GetRowHeight(Size inSize, char* ioBuffer)
{
    const auto* record = RecordIn<TableRowHeightRec>(inSize, ioBuffer);
    if (record == nullptr || record->p.arg2 == nullptr)
        return paramErr;
    if (record->p.arg1 != kDataBrowserNoItem)
        return TTableView::GetData(kControlNoPart, kDataBrowserTableViewRowHeightTag, inSize, ioBuffer, nullptr);
    *record->p.arg2 = fPreferredRowHeight;
    return noErr;
}

OSStatus TColumnView::GetItemPartBounds(Size inSize, char* ioBuffer) const
{
    const auto* record = RecordIn<GetItemPartBoundsRec>(inSize, ioBuffer);
    if (record == nullptr)
        return paramErr;
    // A column shows one property of its items, as for revealing and updating them.
    if (record->p.arg2 != kDataBrowserNoProperty && record->p.arg2 != TSingleColumnView::kColumnProperty)
        return errDataBrowserPropertyNotFound;
    for (UInt32 index = 0; index < fColumnData.PathLength(); ++index) {
        TSingleColumnView* column = fColumnData.GetSingleColumnView(index);
        if (column->ColumnContainer().FindItem(record->p.arg1).Valid())
            return column->GetData(kControlNoPart, kDataBrowserItemPartBoundsTag, inSize, ioBuffer, nullptr);
    }
    return errDataBrowserItemNotFound;
}

OSStatus TColumnView::GetSelectionAnchor(Size inSize, char* outBuffer) const
{
    const auto* record = RecordIn<GetSelectionAnchorRec>(inSize, outBuffer);
    PX_REQUIRE(
        record != nullptr && record->p.arg1 != nullptr && record->p.arg2 != nullptr, nullptr, OSStatus(paramErr));
    const TSingleColumnView* column = fColumnData.GetSingleColumnView(fColumnData.PathLength() - 1);
    Cell32 first;
    Cell32 last;
    const bool any = column != nullptr && column->FirstAndLastSelection(first, last);
    *record->p.arg1 = any ? column->RowID(first.row) : BrowserItemID(kDataBrowserNoItem);
    *record->p.arg2 = any ? column->RowID(last.row) : BrowserItemID(kDataBrowserNoItem);
    return noErr;
}

// Layout

Rect TColumnView::ColumnBounds(UInt32 inColumn, const Rect& inViewRect, const UPoint32& inViewOffset) const
{
    Rect bounds = ColBounds(inColumn, inViewRect, inViewOffset);
    bounds.right = static_cast<SInt16>(bounds.right - Browser().GetScrollBarOverlap());
    return bounds;
}

void TColumnView::ReboundColumns(UInt32 inFirst)
{
    const Rect content = ContentBounds();
    const UPoint32 scroll = GetScrollPosition();
    for (UInt32 index = inFirst; index < fColumnData.PathLength(); ++index) {
        TSingleColumnView* column = fColumnData.GetSingleColumnView(index);
        if (!PX_CHECK(column != nullptr))
            continue;
        const Rect old = column->Bounds(kBrowserViewWholeViewPart);
        column->SetBounds(ColumnBounds(index, content, scroll), old);
    }
}

void TColumnView::AdjustColumns(SInt16 inPageWidth, bool inShowRightmostColumn)
{
    const TableResizer resizer(*this);
    const UInt32 userColumns = fColumnData.PathLength() + (fColumnData.PreviewColumn(fColumnData.PathLength()) ? 1 : 0);
    if (GetNumColumns() < userColumns)
        SetNumColumns(userColumns);
    Rect content = ContentBounds();
    content.right = static_cast<SInt16>(content.left + inPageWidth);
    UPoint32 scroll = GetScrollPosition();
    Rect last = ColBounds(userColumns - 1, content, scroll);
    if (inShowRightmostColumn) {
        bool moved = false;
        if (const SInt32 distance = last.right - content.right; distance > 0) {
            scroll.h += static_cast<UInt32>(distance);
            OffsetRect(&last, static_cast<SInt16>(-distance), 0);
            moved = true;
        }
        if (const SInt32 distance = last.left - content.left; distance < 0) {
            scroll.h -= static_cast<UInt32>(-distance);
            OffsetRect(&last, static_cast<SInt16>(-distance), 0);
            moved = true;
        }
        if (moved)
            SetScrollPosition(scroll, false, false);
    }
    UInt32 needed = userColumns;
    const UInt16 defaultWidth = GetDefaultColumnWidth();
    PX_CHECK(defaultWidth != 0);
    if (content.right > last.right && defaultWidth != 0)
        needed += static_cast<UInt32>((content.right - last.right) / static_cast<SInt32>(defaultWidth));
    SetNumColumns(needed);
}

void TColumnView::AdjustColumns(bool inShowRightmostColumn)
{
    AdjustColumns(static_cast<SInt16>(RectWidth(ContentBounds())), inShowRightmostColumn);
}

void TColumnView::SetBounds(const Rect& inNewBounds, const Rect& inOldBounds)
{
    const Rect content = ContentBounds();
    SetDefaultRowHeight(static_cast<UInt16>(std::max<SInt32>(RectHeight(content), 0)));
    const SInt32 newWidth = RectWidth(inNewBounds);
    const SInt32 oldWidth = RectWidth(inOldBounds);
    if (newWidth > oldWidth) {
        const UInt32 extraWidth = static_cast<UInt32>(newWidth - oldWidth);
        UPoint32 scroll = GetScrollPosition();
        PX_CHECK(GetMaxScrollPosition().h >= scroll.h);
        const UInt32 extraOnRight = GetMaxScrollPosition().h >= scroll.h ? GetMaxScrollPosition().h - scroll.h : 0;
        UInt32 reveal = extraWidth;
        if (extraOnRight != 0)
            reveal = extraOnRight > extraWidth ? 0 : extraWidth - extraOnRight;
        reveal = std::min(reveal, scroll.h);
        if (reveal != 0) {
            scroll.h -= reveal;
            SetScrollPosition(scroll, false, false);
        }
    }
    AdjustColumns(static_cast<SInt16>(RectWidth(content)), false);
    TBrowserView::SetBounds(inNewBounds, inOldBounds);
    ReboundColumns();
}

void TColumnView::ScrollPositionChanged(bool inHorizChange, bool inVertChange)
{
    TBrowserView::ScrollPositionChanged(inHorizChange, inVertChange);
    if (inHorizChange)
        ReboundColumns();
}

void TColumnView::PostHScrollUpdate()
{
    TBrowserView::PostHScrollUpdate();
    AdjustColumns(false);
}

void TColumnView::CalcBounds(UInt16 inPart, Rect& ioBounds) const
{
    if (inPart != kColumnViewColumnScrollBarPart) {
        TTableView::CalcBounds(inPart, ioBounds);
        return;
    }
    const SInt16 overlap = Browser().GetScrollBarOverlap();
    ioBounds.top = static_cast<SInt16>(ioBounds.top - overlap);
    ioBounds.bottom = static_cast<SInt16>(ioBounds.bottom + overlap);
    ioBounds.left = static_cast<SInt16>(ioBounds.right - Browser().GetScrollBarWidth());
}

void TColumnView::RemoveScrollBarBasedInsets()
{
    TBrowserView::RemoveScrollBarBasedInsets();
    Browser().ScrollBarInset().right -= Browser().GetScrollBarWidthWithOverlap();
}

void TColumnView::AddScrollBarBasedInsets()
{
    TBrowserView::AddScrollBarBasedInsets();
    Browser().ScrollBarInset().right += Browser().GetScrollBarWidthWithOverlap();
}

UInt32 TColumnView::GetPathIndex() const
{
    const UInt32 offset = GetScrollPosition().h;
    UInt32 sum = 0;
    for (UInt32 column = 0; column < GetNumColumns(); ++column) {
        sum += TTableView::ColumnWidth(column);
        if (sum > offset)
            return column;
    }
    return GetNumColumns();
}

void TColumnView::SetPathIndex(UInt32 inColumn)
{
    UPoint32 position {};
    position.h = CellGeometry().LeftEdge(inColumn);
    SetScrollPosition(position, false, false);
    PX_CHECK(LeftEdge(inColumn, ContentBounds(), GetScrollPosition()) == ContentBounds().left);
}

void TColumnView::ForEachVisibleColumn(ColumnIterator& inIterator) const
{
    const Rect content = ContentBounds();
    const UPoint32 scroll = GetScrollPosition();
    URect32 cells {};
    VisibleCells(cells, content, scroll, false);
    for (UInt32 column = cells.left; column <= cells.right && column < fColumnData.PathLength(); ++column)
        inIterator(column, ColumnBounds(column, content, scroll), column == fFocusedColumn);
}

UInt32 TColumnView::DefaultFocusColumn() const
{
    const UInt32 length = fColumnData.PathLength();
    const TSingleColumnView& last = *fColumnData.GetSingleColumnView(length - 1);
    const bool lastUnselected =
        const_cast<TColumnContainer&>(last.ColumnContainer()).NumItems(kBrowserItemIsSelected) == 0;
    if (length > 1 && !fColumnData.PreviewColumn(length) && lastUnselected)
        return length - 2;
    return length - 1;
}

void TColumnView::SetVariableHeightRows(bool inVariableRows)
{
    const bool changed = inVariableRows != GetVariableHeightRows();
    TTableView::SetVariableHeightRows(inVariableRows);
    if (!changed)
        return;
    for (UInt32 index = 0; index < fColumnData.PathLength(); ++index)
        fColumnData.GetSingleColumnView(index)->SetVariableHeightRows(inVariableRows);
}

// Refreshing and drawing

OSStatus TColumnView::RefreshItem(BrowserItemID inContainer, BrowserItemID inItem) const
{
    if (!Browser().Visible())
        return noErr;
    TContainer* container = fColumnData.GetContainer(inContainer, true, true);
    if (container == nullptr)
        return noErr;
    const TContainer::ListItemRef ref =
        inItem != kDataBrowserNoItem ? container->FindItem(inItem) : TContainer::ListItemRef();
    if (inItem != kDataBrowserNoItem && !ref.Valid())
        return errDataBrowserItemNotFound;
    return RefreshItem(inContainer, ref);
}

OSStatus TColumnView::RefreshItem(BrowserItemID inContainer, const TContainer::ListItemRef& inItemRef) const
{
    if (!Browser().Visible())
        return noErr;
    const BrowserItemID container = inContainer == kDataBrowserNoItem ? fColumnData.ColumnID(0) : inContainer;
    class Refresher : public ColumnIterator {
    public:
        Refresher(const TColumnData& inData, BrowserItemID inContainer, const TContainer::ListItemRef& inRef)
            : fData(inData)
            , fContainer(inContainer)
            , fRef(inRef)
        {
        }
        void operator()(UInt32 inColumn, const Rect&, bool) override
        {
            TSingleColumnView& column = *fData.GetSingleColumnView(inColumn);
            if (column.ColumnContainer().ID() != fContainer)
                return;
            if (fRef.Valid())
                column.RefreshRows(fRef.ItemIndex(), fRef.ItemIndex());
            else
                column.SignalRedraw(kBrowserViewWholeViewPart);
        }

    private:
        const TColumnData& fData;
        BrowserItemID fContainer;
        const TContainer::ListItemRef& fRef;
    } refresher(fColumnData, container, inItemRef);
    ForEachVisibleColumn(refresher);
    return noErr;
}

void TColumnView::ActiveStateChanged(bool inActive)
{
    if (Browser().Visible()) {
        class Activator : public ColumnIterator {
        public:
            Activator(const TColumnData& inData, bool inActive)
                : fData(inData)
                , fActive(inActive)
            {
            }
            void operator()(UInt32 inColumn, const Rect&, bool) override
            {
                fData.GetSingleColumnView(inColumn)->TTableView::ActiveStateChanged(fActive);
            }

        private:
            const TColumnData& fData;
            bool fActive;
        } activator(fColumnData, inActive);
        ForEachVisibleColumn(activator);
    }
    TTableView::ActiveStateChanged(inActive);
}

void TColumnView::DrawCell(const TTableCell& inCell, UInt32, const TDeviceRenderer::Context& inContext) const
{
    const UInt32 column = inCell.Coordinates().column;
    const Rect bounds = ColumnBounds(column, ContentBounds(), GetScrollPosition());
    if (column < fColumnData.PathLength()) {
        fColumnData.GetSingleColumnView(column)->DrawView(kBrowserViewWholeViewPart, inContext);
        return;
    }
    DrawEmptyColumn(column, bounds, inContext);
    if (fColumnData.PreviewColumn(column))
        DrawPreview(column, bounds, inContext);
}

void TColumnView::DrawEmptyColumn(
    UInt32 inColumn, const Rect& inBounds, const TDeviceRenderer::Context& inContext) const
{
    const DwContextRef context = inContext.dwsContext();
    PxRect area;
    PxRectFromSkRect(&inBounds, &area);
    PxThemeSetFill(kColumnBackgroundBrush, nullptr, context, kPxThemeOrientationNormal);
    DwContextFillRect(context, area);
    Rect track = inBounds;
    if (fColumnData.PreviewColumn(inColumn)) {
        float height = 0;
        float width = 0;
        GetColumnResizerImage(&height, &width);
        track.bottom = static_cast<SInt16>(track.bottom - static_cast<SInt32>(height));
    }
    CalcBounds(kColumnViewColumnScrollBarPart, track);
    PxThemeTrackDrawInfo info {};
    info.version = 0;
    info.kind = 0;
    PxRectFromSkRect(&track, &info.bounds);
    info.attributes = 0;
    info.enableState = Browser().Active() ? kNothingToScroll : kTrackInactive;
    PX_CHECK(PxThemeDrawTrack(&info, nullptr, context, kPxThemeOrientationNormal) == noErr);
}

void TColumnView::DrawPreview(UInt32 inColumn, const Rect& inBounds, const TDeviceRenderer::Context& inContext) const
{
    float height = 0;
    float width = 0;
    const DwImageRef resizer = GetColumnResizerImage(&height, &width);
    if (resizer != nullptr) {
        const PxRect image { { inBounds.right - width, inBounds.bottom - height }, { width, height } };
        PxViewDrawDwImage(inContext.dwsContext(), &image, resizer);
    }
    if (Browser().CompositingEnabled() && Browser().IsWaitingForDragStart())
        return;
    const SaveFontStateAsNeeded font(&Browser().FontStyle());
    ClientProxy()->Draw(fColumnData.ColumnID(inColumn), kColumnViewPreviewProperty, 0, inBounds, 32, true);
}

template<typename Object, typename Record, typename Options, typename Finish>
const LabelObj* TColumnView::TitleObject(const TSingleColumnView& inColumn, UInt32 inRow, BrowserObj* inCached,
    StackBasedRefCount<BrowserObj>& ioMade, Options inOptions, Finish inFinish) const
{
    if (inCached != nullptr && inCached->Data().Type() == Record::kType)
        return static_cast<const Object*>(inCached);
    auto* made = new Object(inOptions);
    ioMade = made;
    ClientProxy()->GetClientData(
        inColumn.RowID(inRow), inColumn.ColumnID(0), const_cast<TItemData&>(made->Data()), false);
    inFinish(*made);
    return made;
}

void TColumnView::LayOutTitleDate(DateTimeObj& ioDate, const TSingleColumnView& inColumn, UInt32 inRow) const
{
    Rect content {};
    inColumn.GetCellPartBounds(inRow, 0, kBrowserWholeCellPart, &content);
    ControlFontStyleRec style = Browser().FontStyle();
    const FontCache::FontStyle font(&style, true);
    ExtraUncachedLayoutInfo layoutInfo;
    layoutInfo.fIconAndTextGap = static_cast<UInt16>(inColumn.GetIconAndTextGap());
    ioDate.AcceptDataIfNewerThanCache(content, font, layoutInfo, TickCount());
}

KyStringRef TColumnView::GetBrowserCellTitle(UInt32 inColumn, UInt32 inRow) const
{
    const TSingleColumnView* column = fColumnData.GetSingleColumnView(inColumn);
    if (column == nullptr || inRow >= column->TTableLayout::GetNumRows())
        return nullptr;
    const StackBasedRefCount_BrowserObj cached(column->CachedData(Cell32 { inRow, 0 }));
    // A new object is given the client's string as its first layout would, so that a row never drawn has its
    // title; a date has a text only once it is laid out for its cell.
    StackBasedRefCount_BrowserObj made;
    const LabelObj* label = nullptr;
    switch (fColumnData.DisplayType()) {
    case kDataBrowserTextType:
        label = TitleObject<TextObj, BrowserTextData>(*column, inRow, cached.Get(), made, UInt8 { 0 },
            [](TextObj& ioText) { ioText.OriginalString(ioText.TextData()._KyStringRef()); });
        break;
    case kDataBrowserDateTimeType:
        label = TitleObject<DateTimeObj, BrowserDateTimeData>(*column, inRow, cached.Get(), made, kTitleDateTimeOptions,
            [&](DateTimeObj& ioDate) { LayOutTitleDate(ioDate, *column, inRow); });
        break;
    case kDataBrowserIconAndTextType:
        label = TitleObject<IconAndTextObj, BrowserIconAndTextData>(*column, inRow, cached.Get(), made, UInt8 { 0 },
            [](IconAndTextObj& ioPair) { ioPair.Text().OriginalString(ioPair.IconAndTextData()._KyStringRef()); });
        break;
    default: return nullptr;
    }
    const KyStringRef title = label->OriginalString();
    return title != nullptr ? static_cast<KyStringRef>(KyRetain(title)) : nullptr;
}

// The scroll-bar pane

void TColumnView::DisposeOldScrollBarDataForCompositingModeChange()
{
    TBrowserView::DisposeOldScrollBarDataForCompositingModeChange();
    for (UInt32 index = 0; index < fColumnData.PathLength(); ++index) {
        TSingleColumnView& column = *fColumnData.GetSingleColumnView(index);
        column.DisposeOldScrollBarDataForCompositingModeChange();
        column.SetScrollBarUserPane(nullptr);
    }
    const ControlRef pane = GetScrollBarUserPane();
    if (pane != nullptr && IsValidControlHandle(pane))
        DisposeControl(pane);
    SetScrollBarUserPane(nullptr);
}

void TColumnView::CreateNewScrollBarDataForCompositingModeChange(bool inCompositing)
{
    if (!inCompositing) {
        TBrowserView::CreateNewScrollBarDataForCompositingModeChange(inCompositing);
        return;
    }
    PX_CHECK(GetScrollBarUserPane() == nullptr);
    const ControlRef pane = CreateScrollBarUserPaneAsNecessary(Browser());
    SetScrollBarUserPane(pane);
    TBrowserView::CreateNewScrollBarDataForCompositingModeChange(inCompositing);
    if (pane == nullptr)
        return;
    for (UInt32 index = 0; index < fColumnData.PathLength(); ++index) {
        TSingleColumnView& column = *fColumnData.GetSingleColumnView(index);
        column.SetScrollBarUserPane(pane);
        column.CreateNewScrollBarDataForCompositingModeChange(inCompositing);
    }
}

// The eased motion

TColumnView::Animator::Animator(UInt32 inStart, UInt32 inEnd, UInt64 inDuration)
    : fStartPt(inStart)
    , fEndPt(inEnd)
    , fDuration(inDuration)
    , fStartTime(Microseconds())
{
}

UInt32 TColumnView::Animator::Limit(UInt32 inValue, UInt32 inLow, UInt32 inHigh)
{
    if (inValue < inLow)
        return inLow;
    if (inValue > inHigh)
        return inHigh;
    return inValue;
}

UInt32 TColumnView::Animator::Position()
{
    // A motion of no duration has nothing to ease: it is at its end at once.
    if (fDone || fDuration == 0) {
        fDone = true;
        return fEndPt;
    }
    const UInt64 now = Microseconds();
    const UInt32 elapsed =
        Limit(static_cast<UInt32>(now) - static_cast<UInt32>(fStartTime), 0, static_cast<UInt32>(fDuration));
    const double fraction = 0.5 - std::cos(kAnimatorPi * elapsed / static_cast<double>(fDuration)) * 0.5;
    const auto difference = static_cast<SInt32>(fEndPt - fStartPt);
    const auto position = static_cast<UInt32>(static_cast<double>(fStartPt) + difference * fraction);
    if (elapsed == static_cast<UInt32>(fDuration) || position == fEndPt)
        fDone = true;
    return position;
}

TBrowserView* NewColumnView(IBrowser& inBrowser)
{
    // The pane goes with a view that cannot be made.
    Owned<ControlRef, DisposeControl> pane(CreateScrollBarUserPaneAsNecessary(inBrowser));
    auto* const view = new TColumnView(inBrowser, pane);
    static_cast<void>(pane.Leak());
    return view;
}
