// Drags over and onto a text object in a window: text dropped at the caret goes on the undo list as one change, a
// read-only object refuses every item, the text scrolls only while the mouse stays in the band just outside it, and
// the should-change callback is asked about a drop, a paste, an undo and a redo, and what it answers is pasted,
// no more units than it gives.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/MovieRun.h"
#include "Dozazirudu/Media/SoundRun.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Foundation/FailingAllocations.h"
#include "Kybase/Strings.h"
#include "SampleImage.h"
#include "SampleSound.h"
#include "Services/Pasteboard/PasteboardStore.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Support/Sanitizers.h"
#include "Support/ScopeGuard.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Data/FileHelpers.h"

#include <gtest/gtest.h>

#include <Platform/Clock.h>
#include <Platform/Components.h>
#include <Platform/DwSEvents.h>
#include <Platform/Pasteboard.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/Drag.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

ComponentResult NoComponentCall(ComponentParameters*, Handle)
{
    return noErr;
}

/// Puts the text in place of the object's text between the offsets, as an application sets it.
OSStatus SetTextBetween(
    RUVObject inObject, std::u16string_view inText, RUVOffset inStart = 0, RUVOffset inEnd = kRUVEndOffset)
{
    return RUVSetData(inObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), inStart, inEnd);
}

/// A sweep with one allocation failing at a time, then one with every allocation failing from a point on.
template<typename Body>
void SweepBothWays(const std::string& inWhat, Body&& inBody)
{
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        const std::string name = inWhat
            + (failures == FailingAllocations::Failures::kOne ? ", one allocation failing"
                                                              : ", all allocations failing");
        SweepFailingAllocations(name.c_str(), 5000, inBody, failures);
    }
}

struct DragFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &fWindow), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        RUVFocus(fObject, true);
        const std::u16string_view text = u"one two";
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVClearUndo(fObject);
        ASSERT_EQ(NewDrag(&fDrag), noErr);
        const std::u16string_view dropped = u"new ";
        ASSERT_EQ(AddDragItemFlavor(fDrag, 1, 'utxt', dropped.data(), dropped.size() * sizeof(char16_t), 0), noErr);
    }
    void TearDown() override
    {
        DisposeDrag(fDrag);
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }
    std::u16string Text()
    {
        Handle data = nullptr;
        EXPECT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &data), noErr);
        if (data == nullptr)
            return u"(no text)";
        std::u16string text(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
        DisposeHandle(data);
        return text;
    }
    /// The drag's mouse at a point of the object's view, given in its window's local coordinates.
    void MouseAt(Point inLocal)
    {
        Rect content {};
        GetWindowBounds(fWindow, kWindowContentRgn, &content);
        SetDragMouse(fDrag,
            Point { static_cast<SInt16>(content.top + inLocal.v), static_cast<SInt16>(content.left + inLocal.h) });
    }
    /// Puts in place of the fixture's drag one whose item is a file of the contents in the test's folder, of a
    /// catalogue type, and answers the fixture's drag, which the caller disposes of.
    DragRef SwapInFileDrag(const char* inName, const std::string& inContents, OSType inType = 0)
    {
        const std::string path = (std::filesystem::canonical(TestFolder()) / inName).string();
        std::ofstream(path, std::ios::binary) << inContents;
        FSRef ref {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        FileFlavor file {};
        file.fileType = inType;
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &file.fileSpec, nullptr), noErr);
        DragRef drag = nullptr;
        EXPECT_EQ(NewDrag(&drag), noErr);
        EXPECT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeFile, &file, sizeof file, 0), noErr);
        std::swap(drag, fDrag);
        return drag;
    }
    /// The drag manager tracks with the window's port current.
    OSErr Track(DragTrackingMessage inMessage)
    {
        SetPort(GetWindowPort(fWindow));
        return RUVDragTracker(fObject, 0, inMessage, fWindow, fDrag, false);
    }

    static constexpr Rect kBounds { 100, 100, 300, 400 };
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
    DragRef fDrag = nullptr;
};

}

TEST_F(DragFixture, TextDroppedAtTheStartIsOneChangeThatUndoes)
{
    MouseAt(Point { 5, 1 });
    EXPECT_EQ(Track(kDragTrackingEnterWindow), noErr);
    EXPECT_EQ(Track(kDragTrackingInWindow), noErr);
    EXPECT_EQ(fObject->GetDragObject()->GetDropOffset().offset, 0);
    EXPECT_EQ(RUVDragReceiver(fObject, 0, fWindow, fDrag, false), noErr);
    EXPECT_EQ(Text(), u"new one two");
    ASSERT_TRUE(RUVCanUndo(fObject, nullptr));
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"one two");
}

// The drop goes on the same undo list as the edit before it: a drop that memory runs short for puts its text in and
// undoes first, or leaves the text as it was, and either way the edit before it undoes next, and nothing else. One
// that memory was too short to make undoable goes in without the list, whose edits would no longer find their text.
TEST_F(DragFixture, ADropThatMemoryRunsShortForLeavesTheEditBeforeItNextOnTheUndoList)
{
    FailingAllocations::LoadTheUnwinder();
    const std::u16string_view kept = u"one two";
    const std::u16string_view added = u" three";
    SweepBothWays("a drop after an edit", [&](FailingRun& inRun) {
        ASSERT_EQ(SetTextBetween(fObject, kept), noErr);
        RUVClearUndo(fObject);
        ASSERT_EQ(SetTextBetween(fObject, added, kRUVEndOffset, kRUVEndOffset), noErr);
        MouseAt(Point { 5, 1 });
        ASSERT_EQ(Track(kDragTrackingEnterWindow), noErr);
        ASSERT_EQ(Track(kDragTrackingInWindow), noErr);
        const OSStatus status = inRun.During([&] { return RUVDragReceiver(fObject, 0, fWindow, fDrag, false); });
        Track(kDragTrackingLeaveWindow);
        if (status == noErr && !RUVCanUndo(fObject, nullptr)) {
            EXPECT_EQ(Text(), u"new one two three") << "after " << inRun.Allowed();
            return;
        }
        if (status == noErr) {
            EXPECT_EQ(Text(), u"new one two three") << "after " << inRun.Allowed();
            RUVUndo(fObject);
        }
        EXPECT_EQ(Text(), u"one two three") << status << " after " << inRun.Allowed();
        RUVUndo(fObject);
        EXPECT_EQ(Text(), u"one two") << status << " after " << inRun.Allowed();
        EXPECT_FALSE(RUVCanUndo(fObject, nullptr)) << status << " after " << inRun.Allowed();
    });
}

TEST_F(DragFixture, AnItemOfAsManyFlavoursAsAnIndexReachesIsDroppedAndTheDropEnds)
{
    // Another program's item of 65,535 flavours, the last its text, written as that program's library writes the
    // pasteboard: all at once.
    constexpr UInt16 kMostIndexes = 65535;
    const std::string name = "orvel.test.many-flavours";
    const std::u16string_view dropped = u"new ";
    PasteboardStore store(name);
    ASSERT_EQ(store.Update([&](PasteboardContents& ioContents) {
        ioContents = { 1, kMostIndexes, "orvel.test.sender" };
        PasteboardItem& item = ioContents.items.emplace_back(PasteboardItem { reinterpret_cast<PasteboardItemID>(1) });
        for (UInt16 flavor = 1; flavor < kMostIndexes; ++flavor) {
            const auto tag = Adopted(UTCreateStringForOSType(FlavorType('f\0\0\0' + flavor)));
            const auto identifier =
                Adopted(UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, tag.Get(), nullptr));
            item.flavors.push_back({ Kybase::ToUTF8(identifier.Get()), 0, { 'x' } });
        }
        const auto* bytes = reinterpret_cast<const UInt8*>(dropped.data());
        item.flavors.push_back(
            { Kybase::ToUTF8(kUTTypeUTF16PlainText), 0, ByteVector(bytes, bytes + dropped.size() * sizeof(char16_t)) });
        return noErr;
    }),
        noErr);
    PasteboardRef pasteboard = nullptr;
    ASSERT_EQ(PasteboardCreate(MakeString(name).Get(), &pasteboard), noErr);
    PasteboardSynchronize(pasteboard);
    DisposeDrag(fDrag);
    ASSERT_EQ(NewDragWithPasteboard(pasteboard, &fDrag), noErr);
    UInt16 count = 0;
    ASSERT_EQ(CountDragItemFlavors(fDrag, 1, &count), noErr);
    EXPECT_EQ(count, kMostIndexes);

    MouseAt(Point { 5, 1 });
    EXPECT_EQ(Track(kDragTrackingEnterWindow), noErr);
    EXPECT_EQ(Track(kDragTrackingInWindow), noErr);
    EXPECT_EQ(RUVDragReceiver(fObject, 0, fWindow, fDrag, false), noErr);
    EXPECT_EQ(Text(), u"new one two");
    KyRelease(pasteboard);
}

TEST_F(DragFixture, AReadOnlyObjectRefusesTheDrag)
{
    const RUVControlTag tag = kRUVIOPrivilegesTag;
    RUVControlData data {};
    data.uValue = kRUVReadOnly;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    EXPECT_EQ(fObject->GetDragObject()->CanAcceptDragItem(fDrag, 1), dragNotAcceptedErr);
    EXPECT_EQ(Track(kDragTrackingEnterWindow), paramErr);
    EXPECT_EQ(fObject->DragReceive(fDrag, false), dragNotAcceptedErr);
}

TEST_F(DragFixture, TheTextScrollsOnlyWhileTheMouseStaysInTheBandOutsideIt)
{
    Rect view {};
    fObject->fDozazirudu->GetViewRect(&view);
    MouseAt(Point { static_cast<SInt16>(view.bottom + 10), 20 });
    fObject->CheckDragScroll(fDrag);
    EXPECT_GE(fObject->fDragTicks, 0);
    MouseAt(Point { static_cast<SInt16>(view.bottom + 16), 20 });
    fObject->CheckDragScroll(fDrag);
    EXPECT_EQ(fObject->fDragTicks, -1);
    MouseAt(Point { 5, 20 });
    fObject->CheckDragScroll(fDrag);
    EXPECT_EQ(fObject->fDragTicks, -1);
    // Leaving the window forgets the band.
    fObject->fDragTicks = 5;
    EXPECT_EQ(Track(kDragTrackingLeaveWindow), noErr);
    EXPECT_EQ(fObject->fDragTicks, -1);
}

TEST_F(DragFixture, TheTextScrollsOnlyAfterTheMouseHasWaitedInTheBand)
{
    // The ticks that pass between setting the wait and checking it are those of the simulated clock, not those that a
    // busy machine takes.
    SimulatedClockStart();
    std::u16string lines;
    for (int line = 0; line < 60; ++line)
        lines += u"a line\r";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', lines.data(), lines.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 0, 0), noErr);
    RUVShowSelection(fObject, false);
    const auto scrolled = [&] { return fObject->fDozazirudu->GetFrames()->GetVScrolledPix(); };
    ASSERT_EQ(scrolled(), 0);
    Rect view {};
    fObject->fDozazirudu->GetViewRect(&view);
    MouseAt(Point { static_cast<SInt16>(view.bottom + 10), 20 });
    // The wait is counted in ticks from the first check in the band: 18 are too few, 21 enough.
    fObject->fDragTicks = static_cast<SInt32>(TickCount() - 18);
    fObject->CheckDragScroll(fDrag);
    EXPECT_EQ(scrolled(), 0);
    fObject->fDragTicks = static_cast<SInt32>(TickCount() - 21);
    fObject->CheckDragScroll(fDrag);
    EXPECT_GT(scrolled(), 0);
}

namespace {

constexpr std::u16string_view kWords = u"alpha beta gamma";
constexpr RUVOffset kBetaStart = 6;
constexpr RUVOffset kBetaEnd = 10;

/// A shown window whose object takes the mouse through its own handlers, with "beta" selected.
struct WindowDragFixture : ::testing::Test {
    void SetUp() override
    {
        const Rect bounds { 100, 100, 300, 500 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass,
                      kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute, &bounds, &fWindow),
            noErr);
        ShowWindow(fWindow);
        SelectWindow(fWindow);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        RUVFocus(fObject, true);
        ASSERT_EQ(
            RUVSetData(fObject, 'utxt', kWords.data(), kWords.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVClearUndo(fObject);
        // A first click brings the window and the application forward, whatever earlier tests left in front.
        fDesk.Click(PointOf(static_cast<RUVOffset>(kWords.size()))).Run();
        ASSERT_EQ(RUVSetSelection(fObject, kBetaStart, kBetaEnd), noErr);
    }
    void TearDown() override
    {
        // A test may have deleted the object itself.
        if (fObject != nullptr)
            RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }
    /// The global point in the middle of the character at an offset.
    Point PointOf(RUVOffset inOffset) const
    {
        Point where {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, inOffset, &where), noErr);
        where.v = static_cast<SInt16>(where.v + kIntoCharacter.v);
        where.h = static_cast<SInt16>(where.h + kIntoCharacter.h);
        CPortSwitch port(GetWindowPort(fWindow));
        LocalToGlobal(&where);
        return where;
    }
    std::u16string Text() const
    {
        Handle data = nullptr;
        EXPECT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &data), noErr);
        std::u16string text(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
        DisposeHandle(data);
        return text;
    }

    static constexpr Point kIntoCharacter { 6, 2 };
    Desk fDesk;
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

}

TEST_F(WindowDragFixture, DraggedTextMovesWithinItsWindowAndOptionCopiesIt)
{
    const struct {
        DwSEventFlags modifiers;
        std::u16string_view after;
        UInt32 key;
        KyStringRef keyName;
    } cases[] = {
        { 0, u"betaalpha  gamma", kRUVMoveActionKey, KYSTR("kRUVMoveAction") },
        { kDwSFlagOption, u"betaalpha beta gamma", kRUVDropActionKey, KYSTR("kRUVDropAction") },
    };
    const auto expectKeys = [&](Boolean inUndo, UInt32 inKey, KyStringRef inName) {
        UInt32 key = 0;
        KyStringRef name = nullptr;
        ASSERT_TRUE(inUndo ? RUVCanUndo(fObject, &key) : RUVCanRedo(fObject, &key));
        ASSERT_TRUE(inUndo ? RUVCanUndoAction(fObject, &name) : RUVCanRedoAction(fObject, &name));
        EXPECT_EQ(key, inKey);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(KyStringCompare(name, inName, 0), kKyCompareEqualTo);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifiers);
        fDesk.Hold(c.modifiers).Drag(PointOf(kBetaStart + 2), PointOf(0)).Hold(0).Wait(0.2).Run();
        EXPECT_EQ(Text(), c.after);
        // The move or the copy undoes and redoes as one change, under its own key, in both places at once.
        expectKeys(true, c.key, c.keyName);
        RUVUndo(fObject);
        EXPECT_EQ(Text(), kWords);
        expectKeys(false, c.key, c.keyName);
        RUVRedo(fObject);
        EXPECT_EQ(Text(), c.after);
        RUVUndo(fObject);
        EXPECT_EQ(Text(), kWords);
        RUVClearUndo(fObject);
        ASSERT_EQ(RUVSetSelection(fObject, kBetaStart, kBetaEnd), noErr);
    }
}

namespace {

/// A receive handler of the window, installed before the object's, that hands the drop to the object through its
/// public receiver while memory runs short, and takes it, so that the object's own handler does not receive it again.
struct ShortDrop {
    static OSErr Receive(WindowRef inWindow, void* inDrop, DragRef inDrag)
    {
        auto& drop = *static_cast<ShortDrop*>(inDrop);
        drop.status = drop.run->During([&] { return RUVDragReceiver(drop.object, 0, inWindow, inDrag, false); });
        drop.received = true;
        return noErr;
    }

    RUVObject object = nullptr;
    FailingRun* run = nullptr;
    OSStatus status = noErr;
    bool received = false;
};

}

// A move within the text that memory runs short for moves the text and undoes as one change, or copies it without the
// undo list when there was no room to keep undo data, or leaves the text as it was with nothing to undo.
TEST_F(WindowDragFixture, AMoveThatMemoryRunsShortForMovesTheTextWholeOrLeavesIt)
{
    ShortDrop drop;
    drop.object = fObject;
    ASSERT_EQ(InstallReceiveHandler(ShortDrop::Receive, fWindow, &drop), noErr);
    const ScopeExit removed([this] { RemoveReceiveHandler(ShortDrop::Receive, fWindow); });
    // The object's handlers go after the test's own.
    const RUVControlTag tag = kRUVDisableDragAndDropTag;
    for (const UInt32 value : { UInt32 { kRUVDisableDragAndDrop }, UInt32 { kRUVEnableDragAndDrop } }) {
        const RUVControlData data { .uValue = value };
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    }
    constexpr std::u16string_view kMoved = u"betaalpha  gamma";
    constexpr std::u16string_view kCopied = u"betaalpha beta gamma";
    FailingAllocations::LoadTheUnwinder();
    SweepBothWays("a move", [&](FailingRun& inRun) {
        ASSERT_EQ(SetTextBetween(fObject, kWords), noErr);
        RUVClearUndo(fObject);
        ASSERT_EQ(RUVSetSelection(fObject, kBetaStart, kBetaEnd), noErr);
        drop.run = &inRun;
        drop.received = false;
        fDesk.Drag(PointOf(kBetaStart + 2), PointOf(0)).Wait(0.2).Run();
        ASSERT_TRUE(drop.received) << "after " << inRun.Allowed();
        if (drop.status == noErr && !RUVCanUndo(fObject, nullptr)) {
            EXPECT_EQ(Text(), kCopied) << "after " << inRun.Allowed();
            return;
        }
        if (drop.status == noErr) {
            EXPECT_EQ(Text(), kMoved) << "after " << inRun.Allowed();
            RUVUndo(fObject);
            EXPECT_EQ(Text(), kWords) << "after " << inRun.Allowed();
            return;
        }
        EXPECT_EQ(drop.status, memFullErr) << "after " << inRun.Allowed();
        EXPECT_EQ(Text(), kWords) << drop.status << " after " << inRun.Allowed();
        EXPECT_FALSE(RUVCanUndo(fObject, nullptr)) << drop.status << " after " << inRun.Allowed();
    });
}

TEST_F(WindowDragFixture, NeitherADoubleClickNorADropOnTheDraggedTextChangesAnything)
{
    const Point inBeta = PointOf(kBetaStart + 2);
    // The second press of a double click extends by words instead of dragging.
    fDesk.Click(inBeta).Press(inBeta, Desk::kLeft, 2).MoveTo(PointOf(2)).MoveTo(PointOf(0)).Release().Run();
    EXPECT_EQ(Text(), kWords);
    // Dropped where it stands, the text refuses the drop.
    ASSERT_EQ(RUVSetSelection(fObject, kBetaStart, kBetaEnd), noErr);
    fDesk.Drag(inBeta, PointOf(kBetaStart + 3)).Wait(0.2).Run();
    EXPECT_EQ(Text(), kWords);
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
}

namespace {

/// The candidates that the should-change callback saw, and whether it refuses the next one.
struct ChangeAsked {
    std::vector<std::u16string> candidates;
    Boolean refuse = false;
};

const UniChar* RecordChange(
    SInt32, SInt32, const UniChar* inText, SInt32 inCount, const void* inRefcon, SInt32* outCount, Boolean* outCancel)
{
    auto* asked = static_cast<ChangeAsked*>(const_cast<void*>(inRefcon));
    asked->candidates.emplace_back(reinterpret_cast<const char16_t*>(inText), static_cast<size_t>(inCount));
    *outCount = inCount;
    *outCancel = asked->refuse;
    return inText;
}

}

TEST_F(DragFixture, TheShouldChangeCallbackSeesAndMayRefuseADropAPasteAnUndoAndARedo)
{
    ChangeAsked asked;
    ASSERT_EQ(_RUVSetShouldChangeInRangeProc(fObject, RecordChange, &asked), noErr);
    const auto drop = [this] {
        MouseAt(Point { 5, 1 });
        Track(kDragTrackingEnterWindow);
        Track(kDragTrackingInWindow);
        RUVDragReceiver(fObject, 0, fWindow, fDrag, false);
        Track(kDragTrackingLeaveWindow);
    };
    asked.refuse = true;
    drop();
    ASSERT_EQ(asked.candidates.size(), 1U);
    EXPECT_EQ(asked.candidates.back(), u"new ");
    EXPECT_EQ(Text(), u"one two");

    RUVSetSelection(fObject, 0, 4);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    RUVSetSelection(fObject, 7, 7);
    asked.refuse = true;
    RUVPaste(fObject);
    ASSERT_EQ(asked.candidates.size(), 2U);
    EXPECT_EQ(asked.candidates.back(), u"one ");
    EXPECT_EQ(Text(), u"one two");
    asked.refuse = false;
    RUVPaste(fObject);
    EXPECT_EQ(Text(), u"one twoone ");

    // The undo puts back what the paste replaced, nothing, and the redo the pasted text.
    asked.refuse = true;
    RUVUndo(fObject);
    ASSERT_EQ(asked.candidates.size(), 4U);
    EXPECT_EQ(asked.candidates.back(), u"");
    EXPECT_EQ(Text(), u"one twoone ");
    asked.refuse = false;
    RUVUndo(fObject);
    ASSERT_EQ(Text(), u"one two");
    asked.refuse = true;
    RUVRedo(fObject);
    ASSERT_EQ(asked.candidates.size(), 6U);
    EXPECT_EQ(asked.candidates.back(), u"one ");
    EXPECT_EQ(Text(), u"one two");
}

TEST_F(DragFixture, ARefusedPasteUndoOrRedoLeavesTheUndoListAndTheCountAsTheyWere)
{
    ChangeAsked asked;
    ASSERT_EQ(_RUVSetShouldChangeInRangeProc(fObject, RecordChange, &asked), noErr);
    RUVSetSelection(fObject, 0, 4);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    RUVSetSelection(fObject, 7, 7);
    const ItemCount unchanged = RUVGetChangeCount(fObject);
    asked.refuse = true;
    RUVPaste(fObject);
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
    EXPECT_EQ(RUVGetChangeCount(fObject), unchanged);
    asked.refuse = false;
    RUVPaste(fObject);
    ASSERT_EQ(Text(), u"one twoone ");
    const ItemCount changes = RUVGetChangeCount(fObject);
    asked.refuse = true;
    RUVUndo(fObject);
    ASSERT_EQ(Text(), u"one twoone ");
    // The paste is still done: there is nothing to redo, its undo is offered again and the text counts as changed.
    asked.refuse = false;
    EXPECT_FALSE(RUVCanRedo(fObject, nullptr));
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"one twoone ");
    EXPECT_EQ(RUVGetChangeCount(fObject), changes);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"one two");
    // A refused redo leaves it undone in the same way.
    asked.refuse = true;
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"one two");
    asked.refuse = false;
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
    RUVRedo(fObject);
    EXPECT_EQ(Text(), u"one twoone ");
}

TEST_F(DragFixture, AFileKnownOnlyByItsNameIsInsertedAtTheDrop)
{
    const struct {
        const char* name;
        const char* contents;
        std::u16string text;
    } cases[] = {
        { "dropped.txt", "plain ", u"plain one two" },
        { "dropped.rtf", "{\\rtf1 rich }", u"rich one two" },
    };
    for (const auto& c : cases) {
        DragRef drag = SwapInFileDrag(c.name, c.contents);
        MouseAt(Point { 5, 1 });
        EXPECT_EQ(Track(kDragTrackingEnterWindow), noErr) << c.name;
        EXPECT_EQ(Track(kDragTrackingInWindow), noErr) << c.name;
        EXPECT_EQ(RUVDragReceiver(fObject, 0, fWindow, fDrag, false), noErr) << c.name;
        EXPECT_EQ(Text(), c.text) << c.name;
        std::swap(drag, fDrag);
        DisposeDrag(drag);
        RUVUndo(fObject);
        EXPECT_EQ(Text(), u"one two") << c.name;
    }
}

// A file dropped on the object is closed on every road, also where memory runs short while it is read: a text file
// that the engine reads, and one that only its name tells the kind of, which the document reads.
TEST_F(DragFixture, ADroppedFileThatMemoryRunsShortForIsClosed)
{
    SKIP_UNDER_ADDRESS_SANITIZER("a rich-text file dropped while memory runs short keeps its default text run");
    const struct {
        const char* name;
        OSType type;
        std::string contents;
    } cases[] = {
        { "short.txt", 'TEXT', "plain " },
        { "short.rtf", 0, "{\\rtf1 rich }" },
    };
    FailingAllocations::LoadTheUnwinder();
    for (const auto& c : cases) {
        DragRef drag = SwapInFileDrag(c.name, c.contents, c.type);
        const ItemCount open = FSCountOpenFiles();
        SweepFailingAllocations(
            c.name, 5000,
            [&](FailingRun& inRun) {
                MouseAt(Point { 5, 1 });
                ASSERT_EQ(Track(kDragTrackingEnterWindow), noErr);
                ASSERT_EQ(Track(kDragTrackingInWindow), noErr);
                const OSStatus status =
                    inRun.During([&] { return RUVDragReceiver(fObject, 0, fWindow, fDrag, false); });
                Track(kDragTrackingLeaveWindow);
                EXPECT_EQ(FSCountOpenFiles(), open) << c.name << " after " << inRun.Allowed();
                if (status == noErr) {
                    EXPECT_NE(Text(), u"one two") << c.name << " after " << inRun.Allowed();
                    ASSERT_EQ(SetTextBetween(fObject, u"one two"), noErr);
                } else {
                    EXPECT_EQ(status, memFullErr) << c.name << " after " << inRun.Allowed();
                    EXPECT_EQ(Text(), u"one two") << c.name << " after " << inRun.Allowed();
                }
                RUVClearUndo(fObject);
            },
            FailingAllocations::Failures::kOne);
        std::swap(drag, fDrag);
        DisposeDrag(drag);
    }
}

TEST_F(DragFixture, AFlavourOfAnInstalledSoundComponentIsAcceptedWhereMoviesAre)
{
    // The installed sound types are listed once for the process, so the component goes in before any list is made.
    if (RanInFreshProcess())
        return;
    const ComponentDescription sound { 'eat ', 'WAVE', 'soun', 0, 0 };
    ASSERT_NE(RegisterComponent(&sound, NoComponentCall, 0, nullptr, nullptr, nullptr), nullptr);
    const Boolean movies = CMovieRun::DoesClientSupportMovies(false);
    const Boolean pictures = CGraphicsRun::DoesClientSupportGraphics(false);
    CGraphicsRun::SetApplicationClientPictureSupport(false);
    const struct {
        const char* name;
        OSType flavor;
        Boolean movies;
        bool accepted;
    } cases[] = {
        { "a sound type where movies are", 'WAVE', true, true },
        { "a sound type where no movies are", 'WAVE', false, false },
        { "a type that nothing reads", 'zzzz', true, false },
    };
    for (const auto& c : cases) {
        DragRef drag = nullptr;
        ASSERT_EQ(NewDrag(&drag), noErr);
        const UInt8 bytes[] = { 1, 2, 3, 4 };
        ASSERT_EQ(AddDragItemFlavor(drag, 1, c.flavor, bytes, sizeof bytes, 0), noErr);
        CMovieRun::SetApplicationClientMovieSupport(c.movies);
        EXPECT_EQ(bool(fObject->GetDragObject()->ObjectCanAcceptDrag(drag, 1)), c.accepted) << c.name;
        DisposeDrag(drag);
    }
    CMovieRun::SetApplicationClientMovieSupport(movies);
    CGraphicsRun::SetApplicationClientPictureSupport(pictures);
}

TEST_F(DragFixture, ASoundFileOrClippingBecomesASoundRunAndAMovieNothing)
{
    const std::vector<UInt8> sound(kSoundResource.begin(), kSoundResource.end());
    const struct {
        const char* name;
        OSType type;
        bool withSound;
        OSStatus status;
    } cases[] = {
        { "tune.sfil", 'sfil', true, noErr },
        { "clip.clps", 'clps', true, noErr },
        // A file without its sound resource.
        { "bare.sfil", 'sfil', false, fnfErr },
        // Movies are not supported for this client.
        { "film.mov", 'MooV', false, dragNotAcceptedErr },
    };
    // As in a program that starts the engine with sound.
    RegisterEmbeddedRunPrototypes(kUsageSound);
    for (const auto& c : cases) {
        FileFlavor file {};
        file.fileType = c.type;
        file.fileSpec = SoundFile(c.name, "data", c.type, c.withSound ? sound : std::vector<UInt8> {});
        CRunObject* run = nullptr;
        EXPECT_EQ(fObject->GetDragObject()->ClientConvertFileData(&file, &run), c.status) << c.name;
        EXPECT_EQ(run != nullptr, c.status == noErr) << c.name;
        if (run != nullptr) {
            EXPECT_EQ(run->GetClassId(), OSType { kResourceSoundRunClassID }) << c.name;
            run->Free();
        }
    }
    // A client that may not have sounds refuses the file.
    CResourceSoundRun::SetApplicationClientSoundSupport(false);
    FileFlavor file {};
    file.fileType = 'sfil';
    file.fileSpec = SoundFile("again.sfil", "data", 'sfil', sound);
    CRunObject* run = nullptr;
    EXPECT_EQ(fObject->GetDragObject()->ClientConvertFileData(&file, &run), dragNotAcceptedErr);
    EXPECT_EQ(run, nullptr);
}

TEST_F(DragFixture, ADroppedSoundFileIsOneObjectAtTheDropThatUndoes)
{
    RegisterEmbeddedRunPrototypes(kUsageSound);
    FileFlavor file {};
    file.fileType = 'sfil';
    file.fileSpec = SoundFile("dropped.sfil", "", 'sfil', { kSoundResource.begin(), kSoundResource.end() });
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeFile, &file, sizeof file, 0), noErr);
    std::swap(drag, fDrag);
    MouseAt(Point { 5, 1 });
    EXPECT_EQ(Track(kDragTrackingEnterWindow), noErr);
    EXPECT_EQ(Track(kDragTrackingInWindow), noErr);
    EXPECT_EQ(RUVDragReceiver(fObject, 0, fWindow, fDrag, false), noErr);
    std::swap(drag, fDrag);
    DisposeDrag(drag);
    ASSERT_EQ(RUVDataSize(fObject), (1 + 7) * sizeof(UniChar));
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(fObject, 0, 1, &data), noErr);
    ASSERT_NE(data, nullptr);
    // The object gives the sound back as a sound resource like the one in the file.
    EXPECT_EQ(GetHandleSize(data), Size { kSoundResource.size() });
    DisposeHandle(data);
    ASSERT_EQ(RUVGetData(fObject, 1, kRUVEndOffset, &data), noErr);
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t)), u"one two");
    DisposeHandle(data);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"one two");
}

namespace {

/// A second shown window with an object of its own, below the first.
struct TwoWindowsFixture : WindowDragFixture {
    void SetUp() override
    {
        WindowDragFixture::SetUp();
        const Rect bounds { 350, 100, 550, 500 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass,
                      kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute, &bounds, &fOtherWindow),
            noErr);
        ShowWindow(fOtherWindow);
        ASSERT_EQ(RUVNewObject(nullptr, fOtherWindow, nullptr, 0, 0, 0, 0, &fOther, nullptr, nullptr), noErr);
        ASSERT_EQ(RUVSetData(fOther, 'utxt', u"xy", 4, 0, kRUVEndOffset), noErr);
    }
    void TearDown() override
    {
        if (fOther != nullptr)
            RUVDeleteObject(fOther);
        DisposeWindow(fOtherWindow);
        WindowDragFixture::TearDown();
    }
    Point OtherPointOf(RUVOffset inOffset) const
    {
        Point where {};
        EXPECT_EQ(RUVOffsetToPoint(fOther, inOffset, &where), noErr);
        where.v = static_cast<SInt16>(where.v + kIntoCharacter.v);
        CPortSwitch port(GetWindowPort(fOtherWindow));
        LocalToGlobal(&where);
        return where;
    }

    WindowRef fOtherWindow = nullptr;
    RUVObject fOther = nullptr;
};

}

TEST_F(TwoWindowsFixture, AnImageDraggedToAnotherObjectBelongsToItAndOutlivesItsSource)
{
    // As in a program that starts the engine with pictures.
    RegisterEmbeddedRunPrototypes(kUsageImages);
    CGraphicsRun::SetApplicationClientPictureSupport(true);
    // The image goes between the words, and is dragged with "alpha" around it.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    fDesk.Click(PointOf(static_cast<RUVOffset>(kWords.size()))).Run();
    ASSERT_EQ(RUVSetSelection(fObject, 0, 6), noErr);
    fDesk.Drag(PointOf(1), OtherPointOf(1)).Wait(0.2).Run();
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(fOther, 0, 1, &data), noErr);
    DisposeHandle(data);
    ASSERT_EQ(RUVDataSize(fOther), (2 + 6) * sizeof(UniChar));

    CMvGraphicImportRun* dropped = nullptr;
    const CObjectsRanges* runs = fOther->fDozazirudu->GetRunsRanges();
    for (SInt32 index = 0; index < runs->CountRanges() && dropped == nullptr; ++index)
        dropped = dynamic_cast<CMvGraphicImportRun*>(runs->RangeIndexToObject(index));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetStyledTextObject(), fOther->fDozazirudu);
    // The source goes; the dropped image still draws, through its new text's port.
    RUVDeleteObject(fObject);
    fObject = nullptr;
    RUVForceUpdate(fOther);
    RUVUpdate(fOther);
}

TEST_F(TwoWindowsFixture, StyledTextDraggedToAnotherObjectIsLaidOutByIt)
{
    constexpr UInt32 kLargerSize = 24 << 16;
    RUVTypeAttributes larger {};
    larger.tag = kRUVSizeAttribute;
    larger.size = sizeof(UInt32);
    larger.data.dataValue = kLargerSize;
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &larger, kBetaStart, kBetaEnd), noErr);
    ReportLog reports;
    fDesk.Click(PointOf(static_cast<RUVOffset>(kWords.size()))).Run();
    ASSERT_EQ(RUVSetSelection(fObject, kBetaStart, kBetaEnd), noErr);
    fDesk.Drag(PointOf(kBetaStart + 2), OtherPointOf(1)).Wait(0.2).Run();
    ASSERT_EQ(RUVDataSize(fOther), (2 + kBetaEnd - kBetaStart) * sizeof(UniChar));

    const CObjectsRanges* runs = fOther->fDozazirudu->GetRunsRanges();
    for (SInt32 index = 0; index < runs->CountRanges(); ++index) {
        if (const auto* run = dynamic_cast<const CUnicodeTextRun*>(runs->RangeIndexToObject(index))) {
            EXPECT_EQ(static_cast<const CDozazirudu*>(run->GetOwner()), fOther->fDozazirudu) << "run " << index;
        }
    }
    // Every caret of the dropped word stands to the right of the one before it.
    Point previous {};
    EXPECT_EQ(RUVOffsetToPoint(fOther, 1, &previous), noErr);
    for (RUVOffset offset = 2; offset <= 1 + kBetaEnd - kBetaStart; ++offset) {
        Point where {};
        EXPECT_EQ(RUVOffsetToPoint(fOther, offset, &where), noErr);
        EXPECT_GT(where.h, previous.h) << "at " << offset;
        previous = where;
    }
    RUVForceUpdate(fOther);
    RUVUpdate(fOther);
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().label;
}

namespace {

std::u16string gDraggedText;
RUVDataSource gDraggedSource = 99;

Boolean ReadingFilter(RUVDataType, RUVOffset, RUVOffset, RUVObject inObject, UInt32 inReference, RUVDataSource inSource,
    const EventRecord*, RUVObjectRefcon)
{
    gDraggedSource = inSource;
    Handle data = nullptr;
    if (RUVGetReferencedData(inObject, inReference, inSource, &data) == noErr && data != nullptr)
        gDraggedText.assign(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
    DisposeHandle(data);
    return true;
}

}

// A dropped text file is read whole, whatever its size: past 64 MB too. The filter claims it, so that the test lays
// out no text.
TEST_F(DragFixture, ADroppedTextFileLargerThanSixtyFourMegabytesIsReadWhole)
{
    static RUVDataSource sSource = 99;
    sSource = 99;
    const auto claiming = [](RUVDataType, RUVOffset, RUVOffset, RUVObject, UInt32, RUVDataSource inSource,
                              const EventRecord*, RUVObjectRefcon) -> Boolean {
        sSource = inSource;
        return true;
    };
    ASSERT_EQ(RUVSetDataFilter(fObject, claiming, kRUVFilterKeyboardMask), noErr);
    const std::filesystem::path path = std::filesystem::canonical(TestFolder()) / "large.txt";
    std::ofstream(path, std::ios::binary).close();
    // A sparse file: its bytes take no room on the disk.
    std::filesystem::resize_file(path, (std::uintmax_t { 64 } << 20) + 1);
    FSRef ref {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    FileFlavor file {};
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &file.fileSpec, nullptr), noErr);
    file.fileType = 'TEXT';
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeFile, &file, sizeof file, 0), noErr);
    std::swap(drag, fDrag);
    MouseAt(Point { 5, 1 });
    EXPECT_EQ(Track(kDragTrackingEnterWindow), noErr);
    EXPECT_EQ(Track(kDragTrackingInWindow), noErr);
    EXPECT_EQ(RUVDragReceiver(fObject, 0, fWindow, fDrag, false), noErr);
    EXPECT_EQ(sSource, RUVDataSource { kRUVInputDragSource }) << "the filter saw the file's text";
    EXPECT_EQ(Text(), u"one two");
    std::swap(drag, fDrag);
    DisposeDrag(drag);
    std::filesystem::remove(path);
}

TEST_F(DragFixture, ADragFilterReadsTheDroppedTextInTheMachinesOrderAndMayClaimIt)
{
    ASSERT_EQ(RUVSetDataFilter(fObject, ReadingFilter, kRUVFilterKeyboardMask), noErr);
    gDraggedText.clear();
    MouseAt(Point { 5, 1 });
    EXPECT_EQ(Track(kDragTrackingEnterWindow), noErr);
    EXPECT_EQ(Track(kDragTrackingInWindow), noErr);
    EXPECT_EQ(RUVDragReceiver(fObject, 0, fWindow, fDrag, false), noErr);
    EXPECT_EQ(gDraggedSource, RUVDataSource { kRUVInputDragSource });
    EXPECT_EQ(gDraggedText, u"new ");
    EXPECT_EQ(Text(), u"one two") << "the filter claimed the text";
}

namespace {

/// What the did-change callback was last told of the inline area: the text's presence, its count and its ends.
struct ChangeTold {
    int calls = 0;
    bool text = true;
    SInt32 count = -1;
    SInt32 start = -1;
    SInt32 end = -1;
};

/// Answers every change with other units, in a buffer of malloc that the engine takes over.
const UniChar* AnswerOtherUnits(
    SInt32, SInt32, const UniChar*, SInt32, const void*, SInt32* outCount, Boolean* outCancel)
{
    static constexpr std::u16string_view kOther = u"ONE";
    auto* units = static_cast<UniChar*>(std::malloc(kOther.size() * sizeof(UniChar)));
    std::copy(kOther.begin(), kOther.end(), units);
    *outCount = static_cast<SInt32>(kOther.size());
    *outCancel = false;
    return units;
}

void TellChange(const UniChar* inText, SInt32 inCount, SInt32 inStart, SInt32 inEnd, const void* inRefcon)
{
    auto* told = static_cast<ChangeTold*>(const_cast<void*>(inRefcon));
    *told = { told->calls + 1, inText != nullptr, inCount, inStart, inEnd };
}

}

TEST_F(DragFixture, UnitsThatTheShouldChangeCallbackAnswersArePastedAndToldWithNoInlineArea)
{
    ChangeTold told;
    ASSERT_EQ(_RUVSetShouldChangeInRangeProc(fObject, AnswerOtherUnits, nullptr), noErr);
    ASSERT_EQ(_RUVSetDidChangeProc(fObject, TellChange, &told), noErr);
    RUVSetSelection(fObject, 0, 4);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    RUVSetSelection(fObject, 7, 7);
    RUVPaste(fObject);
    EXPECT_EQ(Text(), u"one twoONE");
    EXPECT_GE(told.calls, 1);
    EXPECT_FALSE(told.text);
    EXPECT_EQ(std::make_tuple(told.count, told.start, told.end), std::make_tuple(0, 0, 0));
    // The caret follows the answered units, not the clipboard's.
    UInt32 start = 0, end = 0;
    RUVGetSelection(fObject, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(10U, 10U));
}

namespace {

/// Answers no units at all, but a count of three.
const UniChar* AnswerNoUnits(SInt32, SInt32, const UniChar*, SInt32, const void*, SInt32* outCount, Boolean* outCancel)
{
    *outCount = 3;
    *outCancel = false;
    return nullptr;
}

/// Answers the candidate, with a count three units longer.
const UniChar* AnswerTheCandidateLonger(
    SInt32, SInt32, const UniChar* inText, SInt32 inCount, const void*, SInt32* outCount, Boolean* outCancel)
{
    *outCount = inCount + 3;
    *outCancel = false;
    return inText;
}

}

TEST_F(DragFixture, AShouldChangeAnswerCountsNoMoreUnitsThanItGives)
{
    const struct {
        const char* what;
        RUVShouldChangeInRangeProcPtr answer;
        std::u16string text;
    } cases[] = {
        { "no units", AnswerNoUnits, u"two" },
        { "the candidate", AnswerTheCandidateLonger, u"one two" },
    };
    for (const auto& c : cases) {
        const std::u16string_view text = u"one two";
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        ASSERT_EQ(_RUVSetShouldChangeInRangeProc(fObject, c.answer, nullptr), noErr);
        RUVSetSelection(fObject, 0, 4);
        ASSERT_EQ(RUVCopy(fObject), noErr);
        RUVPaste(fObject);
        EXPECT_EQ(Text(), c.text) << c.what;
        ASSERT_EQ(_RUVSetShouldChangeInRangeProc(fObject, nullptr, nullptr), noErr);
    }
}
