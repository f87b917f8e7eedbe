// A data browser written into an archive and read back keeps what a client set through its calls.

#include "Support/Archives.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Platform/KyData.h>
#include <Platform/KyString.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a list browser in a window, writes it into an archive, reads a second browser back and
// questions the copy through the public getters. The fixture owns the window and holds the decoded
// object, so the control that RoundTrip returns stays valid while a test looks at it. The last
// test goes below that level: it encodes by hand, swaps one stored value in the bytes and expects
// decoding to fail with a status and a report.
constexpr Rect kContent { 100, 100, 400, 500 };
constexpr Rect kBrowserBounds { 10, 10, 210, 310 };
// Both the status that decoding returns and the one that the report carries when a column entry is
// not a dictionary.
constexpr OSStatus kNotAnEntryErr = -4960;

struct Column {
    DataBrowserPropertyID property;
    DataBrowserPropertyType type;
    DataBrowserPropertyFlags flags;
    UInt16 minimumWidth;
    UInt16 maximumWidth;
    SInt16 order;
    const char* title;
};

// The two columns differ in every field, and their orders, 2 and 1, run against their positions,
// so an order rebuilt from the index would be noticed. The second also covers an empty title and a
// minimum width equal to the maximum.
const Column kColumns[] = {
    { 'name', kDataBrowserTextType, kListViewSortableColumn, 40, 300, 2, "Name" },
    { 'done', kDataBrowserCheckboxType, kListViewMovableColumn | kPropertyIsEditable, 20, 20, 1, "" },
};

class BrowserArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                      &kContent, &fWindow),
            noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
    }

    void TearDown() override { DisposeWindow(fWindow); }

    // The returned control is borrowed from fCopy. Another call replaces fCopy, so a control from
    // an earlier call must not be used after it.
    ControlRef RoundTrip()
    {
        fCopy = ArchiveRoundTrip(fBrowser, KYSTR("browser"));
        return reinterpret_cast<ControlRef>(const_cast<void*>(fCopy.Get()));
    }

    void AddColumns()
    {
        for (const Column& column : kColumns) {
            DataBrowserListViewColumnDesc desc {};
            desc.propertyDesc = { column.property, column.type, column.flags };
            desc.headerBtnDesc.version = kBrowserHeaderDescVersion;
            desc.headerBtnDesc.minimumWidth = column.minimumWidth;
            desc.headerBtnDesc.maximumWidth = column.maximumWidth;
            desc.headerBtnDesc.initialOrder = column.order;
            desc.headerBtnDesc.titleString = KyStringCreateWithCString(nullptr, column.title, kKyStringEncodingUTF8);
            // This position appends, so the columns stand in the order of kColumns and can be
            // compared with it by index.
            ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &desc, 0xFFFFFFFF), noErr);
            // The string was created here and is given up after the call, once for each column.
            KyRelease(desc.headerBtnDesc.titleString);
        }
    }

    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
    Ref<KyTypeRef> fCopy;
};

/// The bytes of an archive with the value stored under a key replaced; empty when the key is not there. A key and
/// its value are each a block: a big-endian 32-bit length and the bytes.
std::vector<UInt8> WithValue(KyDataRef inArchive, const std::string& inKey, const std::vector<UInt8>& inValue)
{
    const UInt8* bytes = KyDataGetBytePtr(inArchive);
    std::vector<UInt8> archive(bytes, bytes + KyDataGetLength(inArchive));
    // The length is written into one byte, so a key may have at most 255 bytes. Searching for the
    // length together with the text, 0, 0, 0, 9 before a key of nine letters, passes over longer
    // keys that begin with the same letters.
    std::vector<UInt8> keyBlock { 0, 0, 0, UInt8(inKey.size()) };
    keyBlock.insert(keyBlock.end(), inKey.begin(), inKey.end());
    const auto key = std::ranges::search(archive, keyBlock).begin();
    // Besides the key there must be four more bytes, or the length of the value could not be read.
    if (key == archive.end() || archive.end() - key < ptrdiff_t(keyBlock.size() + 4))
        return {};
    const auto value = key + ptrdiff_t(keyBlock.size());
    // The highest byte comes first: 0, 0, 1, 2 is 258.
    const UInt32 length = UInt32(value[0]) << 24 | UInt32(value[1]) << 16 | UInt32(value[2]) << 8 | value[3];
    // Compares the stored length with what is left after its own four bytes, so that the erase
    // below cannot run past the end.
    if (UInt32(archive.end() - value - 4) < length)
        return {};
    std::vector<UInt8> block { UInt8(inValue.size() >> 24), UInt8(inValue.size() >> 16), UInt8(inValue.size() >> 8),
        UInt8(inValue.size()) };
    block.insert(block.end(), inValue.begin(), inValue.end());
    // The old length goes together with the old bytes, and the new block, which may be longer or
    // shorter, is put in at the same place. No other length in the archive is adjusted.
    const auto at = archive.erase(value, value + 4 + ptrdiff_t(length));
    archive.insert(at, block.begin(), block.end());
    return archive;
}

TEST_F(BrowserArchiveTest, TheSettingsComeBack)
{
    ASSERT_EQ(SetDataBrowserTableViewRowHeight(fBrowser, 22), noErr);
    ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, kBrowserSelectOnlyOne), noErr);
    ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, false, true), noErr);

    const ControlRef copy = RoundTrip();
    ASSERT_NE(copy, nullptr);
    DataBrowserViewStyle style = 0;
    EXPECT_EQ(GetDataBrowserViewStyle(copy, &style), noErr);
    EXPECT_EQ(style, static_cast<DataBrowserViewStyle>(kDataBrowserListView));
    UInt16 height = 0;
    EXPECT_EQ(GetDataBrowserTableViewRowHeight(copy, &height), noErr);
    EXPECT_EQ(height, 22);
    DataBrowserSelectionFlags flags = 0;
    EXPECT_EQ(GetDataBrowserSelectionFlags(copy, &flags), noErr);
    EXPECT_EQ(flags, static_cast<DataBrowserSelectionFlags>(kBrowserSelectOnlyOne));
    // Both start as the opposite of what is expected, so a getter that leaves them alone fails the
    // test.
    Boolean horizontal = true;
    Boolean vertical = false;
    EXPECT_EQ(GetDataBrowserHasScrollBars(copy, &horizontal, &vertical), noErr);
    EXPECT_FALSE(horizontal);
    EXPECT_TRUE(vertical);

    // Seven is a wrong answer on purpose: a browser without columns must come back with a count of
    // zero actually written.
    UInt32 columns = 7;
    EXPECT_EQ(GetDataBrowserTableViewColumnCount(copy, &columns), noErr);
    EXPECT_EQ(columns, 0u);
}

TEST_F(BrowserArchiveTest, ColumnsComeBackWithTheirPropertiesWidthsOrdersAndTitles)
{
    AddColumns();
    const ControlRef copy = RoundTrip();
    ASSERT_NE(copy, nullptr);
    UInt32 columns = 0;
    ASSERT_EQ(GetDataBrowserTableViewColumnCount(copy, &columns), noErr);
    // Must stop the test on a mismatch, since the loop uses the count to index kColumns.
    ASSERT_EQ(columns, std::size(kColumns));
    for (UInt32 index = 0; index < columns; ++index) {
        const Column& column = kColumns[index];
        SCOPED_TRACE(testing::Message() << "column " << index);
        DataBrowserPropertyID property = 0;
        ASSERT_EQ(GetDataBrowserTableViewColumnProperty(copy, index, &property), noErr);
        EXPECT_EQ(property, column.property);
        DataBrowserPropertyFlags flags = 0;
        EXPECT_EQ(GetDataBrowserPropertyFlags(copy, property, &flags), noErr);
        EXPECT_EQ(flags, column.flags);
        DataBrowserListViewHeaderDesc header {};
        // Set before the call, because the getter is handed the structure with its version already
        // filled in.
        header.version = kBrowserHeaderDescVersion;
        ASSERT_EQ(GetDataBrowserListViewHeaderDesc(copy, property, &header), noErr);
        // The title comes back with a reference for the caller, which is released at the end of
        // each turn.
        const Ref<KyStringRef> title = Adopted(header.titleString);
        EXPECT_EQ(header.minimumWidth, column.minimumWidth);
        EXPECT_EQ(header.maximumWidth, column.maximumWidth);
        EXPECT_EQ(header.initialOrder, column.order);
        EXPECT_EQ(ToStdString(title), column.title);
    }
}

TEST_F(BrowserArchiveTest, AnEntryThatIsNoDictionaryStopsTheDecoding)
{
    AddColumns();
    Ref<PxArchiveRef> writer;
    Ref<KyDataRef> data;
    ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
    // Encoded step by step instead of through RoundTrip, because the bytes have to be changed
    // between writing and reading.
    ASSERT_EQ(PxArchiveEncodeKyType(writer, KYSTR("browser"), fBrowser), noErr);
    ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
    // An array of one empty data block where the column dictionaries stood.
    const std::vector<UInt8> entries { 8, 0, 0, 0, 1, 7, 0, 0, 0, 0 };
    const std::vector<UInt8> forged = WithValue(data, "PxEntries", entries);
    // An empty result means that the key or its value was not found, and decoding it would test
    // nothing.
    ASSERT_FALSE(forged.empty()) << "the archive holds the columns";
    const Ref<KyDataRef> forgedData = Adopted(KyDataCreate(nullptr, forged.data(), KyIndex(forged.size())));
    Ref<PxArchiveRef> reader;
    ASSERT_EQ(PxArchiveCreateForDecoding(forgedData, 0, reader.Out()), noErr);
    Ref<KyTypeRef> decoded;
    // Opened after the encoding, so what it gathers comes from reading the forged archive.
    const ReportLog reports;
    EXPECT_EQ(PxArchiveCopyDecodedKyType(reader, KYSTR("browser"), decoded.Out()), kNotAnEntryErr);
    EXPECT_EQ(decoded, nullptr);
    // Text, label and status have to match in one and the same report.
    const auto entryReport = [](const ReportLog::Report& inReport) {
        return inReport.text == "Plexa: entryDict != NULL" && inReport.label == "TBrowser_CantGetEntryDictionary"
            && inReport.status == kNotAnEntryErr;
    };
    // Counts the matching report and allows others beside it, but the entry must not be reported
    // twice.
    EXPECT_EQ(std::ranges::count_if(reports.Reports(), entryReport), 1) << "the entry is reported in its own words";
}

}
