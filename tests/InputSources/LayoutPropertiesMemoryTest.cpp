// A keyboard layout's properties asked while memory runs short: a property that memory was too short to make is made
// at the next request, never kept as nothing.

#include "Foundation/FailingAllocations.h"
#include "LayoutFiles.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr ResID kFirstID = 600;
/// More layouts than the sweeps ask for: each run asks a layout that has not been asked before.
constexpr std::size_t kLayouts = 300;

}

TEST(LayoutPropertiesMemoryTest, APropertyThatMemoryIsTooShortToMakeIsMadeAtTheNextRequest)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    for (std::size_t i = 0; i < kLayouts; ++i)
        InstallLayoutCopy(
            "copy" + std::to_string(i) + ".rsrc", ResID(kFirstID + i), ("Copy " + std::to_string(i)).c_str());
    TSMUnrestrictInputSourceAccess();
    std::size_t next = 0;
    const auto unasked = [&] { return Adopted(TSMCreateInputSourceForKeyboardLayoutID(SInt32(kFirstID + next++))); };
    const struct {
        KyStringRef tag;
        std::function<bool(KyTypeRef)> made;
    } cases[] = {
        { kTSMInputSourcePropertyIcon,
            [](KyTypeRef inValue) { return NumberValue<SInt64>(inValue).value_or(0) != 0; } },
        { kTSMInputSourcePropertyLocalizedName,
            [](KyTypeRef inValue) {
                const auto name = KyCast<KyStringRef>(inValue);
                return name != nullptr && ToStdString(name).starts_with("Copy ");
            } },
        { kTSMInputSourcePropertyScriptCode,
            [](KyTypeRef inValue) { return NumberValue<SInt32>(inValue).value_or(-1) == 0; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToStdString(c.tag));
        SweepFailingAllocations(
            "a property", kLayouts,
            [&](FailingRun& inRun) {
                const auto source = unasked();
                ASSERT_NE(source, nullptr);
                inRun.During([&] { return TSMGetInputSourceProperty(source, c.tag); });
                EXPECT_TRUE(c.made(TSMGetInputSourceProperty(source, c.tag))) << "after " << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
    }
}
