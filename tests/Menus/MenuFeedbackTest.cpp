// How tracking ends: the chosen item's flash, the fade of the menus and how long each takes, and a cancel that
// comes while a slow menu is still being measured.
#include "Menus/TrackingFixture.h"

#include <Platform/Clock.h>

#include <functional>
#include <list>

namespace {

constexpr double kLongPress = 0.5;
constexpr double kTick = 1.0 / kTicksPerSecond;
constexpr double kFlash = 6 * kTick;
constexpr double kFade = 0.16;
/// Room for the steps that the loop takes around the flash and the fade.
constexpr double kSlack = 2 * kTick;

class MenuFeedbackTest : public TrackingFixture, public testing::WithParamInterface<Drawn> {
protected:
    MenuFeedbackTest()
        : TrackingFixture(GetParam())
    {
        fOnMenuEvent = [this](UInt32 inKind) {
            if (inKind == kEventMenuEndTracking)
                fEnded = SimulatedClockPeek();
        };
    }

    ~MenuFeedbackTest() override { SetMenuFlashCount(fFlashCount); }

    /// Runs an action at a time on the clock, from inside whatever loop is running then.
    void At(double inTime, std::function<void()> inAction)
    {
        SimulatedClockSchedule(
            inTime, [](void* inAction) { (*static_cast<std::function<void()>*>(inAction))(); },
            &fScheduled.emplace_back(std::move(inAction)));
    }

    /// Opens the File menu and rests on Save; the last step starts at the time returned through outStart.
    void OpenOnSave(double* outStart)
    {
        fDesk.Press(Title(fFile)).Wait(kLongPress);
        MoveToItem(fFile, kSave).Wait(kLongPress).Then([=] { *outStart = SimulatedClockPeek(); });
    }

    std::vector<UInt32> LookOfSave() const { return Desk::Pixels(Bounds(fFile, kSave)); }

    double fEnded = 0;
    const SInt16 fFlashCount = LMGetMenuFlash();

private:
    std::list<std::function<void()>> fScheduled;
};

INSTANTIATE_TEST_SUITE_P(Menus, MenuFeedbackTest, testing::Values(Drawn::kByView, Drawn::kByProcedure),
    [](const auto& inInfo) { return inInfo.param == Drawn::kByView ? "View" : "Procedure"; });

TEST_P(MenuFeedbackTest, ChoiceFlashesOnceAndTheMenusFadeUnlessTheFlashCountIsZero)
{
    const struct {
        const char* name;
        SInt16 flashCount;
        bool choose;
        double lasts;
    } cases[] = {
        { "choice", 3, true, kFlash + kFade },
        { "choice without flashes", 0, true, kFlash },
        { "escape", 3, false, kFade },
        { "escape without flashes", 0, false, 0 },
    };
    for (const auto& row : cases) {
        SetMenuFlashCount(row.flashCount);
        double start = 0;
        OpenOnSave(&start);
        std::vector<UInt32> hilited, off, on;
        fDesk.Then([&] {
            hilited = LookOfSave();
            // The next step, a release or a key, comes a step after this one.
            const double end = SimulatedClockPeek() + Desk::kStepTime;
            At(end + 1.5 * kTick, [&] { off = LookOfSave(); });
            At(end + 4.5 * kTick, [&] { on = LookOfSave(); });
        });
        if (row.choose)
            fDesk.Release();
        else
            fDesk.Key(kVirtualKeyEscape).Release();
        EXPECT_EQ(TrackBar(), row.choose ? Result(kFileID, kSave) : 0) << row.name;
        const double ended = fEnded - (start + 2 * Desk::kStepTime);
        EXPECT_NEAR(ended, row.lasts, kSlack) << row.name;
        if (row.choose) {
            EXPECT_TRUE(off != hilited) << row.name << ": the item goes dark first";
            EXPECT_TRUE(on == hilited) << row.name << ": and then lights again";
        }
    }
}

class MenuSlowMeasuringTest : public TrackingFixture { };

TEST_F(MenuSlowMeasuringTest, EscapeWhileTheMenuIsMeasuredEndsTrackingAsACancel)
{
    constexpr MenuItemIndex kCount = 100;
    constexpr double kMeasuringTime = 0.02;
    const MenuRef slow = Make("");
    for (MenuItemIndex item = 1; item <= kCount; ++item) {
        AppendMenuItemText(slow, Counted("Slow " + std::to_string(item)));
        ChangeMenuItemAttributes(slow, item, kMenuItemAttrCustomDraw, 0);
    }
    int measured = 0;
    const EventTypeSpec type { kEventClassMenu, kEventMenuMeasureItemHeight };
    const auto measure = [](EventHandlerCallRef, EventRef, void* ioCount) -> OSStatus {
        ++*static_cast<int*>(ioCount);
        DelaySeconds(kMeasuringTime);
        return eventNotHandledErr;
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(GetMenuEventTarget(slow), measure, 1, &type, &measured, &handler);
    const auto escapeAfter = [&](double inSeconds) {
        measured = 0;
        fLog.clear();
        const double before = SimulatedClockPeek();
        fDesk.Wait(inSeconds).Key(kVirtualKeyEscape);
        EXPECT_EQ(TrackPopUp(slow), 0);
        EXPECT_EQ(fReason, kPxMenuDismissedByUserCancel);
        return SimulatedClockPeek() - before;
    };
    // The measuring looks for a cancel at most every tenth of a second, and gives up at the first that it finds.
    EXPECT_LT(escapeAfter(0), kCount * kMeasuringTime / 2);
    EXPECT_GT(measured, 0);
    EXPECT_LT(measured, int(kCount) / 2);
    EXPECT_EQ(std::ranges::count(fLog, "closed 128"), 0);

    // Left alone the next time, every item is measured and the menu opens.
    escapeAfter(2 * kCount * kMeasuringTime);
    EXPECT_GE(measured, int(kCount));
    EXPECT_EQ(std::ranges::count(fLog, "closed 128"), 1);
    RemoveEventHandler(handler);
}

}
