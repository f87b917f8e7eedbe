// The browser in a keyed archive. Both directions go through the browser's public calls, after the view core has
// read or written its own keys, so that an archive holds only what a client could set.
#include "DataBrowser/Browser/Browser.h"

#include "DataBrowser/Table/TableView.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TBObjects/ArchiveKeys.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Plexa/ControlDefProcs.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/TypeCodes.h>

namespace {

/// An archive's array or dictionary could not be made, or an entry is not one.
constexpr OSStatus kArchiveCollectionErr = -4960;

/// What a failed read and a failed write of a key report.
constexpr const char* kDecodeReportText = PX_REPORT_PREFIX "err == noErr || err == pxArchiveKeyNotAvailableErr";
constexpr const char* kEncodeReportText = PX_REPORT_PREFIX "err == 0 ";

// One key object serves both Encode and the reading side, so a value goes out and comes back as
// the same stored type. The first string is the name kept in the archive: after a change to it,
// archives already written read as if the key were absent, and the value in force stands without
// an error.
constexpr ArchiveKey<SInt32> kViewStyleKey { "PxViewStyle", "TBrowser_CantEncodeViewStyle",
    "TBrowser_CantDecodeViewStyle" };
constexpr ArchiveKey<bool> kFocusRingKey { "PxFocusRing", "TBrowser_CantEncodeFocusRing",
    "TBrowser_CantDecodeFocusRing" };
// Heights and widths are unsigned in the control's calls but stored as signed 16-bit numbers. The
// cast on reading restores the bits: a height of 40000 is stored as -25536 and becomes 40000
// again.
constexpr ArchiveKey<SInt16> kRowHeightKey { "PxRowHeight", "TBrowser_CantEncodeRowHeight",
    "TBrowser_CantDecodeRowHeight" };
constexpr ArchiveKey<SInt16> kColumnWidthKey { "PxColumnWidth", "TBrowser_CantEncodeColumnWidth",
    "TBrowser_CantDecodeColumnWidth" };
constexpr ArchiveKey<bool> kVariableColumnWidthKey { "PxVariableColumnWidth", "TBrowser_CantEncodeVariableColumnWidth",
    "TBrowser_CantDecodeVariableColumnWidth" };
constexpr ArchiveKey<bool> kVariableRowHeightKey { "PxVariableRowHeight", "TBrowser_CantEncodeVariableRowHeight",
    "TBrowser_CantDecodeVariableRowHeight" };
constexpr ArchiveKey<SInt32> kSelectionFlagsKey { "PxSelectionFlags", "TBrowser_CantEncodeSelectionFlags",
    "TBrowser_CantDecodeSelectionFlags" };
constexpr ArchiveKey<SInt16> kHeaderHeightKey { "PxHeaderHeight", "TBrowser_CantEncodeHeaderHeight",
    "TBrowser_CantDecodeHeaderHeight" };
constexpr ArchiveKey<SInt32> kHiliteStyleKey { "PxHiliteStyle", "TBrowser_CantEncodeHiliteStyle",
    "TBrowser_CantDecodeHiliteStyle" };
constexpr ArchiveKey<bool> kHorizScrollKey { "PxHorizScroll", "TBrowser_CantEncodeHorizontalScroll",
    "TBrowser_CantDecodeHorizontalScroll" };
constexpr ArchiveKey<bool> kVertScrollKey { "PxVertScroll", "TBrowser_CantEncodeVerticalScroll",
    "TBrowser_CantDecodeVerticalScroll" };
// Written and read for the list view only: one dictionary per column, in column order.
constexpr ArchiveKey<KyArrayRef> kEntriesKey { "PxEntries", "TBrowser_CantEncodeEntries",
    "TBrowser_CantDecodeEntries" };

/// The keys of a column's dictionary, with the values a column has when its key is absent.
constexpr const char* kMinWidthKey = "MinWidth";
constexpr const char* kMaxWidthKey = "MaxWidth";
constexpr const char* kTitleOffsetKey = "TitleOffset";
constexpr const char* kTitleAlignmentKey = "TitleAlignment";
constexpr const char* kTitleKey = "Title";
constexpr const char* kSortOrderKey = "SortOrder";
constexpr const char* kPropertyIDKey = "PropertyID";
constexpr const char* kPropertyTypeKey = "PropertyType";
constexpr const char* kPropertyFlagsKey = "PropertyFlags";
// WriteColumn leaves out a value equal to its default and DefaultColumn puts it back, so these
// defaults are part of the archive format. If the minimum became 30, a column archived at 20
// without its key would come back 30 wide.
constexpr SInt16 kDefaultMinWidth = 20;
constexpr SInt16 kDefaultMaxWidth = 100;
constexpr OSType kDefaultPropertyType = 'text';
// Must match the nine key names above; WriteColumn puts in no others, and EncodeColumns makes each
// dictionary with this capacity.
constexpr KyIndex kColumnKeyCount = 9;

// Used on reading only. Encode writes the geometry and scroll bar values whenever it can get them,
// without comparing them with these.
constexpr bool kDefaultVariableColumnWidth = true;
constexpr bool kDefaultVariableRowHeight = false;
constexpr bool kDefaultScrollBar = true;

// Everything not set here is zeroed by the initializer. WriteColumn relies on that when it leaves
// out a title offset, alignment, sort order, property or flags of 0.
DataBrowserListViewColumnDesc DefaultColumn()
{
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc.propertyType = kDefaultPropertyType;
    column.headerBtnDesc.minimumWidth = kDefaultMinWidth;
    column.headerBtnDesc.maximumWidth = kDefaultMaxWidth;
    return column;
}

// T is the type the number is stored as, Field that of the record's member. Without a usable
// number the member keeps what it held, which is how the defaults survive.
template<typename T, typename Field>
void TakeNumber(KyDictionaryRef inEntry, const char* inKey, Field& ioField)
{
    // The test is for a number being found, not for its value: a stored minimum width of 0 still
    // replaces the default of 20.
    if (const auto value = NumberValue<T>(KyDictionaryGetValue(inEntry, MakeString(inKey))))
        ioField = static_cast<Field>(*value);
}

// Lays the entry's values over a default column, so an empty dictionary is a valid entry and gives
// a plain text column with widths from 20 to 100.
DataBrowserListViewColumnDesc ColumnOf(KyDictionaryRef inEntry)
{
    DataBrowserListViewColumnDesc column = DefaultColumn();
    DataBrowserListViewHeaderDesc& header = column.headerBtnDesc;
    TakeNumber<SInt16>(inEntry, kMinWidthKey, header.minimumWidth);
    TakeNumber<SInt16>(inEntry, kMaxWidthKey, header.maximumWidth);
    TakeNumber<SInt16>(inEntry, kTitleOffsetKey, header.titleOffset);
    TakeNumber<SInt16>(inEntry, kTitleAlignmentKey, header.btnFontStyle.just);
    header.titleString = DictionaryValue<KyStringRef>(inEntry, MakeString(kTitleKey));
    TakeNumber<SInt16>(inEntry, kSortOrderKey, header.initialOrder);
    // WriteColumn casts these 32-bit values to signed, and the cast back restores them: property
    // 0x80000001 is stored as -2147483647 and read as 0x80000001.
    TakeNumber<SInt32>(inEntry, kPropertyIDKey, column.propertyDesc.propertyID);
    TakeNumber<SInt32>(inEntry, kPropertyTypeKey, column.propertyDesc.propertyType);
    TakeNumber<SInt32>(inEntry, kPropertyFlagsKey, column.propertyDesc.propertyFlags);
    return column;
}

// Keeps entries small: a minimum width of 20 adds nothing, one of 35 adds MinWidth with 35. The
// default given must be the one DefaultColumn yields for that key, or the omitted value changes on
// reading. Callers name T, so that value and default are converted to the stored type before they
// are compared.
template<typename T>
void PutNumberUnless(KyMutableDictionaryRef ioEntry, const char* inKey, T inValue, T inDefault)
{
    if (inValue != inDefault)
        KyDictionarySetValue(ioEntry, MakeString(inKey), MakeNumber(inValue));
}

/// The keys of one column that differ from their defaults, or the error that kept it from being read.
OSStatus WriteColumn(
    ControlRef inBrowser, UInt32 inIndex, DataBrowserPropertyType inType, KyMutableDictionaryRef ioEntry)
{
    // Columns are walked by position, but the header and the flags are asked for by property, so
    // the property has to be found first.
    DataBrowserPropertyID property = kDataBrowserNoProperty;
    PX_TRY_AS(GetDataBrowserTableViewColumnProperty(inBrowser, inIndex, &property), "err == 0 ",
        "TBrowser_CantGetTableViewColumnProperty");
    DataBrowserListViewHeaderDesc header {};
    // The version tells the call which layout of the record it is to fill in, so it must be set
    // beforehand.
    header.version = kBrowserHeaderDescVersion;
    header.titleString = nullptr;
    PX_TRY_AS(GetDataBrowserListViewHeaderDesc(inBrowser, property, &header), "err == 0 ",
        "TBrowser_CantGetListViewHeaderDesc");
    // The reference that came back in the header is taken over here, so it is released on leaving,
    // whichever way the function ends.
    const Ref<KyStringRef> title = Adopted(header.titleString);
    PutNumberUnless<SInt16>(ioEntry, kMinWidthKey, static_cast<SInt16>(header.minimumWidth), kDefaultMinWidth);
    PutNumberUnless<SInt16>(ioEntry, kMaxWidthKey, static_cast<SInt16>(header.maximumWidth), kDefaultMaxWidth);
    PutNumberUnless<SInt16>(ioEntry, kTitleOffsetKey, header.titleOffset, 0);
    PutNumberUnless<SInt16>(ioEntry, kTitleAlignmentKey, header.btnFontStyle.just, 0);
    if (!IsNullOrEmpty(title))
        KyDictionarySetValue(ioEntry, MakeString(kTitleKey), title);
    PutNumberUnless<SInt16>(ioEntry, kSortOrderKey, static_cast<SInt16>(header.initialOrder), 0);
    PutNumberUnless<SInt32>(ioEntry, kPropertyIDKey, static_cast<SInt32>(property), 0);
    PutNumberUnless<SInt32>(ioEntry, kPropertyTypeKey, static_cast<SInt32>(inType), kDefaultPropertyType);
    // Unlike the property and the header, the flags are optional: if they can't be read, the key
    // is left out and the column is still written.
    if (DataBrowserPropertyFlags flags = 0; GetDataBrowserPropertyFlags(inBrowser, property, &flags) == noErr)
        PutNumberUnless<SInt32>(ioEntry, kPropertyFlagsKey, static_cast<SInt32>(flags), 0);
    return noErr;
}

/// Reads a key; an absent key leaves the value. Any other failure is reported and kept by the reader.
template<typename Stored, typename Value>
bool Read(ArchiveReader& ioReader, const ArchiveKey<Stored>& inKey, Value& ioValue)
{
    const auto found = ioReader.Find(inKey);
    // A stored false or 0 counts as found. The result is false both for an absent key and for a
    // failed read, so callers must look at the reader's status to tell them apart.
    if (!found)
        return false;
    ioValue = static_cast<Value>(*found);
    return true;
}

}

// Builds the control from an archive in a fixed order: the base class first, then the archived
// settings, then the set-up in InitializeCommon. A real failure in either of the first two skips
// what follows.
OSStatus TBrowser::InitializeFromArchive(EventHandlerCallRef inCall, EventRef inEvent, PxArchiveRef inArchive)
{
    ControlDefSpec definition {};
    definition.defType = kControlDefProcPtr;
    definition.u.defProc = &DataBrowserCDEF;
    // The definition has to be in the event before the event is passed on, as the handler called
    // next takes it from there.
    PX_VERIFY(SetParam(inEvent, kEventParamControlDefSpec, typeControlDefSpec, definition));
    PX_TRY_AS(CallNextEventHandler(inCall, inEvent), "err == 0 ", "TBrowser_CantInitializeSuperClass");
    const OSStatus status = ReadArchive(inArchive);
    // An absent key is no failure: the control goes on with its defaults.
    if (status != noErr && status != pxArchiveKeyNotAvailableErr)
        return status;
    return InitializeCommon();
}

// The style comes first because the settings after it apply to the view that it selects. A setter
// that fails ends the reading, and what was set before it stays set.
OSStatus TBrowser::ReadArchive(PxArchiveRef inArchive)
{
    ArchiveReader reader(inArchive, kDecodeReportText);
    const ControlRef browser = fControl;
    // Starts as the current style, so that without the key the view stays as it is and the test at
    // the end still knows which view it has.
    DataBrowserViewStyle style = ViewStyle();
    if (Read(reader, kViewStyleKey, style))
        PX_TRY_AS(SetDataBrowserViewStyle(browser, style), "err == 0 ", "TBrowser_CantSetViewStyle");
    if (bool focusRing = false; Read(reader, kFocusRingKey, focusRing)) {
        // The data tag takes raw bytes and their size, so the value is handed over as a Boolean
        // rather than a C++ bool.
        const Boolean value = focusRing;
        PX_TRY_AS(
            SetControlData(browser, kControlNoPart, kControlDataBrowserIncludesFrameAndFocusTag, sizeof(value), &value),
            "err == 0 ", "TBrowser_CantSetFocusRing");
    }
    if (SInt16 height = 0; Read(reader, kRowHeightKey, height))
        PX_TRY_AS(SetDataBrowserTableViewRowHeight(browser, static_cast<UInt16>(height)), "err == 0 ",
            "TBrowser_CantSetTableViewRowHeight");
    if (SInt16 width = 0; Read(reader, kColumnWidthKey, width))
        PX_TRY_AS(SetDataBrowserTableViewColumnWidth(browser, static_cast<UInt16>(width)), "err == 0 ",
            "TBrowser_CantSetTableViewColumnWidth");
    // One call sets both flags, so each starts from its default and the call is made even when
    // neither key is there: variable columns, fixed rows.
    bool variableRows = kDefaultVariableRowHeight;
    bool variableColumns = kDefaultVariableColumnWidth;
    Read(reader, kVariableRowHeightKey, variableRows);
    Read(reader, kVariableColumnWidthKey, variableColumns);
    // The results of the two reads are ignored, so a failure shows only here. The check also
    // catches failed reads of the keys before them.
    PX_PROPAGATE(reader.Status());
    PX_TRY_AS(SetDataBrowserTableViewGeometry(browser, variableColumns, variableRows), "err == 0 ",
        "TBrowser_CantSetTableViewGeometry");
    if (SInt32 flags = 0; Read(reader, kSelectionFlagsKey, flags))
        PX_TRY_AS(SetDataBrowserSelectionFlags(browser, static_cast<DataBrowserSelectionFlags>(flags)), "err == 0 ",
            "TBrowser_CantSetSelectionFlags");
    PX_PROPAGATE(reader.Status());
    if (style != kDataBrowserListView)
        return noErr;
    return ReadListArchive(reader);
}

// Needs the list view in place, as ReadArchive ensures, and goes on with the same reader, whose
// status carries over.
OSStatus TBrowser::ReadListArchive(ArchiveReader& ioReader)
{
    const ControlRef browser = fControl;
    if (SInt16 height = 0; Read(ioReader, kHeaderHeightKey, height))
        PX_TRY_AS(SetDataBrowserListViewHeaderBtnHeight(browser, static_cast<UInt16>(height)), "err == 0 ",
            "TBrowser_CandSetListViewButtonHeight");
    if (SInt32 hilite = 0; Read(ioReader, kHiliteStyleKey, hilite))
        PX_TRY_AS(SetDataBrowserTableViewHiliteStyle(browser, static_cast<DataBrowserTableViewHiliteStyle>(hilite)),
            "err == 0 ", "TBrowser_CantSetTableViewHiliteStyle");
    bool horizontal = kDefaultScrollBar;
    bool vertical = kDefaultScrollBar;
    Read(ioReader, kHorizScrollKey, horizontal);
    Read(ioReader, kVertScrollKey, vertical);
    PX_PROPAGATE(ioReader.Status());
    PX_TRY_AS(SetDataBrowserHasScrollBars(browser, horizontal, vertical), "err == 0 ", "TBrowser_CantSetHasScrollBars");
    const Ref<KyArrayRef> entries = ioReader.Find(kEntriesKey);
    PX_PROPAGATE(ioReader.Status());
    // No array means no columns, which is what EncodeColumns leaves behind for a browser without
    // any.
    const KyIndex count = entries ? KyArrayGetCount(entries) : 0;
    for (KyIndex index = 0; index < count; ++index) {
        const auto entry = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(entries, index));
        // An entry that is not a dictionary ends the reading with -4960. If it is the third, the
        // first two columns have already been added and stay.
        PX_REQUIRE_AS(entry != nullptr, "entryDict != NULL", "TBrowser_CantGetEntryDictionary", kArchiveCollectionErr);
        DataBrowserListViewColumnDesc column = ColumnOf(entry);
        // The array index is the column's position, so the order of the entries restores the order
        // of the columns.
        PX_TRY_AS(AddDataBrowserListViewColumn(browser, &column, static_cast<DataBrowserTableViewColumnIndex>(index)),
            "err == 0 ", "TBrowser_CantAddListViewColumn");
    }
    return noErr;
}

// The next handler writes its keys first, and if it fails none of the browser's own are added.
// Failed writes gather in the writer's status, which is looked at before the columns and on
// return.
OSStatus TBrowser::Encode(EventHandlerCallRef inCall, EventRef inEvent, PxArchiveRef inArchive)
{
    PX_PROPAGATE(CallNextEventHandler(inCall, inEvent));
    const ControlRef browser = fControl;
    ArchiveWriter writer(inArchive, kEncodeReportText);
    // Each value is read before the key that holds it is written, and only a value that could be read is written.
    DataBrowserViewStyle style = kDataBrowserNoView;
    const bool hasStyle = GetDataBrowserViewStyle(browser, &style) == noErr;
    writer.PutIf(hasStyle, kViewStyleKey, static_cast<SInt32>(style));
    Boolean focusRing = false;
    const bool hasFocusRing = GetControlData(browser, kControlNoPart, kControlDataBrowserIncludesFrameAndFocusTag,
                                  sizeof(focusRing), &focusRing, nullptr)
        == noErr;
    writer.PutIf(hasFocusRing, kFocusRingKey, focusRing != 0);
    UInt16 rowHeight = 0;
    const bool hasRowHeight = GetDataBrowserTableViewRowHeight(browser, &rowHeight) == noErr;
    writer.PutIf(hasRowHeight, kRowHeightKey, rowHeight);
    UInt16 columnWidth = 0;
    const bool hasColumnWidth = GetDataBrowserTableViewColumnWidth(browser, &columnWidth) == noErr;
    writer.PutIf(hasColumnWidth, kColumnWidthKey, columnWidth);
    Boolean variableColumns = false;
    Boolean variableRows = false;
    // Columns come before rows, here as in the call that sets them. Both are Booleans, so a swap
    // would compile unnoticed.
    const bool hasGeometry = GetDataBrowserTableViewGeometry(browser, &variableColumns, &variableRows) == noErr;
    writer.PutIf(hasGeometry, kVariableColumnWidthKey, variableColumns != 0)
        .PutIf(hasGeometry, kVariableRowHeightKey, variableRows != 0);
    DataBrowserSelectionFlags flags = 0;
    const bool hasFlags = GetDataBrowserSelectionFlags(browser, &flags) == noErr;
    writer.PutIf(hasFlags, kSelectionFlagsKey, static_cast<SInt32>(flags));
    // The keys below are for the list view only; a style that could not be read counts as another
    // view.
    if (!hasStyle || style != kDataBrowserListView)
        return writer.Status();
    UInt16 headerHeight = 0;
    const bool hasHeaderHeight = GetDataBrowserListViewHeaderBtnHeight(browser, &headerHeight) == noErr;
    // A height of 0 is not stored, so reading makes no call for it and the list view keeps its own
    // height.
    writer.PutIf(hasHeaderHeight && headerHeight != 0, kHeaderHeightKey, headerHeight);
    DataBrowserTableViewHiliteStyle hilite = 0;
    const bool hasHilite = GetDataBrowserTableViewHiliteStyle(browser, &hilite) == noErr;
    writer.PutIf(hasHilite, kHiliteStyleKey, static_cast<SInt32>(hilite));
    Boolean horizontal = false;
    Boolean vertical = false;
    const bool hasScrollBars = GetDataBrowserHasScrollBars(browser, &horizontal, &vertical) == noErr;
    writer.PutIf(hasScrollBars, kHorizScrollKey, horizontal != 0).PutIf(hasScrollBars, kVertScrollKey, vertical != 0);
    PX_PROPAGATE(writer.Status());
    return EncodeColumns(writer);
}

// Builds the whole array before writing its key. If one column can't be read, the error is
// returned and no entries key is written, rather than a shorter list. A count that is 0 or can't
// be had is no error and writes nothing.
OSStatus TBrowser::EncodeColumns(ArchiveWriter& ioWriter) const
{
    UInt32 count = 0;
    if (GetDataBrowserTableViewColumnCount(fControl, &count) != noErr || count == 0)
        return noErr;
    const Ref<KyMutableArrayRef> entries =
        Adopted(KyArrayCreateMutable(nullptr, static_cast<KyIndex>(count), &kKyTypeArrayCallBacks));
    PX_REQUIRE_AS(entries, "entries != NULL", "TBrowser_CantCreateEntriesArray", kArchiveCollectionErr);
    for (UInt32 index = 0; index < count; ++index) {
        const Ref<KyMutableDictionaryRef> entry = Adopted(KyDictionaryCreateMutable(
            nullptr, kColumnKeyCount, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        PX_REQUIRE_AS(entry, "entry != NULL", "TBrowser_CantCreateEntryDictionary", kArchiveCollectionErr);
        // The type a column was added with is kept by the table alone.
        const auto* table = dynamic_cast<const TTableView*>(View());
        // For a view that is not a table, the type falls back to the default, which WriteColumn
        // then leaves out.
        const DataBrowserPropertyType type =
            table != nullptr ? table->TableData().ColumnStyle(index) : kDefaultPropertyType;
        PX_PROPAGATE(WriteColumn(fControl, index, type, entry));
        // The array keeps its own reference to the entry, so the one held here can go at the end
        // of each pass.
        KyArrayAppendValue(entries, entry);
    }
    return ioWriter.Put(kEntriesKey, static_cast<KyArrayRef>(entries.Get())).Status();
}
