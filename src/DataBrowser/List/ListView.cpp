// The list view: its columns with their header information, the sort and disclosure columns, its messages,
// metrics and the geometry of its parts.
#include "DataBrowser/List/ListView.h"

#include "DataBrowser/List/HeaderButton.h"

#include "Accessibility/Elements.h"
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TextObj.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/KyString.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/ThemeButtons.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/Views.h>
#include <Plexa/WindowPainting.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr SInt16 kListViewCellContentInset = 12;
// ShowsSortColumnBackground compares the browser's current brush with this one, so a view given
// any other background brush loses its sort column shading.
constexpr ThemeBrush kListViewBackgroundBrush = 10;
// These three defaults serve both the getters, which let a browser override win, and
// GetMetricDefaultValue, which ignores overrides. Keeping them as constants keeps the two in
// agreement.
constexpr SInt16 kDefaultEdgeInset = 8;
constexpr SInt16 kDefaultTriangleGap = 8;
constexpr SInt16 kDefaultPerDepthGap = 24;
// Rect coordinates are signed 16-bit numbers, so a sum past this would turn negative. CalcBounds
// tests against it before it adds the header's height.
constexpr SInt16 kMaxCoordinate = 32767;
// Widths are kept as UInt16. Sums with the disclosure allowance are formed in SInt32 and limited
// to this before they are narrowed.
constexpr UInt16 kMaxColumnWidth = 0xFFFF;
constexpr SInt16 kTextOnlyHeader = kControlNoContent;
constexpr SInt16 kIconRefHeader = kControlContentIconRef;
// These adornments are separate bits, so HeaderButtonInfo can combine them.
// DrawDisclosureTriangleForCell also tests this bit, which its half-turned adornment contains.
constexpr ThemeButtonAdornment kHeaderNoShadowAdornment = 0x400;
constexpr ThemeButtonAdornment kHeaderSortUpAdornment = 0x100;
constexpr ThemeButtonAdornment kHeaderRightNeighbourSortedAdornment = 0x80;
constexpr ThemeButtonAdornment kHeaderLeftNeighbourSortedAdornment = 0x40;
// ConvertListViewColumnDesc takes a description for the earlier layout if both of its reserved
// words hold this value.
constexpr SInt16 kObsoleteReserved = -1;
constexpr SInt16 kObsoleteHeaderFontFlags = 0x47;

constexpr ThemeBrush kEvenRowBrush = 56;
constexpr ThemeBrush kOddRowBrush = 57;
constexpr ThemeBrush kColumnDividerBrush = 58;
constexpr ThemeBrush kSortColumnBrush = 9;
/// What a scrolled header row shows where it uncovers the port.
constexpr ThemeBrush kHeaderScrollBrush = 29;
/// The filler button's right end, which a horizontal scroll must draw again.
constexpr SInt16 kFillerEndWidth = 2;
constexpr float kDividerWidth = 1.0f;
constexpr float kPixelCenter = 0.5f;

// Rows count from zero, so rows 0, 2 and 4 take the even brush and rows 1, 3 and 5 the odd one.
ThemeBrush RowBrush(UInt32 inRow)
{
    return inRow % 2 == 0 ? kEvenRowBrush : kOddRowBrush;
}

enum : UInt16 {
    // Part codes reach CalcBounds and DrawView as UInt16, so these negative codes are written in
    // their unsigned form: 65536 - 30 = 65506 = 0xFFE2. A case label of -30 would not match.
    kBrowserContentMetaPartLow = 0xFFE2,  ///< -30.
    kBrowserContentMetaPartHigh = 0xFFE3, ///< -29.
};

} // namespace

// Column descriptions

void InitHeaderBtnFontInfo(ControlFontStyleRec& outFontStyle, const DataBrowserListViewHeaderDescObsolete& inHeader)
{
    // Clears the whole record first, so that the fields which the earlier header description does
    // not supply hold zero and not whatever the caller's record held.
    outFontStyle = ControlFontStyleRec {};
    outFontStyle.flags = kObsoleteHeaderFontFlags;
    outFontStyle.just = inHeader.titleAlignment;
    outFontStyle.font = inHeader.titleFontTypeID;
    outFontStyle.size = inHeader.titleFontSize;
    outFontStyle.style = inHeader.titleFontStyle;
}

OSStatus ConvertListViewColumnDesc(const void* inColumnDesc, DataBrowserListViewColumnDesc& outDesc, bool* outObsolete)
{
    // On this early return neither output has been written. On a version mismatch at the end both
    // have been, so a caller must look at the status before it uses the description.
    PX_REQUIRE(inColumnDesc != nullptr, nullptr, OSStatus(paramErr));
    // The earlier description is told by its two reserved words, both -1. A current description holds its initial
    // order and its title font at those offsets, and a real initial order is never -1.
    const auto* old = static_cast<const DataBrowserListViewColumnDescObsolete*>(inColumnDesc);
    // The layout is not known yet, so the two words are copied out by their byte offsets and not
    // read through a pointer to a structure that the caller may not have passed.
    SInt16 reserved1 = 0;
    SInt16 reserved2 = 0;
    const auto* bytes = static_cast<const char*>(inColumnDesc);
    std::memcpy(&reserved1,
        bytes + offsetof(DataBrowserListViewColumnDescObsolete, headerBtnDesc)
            + offsetof(DataBrowserListViewHeaderDescObsolete, reserved1),
        sizeof(reserved1));
    std::memcpy(&reserved2,
        bytes + offsetof(DataBrowserListViewColumnDescObsolete, headerBtnDesc)
            + offsetof(DataBrowserListViewHeaderDescObsolete, reserved2),
        sizeof(reserved2));
    // Both words must match. A current description that happens to hold -1 at one of the two
    // offsets is still read as current.
    const bool obsolete = reserved1 == kObsoleteReserved && reserved2 == kObsoleteReserved;
    if (outObsolete != nullptr)
        *outObsolete = obsolete;
    // The earlier layout is carried over field by field into a cleared current description, so
    // whatever has no counterpart there stays at its default.
    if (obsolete) {
        outDesc = DataBrowserListViewColumnDesc {};
        outDesc.propertyDesc = old->propertyDesc;
        DataBrowserListViewHeaderDesc& header = outDesc.headerBtnDesc;
        // The version is stamped here, so the check at the end can fail only for a description
        // that came in the current layout.
        header.version = kBrowserHeaderDescVersion;
        header.titleString = old->titleString;
        header.titleOffset = old->headerBtnDesc.titleOffset;
        header.minimumWidth = old->headerBtnDesc.minimumWidth;
        header.maximumWidth = old->headerBtnDesc.maximumWidth;
        // The earlier layout calls this field sortOrder. SetHeaderBtnData later stores it as the
        // header's order, which SortColumn reads when the column becomes the sort column.
        header.initialOrder = old->headerBtnDesc.sortOrder;
        header.btnContentInfo = old->headerBtnDesc.btnContentInfo;
        InitHeaderBtnFontInfo(header.btnFontStyle, old->headerBtnDesc);
    } else {
        outDesc = *static_cast<const DataBrowserListViewColumnDesc*>(inColumnDesc);
    }
    return outDesc.headerBtnDesc.version == kBrowserHeaderDescVersion ? OSStatus(noErr) : OSStatus(paramErr);
}

// Construction

TListView::TListView(IBrowser& inBrowser)
    : TTableView(inBrowser, fListData, true, true, nullptr)
    , fListData(*this)
{
    SetCellContentInset(kListViewCellContentInset);
    if (ShouldApplyColumnStretchWorkaround())
        StretchLastColumn(true);
    SetVariableWidthColumns(true);
    fListData.FillHilite(false);
    // ColumnHeader casts a column's extra data to ColumnHeaderInfo, so the size given here has to
    // stay that of the structure.
    fListData.ColumnDataSize(sizeof(ColumnHeaderInfo));
    Browser().BackgroundBrush(kListViewBackgroundBrush);
    // The theme supplies the starting height, and HeaderBtnHeight can change it. A height of zero
    // means a list without a header row, which hit testing and drawing both check for.
    fHeaderBtnHeight = static_cast<UInt16>(ThemeMetricValue(kThemeMetricListHeaderHeight));
    ResetCompositedScrollBars();
}

// Gives back the reference that SetHeaderBtnData took on each column's header content. The
// pointers live in the columns' raw data, so no destructor of their own would release them.
TListView::~TListView()
{
    const UInt32 numColumns = GetNumColumns();
    for (UInt32 column = 0; column < numColumns; ++column) {
        ColumnHeaderInfo& header = ColumnHeader(column);
        if (header.btnContent != nullptr) {
            header.btnContent->Release();
            header.btnContent = nullptr;
        }
    }
}

// Hands out a reference straight into the list data's column memory and checks no range. Code that
// works with the reference while other calls may touch the table holds a TableDataLock meanwhile.
TListView::ColumnHeaderInfo& TListView::ColumnHeader(UInt32 inColumn)
{
    return *static_cast<ColumnHeaderInfo*>(fListData.ColumnData(inColumn));
}

const TListView::ColumnHeaderInfo& TListView::ColumnHeader(UInt32 inColumn) const
{
    return *static_cast<const ColumnHeaderInfo*>(fListData.ColumnData(inColumn));
}

// The second parameter is ignored. An unchanged height causes no redraw, and a changed one redraws
// the whole view, since the rows below the header shift with it.
OSStatus TListView::HeaderBtnHeight(UInt16 inHeight, bool)
{
    if (inHeight != fHeaderBtnHeight) {
        SignalRedraw(kBrowserViewWholeViewPart);
        fHeaderBtnHeight = inHeight;
    }
    return noErr;
}

// Metrics

SInt16 TListView::BrowserMetric(UInt32 inMetric, SInt16 inDefault) const
{
    // The value counts only when the browser reports an override. An override of zero is therefore
    // honoured and not mistaken for a missing one.
    SInt16 value = 0;
    return Browser().GetMetricOverride(inMetric, &value) ? value : inDefault;
}

SInt16 TListView::GetDisclosureColumnEdgeInset() const
{
    return BrowserMetric(kBrowserMetricDisclosureEdgeInset, kDefaultEdgeInset);
}

SInt16 TListView::GetDisclosureTriangleAndContentGap() const
{
    return BrowserMetric(kBrowserMetricTriangleGap, kDefaultTriangleGap);
}

SInt16 TListView::GetDisclosureColumnPerDepthGap() const
{
    return BrowserMetric(kBrowserMetricPerDepthGap, kDefaultPerDepthGap);
}

// Reports the built-in value even where an override is in force. Metrics that are not about
// disclosure go to the table view.
SInt16 TListView::GetMetricDefaultValue(UInt32 inMetric) const
{
    switch (inMetric) {
    case kBrowserMetricDisclosureEdgeInset: return kDefaultEdgeInset;
    case kBrowserMetricTriangleGap: return kDefaultTriangleGap;
    case kBrowserMetricPerDepthGap: return kDefaultPerDepthGap;
    default: return TTableView::GetMetricDefaultValue(inMetric);
    }
}

// The room that the disclosure column needs beyond its content, at the tree's present depth. With
// the default metrics, a triangle w wide and a depth of 2 it is 8 + w + 8 + 24 * 2 = w + 64. The
// two ColumnWidth methods take it off and add it, so its result changes as the tree gets deeper.
SInt16 TListView::DisclosureAllowance() const
{
    return static_cast<SInt16>(GetDisclosureColumnEdgeInset() + ThemeMetricValue(kThemeMetricDisclosureTriangleWidth)
        + GetDisclosureTriangleAndContentGap() + GetDisclosureColumnPerDepthGap() * fListData.TreeDepth());
}

// Messages

OSStatus TListView::SendMessage(SInt32 inMessage, void* ioParameters)
{
    switch (inMessage) {
    case kDataBrowserAddListViewColumnMsg: {
        auto* record = static_cast<AddListViewColumnRec*>(ioParameters);
        // Tested before the record is touched, as the position is clamped inside it and the
        // description read through it.
        PX_REQUIRE(record != nullptr && record->p.arg1 != nullptr, nullptr, OSStatus(paramErr));
        // A position past the end appends the column. The clamped value stays in the caller's
        // record.
        record->p.arg2 = std::min(record->p.arg2, GetNumColumns());
        DataBrowserListViewColumnDesc desc;
        bool obsolete = false;
        // A description that cannot be converted returns here, before a column is added and before
        // the caller's maximum width is written.
        PX_PROPAGATE(ConvertListViewColumnDesc(record->p.arg1, desc, &obsolete));
        // AddColumn raises the maximum width inside desc if it lies below the minimum, which is
        // the change that is copied back below.
        const OSStatus status = AddColumn(record->p.arg2, desc);
        // The widened maximum goes back into the caller's record, in the layout that the caller used.
        auto* bytes = reinterpret_cast<char*>(record->p.arg1);
        const size_t maximum = obsolete ? offsetof(DataBrowserListViewColumnDescObsolete, headerBtnDesc)
                + offsetof(DataBrowserListViewHeaderDescObsolete, maximumWidth)
                                        : offsetof(DataBrowserListViewColumnDesc, headerBtnDesc)
                + offsetof(DataBrowserListViewHeaderDesc, maximumWidth);
        // Written whether or not the column was added, because AddColumn adjusts the maximum
        // before its first check that can fail.
        std::memcpy(bytes + maximum, &desc.headerBtnDesc.maximumWidth, sizeof(UInt16));
        return status;
    }
    case kDataBrowserAutoSizeColumnsMsg: AutoSizeColumns(); return noErr;
    case kDataBrowserSortOrderChangedMsg: SortOrderChanged(); return noErr;
    case kDataBrowserSortPropertyChangedMsg:
        // The sort column is found and marked before the table view handles the message. An index
        // at or past the column count makes SortColumn clear the mark.
        SortColumn(fListData.ColumnIndex(DataProxy().GetSortProperty()));
        return TTableView::SendMessage(inMessage, ioParameters);
    default: return TTableView::SendMessage(inMessage, ioParameters);
    }
}

void TListView::SortOrderChanged()
{
    // Without a sort column there is no header to bring up to date.
    if (fSortColumn == kNoSortColumn)
        return;
    PX_CHECK(DataProxy().GetSortProperty() != 0 && fSortColumn < GetNumColumns());
    if (fSortColumn >= GetNumColumns())
        return;
    {
        // Copies the data proxy's order into the column's own header, so that the column comes
        // back with the same order if it is left for another sort column and chosen again. The
        // lock ends with the block, before the geometry is asked for.
        const TableDataLock lock(fListData);
        ColumnHeader(fSortColumn).sortOrder = DataProxy().GetSortOrder();
    }
    // Narrows the header to the sort column's sides, so that an order change redraws that one
    // button and not the whole row.
    Rect header = Bounds(kListViewHeaderAndCornerPart);
    const Rect column = ColBounds(fSortColumn, header, GetScrollPosition());
    header.left = column.left;
    header.right = column.right;
    Browser().InvalidateRect(header);
}

void TListView::AutoSizeColumns()
{
    // With a horizontal scroll bar the columns are wider than the view by intent and keep their
    // widths. The column count must also be above zero, since the last index is computed from it
    // below.
    if (HasHScrollBar() || GetNumColumns() == 0)
        return;
    const Rect content = ContentBounds();
    // The space between the last column's right edge and the header row's. Positive means room to
    // hand out, negative means that the columns stick out. For a row ending at 300 and columns
    // ending at 200 it is 100.
    SInt32 extra =
        SInt32(Bounds(kListViewHeaderRowPart).right) - RightEdge(GetNumColumns() - 1, content, GetScrollPosition());
    if (extra == 0)
        return;
    const bool growing = extra > 0;
    const UInt32 numColumns = GetNumColumns();
    bool refreshed = false;
    for (UInt32 step = 0; step < numColumns && extra != 0; ++step) {
        // Growing starts at the left and shrinking at the right. With 100 to give and two columns
        // 100 wide, limited to 150 and 200, the first takes 50 and the second the other 50.
        const UInt32 column = growing ? step : numColumns - 1 - step;
        const TableDataLock lock(fListData);
        const ColumnHeaderInfo& header = ColumnHeader(column);
        // This width excludes the disclosure allowance, as the setter expects, so the limits are
        // compared with the content's width in the disclosure column too.
        const SInt32 width = ColumnWidth(column);
        // Picks whichever is nearer zero, the column's remaining play or the space still to
        // settle. At an extra of -30, a column 100 wide with a minimum of 80 gives up 20 and
        // leaves -10 for the next one to its left.
        const SInt32 delta = growing ? std::min<SInt32>(header.maximumWidth - width, extra)
                                     : std::max<SInt32>(header.minimumWidth - width, extra);
        if (delta == 0)
            continue;
        // The refresh waits for the first column that really changes, so a list whose columns all
        // stand at their limits is not redrawn.
        if (!refreshed) {
            RefreshColumns(column, kTableEnd);
            refreshed = true;
        }
        ColumnWidth(column, static_cast<UInt16>(width + delta));
        // Stepping toward zero ends the loop as soon as the space is settled. What no column can
        // absorb is left over.
        extra -= delta;
    }
}

// Columns

OSStatus TListView::AddColumn(UInt32 inPosition, DataBrowserListViewColumnDesc& ioColumnDesc)
{
    DataBrowserListViewHeaderDesc& header = ioColumnDesc.headerBtnDesc;
    // A maximum below the minimum is raised to it: 100 and 50 become 100 and 100. The subtraction
    // below relies on this, and the caller sees the change through ioColumnDesc.
    header.maximumWidth = std::max(header.minimumWidth, header.maximumWidth);
    // Only a plain title or a title with an icon reference is accepted. The test comes before the
    // column is added, so refusing needs no undoing.
    const SInt16 contentType = header.btnContentInfo.contentType;
    if (contentType != kTextOnlyHeader && contentType != kIconRefHeader)
        return paramErr;
    // The column starts halfway between its limits, so 50 and 150 give 100.
    UInt32 width = header.minimumWidth + (header.maximumWidth - header.minimumWidth) / 2;
    // Limits the new column to what is left of the table's greatest extent after the columns
    // already there.
    width = std::min<UInt32>(width, kMaxTableEdge - ViewWidth());
    inPosition = std::min(inPosition, GetNumColumns());
    // Kept for the undo below, because adding a column in the middle can shift both indexes.
    const UInt32 sortColumn = fSortColumn;
    const UInt32 disclosureColumn = fDisclosureColumn;
    TTableView::AddColumn(inPosition, ioColumnDesc.propertyDesc);
    // A column whose width or header memory runs out for goes again, so that the view keeps the columns it had. Its
    // move into place moved the sort and disclosure columns right of it along, which its removal takes back.
    ScopeExit undo([&] {
        // This is the table view's removal and not the list view's own, which would clear or shift
        // the sort and disclosure columns itself. Here they are simply put back from the saved
        // values. The guard keeps a failure from leaving the scope exit.
        CallGuarded("AddColumn", [&] { TTableView::RemoveColumn(inPosition); });
        fSortColumn = sortColumn;
        fDisclosureColumn = disclosureColumn;
    });
    // Goes past this class's setter, which would clamp to limits that the header does not hold
    // until SetHeaderBtnData has run.
    TTableView::ColumnWidth(inPosition, static_cast<UInt16>(std::min<UInt32>(width, kMaxColumnWidth)));
    {
        const TableDataLock lock(fListData);
        ColumnHeaderInfo& info = ColumnHeader(inPosition);
        // SetHeaderBtnData releases any content that it finds in the header, so the header has to
        // start from its defaults before that call.
        info = ColumnHeaderInfo {};
        info.state = kThemeStateActive;
        SetHeaderBtnData(inPosition, header);
    }
    // From here on the column is complete. The messages below run with it in place and no longer
    // take it away.
    undo.Dismiss();
    SendMessage(kDataBrowserViewInstalledMsg, nullptr);
    // The sort property may have been chosen before its column existed. When that column arrives,
    // the client is told and the view's own message makes it the sort column.
    if (ioColumnDesc.propertyDesc.propertyID == DataProxy().GetSortProperty()) {
        ClientProxy()->NotifySortPropertyChanged();
        SendMessage(kDataBrowserSortPropertyChangedMsg, nullptr);
    }
    return noErr;
}

// Replaces a column's title or icon, its limits, alignment and order. AddColumn calls it for a
// fresh header, which must already be in its default state.
void TListView::SetHeaderBtnData(UInt32 inColumn, const DataBrowserListViewHeaderDesc& inHeaderDesc)
{
    PX_REQUIRE(inColumn < GetNumColumns(), nullptr);
    // The new content is made before the old one goes: memory that runs out for it leaves the header as it was, where
    // it left the header holding the content that it had just released.
    BrowserObj* const content = HeaderButton::Content(fListData.ColumnStyle(inColumn),
        (fListData.ColumnFlags(inColumn) & kListViewNoGapForIconInHeaderButton) != 0, inHeaderDesc);
    ColumnHeaderInfo& info = ColumnHeader(inColumn);
    info.minimumWidth = inHeaderDesc.minimumWidth;
    info.maximumWidth = inHeaderDesc.maximumWidth;
    info.titleOffset = inHeaderDesc.titleOffset;
    // The alignment is taken over only if the font style says that it was set. Otherwise the
    // column keeps the one it has.
    if ((inHeaderDesc.btnFontStyle.flags & kFontStyleUseJust) != 0)
        info.columnAlign = NormalizeAlignment(static_cast<Alignment>(inHeaderDesc.btnFontStyle.just));
    info.sortOrder = inHeaderDesc.initialOrder;
    if (info.btnContent != nullptr)
        info.btnContent->Release();
    info.btnContent = content;
    // The header holds its content until it is replaced, its column removed or the view gone.
    if (info.btnContent != nullptr)
        info.btnContent->Retain();
    RefreshColumns(inColumn, inColumn);
    // DrawHeaderContent passes this stamp on when it offers the content its bounds, so a new stamp
    // tells the content that its cached layout is out of date.
    CellGeometry().UpdateColumnTimeStamp(inColumn);
}

// Gives null for a column out of range, for a header without content and for content that is not a
// label, as the cast of either of the last two yields null.
KyStringRef TListView::GetOutlineHeaderButtonTitle(UInt32 inColumn) const
{
    PX_REQUIRE(inColumn < GetNumColumns(), nullptr, nullptr);
    const auto* label = dynamic_cast<const LabelObj*>(ColumnHeader(inColumn).btnContent);
    return label != nullptr ? label->OriginalString() : nullptr;
}

// Header clicks

ControlPartCode TListView::HitTest(Point inWhere, UInt16 inModifiers) const
{
    // The table view has the first say, and the header is tried only for a point that it does not
    // claim. The corner counts as header here, so a click there reaches TrackMouse as a header
    // hit.
    const ControlPartCode part = TTableView::HitTest(inWhere, inModifiers);
    if (part != kControlNoPart || fHeaderBtnHeight == 0)
        return part;
    const Rect header = Bounds(kListViewHeaderAndCornerPart);
    return PtInRect(inWhere, &header) ? ControlPartCode(kListViewHeaderHitPart) : part;
}

// Takes top and bottom from the header row and the sides from the column. A button reaches one
// pixel into its right neighbour, so a column from 100 to 200 has a button from 100 to 201. A
// stretched last column instead reaches on by the scroll bar's width.
Rect TListView::HeaderButtonRect(UInt32 inColumn) const
{
    Rect button = Bounds(kListViewHeaderRowPart);
    const Rect column = ColBounds(inColumn, button, GetScrollPosition());
    button.left = column.left;
    button.right = column.right;
    const bool stretchedLast = StretchLastColumn() && inColumn + 1 == GetNumColumns();
    button.right = static_cast<SInt16>(button.right + (stretchedLast ? Browser().GetScrollBarWidth() : 1));
    return button;
}

// Follows the mouse from a press on a header button. The result is the header part for a release
// inside, the dragged part once a movable column's button is pulled sideways, and no part for a
// release outside, a cancelled press or a tracking error.
ControlPartCode TListView::TrackHeaderButton(UInt32 inColumn, const Rect& inButton, Point inStartPt)
{
    // A movable column's button that the mouse leaves sideways by more than this starts a move instead.
    constexpr SInt16 kMoveSlop = 20;
    const bool movable = (fListData.ColumnFlags(inColumn) & kListViewMovableColumn) != 0;
    const Rect content = ContentBounds();
    // With a press at 100 the limits are 80 and 120. Positions 80 and 120 still count as a click,
    // while 79 and 121 start a move.
    const SInt16 left = static_cast<SInt16>(inStartPt.h - kMoveSlop);
    const SInt16 right = static_cast<SInt16>(inStartPt.h + kMoveSlop);
    // Outside compositing the button's redraws while it tracks stay within the header row.
    std::optional<TClipRegionSetter> clip;
    if (!Browser().CompositingEnabled()) {
        CGrafPtr port = nullptr;
        GetPort(&port);
        clip.emplace(port, TRegion(Bounds(kListViewHeaderRowPart)));
    }
    Point where = inStartPt;
    bool inside = true;
    NewHeaderState(inColumn, kThemeStatePressed);
    MouseTrackingResult result = kMouseTrackingMouseDown;
    while (result != kMouseTrackingMouseUp && result != kMouseTrackingUserCancelled) {
        // An error leaves the loop with a result other than mouse up, so the press counts as given
        // up.
        if (TrackMouseLocation(kTrackMouseGlobalPort, &where, &result) != noErr)
            break;
        // Tracking against the global port yields global coordinates, while the button's rectangle
        // is in the view's.
        Browser().GlobalToViewPoint(&where);
        const bool nowInside = PtInRect(where, &inButton);
        // The button is redrawn only when the pointer crosses its edge, not for every movement.
        if (nowInside != inside)
            NewHeaderState(inColumn, nowInside ? kThemeStatePressed : kThemeStateActive);
        inside = nowInside;
        // The pointer must still be inside the button. Pulling it out through the top or bottom
        // starts no move, and neither does crossing a side that lies nearer than the slop.
        if (inside && movable && (where.h < left || where.h > right)
            && inColumn <= RightVisibleColumn(content, GetScrollPosition(), false)) {
            // The button is let up before the move begins, since the reset after the loop is not
            // reached on this path.
            NewHeaderState(inColumn, kThemeStateActive);
            return kBrowserViewDraggedPart;
        }
    }
    // Covers a release, a cancelled press and an error alike, so no path leaves the header drawn
    // as pressed.
    NewHeaderState(inColumn, kThemeStateActive);
    return result == kMouseTrackingMouseUp && inside ? ControlPartCode(kListViewHeaderHitPart)
                                                     : ControlPartCode(kControlNoPart);
}

// Sets a header button's state and shows it at once. Tracking loops without going back to the
// event loop, so an invalidated button alone would stay unpainted until the mouse came up.
void TListView::NewHeaderState(UInt32 inColumn, ThemeDrawState inState)
{
    const ExtraUncachedLayoutInfo extra { static_cast<UInt16>(GetIconAndTextGap()) };
    HeaderButton(*this, HeaderButtonRect(inColumn), inColumn, extra).NewState(inState);
    Browser().InvalidateRect(HeaderButtonRect(inColumn));
    if (Browser().CompositingEnabled())
        PxViewRender(reinterpret_cast<PxViewRef>(Browser().GetControlRef()));
    else
        DrawCol(inColumn, kDFNoDrawFlags);
}

// A click on the sort column turns its order round, where any order other than increasing becomes
// increasing. A click on another column makes it the sort property and leaves the order to that
// column's header, from which SortColumn reads it.
void TListView::HeaderClicked(UInt32 inColumn)
{
    const BrowserPropertyID column = fListData.ColumnID(inColumn);
    if (column == DataProxy().GetSortProperty()) {
        const bool increasing = DataProxy().GetSortOrder() == kIncreasingOrder;
        PX_VERIFY(Browser().SetSortOrder(increasing ? kDecreasingOrder : kIncreasingOrder));
    } else {
        PX_VERIFY(Browser().SetSortProperty(column));
    }
}

// Looks at the horizontal position alone and returns the column count if no column lies there. It
// uses the columns' bounds and not the buttons', which overlap by a pixel. The left edge belongs
// to a column and the right one does not, so a shared edge falls to the right-hand column.
UInt32 TListView::HeaderColumnAt(Point inWhere) const
{
    const Rect row = Bounds(kListViewHeaderRowPart);
    const UInt32 numColumns = GetNumColumns();
    for (UInt32 index = 0; index < numColumns; ++index) {
        const Rect bounds = ColBounds(index, row, GetScrollPosition());
        if (inWhere.h >= bounds.left && inWhere.h < bounds.right)
            return index;
    }
    return numColumns;
}

// A press in the header is first offered as a column resize, then tracked as a button or begun as
// a move, depending on the column's flags. ioPart goes in as the part hit and comes back as the
// outcome, which also decides whether the client is notified.
void TListView::TrackMouse(ControlPartCode& ioPart, Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    // Presses outside the header and contextual menu clicks go to the base view, so a contextual
    // click on a header neither sorts nor moves.
    if (ioPart != kListViewHeaderHitPart || Browser().ContextualMenuClick()) {
        TBrowserView::TrackMouse(ioPart, inWhere, inWhen, inModifiers);
        return;
    }
    const UInt32 column = HeaderColumnAt(inWhere);
    // The resize is tried first because its grip lies on the columns' edges, inside the buttons. A
    // press that it takes skips the sorting and moving below.
    if (!ResizeColumn(inWhere) && column < GetNumColumns()) {
        LastClickCell().column = column;
        const DataBrowserPropertyFlags flags = fListData.ColumnFlags(column);
        // A sortable column must wait, since a press may turn out to be a click or a move. A
        // column that can only be moved starts its drag immediately, and one with neither flag
        // does nothing.
        if ((flags & kListViewSortableColumn) != 0)
            ioPart = TrackHeaderButton(column, HeaderButtonRect(column), inWhere);
        else if ((flags & kListViewMovableColumn) != 0)
            ioPart = kBrowserViewDraggedPart;
        else
            ioPart = kControlNoPart;
        if (ioPart == kListViewHeaderHitPart)
            HeaderClicked(column);
        if (ioPart == kBrowserViewDraggedPart) {
            // The dragged part only passes the decision to start a move. The caller gets the
            // header part, as for a click, even if there is a single column and so nothing to
            // move.
            ioPart = kListViewHeaderHitPart;
            if (GetNumColumns() > 1)
                TrackColumnDrag(inWhere, inWhen, inModifiers);
        }
    }
    // A resize, a click past the columns, a sort or a move leaves the part set; a click that did nothing clears it.
    if (ioPart != kControlNoPart)
        ClientProxy()->NotifyItemEvent(DataProxy().Root(), kUserStateChangedNotification, nullptr);
}

// The order matters: the header's content is released and the sort and disclosure roles are given
// up while the index still names this column, then the table view removes it, and last the
// remaining indexes are shifted.
OSStatus TListView::RemoveColumn(UInt32 inColumn)
{
    PX_REQUIRE(inColumn < GetNumColumns(), nullptr, OSStatus(paramErr));
    {
        const TableDataLock lock(fListData);
        ColumnHeaderInfo& header = ColumnHeader(inColumn);
        if (header.btnContent != nullptr) {
            header.btnContent->Release();
            header.btnContent = nullptr;
        }
    }
    const UInt32 oldSort = fSortColumn;
    const UInt32 oldDisclosure = fDisclosureColumn;
    const BrowserPropertyID oldDisclosureID = DisclosureID();
    // SortColumn finds the old button through the column's bounds, and DisclosureColumn writes the
    // column's width back without the allowance. Both need the column to be still there.
    if (inColumn == fSortColumn)
        SortColumn(kNoSortColumn);
    if (inColumn == fDisclosureColumn)
        DisclosureColumn(kNoDisclosureColumn);
    const OSStatus status = TTableView::RemoveColumn(inColumn);
    // Roles to the right of the removed column slide down with it: with the sort column at 3,
    // removing column 1 leaves it at 2. The comparison uses the saved index, because a role on the
    // removed column itself has been cleared by now.
    if (oldSort != kNoSortColumn && oldSort > inColumn)
        --fSortColumn;
    if (oldDisclosure != kNoDisclosureColumn && oldDisclosure > inColumn)
        --fDisclosureColumn;
    PX_CHECK(fSortColumn == kNoSortColumn || SortColumnID() == DataProxy().GetSortProperty());
    PX_CHECK(fDisclosureColumn == kNoDisclosureColumn || DisclosureID() == oldDisclosureID);
    return status;
}

// Moves a column and keeps the sort and disclosure roles on the columns that held them. A last
// column that is stretched to the view's edge has its width settled before and after the move.
void TListView::MoveColumn(UInt32 inFrom, UInt32 inTo, bool inStretchLastColumn)
{
    const UInt32 numColumns = GetNumColumns();
    if (inFrom == inTo || numColumns == 0)
        return;
    const UInt32 last = numColumns - 1;
    // Stretching is affected only if the move takes a column away from the last place or puts one
    // there. The caller can also switch it off.
    const bool restretch = StretchLastColumn() && (inFrom == last || inTo == last) && inStretchLastColumn;
    // The column about to leave the last place may have been stretched past its limits, so its
    // width is set once more with the limits applied.
    if (restretch)
        ColumnWidth(last, static_cast<UInt16>(VisibleWidth(last, ContentBounds(), GetScrollPosition())), true);
    // Has to come before the sort column is updated, since SortColumn checks that the column at
    // its new index shows the sort property.
    TTableView::MoveColumn(inFrom, inTo);
    // The same index now names another column, and this one is fitted to the view's edge.
    if (restretch)
        ColumnWidth(last, static_cast<UInt16>(VisibleWidth(last, ContentBounds(), GetScrollPosition())));
    // Gives the new index of a column other than the moved one. Moving 1 to 3 turns 2 into 1 and 3
    // into 2; moving 3 to 1 turns 1 into 2 and 2 into 3. Indexes outside that span stay as they
    // are.
    const auto follow = [&](UInt32 inIndex) {
        if (inTo > inFrom && inIndex > inFrom && inIndex <= inTo)
            return inIndex - 1;
        if (inTo < inFrom && inIndex >= inTo && inIndex < inFrom)
            return inIndex + 1;
        return inIndex;
    };
    if (fSortColumn != kNoSortColumn) {
        if (fSortColumn == inFrom) {
            // Moved while still at its old index, so that both header buttons are redrawn.
            SortColumn(inTo);
        } else {
            fSortColumn = follow(fSortColumn);
        }
    }
    // Only the index changes. The DisclosureColumn setter is not used, as it would take the
    // allowance off the column now at the old index.
    if (fDisclosureColumn != kNoDisclosureColumn)
        fDisclosureColumn = fDisclosureColumn == inFrom ? inTo : follow(fDisclosureColumn);
}

// Reports the disclosure column's width without the allowance, so that callers work with the room
// for content. The setter adds the allowance again, and a width that is read and written back
// leaves the stored one unchanged.
UInt16 TListView::ColumnWidth(UInt32 inColumn) const
{
    const UInt16 width = TTableView::ColumnWidth(inColumn);
    if (fDisclosureColumn != kNoDisclosureColumn && inColumn == fDisclosureColumn)
        return static_cast<UInt16>(width - DisclosureAllowance());
    return width;
}

// The counterpart of the getter: inWidth is the content's width, and the disclosure column stores
// the allowance on top of it. With inRestrictWidth the header's limits apply, before the allowance
// is added.
SInt32 TListView::ColumnWidth(UInt32 inColumn, UInt16 inWidth, bool inRestrictWidth)
{
    // Unchanged widths end here, but not when the limits are to apply, since they may change even
    // the width that the column already has.
    if (!inRestrictWidth && inWidth == ColumnWidth(inColumn))
        return 0;
    if (inRestrictWidth && inColumn < GetNumColumns()) {
        const ColumnHeaderInfo& header = ColumnHeader(inColumn);
        inWidth = std::min(std::max(inWidth, header.minimumWidth), header.maximumWidth);
    }
    // A stretched last column is given its visible width, which already contains the triangle's
    // room, so no allowance is added to it.
    const bool stretchedLast = StretchLastColumn() && GetNumColumns() > 0 && inColumn == GetNumColumns() - 1;
    if (!stretchedLast && fDisclosureColumn != kNoDisclosureColumn && inColumn == fDisclosureColumn) {
        // The sum must fit in 16 bits: at a width of 65500 an allowance of 64 is cut to 35. A
        // negative allowance, which metric overrides could produce, adds nothing.
        const SInt32 allowance = std::min<SInt32>(DisclosureAllowance(), kMaxColumnWidth - inWidth);
        inWidth = static_cast<UInt16>(inWidth + std::max<SInt32>(0, allowance));
    }
    return TTableView::ColumnWidth(inColumn, inWidth);
}

// The whole header row is invalidated along with the columns, as the buttons move when a width
// changes. A hidden browser is left alone.
void TListView::RefreshColumns(UInt32 inFirstCol, UInt32 inLastCol) const
{
    if (!Browser().Visible())
        return;
    TTableView::RefreshColumns(inFirstCol, inLastCol);
    Browser().InvalidateRect(Bounds(kListViewHeaderRowPart));
}

// Moves the disclosure role to another column, or to none for an index out of range. The old
// column loses the allowance from its stored width and the new one gains it, while both keep their
// room for content.
void TListView::DisclosureColumn(UInt32 inColumn)
{
    if (inColumn >= GetNumColumns())
        inColumn = kNoDisclosureColumn;
    const UInt32 old = fDisclosureColumn;
    if (old == inColumn)
        return;
    if (old != kNoDisclosureColumn) {
        // Read while the column still has the role, so the result lacks the allowance, and written
        // once the role is cleared, so nothing is added. With an allowance of 64, a stored width
        // of 164 reads as 100 and is stored as 100.
        const UInt16 width = ColumnWidth(old);
        fDisclosureColumn = kNoDisclosureColumn;
        ColumnWidth(old, width, false);
    }
    if (inColumn != kNoDisclosureColumn) {
        // The same in the other direction: 100 is read as it stands, and the setter then stores
        // 164, because the role is already in place. Setting the index first would shrink the
        // content by the allowance.
        const UInt16 width = ColumnWidth(inColumn);
        fDisclosureColumn = inColumn;
        ColumnWidth(inColumn, width, false);
    }
    // The width just set holds the allowance for the tree as deep as it is now: recorded, so that the next indent
    // does not widen the column again for a depth that it already has.
    fDisclosureColumnDepth = fListData.TreeDepth();
    RefreshColumns(std::min(old, inColumn), kTableEnd);
}

void TListView::DisclosureID(BrowserPropertyID inColumnID)
{
    // An equal property ends the call only if a column really has the role. Without one, the
    // lookup below runs again.
    if (inColumnID == DisclosureID() && fDisclosureColumn != kNoDisclosureColumn)
        return;
    // A property of zero takes the role away. For others the index found is checked by
    // DisclosureColumn, which treats one out of range as none.
    DisclosureColumn(inColumnID == 0 ? kNoDisclosureColumn : fListData.ColumnIndex(inColumnID));
}

// Marks the column that shows the sort property, then passes its remembered order to the list
// data. An index out of range clears the mark. Calling it with the present sort column redraws
// nothing by itself but still sets the order.
void TListView::SortColumn(UInt32 inColumn)
{
    if (inColumn >= GetNumColumns())
        inColumn = kNoSortColumn;
    else
        PX_CHECK(DataProxy().GetSortProperty() != 0 && DataProxy().GetSortProperty() == fListData.ColumnID(inColumn));
    if (inColumn != fSortColumn) {
        const Rect header = Bounds(kListViewHeaderAndCornerPart);
        // Both buttons are invalidated, the one that loses the mark and the one that gains it.
        // This has to come before fSortColumn changes, as the old index is lost then.
        for (UInt32 column : { fSortColumn, inColumn }) {
            if (column == kNoSortColumn)
                continue;
            Rect button = header;
            const Rect bounds = ColBounds(column, header, GetScrollPosition());
            button.left = bounds.left;
            button.right = bounds.right;
            Browser().InvalidateRect(button);
        }
        fSortColumn = inColumn;
    }
    if (fSortColumn == kNoSortColumn)
        return;
    BrowserSortOrder order = 0;
    {
        // The order is copied out and the lock dropped before the message below, whose handler
        // takes a lock of its own on the same data.
        const TableDataLock lock(fListData);
        order = ColumnHeader(fSortColumn).sortOrder;
    }
    fListData.SetSortOrder(order, false);
    // Reaches SortOrderChanged, which stores the data proxy's order in the header and invalidates
    // its button.
    SendMessage(kDataBrowserSortOrderChangedMsg, nullptr);
}

// Rows and their background

void TListView::ApplyBackgroundColorForCell(
    const Cell32& inCell, DwContextRef inContext, bool inApplyToCurrentPort) const
{
    // Alternating rows win over the sort column's shade, and that wins over the browser's plain
    // brush.
    ThemeBrush brush = Browser().BackgroundBrush();
    if (Browser().GetAlternatesRowColors())
        brush = RowBrush(inCell.row);
    else if (ShowsSortColumnBackground(inCell.column))
        brush = kSortColumnBrush;
    // The brush can go to the drawing context, to the current port or to both. DrawCell sets both,
    // so that whatever draws the cell finds the matching background in either.
    if (inContext != nullptr)
        PX_VERIFY(PxThemeSetFill(brush, nullptr, inContext, kPxThemeOrientationNormal));
    if (inApplyToCurrentPort)
        PX_VERIFY(SetThemeBackground(brush, kBrowserDrawingDepth, true));
}

// Paints from the bottom up: the row stripes, or the plain background with the sort column over
// it, then the selection to the right of the columns, and the dividers last, so that they stay
// visible on selected rows.
void TListView::DrawBackgroundSelf(
    const Rect& inBounds, const TDeviceRenderer::Context& inContext, DBDrawFlags inDrawFlags) const
{
    const Rect content = ContentBounds();
    DwContextRef context = inContext.dwsContext();
    if (Browser().GetAlternatesRowColors()) {
        const auto [first, last] = RowsUnder(inBounds);
        // One pass for each brush, so the fill is set twice and not once a row.
        for (const UInt32 parity : { 1u, 0u }) {
            PX_VERIFY(PxThemeSetFill(RowBrush(parity), nullptr, context, kPxThemeOrientationNormal));
            // Starts at the first row of the wanted parity. For rows 4 to 7 the first pass fills 5
            // and 7 and the second fills 4 and 6.
            for (UInt32 row = first + (first % 2 != parity); row <= last; row += 2) {
                const Rect bounds = RowBounds(row, content, GetScrollPosition());
                PxRect box;
                DwContextFillRect(context, *PxRectFromSkRect(&bounds, &box));
            }
        }
    } else {
        TTableView::DrawBackgroundSelf(inBounds, inContext, inDrawFlags);
        DrawSortColumnBackground(inBounds, inContext);
    }
    DrawSelectionPastTheColumns(inBounds, inContext, inDrawFlags);
    if (!Browser().GetDrawsColumnDividers())
        return;
    PX_VERIFY(PxThemeSetStroke(kColumnDividerBrush, nullptr, context, kPxThemeOrientationNormal));
    DwContextSetLineWidth(context, kDividerWidth);
    const UInt32 numColumns = GetNumColumns();
    // Starts at 1 because a divider stands at the left edge of each column but the first. The last
    // turn draws the right edge of the last column. Without columns the loop does not run, so
    // numColumns - 1 cannot wrap around.
    for (UInt32 column = 1; column <= numColumns; ++column) {
        // A line one unit wide is centred on its path. At 100.5 it fills the pixel from 100 to 101
        // exactly, while at 100 it would be smeared over two.
        const float x = (column < numColumns ? LeftEdge(column, content, GetScrollPosition())
                                             : RightEdge(numColumns - 1, content, GetScrollPosition()))
            + kPixelCenter;
        if (x <= inBounds.left || x >= inBounds.right)
            continue;
        DwContextMoveToPoint(context, x, content.top);
        DwContextAddLineToPoint(context, x, content.bottom);
        DwContextStrokePath(context);
    }
}

// The shading needs the list's own background brush, a visible header row and a sortable column
// that shows the sort property. The range test comes before the column's flags are read.
bool TListView::ShowsSortColumnBackground(UInt32 inColumn) const
{
    return Browser().BackgroundBrush() == kListViewBackgroundBrush && inColumn < GetNumColumns()
        && fHeaderBtnHeight != 0 && (fListData.ColumnFlags(inColumn) & kListViewSortableColumn) != 0
        && fListData.ColumnID(inColumn) == DataProxy().GetSortProperty();
}

void TListView::DrawSortColumnBackground(const Rect& inBounds, const TDeviceRenderer::Context& inContext) const
{
    // The cells draw no background of their own, so the column is filled under them, down to the view's bottom.
    if (fSortColumn == kNoSortColumn || !ShowsSortColumnBackground(fSortColumn))
        return;
    const Rect column = ColBounds(fSortColumn, ContentBounds(), GetScrollPosition());
    Rect area {};
    // An empty intersection means that the sort column lies outside the area being drawn.
    if (!SectRect(&column, &inBounds, &area))
        return;
    DwContextRef context = inContext.dwsContext();
    PX_VERIFY(PxThemeSetFill(kSortColumnBrush, nullptr, context, kPxThemeOrientationNormal));
    PxRect box;
    DwContextFillRect(context, *PxRectFromSkRect(&area, &box));
}

std::pair<UInt32, UInt32> TListView::RowsUnder(const Rect& inBounds) const
{
    const Rect content = ContentBounds();
    Cell32 first;
    Cell32 last;
    // Returns the first and last row, both included. A rectangle's bottom and right edges lie just
    // outside it, so the second point is one pixel in: bounds from 0 to 40 end at pixel 39, and a
    // row starting at 40 is not counted.
    PointInCell(first, TopLeftOf(inBounds), content, GetScrollPosition());
    PointInCell(last, Point { static_cast<SInt16>(inBounds.bottom - 1), static_cast<SInt16>(inBounds.right - 1) },
        content, GetScrollPosition());
    return { first.row, last.row };
}

// In fill mode a selected row is highlighted across the full width, so the gap between the last
// column and the content's edge needs painting too. Nothing is drawn if the columns already reach
// that edge.
void TListView::DrawSelectionPastTheColumns(
    const Rect& inBounds, const TDeviceRenderer::Context& inContext, DBDrawFlags inDrawFlags) const
{
    const UInt32 numColumns = GetNumColumns();
    const UInt32 numRows = GetNumRows();
    if (!fListData.FillHilite() || (inDrawFlags & kDFDontDrawSelected) != 0 || numColumns == 0 || numRows == 0)
        return;
    const Rect content = ContentBounds();
    const SInt16 columnsEnd = RightEdge(numColumns - 1, content, GetScrollPosition());
    if (columnsEnd >= std::min(inBounds.right, content.right))
        return;
    // The cells fill their own selected strips; this is the rest of the row, one pixel short at its bottom as theirs.
    const HiliteMode mode = Browser().Active() ? GetActiveHiliteMode() : kInactiveFill;
    const auto [first, last] = RowsUnder(inBounds);
    // The area can reach below the last row. numRows is above zero here, so numRows - 1 does not
    // wrap around.
    for (UInt32 row = first; row <= std::min(last, numRows - 1); ++row) {
        // The first column's cell stands for the whole row.
        if (!fListData.CellIsSelected(Cell32(row, 0)))
            continue;
        Rect strip = RowBounds(row, content, GetScrollPosition());
        strip.left = std::max(strip.left, columnsEnd);
        strip.bottom = static_cast<SInt16>(strip.bottom - 1);
        HiliteRect(strip, inContext, mode);
    }
}

void TListView::DrawCell(const TTableCell& inCell, UInt32 inItemState, const TDeviceRenderer::Context& inContext) const
{
    // The background is set before the table view draws the content, and the triangle is drawn
    // after it, over the cell.
    ApplyBackgroundColorForCell(inCell.Coordinates(), inContext.dwsContext(), true);
    TTableView::DrawCell(inCell, inItemState, inContext);
    if (HasDisclosureTriangle(inCell))
        DrawDisclosureTriangleForCell(inCell, inContext);
}

// Works out where a part of a cell lies: the whole cell, its disclosure triangle or a part of its
// content. In the disclosure column the content starts to the right of the triangle and of the
// row's indent. As a side effect the cell takes over its column's alignment.
OSStatus TListView::CalcBounds(
    const TTableCell& inCell, Rect& ioBounds, DataBrowserPropertyPart inPart, bool inExternalCalc) const
{
    ioBounds = inCell.Bounds();
    const DataBrowserPropertyType type = inCell.DataType();
    if (type == 0)
        return kNoSuchPartErr;
    SInt16 inset = GetCellContentInset();
    ioBounds.bottom = static_cast<SInt16>(ioBounds.bottom - 1);
    // Part zero ignores the indent, the triangle and the title offset, and returns before any of
    // them is applied.
    if (inPart == 0)
        return CalcHorizontalLayout(
            &ioBounds, type, inPart, static_cast<UInt16>(inset), static_cast<UInt16>(GetIconAndTextGap()));
    const UInt32 column = inCell.Coordinates().column;
    if (column == fDisclosureColumn) {
        const SInt16 indent =
            static_cast<SInt16>(GetDisclosureColumnPerDepthGap() * fListData.RowDepth(inCell.Coordinates().row));
        const SInt16 triangle = ThemeMetricValue(kThemeMetricDisclosureTriangleWidth);
        if (inPart == kBrowserDisclosurePart) {
            // A row at depth 2 has its triangle 8 + 2 * 24 = 56 pixels from the cell's left edge
            // with the default metrics.
            ioBounds.left = static_cast<SInt16>(ioBounds.left + GetDisclosureColumnEdgeInset() + indent);
            ioBounds.right = static_cast<SInt16>(ioBounds.left
                + (inExternalCalc
                        ? GetDisclosureColumnEdgeInset() + triangle + GetDisclosureTriangleAndContentGap() - inset
                        : triangle));
            const auto height = static_cast<UInt16>(ThemeMetricValue(kThemeMetricDisclosureTriangleHeight));
            // While containers expand, the row's height may not be its final one. Cutting the area
            // to the triangle's height first pins the triangle to the top, where centring would
            // otherwise follow the cell's height.
            if (ExpandingContainers())
                ioBounds.bottom = static_cast<SInt16>(ioBounds.top + height);
            VCenteredRect(&ioBounds, height);
            return noErr;
        }
        // The inset is taken off here because the layout call below is given it as well. Counting
        // it in both places would push the content too far to the right.
        ioBounds.left = static_cast<SInt16>(ioBounds.left + GetDisclosureColumnEdgeInset() + triangle
            + GetDisclosureTriangleAndContentGap() + indent - inset);
    }
    {
        const TableDataLock lock(fListData);
        if (column < GetNumColumns()) {
            // The title offset shifts a column's cells together with its title. Custom cells keep
            // the plain inset.
            if (type != kDataBrowserCustomType)
                inset = static_cast<SInt16>(inset + ColumnHeader(column).titleOffset);
            inCell.TakeAlignment(ColumnHeader(column).columnAlign);
        }
    }
    return CalcHorizontalLayout(
        &ioBounds, type, inPart, static_cast<UInt16>(inset), static_cast<UInt16>(GetIconAndTextGap()));
}

Rect TListView::DisclosureTriangleRect(const TTableCell& inCell) const
{
    Rect r {};
    PX_VERIFY(CalcBounds(inCell, r, kBrowserDisclosurePart, false));
    return r;
}

void TListView::DrawDisclosureTriangleForCell(const TTableCell& inCell, const TDeviceRenderer::Context& inContext) const
{
    constexpr ThemeDrawState kBitFormState = 0x80000000;
    constexpr ThemeDrawState kBitFormInactive = 0x1;
    constexpr ThemeDrawState kBitFormDisabled = 0x2;
    constexpr ThemeDrawState kBitFormPressed = 0x40000000;
    constexpr ThemeButtonAdornment kIndicatorOnly = 0x20;
    constexpr ThemeButtonAdornment kHalfTurned = 0x480;
    const UInt32 row = inCell.Coordinates().row;
    // The tracked state belongs to one row. Triangles in other rows show their container's real
    // state.
    const bool tracked = row == fDisclosureButtonRow && fDisclosureButtonState != kDSNormal;
    Rect r = DisclosureTriangleRect(inCell);
    ThemeDrawState state = kBitFormState;
    if (!Browser().Active())
        state |= kBitFormInactive;
    if (!inCell.Enabled())
        state |= kBitFormDisabled;
    if (tracked && fDisclosureButtonState == kDSPressed)
        state |= kBitFormPressed;
    ThemeButtonValue value = fListData.RowIsDisclosed(row) ? kThemeDisclosureDown : kThemeDisclosureRight;
    // While the button is tracked, its own state decides which way the triangle points, whatever
    // the list data says about the row.
    if (tracked && fDisclosureButtonState == kDSClosed)
        value = kThemeDisclosureRight;
    if (tracked && fDisclosureButtonState == kDSOpened)
        value = kThemeDisclosureDown;
    ThemeButtonAdornment adornment = kIndicatorOnly;
    if (tracked && fDisclosureButtonState == kDSMiddle)
        adornment |= kHalfTurned;
    // The half-turned adornment 0x480 contains the bit 0x400, so a triangle caught in mid-turn
    // moves one pixel to the left just like an open one. The plain 0x20 does not contain it.
    if ((adornment & kHeaderNoShadowAdornment) != 0 || value == kThemeDisclosureDown)
        OffsetRect(&r, -1, 0);
    const PxThemeButtonDrawInfo info { 0, state, kThemeDisclosureButton, value, adornment, {} };
    const PxRect bounds = ToPxRect(r);
    PX_VERIFY(PxThemeDrawButton(&bounds, &info, inContext.dwsContext(), kPxThemeOrientationNormal, nullptr));
}

// Geometry

void TListView::SetBounds(const Rect& inNewBounds, const Rect& inOldBounds)
{
    Rect newBounds = inNewBounds;
    Rect oldBounds = inOldBounds;
    // The table view lays out only what lies under the header row. Old and new bounds are lowered
    // by the same amount, so the change in size that it sees stays the true one.
    newBounds.top = static_cast<SInt16>(newBounds.top + fHeaderBtnHeight);
    oldBounds.top = static_cast<SInt16>(oldBounds.top + fHeaderBtnHeight);
    TTableView::SetBounds(newBounds, oldBounds);
    // A stretched last column ends at the view's edge, so its width follows the new bounds.
    if (StretchLastColumn() && GetNumColumns() > 0) {
        const UInt32 last = GetNumColumns() - 1;
        ColumnWidth(last, static_cast<UInt16>(VisibleWidth(last, ContentBounds(), GetScrollPosition())));
    }
}

// Turns the view's bounds, passed in ioBounds, into those of a part. The parts of the header are
// cut from the top, and for the others the table view computes the part inside the space below the
// header.
void TListView::CalcBounds(UInt16 inPart, Rect& ioBounds) const
{
    const SInt16 header = static_cast<SInt16>(fHeaderBtnHeight);
    switch (inPart) {
    case kBrowserViewNoPart: ioBounds = Rect {}; return;
    case kBrowserViewWholeViewPart: return;
    // The corner has the header's height but no width.
    case kListViewHeaderCornerPart:
        ioBounds.bottom = static_cast<SInt16>(ioBounds.top + header);
        ioBounds.left = ioBounds.right;
        return;
    case kListViewHeaderRowPart:
    case kListViewHeaderAndCornerPart: ioBounds.bottom = static_cast<SInt16>(ioBounds.top + header); return;
    case kListViewListAreaPart:
    case kBrowserContentMetaPartLow:
    case kBrowserContentMetaPartHigh:
        ioBounds.top = static_cast<SInt16>(ioBounds.top + header);
        // The table view computes the content below the header, and afterwards the top is raised
        // again so that the list area includes the header row. With a vertical scroll bar its
        // width is added as well.
        TTableView::CalcBounds(kBrowserViewContentPart, ioBounds);
        ioBounds.top = static_cast<SInt16>(ioBounds.top - header);
        if (HasVScrollBar())
            ioBounds.right = static_cast<SInt16>(ioBounds.right + Browser().GetScrollBarWidth());
        return;
    case kBrowserViewWholeContentPart:
        TTableView::CalcBounds(inPart, ioBounds);
        // The header adds to the height of the whole content unless the sum would leave the 16-bit
        // range: a bottom of 32760 with a header of 17 stays at 32760. The sum is formed in 32
        // bits, since it could wrap in 16.
        if (SInt32(ioBounds.bottom) + header <= kMaxCoordinate)
            ioBounds.bottom = static_cast<SInt16>(ioBounds.bottom + header);
        return;
    default:
        ioBounds.top = static_cast<SInt16>(ioBounds.top + header);
        TTableView::CalcBounds(inPart, ioBounds);
        return;
    }
}

// The header row

ThemeButtonDrawInfo TListView::HeaderButtonInfo(UInt32 inColumn) const
{
    // An index past the columns gets this plain button. DrawHeaderRow relies on that for the
    // filler to the right of the last column.
    ThemeButtonDrawInfo info { kThemeStateActive, kThemeButtonOff, kHeaderNoShadowAdornment };
    if (inColumn >= GetNumColumns())
        return info;
    info.state = ColumnHeader(inColumn).state;
    const BrowserPropertyID sortProperty = DataProxy().GetSortProperty();
    if (sortProperty == kDataBrowserNoProperty)
        return info;
    if (fListData.ColumnID(inColumn) == sortProperty) {
        info.value = kThemeButtonOn;
        if (fListData.Ascending())
            info.adornment |= kHeaderSortUpAdornment;
    }
    // Buttons beside the sort column are marked as well. With column 2 sorted, column 1 gets the
    // bit for its right neighbour and column 3 the one for its left.
    if (fListData.ColumnID(inColumn + 1) == sortProperty)
        info.adornment |= kHeaderRightNeighbourSortedAdornment;
    // Column 0 has no left neighbour, and 0 - 1 would wrap around to the highest index.
    if (inColumn > 0 && fListData.ColumnID(inColumn - 1) == sortProperty)
        info.adornment |= kHeaderLeftNeighbourSortedAdornment;
    return info;
}

// Draws a header's title or icon from a layout that is kept between draws. The content is laid out
// again only if its state, its bounds or its column's time stamp calls for it.
void TListView::DrawHeaderContent(
    UInt32 inColumn, const Rect& inButton, ThemeDrawState inState, const TDeviceRenderer::Context& inContext) const
{
    const TableDataLock lock(fListData);
    const ColumnHeaderInfo& header = ColumnHeader(inColumn);
    BrowserObj* content = header.btnContent;
    if (content == nullptr)
        return;
    // The content keeps its layout relative to the button's corner, so that scrolling lays nothing out again.
    Rect r { 0, 0, static_cast<SInt16>(inButton.bottom - inButton.top),
        static_cast<SInt16>(inButton.right - inButton.left) };
    const bool lastColumn = inColumn + 1 == GetNumColumns();
    // The button of a stretched last column runs on under the vertical scroll bar. A title aligned
    // to the right would land there, so that width is taken off again.
    if (HasVScrollBar() && StretchLastColumn() && lastColumn && header.columnAlign == kFlushRight)
        r.right = static_cast<SInt16>(r.right - Browser().GetScrollBarWidth());
    // The title stands in from the button's sides as far as the cells' content does from theirs.
    const SInt16 inset = GetCellContentInset();
    InsetRect(&r, static_cast<SInt16>(inset + header.titleOffset), 0);
    // Puts the title where the content of cells at depth zero starts. This is the offset that the
    // cell version of CalcBounds uses, without the row's indent.
    if (inColumn == fDisclosureColumn)
        r.left = static_cast<SInt16>(r.left + GetDisclosureColumnEdgeInset()
            + ThemeMetricValue(kThemeMetricDisclosureTriangleWidth) + GetDisclosureTriangleAndContentGap() - inset);
    // A title drawn in another state than its last lays itself out again in that state's font.
    if (auto* label = dynamic_cast<LabelObj*>(content); label != nullptr && label->Font().State() != inState) {
        PX_CHECK(label->Font().Just() == NormalizeAlignment(header.columnAlign));
        content->MarkCachedDataInvalid();
        label->Font().State(inState);
    }
    const ExtraUncachedLayoutInfo extra { static_cast<UInt16>(GetIconAndTextGap()) };
    content->AcceptDataIfNewerThanCache(r, header.columnAlign, extra, CellGeometry().ColumnTimeStamp(inColumn));
    // The layout is moved to the button's place for drawing and back afterwards. If the two moves
    // did not cancel out, the title would drift further with each redraw.
    content->OffsetBy(inButton.left, inButton.top);
    content->Draw(inState, inContext);
    content->OffsetBy(static_cast<SInt16>(-inButton.left), static_cast<SInt16>(-inButton.top));
}

void TListView::DrawHeaderButton(UInt32 inColumn, const Rect& inButton, const TDeviceRenderer::Context& inContext) const
{
    constexpr UInt32 kColumnsOwnState = 1;
    Rect button = inButton;
    button.top = static_cast<SInt16>(button.top - Browser().GetScrollBarOverlap());
    const ExtraUncachedLayoutInfo extra { static_cast<UInt16>(GetIconAndTextGap()) };
    // HeaderButton also serves tracking, which changes the column's state, and therefore takes a
    // list that is not const. Here it only draws, in the state stored for the column.
    HeaderButton(const_cast<TListView&>(*this), button, inColumn, extra).Draw(kColumnsOwnState, inContext);
}

// Draws the visible buttons that need it from left to right, and then a plain filler button from
// the last one to the row's end if the last column is not stretched.
void TListView::DrawHeaderRow(const TDeviceRenderer::Context& inContext) const
{
    if (fHeaderBtnHeight == 0 || GetNumColumns() == 0)
        return;
    Rect r = Bounds(kListViewHeaderRowPart);
    r.right = static_cast<SInt16>(r.right + Browser().GetScrollBarOverlap());
    const UInt32 left = LeftVisibleColumn(r, GetScrollPosition(), false);
    const UInt32 right = RightVisibleColumn(r, GetScrollPosition(), false);
    // Puts the two ends in ascending order, so that the loop below can count upward whichever call
    // returned the lower index.
    const UInt32 first = std::min(left, right);
    const UInt32 last = std::max(left, right);
    DwContextRef context = inContext.dwsContext();
    if (!PX_CHECK(context != nullptr))
        return;
    const SavedGState saved(context);
    DwContextClipToRect(context, ToPxRect(r));
    r.right = static_cast<SInt16>(r.right - Browser().GetScrollBarWidth());
    // Starts at the row's left edge, so that the filler covers the whole row if no button comes
    // before it.
    SInt16 lastRight = r.left;
    for (UInt32 column = first; column <= last && column < GetNumColumns(); ++column) {
        const Rect button = HeaderButtonRect(column);
        // Recorded before the update test, because the filler has to start at the last button even
        // if that button is not redrawn.
        lastRight = button.right;
        if (!inContext.RectInUpdateRgn(button))
            continue;
        // Outside compositing the window keeps an update region. A button drawn here is taken out
        // of it, so that it is not drawn a second time.
        if (!Browser().CompositingEnabled())
            ValidWindowRect(Browser().GetWindow(), &button);
        DrawHeaderButton(column, button, inContext);
    }
    if (!StretchLastColumn()) {
        r.right = static_cast<SInt16>(r.right + Browser().GetScrollBarWidth());
        // The filler overlaps the last button by one pixel, as neighbouring buttons do, and is
        // asked for with an index past the columns.
        if (lastRight < r.right)
            DrawHeaderButton(
                GetNumColumns(), Rect { r.top, static_cast<SInt16>(lastRight - 1), r.bottom, r.right }, inContext);
    }
}

// Scrolls the list and, on a horizontal scroll, the header row with it. What has to be redrawn is
// added to ioUpdateRgn; without a region the scroll happens but nothing is gathered.
void TListView::ScrollView(const Rect& inRect, SInt32 inHoriz, SInt32 inVert, RgnHandle ioUpdateRgn) const
{
    PX_CHECK(inHoriz != 0 || inVert != 0);
    TBrowserView::ScrollView(inRect, inHoriz, inVert, ioUpdateRgn);
    // A vertical scroll leaves the header where it is.
    if (inHoriz == 0)
        return;
    // The header row moves with the columns.
    PX_VERIFY(SetThemeBackground(kHeaderScrollBrush, kBrowserDrawingDepth, true));
    const Rect header = Bounds(kListViewHeaderRowPart);
    Rect area {};
    SectRect(&header, &inRect, &area);
    // A region of its own: scrolling replaces what the region held.
    const TRegion uncovered;
    Browser().ScrollRect(
        area, static_cast<SInt16>(inHoriz), 0, ioUpdateRgn != nullptr ? RgnHandle(uncovered) : nullptr);
    if (ioUpdateRgn == nullptr)
        return;
    UnionRgn(ioUpdateRgn, uncovered, ioUpdateRgn);
    // What follows concerns the filler button, which exists only beside columns that are not
    // stretched.
    if (StretchLastColumn() || GetNumColumns() == 0)
        return;
    const SInt16 overlap = Browser().GetScrollBarOverlap();
    Rect r = header;
    r.right = static_cast<SInt16>(r.right + overlap - Browser().GetScrollBarWidth());
    Rect filler = header;
    filler.left = ColBounds(GetNumColumns() - 1, r, GetScrollPosition()).right;
    filler.right = static_cast<SInt16>(header.right + overlap);
    // For a scroll to the left the filler's edge is put back by the distance moved: with inHoriz
    // at -20 it lies 20 further right. If it then starts at or past the row's end, no filler was
    // in sight.
    if (inHoriz < 0)
        filler.left = static_cast<SInt16>(filler.left - inHoriz);
    if (filler.left >= header.right)
        return;
    filler.left = static_cast<SInt16>(filler.right - kFillerEndWidth);
    SectRect(&filler, &inRect, &filler);
    if (EmptyRect(&filler))
        return;
    // The filler's end was carried to the left with the scrolled pixels, so its old image is now
    // off by inHoriz, and that is the place to draw again.
    if (inHoriz < 0)
        OffsetRect(&filler, static_cast<SInt16>(inHoriz), 0);
    const TRegion end(filler);
    UnionRgn(ioUpdateRgn, end, ioUpdateRgn);
}

void TListView::DrawView(UInt16 inPart, const TDeviceRenderer::Context& inContext)
{
    switch (inPart) {
    case kListViewHeaderRowPart: DrawHeaderRow(inContext); return;
    // These parts have nothing of their own to draw.
    case kBrowserViewNoPart:
    case kListViewHeaderCornerPart:
    case kListViewUndrawnPart:
    case kBrowserViewContentOnlyPart: return;
    case kListViewHeaderAndCornerPart:
        DrawView(kListViewHeaderRowPart, inContext);
        DrawView(kListViewHeaderCornerPart, inContext);
        return;
    // Composite parts call back into this method for the header and then hand the rest to the base
    // classes. The vertical scroll bar is drawn separately, because the content part does not
    // stand for it.
    case kListViewListAreaPart:
        DrawView(kListViewHeaderAndCornerPart, inContext);
        TTableView::DrawView(kBrowserViewContentPart, inContext);
        TBrowserView::DrawView(kBrowserViewVScrollBarPart, inContext);
        return;
    case kBrowserContentMetaPartLow:
    case kBrowserContentMetaPartHigh:
        DrawView(kListViewHeaderAndCornerPart, inContext);
        TTableView::DrawView(inPart, inContext);
        TBrowserView::DrawView(kBrowserViewVScrollBarPart, inContext);
        return;
    case kBrowserViewWholeViewPart:
        DrawView(kListViewHeaderAndCornerPart, inContext);
        TTableView::DrawView(inPart, inContext);
        return;
    default: TTableView::DrawView(inPart, inContext); return;
    }
}

// Draws a column along with its header button. NewHeaderState uses it to show a pressed button at
// once outside compositing.
void TListView::DrawCol(UInt32 inColumn, DBDrawFlags inDrawFlags) const
{
    TTableView::DrawCol(inColumn, inDrawFlags);
    if (fHeaderBtnHeight == 0)
        return;
    const Rect row = Bounds(kListViewHeaderRowPart);
    Rect button = row;
    const Rect column = ColBounds(inColumn, row, GetScrollPosition());
    button.left = column.left;
    button.right = column.right;
    Rect clip = button;
    // The button may stick out of the header row when the list is scrolled sideways, so it is
    // clipped to the row unless the flags say otherwise.
    if ((inDrawFlags & kDFDontClipToContent) == 0)
        SectRect(&clip, &row, &clip);
    CGrafPtr port = nullptr;
    GetPort(&port);
    const TDeviceRenderer::Context context(Browser().CompositingEnabled(), nullptr, clip, port, false);
    DrawHeaderButton(inColumn, button, context);
}

void TListView::ActiveStateChanged(bool inActive)
{
    // Header buttons look different in an inactive window. The table view does not know of the
    // header, so its area is invalidated here.
    if (Browser().CompositingEnabled() && Browser().Visible())
        Browser().InvalidateRect(Bounds(kListViewHeaderAndCornerPart));
    TTableView::ActiveStateChanged(inActive);
}

// Keys

namespace {

/// Opens or closes each container of a walk over the selected items.
class Discloser final : public TContainer::ItemFunction {
public:
    Discloser(TListView& inList, bool inDisclose, bool inRecurse)
        : list(inList)
        , disclose(inDisclose)
        , recurse(inRecurse)
    {
    }

    bool ApplyToItem(TContainer::ListItemRef& inItemRef, UInt32 inItemState) override
    {
        const TableViewRowIndex row = inItemRef.ItemIndex();
        // The row is marked for redrawing before the container opens or closes, because its
        // triangle changes in either case.
        list.RefreshRows(row, row);
        PX_CHECK((inItemState & kBrowserItemIsSelected) != 0);
        if (disclose)
            list.ListData().OpenContainer(inItemRef, recurse);
        else if ((inItemState & kBrowserItemIsDisclosed) != 0)
            list.ListData().CloseContainer(inItemRef, recurse);
        return true;
    }

private:
    TListView& list;
    bool disclose;
    bool recurse;
};

constexpr UInt16 kOptionModifierKey = 0x800;
constexpr UInt16 kShiftModifierKey = 0x200;

} // namespace

// Returns the first column flagged for type selection, or the column count if there is none. A
// caller must test the result before using it as an index.
UInt32 TListView::GetTypeSelectColumnIndex() const
{
    const UInt32 numColumns = GetNumColumns();
    for (UInt32 column = 0; column < numColumns; ++column) {
        if ((fListData.ColumnFlags(column) & kListViewTypeSelectColumn) != 0)
            return column;
    }
    return numColumns;
}

void TListView::DiscloseSelection(bool inDisclose, bool inRecurse)
{
    if (fDisclosureColumn == kNoDisclosureColumn)
        return;
    // The walk reads the items' stored rows.
    fListData.SettleRows();
    // Its destructor fits the disclosure column to the tree's new depth. Being declared before the
    // walk, it acts once after all containers have changed and not for each of them.
    const ListIndenter indenter(*this);
    Discloser discloser(*this, inDisclose, inRecurse);
    // Closing visits only selected items that are open, while opening visits every selected one.
    const BrowserItemState state =
        inDisclose ? kBrowserItemIsSelected : BrowserItemState(kBrowserItemIsSelected | kBrowserItemIsDisclosed);
    fListData.ForEachItem(kDataBrowserNoItem, state, discloser, true);
}

void TListView::TabToSortColumn(UInt16 inModifiers)
{
    if (DataProxy().GetSortProperty() == kDataBrowserNoProperty || fSortColumn >= GetNumColumns())
        return;
    bool backward = (inModifiers & kShiftModifierKey) != 0;
    Cell32 cell { 0, fSortColumn };
    // Option starts at an end of the table and turns the direction round. With five columns,
    // Option alone starts at column 0 and steps backward, and Option with Shift starts at column 4
    // and steps forward.
    if ((inModifiers & kOptionModifierKey) != 0) {
        cell.column = backward ? GetNumColumns() - 1 : 0;
        backward = !backward;
    }
    const UInt32 start = cell.column;
    // Steps first and tests afterwards, so the starting column is not accepted right away. Coming
    // back to it ends the search, which keeps a table without another sortable column from looping
    // for ever.
    do {
        if (backward)
            PrevCell(cell, true, false, true);
        else
            NextCell(cell, true, false, true);
    } while (cell.column != start && (fListData.ColumnFlags(cell.column) & kListViewSortableColumn) == 0);
    // Brings the new sort column into view, as it may be scrolled out at either side.
    ScrollToColumn(cell.column, false);
    PX_VERIFY(Browser().SetSortProperty(fListData.ColumnID(cell.column)));
}

ControlPartCode TListView::KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers)
{
    // Option makes the arrow keys open or close whole subtrees. For the Tab key TabToSortColumn
    // reads it from the modifiers itself.
    const bool option = (inModifiers & kOptionModifierKey) != 0;
    switch (inCharCode) {
    // These keys report the content part even if nothing was selected or no column could be
    // sorted, and they do not reach the table view.
    case kLeftArrowCharCode: DiscloseSelection(false, option); return kBrowserViewContentHitPart;
    case kRightArrowCharCode: DiscloseSelection(true, option); return kBrowserViewContentHitPart;
    case kTabCharCode: TabToSortColumn(inModifiers); return kBrowserViewContentHitPart;
    default: return TTableView::KeyDown(inKeyCode, inCharCode, inModifiers);
    }
}

// The depth guard

ListIndenter::ListIndenter(TListView& inList)
    : TableResizer(inList)
    , theList(&inList)
{
}

// Adjusts the disclosure column when the tree got deeper or shallower during the guard's life, so
// that the room for content stays the same. This body runs before the destructor of the
// TableResizer base.
ListIndenter::~ListIndenter()
{
    TListView& list = *theList;
    const SInt32 delta = SInt32(list.ListData().TreeDepth()) - SInt32(list.DisclosureColumnDepth());
    if (delta != 0 && list.DisclosureColumn() != kNoDisclosureColumn) {
        const UInt32 column = list.DisclosureColumn();
        list.RefreshColumns(column, kTableEnd);
        // The getter already subtracts the allowance for the new depth. Take content of 100, a gap
        // of 24 and an allowance that grows from 50 to 98 as the depth goes from 1 to 3: the
        // stored 150 reads as 52, adding 2 * 24 gives 100 again, and the setter stores 198.
        const SInt32 width = list.ColumnWidth(column) + delta * list.GetDisclosureColumnPerDepthGap();
        list.ColumnWidth(column, static_cast<UInt16>(std::clamp<SInt32>(width, 0, kMaxColumnWidth)));
    }
    // Recorded even if no column was adjusted, so that the next guard measures only the change in
    // depth during its own life.
    list.DisclosureColumnDepth(list.ListData().TreeDepth());
}

// Lets code create the list view through its base class without knowing TListView. The object
// comes from new, and the caller takes it over.
TBrowserView* NewListView(IBrowser& inBrowser)
{
    return new TListView(inBrowser);
}
