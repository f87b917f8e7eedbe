// The lists of importable file types when memory runs out while they are made.

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Platform/Components.h>

namespace {

ComponentResult Nothing(ComponentParameters*, Handle)
{
    return noErr;
}

using TypeList = OSStatus (*)(UInt32**, UInt32*);

}

// Each list is made once for the process, so the test runs where no other test has asked for one yet.
TEST(ImportTypesMemoryTest, AListThatCannotBeMadeAnswersMemFullAndIsMadeOnTheNextRequest)
{
    if (RanInFreshProcess())
        return;
    const struct {
        TypeList list;
        ComponentDescription importer;
        const char* text;
    } cases[] = {
        { FindAllGIComponents, { 'grip', 'PNGf', 'appl', 0, 0 }, "Plexa: gAcceptedFlavorTypes != nil" },
        { FindAllSoundComponents, { 'eat ', 'WAVE', 'soun', 0, 0 }, "Plexa: gSupportedSoundTypes != nil" },
    };
    for (const auto& c : cases) {
        ASSERT_NE(RegisterComponent(&c.importer, Nothing, 0, nullptr, nullptr, nullptr), nullptr);
        UInt32 stale = 0;
        UInt32* types = &stale;
        UInt32 count = 7;
        {
            const FailingAllocations failing;
            EXPECT_EQ(c.list(&types, &count), memFullErr) << c.text;
            EXPECT_STREQ(failing.LastLabel(), "EXIT_NO_MEMORY") << c.text;
            EXPECT_STREQ(failing.LastText(), c.text);
        }
        EXPECT_EQ(types, nullptr) << c.text;
        EXPECT_EQ(count, 0u) << c.text;

        ASSERT_EQ(c.list(&types, &count), noErr) << c.text;
        const std::vector<UInt32> listed(types, types + count);
        EXPECT_NE(std::ranges::find(listed, c.importer.componentSubType), listed.end()) << c.text;
    }
}
