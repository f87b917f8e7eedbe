// The debug dumps of a text object and its runs: what they say of the object's kind, options, controls and
// geometry, and one style per run.

#include "Dozazirudu/Document/DebugDumps.h"

#include "TextObjectFixture.h"

#include <gtest/gtest.h>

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
