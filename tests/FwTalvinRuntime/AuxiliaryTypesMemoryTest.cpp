// The texts that a design tool shows for the value types of control properties, asked for first while memory runs
// short.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"

#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

TEST(AuxiliaryTypesMemoryTest, AFirstCallThatMemoryCutsShortLeavesEveryRowsTextForTheNext)
{
    // The texts are made once for the process, by its first call.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    constexpr UInt32 kTypeCount = 11;
    const struct {
        const char* name;
        KyStringRef (*call)(UInt32);
        const char* firstRow;
        const char* lastRow;
    } calls[] = {
        { "the formats", FwTalvinControlGetFormatForAuxiliaryDataType, "UniCode character string",
            "float x, y, w, h (ex: 35.0, 74.0, 300.0, 90.0)" },
        { "the defaults", FwTalvinControlGetDefaultValueForAuxiliaryDataType, "unicodeString", "0.0, 0.0, 0.0, 0.0" },
    };
    for (const auto& c : calls) {
        constexpr std::size_t kMostAllocations = 200;
        SweepFailingAllocations(c.name, kMostAllocations, [&](FailingRun& inRun) {
            const KyStringRef text = inRun.During([&] { return c.call(kTypeCount - 1); });
            if (text != nullptr) {
                EXPECT_EQ(ToStdString(text), c.lastRow) << c.name << " after " << inRun.Allowed() << " allocations";
            }
        });
        EXPECT_EQ(ToStdString(c.call(0)), c.firstRow) << c.name;
        for (UInt32 row = 1; row < kTypeCount - 1; ++row)
            EXPECT_FALSE(ToStdString(c.call(row)).empty()) << c.name << " of row " << row;
        EXPECT_EQ(ToStdString(c.call(kTypeCount - 1)), c.lastRow) << c.name;
    }
}
