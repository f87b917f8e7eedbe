// What the launcher bar is told and asked: the space it takes, the menus of its tiles and their commands.
#include "Windows/Launcher/LauncherLink.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "WindowObjectFixture.h"
#include "Windows/Source/WindowData.h"

#include <Platform/Platform.h>

#include <map>

using LauncherLinkTest = WindowObjectFixture;

namespace {

/// A parameter's type and bytes, as the event holds them.
struct Stored {
    // The defaults double as the answer for a missing parameter: type 0 and no bytes.
    EventParamType type = 0;
    std::vector<UInt8> bytes;

    // A size that does not match T gives a zeroed T instead of a partial copy, so a zero or null
    // result can also mean that the parameter is missing. Check the type as well wherever zero is
    // the expected value. The bytes are copied raw, so T has to be trivially copyable.
    template<typename T>
    T As() const
    {
        T value {};
        if (bytes.size() == sizeof(T))
            std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
};

// Reads in two calls: the first passes no buffer and accepts any type, to learn the real type and
// size, and the second copies the bytes under that type. A parameter the event lacks comes back as
// an empty Stored, so the caller's check on the type fails instead of the read.
Stored StoredParam(EventRef inEvent, EventParamName inName)
{
    Stored stored;
    UInt32 size = 0;
    if (GetEventParameter(inEvent, inName, typeWildCard, &stored.type, 0, &size, nullptr) != noErr)
        return {};
    stored.bytes.resize(size);
    GetEventParameter(inEvent, inName, stored.type, nullptr, size, nullptr, stored.bytes.data());
    return stored;
}

/// Calls a function with each event of a type that reaches a target, and leaves the event unhandled.
class Listener {
public:
    // The handler is given the address of this object, so a Listener must stay where it was made
    // for as long as it is installed. The function is stored before the handler goes in, so an
    // event cannot find it empty.
    Listener(EventTargetRef inTarget, EventTypeSpec inType, std::function<void(EventRef)> inCall)
        : fCall(std::move(inCall))
    {
        InstallEventHandler(inTarget, Heard, 1, &inType, this, &fHandler);
    }
    // Ends the listening with the scope. Tests declare the lists that the function fills before
    // the Listener, so the lists outlive it.
    ~Listener() { RemoveEventHandler(fHandler); }

private:
    static OSStatus Heard(EventHandlerCallRef, EventRef inEvent, void* inListener)
    {
        // The event comes back through a static function, and the user data is what leads to the
        // object that installed it.
        static_cast<Listener*>(inListener)->fCall(inEvent);
        // Saying "not handled" lets the event travel on to the handlers behind this one, so that
        // listening does not change the behaviour under test.
        return eventNotHandledErr;
    }

    std::function<void(EventRef)> fCall;
    EventHandlerRef fHandler = nullptr;
};

TEST_F(LauncherLinkTest, AChangeOfTheBarsSpaceTellsTheApplicationWhereItWasAndIsAndWhy)
{
    Make();
    // The bar hides itself, or not, for the tests that come after this one in the process.
    const ScopeExit restore([hides = CoreQuayloGetAutoHideEnabled()] { CoreQuayloSetAutoHideEnabled(hides); });
    // The first message is sent while the bar hides and before anyone listens. It makes the hidden
    // state the last one announced, which is what the second message must then report as the
    // previous place.
    CoreQuayloSetAutoHideEnabled(true);
    ASSERT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageRectChanged, 0, nullptr), noErr);
    CoreQuayloSetAutoHideEnabled(false);
    DwRect bar {};
    CoreQuayloRectChangedReason why = 0;
    ASSERT_EQ(CoreQuayloGetRectAndReason(&bar, &why), noErr);
    // The smaller side is the bar's thickness, whether it lies along the bottom or up a side of
    // the screen.
    ASSERT_GT(std::min(bar.size.width, bar.size.height), 4);

    // One map for each event heard, so the length of the list is the number of events.
    std::vector<std::map<EventParamName, Stored>> heard;
    const Listener listener(GetApplicationEventTarget(),
        { kEventClassApplication, kEventAppAvailableWindowBoundsChanged }, [&](EventRef inEvent) {
            auto& params = heard.emplace_back();
            // The parameters are copied out while the handler runs, because the event itself need
            // not outlive the call.
            for (const EventParamName name :
                std::initializer_list<EventParamName> { kEventParamReason, kEventParamTransactionID,
                    kEventParamQuayloChangedReason, kEventParamPreviousQuayloRect, kEventParamPreviousQuayloDevice,
                    kEventParamCurrentQuayloRect, kEventParamCurrentQuayloDevice, kEventParamGDevice })
                params[name] = StoredParam(inEvent, name);
        });
    ASSERT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageRectChanged, 0, nullptr), noErr);

    // This has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_EQ(heard.size(), 1u) << "one screen holds the bar before and after";
    auto& params = heard.front();
    EXPECT_EQ(params[kEventParamReason].type, typeUInt32);
    EXPECT_EQ(params[kEventParamReason].As<UInt32>(), UInt32 { kAvailBoundsChangedForQuaylo });
    // Only the type of the transaction's number is checked, as the test has no value to expect for
    // it.
    EXPECT_EQ(params[kEventParamTransactionID].type, typeUInt32);
    EXPECT_EQ(params[kEventParamQuayloChangedReason].type, typeUInt32);
    EXPECT_EQ(params[kEventParamQuayloChangedReason].As<UInt32>(), why);
    // A missing rectangle would also read as zero below, so this check on the type is what proves
    // that an empty rectangle was really sent.
    EXPECT_EQ(params[kEventParamPreviousQuayloRect].type, typePxRect);
    EXPECT_TRUE(DwRectEqualToRect(params[kEventParamPreviousQuayloRect].As<DwRect>(), DwRectZero))
        << "a bar that was hiding was nowhere";
    EXPECT_EQ(params[kEventParamCurrentQuayloRect].type, typePxRect);
    EXPECT_TRUE(DwRectEqualToRect(params[kEventParamCurrentQuayloRect].As<DwRect>(), bar));
    for (const EventParamName device : std::initializer_list<EventParamName> {
             kEventParamPreviousQuayloDevice, kEventParamCurrentQuayloDevice, kEventParamGDevice }) {
        EXPECT_EQ(params[device].type, typeGDHandle);
        // A missing or wrongly sized device reads as null too, so this covers presence as well as
        // value.
        EXPECT_NE(params[device].As<GDHandle>(), nullptr);
    }
}

// A window that cannot be shown whole in the space left lets its constraint resize it, so that its grow box can be
// reached.
TEST_F(LauncherLinkTest, AWindowWiderThanTheSpaceLeftMayBeResizedToIt)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowStandardHandlerAttribute | kWindowResizableAttribute);
    Rect structure {};
    ASSERT_EQ(GetWindowBounds(window, kWindowStructureRgn, &structure), noErr);
    const OwnedRegion grow;
    ASSERT_EQ(GetWindowRegion(window, kWindowGrowRgn, grow), noErr);
    Rect growBox {};
    GetRegionBounds(grow, &growBox);
    // Reach and depth run from the structure's top left corner to the far corner of the grow box:
    // the least space in which the box can still be reached.
    const SInt16 reach = growBox.right - structure.left;
    const SInt16 depth = growBox.bottom - structure.top;

    // The edge is tested from both sides. One less than the reach or the depth turns 6 into 35,
    // while a space of exactly reach by depth leaves 6 alone. In bits, 6 is 4 + 2 and 35 is 32 + 2
    // + 1, so the change takes one bit away as well as adding two.
    const struct {
        SInt16 width;
        SInt16 height;
        WindowConstrainOptions expected;
    } cases[] = {
        { SInt16(reach - 1), depth, 35 },
        { reach, SInt16(depth - 1), 35 },
        { reach, depth, 6 },
    };
    for (const auto& c : cases) {
        // A Rect lists top, left, bottom, right, so the height comes before the width.
        const Rect available { 0, 0, c.height, c.width };
        // The call changes the options in place, so each case starts again from 6.
        WindowConstrainOptions options = 6;
        CheckForResizing(window, &available, &options);
        EXPECT_EQ(options, c.expected) << c.width << " by " << c.height;
    }

    const WindowRef fixed = Make(kDocumentWindowClass, kWindowStandardHandlerAttribute);
    // One by one is too small for any grow box, so options that stay at 6 show that the missing
    // box decides and not the size.
    const Rect tiny { 0, 0, 1, 1 };
    WindowConstrainOptions options = 6;
    CheckForResizing(fixed, &tiny, &options);
    EXPECT_EQ(options, 6u) << "a window without a grow box";
}

// Flattens the menu that the bar gets for a window's tile into one string an entry: the name, then
// a space and the command's number if the entry has one. A right name with a wrong command
// therefore fails the comparison. Failures are noted with EXPECT, because the ASSERT macros cannot
// be used in a function that returns a value.
std::vector<std::string> TileMenuNames(WindowRef inWindow)
{
    Ref<KyArrayRef> entries;
    EXPECT_EQ(CoreQuayloSendClientMessage(
                  kCoreQuayloMessageGetItemMenu, GetNativeWindowFromWindowRef(inWindow), entries.Out()),
        noErr);
    std::vector<std::string> names;
    for (const KyTypeRef entry : ValuesOfArray(entries)) {
        const auto dictionary = KyCast<KyDictionaryRef>(entry);
        std::string name = ToStdString(DictionaryValue<KyStringRef>(dictionary, KYSTR("name")));
        if (const auto command = NumberValue<SInt32>(DictionaryValue<KyNumberRef>(dictionary, KYSTR("command"))))
            name += " " + std::to_string(*command);
        names.push_back(name);
    }
    return names;
}

// Three windows separate the two conditions: a close box with the standard handler gives the
// entry, and either one without the other gives an empty menu.
TEST_F(LauncherLinkTest, AWindowsTileMenuOffersCloseOnlyWhenTheWindowHasACloseBoxAndCanBeClosed)
{
    // The number is written from an SInt32, the type that TileMenuNames reads it as, so both sides
    // spell it alike.
    const std::string close = "Close " + std::to_string(SInt32 { kPxCommandClose });
    EXPECT_EQ(
        TileMenuNames(Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute)),
        std::vector { close });
    EXPECT_EQ(TileMenuNames(Make(kDocumentWindowClass, kWindowStandardHandlerAttribute)), std::vector<std::string> {});
    EXPECT_EQ(TileMenuNames(Make(kDocumentWindowClass, kWindowCloseBoxAttribute)), std::vector<std::string> {});
}

TEST_F(LauncherLinkTest, ATileMenuCommandSelectsAWindowEntryOrGoesToTheTilesWindow)
{
    const WindowRef back = Shown(KYSTR("back"));
    const WindowRef front = Shown(KYSTR("front"));
    ASSERT_EQ(ActiveNonFloatingWindow(), front);

    // The second field says how to read the first: with 'wind' it holds the native number of the
    // window to select, and with 'cmds', further down, a command ID. This message goes to item 0
    // because the entry itself names the window.
    CoreQuayloDoMenuCommandMessage entry { GetNativeWindowFromWindowRef(back), 'wind', 0, 0 };
    ASSERT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageDoMenuCommand, 0, &entry), noErr);
    fDesk.Run();
    EXPECT_EQ(ActiveNonFloatingWindow(), back);

    std::vector<std::pair<UInt32, WindowRef>> commands;
    // The back window is active by now, so a command heard on the front window's target got there
    // by its tile and not by being active.
    const Listener listener(GetWindowEventTarget(front), { kEventClassCommand, kEventCommandProcess }, [&](EventRef e) {
        const auto command = GetParamOrZero<PxCommand>(e, kEventParamDirectObject);
        // The window field of a command counts only when the attribute says it is filled in.
        // Without the attribute null is recorded, and the comparison fails.
        commands.emplace_back(
            command.commandID, (command.attributes & kPxCommandFromWindow) ? command.window : nullptr);
    });
    CoreQuayloDoMenuCommandMessage chosen { 'test', 'cmds', 0, 0 };
    ASSERT_EQ(
        CoreQuayloSendClientMessage(kCoreQuayloMessageDoMenuCommand, GetNativeWindowFromWindowRef(front), &chosen),
        noErr);
    // Comparing the whole list also rules out a second delivery of the same command.
    EXPECT_EQ(commands, (std::vector { std::pair(UInt32 { 'test' }, front) }));
}

TEST_F(LauncherLinkTest, HidingTheApplicationModalWindowTellsTheWindowsBehindItAndTheApplication)
{
    const WindowRef back = Shown(KYSTR("back"));
    const WindowRef modal = Make(kMovableModalWindowClass);
    // The modality is set while the window is still hidden, so the events come from showing and
    // hiding it.
    SetWindowModality(modal, kWindowModalityAppModal, nullptr);
    std::vector<std::pair<std::string, WindowRef>> heard;
    const auto modalWindowOf = [](EventRef inEvent) {
        return GetParam<WindowRef>(inEvent, kEventParamModalWindow).value_or(nullptr);
    };
    // The three listeners write to one list, so the order is checked too: the window behind hears
    // first, then the application. The modal window has a listener of its own to prove that it is
    // told nothing.
    const Listener toBack(GetWindowEventTarget(back), { kEventClassWindow, kEventWindowWentAppModal },
        [&](EventRef inEvent) { heard.emplace_back("back", modalWindowOf(inEvent)); });
    const Listener toModal(GetWindowEventTarget(modal), { kEventClassWindow, kEventWindowWentAppModal },
        [&](EventRef inEvent) { heard.emplace_back("modal", modalWindowOf(inEvent)); });
    const Listener toApplication(GetApplicationEventTarget(), { kEventClassApplication, kEventAppModalityChanged },
        [&](EventRef inEvent) { heard.emplace_back("application", modalWindowOf(inEvent)); });

    ShowWindow(modal);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, WindowRef>> { { "back", modal }, { "application", modal } }));
    heard.clear();
    // With the modal window gone no other takes its place, so the same two events now carry null.
    HideWindow(modal);
    EXPECT_EQ(
        heard, (std::vector<std::pair<std::string, WindowRef>> { { "back", nullptr }, { "application", nullptr } }));
}

TEST_F(LauncherLinkTest, TheApplicationsTileMenuPutsASeparatorOnlyBetweenTheWindowsAndTheApplicationsItems)
{
    MenuRef menu = nullptr;
    CreateNewMenu(300, 0, &menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("One"), 0, 'one ', nullptr);
    AppendMenuItemTextWithKyString(menu, KYSTR("Two"), 0, 'two ', nullptr);
    ASSERT_EQ(SetApplicationQuayloTileMenu(menu), noErr);
    // Gives up the test's own reference. From here on the menu exists only because it was set as
    // the tile's menu, which the repeated question at the end relies on.
    ReleaseMenu(menu);
    RegisterAsQuayloClient();
    // The menu is a setting of the whole process, and left in place it would turn up in the tile
    // menus of later tests.
    const ScopeExit clear([] { SetApplicationQuayloTileMenu(nullptr); });
    const auto names = [] {
        Ref<KyArrayRef> entries;
        EXPECT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageGetApplicationMenu, 0, entries.Out()), noErr);
        std::string listed;
        for (const KyTypeRef entry : ValuesOfArray(entries)) {
            const auto name = DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(entry), KYSTR("name"));
            // An entry without a name is the separator and is listed as a dash, so one window and
            // two items read "Window - One Two ".
            listed += name != nullptr ? ToStdString(name) + " " : "- ";
        }
        return listed;
    };
    // No window is shown yet, so there is nothing to divide and the list must not begin with a
    // dash.
    EXPECT_EQ(names(), "One Two ");
    Shown(KYSTR("Window"));
    EXPECT_EQ(names(), "Window - One Two ");
    EXPECT_EQ(names(), "Window - One Two ") << "the menu is still held";
    EXPECT_EQ(GetApplicationQuayloTileMenu(), menu);
}

TEST_F(LauncherLinkTest, MinimisingAllWithOnlyFloatingWindowsShownAsksTheBarForNothing)
{
    // Until its loop has run the application counts as suspended, and its floating windows stay hidden.
    fDesk.Run();
    const WindowRef floater = Make(kFloatingWindowClass, kWindowCollapseBoxAttribute);
    ShowWindow(floater);
    // If the floating window were hidden here, the checks below would say nothing about
    // minimising.
    ASSERT_TRUE(IsWindowVisible(floater));
    // Having nothing to minimise counts as success, not as an error.
    EXPECT_EQ(CollapseAllWindows(true), noErr);
    EXPECT_FALSE(IsWindowCollapsed(floater));
    EXPECT_TRUE(IsWindowVisible(floater));
}

TEST_F(LauncherLinkTest, AWindowTheBarMinimisedItselfIsPaintedAndComesBackWhenItsTileIsChosen)
{
    const WindowRef window =
        Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute);
    ShowWindow(window);
    fDesk.Run();
    const CoreQuayloItemRef item = GetNativeWindowFromWindowRef(window);
    int painted = 0;
    // Listening starts after the loop has shown the window, so the paints of its first appearance
    // are not counted.
    const Listener paint(
        GetWindowEventTarget(window), { kEventClassWindow, kEventWindowPaint }, [&](EventRef) { ++painted; });
    // The message reports what the bar has already done. The window must take on the minimised
    // state and remember that the bar forced it.
    ASSERT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageItemMinimized, item, nullptr), noErr);
    EXPECT_TRUE(IsWindowCollapsed(window));
    WindowData* const data = GetWindowData(window);
    EXPECT_TRUE(data->WasCollapseForcedByQuaylo());

    ASSERT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageSelectItem, item, nullptr), noErr);
    fDesk.Run();
    EXPECT_FALSE(IsWindowCollapsed(window));
    // Coming back has to clear the mark, or the window would go on counting as minimised by the
    // bar.
    EXPECT_FALSE(data->WasCollapseForcedByQuaylo());
    EXPECT_GT(painted, 0);
    EXPECT_EQ(ActiveNonFloatingWindow(), window);
}

TEST_F(LauncherLinkTest, TheBarStoppingExpandsEveryMinimisedWindowAndClosingATileAsksItsWindowToClose)
{
    const WindowRef window =
        Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute);
    ShowWindow(window);
    // Here the application minimises the window itself, unlike in the test before, and the loop
    // runs so that this is finished before the bar stops.
    ASSERT_EQ(CollapseWindow(window, true), noErr);
    fDesk.Run();
    ASSERT_TRUE(IsWindowCollapsed(window));
    // The message concerns the bar as a whole, so it names no tile and passes item 0.
    ASSERT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageStopped, 0, nullptr), noErr);
    fDesk.Run();
    EXPECT_FALSE(IsWindowCollapsed(window));

    std::vector<WindowRef> asked;
    const Listener close(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowClose }, [&](EventRef inEvent) {
        asked.push_back(GetParam<WindowRef>(inEvent, kEventParamDirectObject).value_or(nullptr));
    });
    ASSERT_EQ(
        CoreQuayloSendClientMessage(kCoreQuayloMessageCloseItem, GetNativeWindowFromWindowRef(window), nullptr), noErr);
    // Only the address is compared. The event is left unhandled and goes on to the window's
    // standard handler, so nothing more is asked of the window here.
    EXPECT_EQ(asked, std::vector { window });
}

}
