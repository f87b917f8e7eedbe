// One cell of a table at work: its item, property, type and flags, whether it is enabled, the cached content
// object that shows its value, and its drawing.
#include "DataBrowser/Table/TableCell.h"

#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/DateTimeObj.h"
#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TrackObj.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Clock.h>

#include <algorithm>

namespace {

// Works out what a table cell is from its coordinates, and lays out and draws its value through a
// cached content object. Item, property, type and flags are read from the table on demand, while
// the enabled state is settled at construction. ObtainContent takes the object from the cache or
// makes one, and brings it to the cell's place in the view; ReturnContent moves it back and stores
// it, so the two must be paired. Draw paints the hilite and label first and the content over them.
constexpr SInt32 kFirstLabel = 1;
constexpr SInt32 kLastLabel = 7;

bool DrawsText(DataBrowserPropertyType inType)
{
    // LayOutNew relies on this list to hand a font to the object, so a type added here needs a
    // content object that derives from LabelObj.
    return inType == kDataBrowserTextType || inType == kDataBrowserDateTimeType || inType == kDataBrowserPopupMenuType
        || inType == kDataBrowserIconAndTextType;
}

/// The record tag of the content that each type shows.
OSType RecordTypeOf(DataBrowserPropertyType inType)
{
    switch (inType) {
    case kDataBrowserTextType: return BrowserTextData::kType;
    case kDataBrowserIconType: return BrowserIconData::kType;
    case kDataBrowserIconAndTextType: return BrowserIconAndTextData::kType;
    case kDataBrowserDateTimeType: return BrowserDateTimeData::kType;
    case kDataBrowserCheckboxType: return BrowserButtonDrawInfoData::kType;
    case kDataBrowserPopupMenuType: return BrowserPopupMenuData::kType;
    case kDataBrowserSliderType:
    case kDataBrowserProgressBarType:
    case kDataBrowserRelevanceRankType: return BrowserTrackData::kType;
    // Zero stands for types without a content object, such as custom cells, for which MakeContent
    // answers null as well.
    default: return 0;
    }
}

} // namespace

bool ActiveWhenDisabledType(DataBrowserPropertyType inType)
{
    // Progress bars and relevance ranks are enabled only while the browser is active; the other
    // types keep their enabled look in an inactive browser.
    return inType != kDataBrowserProgressBarType && inType != kDataBrowserRelevanceRankType;
}

bool ActiveWhenNotEditableType(DataBrowserPropertyType inType)
{
    // These three controls change the value directly, so they count as enabled only in an editable
    // cell.
    return inType != kDataBrowserPopupMenuType && inType != kDataBrowserCheckboxType
        && inType != kDataBrowserSliderType;
}

TTableCell::TTableCell(const TTableView* inTable, const Cell32& inCell, const Rect& inCellBounds)
    : bounds(inCellBounds)
    , coordinates(inCell)
    , table(const_cast<TTableView*>(inTable))
{
    const DataBrowserPropertyType type = DataType();
    // All three conditions must hold, and the client is asked last, only when the others pass. A
    // checkbox in a cell that is not editable is disabled without a call to the client.
    enabled = (table->Browser().Active() || ActiveWhenDisabledType(type))
        && (ActiveWhenNotEditableType(type) || Editable()) && Client().ItemIsEnabled(ItemID());
}

TTableCell::TTableCell(const TTableView* inTable, const Rect& inViewBounds, const Cell32& inCell)
    : TTableCell(inTable, inCell, inTable->CellBounds(inCell, inViewBounds, inTable->GetScrollPosition()))
{
}

TTableCell::TTableCell(const TTableView* inTable, const Cell32& inCell)
    : TTableCell(inTable, inTable->ContentBounds(), inCell)
{
}

BrowserItemID TTableCell::ItemID() const
{
    return table->TableData().RowID(coordinates.row);
}

BrowserPropertyID TTableCell::Property() const
{
    return table->TableData().ColumnID(coordinates.column);
}

DataBrowserPropertyType TTableCell::DataType() const
{
    // A column past the last one has type 0, for which no content is made and nothing is drawn,
    // instead of reading beyond the column list.
    if (coordinates.column >= table->TableData().GetNumColumns())
        return 0;
    return table->TableData().ColumnStyle(coordinates.column);
}

DataBrowserPropertyFlags TTableCell::PropertyFlags() const
{
    if (coordinates.column >= table->TableData().GetNumColumns())
        return 0;
    return table->TableData().ColumnFlags(coordinates.column) | table->GetViewSpecificPropertyFlags(*this);
}

UInt8 TTableCell::OptionByte() const
{
    return static_cast<UInt8>((PropertyFlags() & kPropertyFlagsOptionMask) >> kPropertyFlagsOptionShift);
}

FontCache::FontStyle TTableCell::CellFontStyle(UInt32 inState) const
{
    ControlFontStyleRec style = table->Browser().FontStyle();
    FontCache::FontStyle font(&style, true);
    // The cell's alignment replaces the one in the browser's style. IconAndTextObj checks that its
    // font's justification agrees with the alignment it is laid out with.
    font.Just(alignment);
    font.State(inState);
    return font;
}

// The content object's round trip

Rect TTableCell::ContentRect() const
{
    Rect contentRect = bounds;
    table->CalcBounds(*this, contentRect, kBrowserWholeCellPart, false);
    return contentRect;
}

UInt32 TTableCell::State() const
{
    return enabled ? kThemeStateActive : kThemeStateUnavailable;
}

BrowserObj* TTableCell::MakeContent(
    DataBrowserPropertyType inType, const Rect& inContentRect, const ExtraUncachedLayoutInfo& inLayoutInfo) const
{
    switch (inType) {
    case kDataBrowserTextType: return new TextObj(OptionByte());
    case kDataBrowserIconType: return new IconObj;
    case kDataBrowserIconAndTextType: return new IconAndTextObj(OptionByte());
    case kDataBrowserDateTimeType: return new DateTimeObj(OptionByte());
    case kDataBrowserCheckboxType: return new CheckboxButton(inContentRect, alignment, inLayoutInfo);
    case kDataBrowserPopupMenuType: return new PopupMenuButton(inContentRect, alignment, inLayoutInfo, OptionByte());
    case kDataBrowserSliderType:
    case kDataBrowserProgressBarType:
    case kDataBrowserRelevanceRankType: return new TrackObj(inType);
    default: return nullptr;
    }
}

void TTableCell::LayOutNew(BrowserObj& ioObject, DataBrowserPropertyType inType, const Rect& inContentRect,
    const ExtraUncachedLayoutInfo& inLayoutInfo, UInt32 inState) const
{
    // Pop-up menus must be tested first: DrawsText is true for them as well and would send them
    // through the LabelObj cast.
    if (inType == kDataBrowserPopupMenuType)
        static_cast<PopupMenuButton&>(ioObject).AcceptDataIfNewerThanCache(
            inContentRect, CellFontStyle(inState), inLayoutInfo, TickCount());
    else if (DrawsText(inType))
        static_cast<LabelObj&>(ioObject).AcceptDataIfNewerThanCache(
            inContentRect, CellFontStyle(inState), inLayoutInfo, TickCount());
    else
        ioObject.AcceptDataIfNewerThanCache(inContentRect, alignment, inLayoutInfo, TickCount());
}

void TTableCell::ObtainContent(
    StackBasedRefCount_BrowserObj& ioHolder, bool& outAlreadyOffset, UInt32 inState, bool inMakeIfMissing) const
{
    outAlreadyOffset = false;
    const DataBrowserPropertyType type = DataType();
    const Rect contentRect = ContentRect();
    ExtraUncachedLayoutInfo layoutInfo;
    layoutInfo.fIconAndTextGap = static_cast<UInt16>(table->GetIconAndTextGap());

    ioHolder = table->TableData().CachedData(coordinates);
    if (ioHolder.Get() != nullptr) {
        // The later of the two stamps decides, so a change to either the row or the column makes
        // the content lay itself out again. With a row stamp of 120 and a column stamp of 300, the
        // object is measured against 300.
        const UInt32 stamp = std::max(table->CellGeometry().RowTimeStamp(coordinates.row),
            table->CellGeometry().ColumnTimeStamp(coordinates.column));
        // A fresh layout already sits at contentRect in view coordinates. When the object keeps
        // its old layout, it still lies relative to the cell's corner and must be moved by the
        // cell's origin.
        if (!ioHolder->AcceptDataIfNewerThanCache(contentRect, alignment, layoutInfo, stamp)) {
            // Another holder of the same object may have moved it already. Moving it twice would
            // put it in the wrong place, so this holder leaves it alone and, in ReturnContent,
            // does not move it back either.
            outAlreadyOffset = ioHolder->AlreadyOffset();
            if (!outAlreadyOffset) {
                ioHolder->OffsetBy(bounds.left, bounds.top);
                ioHolder->AlreadyOffset(true);
            }
        }
        // The record tag no longer fits when the column's type has changed since the object was
        // stored; the object is dropped before a cast to the new type could misread it.
        if (ioHolder->Data().Type() != RecordTypeOf(type)) {
            ioHolder = nullptr;
            outAlreadyOffset = false;
        }
    }
    if (ioHolder.Get() != nullptr || !inMakeIfMissing)
        return;
    BrowserObj* fresh = MakeContent(type, contentRect, layoutInfo);
    if (fresh == nullptr)
        return;
    ioHolder = fresh;
    // The client fills the object's own record, and this must precede the layout, which measures
    // that data and, for an icon with text, records the original string from it.
    Client().GetClientData(ItemID(), Property(), const_cast<TItemData&>(fresh->Data()), false);
    LayOutNew(*fresh, type, contentRect, layoutInfo, inState);
}

TTableCell::Content::Content(const TTableCell& inCell, UInt32 inState, bool inMakeIfMissing)
    : fCell(inCell)
{
    fCell.ObtainContent(fHolder, fAlreadyOffset, inState, inMakeIfMissing);
}

void TTableCell::ReturnContent(StackBasedRefCount_BrowserObj& ioHolder, bool inAlreadyOffset) const
{
    if (ioHolder.Get() == nullptr)
        return;
    // Undoes the move into the view, so that a stored layout stays good when the table scrolls.
    // For a cell at left 40, top 100 the object goes back by -40 and -100.
    if (!inAlreadyOffset) {
        ioHolder->OffsetBy(static_cast<SInt16>(-bounds.left), static_cast<SInt16>(-bounds.top));
        ioHolder->AlreadyOffset(false);
    }
    // Stored before the holder lets go, since for a new object the holder's reference may be the
    // only one.
    const_cast<ITableData&>(table->TableData()).CachedData(coordinates, ioHolder);
    ioHolder = nullptr;
}

// Drawing

void TTableCell::DrawHiliteAndLabel(UInt32 inItemState, const TDeviceRenderer::Context& inContext,
    HiliteMode& outHiliteMode, bool& outDrawTheHilite) const
{
    const DataBrowserPropertyType type = DataType();
    const ITableData& data = table->TableData();
    const bool fillsRows = data.FillHilite();
    outHiliteMode = kNotHilited;
    outDrawTheHilite = true;
    const bool marked = (inItemState & (kBrowserItemIsSelected | kItemIsDragTarget)) != 0;
    // Where rows are not filled, only cells of the selection column are hilited. Custom cells are
    // left out because their client draws them, from the item state it receives.
    const bool drawHilited =
        type != kDataBrowserCustomType && marked && (fillsRows || (PropertyFlags() & kPropertyIsSelectionColumn) != 0);
    Rect strip = bounds;
    // The bottom line of the cell stays free of both hilite and label.
    strip.bottom -= 1;
    if (drawHilited) {
        outHiliteMode = table->Browser().Active() ? table->GetActiveHiliteMode() : kInactiveFill;
        if (fillsRows) {
            HiliteRect(strip, inContext, outHiliteMode);
            // The background is filled already, so the content must not draw a hilite of its own;
            // it still gets the mode, to choose its colours.
            outDrawTheHilite = false;
        } else if (!enabled) {
            outHiliteMode = kInactiveFill;
        }
    }
    if (!fillsRows)
        return;
    const SInt32 label = Client().GetItemLabel(ItemID());
    if (label < kFirstLabel || label > kLastLabel)
        return;
    // The ordinary strip would paint over the hilite just drawn, so a hilited cell leaves its
    // label to the table.
    if (drawHilited) {
        table->DrawLabelForUnselectedCell(*this, label, inContext);
        return;
    }
    table->AdjustLabelRectangleForCell(*this, strip);
    PxRect box;
    // Only the outer ends of the row are rounded: of three columns, column 0 on the left and
    // column 2 on the right. A single column is rounded at both ends.
    DrawLabelInRect(label, *PxRectFromSkRect(&strip, &box), coordinates.column == 0,
        coordinates.column + 1 == table->GetNumColumns(), enabled, inContext.dwsContext());
}

void TTableCell::Draw(UInt32 inItemState, const TDeviceRenderer::Context& inContext) const
{
    const UInt32 state = State();
    HiliteMode hiliteMode = kNotHilited;
    bool drawTheHilite = true;
    DrawHiliteAndLabel(inItemState, inContext, hiliteMode, drawTheHilite);

    const DataBrowserPropertyType type = DataType();
    if (type == kDataBrowserCustomType) {
        // The client draws with the port set to the cell's font, and the earlier font state
        // returns when port goes out of scope.
        const FontCache::FontStyle font = CellFontStyle(state);
        const SaveFontStateAsNeeded port(font);
        Client().Draw(ItemID(), Property(), inItemState, ContentRect(), kBrowserDrawingDepth, true);
        return;
    }
    const Content content(*this, state);
    if (content.Get() == nullptr)
        return;
    // The edit field shows the text of the cell being edited: a layout again in mid-session would bring the cell's
    // own text back beside a field whose text is shorter.
    const bool edited = table->Browser().EditingText() && coordinates == table->PrevClickCell();
    switch (type) {
    case kDataBrowserTextType:
        if (!edited)
            content.As<TextObj>()->Draw(hiliteMode, drawTheHilite, state, inContext);
        break;
    case kDataBrowserDateTimeType: content.As<TextObj>()->Draw(hiliteMode, drawTheHilite, state, inContext); break;
    case kDataBrowserIconType: content.As<IconObj>()->Draw(hiliteMode, drawTheHilite, state, inContext); break;
    case kDataBrowserIconAndTextType: {
        auto* pair = content.As<IconAndTextObj>();
        // The edit field stands in for the text alone, so the icon beside it is still drawn.
        if (edited)
            pair->Icon().Draw(hiliteMode, drawTheHilite, state, inContext);
        else
            pair->Draw(hiliteMode, drawTheHilite, state, table->IsFocusedColumn(coordinates.column), inContext);
        break;
    }
    case kDataBrowserCheckboxType: content.Get()->Draw(state, inContext); break;
    case kDataBrowserPopupMenuType:
        // A pop-up whose client supplied no menu shows nothing.
        if (content.As<PopupMenuButton>()->MenuData()._MenuRef() != nullptr)
            content.As<ButtonObj>()->Draw(hiliteMode, drawTheHilite, state, inContext);
        break;
    case kDataBrowserSliderType: SliderOf(content)->Draw(state, inContext); break;
    case kDataBrowserProgressBarType:
    case kDataBrowserRelevanceRankType: content.Get()->Draw(state, inContext); break;
    default: break;
    }
}

namespace {

KyStringRef RetainedOrNull(KyStringRef inText)
{
    // The caller owns the result and must release it; null is passed through because it must not
    // be retained.
    return inText == nullptr ? nullptr : static_cast<KyStringRef>(KyRetain(inText));
}

/// The string a cached label object of the wanted kind shows, or null.
template<typename Object>
KyStringRef CachedOriginal(BrowserObj* inCached)
{
    // The cast gives null both for an empty cache and for an object of another kind, and either
    // way the caller falls back to another source.
    auto* label = dynamic_cast<Object*>(inCached);
    return label == nullptr ? nullptr : label->OriginalString();
}

} // namespace

template<typename Record>
KyStringRef TTableCell::CopyRecordText() const
{
    Record record;
    Client().GetClientData(ItemID(), Property(), record, false);
    // The record ends with this function, so the string is retained before it goes.
    return RetainedOrNull(record._KyStringRef());
}

KyStringRef TTableCell::CopyText() const
{
    // The cached object is only looked at, without layout or move. Its original string is
    // preferred to the one shown, which may have been truncated to the cell's width, so a copy
    // carries the whole text.
    BrowserObj* cached = table->TableData().CachedData(coordinates);
    switch (DataType()) {
    case kDataBrowserTextType:
        if (KyStringRef text = CachedOriginal<TextObj>(cached); text != nullptr)
            return RetainedOrNull(text);
        return CopyRecordText<BrowserTextData>();
    case kDataBrowserIconAndTextType:
        if (KyStringRef text = CachedOriginal<IconAndTextObj>(cached); text != nullptr)
            return RetainedOrNull(text);
        return CopyRecordText<BrowserIconAndTextData>();
    case kDataBrowserDateTimeType:
        if (KyStringRef text = CachedOriginal<DateTimeObj>(cached); text != nullptr)
            return RetainedOrNull(text);
        return RetainedOrNull(GetText());
    default: return nullptr;
    }
}
