// The list view's data tags: header height, plain background, disclosure column, header descriptions and font, and
// the user state that records the columns' order, widths and sort directions with the sort property.
#include "DataBrowser/Core/KyWrappers.h"
#include "DataBrowser/List/ListView.h"
#include "Support/Report.h"

#include <Plexa/ThemeColors.h>

#include <cstring>
#include <new>

namespace {

constexpr ThemeBrush kPlainBackgroundBrush = kThemeBrushWhite;
// GetData compares against this brush alone, so a background set to anything else, not just white,
// reads back as plain.
constexpr ThemeBrush kListBackgroundBrush = 10;
constexpr OSType kHeaderFontSelector = 'font';
constexpr SInt16 kFontFlag = kControlUseFontMask;
constexpr SInt16 kFaceFlag = kControlUseFaceMask;
constexpr SInt16 kSizeFlag = kControlUseSizeMask;
constexpr SInt16 kJustFlag = kControlUseJustMask;

// These four strings are the format of a saved state: ApplyUserState looks up what CopyUserState
// stored under them, so changing one makes states already saved lose that part. The three column
// arrays are parallel: entry n of each describes the column at position n.
const char* const kColumnsKey = "COLUMNS";
const char* const kWidthsKey = "COLWIDS";
const char* const kSortOrdersKey = "SORTDIR";
const char* const kSortColumnKey = "SORTCOL";

/// The header content that carries text, or null.
LabelObj* TextContent(BrowserObj* inContent)
{
    // A dynamic_cast of null gives null, so a column without content and one whose content is not
    // a label look the same to the callers, which skip both.
    return dynamic_cast<LabelObj*>(inContent);
}

/// The icon, or else the image, of a header content, acquired for the caller.
void FillHeaderIcon(const BrowserObj& inContent, ControlButtonContentInfo& outInfo)
{
    // The accessors take the record's value block, as a client is given it.
    const DataBrowserItemDataRef record = const_cast<TItemData&>(inContent.Data());
    IconRef icon = nullptr;
    if (GetDataBrowserItemDataIcon(record, &icon) == noErr && icon != nullptr) {
        outInfo.contentType = kControlContentIconRef;
        outInfo.u.iconRef = icon;
        return;
    }
    // Reached only when there is no icon, so an icon wins over an image. With neither, outInfo
    // keeps the zeros that GetHeaderDesc cleared it to.
    DwImageRef image = nullptr;
    if (_CopyDataBrowserItemDataImage(record, &image) == noErr && image != nullptr) {
        outInfo.contentType = kControlContentDwImageRef;
        outInfo.u.imageRef = image;
    }
}

/// A state that holds less than was put in ran out of memory: it throws, so that no caller is handed a state that
/// lacks a column or a key.
void RequireStored(bool inStored)
{
    if (!inStored)
        throw std::bad_alloc();
}

/// The actual size, when the caller asks for it.
void ReportSize(SInt32* outActualSize, size_t inSize)
{
    if (outActualSize != nullptr)
        *outActualSize = static_cast<SInt32>(inSize);
}

} // namespace

// Part codes choose the handler. For the header part the tag is not a list view tag but a column
// ID or the font selector; part 0 is the view as a whole, and other parts go to the table view. In
// the cases below a null from RecordIn ends in paramErr before anything is changed.
OSStatus TListView::SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer)
{
    if (inPart == kListViewHeaderHitPart)
        return SetHeaderData(inTag, inSize, inBuffer);
    if (inPart != 0)
        return TTableView::SetData(inPart, inTag, inSize, inBuffer);
    switch (inTag) {
    case kDataBrowserListViewHeaderBtnHeightTag: {
        const auto* height = RecordIn<const UInt16>(inSize, inBuffer);
        if (height == nullptr)
            return paramErr;
        // A refused height returns here, before the scroll bars are reset.
        PX_PROPAGATE(HeaderBtnHeight(*height, true));
        ResetCompositedScrollBars();
        return noErr;
    }
    case kDataBrowserListViewPlainBackgroundTag: {
        const auto* plain = RecordIn<const Boolean>(inSize, inBuffer);
        if (plain == nullptr)
            return paramErr;
        const ThemeBrush brush = *plain ? kPlainBackgroundBrush : kListBackgroundBrush;
        // Setting the brush already in use is a success that costs no redraw.
        if (brush != Browser().BackgroundBrush()) {
            PX_PROPAGATE(Browser().BackgroundBrush(brush));
            SignalRedraw(kBrowserViewContentPart);
        }
        return noErr;
    }
    case kDataBrowserListViewDisclosureColumnTag: {
        const auto* record = RecordIn<const ListViewDisclosureColumnRec>(inSize, inBuffer);
        // The record carries only pointers to the values, and setting needs both of them: the
        // column ID and the expanding flag.
        if (record == nullptr || record->p.arg1 == nullptr || record->p.arg2 == nullptr)
            return paramErr;
        DisclosureID(*record->p.arg1);
        const bool expanding = *record->p.arg2 != 0;
        if (expanding != ExpandingContainers()) {
            ExpandingContainers(expanding);
            SignalRedraw(kBrowserViewContentPart);
        }
        return noErr;
    }
    case kDataBrowserListViewHeaderDescTag: {
        const auto* record = RecordIn<const GetSetListViewHeaderDescRec>(inSize, inBuffer);
        if (record == nullptr || record->p.arg2 == nullptr)
            return paramErr;
        return SetHeaderDesc(record->p.arg1, *record->p.arg2);
    }
    case kDataBrowserUserStateTag: {
        const auto* state = RecordIn<const KyDictionaryRef>(inSize, inBuffer);
        // Two levels are checked, the buffer and the dictionary reference held in it, since
        // ApplyUserState copies that dictionary straight away.
        PX_REQUIRE(state != nullptr && *state != nullptr, nullptr, OSStatus(paramErr));
        return ApplyUserState(*state);
    }
    default: return TTableView::SetData(inPart, inTag, inSize, inBuffer);
    }
}

// Mirrors the routing of SetData, so a tag is read from the same part it was written to.
OSStatus TListView::GetData(ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize)
{
    if (inPart == kListViewHeaderHitPart)
        return GetHeaderData(inTag, inSize, outBuffer, outActualSize);
    if (inPart != 0)
        return TTableView::GetData(inPart, inTag, inSize, outBuffer, outActualSize);
    switch (inTag) {
    case kDataBrowserListViewHeaderBtnHeightTag: {
        auto* height = RecordIn<UInt16>(inSize, outBuffer);
        if (height == nullptr)
            return paramErr;
        ReportSize(outActualSize, sizeof(UInt16));
        *height = fHeaderBtnHeight;
        return noErr;
    }
    case kDataBrowserListViewPlainBackgroundTag: {
        auto* plain = RecordIn<Boolean>(inSize, outBuffer);
        if (plain == nullptr)
            return paramErr;
        *plain = Browser().BackgroundBrush() != kListBackgroundBrush;
        return noErr;
    }
    case kDataBrowserListViewDisclosureColumnTag: {
        const auto* record = RecordIn<const ListViewDisclosureColumnRec>(inSize, outBuffer);
        // Either pointer may be null here, unlike in SetData, so a caller can ask for just one
        // value. The record itself is const; the answers are written through its pointers. Without
        // a disclosure column the ID reads as 0.
        if (record == nullptr)
            return paramErr;
        if (record->p.arg1 != nullptr)
            *record->p.arg1 = fDisclosureColumn == kNoDisclosureColumn ? 0 : DisclosureID();
        if (record->p.arg2 != nullptr)
            *record->p.arg2 = ExpandingContainers();
        return noErr;
    }
    case kDataBrowserListViewHeaderDescTag: {
        const auto* record = RecordIn<const GetSetListViewHeaderDescRec>(inSize, outBuffer);
        if (record == nullptr || record->p.arg2 == nullptr)
            return paramErr;
        // The size is reported before the column is looked up, so it is set even when
        // GetHeaderDesc then fails.
        ReportSize(outActualSize, sizeof(GetSetListViewHeaderDescRec));
        return GetHeaderDesc(record->p.arg1, *record->p.arg2);
    }
    case kDataBrowserUserStateTag: {
        auto* state = RecordIn<KyDictionaryRef>(inSize, outBuffer);
        // CopyUserState either returns a complete dictionary or throws, so the caller's reference
        // is written only on success. The caller owns that reference and must release it.
        PX_REQUIRE(state != nullptr, nullptr, OSStatus(paramErr));
        *state = CopyUserState();
        return noErr;
    }
    default: return TTableView::GetData(inPart, inTag, inSize, outBuffer, outActualSize);
    }
}

// Header descriptions and font

OSStatus TListView::SetHeaderDesc(BrowserPropertyID inColumnID, const DataBrowserListViewHeaderDesc& inDesc)
{
    // An ID that no column has is recognised by an index at or past the column count, the test
    // used throughout this code.
    const UInt32 column = fListData.ColumnIndex(inColumnID);
    if (column >= GetNumColumns())
        return errDataBrowserPropertyNotFound;
    const TableDataLock lock(fListData);
    SetHeaderBtnData(column, inDesc);
    return noErr;
}

// The caller sets the version field before the call and owns the title string, if one comes back,
// afterwards. When no column has the ID, the record has already been zeroed.
OSStatus TListView::GetHeaderDesc(BrowserPropertyID inColumnID, DataBrowserListViewHeaderDesc& outDesc) const
{
    if (outDesc.version != kBrowserHeaderDescVersion)
        return paramErr;
    // Clearing comes after the version test because it wipes that field too. Fields not filled
    // below, such as the title of a column without text, therefore read as zero or null.
    std::memset(&outDesc, 0, sizeof(outDesc));
    const UInt32 column = fListData.ColumnIndex(inColumnID);
    if (column >= GetNumColumns())
        return errDataBrowserPropertyNotFound;
    const TableDataLock lock(fListData);
    const ColumnHeaderInfo& header = ColumnHeader(column);
    outDesc.initialOrder = header.sortOrder;
    outDesc.titleOffset = header.titleOffset;
    outDesc.minimumWidth = header.minimumWidth;
    outDesc.maximumWidth = header.maximumWidth;
    outDesc.btnFontStyle.just = static_cast<SInt16>(header.columnAlign);
    // Only justification is flagged as meaningful, because a column without a text header has no
    // font, size or face to report.
    outDesc.btnFontStyle.flags = kJustFlag;
    if (header.btnContent != nullptr)
        FillHeaderIcon(*header.btnContent, outDesc.btnContentInfo);
    // A title's own font style, justification included, stands in for the column's.
    if (LabelObj* text = TextContent(header.btnContent)) {
        // Replaces the whole record, so the justification and flags set above survive only for
        // headers without text.
        outDesc.btnFontStyle = *static_cast<const ControlFontStyleRec*>(text->Font());
        if (KyStringRef title = text->OriginalString())
            outDesc.titleString = static_cast<KyStringRef>(KyRetain(title));
    }
    return noErr;
}

// The selector is a column ID unless it equals the font selector, so a column with that very ID
// can be described only through the header description tag, not here.
OSStatus TListView::SetHeaderData(OSType inSelector, Size inSize, char* inBuffer)
{
    if (inSelector != kHeaderFontSelector) {
        const auto* desc = RecordIn<const DataBrowserListViewHeaderDesc>(inSize, inBuffer);
        return desc != nullptr ? SetHeaderDesc(inSelector, *desc) : OSStatus(noErr);
    }
    const auto* style = RecordIn<const ControlFontStyleRec>(inSize, inBuffer);
    if (style == nullptr)
        return paramErr;
    // The font is applied to existing text headers only; columns without one are passed over and
    // do not pick it up later.
    const TableDataLock lock(fListData);
    for (UInt32 column = 0; column < GetNumColumns(); ++column) {
        LabelObj* text = TextContent(ColumnHeader(column).btnContent);
        if (text == nullptr)
            continue;
        // Font() hands out a reference that is edited in place, so the label's cached data has to
        // be marked stale explicitly. The flags then choose which fields change: a record with
        // only the size flag leaves font, face and justification alone.
        text->MarkCachedDataInvalid();
        FontCache::FontStyle& font = text->Font();
        if ((style->flags & kFontFlag) != 0)
            font.Font(style->font);
        if ((style->flags & kFaceFlag) != 0)
            font.Style(style->style);
        if ((style->flags & kSizeFlag) != 0)
            font.Size(style->size);
        if ((style->flags & kJustFlag) != 0)
            font.Just(static_cast<Alignment>(style->just));
    }
    // One refresh over the full range after the loop, instead of one for each column.
    RefreshColumns(0, kTableEnd);
    return noErr;
}

// Answers size queries as well: the size is reported first, and a null buffer then returns noErr
// with nothing written.
OSStatus TListView::GetHeaderData(OSType inSelector, Size inSize, char* outBuffer, SInt32* outActualSize) const
{
    if (inSelector != kHeaderFontSelector) {
        ReportSize(outActualSize, sizeof(DataBrowserListViewHeaderDesc));
        if (outBuffer == nullptr)
            return noErr;
        auto* desc = reinterpret_cast<DataBrowserListViewHeaderDesc*>(outBuffer);
        // The version is read only if the buffer is large enough to hold it. A buffer of any size
        // other than the full record is left unfilled, with noErr.
        if (inSize >= static_cast<Size>(sizeof(desc->version)) && desc->version != kBrowserHeaderDescVersion)
            return paramErr;
        return inSize == static_cast<Size>(sizeof(*desc)) ? GetHeaderDesc(inSelector, *desc) : OSStatus(noErr);
    }
    ReportSize(outActualSize, sizeof(ControlFontStyleRec));
    auto* style = RecordIn<ControlFontStyleRec>(inSize, outBuffer);
    if (style == nullptr)
        return noErr;
    const TableDataLock lock(fListData);
    // The record starts from the first column with a text header; the flags left set are those all agree on.
    bool first = true;
    for (UInt32 column = 0; column < GetNumColumns(); ++column) {
        const LabelObj* text = TextContent(ColumnHeader(column).btnContent);
        if (text == nullptr)
            continue;
        const FontCache::FontStyle& font = const_cast<LabelObj*>(text)->Font();
        // Only the first text header is copied whole, and the later ones are compared with it.
        // With sizes 12, 10 and 12 the second column clears the size flag and the third does not
        // restore it; the size field still says 12 but no longer counts. If no column has a text
        // header, the caller's record is untouched.
        if (first) {
            *style = *static_cast<const ControlFontStyleRec*>(font);
            first = false;
            continue;
        }
        if (font.Font() != style->font)
            style->flags &= ~kFontFlag;
        if (font.Size() != style->size)
            style->flags &= ~kSizeFlag;
        if (font.Just() != style->just)
            style->flags &= ~kJustFlag;
        if (font.Style() != style->style)
            style->flags &= ~kFaceFlag;
    }
    return noErr;
}

// User state

OSStatus TListView::ApplyUserState(KyDictionaryRef inState)
{
    // The copy and every key are made before anything changes: memory that runs out for one changes nothing.
    const TKyDictionary state(inState);
    const TKyKey columnsKey(kColumnsKey, kKyStringEncodingASCII);
    const TKyKey widthsKey(kWidthsKey, kKyStringEncodingASCII);
    const TKyKey ordersKey(kSortOrdersKey, kKyStringEncodingASCII);
    const TKyKey sortKey(kSortColumnKey, kKyStringEncodingASCII);
    KyArrayRef columnsArray = nullptr;
    KyArrayRef widthsArray = nullptr;
    KyArrayRef ordersArray = nullptr;
    // The column part is all or nothing: unless the three arrays are all present, order, widths
    // and directions stay as they are. The sort property below is handled on its own either way.
    if (state.GetArrayProperty(columnsKey, &columnsArray) && state.GetArrayProperty(widthsKey, &widthsArray)
        && state.GetArrayProperty(ordersKey, &ordersArray)) {
        const TKyLongArray columns(columnsArray);
        const TKyShortArray widths(widthsArray);
        const TKyShortArray orders(ordersArray);
        ArrangeColumns(columns, widths, orders);
    }
    // Applied after the columns are arranged. A failure to set it does not alter the result, which
    // is noErr.
    SInt32 sortProperty = 0;
    if (state.GetLongProperty(sortKey, &sortProperty))
        PX_VERIFY(Browser().SetSortProperty(static_cast<BrowserPropertyID>(sortProperty)));
    return noErr;
}

// Puts the saved columns in place from left to right. With columns A, B, C and a saved order of C,
// A, B, the first step moves C from 2 to 0, giving C, A, B, and the next two find their column
// already at its position. IDs that no longer exist are skipped.
void TListView::ArrangeColumns(
    const TKyLongArray& inColumns, const TKyShortArray& inWidths, const TKyShortArray& inOrders)
{
    const UInt32 numColumns = GetNumColumns();
    const SInt32 count = inColumns.NumElements();
    const TableDataLock lock(fListData);
    // Entries past the columns (a state saved with more of them, or with duplicates) have no place to go.
    for (SInt32 index = 0; index < count && UInt32(index) < numColumns; ++index) {
        SInt32 property = 0;
        if (!inColumns.GetEntry(index, &property))
            continue;
        // Looked up afresh on each pass, because the moves made so far have shifted the other
        // columns.
        const UInt32 column = fListData.ColumnIndex(static_cast<BrowserPropertyID>(property));
        if (column >= numColumns)
            continue;
        const UInt32 position = static_cast<UInt32>(index);
        // The move must come first: the width and sort order below are written by position, and
        // would land on whichever column stood there before.
        MoveColumn(column, position);
        SInt16 width = 0;
        // Widths travel as signed 16-bit values and are cast back here, so 40000 is stored as
        // -25536 and returns as 40000. A missing entry leaves the width alone.
        if (inWidths.GetEntry(index, &width))
            ColumnWidth(position, static_cast<UInt16>(width));
        SInt16 order = 0;
        if (inOrders.GetEntry(index, &order))
            ColumnHeader(position).sortOrder = static_cast<DataBrowserSortOrder>(order);
    }
}

// Builds the dictionary that ApplyUserState reads. A view without columns yields only the sort
// property.
KyDictionaryRef TListView::CopyUserState() const
{
    TKyDictionary state;
    if (const UInt32 numColumns = GetNumColumns(); numColumns > 0) {
        TKyLongArray columns;
        TKyShortArray widths;
        TKyShortArray orders;
        const TableDataLock lock(fListData);
        for (UInt32 column = 0; column < numColumns; ++column) {
            // The three appends belong together; an extra one in any array would break the match
            // by index that ArrangeColumns relies on.
            widths.Append(static_cast<SInt16>(ColumnWidth(column)));
            columns.Append(static_cast<SInt32>(fListData.ColumnID(column)));
            orders.Append(static_cast<SInt16>(ColumnHeader(column).sortOrder));
        }
        const auto count = static_cast<SInt32>(numColumns);
        // Appending reports nothing here, so the element counts are what reveal a lost entry.
        RequireStored(columns.NumElements() == count && widths.NumElements() == count && orders.NumElements() == count);
        state.SetArrayProperty(TKyKey(kColumnsKey, kKyStringEncodingASCII), columns.Array());
        state.SetArrayProperty(TKyKey(kWidthsKey, kKyStringEncodingASCII), widths.Array());
        state.SetArrayProperty(TKyKey(kSortOrdersKey, kKyStringEncodingASCII), orders.Array());
    }
    state.SetLongProperty(
        TKyKey(kSortColumnKey, kKyStringEncodingASCII), static_cast<SInt32>(DataProxy().GetSortProperty()));
    constexpr KyIndex kArrayKeys = 3;
    // Four keys are expected with columns and one without. A further key stored above has to be
    // added to this count, or each call will throw.
    RequireStored(KyDictionaryGetCount(state.Dictionary()) == (GetNumColumns() > 0 ? kArrayKeys + 1 : 1));
    // The extra reference is the caller's, so the dictionary outlives the local wrapper.
    return static_cast<KyDictionaryRef>(KyRetain(state.Dictionary()));
}
