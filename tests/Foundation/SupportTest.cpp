// The helpers that all of the library shares.

#include "Support/ByteStream.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

OSStatus RequirePositive(int inValue)
{
    // A failed condition leaves the function here with paramErr. The condition's own text goes
    // into the report, so renaming inValue changes what the test below expects.
    PX_REQUIRE(inValue > 0, "NotPositive", paramErr);
    return noErr;
}

// Starts at one for the object itself and never deletes itself, so it can live on the stack and be
// read once its references are gone.
struct Counted {
    void Retain() { ++count; }
    void Release() { --count; }
    int count = 1;
};

}

TEST(ReportTest, AFailedRequirementIsReportedWithItsPlaceAndReturned)
{
    const ReportLog log;
    EXPECT_EQ(RequirePositive(1), noErr);
    EXPECT_EQ(RequirePositive(0), paramErr);

    // Only the call with 0 reports. The size is asserted because front() on an empty list is
    // undefined.
    ASSERT_EQ(log.Reports().size(), 1u);
    const auto& report = log.Reports().front();
    EXPECT_EQ(report.text, "Plexa: inValue > 0");
    EXPECT_EQ(report.label, "NotPositive");
    EXPECT_EQ(report.file, "tests/Foundation/SupportTest.cpp");
    EXPECT_EQ(report.status, paramErr);
}

TEST(RefTest, EveryCopyHoldsOneReference)
{
    Counted object;
    {
        Ref<Counted> first = Retained(&object);
        const Ref<Counted> second = first;
        // Assigning the same object again takes the count from 3 to 4, then back to 3 as the old
        // reference goes.
        first = Retained(first.Get());
        EXPECT_EQ(object.count, 3);
    }
    EXPECT_EQ(object.count, 1);
}

TEST(NumericTest, CoordinatesSaturateToThirtyTwoBitsThenWrap)
{
    const struct {
        double value;
        // Fractions are cut toward zero. 32768 fits 32 bits and its low 16 bits read as -32768;
        // 1e30 stops at 0x7FFFFFFF, whose low half is -1, and -1e30 at 0x80000000, whose low half
        // is 0.
        SInt16 coordinate;
    } cases[] = { { -3.9, -3 }, { 32768, -32768 }, { 65535, -1 }, { 1e30, -1 }, { -1e30, 0 }, { NAN, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(ToCoordinate(c.value), c.coordinate) << c.value;
}

TEST(ByteStreamTest, AReadPastTheEndFailsTheReaderForGood)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(-2).Write<Rect>({ 1, 2, 3, 4 }).Write<UInt8>(9);
    // -2 is 0xFFFE, and its low byte comes second.
    EXPECT_EQ(writer.Bytes()[1], 0xFE);

    BigEndianReader reader(writer.Bytes());
    EXPECT_EQ(reader.Read<SInt16>(), -2);
    EXPECT_EQ(reader.Read<Rect>().bottom, 3);
    EXPECT_TRUE(reader.Ok());
    // Ten of the eleven bytes are read, so one is left where two are needed.
    EXPECT_EQ(reader.Read<UInt16>(), 0);
    // The 9 left over would fit, but the earlier failure sticks.
    EXPECT_EQ(reader.Read<UInt8>(), 0);
    EXPECT_FALSE(reader.Ok());
}

TEST(KeptOnceFoundTest, NothingFoundIsLookedForAgainAndSomethingFoundIsKept)
{
    int object = 0;
    std::atomic<int*> kept { nullptr };
    int lookups = 0;
    const auto lookup = [&]() -> int* { return ++lookups == 1 ? nullptr : &object; };

    EXPECT_EQ(KeptOnceFound(kept, lookup), nullptr);
    EXPECT_EQ(KeptOnceFound(kept, lookup), &object);
    EXPECT_EQ(KeptOnceFound(kept, lookup), &object);
    EXPECT_EQ(lookups, 2);
}

TEST(KeptOnceFoundTest, WhatALaterMakingMadeIsDisposedOfForWhatTheEarlierKept)
{
    int earlier = 0;
    int later = 0;
    std::atomic<int*> kept { nullptr };
    std::vector<int*> disposed;
    // Storing from inside the maker stands for another thread that wins the race, without needing
    // one.
    const auto makeWhileAnotherKeeps = [&] {
        kept.store(&earlier);
        return &later;
    };

    EXPECT_EQ(KeptOnceFound(kept, makeWhileAnotherKeeps, [&](int* inMade) { disposed.push_back(inMade); }), &earlier);
    EXPECT_EQ(disposed, std::vector<int*> { &later });
    EXPECT_EQ(kept.load(), &earlier);

    // Without this reset the kept pointer would be returned and the maker never run.
    kept.store(nullptr);
    EXPECT_EQ(KeptOnceFound(kept, makeWhileAnotherKeeps), &earlier)
        << "a lookup without a disposer keeps nothing it lost";
}
