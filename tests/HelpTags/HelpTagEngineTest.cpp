// Help tags on screen: shown after the mouse rests, quicker right after a tag, gone on a click, and placed beside
// their hot rectangle within the screen.

#include "HelpTags/HelpTagEngine.h"
#include "HelpTags/HelpContent.h"
#include "HelpTags/HelpMenu.h"
#include "HelpTags/HelpTagWindow.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/Growth.h"
#include "Support/Ref.h"
#include "Support/SystemResources.h"
#include "Support/TestFolder.h"

#include "Support/ReportLog.h"
#include <Platform/KyBundle.h>
#include <Platform/Loader.h>
#include <Platform/Resources.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives help tags the way a user and an application do, then checks the state, text, window and
// place of the tag that results. The fixture opens one window with two views that carry help text,
// and its desk runs scripts of mouse moves, clicks, held keys and waits. Checks made in the middle
// of a script run as steps of it, so their timing counts from the step before. Settings such as
// the delay, the display switch and the system direction outlive a fixture, so a test that changes
// one puts it back. Behaviour that happens once for a process is tested in a process of its own.
constexpr Rect kWindowBounds { 100, 100, 300, 500 };
// View rectangles are in the window's coordinates and, like the others here, run top, left,
// bottom, right. With the window at 100, 100 the first view covers 120 to 160 down and 120 to 220
// across on the screen.
constexpr Rect kFirstBounds { 20, 20, 60, 120 };
constexpr Rect kSecondBounds { 20, 200, 60, 300 };
// Points are on the screen, vertical first: 140 down and 160 across lies inside the first view.
constexpr Point kOnFirst { 140, 160 };
constexpr Point kOnSecond { 140, 340 };
// Outside both views but still inside the window, so content set on the window itself applies
// here.
constexpr Point kAway { 260, 450 };

// Builds a record with a normal text and an optional extended one. The strings are put in as bare
// references without a retain, so the caller's strings must outlive the use of the record. A null
// inText still gives string content, only without a string, which is how a tag without text is
// asked for.
HMHelpContentRec StringContent(KyStringRef inText, KyStringRef inExtended = nullptr)
{
    HMHelpContentRec content {};
    content.version = kHMHelpVersion;
    content.tagSide = kHMDefaultSide;
    content.content[0].contentType = kHMKyStringContent;
    memcpy(&content.content[0].u.tagKyString, &inText, sizeof(inText));
    content.content[1].contentType = inExtended != nullptr ? kHMKyStringContent : kHMNoContent;
    memcpy(&content.content[1].u.tagKyString, &inExtended, sizeof(inExtended));
    return content;
}

// True only for an open tag: one that is closing or fading may still be on the screen but does not
// count.
bool TagShown()
{
    const HelpTag* tag = CurrentHelpTag();
    return tag != nullptr && tag->state == kHelpTagOpen && IsWindowVisible(tag->window);
}

// The text the tag holds now, normal or extended. The marker for no tag differs from the texts
// used here, so a missing tag fails a comparison instead of crashing it.
std::string TagText()
{
    const HelpTag* tag = CurrentHelpTag();
    if (tag == nullptr || tag->string == nullptr)
        return "<none>";
    char buffer[256] {};
    KyStringGetCString(tag->string, buffer, sizeof(buffer), kKyStringEncodingUTF8);
    return buffer;
}

/// Words of letters, one character in seven a space.
std::string Prose(size_t inCharacters)
{
    std::string text;
    // Index 6 would be 'g' but becomes a space, so the text starts "abcdef hijklm opqrst ".
    for (size_t index = 0; index < inCharacters; ++index)
        text += index % 7 == 6 ? ' ' : char('a' + index % 26);
    return text;
}

/// Content that is the text of a 'TEXT' resource, which is added with that text.
HMHelpContentRec TextResourceContent(SInt16 inID, const std::string& inText)
{
    // The resource is added on each call, so callers pass an ID of their own for each text.
    AddResource('TEXT', inID, inText.data(), inText.size());
    HMHelpContentRec content {};
    content.version = kHMHelpVersion;
    content.absHotRect = { 300, 300, 320, 380 };
    content.content[0].contentType = kHMTextResContent;
    memcpy(&content.content[0].u.tagStrRes, &inID, sizeof(inID));
    content.content[1].contentType = kHMNoContent;
    return content;
}

// Gives each test a shown and selected window with two views: the first has normal and extended
// text, the second normal text only. The constructor's last step is a click, so the first tag of a
// test waits the full delay. The delay itself is not set here.
class HelpTagEngineTest : public testing::Test {
protected:
    HelpTagEngineTest()
    {
        CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
            &kWindowBounds, &fWindow);
        CreateUserPaneControl(fWindow, &kFirstBounds, 0, &fFirst);
        CreateUserPaneControl(fWindow, &kSecondBounds, 0, &fSecond);
        ShowWindow(fWindow);
        SelectWindow(fWindow);
        const HMHelpContentRec first = StringContent(KYSTR("First view"), KYSTR("More on the first view"));
        const HMHelpContentRec second = StringContent(KYSTR("Second view"));
        HMSetControlHelpContent(fFirst, &first);
        HMSetControlHelpContent(fSecond, &second);
        // A click away ends the quick succession that a tag of an earlier test may have begun.
        fDesk.Click(kAway).Run();
    }
    ~HelpTagEngineTest() override
    {
        // The tag goes before the window it belongs to is disposed of.
        HMHideTag();
        DisposeWindow(fWindow);
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fFirst = nullptr;
    ControlRef fSecond = nullptr;
};

TEST_F(HelpTagEngineTest, ATagShowsWhenTheMouseHasRestedForTheDelay)
{
    bool early = true;
    // Looks at 1.3 s and again at 1.7 s, on either side of the 1500 ms delay that other tests
    // restore. The flag starts as true, so a step that did not run would fail the check.
    fDesk.MoveTo(kOnFirst).Wait(1.3).Then([&] { early = TagShown(); }).Wait(0.4).Run();
    EXPECT_FALSE(early);
    EXPECT_TRUE(TagShown());
    EXPECT_EQ(TagText(), "First view");
    fDesk.Click(kOnFirst).Run();
    EXPECT_EQ(CurrentHelpTag(), nullptr) << "a click closes the tag at once";
}

/// The tag on screen as an application finds it: the bounds of the front visible help window, or an empty rectangle.
Rect ShownTagBounds()
{
    // Stays empty when no help window is visible, so an empty rectangle means that no tag is on
    // screen.
    Rect bounds {};
    if (const WindowRef window = GetFrontWindowOfClass(kHelpWindowClass, true))
        GetWindowBounds(window, kWindowContentRgn, &bounds);
    return bounds;
}

/// Whether a tag stands below a view of the test's window, centred on it.
bool IsTagOf(const Rect& inTag, Rect inView)
{
    // Moves the view from window to screen coordinates, since the tag's bounds are on the screen.
    // The first view becomes 120, 120, 160, 220, so its tag must start at 160 or lower with its
    // centre from 120 up to 219.
    OffsetRect(&inView, kWindowBounds.left, kWindowBounds.top);
    const int centre = (inTag.left + inTag.right) / 2;
    return !EmptyRect(&inTag) && inTag.top >= inView.bottom && centre >= inView.left && centre < inView.right;
}

TEST_F(HelpTagEngineTest, OneTagShowsAfterTheDelayGoesOnAClickAndTheNextShowsAfterTheDelay)
{
    Rect early {}, first {}, clicked {}, tooSoon {}, second {};
    // Makes a step that stores the tag's bounds at that moment of the script. It captures the
    // caller's rectangle by reference, so the rectangles must live until Run has returned.
    const auto note = [](Rect& outBounds) { return [&outBounds] { outBounds = ShownTagBounds(); }; };
    fDesk.MoveTo(kOnFirst)
        .Wait(1.3)
        .Then(note(early))
        .Wait(0.4)
        .Then(note(first))
        .Click(kOnFirst)
        .Then(note(clicked))
        .MoveTo(kOnSecond)
        .Wait(1.3)
        .Then(note(tooSoon))
        .Wait(0.4)
        .Then(note(second))
        .Run();
    EXPECT_TRUE(EmptyRect(&early)) << "not before the delay";
    EXPECT_TRUE(IsTagOf(first, kFirstBounds));
    EXPECT_TRUE(EmptyRect(&clicked)) << "a click takes the tag away at once";
    EXPECT_TRUE(EmptyRect(&tooSoon)) << "after a click the next tag waits the whole delay";
    EXPECT_TRUE(IsTagOf(second, kSecondBounds));
}

TEST_F(HelpTagEngineTest, ATagOfAWindowAboveTheHelpLevelGoesOneLevelAboveThatWindow)
{
    SInt32 helpLevel = 0;
    ASSERT_EQ(GetWindowGroupLevel(GetWindowGroupOfClass(kHelpWindowClass), &helpLevel), noErr);
    WindowGroupRef high = nullptr;
    ASSERT_EQ(CreateWindowGroup(0, &high), noErr);
    // Ten levels above the help level, so a tag left at the help level would be hidden behind its
    // own window.
    ASSERT_EQ(SetWindowGroupLevel(high, helpLevel + 10), noErr);
    ASSERT_EQ(SetWindowGroup(fWindow, high), noErr);
    // Read back from the window rather than worked out, as the tag is compared with the level the
    // window really has.
    const SInt32 ownerLevel = _GetWindowLevel(fWindow);
    ASSERT_GT(ownerLevel, helpLevel);

    fDesk.MoveTo(kOnFirst).Wait(1.7).Run();
    ASSERT_TRUE(TagShown());
    const WindowRef tag = CurrentHelpTag()->window;
    SInt32 tagGroupLevel = 0;
    ASSERT_EQ(GetWindowGroupLevel(GetWindowGroup(tag), &tagGroupLevel), noErr);
    EXPECT_EQ(tagGroupLevel, ownerLevel + 1);
    EXPECT_EQ(_GetWindowLevel(tag), ownerLevel + 1) << "the tag stands in front of its window";
    // The tag is hidden and the window goes back to the document group before the raised group is
    // released, so nothing in use still relies on that group.
    HMHideTag();
    SetWindowGroup(fWindow, GetWindowGroupOfClass(kDocumentWindowClass));
    ReleaseWindowGroup(high);
}

TEST_F(HelpTagEngineTest, ATagThatWentEarlyDoesNotStopTheNextAtItsExitTime)
{
    // The first tag's exit time, 10 s after it showed, falls while the second view's show timer runs.
    constexpr double kUntilTheSecondRest = 8.9;
    // The two ways for a tag to go before its exit time. Neither calls Run: the step joins the
    // script that the loop runs next.
    const struct {
        const char* how;
        std::function<void()> end;
    } cases[] = {
        { "a click", [&] { fDesk.Click(kAway); } },
        { "leaving its hot rectangle", [&] { fDesk.MoveTo(kAway); } },
    };
    for (const auto& c : cases) {
        // The click first ends the quick succession left by the case before, so both cases start
        // with the full delay.
        fDesk.Click(kAway).MoveTo(kOnFirst).Wait(1.6).Run();
        ASSERT_TRUE(TagShown()) << c.how;
        c.end();
        // The first tag shows about 1.5 s into the 1.6 s wait, so its exit time comes about 9.9 s
        // after that wait. The second rest starts at 8.9 s and its tag is due at 10.4 s, so the
        // exit time falls between the two. The look at 11.4 s finds no tag if the old exit time
        // stopped the new show timer.
        fDesk.Wait(kUntilTheSecondRest).MoveTo(kOnSecond).Wait(2.5).Run();
        EXPECT_TRUE(TagShown()) << "the first tag went by " << c.how;
        EXPECT_EQ(TagText(), "Second view") << c.how;
    }
}

// Does without the fixture, whose constructor sets help content and would start help tags before
// the menu item is targeted.
TEST(HelpTagStartTest, AMenuItemTargetedBeforeHelpTagsStartDoesNotKeepAViewsTagAway)
{
    // Help tags start once for the process, with its first help content.
    if (RanInFreshProcess())
        return;
    Desk desk;
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(301, 0, &menu), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("Open"), 0, 0, nullptr);
    // A menu of the application's own that went away without saying so.
    MenuTrackingData item {};
    // The item is set before the first help content below and is not cleared before the mouse
    // rests on the view. That order is the case under test.
    item.menu = menu;
    item.itemUnderMouse = 1;
    ASSERT_EQ(HMSetMenuItem(&item), noErr);

    WindowRef window = nullptr;
    ControlRef view = nullptr;
    CreateNewWindow(
        kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &kWindowBounds, &window);
    CreateUserPaneControl(window, &kFirstBounds, 0, &view);
    ShowWindow(window);
    SelectWindow(window);
    const HMHelpContentRec content = StringContent(KYSTR("First view"));
    ASSERT_EQ(HMSetControlHelpContent(view, &content), noErr);
    desk.MoveTo(kOnFirst).Wait(1.6).Run();
    // Checks the place and not just that a tag is up, so a tag for the menu item would not pass.
    EXPECT_TRUE(IsTagOf(ShownTagBounds(), kFirstBounds));
    HMHideTag();
    DisposeWindow(window);
    DisposeMenu(menu);
}

TEST_F(HelpTagEngineTest, ANegativeDelayCountsMicroseconds)
{
    Duration delay = 0;
    // A negative delay is a count of microseconds, so -500000 is half a second: no tag at 0.3 s, a
    // tag at 0.6 s.
    ASSERT_EQ(HMSetTagDelay(-500000), noErr);
    EXPECT_EQ(HMGetTagDelay(&delay), noErr);
    EXPECT_EQ(delay, -500000);
    EXPECT_EQ(HMGetTagDelay(nullptr), paramErr);
    bool early = true;
    fDesk.MoveTo(kOnFirst).Wait(0.3).Then([&] { early = TagShown(); }).Wait(0.3).Run();
    EXPECT_FALSE(early);
    EXPECT_TRUE(TagShown());
    // The fixture does not set the delay, so 1500 ms is put back for the tests that follow.
    HMSetTagDelay(1500);
}

TEST_F(HelpTagEngineTest, TheNextTagFollowsQuicklyUntilAClick)
{
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    bool quick = false;
    // 0.15 s is a tenth of the normal delay. The text is compared too, because the first view's
    // tag might otherwise still be the one that is open.
    fDesk.MoveTo(kOnSecond).Wait(0.15).Then([&] { quick = TagShown() && TagText() == "Second view"; }).Run();
    EXPECT_TRUE(quick);
    bool afterClick = true;
    fDesk.Click(kOnSecond).MoveTo(kOnFirst).Wait(0.5).Then([&] { afterClick = TagShown(); }).Run();
    EXPECT_FALSE(afterClick) << "after a click the full delay applies again";
}

TEST_F(HelpTagEngineTest, LeavingTheHotRectangleClosesGentlyThenFades)
{
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    // Both start as open, a state neither check accepts, so a step that did not run is noticed.
    HelpTagState during = kHelpTagOpen, fading = kHelpTagOpen;
    // Looks at 0.5 s, 0.9 s and 1.9 s after the mouse leaves. A tag closes for 750 ms before it
    // fades, so these fall in the closing, in the fade and after its end. A tag that is already
    // gone is noted as closed, which fails the check without following a null pointer.
    fDesk.MoveTo(kAway)
        .Wait(0.5)
        .Then([&] { during = CurrentHelpTag() != nullptr ? CurrentHelpTag()->state : kHelpTagClosed; })
        .Wait(0.4)
        .Then([&] { fading = CurrentHelpTag() != nullptr ? CurrentHelpTag()->state : kHelpTagClosed; })
        .Wait(1.0)
        .Run();
    EXPECT_EQ(during, kHelpTagClosing);
    EXPECT_EQ(fading, kHelpTagFading);
    EXPECT_EQ(CurrentHelpTag(), nullptr);
}

TEST_F(HelpTagEngineTest, AMenuItemsTagThatHasBegunToCloseOpensAgainForTheSameItem)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(300, 0, &menu), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("Open"), 0, 0, nullptr);
    HMHelpContentRec content = StringContent(KYSTR("Opens a file"));
    ASSERT_EQ(HMSetMenuItemHelpContent(menu, 1, &content), noErr);
    // Chosen by the keyboard: the tag goes to the item's rectangle, wherever the mouse is.
    MenuTrackingData item {};
    item.menu = menu;
    item.itemUnderMouse = 1;
    // This rectangle lies outside the test's window, so the tag cannot be mistaken for one that
    // belongs to the mouse's place.
    item.itemRect = { 400, 400, 420, 480 };
    ASSERT_EQ(HMSetMenuItem(&item), noErr);
    fDesk.Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    EXPECT_EQ(TagText(), "Opens a file");

    // The open tag of that item is left alone.
    const HelpTag* const open = CurrentHelpTag();
    // The same tag object must still be current after the mouse moves, not merely one with the
    // same text.
    fDesk.MoveTo(kAway).Wait(0.2).Run();
    EXPECT_EQ(CurrentHelpTag(), open);

    ASSERT_EQ(HMHideTagWithOptions(kHMHideTagOptionFade), noErr);
    ASSERT_EQ(CurrentHelpTag()->state, kHelpTagClosing);
    // The mouse moves onto a view with help of its own, yet the menu item's text comes back: while
    // an item is set, it goes before the view under the mouse.
    fDesk.MoveTo(kOnSecond).Wait(0.2).Run();
    EXPECT_TRUE(TagShown()) << "shown again, not left to close";
    EXPECT_EQ(TagText(), "Opens a file");

    // Item 0 means no item. It is set before the menu is disposed of, so that the engine does not
    // go on targeting an item of a menu that is gone.
    item.itemUnderMouse = 0;
    HMSetMenuItem(&item);
    DisposeMenu(menu);
}

TEST_F(HelpTagEngineTest, TheCommandKeyShowsTheExtendedText)
{
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    fDesk.Hold(kDwSFlagCommand).Run();
    EXPECT_EQ(TagText(), "More on the first view");
    fDesk.Hold(0).Run();
    EXPECT_EQ(TagText(), "First view");
}

TEST_F(HelpTagEngineTest, TheDelayIsWhatTheApplicationSets)
{
    // The waits are one after the other. For 300, the first look is at 0.25 s and the second at
    // 0.35 s, so a positive delay counts milliseconds. For -500000 they are at 0.4 s and 0.6 s.
    const struct {
        Duration delay;
        double early;
        double due;
    } cases[] = { { 0, 0, 0.05 }, { -500000, 0.4, 0.2 }, { 300, 0.25, 0.1 } };
    for (const auto& c : cases) {
        // Without the click, the tag of the case before would let this one show quickly, whatever
        // delay is set.
        fDesk.Click(kAway).Run();
        ASSERT_EQ(HMSetTagDelay(c.delay), noErr);
        bool early = false;
        fDesk.MoveTo(kOnFirst).Wait(c.early).Then([&] { early = TagShown(); }).Wait(c.due).Run();
        // With a delay of zero there is no moment before the tag is due, so the early look is left
        // out.
        EXPECT_TRUE(c.early == 0 || !early) << c.delay;
        EXPECT_TRUE(TagShown()) << c.delay;
    }
    HMSetTagDelay(1500);
}

TEST_F(HelpTagEngineTest, TheCommandKeyHeldAsATagOpensShowsTheExtendedTextOrElseTheNormalOne)
{
    // The first view has an extended text; the second has none and falls back to its normal text.
    const struct {
        Point where;
        const char* text;
    } cases[] = { { kOnFirst, "More on the first view" }, { kOnSecond, "Second view" } };
    for (const auto& c : cases) {
        // The key goes down before the mouse moves, so it is already held when the tag opens,
        // unlike a key pressed while the tag shows.
        fDesk.Click(kAway).Hold(kDwSFlagCommand).MoveTo(c.where).Wait(1.6).Run();
        EXPECT_TRUE(TagShown()) << c.text;
        EXPECT_EQ(TagText(), c.text);
        fDesk.Hold(0).Run();
    }
}

TEST_F(HelpTagEngineTest, AWindowOverTheHotRectangleClosesTheTagGently)
{
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    // Reaches 30 pixels each way from the mouse, from 110 to 170 down and 130 to 190 across, so
    // the mouse is still over the cover after the small move below.
    const Rect over { kOnFirst.v - 30, kOnFirst.h - 30, kOnFirst.v + 30, kOnFirst.h + 30 };
    WindowRef cover = nullptr;
    ASSERT_EQ(CreateNewWindow(kUtilityWindowClass, kWindowCompositingAttribute, &over, &cover), noErr);
    ShowWindow(cover);
    // A move of 2 pixels stays inside the first view's rectangle, so only the window on top can be
    // what closes the tag.
    fDesk.MoveTo(Point { static_cast<SInt16>(kOnFirst.v + 2), static_cast<SInt16>(kOnFirst.h + 2) }).Wait(0.1).Run();
    ASSERT_NE(CurrentHelpTag(), nullptr);
    EXPECT_EQ(CurrentHelpTag()->state, kHelpTagClosing) << "the mouse is over another window now";
    DisposeWindow(cover);
}

TEST_F(HelpTagEngineTest, AViewThatStopsTheSearchKeepsItsWindowsTagAway)
{
    // Answers that it has no content and that the search must end there, so the window's content,
    // which would come next, is not asked for.
    static const HMControlContentUPP stop = [](ControlRef, Point, HMContentRequest, HMContentProvidedType* outProvided,
                                                HMHelpContentRec*) -> OSStatus {
        *outProvided = kHMContentNotProvidedStopSearch;
        return noErr;
    };
    const HMHelpContentRec window = StringContent(KYSTR("The window"));
    ASSERT_EQ(HMSetWindowHelpContent(fWindow, &window), noErr);
    ASSERT_EQ(HMInstallControlContentCallback(fFirst, stop), noErr);
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    EXPECT_EQ(CurrentHelpTag(), nullptr);
    fDesk.MoveTo(kAway).Wait(1.6).Run();
    EXPECT_EQ(TagText(), "The window") << "away from the view the window's own tag shows";
    HMHideTag();
    // The callback and the window's content are taken away while the view and the window still
    // exist.
    HMInstallControlContentCallback(fFirst, nullptr);
    HMSetWindowHelpContent(fWindow, nullptr);
}

TEST_F(HelpTagEngineTest, NewContentForAClosingTagStaysClosingAndGoesWithTheOldCloseTimer)
{
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    // Options of 0 close the tag without a fade; it stays for 750 ms and then goes at once.
    ASSERT_EQ(HMHideTagWithOptions(0), noErr);
    fDesk.Wait(0.4).Run();
    const HMHelpContentRec changed = StringContent(KYSTR("Changed"));
    ASSERT_EQ(HMSetControlHelpContent(fFirst, &changed), noErr);
    ASSERT_NE(CurrentHelpTag(), nullptr);
    EXPECT_EQ(TagText(), "Changed");
    EXPECT_EQ(CurrentHelpTag()->state, kHelpTagClosing);
    // The look is 0.9 s after closing began. Had the new content started the 750 ms again at 0.4
    // s, the tag would last until 1.15 s; had there been a fade, it would be fading now.
    fDesk.Wait(0.5).Run();
    EXPECT_EQ(CurrentHelpTag(), nullptr) << "gone 750 ms after it began to close, without a fade";
}

TEST_F(HelpTagEngineTest, NewContentReplacesTheTextOfTheShowingTag)
{
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    const WindowRef window = CurrentHelpTag()->window;
    const HMHelpContentRec changed = StringContent(KYSTR("Changed"));
    ASSERT_EQ(HMSetControlHelpContent(fFirst, &changed), noErr);
    EXPECT_EQ(TagText(), "Changed");
    EXPECT_EQ(CurrentHelpTag()->window, window) << "the tag window is kept";
    // Null removes the view's content, and its open tag goes at once, without the closing state.
    ASSERT_EQ(HMSetControlHelpContent(fFirst, nullptr), noErr);
    EXPECT_EQ(CurrentHelpTag(), nullptr);
}

TEST_F(HelpTagEngineTest, NewContentOfAWindowLeavesItsShowingTagAsItWas)
{
    const HMHelpContentRec window = StringContent(KYSTR("The window"));
    ASSERT_EQ(HMSetWindowHelpContent(fWindow, &window), noErr);
    fDesk.MoveTo(kAway).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    ASSERT_EQ(TagText(), "The window");
    // The tag object is compared as well as its text, so a new tag with the old text would not
    // pass.
    const HelpTag* shown = CurrentHelpTag();
    const HMHelpContentRec changed = StringContent(KYSTR("Changed"));
    ASSERT_EQ(HMSetWindowHelpContent(fWindow, &changed), noErr);
    EXPECT_EQ(CurrentHelpTag(), shown);
    EXPECT_EQ(TagText(), "The window");
    ASSERT_EQ(HMSetWindowHelpContent(fWindow, nullptr), noErr);
    EXPECT_TRUE(TagShown()) << "only a view's tag goes with its content";
}

TEST_F(HelpTagEngineTest, DisposingOfAViewsHelpHidesOnlyItsTagAndGivesItsContentBack)
{
    // A string of its own, whose references can be counted.
    const Ref<KyMutableStringRef> own = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Second view")));
    // The record only borrows the string; own keeps it alive until the view has been given the
    // content.
    const HMHelpContentRec second = StringContent(own);
    ASSERT_EQ(HMSetControlHelpContent(fSecond, &second), noErr);
    HMHelpContentRec stored {};
    ASSERT_EQ(HMGetControlHelpContent(fSecond, &stored), noErr);
    KyStringRef text = nullptr;
    memcpy(&text, &stored.content[0].u.tagKyString, sizeof(text));
    // Keeps the string alive, so that its count can still be read once the view has given up its
    // reference. The count is taken after this retain, so a fall of exactly one is the view's own
    // reference.
    const Ref<KyStringRef> held = Retained(text);
    const KyIndex before = KyGetRetainCount(text);

    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    // The second view's content goes although the tag on screen belongs to the first. Both effects
    // are checked apart: the tag stays, the content is no longer found.
    DisposeAnyHelpTagForControl(fSecond);
    EXPECT_TRUE(TagShown()) << "the tag is another view's";
    EXPECT_EQ(HMGetControlHelpContent(fSecond, &stored), controlPropertyNotFoundErr);
    EXPECT_EQ(KyGetRetainCount(text), before - 1);

    DisposeAnyHelpTagForControl(fFirst);
    EXPECT_EQ(CurrentHelpTag(), nullptr);
    EXPECT_EQ(HMGetControlHelpContent(fFirst, &stored), controlPropertyNotFoundErr);
}

TEST_F(HelpTagEngineTest, HidingTakesOnlyItsOwnOptions)
{
    // 4 is not an option that hiding accepts, and it is refused rather than ignored.
    EXPECT_EQ(HMHideTagWithOptions(4), paramErr);
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    EXPECT_EQ(HMHideTagWithOptions(kHMHideTagOptionFade), noErr);
    ASSERT_NE(CurrentHelpTag(), nullptr);
    EXPECT_EQ(CurrentHelpTag()->state, kHelpTagClosing);
    // Two seconds cover both the 750 ms of closing and the fade that follows.
    fDesk.Wait(2).Run();
    EXPECT_EQ(CurrentHelpTag(), nullptr);
}

TEST_F(HelpTagEngineTest, TurningTagsOffHidesTheTag)
{
    fDesk.MoveTo(kOnFirst).Wait(1.6).Run();
    ASSERT_TRUE(TagShown());
    EXPECT_EQ(HMSetHelpTagsDisplayed(false), noErr);
    EXPECT_FALSE(HMAreHelpTagsDisplayed());
    EXPECT_EQ(CurrentHelpTag(), nullptr);
    fDesk.MoveTo(kOnSecond).Wait(2).Run();
    EXPECT_EQ(CurrentHelpTag(), nullptr);
    // The switch holds beyond this test, so tags are turned on again for the next ones.
    HMSetHelpTagsDisplayed(true);
}

TEST_F(HelpTagEngineTest, ADisplayedTagStaysUntilItIsHidden)
{
    EXPECT_EQ(HMDisplayTag(nullptr), paramErr);
    HMHelpContentRec content = StringContent(KYSTR("Shown by the application"));
    content.absHotRect = { 400, 400, 420, 480 };
    // The tag is open as soon as the call returns: no mouse rest, delay or desk run is needed.
    ASSERT_EQ(HMDisplayTag(&content), noErr);
    EXPECT_TRUE(TagShown());
    EXPECT_EQ(HMHideTag(), noErr);
    EXPECT_EQ(CurrentHelpTag(), nullptr);
    // The content type still says string, but the string is null; that is an error and not an
    // empty tag.
    const HMHelpContentRec empty = StringContent(nullptr);
    EXPECT_EQ(HMDisplayTag(&empty), paramErr) << "content without text shows nothing";
}

TEST_F(HelpTagEngineTest, TheWindowFitsTheTextWithinItsLimits)
{
    HMHelpContentRec content = StringContent(KYSTR("Hi"));
    content.absHotRect = { 300, 300, 320, 380 };
    ASSERT_EQ(HMDisplayTag(&content), noErr);
    Rect bounds {};
    GetWindowBounds(CurrentHelpTag()->window, kWindowContentRgn, &bounds);
    EXPECT_GE(bounds.bottom - bounds.top, 18);
    // The default side is below, so the hot rectangle's bottom of 320 and a margin of 4 give 324.
    EXPECT_EQ(bounds.top, 320 + 4) << "below the hot rectangle and its margin";
    HMHideTag();

    content = StringContent(KYSTR("A long explanation that goes on and on, well past the widest line that a help tag "
                                  "shows unwrapped, so that it has to be wrapped onto several lines"));
    // The new record has replaced the whole old one, so the hot rectangle has to be set again.
    content.absHotRect = { 300, 300, 320, 380 };
    ASSERT_EQ(HMDisplayTag(&content), noErr);
    GetWindowBounds(CurrentHelpTag()->window, kWindowContentRgn, &bounds);
    // A tag's width stops at 256 and longer text wraps, so the height must rise above the 18 of a
    // single line.
    EXPECT_LE(bounds.right - bounds.left, 256);
    EXPECT_GT(bounds.bottom - bounds.top, 18);
}

namespace {

/// The bounds, on the screen, of the dark pixels within a window's content.
Rect InkBounds(WindowRef inWindow)
{
    Rect content {};
    GetWindowBounds(inWindow, kWindowContentRgn, &content);
    const std::vector<UInt32> pixels = Desk::Pixels(content);
    const int width = content.right - content.left;
    // Starts inside out, so the first dark pixel sets all four sides. With no dark pixel it stays
    // so, and its negative width fails a check for a least width.
    Rect ink { SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN };
    for (size_t index = 0; index < pixels.size(); ++index) {
        const UInt32 pixel = pixels[index];
        // Dark means that each of the three colour bytes is below half; the top byte is ignored.
        const bool dark = ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
        if (!dark)
            continue;
        // Pixels come row by row. In content 100 wide, index 250 is column 50 of row 2.
        const auto h = SInt16(content.left + SInt16(index % size_t(width)));
        const auto v = SInt16(content.top + SInt16(index / size_t(width)));
        // Bottom and right are one past the last dark pixel, as in other rectangles, so their
        // differences are the ink's size.
        ink = { std::min(ink.top, v), std::min(ink.left, h), std::max(ink.bottom, SInt16(v + 1)),
            std::max(ink.right, SInt16(h + 1)) };
    }
    return ink;
}

} // namespace

TEST_F(HelpTagEngineTest, TheTagIsMeasuredAndDrawnInTheSmallSystemFont)
{
    const KyStringRef text = KYSTR("Customize this toolbar");
    Point small {};
    SInt16 baseline = 0;
    ASSERT_EQ(GetThemeTextDimensions(text, kThemeSmallSystemFont, kThemeStateActive, false, &small, &baseline), noErr);
    Point large {};
    ASSERT_EQ(GetThemeTextDimensions(text, kThemeSystemFont, kThemeStateActive, false, &large, &baseline), noErr);
    // If both fonts gave the same width, the checks below could not tell which one was used.
    ASSERT_GT(large.h, small.h) << "the two fonts differ";

    const auto check = [&](const char* inForm) {
        const WindowRef window = CurrentHelpTag()->window;
        Rect bounds {};
        GetWindowBounds(window, kWindowContentRgn, &bounds);
        // The window is the measured text plus 6 across and 4 down, with 18 as the least height:
        // text 13 high gives 18, text 16 high gives 20.
        EXPECT_EQ(bounds.right - bounds.left, small.h + 6) << inForm;
        EXPECT_EQ(bounds.bottom - bounds.top, std::max(small.v + 4, 18)) << inForm;
        // A displayed tag has had no desk run since it was shown, so one runs here before its
        // pixels are read.
        fDesk.Run();
        const Rect ink = InkBounds(window);
        // The ink may fall a few pixels short of the measured width because of the space beside
        // the letters; text that was wrapped or drawn smaller would fall much shorter.
        EXPECT_GE(ink.right - ink.left, small.h - 4) << inForm << ": the text fills its one line";
        EXPECT_LE(ink.bottom - ink.top, small.v) << inForm;
    };
    HMHelpContentRec content = StringContent(text);
    content.absHotRect = { 300, 300, 320, 380 };
    ASSERT_EQ(HMDisplayTag(&content), noErr);
    check("a displayed tag");
    HMHideTag();

    const HMHelpContentRec viewContent = StringContent(text);
    HMSetControlHelpContent(fFirst, &viewContent);
    fDesk.MoveTo(kOnFirst).Wait(1.7).Run();
    ASSERT_TRUE(TagShown());
    check("a view's tag");
}

TEST_F(HelpTagEngineTest, PlacementFlipsAndSlidesToStayOnTheScreen)
{
    Rect screen = (**GetMainDevice()).gdRect;
    const SInt16 menuBar = GetMBarHeight();
    // The expected corners are for a tag 100 wide and 20 high. In the first case the left side
    // would need a left edge of 10 - 4 - 100 = -94, so the tag goes to 40 + 4 = 44. In the second,
    // centring would pass the right edge by 40. In the third, above would mean starting at the
    // menu bar's height less 22, so the tag goes 4 below the hot rectangle.
    const struct {
        HMTagDisplaySide side;
        Rect hot;
        SInt16 left, top;
    } cases[] = {
        // Beside the left edge, a tag meant for the left goes to the right of the hot rectangle.
        { kHMOutsideLeftCenterAligned, { 200, 10, 220, 40 }, 44, 200 },
        // At the right edge, a centred tag slides left to 4 pixels inside.
        { kHMDefaultSide, { 200, SInt16(screen.right - 20), 220, screen.right }, SInt16(screen.right - 4 - 100), 224 },
        // At the top, a tag meant to go above goes below.
        { kHMOutsideTopScriptAligned, { SInt16(menuBar + 2), 200, SInt16(menuBar + 12), 260 }, 196,
            SInt16(menuBar + 16) },
    };
    for (const auto& c : cases) {
        HMHelpContentRec content = StringContent(KYSTR("Tag"));
        content.tagSide = c.side;
        content.absHotRect = c.hot;
        // Goes in with the tag's size at the origin and comes back moved to its place.
        Rect bounds { 0, 0, 20, 100 };
        EXPECT_EQ(CalculateWindowPosition(Point { 210, 210 }, content, bounds), noErr);
        EXPECT_EQ(bounds.left, c.left) << "side " << c.side;
        EXPECT_EQ(bounds.top, c.top) << "side " << c.side;
    }
    HMHelpContentRec content = StringContent(KYSTR("Tag"));
    // 24 is not a side the engine knows, so the call fails instead of falling back to the default
    // side.
    content.tagSide = 24;
    Rect bounds { 0, 0, 20, 100 };
    EXPECT_EQ(CalculateWindowPosition(Point { 210, 210 }, content, bounds), paramErr);
}

TEST_F(HelpTagEngineTest, ALeadingSideFollowsTheSystemDirection)
{
    const SInt16 direction = GetSysDirection();
    // Places the same tag with the system direction given: 0 for left to right, -1 for right to
    // left. It leaves that direction set, so the test restores the first one at its end.
    const auto placed = [](SInt16 inDirection) {
        SetSysDirection(inDirection);
        HMHelpContentRec content = StringContent(KYSTR("Tag"));
        content.tagSide = kHMOutsideBottomScriptAligned;
        content.absHotRect = { 200, 200, 220, 260 };
        Rect bounds { 0, 0, 20, 100 };
        EXPECT_EQ(CalculateWindowPosition(Point { 210, 210 }, content, bounds), noErr);
        return bounds;
    };
    const Rect leftToRight = placed(0);
    EXPECT_EQ(leftToRight.left, 196) << "the hot rectangle's left, less the margin";
    EXPECT_EQ(leftToRight.top, 224);
    // The tag is 100 wide, so lining up its right edge at 260 + 4 puts its left at 164 instead of
    // 196.
    const Rect rightToLeft = placed(-1);
    EXPECT_EQ(rightToLeft.right, 264) << "the hot rectangle's right, with the margin";
    EXPECT_EQ(rightToLeft.top, 224);
    SetSysDirection(direction);
}

TEST_F(HelpTagEngineTest, TheHelpMenuHasTheApplicationsPart)
{
    // The application's part is made once for the process: asked before it exists only in a process of its own.
    if (RanInFreshProcess())
        return;
    MenuItemIndex first = 0;
    {
        // Lives only for this block, so the reports counted are those of the one call in it.
        const ReportLog log;
        // Asking with a null menu does not make the application's part; the index still comes back
        // as 1. The next call passes a menu and makes it.
        EXPECT_EQ(HMGetHelpMenu(nullptr, &first), noErr);
        EXPECT_EQ(first, 1) << "asked before the application's part exists";
        EXPECT_EQ(log.Reports().size(), 1u) << "the index that could not be read is reported";
    }
    MenuRef menu = nullptr;
    ASSERT_EQ(HMGetHelpMenu(&menu, &first), noErr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuID(menu), kApplicationHelpMenuID);
    EXPECT_EQ(first, 1) << "no help book, no default item";
    const MenuRef system = GetMenuHandle(kHelpMenuID);
    ASSERT_NE(system, nullptr);
    // The application's part follows the system's part directly in the menu list.
    EXPECT_EQ(GetNextMenu(system), menu);
    MenuRef again = nullptr;
    EXPECT_EQ(HMGetHelpMenu(&again, nullptr), noErr);
    EXPECT_EQ(again, menu);

    // With items of both parts, populating the system's part ends it with one separator, however often it runs.
    ASSERT_EQ(AppendMenuItemTextWithKyString(system, KYSTR("Search"), 0, 0, nullptr), noErr);
    ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("Tips"), 0, 0, nullptr), noErr);
    // The first pass takes the system's part from one item to two by adding the separator; the
    // second must find it there and add no other.
    for (int pass = 0; pass < 2; ++pass) {
        EventRef populate = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassMenu, kEventMenuPopulate, 0, kEventAttributeNone, &populate), noErr);
        SetEventParameter(populate, kEventParamDirectObject, typeMenuRef, sizeof(system), &system);
        EXPECT_EQ(SendEventToEventTarget(populate, GetMenuEventTarget(system)), noErr);
        ReleaseEvent(populate);
        ASSERT_EQ(CountMenuItems(system), 2) << "pass " << pass;
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(system, 2, &attributes);
        EXPECT_NE(attributes & kMenuItemAttrSeparator, 0u) << "pass " << pass;
    }
}

TEST(HelpMenuStartTest, AnApplicationWithAHelpBookHasTheItemThatOpensIt)
{
    // The main bundle is found once for the process, and the application's part of the Help menu is made once.
    if (RanInFreshProcess())
        return;
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Helped.app";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the bundle is read.
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.Helped</string>"
                                          "<key>KyBundleName</key><string>Helped</string>"
                                          "<key>KyBundleHelpBookFolder</key><string>Help</string></dict>";
    // Must come before the first call that looks for the main bundle, as a later change would not
    // be seen in this process.
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);

    MenuRef menu = nullptr;
    MenuItemIndex first = 0;
    ASSERT_EQ(HMGetHelpMenu(&menu, &first), noErr);
    ASSERT_NE(menu, nullptr);
    // Item 1 is the default item, so the application's own would start at 2, although the menu
    // holds just one item so far.
    EXPECT_EQ(first, 2) << "the application's own items follow the default one";
    ASSERT_EQ(CountMenuItems(menu), 1);
    KyStringRef text = nullptr;
    ASSERT_EQ(CopyMenuItemTextAsKyString(menu, 1, &text), noErr);
    // The item's text is the bundle's name followed by "Help".
    EXPECT_TRUE(KyEqual(text, KYSTR("Helped Help")));
    // The copied text belongs to the caller, who releases it.
    KyRelease(text);
    MenuCommand command = 0;
    EXPECT_EQ(GetMenuItemCommandID(menu, 1, &command), noErr);
    EXPECT_EQ(command, MenuCommand { 'ahlp' });
    UInt16 key = 0;
    EXPECT_EQ(GetMenuItemCommandKey(menu, 1, false, &key), noErr);
    EXPECT_EQ(key, UInt16 { '?' });
}

TEST_F(HelpTagEngineTest, TheApplicationsHelpIsOpenedByTheHelpViewerOnceOneIsFound)
{
    // The viewer's entry is kept for the process once it is found.
    if (RanInFreshProcess())
        return;
    // Has to come before a path is set. It also shows that a failed search is not kept: the same
    // call succeeds once there is a viewer.
    EXPECT_EQ(PlexkitGotoApplicationHelp(), paramErr) << "no help viewer is installed";

    SetHelpViewerPath(HELP_VIEWER_LIBRARY_PATH);
    constexpr OSStatus kViewersStatus = 4242;
    // The status comes from the viewer's library and is passed on unchanged, which shows that its
    // entry really was called.
    EXPECT_EQ(PlexkitGotoApplicationHelp(), kViewersStatus);
    // Asks the same library which bundle it was given, to check the argument as well as the call.
    void* opened = nullptr;
    ASSERT_EQ(GetLoaderEntryPoint(HELP_VIEWER_LIBRARY_PATH, "HelpViewerOpenedBundle", &opened), noErr);
    EXPECT_EQ(reinterpret_cast<KyBundleRef (*)()>(opened)(), KyBundleGetMainBundle());

    SetHelpViewerPath(nullptr);
    // The path is cleared, yet the call still reaches the viewer, so the path is not looked at
    // again after a success.
    EXPECT_EQ(PlexkitGotoApplicationHelp(), kViewersStatus) << "the viewer's entry is kept for the process";
}

TEST_F(HelpTagEngineTest, AResourceTextOfMegabytesIsShownAsFarAsATagCanHoldAtAFewTimesItsBytes)
{
    constexpr size_t kBytes = 2'000'000;
    constexpr SInt16 kID = 312;
    // Two million bytes at five for each allow a peak just under ten million.
    constexpr double kMostBytesPerByte = 5;
    const std::string text = Prose(kBytes);
    // The text and its resource are made before the measuring starts, so their own bytes are not
    // part of the peak.
    const HMHelpContentRec content = TextResourceContent(kID, text);

    const size_t peak = PeakBytesOf([&] { ASSERT_EQ(HMDisplayTag(&content), noErr); });
    if (CanMeasureFootprint()) {
        EXPECT_LT(double(peak), kMostBytesPerByte * kBytes) << peak << " bytes at the peak";
    }
    RecordProperty("bytes at the peak", std::to_string(peak));
    ASSERT_TRUE(TagShown());
    // The tag may hold less than the resource, so only as much of the text as it gives back is
    // compared.
    EXPECT_EQ(TagText(), text.substr(0, TagText().size())) << "the tag begins with the text";
    Rect bounds {};
    GetWindowBounds(CurrentHelpTag()->window, kWindowStructureRgn, &bounds);
    EXPECT_GT(bounds.bottom, bounds.top);
    EXPECT_LE(bounds.right - bounds.left, 256);
}

TEST_F(HelpTagEngineTest, ATagOfTenTimesTheTextTakesNoMoreThanItsShareOfTimeAndMemory)
{
    // Ten times the text is still less than a tag shows.
    constexpr size_t kCharacters = 600;
    // Different IDs, so both resources exist side by side while the runs take turns.
    constexpr SInt16 kSmallID = 310, kLargeID = 311;
    constexpr int kRuns = 3;
    const HMHelpContentRec small = TextResourceContent(kSmallID, Prose(kCharacters));
    const HMHelpContentRec large = TextResourceContent(kLargeID, Prose(kCharacters * kTenTimes));
    // The step keeps a reference to the record, so small and large must outlive the measuring. It
    // hides the tag at its end, so every run starts without one and pays for the whole of showing
    // it.
    const auto show = [](const HMHelpContentRec& inContent) {
        return [&inContent] {
            ASSERT_EQ(HMDisplayTag(&inContent), noErr);
            ASSERT_TRUE(TagShown());
            ASSERT_EQ(HMHideTag(), noErr);
        };
    };
    ExpectLinearGrowth(GrowthOf<kRuns>(show(small), show(large)), "a tag's text from a resource");
}

} // namespace
