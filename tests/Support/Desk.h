// The test driver: a person at the desk, scripted ahead of time on the simulated clock.
#pragma once

#include <Platform/DwGeometry.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/VirtualKeys.h>

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

/// Make one per test, before anything else. Each call adds a step to the script, and Run plays it:
///
///     fDesk.Press(p).MoveTo(q).Then([&] { EXPECT_NE(fDesk.Pixel(p), before); }).Release().Run();
///
/// Steps are far enough apart for the application to handle each and flush its windows. Points are global.
/// A wait that nothing will end fails the test, and a test that fails leaves a picture of the screen.
class Desk {
public:
    /// What Run runs: the application's event loop, or only the main run loop, which leaves the server's records
    /// unread.
    enum class Loop {
        kApplication,
        kPlatform
    };
    enum Button : UInt32 {
        kLeft,
        kRight,
        kMiddle
    };

    /// A global point, in either geometry: `Point { v, h }` or `DwPoint { x, y }`.
    struct Spot {
        Spot(Point inPoint)
            : where { float(inPoint.h), float(inPoint.v) }
        {
        }
        Spot(DwPoint inPoint)
            : where(inPoint)
        {
        }

        DwPoint where;
    };

    /// Seconds from one step to the next.
    static constexpr double kStepTime = 0.05;

    explicit Desk(Loop inLoop = Loop::kApplication);
    Desk(const Desk&) = delete;
    ~Desk();

    Desk& MoveTo(Spot inSpot);
    /// Each press is a single click, however soon it follows the last, unless it is given a count.
    Desk& Press(Spot inSpot, Button inButton = kLeft, int inClickCount = 1);
    Desk& Release(Button inButton = kLeft);
    /// Moves and releases in one step, as a flick of the hand does: nothing sees the pointer there with the button
    /// still down.
    Desk& ReleaseAt(Spot inSpot, Button inButton = kLeft);
    Desk& Click(Spot inSpot, Button inButton = kLeft) { return Press(inSpot, inButton).Release(inButton); }
    Desk& DoubleClick(Spot inSpot) { return Click(inSpot).Press(inSpot, kLeft, 2).Release(); }
    /// Presses, moves by way of the midpoint, and releases.
    Desk& Drag(Spot inFrom, Spot inTo);
    /// Turns the wheel by lines, or with ScrollPixels moves a continuous device.
    Desk& Scroll(int inUp, int inLeft = 0);
    Desk& ScrollPixels(int inUp, int inLeft = 0);

    /// Holds exactly these modifiers (kDwSFlagCommand and its kin) from now on; 0 lets go, as the desk's end does.
    Desk& Hold(DwSEventFlags inModifiers);
    /// Pressing a key that is down repeats it.
    Desk& KeyDown(UInt16 inKeyCode);
    Desk& KeyUp(UInt16 inKeyCode);
    /// Presses and releases a key, with further modifiers held meanwhile.
    Desk& Key(UInt16 inKeyCode, DwSEventFlags inModifiers = 0);
    /// Types printable ASCII, tabs and line feeds on the built-in layout.
    Desk& Type(std::string_view inText);

    /// The user goes to another application, or comes back.
    Desk& SwitchAway();
    Desk& SwitchBack();
    /// The desk gives the screen back its first size at its end.
    Desk& ResizeScreen(int inWidth, int inHeight);
    Desk& Wait(double inSeconds);
    /// Calls a function in mid-script, from inside whatever loop the application is in then. It may itself block.
    Desk& Then(std::function<void()> inAction);

    /// Runs the loop until the script has been played and handled. With an empty script it lets things settle.
    void Run();
    /// Plays the script while a blocking call (a tracking or a modal loop) runs, and then runs the loop for the rest.
    void Run(const std::function<void()>& inBlockingCall);
    /// Starts to play without running a loop: steps happen inside whatever waits or polls next.
    void Start();
    /// Whether the application's loop has ended by itself during a Run.
    bool DidQuit() const { return fDidQuit; }

    /// The screen's pixels, as 0xFFRRGGBB; those of a rectangle come row by row.
    static UInt32 Pixel(Spot inSpot);
    static std::vector<UInt32> Pixels(const Rect& inArea);

private:
    struct Step {
        double delay;
        std::function<void()> action;
        /// Whether the action is the test's, which meets whatever the test makes fail, or the desk's own.
        bool isTheTests;
    };

    Desk& Add(std::function<void()> inAction, bool inIsTheTests = false);
    void PlayStep();
    void RunLoop() const;
    void StopLoop() const;
    bool Stalled();

    const Loop fLoop;
    std::deque<Step> fSteps;
    double fPause = 0;
    DwSEventFlags fModifiers = 0;
    /// Whether the script last took the application out of the front; the desk brings it back at its end.
    bool fAway = false;
    /// The screen's size when the desk was made, and whether the script has changed it.
    DwSize fScreen {};
    bool fResized = false;
    bool fIsPlaying = false;
    bool fDidQuit = false;
    int fStalls = 0;
};
