// Classic events handed to a text object: keys type, delete and move the selection; a read-only or inactive object
// refuses what would change it; Unicode keys type their text; clicks place the caret and select words;
// the cursor region of an object whose window is not active and the arrow over its margins; a single-line object
// clicked and dragged across, pasted into, highlighted after its port's origin moved, and the looks of a link while it
// is pressed.

#include "TextObjectFixture.h"

#include "Dozazirudu/Selection/Selection.h"

#include "Support/Bitmap.h"
#include "Support/Desk.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/KyData.h>
#include <Platform/Pasteboard.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kBackspace = 8;
constexpr char kLeftArrow = 28;
constexpr char kRightArrow = 29;
constexpr char kUpArrow = 30;
constexpr char kDownArrow = 31;
constexpr char kDelete = 127;
constexpr char kEnd = 4;

struct EventsFixture : TextObjectFixtureBase {
    void SetUp() override
    {
        TextObjectFixtureBase::SetUp();
        RUVFocus(fObject, true);
        // The client keeps the mouse location itself, through RUVSetMouseLocation.
        RUVRegisterMouseLocationProc(
            fObject, [](Boolean, Point, PxRefCon) {}, 0);
    }
    static EventRecord Key(char inKey, UInt16 inModifiers = 0)
    {
        EventRecord event {};
        event.what = keyDown;
        event.message = static_cast<UInt8>(inKey);
        event.modifiers = inModifiers;
        return event;
    }
    void Type(std::string_view inKeys, UInt16 inModifiers = 0)
    {
        for (const char key : inKeys) {
            const EventRecord event = Key(key, inModifiers);
            RUVKeyDown(fObject, &event);
        }
    }
    void ClickAt(Point inWhere, UInt32 inWhen)
    {
        EventRecord event {};
        event.what = mouseDown;
        event.where = inWhere;
        event.when = inWhen;
        // A composited object's client tells it where the mouse is.
        RUVSetMouseLocation(fObject, inWhere);
        RUVClick(fObject, &event);
    }
    std::pair<RUVOffset, RUVOffset> Selection()
    {
        RUVOffset start = 0;
        RUVOffset end = 0;
        RUVGetSelection(fObject, &start, &end);
        return { start, end };
    }
    Point PointOf(RUVOffset inOffset)
    {
        Point point {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, inOffset, &point), noErr);
        return { static_cast<SInt16>(point.v + 2), static_cast<SInt16>(point.h + 1) };
    }
};

}

TEST_F(EventsFixture, KeysTypeDeleteAndMoveTheCaretAsOneUndoableRun)
{
    Type("hello");
    EXPECT_EQ(Text(), u"hello");
    Type(std::string { kLeftArrow, kLeftArrow, kBackspace, kDelete });
    EXPECT_EQ(Text(), u"heo");
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 2 }, RUVOffset { 2 }));
    Type(std::string { kRightArrow });
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 3 }, RUVOffset { 3 }));
    Type(std::string { kLeftArrow, kLeftArrow }, shiftKey);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 1 }, RUVOffset { 3 }));
    Type("y");
    EXPECT_EQ(Text(), u"hy");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"heo");
}

TEST_F(EventsFixture, BackspacesThatEmptyTheTextUndoToTheSameCaretOnBothKeyRoads)
{
    const UniChar backspace = kBackspace;
    const struct {
        const char* road;
        std::function<void(const EventRecord&)> press;
    } roads[] = {
        { "classic", [&](const EventRecord& inKey) { RUVKeyDown(fObject, &inKey); } },
        { "unicode",
            [&](const EventRecord& inKey) {
                EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, &inKey, &backspace, sizeof backspace), noErr);
            } },
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ASSERT_EQ(Set(u"hello"), noErr);
        RUVClearUndo(fObject);
        RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset);
        for (int count = 0; count < 5; ++count)
            r.press(Key(kBackspace));
        EXPECT_EQ(Text(), u"");
        RUVUndo(fObject);
        EXPECT_EQ(Text(), u"hello");
        // Nothing is left of the run's own text: the caret goes back where the first backspace was pressed.
        EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 5 }, RUVOffset { 5 }));
    }
}

TEST_F(EventsFixture, ReadOnlyAndInactiveObjectsIgnoreKeysThatChangeText)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 1, 1);
    RUVFocus(fObject, false);
    Type("x");
    EXPECT_EQ(Text(), u"abc");
    RUVFocus(fObject, true);

    ASSERT_EQ(SetPrivileges(kRUVReadOnly), noErr);
    Type("x");
    const UniChar typed = u'x';
    EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, nullptr, &typed, sizeof typed), noErr);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
}

TEST_F(EventsFixture, AKeyAbove127TypesTheCharacterOfTheKeyboardScript)
{
    const intptr_t keyScript = GetScriptManagerVariable(smKeyScript);
    const struct {
        ScriptCode script;
        std::string keys;
        const char16_t* text;
    } cases[] = {
        { smRoman, "\x8E\xA5z", u"\u00e9\u2022z" },
        { smCyrillic, "\xB0\xCF", u"\u0410\u042f" },
    };
    for (const auto& test : cases) {
        SetScriptManagerVariable(smKeyScript, test.script);
        ASSERT_EQ(Set(u""), noErr);
        Type(test.keys);
        EXPECT_EQ(Text(), test.text) << test.script;
    }
    SetScriptManagerVariable(smKeyScript, keyScript);
}

TEST_F(EventsFixture, UnicodeKeysTypeTheirTextBesideClassicKeys)
{
    // The last four end in the codes of the left arrow, backspace, return and delete.
    const std::u16string accented = u"\u00e9\u4e2d\u041c\u0108\u010d\u017f";
    for (const char16_t character : accented)
        EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, nullptr, reinterpret_cast<const UniChar*>(&character), 2), noErr);
    const EventRecord key = Key('a');
    const UniChar text = u'\u00e0';
    EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, &key, &text, sizeof text), noErr);
    EXPECT_EQ(Text(), u"\u00e9\u4e2d\u041c\u0108\u010d\u017f\u00e0");
    const EventRecord end = Key(kEnd, cmdKey);
    const UniChar none = 0;
    RUVSetSelection(fObject, 0, 0);
    EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, &end, &none, sizeof none), noErr);
    EXPECT_EQ(Text(), u"\u00e9\u4e2d\u041c\u0108\u010d\u017f\u00e0");
    EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, nullptr, nullptr, 0), paramErr);
}

TEST_F(EventsFixture, AUnicodeKeyWithoutAnEventTypesItsWholeTextWhenTheKeysRoomHoldsIt)
{
    // The key's parameters hold 50 bytes: 25 units are typed together, 30 are not typed at all.
    const struct {
        size_t units;
        size_t typed;
    } cases[] = { { 2, 2 }, { 25, 25 }, { 30, 0 } };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(u""), noErr);
        const std::u16string text(c.units, u'q');
        EXPECT_EQ(RUVPsuedoUnicodeKeyDown(
                      fObject, nullptr, reinterpret_cast<const UniChar*>(text.data()), text.size() * sizeof(UniChar)),
            noErr);
        EXPECT_EQ(Text(), std::u16string(c.typed, u'q')) << c.units << " units";
    }
}

TEST_F(EventsFixture, AUnicodeKeyWithoutTextStillDeletes)
{
    // Backspace and delete carry their own character codes: the event alone says what they do.
    const struct {
        char key;
        RUVOffset caret;
        const char16_t* text;
    } cases[] = {
        { kBackspace, 3, u"ab" },
        { kDelete, 0, u"bc" },
    };
    for (const auto& test : cases) {
        ASSERT_EQ(Set(u"abc"), noErr);
        RUVSetSelection(fObject, test.caret, test.caret);
        const EventRecord key = Key(test.key);
        EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, &key, nullptr, 0), noErr);
        EXPECT_EQ(Text(), test.text) << int(test.key);
    }
    // A key that types text types nothing without it.
    const EventRecord typed = Key('x');
    EXPECT_EQ(RUVPsuedoUnicodeKeyDown(fObject, &typed, nullptr, 0), noErr);
    EXPECT_EQ(Text(), u"bc");
}

TEST_F(EventsFixture, AShiftedArrowKeepsTheEdgeThatItMovesInView)
{
    constexpr RUVOffset kLineLength = 5;
    constexpr RUVOffset kNearTop = 5 * kLineLength;
    constexpr RUVOffset kNearBottom = 55 * kLineLength;
    constexpr int kLinesGrown = 50;
    std::u16string text;
    for (int line = 0; line < 60; ++line)
        text += u"line\r";
    ASSERT_EQ(Set(text), noErr);
    // The selection is grown from the caret by shifted up or down arrows, then one shifted left or right arrow
    // extends it or shrinks it at its moving edge.
    const struct {
        RUVOffset caret;
        char grow;
        char arrow;
        bool startShown;
    } cases[] = {
        { kNearBottom, kUpArrow, kLeftArrow, true },
        { kNearBottom, kUpArrow, kRightArrow, true },
        { kNearTop, kDownArrow, kLeftArrow, false },
        { kNearTop, kDownArrow, kRightArrow, false },
    };
    for (const auto& c : cases) {
        RUVSetSelection(fObject, c.caret, c.caret);
        RUVShowSelection(fObject, true);
        Type(std::string(kLinesGrown, c.grow), shiftKey);
        Type(std::string(1, c.arrow), shiftKey);
        const auto [start, end] = Selection();
        ASSERT_GT(end - start, kLinesGrown * kLineLength / 2) << "from " << c.caret;
        const auto inView = [&](RUVOffset inOffset) {
            const SInt16 v = PointOf(inOffset).v;
            return v >= 0 && v < kHeight;
        };
        EXPECT_EQ(inView(start), c.startShown) << "from " << c.caret << " by " << int { c.arrow };
        EXPECT_EQ(inView(end), !c.startShown) << "from " << c.caret << " by " << int { c.arrow };
    }
}

TEST_F(EventsFixture, ClicksPlaceTheCaretAndADoubleClickSelectsAWord)
{
    ASSERT_EQ(Set(u"alpha beta gamma"), noErr);
    const UInt32 now = TickCount();
    ClickAt(PointOf(7), now);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 7 }, RUVOffset { 7 }));
    ClickAt(PointOf(7), now + 1);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 6 }, RUVOffset { 10 }));
    ClickAt(PointOf(13), now + 1000);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 13 }, RUVOffset { 13 }));
    ClickAt({ -50, -50 }, now + 2000);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 13 }, RUVOffset { 13 }));
}

// A client that places its text away from its view's corner, as a field does inside its frame, draws the text there
// and hands clicks over in its view's coordinates: a click finds the character drawn under it, down as across.
TEST_F(EventsFixture, AClickInAViewThatInsetsItsTextFindsTheCharacterDrawnUnderIt)
{
    constexpr SInt16 kTop = 40;
    constexpr SInt16 kLeft = 30;
    RUVSetFrameBounds(fObject, kTop, kLeft, kTop + kHeight / 2, kLeft + kWidth / 2, 0);
    ASSERT_EQ(Set(u"one\rtwo\rthree\rfour"), noErr);
    UInt32 when = TickCount();
    for (const RUVOffset offset : { 1, 5, 10, 16 }) {
        // Where the offset stands in the text, and so where the client draws it in its view.
        const Point inText = PointOf(offset);
        when += 1000;
        ClickAt(Point { static_cast<SInt16>(inText.v + kTop), static_cast<SInt16>(inText.h + kLeft) }, when);
        EXPECT_EQ(Selection(), std::make_pair(offset, offset));
    }
}

TEST_F(EventsFixture, TheCaretAfterTypingIsFoundWhereItNowStands)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 3, 3);
    Point before {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 3, &before), noErr);
    Type("\r");
    ASSERT_EQ(Selection(), std::make_pair(RUVOffset { 4 }, RUVOffset { 4 }));
    Point typed {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 4, &typed), noErr);
    // The same caret placed anew: both answers are the start of the new line.
    RUVSetSelection(fObject, 4, 4);
    Point placed {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 4, &placed), noErr);
    EXPECT_GT(placed.v, before.v);
    EXPECT_EQ(typed.v, placed.v);
    EXPECT_EQ(typed.h, placed.h);
    Type("xy");
    ASSERT_EQ(RUVOffsetToPoint(fObject, 6, &typed), noErr);
    RUVSetSelection(fObject, 6, 6);
    ASSERT_EQ(RUVOffsetToPoint(fObject, 6, &placed), noErr);
    EXPECT_EQ(typed.v, placed.v);
    EXPECT_EQ(typed.h, placed.h);
    EXPECT_GT(typed.h, 0);
}

TEST_F(EventsFixture, TheCommandArrowsKeepACaretAtALinesStartOnItsOwnLine)
{
    // "one", "two", an empty line and "three": a caret just after a line end stands on the next line, whichever
    // way the last plain arrow went, so the command arrows take it to that line's own start and end.
    ASSERT_EQ(Set(u"one\rtwo\r\rthree"), noErr);
    const struct {
        RUVOffset from;
        char lastArrow;
        char commandArrow;
        RUVOffset to;
    } cases[] = {
        { 4, kRightArrow, kLeftArrow, 4 },
        { 4, kLeftArrow, kLeftArrow, 4 },
        { 4, kLeftArrow, kRightArrow, 7 },
        { 8, kRightArrow, kLeftArrow, 8 },
        { 8, kLeftArrow, kRightArrow, 8 },
        { 9, kRightArrow, kLeftArrow, 9 },
        { 9, kLeftArrow, kRightArrow, 14 },
    };
    for (const auto& c : cases) {
        // The plain arrow is pressed away from the caret and back, so that it lands where the case starts.
        const char back = c.lastArrow == kRightArrow ? kLeftArrow : kRightArrow;
        RUVSetSelection(fObject, c.from, c.from);
        Type(std::string { back, c.lastArrow });
        ASSERT_EQ(Selection(), std::make_pair(c.from, c.from)) << "from " << c.from;
        Type(std::string(1, c.commandArrow), cmdKey);
        EXPECT_EQ(Selection(), std::make_pair(c.to, c.to))
            << "from " << c.from << " after " << int { c.lastArrow } << " by " << int { c.commandArrow };
    }
}

TEST_F(EventsFixture, CommandDownPutsTheCaretOnTheEmptyLineAfterAFinalReturn)
{
    ASSERT_EQ(Set(u"aa\rbb\rcc\r"), noErr);
    const auto redrawn = [this] {
        Bitmap bitmap(kWidth, kHeight);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, bitmap, &all);
        return bitmap.Pixels();
    };
    RUVSetSelection(fObject, 9, 9);
    const std::vector<UInt32> atTheEnd = redrawn();
    RUVSetSelection(fObject, 1, 1);
    Type(std::string(1, kDownArrow), cmdKey);
    ASSERT_EQ(Selection(), std::make_pair(RUVOffset { 9 }, RUVOffset { 9 }));
    // The caret stands where a caret put at the end does, on the last line, and the up arrow goes to the line above.
    EXPECT_TRUE(redrawn() == atTheEnd);
    Type(std::string(1, kUpArrow));
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 6 }, RUVOffset { 6 }));
}

TEST_F(EventsFixture, SelectAllTakesTheWholeTextAndTypingReplacesIt)
{
    ASSERT_EQ(Set(u"one two"), noErr);
    RUVSetSelection(fObject, 2, 2);
    EXPECT_TRUE(RUVIsSelectionEmpty(fObject));
    RUVSelectAll(fObject);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 0 }, RUVOffset { 7 }));
    EXPECT_FALSE(RUVIsSelectionEmpty(fObject));
    Type("z");
    EXPECT_EQ(Text(), u"z");
    EXPECT_TRUE(RUVIsSelectionEmpty(nullptr));
}

TEST(TextObjectCursorTest, AnObjectInAWindowThatIsNotActiveLeavesTheWholePlaneToTheArrow)
{
    constexpr SInt16 kWhole = 32000;
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    RgnHandle region = NewRgn();
    RUVAdjustCursor(object, region);
    Rect where {};
    GetRegionBounds(region, &where);
    EXPECT_EQ(where.top, -kWhole);
    EXPECT_EQ(where.right, kWhole);

    // An object drawn nowhere has no window to follow the mouse in: the region stays as it was.
    RUVObject loose = nullptr;
    const PxRect frame { { 0, 0 }, { 100, 100 } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &loose), noErr);
    SetEmptyRgn(region);
    RUVAdjustCursor(loose, region);
    EXPECT_TRUE(EmptyRgn(region));
    DisposeRgn(region);
    RUVDeleteObject(loose);
    RUVDeleteObject(object);
    DisposeWindow(window);
}

TEST(TextObjectCursorTest, OverTheMarginsInsideTheViewTheArrowIsSet)
{
    Desk desk;
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    ShowWindow(window);
    constexpr Rect kView { 20, 20, 180, 280 };
    constexpr SInt16 kMargin = 30;
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, &kView, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    RUVMargins margins { kMargin, kMargin, kMargin, kMargin };
    const RUVControlTag tag = kRUVMarginsTag;
    RUVControlData data {};
    data.marginsPtr = &margins;
    ASSERT_EQ(RUVSetRUVObjectControls(object, false, 1, &tag, &data), noErr);
    ASSERT_EQ(RUVSetData(object, 'utxt', u"abc", 3 * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    desk.Run();
    Rect content {};
    GetWindowBounds(window, kWindowContentRgn, &content);
    const auto cursorAt = [&](SInt16 inDown, SInt16 inRight) {
        desk.MoveTo(Point { static_cast<SInt16>(content.top + kView.top + inDown),
                        static_cast<SInt16>(content.left + kView.left + inRight) })
            .Run();
        RUVAdjustCursor(object, nullptr);
        DwSCursorID cursor = kDwSCursorArrow;
        DwSGetCurrentCursor(GetDwSConnectionID(), &cursor, nullptr, nullptr);
        return cursor;
    };
    // Over the text the I-beam, over the margin the arrow, inside the view either way.
    EXPECT_NE(cursorAt(kMargin + 4, kMargin + 2), kDwSCursorArrow);
    EXPECT_EQ(cursorAt(kMargin / 2, kMargin / 2), kDwSCursorArrow);
    RUVDeleteObject(object);
    DisposeWindow(window);
}

namespace {

/// A single-line object in a shown window, which the mouse clicks and drags across.
struct SingleLineFixture : ::testing::Test {
    static constexpr Rect kFrame { 40, 20, 60, 280 };

    void SetUp() override
    {
        const Rect bounds { 100, 100, 300, 400 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ShowWindow(fWindow);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, &kFrame, kRUVSingleLineOnlyMask, 0, 0, 0, &fObject, nullptr, nullptr),
            noErr);
        RUVFocus(fObject, true);
        const std::u16string_view text = u"abcdefghijklmnop";
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        fDesk.Run();
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }
    /// The global point inside the line at the offset's caret.
    Point GlobalPointOf(RUVOffset inOffset, SInt16 inDown = 4)
    {
        Point point {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, inOffset, &point), noErr);
        Rect content {};
        GetWindowBounds(fWindow, kWindowContentRgn, &content);
        return { static_cast<SInt16>(content.top + point.v + inDown), static_cast<SInt16>(content.left + point.h + 1) };
    }
    /// From a caret at the end, so that the press is never in a selection, which it would drag.
    std::pair<RUVOffset, RUVOffset> DragFrom(Point inPress, Point inRelease)
    {
        RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset);
        EventRecord press {};
        press.what = mouseDown;
        press.where = inPress;
        press.when = TickCount();
        fDesk.MoveTo(inPress).Press(inPress).Then([&] { RUVClick(fObject, &press); }).MoveTo(inRelease).Release().Run();
        RUVOffset start = 0;
        RUVOffset end = 0;
        RUVGetSelection(fObject, &start, &end);
        return { start, end };
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

}

TEST_F(SingleLineFixture, AClickPlacesTheCaretAndADragSelectsWhatItCovers)
{
    EXPECT_EQ(DragFrom(GlobalPointOf(3), GlobalPointOf(3)), std::make_pair(RUVOffset { 3 }, RUVOffset { 3 }));
    EXPECT_EQ(DragFrom(GlobalPointOf(2), GlobalPointOf(6)), std::make_pair(RUVOffset { 2 }, RUVOffset { 6 }));
    // Right of the anchor and up at the line's top, the drag reaches the end of the line.
    EXPECT_EQ(DragFrom(GlobalPointOf(2), GlobalPointOf(6, 0)), std::make_pair(RUVOffset { 2 }, RUVOffset { 16 }));
    // Left of the anchor and below the line, it reaches the start.
    constexpr SInt16 kBelowTheLine = 30;
    EXPECT_EQ(
        DragFrom(GlobalPointOf(6), GlobalPointOf(2, kBelowTheLine)), std::make_pair(RUVOffset { 0 }, RUVOffset { 6 }));
}

TEST_F(SingleLineFixture, PastedLinesStayOneLineWithASpaceForEachTerminator)
{
    Ref<PasteboardRef> clipboard;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    ASSERT_EQ(PasteboardClear(clipboard), noErr);
    const std::u16string_view lines = u"ab\r\ncd\ne\rf";
    const auto data = Adopted(KyDataCreate(
        nullptr, reinterpret_cast<const UInt8*>(lines.data()), static_cast<KyIndex>(lines.size() * sizeof(char16_t))));
    ASSERT_EQ(PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1), kUTTypeUTF16PlainText, data, 0),
        noErr);
    RUVSelectAll(fObject);
    ASSERT_EQ(RUVPaste(fObject), noErr);
    Handle text = nullptr;
    ASSERT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &text), noErr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*text), GetHandleSize(text) / sizeof(char16_t)),
        u"ab  cd e f");
    DisposeHandle(text);
    ItemCount count = 0;
    ASSERT_EQ(RUVGetLineCount(fObject, &count), noErr);
    EXPECT_EQ(count, 1U);
}

TEST_F(SingleLineFixture, APressedLinkLooksTrackedAndAVisitedOneLooksVisited)
{
    const auto colourAt = [this](RUVOffset inOffset) {
        RGBColor colour {};
        RUVTypeAttributes entry {};
        entry.tag = kRUVColorAttribute;
        entry.size = sizeof(colour);
        entry.data.dataPtr = &colour;
        EXPECT_EQ(
            RUVGetIndexedRunInfoFromRange(fObject, 0, inOffset, inOffset + 1, nullptr, nullptr, nullptr, 1, &entry),
            noErr);
        return colour;
    };
    ASSERT_EQ(AttachLink(fObject, "https://example.org/", 4, 8), noErr);
    const RGBColor fresh = colourAt(5);

    const auto press = [&](Point inRelease) {
        EventRecord down {};
        down.what = mouseDown;
        down.where = GlobalPointOf(5);
        down.when = TickCount();
        RGBColor pressed {};
        fDesk.MoveTo(down.where)
            .Press(down.where)
            .Then([&] { RUVClick(fObject, &down); })
            .MoveTo(GlobalPointOf(6))
            .Then([&] { pressed = colourAt(5); })
            .MoveTo(inRelease)
            .Release()
            .Run();
        return pressed;
    };
    // Let go away from the link, it keeps the look it had.
    const RGBColor tracked = press(GlobalPointOf(14));
    EXPECT_NE(tracked.red, fresh.red);
    EXPECT_EQ(colourAt(5).red, fresh.red);
    EXPECT_EQ(colourAt(5).green, fresh.green);
    // Let go on the link, it is visited.
    EXPECT_EQ(press(GlobalPointOf(6)).red, tracked.red);
    const RGBColor visited = colourAt(5);
    EXPECT_FALSE(visited.red == fresh.red && visited.green == fresh.green && visited.blue == fresh.blue);
    EXPECT_FALSE(visited.red == tracked.red && visited.green == tracked.green && visited.blue == tracked.blue);
}

TEST_F(SingleLineFixture, TheCaretAndTheHighlightStayInsideTheDisplaysClip)
{
    // The client bounds the drawing to the left of the line; the end of the text lies beyond.
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    const Point end = GlobalPointOf(14, 0);
    const Rect bound { 40, 20, 60, static_cast<SInt16>(end.h - content.left - 30) };
    const RUVControlTag tag = kRUVClipBoundTag;
    RUVControlData data {};
    data.pointerValue = const_cast<Rect*>(&bound);
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    RUVFocus(fObject, false);
    fDesk.Run();
    const Rect beyond { end.v, static_cast<SInt16>(content.left + bound.right), static_cast<SInt16>(end.v + 12),
        static_cast<SInt16>(end.h + 20) };
    const std::vector<UInt32> before = Desk::Pixels(beyond);

    RUVSetSelection(fObject, 14, 14);
    RUVFocus(fObject, true);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixels(beyond), before) << "the caret";
    RUVSetSelection(fObject, 10, 16);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixels(beyond), before) << "the highlight";
}

TEST_F(SingleLineFixture, AShiftedArrowHighlightsTheCharactersWhereThePortsOriginHasMovedThem)
{
    constexpr SInt16 kOriginH = 20;
    constexpr RUVOffset kCaret = 3;
    constexpr int kExtent = 3;
    RUVSetSelection(fObject, kCaret, kCaret);
    fDesk.Run();
    // The text was drawn before the origin moved; the selection is drawn after it.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(GetWindowPort(fWindow));
    SetOrigin(kOriginH, 0);
    SetPort(saved);
    EventRecord key {};
    key.what = keyDown;
    key.message = kRightArrow;
    key.modifiers = shiftKey;
    for (int step = 0; step < kExtent; ++step)
        RUVKeyDown(fObject, &key);
    fDesk.Run();

    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    const Rect line { static_cast<SInt16>(content.top + kFrame.top), content.left,
        static_cast<SInt16>(content.top + kFrame.bottom), content.right };
    RGBColor highlight {};
    LMGetHiliteRGB(&highlight);
    const UInt32 highlightPixel =
        0xFF000000 | (highlight.red >> 8) << 16 | (highlight.green >> 8) << 8 | highlight.blue >> 8;
    const std::vector<UInt32> pixels = Desk::Pixels(line);
    const int width = line.right - line.left;
    std::set<int> highlighted;
    for (std::size_t index = 0; index < pixels.size(); ++index) {
        if (pixels[index] == highlightPixel)
            highlighted.insert(line.left + static_cast<int>(index % width));
    }
    // A character's local place lies left of the window's corner by the origin.
    const auto onScreen = [&](RUVOffset inOffset) { return GlobalPointOf(inOffset).h - 1 - kOriginH; };
    ASSERT_FALSE(highlighted.empty());
    EXPECT_GE(*highlighted.begin(), onScreen(kCaret) - 1);
    EXPECT_LE(*highlighted.rbegin(), onScreen(kCaret + kExtent) + 1);
}

// Memory that runs out while a drag selects and scrolls ends the drag: the engine is no longer drag-selecting.
TEST_F(SingleLineFixture, ADragSelectionThatFailsWhileItScrollsEndsTheDrag)
{
    const std::u16string text(120, u'x');
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    RUVSetSelection(fObject, 0, 0);
    fDesk.Run();
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    const Point press = GlobalPointOf(2);
    const Point beyond { press.v, static_cast<SInt16>(content.left + kFrame.right + 40) };
    EventRecord down {};
    down.what = mouseDown;
    down.where = press;
    down.when = TickCount();
    CSelection* const selection = fObject->fDozazirudu->GetSelectionHandler();
    const TClickProc failing = [](UInt16, void*, void*) { throw std::bad_alloc(); };
    bool failed = false;
    const auto click = [&] {
        try {
            selection->Click(down, nullptr, failing, nullptr);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    };
    fDesk.MoveTo(press).Press(press).Then(click).MoveTo(beyond).Wait(30).Release().Run();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(selection->IsDragSelectMode());
}

TEST_F(SingleLineFixture, ADragHeldRightOfTheViewScrollsTheWholeLineInAndSelectsToItsEnd)
{
    const std::u16string text(120, u'x');
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    RUVSetSelection(fObject, 0, 0);
    RUVShowSelection(fObject, false);
    fDesk.Run();
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    const Point press = GlobalPointOf(2);
    const Point beyond { press.v, static_cast<SInt16>(content.left + kFrame.right + 40) };
    ASSERT_GT(press.h, content.left + kFrame.left);
    EventRecord down {};
    down.what = mouseDown;
    down.where = press;
    down.when = TickCount();
    fDesk.MoveTo(press).Press(press).Then([&] { RUVClick(fObject, &down); }).MoveTo(beyond).Wait(30).Release().Run();
    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVGetSelection(fObject, &start, &end);
    EXPECT_EQ(start, 2U);
    EXPECT_EQ(end, text.size());
    // The end of the line has come in at the right edge of the view, and no further.
    Point last {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, end, &last), noErr);
    EXPECT_LE(last.h, kFrame.right);
    EXPECT_GT(last.h, kFrame.right - 10);
}
