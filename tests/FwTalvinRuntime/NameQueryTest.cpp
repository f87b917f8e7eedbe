// The names that a design file gives the design tool's simulator: its top-level objects, windows and main menu.

#include "DesignFileFixture.h"
#include "Foundation/FailingAllocations.h"
#include "Support/ReportLog.h"

#include <algorithm>

using NameQueryTest = DesignFileFixture;

namespace {

/// A window and a menu that the file's owner holds, and a view that the window holds. Each object is written in full
/// where the file's owner reads it first, its list of all objects, and referred to afterwards.
const std::string kObjects = R"(<array name="allObjects" count="3">
      <object class="FwTalvinWindow" id="w"><string name="windowRect">10 10 50 50</string></object>
      <object class="FwTalvinMenu" id="m"/><object class="FwTalvinUserPane" id="s"/></array>
    <object name="rootObject" class="BzCustomObject" id="o"/>
    <array name="allParents" count="3"><reference idRef="o"/><reference idRef="o"/><reference idRef="w"/></array>
    <dictionary name="nameTable" count="3"><string>Main</string><reference idRef="w"/>
      <string>Bar</string><reference idRef="m"/><string>Inner</string><reference idRef="s"/></dictionary>)";

std::vector<std::string> Sorted(KyArrayRef inNames)
{
    std::vector<std::string> names;
    for (const KyTypeRef name : ValuesOfArray(inNames))
        names.push_back(ToStdString(KyCast<KyStringRef>(name)));
    std::ranges::sort(names);
    return names;
}

}

TEST_F(NameQueryTest, TheSimulatorLearnsTheObjectsThatTheOwnerHolds)
{
    const FwBrevRef brev = OpenFile(kObjects, true);
    const auto all = Adopted(GetTopLevelObjectsFromBrevRef(brev));
    EXPECT_EQ(Sorted(all), (std::vector<std::string> { "Bar", "Main" }));
    const auto windows = Adopted(GetWindowNamesFromBrevRef(brev));
    EXPECT_EQ(Sorted(windows), (std::vector<std::string> { "Main" }));
    const auto menu = Adopted(GetMainMenuNameFromBrevRef(brev));
    EXPECT_EQ(ToStdString(menu), "Bar");
}

TEST_F(NameQueryTest, AnApplicationIsToldThatTheNamesAreTheSimulatorsOnly)
{
    const FwBrevRef brev = OpenFile(kObjects, false);
    const ReportLog log;
    EXPECT_EQ(GetTopLevelObjectsFromBrevRef(brev), nullptr);
    EXPECT_EQ(GetWindowNamesFromBrevRef(brev), nullptr);
    EXPECT_EQ(GetMainMenuNameFromBrevRef(brev), nullptr);
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].message, "GetTopLevelObjectsFromBrevRef not available outside of simulator");
}

TEST_F(NameQueryTest, TopLevelNamesThatMemoryCutsShortAreNone)
{
    const FwBrevRef brev = OpenFile(kObjects, true);
    Adopted(GetTopLevelObjectsFromBrevRef(brev));
    constexpr std::size_t kMostAllocations = 64;
    SweepFailingAllocations("the top-level names", kMostAllocations, [&](FailingRun& ioRun) {
        const auto all = Adopted(ioRun.During([&] { return GetTopLevelObjectsFromBrevRef(brev); }));
        if (all != nullptr) {
            EXPECT_EQ(Sorted(all), (std::vector<std::string> { "Bar", "Main" })) << "after " << ioRun.Allowed();
        }
    });
}
