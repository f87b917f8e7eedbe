// The test driver.

#include "Support/Desk.h"
#include "Support/Footprint.h"

#include <Platform/Clock.h>
#include <Platform/Displays.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSInjection.h>
#include <Platform/KyRunLoop.h>
#include <Plexa/Application.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

using namespace std::string_view_literals;

/// How long the application may go on after the script has ended, in simulated seconds.
constexpr double kPatience = 120;
constexpr int kMostStalls = 5;
constexpr int kMostQuits = 100;

/// What each key code types, plain and shifted.
constexpr std::string_view kPlainKeys = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\nlj'k;\\,/nm.\t `"sv;
constexpr std::string_view kShiftedKeys = "ASDFHGZXCV\0BQWERYT!@#$^%+(&_*)}OU{IP\nLJ\"K:|<?NM>\t ~"sv;

void SavePicture(const testing::TestInfo& inTest)
{
    std::string name = std::string("plexa-") + inTest.test_suite_name() + "." + inTest.name() + ".png";
    std::ranges::replace(name, '/', '-');
    const std::string path = std::filesystem::temp_directory_path() / name;
    if (DwSWriteScreenToPNG(path.c_str()) == kDwSErrorSuccess)
        std::printf("The screen is in %s\n", path.c_str());
}

/// Ends a test that cannot end by itself.
[[noreturn]] void GiveUp(const char* inReason)
{
    // The test may have made allocations fail: the report must still be made.
    const footprint_detail::UngatedAllocations ungated;
    ADD_FAILURE() << inReason;
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
}

/// Takes the picture at the first failure, while the test's windows are still there.
class Photographer : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& inResult) override
    {
        if (inResult.failed() && fTest != nullptr)
            SavePicture(*std::exchange(fTest, nullptr));
    }
    void OnTestEnd(const testing::TestInfo&) override { fTest = nullptr; }

    const testing::TestInfo* fTest = testing::UnitTest::GetInstance()->current_test_info();
};

}

Desk::Desk(Loop inLoop)
    : fLoop(inLoop)
{
    testing::UnitTest::GetInstance()->listeners().Append(new Photographer);
    if (!SimulatedClockIsRunning())
        SimulatedClockStart();
    SimulatedClockSetStallHandler(
        [](void* inDesk) -> Boolean { return static_cast<Desk*>(inDesk)->Stalled(); }, this, kPatience);
    // Asking for the display starts the server, whose source keeps the run loop from finishing.
    fScreen = DwDisplayBounds(DwMainDisplayID()).size;
}

Desk::~Desk()
{
    if (fAway)
        SwitchBack();
    if (fResized)
        ResizeScreen(int(fScreen.width), int(fScreen.height));
    // Modifiers still held would be held for the next test's desk too.
    Hold(0);
    if (!fSteps.empty())
        Run();
    SimulatedClockCancelActions();
    SimulatedClockSetStallHandler(nullptr, nullptr, kPatience);
}

Desk& Desk::Add(std::function<void()> inAction, bool inIsTheTests)
{
    fSteps.push_back({ kStepTime + std::exchange(fPause, 0), std::move(inAction), inIsTheTests });
    return *this;
}

Desk& Desk::MoveTo(Spot inSpot)
{
    return Add([=] { DwSInjectMouseMove(inSpot.where); });
}

Desk& Desk::Press(Spot inSpot, Button inButton, int inClickCount)
{
    return Add([=] {
        DwSInjectMouseMove(inSpot.where);
        DwSInjectMouseButton(inButton, true, inClickCount);
    });
}

Desk& Desk::Release(Button inButton)
{
    return Add([=] { DwSInjectMouseButton(inButton, false, 0); });
}

Desk& Desk::ReleaseAt(Spot inSpot, Button inButton)
{
    return Add([=] {
        DwSInjectMouseMove(inSpot.where);
        DwSInjectMouseButton(inButton, false, 0);
    });
}

Desk& Desk::Drag(Spot inFrom, Spot inTo)
{
    const DwPoint middle { std::floor((inFrom.where.x + inTo.where.x) / 2),
        std::floor((inFrom.where.y + inTo.where.y) / 2) };
    return Press(inFrom).MoveTo(middle).MoveTo(inTo).Release();
}

Desk& Desk::Scroll(int inUp, int inLeft)
{
    return Add([=] { DwSInjectScroll(inUp, inLeft, false); });
}

Desk& Desk::ScrollPixels(int inUp, int inLeft)
{
    return Add([=] { DwSInjectScroll(inUp, inLeft, true); });
}

Desk& Desk::Hold(DwSEventFlags inModifiers)
{
    if (std::exchange(fModifiers, inModifiers) == inModifiers)
        return *this;
    return Add([=] { DwSInjectModifiers(inModifiers); });
}

Desk& Desk::KeyDown(UInt16 inKeyCode)
{
    return Add([=] { DwPostKeyboardEvent(0, inKeyCode, true); });
}

Desk& Desk::KeyUp(UInt16 inKeyCode)
{
    return Add([=] { DwPostKeyboardEvent(0, inKeyCode, false); });
}

Desk& Desk::Key(UInt16 inKeyCode, DwSEventFlags inModifiers)
{
    const DwSEventFlags held = fModifiers;
    return Hold(held | inModifiers).KeyDown(inKeyCode).KeyUp(inKeyCode).Hold(held);
}

Desk& Desk::Type(std::string_view inText)
{
    for (const char character : inText) {
        if (const size_t plain = kPlainKeys.find(character); plain != kPlainKeys.npos)
            Key(UInt16(plain));
        else if (const size_t shifted = kShiftedKeys.find(character); shifted != kShiftedKeys.npos)
            Key(UInt16(shifted), kDwSFlagShift);
        else
            ADD_FAILURE() << "No key types character " << int(character);
    }
    return *this;
}

Desk& Desk::SwitchAway()
{
    fModifiers = 0;
    return Add([this] { fAway = true, DwSInjectFocus(false); });
}

Desk& Desk::SwitchBack()
{
    return Add([this] { fAway = false, DwSInjectFocus(true); });
}

Desk& Desk::ResizeScreen(int inWidth, int inHeight)
{
    return Add([=, this] {
        fResized = true;
        EXPECT_EQ(DwSInjectDisplaySize(inWidth, inHeight), kDwSErrorSuccess);
    });
}

Desk& Desk::Wait(double inSeconds)
{
    fPause += inSeconds;
    return *this;
}

Desk& Desk::Then(std::function<void()> inAction)
{
    return Add(
        [action = std::move(inAction)] {
            action();
            // Another pass of the loop flushes whatever the action has changed.
            KyRunLoopWakeUp(KyRunLoopGetMain());
        },
        true);
}

void Desk::Start()
{
    if (fIsPlaying || fSteps.empty())
        return;
    fIsPlaying = true;
    SimulatedClockSchedule(
        SimulatedClockPeek() + fSteps.front().delay, [](void* inDesk) { static_cast<Desk*>(inDesk)->PlayStep(); },
        this);
}

void Desk::PlayStep()
{
    const Step step = std::move(fSteps.front());
    fSteps.pop_front();
    // The person at the desk and the server that takes their input are not the application: allocations that the
    // test makes fail there must not fail here, or a step would be lost and the application left waiting for it.
    std::optional<footprint_detail::UngatedAllocations> ungated(std::in_place);
    // The next step is scheduled first, since this one may block until that has happened.
    fIsPlaying = false;
    Start();
    if (step.isTheTests)
        ungated.reset();
    step.action();
}

void Desk::Run()
{
    bool isOver = false;
    {
        const footprint_detail::UngatedAllocations ungated;
        Add([&] {
            isOver = true;
            StopLoop();
        });
        Start();
    }
    for (int quits = 0; RunLoop(), !isOver; fDidQuit = true) {
        if (++quits > kMostQuits)
            GiveUp("The loop keeps ending before the script has been played.");
    }
}

void Desk::Run(const std::function<void()>& inBlockingCall)
{
    Start();
    inBlockingCall();
    Run();
}

void Desk::RunLoop() const
{
    if (fLoop == Loop::kApplication)
        RunApplicationEventLoop();
    else
        KyRunLoopRun();
}

void Desk::StopLoop() const
{
    if (fLoop == Loop::kApplication)
        QuitApplicationEventLoop();
    else
        KyRunLoopStop(KyRunLoopGetMain());
}

bool Desk::Stalled()
{
    if (++fStalls == 1)
        ADD_FAILURE() << "The application is waiting for input, but the script has ended.";
    if (fStalls > kMostStalls)
        GiveUp("The application will not stop waiting.");
    // Whatever is tracking may yet let go, so that the test can end in order.
    for (const Button button : { kLeft, kRight, kMiddle })
        DwSInjectMouseButton(button, false, 0);
    DwPostKeyboardEvent(0, kVirtualKeyEscape, true);
    DwPostKeyboardEvent(0, kVirtualKeyEscape, false);
    return false;
}

UInt32 Desk::Pixel(Spot inSpot)
{
    UInt32 pixel = 0;
    DwSReadScreenPixels(SInt32(inSpot.where.x), SInt32(inSpot.where.y), 1, 1, &pixel);
    return pixel;
}

std::vector<UInt32> Desk::Pixels(const Rect& inArea)
{
    const int width = std::max(inArea.right - inArea.left, 0), height = std::max(inArea.bottom - inArea.top, 0);
    std::vector<UInt32> pixels(size_t(width) * height);
    DwSReadScreenPixels(inArea.left, inArea.top, width, height, pixels.data());
    return pixels;
}
