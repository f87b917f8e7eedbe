// Random input to the gallery, among handlers that dispose of what is being used. The sanitizers do the judging.
// PLEXA_MONKEY_STEPS and PLEXA_MONKEY_SEED make a longer or another run.

#include "Gallery/GalleryFixture.h"
#include "Parts.h"

#include <cstdio>
#include <random>

namespace {

int Setting(const char* inName, int inUsual)
{
    const char* value = std::getenv(inName);
    return value != nullptr ? std::atoi(value) : inUsual;
}

class MonkeyTest : public GalleryTest, public testing::WithParamInterface<int> {
protected:
    static constexpr Rect kVictimBounds = Box(500, 300, 320, 220);
    /// Where the victim's views are, so that they are often hit.
    static constexpr Rect kVictimViews = Box(510, 310, 300, 165);

    ~MonkeyTest() override { DisposeOfVictim(); }

    /// Random input reaches reports that a person's tour does not (a key event without characters among them), so
    /// here only crashes, hangs and whether the gallery still works count.
    void TearDown() override { }

    int Below(int inLimit) { return static_cast<int>(fRandom() % inLimit); }

    DwPoint Spot()
    {
        const Rect areas[] = { Box(0, 0, 1280, 800), Box(120, 86, 760, 544), kVictimBounds, kVictimViews,
            Box(60, 0, 420, 22), Box(60, 0, 420, 240), fVictimMenuTitle };
        const Rect& area = areas[Below(std::size(areas))];
        return { float(area.left + Below(area.right - area.left)), float(area.top + Below(area.bottom - area.top)) };
    }

    void AddStep()
    {
        constexpr DwSEventFlags kModifiers[] = { 0, 0, kDwSFlagCommand, kDwSFlagCommand, kDwSFlagShift, kDwSFlagOption,
            kDwSFlagControl };
        constexpr int kKeyCodes = 127;
        switch (Below(12)) {
        case 0: fDesk.Click(Spot(), Desk::kRight); break;
        case 1: fDesk.DoubleClick(Spot()); break;
        case 2:
        case 3: fDesk.Drag(Spot(), Spot()); break;
        case 4:
        case 5: fDesk.Key(UInt16(Below(kKeyCodes)), kModifiers[Below(std::size(kModifiers))]); break;
        case 6: fDesk.MoveTo(Spot()).Scroll(Below(7) - 3).Wait(Below(4) * 0.2); break;
        case 7: fDesk.Key(Below(2) ? kVirtualKeyEscape : kVirtualKeyReturn); break;
        default: fDesk.Click(Spot());
        }
    }

    /// What the handlers have disposed of in mid-event.
    struct Disposals {
        int views = 0;
        int windows = 0;
        int menus = 0;
        int menusWhileOpen = 0; ///< In the menu's own event, as it opens or tracks.
    };

    void DisposeOfVictim(Disposals* ioCount = nullptr)
    {
        Disposals ignored;
        Disposals& count = ioCount != nullptr ? *ioCount : ignored;
        if (const WindowRef window = std::exchange(fVictim, nullptr)) {
            DisposeWindow(window);
            ++count.windows;
        }
        if (const MenuRef menu = std::exchange(fMenu, nullptr)) {
            DeleteMenu(GetMenuID(menu));
            ReleaseMenu(menu);
            ++count.menus;
        }
    }

    /// One of the victim's views, if it has any left.
    PxViewRef AnyVictimView()
    {
        UInt16 count = 0;
        if (fVictim == nullptr || CountSubControls(ContentOf(fVictim), &count) != noErr || count == 0)
            return nullptr;
        PxViewRef view = nullptr;
        GetIndexedSubControl(ContentOf(fVictim), UInt16(1 + Below(count)), &view);
        return view;
    }

    /// Now and then disposes of the view that an event is about, or of one of the victim's views, or of the whole
    /// victim window and its menu.
    static bool Sabotage(EventRef inEvent, MonkeyTest* inTest)
    {
        PxViewRef view = nullptr;
        GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof(view), nullptr, &view);
        if (inTest->Below(2) != 0)
            return false;
        Disposals& count = inTest->fDisposals;
        // A menu's events come often, and its disposal takes the window with it: let views have their turn.
        if (GetEventClass(inEvent) == kEventClassMenu) {
            if (inTest->Below(4) != 0)
                return false;
            count.menusWhileOpen += inTest->fMenu != nullptr;
            inTest->DisposeOfVictim(&count);
            return false;
        }
        if (view == nullptr)
            view = inTest->AnyVictimView();
        if (view != nullptr && inTest->Below(3) != 0) {
            DisposeControl(view);
            ++count.views;
        } else {
            inTest->DisposeOfVictim(&count);
        }
        return false;
    }

    void MakeVictim()
    {
        DisposeOfVictim();
        fVictim = MakeWindow(
            kDocumentWindowClass, kWindowStandardDocumentAttributes, kVictimBounds, KYSTR("Victim"), Below(3) != 0);
        const PxViewRef content = ContentOf(fVictim);
        const PxViewRef views[] = {
            AddButton(content, Box(10, 10, 300, 40), KYSTR("Button")),
            Add(content, Box(10, 60, 300, 40), CreateCheckBoxControl, KYSTR("Check box"), 0, true),
            Add(content, Box(10, 110, 300, 30), CreateSliderControl, 50, 0, 100, kControlSliderDoesNotPoint, 0, true,
                [](ControlRef, ControlPartCode) {}),
            Add(content, Box(10, 160, 300, 15), CreateScrollBarControl, 50, 0, 100, 200, false, nullptr),
        };
        for (const PxViewRef view : views) {
            if (view == nullptr)
                continue;
            for (const UInt32 kind : { UInt32(kEventControlHit), UInt32(kEventControlValueFieldChanged),
                     UInt32(kEventControlHiliteChanged) })
                Listen<MonkeyTest*, Sabotage>(GetControlEventTarget(view), { kEventClassControl, kind }, this);
        }
        for (const UInt32 kind : { kEventWindowBoundsChanged, kEventWindowDeactivated })
            Listen<MonkeyTest*, Sabotage>(GetWindowEventTarget(fVictim), { kEventClassWindow, kind }, this);
        ShowWindow(fVictim);
        SelectWindow(fVictim);

        fMenu = MakeMenu(KYSTR("Victim"), { { KYSTR("One"), 'one ' }, { KYSTR("Two"), 'two ' } });
        for (const UInt32 kind : { kEventMenuOpening, kEventMenuTargetItem })
            Listen<MonkeyTest*, Sabotage>(GetMenuEventTarget(fMenu), { kEventClassMenu, kind }, this);
        InsertMenu(fMenu, 0);
        GetMenuTitleRect(GetMenuID(fMenu), &fVictimMenuTitle);
    }

    std::mt19937 fRandom { static_cast<unsigned>(Setting("PLEXA_MONKEY_SEED", 0) + GetParam()) };
    WindowRef fVictim = nullptr;
    MenuRef fMenu = nullptr;
    Rect fVictimMenuTitle {};
    Disposals fDisposals;
};

TEST_P(MonkeyTest, GalleryStillWorksAfterRandomInput)
{
    constexpr int kStepsPerRound = 25;
    const auto refuse = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; };
    const EventTypeSpec quit { kEventClassApplication, kEventAppQuit };
    EventHandlerRef staying = nullptr;

    for (int done = 0; done < Setting("PLEXA_MONKEY_STEPS", 400); done += kStepsPerRound) {
        MakeVictim();
        fDesk.SwitchBack().Then(
            [&] { InstallEventHandler(GetApplicationEventTarget(), refuse, 1, &quit, nullptr, &staying); });
        for (int step = 0; step < kStepsPerRound; ++step)
            AddStep();
        fDesk.Key(kVirtualKeyEscape).Key(kVirtualKeyEscape).Wait(1).Then([&] { RemoveEventHandler(staying); }).Run();
    }

    DisposeOfVictim();
    std::printf("Disposed of in mid-event: %d views, %d windows, %d menus (%d while open)\n", fDisposals.views,
        fDisposals.windows, fDisposals.menus, fDisposals.menusWhileOpen);
    // The input is random enough that one kind may be missed in a short run, but not all of them.
    EXPECT_GT(fDisposals.views + fDisposals.windows + fDisposals.menusWhileOpen, 0);
    for (int page = 1; page <= kPageCount; ++page) {
        fGallery.Perform(kShowPage + page);
        EXPECT_EQ(GetControl32BitValue(fGallery.View(kPageChooserView)), page);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, testing::Values(1, 2, 3));

}
