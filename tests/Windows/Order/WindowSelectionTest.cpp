// Selecting windows and sending them back: which window is active afterwards, and what a selection brings forward.
#include "OrderFixture.h"

#include "Windows/Source/WindowActivation.h"

#include <tuple>

namespace {

using WindowSelectionTest = OrderFixture;

// SendBehind with the marker for the front of the class moves the activation too, unlike
// BringToFront, which leaves it where it is.
TEST_F(WindowSelectionTest, SendingAWindowToTheFrontOfItsClassMakesItActive)
{
    Open("ABC");
    ASSERT_EQ(Active(), "A");
    EXPECT_EQ(SendBehind(Window('C'), kFirstWindowOfClass), noErr);
    EXPECT_EQ(Order(), "CAB");
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(Highlighted(), "C");
}

TEST_F(WindowSelectionTest, AWindowBlockedOnlyByItsOwnSheetComesForwardAndIsActivatedWhenSelected)
{
    Open("AB", kDocumentWindowClass, kWindowStandardDocumentAttributes);
    WindowRef sheet = nullptr;
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, 0, &kBounds, &sheet), noErr);
    // The sheet isn't made by Open, so it is entered by hand to give it a letter.
    fWindows['s'] = sheet;
    ASSERT_EQ(ShowSheetWindow(sheet, Window('B')), noErr);
    fDesk.Run();
    // A is selected first so that B, with its sheet, has to come forward again.
    SelectWindow(Window('A'));
    ASSERT_EQ(Active(), "A");

    // The window is activated through the sheet that it waits for.
    SelectWindow(Window('B'));
    EXPECT_EQ(Active(), "s");
    EXPECT_EQ(Highlighted(), "sB");
    EXPECT_EQ(Order(), "sBA");
}

TEST_F(WindowSelectionTest, SelectingACollapsedWindowExpandsIt)
{
    Open("AB", kDocumentWindowClass, kWindowCollapseBoxAttribute);
    ASSERT_EQ(CollapseWindow(Window('B'), true), noErr);
    fDesk.Run();
    ASSERT_TRUE(IsWindowCollapsed(Window('B')));

    SelectWindow(Window('B'));
    fDesk.Run();
    EXPECT_FALSE(IsWindowCollapsed(Window('B')));
}

TEST_F(WindowSelectionTest, FloatersStayActiveWhenAskedToDeactivateWithNoModalWindowInFront)
{
    Open("A");
    Open("f", kFloatingWindowClass);
    ASSERT_EQ(Highlighted(), "fA");
    DeactivateFloatingWindows();
    EXPECT_EQ(Highlighted(), "fA");
}

TEST_F(WindowSelectionTest, AWindowOfALayerTogetherGroupSentBehindAnotherOfItsGroupStaysWhereItIs)
{
    Open("ABC");
    Join(MakeGroup(kWindowGroupAttrLayerTogether), "AB");
    // Read after the Join, so that any change grouping makes to the order is part of the baseline.
    // Both calls answer noErr though nothing moves: the group is layered as a whole and can't be
    // placed behind one of its own members.
    const std::string before = Order();
    EXPECT_EQ(SendBehind(Window('A'), Window('B')), noErr);
    EXPECT_EQ(SendBehind(Window('B'), Window('A')), noErr);
    EXPECT_EQ(Order(), before);
}

// A selection that is asked for as a click would be goes to the window as a command, with the part that was clicked.
TEST_F(WindowSelectionTest, ARequestedSelectionIsACommandToTheWindowCarryingThePartAndTheModifiers)
{
    Open("AB", kDocumentWindowClass, kWindowStandardHandlerAttribute);
    std::vector<std::tuple<UInt32, UInt32, WindowRef, MenuItemIndex, UInt32>> heard;
    // The lambda captures nothing, since a handler is a plain function pointer; the list reaches
    // it through the user data. It answers eventNotHandledErr so that the command goes on to be
    // acted on, which the last check on the active window needs.
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inHeard) -> OSStatus {
        PxCommand command {};
        GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
        UInt32 modifiers = 0;
        GetEventParameter(
            inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
        static_cast<decltype(heard)*>(inHeard)->emplace_back(
            command.attributes, command.commandID, command.window, command.menu.menuItemIndex, modifiers);
        return eventNotHandledErr;
    };
    const EventTypeSpec type { kEventClassCommand, kEventCommandProcess };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(Window('B')), note, 1, &type, &heard, &handler), noErr);
    // No Run follows: the command is sent, and the selection made, before this call returns.
    _RequestWindowSelection(Window('B'), inDrag, cmdKey);
    // The handler holds the address of heard, so it is taken off before that list goes out of
    // scope.
    RemoveEventHandler(handler);
    ASSERT_EQ(heard.size(), 1u);
    const auto& [attributes, id, window, part, modifiers] = heard.front();
    EXPECT_EQ(attributes, 12u);
    EXPECT_EQ(id, UInt32 { kPxCommandSelectWindow });
    EXPECT_EQ(window, Window('B'));
    // The part code travels in the command's menu item index.
    EXPECT_EQ(part, MenuItemIndex { inDrag });
    EXPECT_EQ(modifiers, UInt32 { cmdKey });
    EXPECT_EQ(Active(), "B");
}

TEST_F(WindowSelectionTest, AWindowOfALayerTogetherGroupSentBehindAnotherWindowTakesItsGroupAlong)
{
    Open("ABCD");
    Join(MakeGroup(kWindowGroupAttrLayerTogether), "AB");
    // A goes along and stays in front of B, so ABCD becomes CABD. The group keeps its inner order
    // whichever member is named: sending A to the back gives CDAB, and sending B to the front
    // gives ABCD, not BACD.
    EXPECT_EQ(SendBehind(Window('B'), Window('C')), noErr);
    EXPECT_EQ(Order(), "CABD");
    EXPECT_EQ(SendBehind(Window('A'), kLastWindowOfClass), noErr);
    EXPECT_EQ(Order(), "CDAB");
    EXPECT_EQ(SendBehind(Window('B'), kFirstWindowOfClass), noErr);
    EXPECT_EQ(Order(), "ABCD");
}

TEST_F(WindowSelectionTest, MinimisingAllTakesTheActivationAwayAndRestoringBringsThemBack)
{
    Open("AB", kDocumentWindowClass, kWindowCollapseBoxAttribute);
    std::vector<std::pair<char, UInt32>> heard;
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inHeard) -> OSStatus {
        auto& [log, letter] = *static_cast<std::pair<std::vector<std::pair<char, UInt32>>*, char>*>(inHeard);
        log->emplace_back(letter, GetEventKind(inEvent));
        return eventNotHandledErr;
    };
    const EventTypeSpec types[] = { { kEventClassWindow, kEventWindowCollapsing },
        { kEventClassWindow, kEventWindowCollapsed } };
    // The two handlers share one log and differ by the letter beside it. They are given the
    // addresses of these elements, so the array has to outlive them.
    std::pair<std::vector<std::pair<char, UInt32>>*, char> listeners[] = { { &heard, 'A' }, { &heard, 'B' } };
    std::vector<EventHandlerRef> handlers(2);
    for (int index = 0; index < 2; ++index) {
        ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(Window(listeners[index].second)), note, std::size(types),
                      types, &listeners[index], &handlers[size_t(index)]),
            noErr);
    }
    ASSERT_EQ(Active(), "A");

    EXPECT_EQ(CollapseAllWindows(true), noErr);
    fDesk.Run();
    EXPECT_TRUE(IsWindowCollapsed(Window('A')) && IsWindowCollapsed(Window('B')));
    EXPECT_EQ(Active(), "");
    // Both windows announce the collapse before either reports it done, so the kinds come in
    // pairs, A then B, rather than window by window.
    EXPECT_EQ(heard,
        (std::vector<std::pair<char, UInt32>> { { 'A', kEventWindowCollapsing }, { 'B', kEventWindowCollapsing },
            { 'A', kEventWindowCollapsed }, { 'B', kEventWindowCollapsed } }));
    for (const EventHandlerRef handler : handlers)
        RemoveEventHandler(handler);

    EXPECT_EQ(CollapseAllWindows(false), noErr);
    fDesk.Run();
    EXPECT_FALSE(IsWindowCollapsed(Window('A')) || IsWindowCollapsed(Window('B')));
    // Restoring both must not turn them round: A comes back in front of B.
    EXPECT_EQ(Order(), "AB");
}

}
