// The item-data records and the public calls that read and fill them through the value block alone.

#include "DataBrowser/Core/ItemData.h"

#include "Support/KyValues.h"

#include <Plexa/Menus.h>

#include <gtest/gtest.h>

// Passes records to the public Set and Get calls as bare block pointers and checks the result
// codes, the values and the reference counts. A record converts to the address of its value block,
// and from that address alone a call must tell whether a live record of a fitting type is there.
// Records of strings and menus hold one reference while they contain the object, and a Get gives
// the caller another one to release.
TEST(ItemDataTest, TheTagSitsJustBeforeTheValueBlock)
{
    BrowserIconAndTextData record;
    void* block = record;
    // The tag itself takes four bytes; a distance of eight lets the block start where a pointer
    // may lie.
    EXPECT_EQ(static_cast<char*>(block) - reinterpret_cast<char*>(&record), 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(void*), 0u) << "the block holds pointers";
    EXPECT_EQ(GetDataBrowserItemDataType(block), OSType { 'ticn' });
}

TEST(ItemDataTest, BlocksThatAreNoRecordAreRefused)
{
    // The element before the block passed below contains 'text', just where a record has its tag.
    // A call that went by the tag alone would take this array for a text record.
    UInt64 notARecord[4] = { 'text', 'text', 0, 0 };
    KyStringRef text = nullptr;
    // A null pointer and a foreign block get the same answer, 'null', in place of an error code.
    EXPECT_EQ(GetDataBrowserItemDataType(nullptr), OSType { 'null' });
    EXPECT_EQ(GetDataBrowserItemDataType(&notARecord[1]), OSType { 'null' });
    EXPECT_EQ(GetDataBrowserItemDataText(&notARecord[1], &text), errDataBrowserInvalidPropertyData);
    EXPECT_EQ(SetDataBrowserItemDataValue(nullptr, 1), errDataBrowserInvalidPropertyData);
    {
        BrowserTextData record;
        void* block = record;
        EXPECT_EQ(GetDataBrowserItemDataType(block), OSType { 'text' });
    }
    BrowserTextData later;
    EXPECT_EQ(GetDataBrowserItemDataType(&notARecord[1]), OSType { 'null' }) << "a dead record is no record";
}

TEST(ItemDataTest, EachCallAcceptsOnlyItsRecordTypes)
{
    BrowserTextData text;
    BrowserIconData icon;
    BrowserSInt32Data number;
    BrowserItemIDData id;
    BrowserBooleanData boolean;
    const RGBColor red { 0xFFFF, 0, 0 };
    // The block is a live record, but an icon record has no text, so it is refused with the same
    // error as a foreign block.
    EXPECT_EQ(SetDataBrowserItemDataText(icon, nullptr), errDataBrowserInvalidPropertyData);
    EXPECT_EQ(SetDataBrowserItemDataRGBColor(text, &red), errDataBrowserInvalidPropertyData);
    // The colour fits the icon record and not the text record above.
    EXPECT_EQ(SetDataBrowserItemDataRGBColor(icon, &red), noErr);
    RGBColor color {};
    EXPECT_EQ(GetDataBrowserItemDataRGBColor(icon, &color), noErr);
    EXPECT_EQ(color.red, 0xFFFF);

    EXPECT_EQ(SetDataBrowserItemDataValue(number, -7), noErr);
    SInt32 value = 0;
    EXPECT_EQ(GetDataBrowserItemDataValue(number, &value), errDataBrowserInvalidPropertyData)
        << "a number cannot be read back";
    // The value did arrive; the record's own accessor shows it where the public call refuses.
    EXPECT_EQ(number._SInt32(), -7);

    EXPECT_EQ(SetDataBrowserItemDataItemID(id, 42), noErr);
    DataBrowserItemID item = 0;
    EXPECT_EQ(GetDataBrowserItemDataItemID(id, &item), noErr);
    EXPECT_EQ(item, 42u);
    EXPECT_EQ(SetDataBrowserItemDataItemID(boolean, 42), errDataBrowserInvalidPropertyData);

    // Built with the value false and the property 9, so both later checks see something other than
    // a default.
    BrowserItemIsEditableData editable(false, 9);
    DataBrowserPropertyID property = 0;
    EXPECT_EQ(GetDataBrowserItemDataProperty(editable, &property), noErr);
    EXPECT_EQ(property, 9u);
    EXPECT_EQ(SetDataBrowserItemDataBooleanValue(editable, true), noErr);
    EXPECT_TRUE(editable._Boolean());
}

TEST(ItemDataTest, StringsAreHeldOnceAndGivenRetained)
{
    // Each string starts with a count of 1, the test's own reference, and the counts below build
    // on that.
    const KyStringRef first = KyStringCreateWithCString(nullptr, "first", kKyStringEncodingUTF8);
    const KyStringRef second = KyStringCreateWithCString(nullptr, "second", kKyStringEncodingUTF8);
    {
        BrowserIconAndTextData record;
        EXPECT_EQ(SetDataBrowserItemDataText(record, first), noErr);
        EXPECT_EQ(KyGetRetainCount(first), 2);
        // Replacing takes a reference to the new string and gives up the old one, so "first" falls
        // from 2 to 1.
        EXPECT_EQ(SetDataBrowserItemDataText(record, second), noErr);
        EXPECT_EQ(KyGetRetainCount(first), 1) << "the first is released once";
        EXPECT_EQ(KyGetRetainCount(second), 2);
        KyStringRef read = nullptr;
        EXPECT_EQ(GetDataBrowserItemDataText(record, &read), noErr);
        EXPECT_EQ(read, second);
        // Three holders: the test, the record and the reader. The release below and the end of the
        // record bring it back to 1.
        EXPECT_EQ(KyGetRetainCount(second), 3);
        KyRelease(read);
    }
    EXPECT_EQ(KyGetRetainCount(second), 1) << "the record gives its reference back";
    KyRelease(first);
    KyRelease(second);
}

TEST(ItemDataTest, AMenuReplacedIsReleased)
{
    MenuRef first = nullptr;
    MenuRef second = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &first), noErr);
    ASSERT_EQ(CreateNewMenu(2, 0, &second), noErr);
    {
        BrowserPopupMenuData record;
        EXPECT_EQ(SetDataBrowserItemDataMenu(record, first), noErr);
        EXPECT_EQ(GetMenuRetainCount(first), 2);
        EXPECT_EQ(SetDataBrowserItemDataMenu(record, second), noErr);
        EXPECT_EQ(GetMenuRetainCount(first), 1);
        MenuRef read = nullptr;
        EXPECT_EQ(GetDataBrowserItemDataMenu(record, &read), noErr);
        EXPECT_EQ(read, second);
        EXPECT_EQ(GetMenuRetainCount(second), 3);
        ReleaseMenu(read);

        // 70000 is beyond the 65535 that 16 bits can hold, so it is refused rather than cut down
        // to 4464.
        EXPECT_EQ(SetDataBrowserItemDataValue(record, 70000), kDataNotSupportedErr);
        EXPECT_EQ(SetDataBrowserItemDataValue(record, 3), noErr);
        SInt32 chosen = 0;
        EXPECT_EQ(GetDataBrowserItemDataValue(record, &chosen), noErr);
        EXPECT_EQ(chosen, 3);
    }
    EXPECT_EQ(GetMenuRetainCount(second), 1);
    ReleaseMenu(first);
    ReleaseMenu(second);
}

TEST(ItemDataTest, DrawStatesMayOnlyGoInactive)
{
    // State 1 and value 1: an active button that is checked.
    BrowserButtonDrawInfoData check(ThemeButtonDrawInfo { 1, 1, 0 });
    EXPECT_EQ(SetDataBrowserItemDataDrawState(check, 2), kDataNotSupportedErr);
    EXPECT_EQ(SetDataBrowserItemDataDrawState(check, 0), noErr);
    // The state is 0 by now, and even the state that it began with is refused.
    EXPECT_EQ(SetDataBrowserItemDataDrawState(check, 1), kDataNotSupportedErr);
    // Starts at 9 so that the 0 read below must have been written by the call.
    ThemeDrawState state = 9;
    EXPECT_EQ(GetDataBrowserItemDataDrawState(check, &state), noErr);
    EXPECT_EQ(state, 0u);
    Boolean checked = false;
    // The check mark comes from the value, which the change of state left alone.
    EXPECT_EQ(GetDataBrowserItemDataBooleanValue(check, &checked), noErr);
    EXPECT_TRUE(checked);
    BrowserSInt32Data number;
    // A number record has no draw state either, but the error is the one for a bad state, not for
    // a wrong record.
    EXPECT_EQ(SetDataBrowserItemDataDrawState(number, 3), kDataNotSupportedErr) << "the state is checked first";
}

TEST(ItemDataTest, DatesBeyondThirtyTwoBitsAreReadTruncated)
{
    BrowserDateTimeData date;
    EXPECT_TRUE(date._NoValue());
    // 4294967301, whose low 32 bits are 5.
    const LongDateTime big = (LongDateTime { 1 } << 32) + 5;
    EXPECT_EQ(SetDataBrowserItemDataLongDateTime(date, &big), noErr);
    EXPECT_FALSE(date._NoValue());
    UInt32 seconds = 0;
    // Truncation is reported through the result, yet the seconds are still filled in.
    EXPECT_EQ(GetDataBrowserItemDataDateTime(date, &seconds), kDataBrowserDateTimeTruncated);
    EXPECT_EQ(seconds, 5u);
    // Replaces the whole date, high word included; a sign carried up from the low word would make
    // it read back as -1.
    EXPECT_EQ(SetDataBrowserItemDataDateTime(date, 0xFFFFFFFFu), noErr);
    LongDateTime read = 0;
    EXPECT_EQ(GetDataBrowserItemDataLongDateTime(date, &read), noErr);
    EXPECT_EQ(read, LongDateTime { 0xFFFFFFFF }) << "the high word is 0, not a sign";
}
