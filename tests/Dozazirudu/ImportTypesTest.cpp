// The file types of the installed importers, listed once for the process.

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <Platform/Components.h>

namespace {

// The entry point of each component registered here. It answers noErr whatever it is asked and
// reads neither argument, which is enough for tests that look only at descriptions.
ComponentResult Nothing(ComponentParameters*, Handle)
{
    return noErr;
}

Component Register(OSType inType, OSType inSubType, OSType inManufacturer, UInt32 inFlags = 0)
{
    const ComponentDescription description { inType, inSubType, inManufacturer, inFlags, 0 };
    return RegisterComponent(&description, Nothing, 0, nullptr, nullptr, nullptr);
}

}

// Each list is made on its first use in the process, so each test runs where no other test has asked for it yet.

TEST(ImportTypesTest, GraphicsImportersGiveTheirTypesAndJPEGOnceForTheProcess)
{
    if (RanInFreshProcess())
        return;
    Register('grip', 'PNGf', 'appl');
    Register('grip', 'TIFF', 'appl');
    // Apart from its subtype, only the flags word sets this one apart from the two above, and the
    // list has to leave it out.
    Register('grip', 'HIDE', 'appl', 0x1000);
    UInt32* types = nullptr;
    UInt32 count = 0;
    ASSERT_EQ(FindAllGIComponents(&types, &count), noErr);
    const std::vector<UInt32> listed(types, types + count);
    EXPECT_NE(std::ranges::find(listed, 'PNGf'), listed.end());
    EXPECT_NE(std::ranges::find(listed, 'TIFF'), listed.end());
    EXPECT_EQ(std::ranges::find(listed, 'HIDE'), listed.end());
    // No test registers 'JPG ', so the lookup adds it by itself, after the types of the components
    // found.
    EXPECT_EQ(listed.back(), 'JPG ');

    // Registered once the list exists. The same pointer coming back shows that the list was kept
    // and not built again.
    Register('grip', 'LATE', 'appl');
    UInt32* again = nullptr;
    ASSERT_EQ(FindAllGIComponents(&again, &count), noErr);
    EXPECT_EQ(again, types);
}

TEST(ImportTypesTest, TheMediaLibrarysImportersAreInstalledOnceAsTheListIsMade)
{
    if (RanInFreshProcess())
        return;
    UInt32* types = nullptr;
    UInt32 count = 0;
    ASSERT_EQ(FindAllGIComponents(&types, &count), noErr);
    const std::vector<UInt32> listed(types, types + count);
    for (const OSType decoded : { 'PNGf', 'PICT' }) {
        EXPECT_EQ(std::ranges::count(listed, decoded), 1);
        // A zero manufacturer and zero flags match anything in a component search, so a second
        // importer of the type from elsewhere would make the count 2.
        const ComponentDescription importer { 'grip', decoded, 0, 0, 0 };
        EXPECT_EQ(CountComponents(&importer), 1);
    }
    EXPECT_EQ(listed.back(), 'JPG ');
}

TEST(ImportTypesTest, SoundTypesComeFromMovieImportersOfSound)
{
    if (RanInFreshProcess())
        return;
    Register('eat ', 'WAVE', 'soun');
    // The type is again 'eat ', so the manufacturer field alone decides that this one is no sound
    // type.
    Register('eat ', 'MPEG', 'vide');
    UInt32* types = nullptr;
    UInt32 count = 0;
    ASSERT_EQ(FindAllSoundComponents(&types, &count), noErr);
    const std::vector<UInt32> listed(types, types + count);
    EXPECT_NE(std::ranges::find(listed, 'WAVE'), listed.end());
    EXPECT_EQ(std::ranges::find(listed, 'MPEG'), listed.end());
}
