// Dialogs made while memory runs short: a call that cannot make its dialog leaves no window behind, even when its
// disposal of the half-made dialog is short of memory too.

#include "Foundation/FailingAllocations.h"
#include "Support/ItemLists.h"
#include "Support/WindowList.h"

#include <gtest/gtest.h>

#include <Platform/Clock.h>
#include <Platform/Resources.h>
#include <Plexa/Plexa.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMostAllowed = 4000;
constexpr SInt16 kTemplateID = 910;
constexpr Rect kBounds { 100, 100, 300, 420 };
constexpr Rect kButton { 160, 230, 180, 300 }, kText { 10, 10, 30, 300 }, kField { 40, 10, 56, 300 };
const auto kInFront = reinterpret_cast<WindowRef>(-1);
/// Alert stages that show the alert every time, without a beep.
constexpr UInt16 kShownAtEveryStage = 0x4444;

const ItemListWriter kItems = ItemListWriter()
                                  .Add(kButtonItemKind, kButton, "OK")
                                  .Add(kStaticTextItemKind, kText, "Static")
                                  .Add(kEditTextItemKind, kField, "field");

/// The alert's filter: its first item is hit at once.
Boolean HitAtOnce(DialogRef, EventRecord*, DialogItemIndex* outItemHit)
{
    *outItemHit = 1;
    return true;
}

/// A dialog template and an alert template, shown at every stage, over the items.
void AddTemplates()
{
    static const std::vector<UInt8> sItems = kItems.Bytes();
    static const std::vector<UInt8> sDialog = BigEndianWriter()
                                                  .Write<Rect>(kBounds)
                                                  .Write<SInt16>(1)
                                                  .Write<UInt32>(0x01000000)
                                                  .Write<SInt32>(0)
                                                  .Write<SInt16>(kTemplateID)
                                                  .Write<UInt8>(0)
                                                  .Take();
    static const std::vector<UInt8> sAlert =
        BigEndianWriter().Write<Rect>(kBounds).Write<SInt16>(kTemplateID).Write<UInt16>(kShownAtEveryStage).Take();
    const auto add = [](ResType inType, SInt16 inID, const std::vector<UInt8>& inBytes) {
        const RMResourceEntry entry { inType, inID, nullptr, inBytes.data(), static_cast<Size>(inBytes.size()) };
        RMAddSystemResource(&entry);
    };
    add('DITL', kTemplateID, sItems);
    add('DLOG', kTemplateID, sDialog);
    add('ALRT', kTemplateID, sAlert);
}

DialogRef MakeFeatured(Handle inItems, UInt32 inFlags)
{
    return NewFeaturesDialog(nullptr, &kBounds, CountedString("D"), true, 1, kInFront, false, 0, inItems, inFlags);
}

/// A call that makes a dialog, swept on its own: each sweep is long under a sanitiser.
struct DialogMaker {
    /// Also the test's name.
    const char* name;
    /// Makes the dialog, from the items when it takes them: they become its own once it is made.
    std::function<DialogRef(Handle)> make;
    bool takesItems;
    /// Whether memory also stays short for it: an alert's disposal is a dialog's, and its sweep is the longest.
    bool whileShort = true;
};

const DialogMaker kMakers[] = {
    { "NewDialog",
        [](Handle inItems) {
            return NewDialog(nullptr, &kBounds, CountedString("D"), true, 1, kInFront, false, 0, inItems);
        },
        true },
    { "NewFeaturesDialogOfViews", [](Handle inItems) { return MakeFeatured(inItems, kDialogFlagsUseControlHierarchy); },
        true },
    { "NewFeaturesDialogOfATheme", [](Handle inItems) { return MakeFeatured(inItems, kDialogFlagsUseThemeBackground); },
        true },
    { "GetNewDialog", [](Handle) { return GetNewDialog(kTemplateID, nullptr, kInFront); }, false },
    { "Alert",
        [](Handle) {
            Alert(kTemplateID, HitAtOnce);
            return DialogRef {};
        },
        false, false },
};

/// A maker, and whether memory stays short while the half-made dialog is disposed of again, or runs short for a
/// moment.
struct Sweep {
    const DialogMaker* maker;
    FailingAllocations::Failures failures;
};

std::vector<Sweep> Sweeps()
{
    std::vector<Sweep> sweeps;
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne })
        for (const DialogMaker& maker : kMakers)
            if (failures == FailingAllocations::Failures::kOne || maker.whileShort)
                sweeps.push_back({ &maker, failures });
    return sweeps;
}

std::string SweepName(const testing::TestParamInfo<Sweep>& inInfo)
{
    const bool stays = inInfo.param.failures == FailingAllocations::Failures::kAll;
    return std::string(inInfo.param.maker->name) + (stays ? "WhileShort" : "ShortForAMoment");
}

}

class DialogCreationMemoryTest : public testing::TestWithParam<Sweep> { };

TEST_P(DialogCreationMemoryTest, ADialogThatCannotBeMadeLeavesNoWindow)
{
    const DialogMaker& maker = *GetParam().maker;
    FailingAllocations::LoadTheUnwinder();
    SimulatedClockStart(); // The alert's zooms do not wait.
    AddTemplates();
    SweepFailingAllocations(
        maker.name, kMostAllowed,
        [&](FailingRun& ioRun) {
            const int before = CountListedWindows();
            const Handle items = kItems.MakeHandle();
            const DialogRef dialog = ioRun.During([&] { return maker.make(items); });
            if (dialog == nullptr || !maker.takesItems)
                DisposeHandle(items);
            if (dialog != nullptr)
                DisposeDialog(dialog);
            const int after = CountListedWindows();
            EXPECT_EQ(after, before) << maker.name << " after " << ioRun.Allowed();
            return !ioRun.Refused() || after != before;
        },
        GetParam().failures);
}

INSTANTIATE_TEST_SUITE_P(Makers, DialogCreationMemoryTest, testing::ValuesIn(Sweeps()), SweepName);
