// The debug dumps of a text object and its runs: what they say of the object's kind, options, controls and
// geometry, and one style per run.

#include "Dozazirudu/Document/DebugDumps.h"

#include "SampleImage.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace {

std::string Dumped(void (*inDump)(RUVObject), RUVObject inObject)
{
    testing::internal::CaptureStdout();
    inDump(inObject);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

bool Has(const std::string& inText, const char* inPart)
{
    return inText.find(inPart) != std::string::npos;
}

constexpr char kSeparator[] = "========================================\n";

/// The line that a dump ends with.
std::string LastLine(const std::string& inText)
{
    const size_t start = inText.size() < 2 ? 0 : inText.rfind('\n', inText.size() - 2);
    return start == std::string::npos ? inText : inText.substr(start + 1);
}

std::string Line(const char* inFormat, const void* inAddress)
{
    char line[128];
    std::snprintf(line, sizeof line, inFormat, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inAddress)));
    return line;
}

}

TEST(DebugDumpsTest, TheObjectDumpSaysWhatTheObjectIs)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    std::string dump = Dumped(ZOREDebug_DumpObject, object);
    EXPECT_TRUE(Has(dump, "Standalone ZORE object\n"));
    EXPECT_TRUE(Has(dump, "RUVFrameOptions passed to New/Create:\n"));
    EXPECT_FALSE(Has(dump, "Bit\n"));
    EXPECT_TRUE(Has(dump, "WordWrapState = kRUVAutoWrap\n"));
    EXPECT_TRUE(Has(dump, "No Vertical ScrollBar\n"));
    EXPECT_TRUE(Has(dump, "No Horizontal ScrollBar\n"));
    EXPECT_TRUE(Has(dump, "IOPrivileges = kRUVReadWrite\n"));
    RUVDeleteObject(object);

    ASSERT_EQ(RUVCreateObject(&frame, kRUVSystemClientMask | kRUVPxTextViewMask | kRUVReadOnlyMask, &object), noErr);
    dump = Dumped(ZOREDebug_DumpObject, object);
    EXPECT_TRUE(Has(dump, "Object embedded in a STF or EUT control\n"));
    EXPECT_FALSE(Has(dump, "Attached to WindowRef"));
    EXPECT_TRUE(Has(dump, "kRUVReadOnlyBit\n"));
    EXPECT_TRUE(Has(dump, "IOPrivileges = kRUVReadOnly\n"));
    EXPECT_TRUE(Has(dump, "NoUserIO = kRUVReadOnly\n"));
    RUVDeleteObject(object);
    EXPECT_EQ(Dumped(ZOREDebug_DumpObject, nullptr), "");
}

TEST(DebugDumpsTest, TheRunDumpListsEachRunWithItsStyle)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    ASSERT_EQ(RUVSetData(object, 'utxt', u"plain bold", 20, 0, kRUVEndOffset), noErr);
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    size.data.dataValue = static_cast<UInt32>(20 << 16);
    ASSERT_EQ(RUVSetTypeAttributes(object, 1, &size, 6, 10), noErr);
    const std::string dump = Dumped(ZOREDebug_DumpRuns, object);
    EXPECT_TRUE(Has(dump, "starts at: 0 has length: 6\n"));
    EXPECT_TRUE(Has(dump, "starts at: 6 has length: 4\n"));
    EXPECT_TRUE(Has(dump, "kRunaSizeTag = 20.000000\n"));
    RUVDeleteObject(object);
}

TEST(DebugDumpsTest, DumpsCloseTheirIndentsAndPrintAddressesWhole)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    const RUVControlTag tag = kRUVRefConTag;
    RUVControlData data {};
    data.pointerValue = reinterpret_cast<void*>(uintptr_t { 0x123456789ABC });
    ASSERT_EQ(RUVSetRUVObjectControls(object, false, 1, &tag, &data), noErr);

    const struct {
        void (*dump)(RUVObject);
        const char* header;
    } dumps[] = { { ZOREDebug_DumpObject, "Dumping info for RUVObject 0x%lX\n" },
        { ZOREDebug_DumpRuns, "Dumping runs for RUVObject 0x%lX\n" } };
    for (const auto& d : dumps) {
        const std::string dump = Dumped(d.dump, object);
        EXPECT_TRUE(Has(dump, Line(d.header, object).c_str())) << d.header;
        EXPECT_EQ(LastLine(dump), kSeparator) << d.header;
    }
    EXPECT_TRUE(Has(Dumped(ZOREDebug_DumpObject, object), "RefCon = 123456789abc\n"));
    RUVDeleteObject(object);
}

TEST(DebugDumpsTest, TheRunDumpShowsTheStyleOfAnEmbeddedObject)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    ASSERT_EQ(RUVSetData(object, 'utxt', u"ab", 4, 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetData(object, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    const std::string dump = Dumped(ZOREDebug_DumpRuns, object);
    const size_t image = dump.find("starts at: 2 has length: 1\n");
    ASSERT_NE(image, std::string::npos);
    const size_t opening = dump.find("==============\n", image);
    const size_t closing = dump.find("==============\n", opening + 1);
    ASSERT_NE(closing, std::string::npos);
    EXPECT_NE(dump.substr(opening, closing - opening).find(" = "), std::string::npos)
        << dump.substr(image, closing - image);
    RUVDeleteObject(object);
}
