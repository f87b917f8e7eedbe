// One cell of a table at work: its item, property, type and flags, whether it is enabled, the cached content
// object that shows its value, and its drawing.
#include "DataBrowser/Table/TableCell.h"

#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/TextObj.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Clock.h>

#include <algorithm>

namespace {

constexpr SInt32 kFirstLabel = 1;
constexpr SInt32 kLastLabel = 7;
constexpr SInt16 kCustomDrawDepth = 32;

bool DrawsText(DataBrowserPropertyType inType)
{
    return inType == kTextPropertyType || inType == kDateTimePropertyType || inType == kPopupMenuPropertyType
        || inType == kIconAndTextPropertyType;
}

/// The record tag of the content that each type shows.
OSType RecordTypeOf(DataBrowserPropertyType inType)
{
    return inType == kTextPropertyType ? BrowserTextData::kType : OSType(0);
}

} // namespace

bool ActiveWhenDisabledType(DataBrowserPropertyType inType)
{
    return inType != kProgressBarPropertyType && inType != kRelevanceRankPropertyType;
}

bool ActiveWhenNotEditableType(DataBrowserPropertyType inType)
{
    return inType != kPopupMenuPropertyType && inType != kCheckboxPropertyType && inType != kSliderPropertyType;
}

TTableCell::TTableCell(const TTableView* inTable, const Cell32& inCell, const Rect& inCellBounds)
    : bounds(inCellBounds)
    , coordinates(inCell)
    , table(const_cast<TTableView*>(inTable))
{
    const DataBrowserPropertyType type = DataType();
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
    font.Just(alignment);
    font.State(inState);
    return font;
}

// The content object's round trip

BrowserObj* TTableCell::MakeContent(DataBrowserPropertyType inType) const
{
    switch (inType) {
    case kTextPropertyType: return new TextObj(OptionByte());
    default: return nullptr;
    }
}

void TTableCell::ObtainContent(StackBasedRefCount_BrowserObj& ioHolder, bool& outAlreadyOffset, UInt32 inState) const
{
    outAlreadyOffset = false;
    const DataBrowserPropertyType type = DataType();
    Rect contentRect = bounds;
    table->CalcBounds(*this, contentRect, kWholeCellPart, false);
    ExtraUncachedLayoutInfo layoutInfo;
    layoutInfo.fIconAndTextGap = static_cast<UInt16>(table->GetIconAndTextGap());

    ioHolder = table->TableData().CachedData(coordinates);
    if (ioHolder.Get() != nullptr) {
        const UInt32 stamp = std::max(table->CellGeometry().RowTimeStamp(coordinates.row),
            table->CellGeometry().ColumnTimeStamp(coordinates.column));
        if (!ioHolder->AcceptDataIfNewerThanCache(contentRect, alignment, layoutInfo, stamp)) {
            outAlreadyOffset = ioHolder->AlreadyOffset();
            if (!outAlreadyOffset) {
                ioHolder->OffsetBy(bounds.left, bounds.top);
                ioHolder->AlreadyOffset(true);
            }
        }
        if (ioHolder->Data().Type() != RecordTypeOf(type)) {
            ioHolder = nullptr;
            outAlreadyOffset = false;
        }
    }
    if (ioHolder.Get() != nullptr)
        return;
    BrowserObj* fresh = MakeContent(type);
    if (fresh == nullptr)
        return;
    ioHolder = fresh;
    Client().GetClientData(ItemID(), Property(), const_cast<TItemData&>(fresh->Data()), false);
    if (DrawsText(type))
        static_cast<LabelObj*>(fresh)->AcceptDataIfNewerThanCache(
            contentRect, CellFontStyle(inState), layoutInfo, TickCount());
    else
        fresh->AcceptDataIfNewerThanCache(contentRect, alignment, layoutInfo, TickCount());
}

void TTableCell::ReturnContent(StackBasedRefCount_BrowserObj& ioHolder, bool inAlreadyOffset) const
{
    if (ioHolder.Get() == nullptr)
        return;
    if (!inAlreadyOffset) {
        ioHolder->OffsetBy(static_cast<SInt16>(-bounds.left), static_cast<SInt16>(-bounds.top));
        ioHolder->AlreadyOffset(false);
    }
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
    const bool drawHilited =
        type != kCustomPropertyType && marked && (fillsRows || (PropertyFlags() & kPropertyIsSelectionColumn) != 0);
    Rect strip = bounds;
    strip.bottom -= 1;
    if (drawHilited) {
        outHiliteMode = table->Browser().Active() ? table->GetActiveHiliteMode() : kInactiveFill;
        if (fillsRows) {
            HiliteRect(strip, inContext, outHiliteMode);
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
    if (drawHilited) {
        table->DrawLabelForUnselectedCell(*this, label, inContext);
        return;
    }
    table->AdjustLabelRectangleForCell(*this, strip);
    // The label strips are the icon-and-label content's artwork; without it the strip is left to the hook above.
}

void TTableCell::Draw(UInt32 inItemState, const TDeviceRenderer::Context& inContext) const
{
    const UInt32 state = enabled ? kThemeStateActive : kThemeStateUnavailable;
    HiliteMode hiliteMode = kNotHilited;
    bool drawTheHilite = true;
    DrawHiliteAndLabel(inItemState, inContext, hiliteMode, drawTheHilite);

    const DataBrowserPropertyType type = DataType();
    if (type == kCustomPropertyType) {
        Rect contentRect = bounds;
        table->CalcBounds(*this, contentRect, kWholeCellPart, false);
        const FontCache::FontStyle font = CellFontStyle(state);
        const SaveFontStateAsNeeded port(font);
        Client().Draw(ItemID(), Property(), inItemState, contentRect, kCustomDrawDepth, true);
        return;
    }
    StackBasedRefCount_BrowserObj holder;
    bool alreadyOffset = false;
    ObtainContent(holder, alreadyOffset, state);
    if (holder.Get() != nullptr && type == kTextPropertyType)
        static_cast<TextObj*>(holder.Get())->Draw(hiliteMode, drawTheHilite, state, inContext);
    ReturnContent(holder, alreadyOffset);
}

bool TTableCell::HitTest(const Rect& inMouseRect) const
{
    StackBasedRefCount_BrowserObj holder;
    bool alreadyOffset = false;
    ObtainContent(holder, alreadyOffset, enabled ? kThemeStateActive : kThemeStateUnavailable);
    const bool hit = holder.Get() != nullptr && holder->HitTest(inMouseRect);
    ReturnContent(holder, alreadyOffset);
    return hit;
}

KyStringRef TTableCell::CopyText() const
{
    const DataBrowserPropertyType type = DataType();
    if (type != kTextPropertyType)
        return nullptr;
    if (BrowserObj* cached = table->TableData().CachedData(coordinates)) {
        if (auto* text = dynamic_cast<TextObj*>(cached); text != nullptr && text->OriginalString() != nullptr)
            return static_cast<KyStringRef>(KyRetain(text->OriginalString()));
    }
    BrowserTextData record;
    Client().GetClientData(ItemID(), Property(), record, false);
    KyStringRef text = record._KyStringRef();
    return text == nullptr ? nullptr : static_cast<KyStringRef>(KyRetain(text));
}
