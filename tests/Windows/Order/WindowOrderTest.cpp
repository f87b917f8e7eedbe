// The order of windows, the active window, cycling and changes of class.
#include "OrderFixture.h"

#include "Support/ReportLog.h"

namespace {

using WindowOrderTest = OrderFixture;

// Order() spells the visible windows from front to back. Creation mixes the tiers, yet overlay,
// utility, movable modal, floating, toolbar and document must come out in that order. Inside one
// tier the later window stands in front, so e precedes d.
TEST_F(WindowOrderTest, TiersStandInOrderWhateverTheOrderOfCreation)
{
    Open("f", kFloatingWindowClass);
    Open("o", kOverlayWindowClass);
    Open("d");
    Open("u", kUtilityWindowClass);
    Open("t", kToolbarWindowClass);
    Open("m", kMovableModalWindowClass);
    Open("e");
    EXPECT_EQ(Order(), "oumfted");
}

TEST_F(WindowOrderTest, SendBehindStaysInTheTierAndPassesTheActivationOn)
{
    Open("f", kFloatingWindowClass);
    Open("ABC");
    // A floater can't go below a document: asked to stand behind B, f stops at the back edge of
    // its own tier, and the order stays fABC.
    SendBehind(Window('f'), Window('B'));
    EXPECT_EQ(Order(), "fABC");

    // Sending the active window to the back hands the activation to the document now in front: ABC
    // becomes BCA, and B takes over from A.
    SendBehind(Window('A'), kLastWindowOfClass);
    EXPECT_EQ(Order(), "fBCA");
    EXPECT_EQ(Active(), "B");

    SendBehind(Window('A'), Window('B'));
    EXPECT_EQ(Order(), "fBAC");

    // A target in a higher tier means the front of the window's own tier. C goes from last to
    // first among the documents, fBAC to fCBA, and becomes active by it.
    SendBehind(Window('C'), Window('f'));
    EXPECT_EQ(Order(), "fCBA");
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(SendBehind(Window('C'), Window('C')), paramErr);
}

// BringToFront changes the stacking alone, so the front window and the active one can differ. When
// the active A is then hidden, the activation goes to B, the next one behind it, and not to C,
// although C is frontmost.
TEST_F(WindowOrderTest, BringToFrontLeavesTheActivationAndHidingPassesItBack)
{
    Open("ABC");
    BringToFront(Window('C'));
    EXPECT_EQ(Order(), "CAB");
    EXPECT_EQ(Highlighted(), "A");

    HideWindow(Window('A'));
    EXPECT_EQ(Active(), "B");
    EXPECT_FALSE(IsWindowActive(Window('A')));

    SelectWindow(Window('C'));
    EXPECT_EQ(Highlighted(), "C");
}

// Utility windows and floaters are lit next to the active document, so Highlighted() can name
// several windows. The modal window dims f and A but not the utility window u: ufA turns into um.
TEST_F(WindowOrderTest, ModalWindowDimsFloatersAndBlocksActivation)
{
    Open("AB");
    Open("f", kFloatingWindowClass);
    Open("u", kUtilityWindowClass);
    EXPECT_EQ(Highlighted(), "ufA");

    Open("m", kMovableModalWindowClass);
    EXPECT_EQ(Highlighted(), "um");
    // B still comes to the front of the documents while the activation stays with m. The move
    // counts later: once m is hidden, B and not A becomes active.
    SelectWindow(Window('B'));
    EXPECT_EQ(Order(), "umfBA");
    EXPECT_EQ(Active(), "m");

    HideWindow(Window('m'));
    EXPECT_EQ(Highlighted(), "ufB");
}

// From front to back the windows stand A, h, B, z, x, C. The hidden h, the collapsed z and x with
// its attribute drop out, which leaves the three that are counted.
TEST_F(WindowOrderTest, CyclingVisitsEveryWindowThatTakesPart)
{
    Open("C");
    Open("x", kDocumentWindowClass, kWindowDoesNotCycleAttribute);
    Open("z", kDocumentWindowClass, kWindowCollapseBoxAttribute);
    Open("AhB");
    HideWindow(Window('h'));
    ASSERT_EQ(CollapseWindow(Window('z'), true), noErr);
    fDesk.Wait(1).Run();
    EXPECT_EQ(_CountRotatableWindows(0), 3u);

    std::string visited;
    fDesk.Then([&] {
        // From A, three steps forward give B, C and, past the end, A; one step back wraps round to
        // C; the report-only call leaves C active. That spells BCACC. Adding 0u makes the
        // constants unsigned, because a braced list in a range-for needs one element type.
        for (const OptionBits options : { 0u, 0u, 0u, 0u + kRotateWindowsBackward, 0u + kRotateWindowsReportOnly }) {
            EXPECT_EQ(_RotateWindows(nullptr, options, nullptr), noErr);
            visited += Active();
        }
    });
    fDesk.Run();
    EXPECT_EQ(visited, "BCACC");
}

TEST_F(WindowOrderTest, ACycleForgetsAHiddenWindowStartsAgainAfterAShowAndStopsAtAModalWindow)
{
    Open("ABCD");
    const auto rotate = [&](OptionBits inOptions = 0) {
        WindowRef rotated = nullptr;
        EXPECT_EQ(_RotateWindows(nullptr, inOptions, &rotated), noErr);
        fDesk.Run();
        return LetterOf(rotated);
    };
    // A cycle walks the list it began with, ABCD, so C follows B whatever a step does to the order
    // on the screen.
    EXPECT_EQ(rotate(), "B");
    EXPECT_EQ(rotate(), "C");

    // The window after the hidden one is next, as if it had never been listed.
    HideWindow(Window('C'));
    fDesk.Run();
    EXPECT_EQ(_CountRotatableWindows(0), 3u);
    EXPECT_EQ(rotate(), "D");

    // A window shown ends the cycle: the next one follows the active window in the order of the screen.
    ShowWindow(Window('C'));
    fDesk.Run();
    const std::string order = Order();
    // The expected letter is computed from the order read just before. The remainder wraps from
    // back to front: for an active window at index 3 of four, (3 + 1) % 4 gives index 0.
    const std::string following = order.substr((order.find(Active()) + 1) % order.size(), 1);
    EXPECT_EQ(rotate(), following) << order;

    // Every other window is behind the application-modal one, which is the current one.
    SelectWindow(Window('A'));
    ASSERT_EQ(SetWindowModality(Window('A'), kWindowModalityAppModal, nullptr), noErr);
    fDesk.Run();
    EXPECT_EQ(rotate(), "");
    EXPECT_EQ(rotate(kRotateWindowsBackward), "");
    EXPECT_EQ(Active(), "A");
    SetWindowModality(Window('A'), kWindowModalityNone, nullptr);
}

// The server names the window that the keyboard's cycle comes to, and the application selects it.
TEST_F(WindowOrderTest, TheWindowThatTheServersCycleNamesIsSelected)
{
    Open("ABC");
    // No letter is fixed here: after a step in either direction, a window other than the one
    // active before must be active, frontmost and alone in being highlighted. The step starts from
    // the window active at that moment.
    for (const Boolean isForward : { true, false, false }) {
        const std::string before = Active();
        DwSCycleWindows(GetDwSConnectionID(), ServerWindow(before.front()), isForward);
        fDesk.Run();
        EXPECT_NE(Active(), before) << isForward;
        EXPECT_EQ(Order().substr(0, 1), Active()) << isForward;
        EXPECT_EQ(Highlighted(), Active()) << isForward;
    }
}

TEST_F(WindowOrderTest, FloatersHideAsABatchAcrossOtherWindows)
{
    Open("efg", kFloatingWindowClass);
    Open("A");
    // Membership of the floaters' group lets the document A stand between them, giving eAfg. It
    // does not make A go with the batch when the floaters are hidden.
    Join(GetWindowGroupOfClass(kFloatingWindowClass), "A");
    SendBehind(Window('A'), Window('e'));
    HideWindow(Window('g'));

    HideFloatingWindows();
    EXPECT_EQ(Order(), "A");
    EXPECT_FALSE(AreFloatingWindowsVisible());
    // e and f return to their places around A. g was hidden on its own beforehand and must not
    // come back with them.
    ShowFloatingWindows();
    EXPECT_EQ(Order(), "eAf");
}

TEST_F(WindowOrderTest, WindowsShownTogetherKeepTheirOrder)
{
    Open("AB");
    HideWindow(Window('A'));
    HideWindow(Window('B'));
    const WindowRef windows[] = { Window('A'), Window('B') };
    const Boolean visibilities[] = { true, true };
    _ShowHideWindows(2, windows, visibilities);
    EXPECT_EQ(Order(), "AB");
}

TEST_F(WindowOrderTest, ChangeOfClassMovesTheWindowAndTheActivation)
{
    Open("AB", kDocumentWindowClass, kWindowCompositingAttribute);
    EXPECT_EQ(PxWindowChangeClass(Window('A'), kAlertWindowClass), paramErr);
    // As a floater, A gives up the activation to B but stays highlighted beside it. Its group and
    // window level follow the class, and the change back to a document must restore the normal
    // level.
    EXPECT_EQ(SetWindowClass(Window('A'), kFloatingWindowClass), noErr);
    EXPECT_EQ(GetWindowGroup(Window('A')), GetWindowGroupOfClass(kFloatingWindowClass));
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(Highlighted(), "AB");
    EXPECT_EQ(_GetWindowLevel(Window('A')), DwWindowLevelForKey(kDwFloatingWindowLevelKey));

    EXPECT_EQ(PxWindowChangeClass(Window('A'), kDocumentWindowClass), noErr);
    EXPECT_EQ(_GetWindowLevel(Window('A')), DwWindowLevelForKey(kDwNormalWindowLevelKey));
    EXPECT_EQ(Highlighted(), Order().substr(0, 1));
}

TEST_F(WindowOrderTest, ChangeOfClassDropsTheAttributesThatTheNewClassLacksAndRedrawsTheFrame)
{
    Open("u", kUtilityWindowClass, kWindowCompositingAttribute | kWindowSideTitlebarAttribute);
    // Guards the premise: if documents could have a side title bar, nothing would be taken away,
    // and the checks below would prove nothing.
    ASSERT_EQ(GetAvailableWindowAttributes(kDocumentWindowClass) & kWindowSideTitlebarAttribute, 0u);
    const auto attributes = [&] {
        WindowAttributes now = 0;
        GetWindowAttributes(Window('u'), &now);
        return now;
    };
    const auto titleBarHeight = [&] {
        Rect widths {};
        GetWindowStructureWidths(Window('u'), &widths);
        return widths.top;
    };
    const WindowAttributes asUtility = attributes();

    ASSERT_EQ(PxWindowChangeClass(Window('u'), kDocumentWindowClass), noErr);
    const WindowAttributes asDocument = attributes();
    EXPECT_EQ(asDocument, asUtility & GetAvailableWindowAttributes(kDocumentWindowClass));
    EXPECT_NE(asDocument & kWindowCompositingAttribute, 0u);
    const SInt16 documentTitleBar = titleBarHeight();

    // Nothing that was taken away comes back, and the frame is a utility window's again, now with its title on top.
    ASSERT_EQ(PxWindowChangeClass(Window('u'), kUtilityWindowClass), noErr);
    EXPECT_EQ(attributes(), asDocument);
    EXPECT_EQ(GetWindowGroup(Window('u')), GetWindowGroupOfClass(kUtilityWindowClass));
    EXPECT_GT(documentTitleBar, titleBarHeight());
    EXPECT_GT(titleBarHeight(), 0);
}

// The attribute works one way: u stays lit when B is selected, but B goes dark when u is.
// Highlighting alone therefore doesn't tell which window is active.
TEST_F(WindowOrderTest, ADocumentWithTheUtilityAttributeStaysHighlightedAndLeavesTheActivationToTheSelectedWindow)
{
    Open("B");
    Open("u", kDocumentWindowClass, kWindowUtilityAttribute);
    EXPECT_EQ(Active(), "u");
    EXPECT_EQ(Highlighted(), "u");

    ASSERT_EQ(SelectWindow(Window('B')), noErr);
    EXPECT_EQ(Order(), "Bu");
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(GetUserFocusWindow(), Window('B'));
    EXPECT_EQ(Highlighted(), "Bu");

    // Selected again, it takes the activation back.
    ASSERT_EQ(SelectWindow(Window('u')), noErr);
    EXPECT_EQ(Active(), "u");
    EXPECT_EQ(Highlighted(), "u");
}

TEST_F(WindowOrderTest, HidingTheApplicationHidesAllButItsUtilityWindowsUntilItShowsAgain)
{
    Open("u", kUtilityWindowClass);
    Open("AB");
    Open("h");
    HideWindow(Window('h'));
    // The event is sent straight to the application's target, so its effect can be read as soon as
    // tell returns, without a Run in between.
    const auto tell = [](UInt32 inKind) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassApplication, inKind, 0, kEventAttributeNone, &event), noErr);
        SendEventToEventTarget(event, GetApplicationEventTarget());
        ReleaseEvent(event);
    };
    EXPECT_EQ(Order(), "uAB");

    tell(kEventAppHide);
    EXPECT_EQ(Order(), "u");
    EXPECT_FALSE(IsWindowHilited(Window('A')));
    // Hidden only with the application, the front document still counts as shown.
    EXPECT_EQ(FrontNonFloatingWindow(), Window('A'));

    // A window that the program hid itself stays hidden; a second show changes nothing.
    for (int round = 0; round < 2; ++round) {
        tell(kEventAppShow);
        EXPECT_EQ(Order(), "uAB") << round;
    }
}

// Two reasons for being hidden are kept apart: the program's own, as for H, and the suspension, as
// for f. A change of class while suspended adds or lifts the second and must leave the first
// alone.
TEST_F(WindowOrderTest, AChangeOfClassWhileSuspendedHidesOrShowsAsTheNewClassWould)
{
    Open("f", kFloatingWindowClass, kWindowCompositingAttribute);
    Open("AH", kDocumentWindowClass, kWindowCompositingAttribute);
    HideWindow(Window('H'));
    const auto hidesOnSuspend = [&](char inLetter) {
        WindowAttributes attributes = 0;
        GetWindowAttributes(Window(inLetter), &attributes);
        return (attributes & kWindowHideOnSuspendAttribute) != 0;
    };
    fDesk.SwitchAway().Run();
    EXPECT_EQ(Order(), "A");

    // A floater hidden only for the suspension comes back as a document; documents go, except one already hidden.
    ASSERT_EQ(PxWindowChangeClass(Window('f'), kDocumentWindowClass), noErr);
    EXPECT_TRUE(IsWindowVisible(Window('f')));
    EXPECT_FALSE(hidesOnSuspend('f'));
    for (const char letter : { 'A', 'H' })
        ASSERT_EQ(PxWindowChangeClass(Window(letter), kFloatingWindowClass), noErr) << letter;
    EXPECT_EQ(Order(), "f");
    EXPECT_TRUE(hidesOnSuspend('A'));

    fDesk.SwitchBack().Run();
    EXPECT_TRUE(IsWindowVisible(Window('A')));
    EXPECT_FALSE(IsWindowVisible(Window('H')));
}

TEST_F(WindowOrderTest, AClassicWindowAskedToStandInAnotherTierIsKeptToTheEdgeOfItsOwn)
{
    constexpr SInt16 kDocumentProc = 0;
    constexpr SInt16 kFloatingProc = 1985; // The oldest floating definition.
    constexpr const char* kMisplaced[] {
        "NewWindow core: Application tried to order window behind a window not of the same class."
    };
    Open("fg", kFloatingWindowClass);
    Open("AB");
    const auto make = [&](char inLetter, SInt16 inProcID, char inBehind) {
        static constexpr unsigned char kNoTitle[] = { 0 };
        fWindows[inLetter] = NewCWindow(nullptr, &kBounds, kNoTitle, true, inProcID, Window(inBehind), false, 0);
        ASSERT_NE(fWindows[inLetter], nullptr) << inLetter;
    };

    // The rows depend on one another: the windows stay open, so order is the whole screen after
    // the row's window has joined the earlier ones. The last row stays within its tier, right
    // behind A, so no report is due.
    struct {
        char letter;
        SInt16 procID;
        char behind;
        const char* order;
        bool misplaced;
    } const cases[] = {
        { 'D', kDocumentProc, 'f', "fgDAB", true },  // behind a floater that another floater follows: the front
        { 'F', kFloatingProc, 'A', "fgFDAB", true }, // behind a document: the back of the floaters
        { 'E', kDocumentProc, 'A', "fgFDAEB", false },
    };
    for (const auto& each : cases) {
        const ReportLog log;
        make(each.letter, each.procID, each.behind);
        EXPECT_EQ(Order(), each.order) << each.letter;
        EXPECT_EQ(log.Reports().size(), each.misplaced ? 1u : 0u) << each.letter;
        log.ExpectOnly(kMisplaced);
    }
}

}
