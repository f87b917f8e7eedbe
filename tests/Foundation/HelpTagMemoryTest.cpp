// Help content stored and a help tag displayed while memory runs short: each is done whole, or it leaves what was
// there and holds the text no more than before; and what memory had no room for keeps no later tag away.

#include "Foundation/FailingAllocations.h"
#include "HelpTags/HelpTagEngine.h"
#include "Support/Desk.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

/// More than displaying a tag or storing content asks for.
constexpr std::size_t kMostAllowed = 600;

// Runs the help tag calls again and again with 0, 1, 2 and more allocations let through, and
// checks after each run what the call left behind. A run makes its call inside During, and the
// checks come after it, when allocations succeed again. They compare the status, the content,
// callback or tag now in place, and in most tests the retain count of a text against the count
// taken before the sweep. The records built here carry the string's pointer as bytes without
// retaining it, so the string must outlive them. Where a run can change what is stored, the body
// puts the starting state back for the next one.
HMHelpContentRec StringContent(KyStringRef inText)
{
    HMHelpContentRec content {};
    content.version = kHMHelpVersion;
    content.content[0].contentType = kHMKyStringContent;
    std::memcpy(&content.content[0].u.tagKyString, &inText, sizeof(inText));
    content.content[1].contentType = kHMNoContent;
    return content;
}

}

TEST(HelpTagMemoryTest, ATagThatMemoryCannotShowWholeShowsNothingHoldsNoTextAndKeepsNoLaterTagAway)
{
    // A mutable copy is a string of the test's own, so its retain count shows what the help tags
    // hold of it.
    const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Éléments à venir")));
    HMHelpContentRec kyString {};
    kyString.version = kHMHelpVersion;
    kyString.absHotRect = { 300, 300, 320, 380 };
    kyString.content[0].contentType = kHMKyStringContent;
    const KyStringRef shown = text.Get();
    std::memcpy(&kyString.content[0].u.tagKyString, &shown, sizeof(shown));
    kyString.content[1].contentType = kHMNoContent;
    // A text of bytes is made into a string as the tag is made.
    HMHelpContentRec pascal = kyString;
    pascal.content[0].contentType = kHMPascalStrContent;
    // The first byte is the length, 15, and the 15 letters and spaces follow, so 16 bytes are
    // copied and the closing zero is left out. The literal is split because C is a hexadecimal
    // digit and would otherwise be read as part of the escape.
    std::memcpy(pascal.content[0].u.tagString,
        "\x0F"
        "Coming elements",
        16);
    // Taken after the record was filled, while no tag shows the text; each run has to come back to
    // this number.
    const KyIndex before = KyGetRetainCount(text);

    // One round gives the tag a string that it could retain, the other bytes from which a string
    // must first be made, which is a further step that can run short.
    for (const HMHelpContentRec* content : { &kyString, &pascal }) {
        const char* const what = content == &pascal ? "bytes" : "a string";
        SweepFailingAllocations("A displayed tag", kMostAllowed, [&](FailingRun& ioRun) {
            const OSStatus status = ioRun.During([&] { return HMDisplayTag(content); });
            if (status == noErr) {
                ASSERT_NE(CurrentHelpTag(), nullptr) << what << " after " << ioRun.Allowed();
                // Hiding the tag brings a successful run to the same state as a failed one, so the
                // two checks after the branches hold for both.
                EXPECT_EQ(HMHideTag(), noErr);
            } else {
                // The content is good: memory that is too short for its tag is no fault of the caller's.
                EXPECT_NE(status, paramErr) << what << " after " << ioRun.Allowed();
            }
            EXPECT_EQ(CurrentHelpTag(), nullptr) << what << " after " << ioRun.Allowed();
            EXPECT_EQ(KyGetRetainCount(text), before) << what << " after " << ioRun.Allowed();
        });

        // What the first tag made for every later one, and memory had no room for, is made again now that it has.
        ASSERT_EQ(HMDisplayTag(content), noErr) << what;
        EXPECT_NE(CurrentHelpTag(), nullptr) << what;
        EXPECT_EQ(HMHideTag(), noErr);
    }
}

// Stores content under every shortage of the sweep without checking the answers, then stores it
// once with memory and lets the pointer bring up the tag. It would fail if a shortage left the
// watch of the events half begun and later calls took it for done.
TEST(HelpTagMemoryTest, TheFirstContentStoredWhileMemoryIsShortStillHasItsTagShownOnceThereIsMemory)
{
    constexpr Rect kWindowBounds { 100, 100, 300, 500 };
    constexpr Rect kViewBounds { 20, 20, 60, 120 };
    // The view starts 20 by 20 inside a window placed at 100, 100, so it covers 120 to 160 by 120
    // to 220 on the screen, and 140, 160 falls inside it.
    constexpr Point kOnView { 140, 160 };
    Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                  &kWindowBounds, &window),
        noErr);
    ControlRef view = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &kViewBounds, 0, &view), noErr);
    ShowWindow(window);
    SelectWindow(window);
    const HMHelpContentRec content = StringContent(KYSTR("Astuce"));

    // The first content begins the watch of the events, which memory may have no room for.
    SweepFailingAllocations("The first help content", kMostAllowed,
        [&](FailingRun& ioRun) { ioRun.During([&] { return HMSetControlHelpContent(view, &content); }); });
    // Stored again with memory, so that the tag below does not depend on how the last run of the
    // sweep ended.
    ASSERT_EQ(HMSetControlHelpContent(view, &content), noErr);

    // Here the pointer's rest on the view has to open the tag; HMDisplayTag would show one without
    // the watch of the events.
    desk.MoveTo(kOnView).Wait(1.7).Run();
    const HelpTag* tag = CurrentHelpTag();
    EXPECT_TRUE(tag != nullptr && tag->state == kHelpTagOpen && IsWindowVisible(tag->window));
    HMHideTag();
    DisposeWindow(window);
}

// Each run tries to replace the first content with the second, then reads back what the view
// holds. The answer must match it: the second text after noErr, the first after memFullErr, and
// never a mixture or nothing.
TEST(HelpContentMemoryTest, ContentThatMemoryCannotStoreLeavesTheEarlierContentAndHoldsNoText)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window), noErr);
    const Rect viewBounds { 10, 10, 50, 90 };
    ControlRef view = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &viewBounds, 0, &view), noErr);
    const HMHelpContentRec first = StringContent(KYSTR("Premier"));
    ASSERT_EQ(HMSetControlHelpContent(view, &first), noErr);
    const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Deuxième")));
    const HMHelpContentRec second = StringContent(text);
    const KyIndex before = KyGetRetainCount(text);

    SweepFailingAllocations("help content", kMostAllowed, [&](FailingRun& ioRun) {
        const OSStatus status = ioRun.During([&] { return HMSetControlHelpContent(view, &second); });
        HMHelpContentRec stored {};
        // Content is stored whichever way the call went, so the getter must succeed. A failed
        // ASSERT leaves only this run's lambda; the sweep then sees the fatal failure and ends.
        ASSERT_EQ(HMGetControlHelpContent(view, &stored), noErr) << ioRun.Allowed();
        KyStringRef storedText = nullptr;
        std::memcpy(&storedText, &stored.content[0].u.tagKyString, sizeof(storedText));
        // Zeroed, so that a conversion that fails compares as an empty text and not as stray
        // bytes. The longer text takes 9 bytes in UTF-8, well within the 64.
        char buffer[64] {};
        KyStringGetCString(storedText, buffer, sizeof(buffer), kKyStringEncodingUTF8);
        if (status == noErr) {
            EXPECT_STREQ(buffer, "Deuxième") << "after " << ioRun.Allowed();
            // A call can succeed although an allocation was refused, and the sweep then goes on,
            // so the first content must be back for the next run. Replacing the second also lets
            // go of its text before the count is compared.
            ASSERT_EQ(HMSetControlHelpContent(view, &first), noErr);
        } else {
            EXPECT_EQ(status, memFullErr) << ioRun.Allowed();
            EXPECT_STREQ(buffer, "Premier") << ioRun.Allowed();
        }
        EXPECT_EQ(KyGetRetainCount(text), before) << ioRun.Allowed();
    });
    DisposeWindow(window);
}

// Puts three kinds of object through the same sweep, each over no content and over earlier
// content. The setters and getters are wrapped to share one signature, so that the loop need not
// know whether it deals with a window, a menu item or a menu title.
TEST(HelpContentMemoryTest, WindowAndMenuContentThatMemoryCannotStoreLeavesTheEarlierContentAndHoldsNoText)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window), noErr);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    // The menu needs one item, since the table below addresses item 1; index 0 stands for the
    // title.
    ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("Item"), 0, 0, nullptr), noErr);
    const struct {
        const char* object;
        std::function<OSStatus(const HMHelpContentRec*)> set;
        std::function<OSStatus(HMHelpContentRec*)> get;
    } setters[] = {
        { "a window", [&](const HMHelpContentRec* inContent) { return HMSetWindowHelpContent(window, inContent); },
            [&](HMHelpContentRec* outContent) { return HMGetWindowHelpContent(window, outContent); } },
        { "a menu item",
            [&](const HMHelpContentRec* inContent) { return HMSetMenuItemHelpContent(menu, 1, inContent); },
            [&](HMHelpContentRec* outContent) { return HMGetMenuItemHelpContent(menu, 1, outContent); } },
        { "a menu title",
            [&](const HMHelpContentRec* inContent) { return HMSetMenuItemHelpContent(menu, 0, inContent); },
            [&](HMHelpContentRec* outContent) { return HMGetMenuItemHelpContent(menu, 0, outContent); } },
    };
    const HMHelpContentRec first = StringContent(KYSTR("Premier"));
    const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Deuxième")));
    const HMHelpContentRec second = StringContent(text);
    const KyIndex before = KyGetRetainCount(text);

    for (const auto& setter : setters) {
        // The text stored, or an empty one without content.
        const auto storedText = [&] {
            HMHelpContentRec stored {};
            // A getter that does not answer noErr counts as no content, which the round without
            // earlier content compares with the empty text.
            if (setter.get(&stored) != noErr)
                return std::string();
            KyStringRef storedString = nullptr;
            std::memcpy(&storedString, &stored.content[0].u.tagKyString, sizeof(storedString));
            char buffer[64] {};
            KyStringGetCString(storedString, buffer, sizeof(buffer), kKyStringEncodingUTF8);
            return std::string(buffer);
        };
        // The cast gives both elements one type, which a braced list in a loop needs; a bare
        // nullptr would have another.
        for (const HMHelpContentRec* earlier : { static_cast<const HMHelpContentRec*>(nullptr), &first }) {
            const std::string earlierText = earlier != nullptr ? "Premier" : "";
            SweepFailingAllocations(setter.object, kMostAllowed, [&](FailingRun& ioRun) {
                // Set before During, so with memory: each run starts from the same earlier
                // content, or from none.
                ASSERT_EQ(setter.set(earlier), noErr);
                const OSStatus status = ioRun.During([&] { return setter.set(&second); });
                if (status == noErr) {
                    EXPECT_EQ(storedText(), "Deuxième") << setter.object << " after " << ioRun.Allowed();
                } else {
                    EXPECT_EQ(status, memFullErr) << setter.object << " after " << ioRun.Allowed();
                    EXPECT_EQ(storedText(), earlierText) << setter.object << " after " << ioRun.Allowed();
                }
                // Clearing the content releases the text if the run stored it, so the count must
                // be back to its start in both cases. It also leaves nothing behind for the next
                // round.
                ASSERT_EQ(setter.set(nullptr), noErr);
                EXPECT_EQ(KyGetRetainCount(text), before) << setter.object << " after " << ioRun.Allowed();
            });
        }
    }
    DisposeMenu(menu);
    DisposeWindow(window);
}

namespace {

// Two of each kind, to tell them apart.
template<int inWhich>
OSStatus ControlContent(ControlRef, Point, HMContentRequest, HMContentProvidedType*, HMHelpContentRec*)
{
    // The callbacks are compared by address and not called from here. The different answers keep
    // the two bodies distinct, so that a linker that folds identical functions cannot give both
    // one address and make the checks meaningless.
    return inWhich == 1 ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}
template<int inWhich>
OSStatus WindowContent(WindowRef, Point, HMContentRequest, HMContentProvidedType*, HMHelpContentRec*)
{
    return inWhich == 1 ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}
template<int inWhich>
OSStatus MenuTitleContent(MenuRef, HMContentRequest, HMContentProvidedType*, HMHelpContentRec*)
{
    return inWhich == 1 ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}
template<int inWhich>
OSStatus MenuItemContent(const MenuTrackingData*, HMContentRequest, HMContentProvidedType*, HMHelpContentRec*)
{
    return inWhich == 1 ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}

/// Installs the second callback while memory runs short, over none and over the first: it is installed, or the call
/// answers memFullErr and what was there stays.
template<typename Callback>
void ExpectTheSecondCallbackOrTheEarlier(const char* inObject, std::function<OSStatus(Callback)> inInstall,
    std::function<OSStatus(Callback*)> inGet, Callback inFirst, Callback inSecond)
{
    // An empty Callback is a null pointer, so the first round installs over nothing and the second
    // over inFirst.
    for (const Callback earlier : { Callback {}, inFirst }) {
        SweepFailingAllocations(inObject, kMostAllowed, [&](FailingRun& ioRun) {
            ASSERT_EQ(inInstall(earlier), noErr) << inObject;
            const OSStatus status = ioRun.During([&] { return inInstall(inSecond); });
            Callback installed = nullptr;
            // The getter must answer noErr even where no callback is installed, in which case it
            // has to give null; this differs from the content getters, whose failure is read as no
            // content.
            EXPECT_EQ(inGet(&installed), noErr) << inObject;
            if (status == noErr) {
                EXPECT_EQ(installed, inSecond) << inObject << " after " << ioRun.Allowed();
            } else {
                EXPECT_EQ(status, memFullErr) << inObject << " after " << ioRun.Allowed();
                EXPECT_EQ(installed, earlier) << inObject << " after " << ioRun.Allowed();
            }
            // Installing null removes the callback, so that neither the next run nor the next kind
            // of callback finds one in place.
            ASSERT_EQ(inInstall(nullptr), noErr) << inObject;
        });
    }
}

}

// Repeats one check for four kinds of callback on a view, a window and a menu. The callback type
// is written out at each call, because it cannot be deduced from a lambda passed as a
// std::function.
TEST(HelpContentMemoryTest, ACallbackThatMemoryCannotInstallLeavesTheEarlierOne)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window), noErr);
    const Rect viewBounds { 10, 10, 50, 90 };
    ControlRef view = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &viewBounds, 0, &view), noErr);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);

    ExpectTheSecondCallbackOrTheEarlier<HMControlContentUPP>(
        "a view", [&](HMControlContentUPP inProc) { return HMInstallControlContentCallback(view, inProc); },
        [&](HMControlContentUPP* outProc) { return HMGetControlContentCallback(view, outProc); }, ControlContent<1>,
        ControlContent<2>);
    ExpectTheSecondCallbackOrTheEarlier<HMWindowContentUPP>(
        "a window", [&](HMWindowContentUPP inProc) { return HMInstallWindowContentCallback(window, inProc); },
        [&](HMWindowContentUPP* outProc) { return HMGetWindowContentCallback(window, outProc); }, WindowContent<1>,
        WindowContent<2>);
    // The title and the items of one menu have callbacks of separate types, each with its own
    // install and get calls, so the same menu serves both.
    ExpectTheSecondCallbackOrTheEarlier<HMMenuTitleContentUPP>(
        "a menu title", [&](HMMenuTitleContentUPP inProc) { return HMInstallMenuTitleContentCallback(menu, inProc); },
        [&](HMMenuTitleContentUPP* outProc) { return HMGetMenuTitleContentCallback(menu, outProc); },
        MenuTitleContent<1>, MenuTitleContent<2>);
    ExpectTheSecondCallbackOrTheEarlier<HMMenuItemContentUPP>(
        "a menu's items", [&](HMMenuItemContentUPP inProc) { return HMInstallMenuItemContentCallback(menu, inProc); },
        [&](HMMenuItemContentUPP* outProc) { return HMGetMenuItemContentCallback(menu, outProc); }, MenuItemContent<1>,
        MenuItemContent<2>);
    DisposeMenu(menu);
    DisposeWindow(window);
}
