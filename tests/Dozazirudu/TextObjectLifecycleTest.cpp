// Text objects made and freed: the start of the engine library, the version, the creation calls and their frame
// options, and the options of an object set and read by tag.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Platform/DwColor.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/Runa.h>
#include <Platform/RunaFonts.h>
#include <Platform/SketchaContexts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/Controls.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// Both sizes are `SInt16`, so they fit the fields of a `Rect` without a cast. A `Rect` takes them
// as top, left, bottom, right, which gives `{ 0, 0, kHeight, kWidth }`, while a `PxRect` takes an
// origin and then width and height, so the order of the two names differs between the tests.
constexpr SInt16 kWidth = 400;
constexpr SInt16 kHeight = 300;

// Owns one text object for the length of a scope, so a test that an `ASSERT` ends early still
// gives its object back. The delete call is made for an empty one too. Hand it on by pointer: a
// copy would delete the same object a second time.
struct Made {
    RUVObject object = nullptr;
    ~Made() { RUVDeleteObject(object); }
};

// Makes an object with a frame at the origin and no window. The call writes straight into
// `outMade->object`, so a test can see what a refused call did to a handle that held something
// before.
OSStatus Create(RUVFrameOptions inOptions, Made* outMade)
{
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    return RUVCreateObject(&frame, inOptions, &outMade->object);
}

// Gives each test an object of its own, so an option set by one test is not seen by the next. If
// the creation fails, the `ASSERT` in `SetUp` keeps the test body from running.
struct ControlsFixture : ::testing::Test {
    void SetUp() override { ASSERT_EQ(Create(kRUVDoCompositingMask, &fMade), noErr); }

    // Sends one tag with a 32-bit value and hands back the status unchecked, since many tests
    // expect a refusal. The entry is cleared first, so the bytes beyond `sValue` are zero; for a
    // tag that takes an address, -1 therefore arrives as a 32-bit -1 and not as an all-ones
    // pointer.
    OSStatus SetOne(RUVControlTag inTag, SInt32 inValue)
    {
        RUVControlData data {};
        data.sValue = inValue;
        return RUVSetRUVObjectControls(fMade.object, false, 1, &inTag, &data);
    }
    // Sends two pairs in a single call, in the order given. Two `SetOne` calls are no replacement
    // for it, because the checks that span a whole call only show when both pairs travel together.
    OSStatus SetPair(RUVControlTag inFirst, SInt32 inFirstValue, RUVControlTag inSecond, SInt32 inSecondValue)
    {
        const RUVControlTag tags[] = { inFirst, inSecond };
        RUVControlData data[2] {};
        data[0].sValue = inFirstValue;
        data[1].sValue = inSecondValue;
        return RUVSetRUVObjectControls(fMade.object, false, 2, tags, data);
    }
    // Takes the object as an argument so that a null one can be read for its defaults. A failed
    // read is recorded without ending the test, and the caller then gets what the entry holds,
    // which is zero if the call wrote nothing.
    SInt32 GetOne(RUVControlTag inTag, RUVObject inObject)
    {
        RUVControlData data {};
        EXPECT_EQ(RUVGetRUVObjectControls(inObject, 1, &inTag, &data), noErr);
        return data.sValue;
    }
    SInt32 GetOne(RUVControlTag inTag) { return GetOne(inTag, fMade.object); }

    Made fMade;
};

}

TEST(TextObjectStart, TheLibraryStartsOnceWithTheFirstObjectAndTellsItsVersion)
{
    Made first;
    ASSERT_EQ(Create(0, &first), noErr);
    // Holds whichever test ran first in the process: the object made above has started the library
    // if nothing had before, and an explicit start after that is turned away as not the first.
    EXPECT_FALSE(DozaziruduNeedsInitializing());
    EXPECT_EQ(RUVInitDozazirudu(nullptr, 0, kRUVWantGraphicsSupportMask), kRUVNotFirstInitErr);
    // Ending the library here does not stop the next object from being made, which `second` shows
    // while `first` is still alive.
    RUVTerminateDozazirudu();
    Made second;
    EXPECT_EQ(Create(0, &second), noErr);
    // The feature bits are optional: the version comes back the same with a null pointer as with a
    // real one.
    EXPECT_EQ(RUVVersionInformation(nullptr), 0x01608000U);
    RUVFeatureBits features = 0;
    EXPECT_EQ(RUVVersionInformation(&features), 0x01608000U);
    EXPECT_EQ(features, 3U);
}

// The engine starts as its first object is made, so the test runs where none was made yet. A start that memory ran
// short for leaves the client's fonts to the next, whose default run takes the size of the first font's script.
TEST(TextObjectStart, AStartThatMemoryRanShortForLeavesTheClientsFontsToTheNext)
{
    // A true result means there is nothing left to do in this process. Everything below relies on
    // the library not having been started yet, which a test that ran earlier in the same process
    // would have spoiled.
    if (RanInFreshProcess())
        return;
    // Called ahead of the sweep, so that what it loads is in place before allocations begin to
    // fail and is not counted among those of the creation.
    FailingAllocations::LoadTheUnwinder();
    constexpr SInt16 kSize = 31;
    // `Fixed` keeps 16 bits of fraction, so size 31 is written as 31 << 16, which is 2031616. The
    // size and the script are all that this description asks for.
    const RUVKivOSPreferredFontDescription font { 0, Fixed { kSize } << 16, kTextEncodingKivJapanese, 0 };
    ASSERT_EQ(RUVInitDozazirudu(&font, 1, 0), noErr);
    Made made;
    // The callback returns true once an object was made, which ends the sweep; each earlier run is
    // a start that failed part of the way. 2000 bounds the sweep, so a creation that never
    // succeeds cannot loop without end.
    SweepFailingAllocations("the first object", 2000,
        [&](FailingRun& inRun) { return inRun.During([&] { return Create(0, &made); }) == noErr; });
    ASSERT_NE(made.object, nullptr);
    // The object has no text, so the size read is the one new text would take. Finding 31 << 16
    // here shows that the font given before the failed starts still reached the one that
    // succeeded.
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    RUVContinuousFlags flags = 0;
    ASSERT_EQ(RUVGetContinuousTypeAttributes(made.object, &flags, 1, &size), noErr);
    EXPECT_EQ(static_cast<Fixed>(size.data.dataValue), Fixed { kSize } << 16);
}

// Compares the registries with the expected classes by position, so a doubled, a missing or a
// misplaced prototype all fail. The image and sound runs are expected as well, so it only fits
// after a start that asked for both. An `ASSERT` in here leaves this function but not the test
// that called it.
void ExpectEachPrototypeOnce()
{
    const OSType runs[] = { kUnicodeTextRunClassID, kGraphicImportRunClassID, kResourceSoundRunClassID };
    // The count is asserted before the loop, because the loop runs over the registry and indexes
    // `runs` with the same number: one prototype too many would read past the end of the array.
    ASSERT_EQ(gRegisteredRuns.GetCountObjects(), SInt16 { std::size(runs) });
    for (SInt16 index = 0; index < gRegisteredRuns.GetCountObjects(); ++index)
        EXPECT_EQ(gRegisteredRuns.GetIndObject(index)->GetClassId(), runs[index]) << index;
    ASSERT_EQ(gRegisteredRulers.GetCountObjects(), 1);
    EXPECT_EQ(gRegisteredRulers.GetIndObject(0)->GetClassId(), OSType { kBasicRulerClassID });
}

/// Takes back what a start made that a failed start does not leave behind.
void ForgetTheStart()
{
    // The global is set to null before the mapping is deleted, so nothing can find the old
    // address, and a second call deletes null, which does nothing.
    delete std::exchange(gFontMappings, nullptr);
    gRegisteredRuns.Free();
    gRegisteredRulers.Free();
    // There may be no default run, as after a start that failed before making one, so it is freed
    // only if it is there.
    if (CRunObject* const run = CDozazirudu::GetDefaultRun())
        run->Free();
    // The run was freed just above, and the pointer to it must go as well, or the next start would
    // find a default run that no longer exists.
    CDozazirudu::SetDefaultRun(nullptr);
}

// Each start empties the registries of prototypes and fills them again, the text run first: after starts that memory
// ran short for, and after a start that got as far as registering them, as one whose default run failed does.
TEST(TextObjectStart, EveryStartThatSucceedsHoldsEachPrototypeOnceWhateverCameBefore)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // Both masks are needed for the list in `ExpectEachPrototypeOnce`, which counts the image and
    // the sound run beside the text run.
    ASSERT_EQ(RUVInitDozazirudu(nullptr, 0, kRUVWantGraphicsSupportMask | kRUVWantSoundSupportMask), noErr);
    Made made;
    SweepFailingAllocations("the first object", 2000,
        [&](FailingRun& inRun) { return inRun.During([&] { return Create(0, &made); }) == noErr; });
    ASSERT_NE(made.object, nullptr);
    ExpectEachPrototypeOnce();

    // What a start that failed at its default run leaves: its prototypes and font mapping gone, and no default run.
    ForgetTheStart();
    // Runs the start directly, because no creation call is involved at this point and the status
    // of the start itself is what counts. The registries were emptied just before, so three runs
    // and one ruler afterwards come from this start alone.
    ASSERT_EQ(ReallyInitDozazirudu(false), noErr);
    ExpectEachPrototypeOnce();
    // An object made after the second start shows that the default run and the font mapping are
    // back, not only the prototypes.
    Made next;
    EXPECT_EQ(Create(0, &next), noErr);

    // A start that one allocation failed for either fails or holds every prototype: one it went on without would be
    // missing for as long as the process runs.
    SweepFailingAllocations(
        "a start", 2000,
        [&](FailingRun& inRun) {
            // Clears what the run before left, which may be a complete start or a part of one, so
            // that each run is measured from the same state.
            ForgetTheStart();
            // As the creation calls do, an exception counts as the failure that it is.
            const auto start = []() -> OSStatus {
                try {
                    return ReallyInitDozazirudu(false);
                } catch (const std::bad_alloc&) {
                    return memFullErr;
                }
            };
            // A start that failed may leave the registries in any state here. Only one that
            // reports success is held to the full list.
            if (inRun.During(start) == noErr)
                ExpectEachPrototypeOnce();
            // With a single refused allocation a start may still succeed, so success cannot end
            // the sweep. It ends when a run refused nothing, which means the start needed fewer
            // allocations than were let through, or when a check has failed, so that one failure
            // is not repeated for every later run.
            return !inRun.Refused() || testing::Test::HasFailure();
        },
        FailingAllocations::Failures::kOne);
}

TEST(TextObjectStart, InlineInputCannotBeSwitchedOffAndOnlyTheFirstFrameTypeIsMade)
{
    Made made;
    // A handle that is not null before the call, so that the null found afterwards must have been
    // written by the refusal. It is only compared and never followed.
    made.object = reinterpret_cast<RUVObject>(1);
    EXPECT_EQ(Create(kRUVNoTSMEverMask, &made), kRUVCantDisableTSMErr);
    EXPECT_EQ(made.object, nullptr);
    EXPECT_EQ(RUVCreateObject(nullptr, 0, nullptr), paramErr);

    // These types are turned away before the output is touched: the handle keeps its value of 1.
    // The refusal for switching off inline input below behaves differently and sets the handle to
    // null, so a caller cannot treat the two errors alike.
    for (const RUVFrameType refused : { kRUVColumnarFrameType, kRUVVariableSizeFrameType }) {
        RUVObject kept = reinterpret_cast<RUVObject>(1);
        EXPECT_EQ(RUVNewObject(nullptr, nullptr, nullptr, 0, refused, 0, 0, &kept, nullptr, nullptr), paramErr);
        EXPECT_EQ(kept, reinterpret_cast<RUVObject>(1));
    }
    RUVObject refusedTSM = reinterpret_cast<RUVObject>(1);
    EXPECT_EQ(RUVNewObject(nullptr, nullptr, nullptr, kRUVNoTSMEverMask, 0, 0, 0, &refusedTSM, nullptr, nullptr),
        kRUVCantDisableTSMErr);
    EXPECT_EQ(refusedTSM, nullptr);

    Made zeroType;
    const Rect frame { 0, 0, kHeight, kWidth };
    int refCon = 0;
    // Starts at a value other than the expected 0, so the check below proves that the call wrote
    // the frame ID.
    RUVFrameID frameID = 99;
    ASSERT_EQ(
        RUVNewObject(nullptr, nullptr, &frame, 0, 0, 0, kRUVTextEncodingUnicode, &zeroType.object, &frameID, &refCon),
        noErr);
    EXPECT_EQ(frameID, 0U);
    // The type passed was 0, and the object reports the text-edit style instead: 0 is read as a
    // request for the ordinary frame type and not refused.
    EXPECT_EQ(zeroType.object->fFrameType, UInt32 { kRUVTextEditStyleFrameType });
    EXPECT_EQ(zeroType.object->GetRefcon(), &refCon);
    EXPECT_EQ(zeroType.object->GetPermanentTypeEncoding(), UInt32 { kRUVTextEncodingUnicode });
}

// Runs each call with one argument missing and compares the text of the first report. Where a call
// has several arguments to check, the object comes first: with everything null it is the object
// that is named, and only with a real object does the next argument show.
TEST(TextObjectStart, AMissingObjectOrArgumentIsReportedByName)
{
    Made made;
    const Rect frame { 0, 0, kHeight, kWidth };
    ASSERT_EQ(RUVNewObject(nullptr, nullptr, &frame, 0, 0, 0, kRUVTextEncodingUnicode, &made.object, nullptr, nullptr),
        noErr);
    // An empty event is enough for the last `RUVGrowWindow` case, which is reported because the
    // object is a pane, before the event could matter. The cases capture `made` and `press` by
    // reference, so both are declared ahead of the table and outlive it.
    const EventRecord press {};
    const struct {
        const char* call;
        std::function<void()> run;
        const char* text;
    } cases[] = {
        { "RUVCreateObject", [] { RUVCreateObject(nullptr, 0, nullptr); }, "Plexa: oRUVObject != NULL" },
        { "RUVNewObject", [] { RUVNewObject(nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr); },
            "Plexa: oRUVObject != NULL" },
        { "RUVDeleteObject", [] { RUVDeleteObject(nullptr); }, "Plexa: iRUVObject != NULL" },
        { "RUVSetViewRect", [] { RUVSetViewRect(nullptr, nullptr); }, "Plexa: iRUVObject != NULL" },
        { "RUVSetViewRect", [&] { RUVSetViewRect(made.object, nullptr); }, "Plexa: iViewRect != NULL" },
        { "RUVGrowWindow", [] { RUVGrowWindow(nullptr, nullptr); }, "Plexa: iRUVObject != NULL" },
        { "RUVGrowWindow", [&] { RUVGrowWindow(made.object, nullptr); }, "Plexa: iEvent != NULL" },
        { "RUVGrowWindow", [&] { RUVGrowWindow(made.object, &press); }, "Plexa: iRUVObject->IsPane() == false" },
        { "RUVGetViewRect", [] { RUVGetViewRect(nullptr, nullptr); }, "Plexa: iRUVObject != NULL" },
        { "RUVGetViewRect", [&] { RUVGetViewRect(made.object, nullptr); }, "Plexa: oViewRect != NULL" },
        { "RUVSetRectBounds", [] { RUVSetRectBounds(nullptr, nullptr, nullptr, false); }, "Plexa: iRUVObject != NULL" },
        { "RUVSetRectBounds", [&] { RUVSetRectBounds(made.object, nullptr, nullptr, false); },
            "Plexa: iViewRect != NULL || iDestinationRect != NULL" },
        { "RUVSetPxRectBounds", [] { RUVSetPxRectBounds(nullptr, nullptr, nullptr, false); },
            "Plexa: iRUVObject != NULL" },
        { "RUVSetPxRectBounds", [&] { RUVSetPxRectBounds(made.object, nullptr, nullptr, false); },
            "Plexa: iViewRect != NULL || iDestinationRect != NULL" },
        { "RUVGetPxRect", [] { RUVGetPxRect(nullptr, 0, nullptr); }, "Plexa: iRUVObject != NULL" },
        { "RUVGetPxRect", [&] { RUVGetPxRect(made.object, 0, nullptr); }, "Plexa: oRectangle != NULL" },
        { "RUVZoomWindow", [] { RUVZoomWindow(nullptr, 0); }, "Plexa: iRUVObject != NULL" },
    };
    for (const auto& c : cases) {
        // Made anew for each case, so its first report belongs to the call just run and not to an
        // earlier one.
        const ReportLog log;
        c.run();
        // Asserted and not merely expected, because `front()` on an empty list is undefined.
        ASSERT_FALSE(log.Reports().empty()) << c.call;
        EXPECT_EQ(log.Reports().front().text, c.text) << c.call;
    }
}

TEST(TextObjectStart, FrameOptionsSetRightsScrollBarsWrappingAndTheViewOrigin)
{
    Made readOnly;
    ASSERT_EQ(Create(kRUVReadOnlyMask, &readOnly), noErr);
    // Read-only takes the right to change the text from the user alone; the client keeps it.
    EXPECT_FALSE(readOnly.object->UserCanModify());
    EXPECT_TRUE(readOnly.object->ClientCanModify());
    EXPECT_TRUE(readOnly.object->SetViaRUVNewObject(false));

    Made textView;
    // Asks for both scroll bars together with a text view. The view option wins: the object has
    // neither bar, and it has no window.
    ASSERT_EQ(Create(kRUVPxTextViewMask | kRUVWantVScrollBarMask | kRUVWantHScrollBarMask, &textView), noErr);
    EXPECT_FALSE(textView.object->fHasVScrollBar);
    EXPECT_FALSE(textView.object->fHasHScrollBar);
    EXPECT_EQ(RUVGetWindowRef(textView.object), nullptr);

    Made singleLine;
    ASSERT_EQ(Create(kRUVSingleLineOnlyMask | kRUVSaveStylesAsSTYLResourceMask, &singleLine), noErr);
    EXPECT_FALSE(singleLine.object->fDozazirudu->GetFormatter()->HasWordWrap());
    EXPECT_EQ(singleLine.object->fSaveResType, OSType { 'styl' });

    Made system;
    // The origin of 30, 20 is what gives this case its meaning. The view rectangle is expected to
    // start at 0, 0, and with a frame at the origin that would hold whether or not the offset was
    // dropped.
    const PxRect frame { { 30, 20 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVSystemClientMask | kRUVDoCompositingMask, &system.object), noErr);
    EXPECT_EQ(system.object->fDocViewRect.top, 0);
    EXPECT_EQ(system.object->fDocViewRect.left, 0);
    EXPECT_EQ(system.object->fSaveResType, OSType { 'KWSR' });
}

TEST(TextObjectStart, OnlyAVerticalScrollBarThatIsMadeNarrowsThePage)
{
    // Narrow enough that the width of a scroll bar decides where lines break. In a wide frame the
    // same loss might move no word to the next line, and the counts compared below would be equal.
    constexpr float kNarrow = 107;
    // Makes an object with the given options, fills it with 40 words of five characters, 200 in
    // all, and returns how many lines they take. Every other thing is the same between two calls,
    // so a different count can only come from a different page width.
    const auto lines = [&](RUVFrameOptions inOptions) {
        const PxRect frame { { 0, 0 }, { kNarrow, kHeight } };
        Made made;
        EXPECT_EQ(RUVCreateObject(&frame, inOptions, &made.object), noErr);
        std::u16string text;
        for (int i = 0; i < 40; ++i)
            text += u"word ";
        EXPECT_EQ(
            RUVSetData(made.object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        ItemCount count = 0;
        EXPECT_EQ(RUVGetLineCount(made.object, &count), noErr);
        return count;
    };
    // A text view has no scroll bars of its own, so the wish for one leaves its page as wide as the view.
    EXPECT_EQ(lines(kRUVPxTextViewMask | kRUVWantVScrollBarMask), lines(kRUVPxTextViewMask));
    // The bar is really made here and takes its width from the page, so the same words need more
    // lines.
    EXPECT_GT(lines(kRUVWantVScrollBarMask), lines(0));
}

TEST(TextObjectStart, ASystemClientsNewObjectAddsTheImagesAndSoundsItAsksFor)
{
    // What is registered stays for the process.
    if (RanInFreshProcess())
        return;
    // Passed unchanged to both creation calls, so that any difference in what gets registered
    // comes from the call and not from the options.
    constexpr RUVFrameOptions kWants = kRUVSystemClientMask | kRUVSystemWantGraphicsMask | kRUVSystemWantSoundMask;
    constexpr OSType kImage = 'JPG ';
    Made created;
    ASSERT_EQ(Create(kWants, &created), noErr);
    // `RUVCreateObject` takes the same wishes without acting on them: no image run is registered,
    // and image files stay refused.
    EXPECT_EQ(gRegisteredRuns.Search(kGraphicImportRunClassID), nullptr);
    EXPECT_FALSE(created.object->AllowFileType(kImage));

    Made made;
    const Rect frame { 0, 0, kHeight, kWidth };
    ASSERT_EQ(RUVNewObject(nullptr, nullptr, &frame, kWants, 0, 0, 0, &made.object, nullptr, nullptr), noErr);
    EXPECT_NE(gRegisteredRuns.Search(kGraphicImportRunClassID), nullptr);
    EXPECT_NE(gRegisteredRuns.Search(kResourceSoundRunClassID), nullptr);
    EXPECT_TRUE(made.object->AllowFileType(kImage));
    // The first object now takes images too, though nothing was done to it. Its answer follows
    // what is registered in the process and is not settled when the object is made.
    EXPECT_TRUE(created.object->AllowFileType(kImage));
    // The application's own objects are still refused images.
    Made application;
    ASSERT_EQ(Create(0, &application), noErr);
    EXPECT_FALSE(application.object->AllowFileType(kImage));
}

TEST(TextObjectStart, AFrameAsLargeAsTheWindowIsNoPane)
{
    WindowRef window = nullptr;
    const Rect bounds { 100, 100, 100 + kHeight, 100 + kWidth };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    // The frame is read from the window and not computed, so that it matches the content area
    // exactly. An object with this frame counts as the whole window, and one with the smaller
    // frame below as a pane.
    Rect port {};
    GetWindowPortBounds(window, &port);
    RUVObject whole = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, &port, 0, 0, 0, 0, &whole, nullptr, nullptr), noErr);
    EXPECT_FALSE(whole->IsPane());
    EXPECT_EQ(RUVGetWindowRef(whole), window);
    EXPECT_TRUE(RUVIsObjectAttachedToWindow(whole));
    // 200 wide, from 10 to 210. That is the width from which the scroll bar is taken off below.
    Rect smaller { 10, 10, 110, 210 };
    RUVObject pane = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, &smaller, kRUVWantVScrollBarMask, 0, 0, 0, &pane, nullptr, nullptr), noErr);
    EXPECT_TRUE(pane->IsPane());
    TLongPoint size {};
    pane->fDozazirudu->GetTextBoundsSize(&size, false, 0);
    SInt32 barWidth = 0;
    ASSERT_EQ(GetThemeMetric(kThemeMetricScrollBarWidth, &barWidth), noErr);
    // The page gives up one unit less than the width of the bar. If the theme reports 15, the
    // adjustment is 14 and the text of this pane is 200 - 14 = 186 wide.
    EXPECT_EQ(OpaqueRUVObject::GetScrollbarWidthAdjust(), barWidth - 1);
    EXPECT_EQ(size.h, 200 - OpaqueRUVObject::GetScrollbarWidthAdjust());
    RUVDeleteObject(pane);
    RUVDeleteObject(whole);
    // Deleting nothing must return quietly. The objects themselves go before the window that they
    // are attached to.
    RUVDeleteObject(nullptr);
    DisposeWindow(window);
}

TEST(TextObjectStart, AWindowsPaneThatMemoryRunsShortForIsMadeWholeOrNotAtAll)
{
    WindowRef window = nullptr;
    const Rect bounds { 100, 100, 100 + kHeight, 100 + kWidth };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    // An object made beforehand has started the library, so the sweep below meets only the
    // allocations of the pane itself.
    Made warm;
    ASSERT_EQ(Create(0, &warm), noErr);
    // Top 40 and left 60 differ from each other and from zero, so a swapped or dropped coordinate
    // shows when the first character is located.
    const Rect pane { 40, 60, 200, 300 };
    constexpr RUVFrameOptions kOptions =
        kRUVWantVScrollBarMask | kRUVWantHScrollBarMask | kRUVDrawGrowIconMask | kRUVShowWindowMask;
    // Counts the controls directly under the window's root control. A window without a root
    // control counts as 0, so the number can be taken before the first pane exists.
    const auto controls = [&] {
        ControlRef root = nullptr;
        UInt16 count = 0;
        if (GetRootControl(window, &root) == noErr)
            CountSubControls(root, &count);
        return count;
    };
    const UInt16 before = controls();
    // A failed run must leave no trace: the status is `memFullErr`, the handle is null and the
    // control count is back where it was. Returning false then goes on to the next run, until one
    // makes the pane.
    SweepFailingAllocations("a pane with scroll bars", 4000, [&](FailingRun& inRun) {
        RUVObject object = nullptr;
        const OSStatus status = inRun.During(
            [&] { return RUVNewObject(nullptr, window, &pane, kOptions, 0, 0, 0, &object, nullptr, nullptr); });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << inRun.Allowed();
            EXPECT_EQ(object, nullptr) << inRun.Allowed();
            // The scroll bars of an object that was not made go with it.
            EXPECT_EQ(controls(), before) << inRun.Allowed();
            return false;
        }
        // Two more than before: one vertical and one horizontal scroll bar.
        EXPECT_EQ(controls(), before + 2) << inRun.Allowed();
        // An object that was made is whole: its text goes in, shows where its frame is and comes out again.
        const std::u16string_view text = u"abc \u05D0\u05D1 def";
        EXPECT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        // The first character is expected at the top left corner of the pane, which is 40 down and
        // 60 across in the window.
        Point where {};
        EXPECT_EQ(RUVOffsetToPoint(object, 0, &where), noErr);
        EXPECT_EQ(std::tie(where.v, where.h), std::tie(pane.top, pane.left)) << inRun.Allowed();
        // The size is counted in bytes: the text has 10 UTF-16 units, so 20 are expected.
        EXPECT_EQ(RUVDataSize(object), text.size() * sizeof(char16_t)) << inRun.Allowed();
        // Deleted by hand, as no `Made` holds it, and before the window that it is attached to is
        // disposed of.
        RUVDeleteObject(object);
        return true;
    });
    DisposeWindow(window);
}

TEST(TextObjectStart, ColumnarAndVariableSizeFramesAreReadyBeforeTheEngineTakesThem)
{
    // The calls refuse these types; the document's own set-up makes them.
    const PxRect bounds { { 0, 0 }, { kWidth, kHeight } };
    RUVObject started = nullptr;
    // Starts the library. The objects below are built with `new` and do not pass through a
    // creation call that would do so.
    ASSERT_EQ(RUVCreateObject(&bounds, kRUVDoCompositingMask, &started), noErr);
    const Rect frame { 0, 0, kHeight, kWidth };
    for (const UInt32 type : { UInt32 { kRUVColumnarFrameType }, UInt32 { kRUVVariableSizeFrameType } }) {
        auto* object = new OpaqueRUVObject;
        // Passes the type straight to the set-up of the document. The status is asserted, because
        // the frames read next exist only after a set-up that succeeded.
        ASSERT_EQ(object->IDozaziruduDoc(false, false, 0, nullptr, &frame, type, 0, nullptr, 0, nullptr), noErr)
            << type;
        CFrames* frames = object->fDozazirudu->GetFrames();
        ASSERT_NE(frames, nullptr) << type;
        EXPECT_NE(frames->GetFrameFormatter(), nullptr) << type;
        // The test made the object with `new` and has to undo both steps itself: `Free` first,
        // while the object still exists, then `delete` for its memory.
        object->Free();
        delete object;
    }
    RUVDeleteObject(started);
}

TEST_F(ControlsFixture, EveryPairIsCheckedBeforeAnyIsSet)
{
    EXPECT_EQ(SetOne(kRUVJustificationTag, 3), paramErr);
    // 0x101 has a bit above the low byte and is accepted all the same, reading back as flush left,
    // whereas 3 is refused. The check does not simply turn down large values.
    EXPECT_EQ(SetOne(kRUVJustificationTag, 0x101), noErr);
    EXPECT_EQ(GetOne(kRUVJustificationTag), kRUVFlushLeft);
    EXPECT_EQ(SetOne(kRUVLineDirectionTag, 2), paramErr);
    EXPECT_EQ(SetOne(kRUVLineDirectionTag, -1), noErr);
    // The default direction follows the user's preference.
    EXPECT_EQ(fMade.object->fDozazirudu->GetDirection(), GetDefaultLineDirection());
    RUVControlData tab {};
    // A tab is refused for a negative position here and, further down, for a type of 2 with a
    // position that is in order. The two parts are checked separately.
    tab.tabValue = RUVTab { -1, kRUVLeftTab, 0 };
    const RUVControlTag tabTag = kRUVTabSettingsTag;
    EXPECT_EQ(RUVSetRUVObjectControls(fMade.object, false, 1, &tabTag, &tab), paramErr);
    tab.tabValue = RUVTab { 20, 2, 0 };
    EXPECT_EQ(RUVSetRUVObjectControls(fMade.object, false, 1, &tabTag, &tab), paramErr);
    // Auto-indent is checked against the wrapping in force, not against a pair set in the same call.
    EXPECT_EQ(SetPair(kRUVWordWrapStateTag, kRUVNoAutoWrap, kRUVAutoIndentStateTag, 1), kRUVAutoIndentNeedsNoWrapErr);
    // Turning the wrapping off was valid in itself and came first in the call, yet it still reads
    // 0. One refused pair keeps the whole call from taking effect.
    EXPECT_EQ(GetOne(kRUVWordWrapStateTag), 0);
    // The same two settings succeed as two calls, because the wrapping is already off when
    // auto-indent is checked.
    ASSERT_EQ(SetOne(kRUVWordWrapStateTag, kRUVNoAutoWrap), noErr);
    EXPECT_EQ(SetOne(kRUVAutoIndentStateTag, 1), noErr);
    EXPECT_EQ(GetOne(kRUVAutoIndentStateTag), 1);
    // A call with no pairs and no clear-all asks for nothing and is refused. With clear-all set,
    // the same empty call is valid.
    EXPECT_EQ(RUVSetRUVObjectControls(fMade.object, false, 0, nullptr, nullptr), paramErr);
}

TEST_F(ControlsFixture, NobodysRightsRefuseTheTagsThatNeedThemButNotTheRightsThemselves)
{
    ASSERT_EQ(SetOne(kRUVIOPrivilegesTag, kRUVReadOnly), noErr);
    EXPECT_EQ(GetOne(kRUVIOPrivilegesTag), 1);
    EXPECT_EQ(GetOne(kRUVNoUserIOTag), 1);
    // Even the tag that changes nothing is refused, so the rights are checked before the tag is
    // acted on. The last line of the test sets it again once the rights are back.
    for (const RUVControlTag needsRights : { kRUVJustificationTag, kRUVWordWrapStateTag, kRUVDontCareTag })
        EXPECT_EQ(SetOne(needsRights, 0), kRUVErrReadOnlyText) << needsRights;
    EXPECT_EQ(SetOne(kRUVNoUserIOTag, 1), noErr);
    // Switching off user input gives a level of its own: the privileges read 0 for read and write,
    // 1 for read only and 2 here.
    EXPECT_EQ(GetOne(kRUVIOPrivilegesTag), 2);
    // The rights can be changed while they forbid everything else. Otherwise a client that had set
    // an object to read-only could never open it again.
    EXPECT_EQ(SetOne(kRUVIOPrivilegesTag, kRUVReadWrite), noErr);
    EXPECT_EQ(GetOne(kRUVIOPrivilegesTag), 0);
    EXPECT_EQ(SetOne(kRUVDontCareTag, 0), noErr);
}

TEST_F(ControlsFixture, AnExplicitDirectionHoldsOverTheFirstStrongLetterOfTheText)
{
    // Each text begins with a letter that reads against the direction set, so a direction guessed
    // from the text would place the words the other way round. Each is tried with the direction
    // set before the text and after it.
    const struct {
        std::u16string_view text;
        SInt32 direction;
        bool beforeText;
    } cases[] = {
        { u"\u05D0\u05D1 abc", kRUVLeftToRight, false },
        { u"\u05D0\u05D1 abc", kRUVLeftToRight, true },
        { u"ab \u05D0\u05D1", kRUVRightToLeft, false },
        { u"ab \u05D0\u05D1", kRUVRightToLeft, true },
    };
    for (const auto& c : cases) {
        Made made;
        ASSERT_EQ(Create(kRUVDoCompositingMask, &made), noErr);
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = c.direction;
        const auto setText = [&] {
            ASSERT_EQ(
                RUVSetData(made.object, 'utxt', c.text.data(), c.text.size() * sizeof(char16_t), 0, kRUVEndOffset),
                noErr);
        };
        if (!c.beforeText)
            setText();
        ASSERT_EQ(RUVSetRUVObjectControls(made.object, false, 1, &tag, &data), noErr);
        if (c.beforeText)
            setText();
        Point first {};
        // Offset 3 is the start of the second word in both texts: two letters and a space come
        // before it. With left to right and Hebrew first, offset 0 lies at the right edge of the
        // Hebrew word and offset 3 beyond the space, further right still.
        Point third {};
        ASSERT_EQ(RUVOffsetToPoint(made.object, 0, &first), noErr);
        ASSERT_EQ(RUVOffsetToPoint(made.object, 3, &third), noErr);
        // The word after the space follows the first one in the line's direction, whichever way its letters read.
        if (c.direction == kRUVLeftToRight)
            EXPECT_GT(third.h, first.h) << "left to right, set " << (c.beforeText ? "before" : "after") << " the text";
        else
            EXPECT_LT(third.h, first.h) << "right to left, set " << (c.beforeText ? "before" : "after") << " the text";
    }
}

TEST_F(ControlsFixture, ADirectionSetAfterAJustificationKeepsIt)
{
    const std::u16string_view text = u"abc";
    ASSERT_EQ(RUVSetData(fMade.object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // Left alone, the justification follows the direction.
    ASSERT_EQ(SetOne(kRUVLineDirectionTag, kRUVRightToLeft), noErr);
    EXPECT_EQ(GetOne(kRUVJustificationTag), kRUVFlushRight);
    ASSERT_EQ(SetOne(kRUVLineDirectionTag, kRUVLeftToRight), noErr);
    EXPECT_EQ(GetOne(kRUVJustificationTag), kRUVFlushLeft);

    // The horizontal place of the caret before the first character, which shows where the line was
    // really laid out and not only what the tag reports.
    const auto caretAtStart = [&] {
        Point point {};
        EXPECT_EQ(RUVOffsetToPoint(fMade.object, 0, &point), noErr);
        return point.h;
    };
    // Tries every justification with both directions, each in one call and in two, which makes 16
    // cases.
    for (const SInt32 justification : { kRUVFlushLeft, kRUVFlushRight, kRUVCenter, kRUVFullJust }) {
        for (const SInt32 direction : { kRUVRightToLeft, kRUVLeftToRight }) {
            for (const bool oneCall : { true, false }) {
                // Starts from the opposite direction, so that the one set later is a real change.
                // The position taken next is that of the justification under this opposite
                // direction.
                ASSERT_EQ(
                    SetOne(kRUVLineDirectionTag, direction == kRUVLeftToRight ? kRUVRightToLeft : kRUVLeftToRight),
                    noErr);
                ASSERT_EQ(SetOne(kRUVJustificationTag, justification), noErr);
                const SInt16 placed = caretAtStart();
                if (oneCall) {
                    ASSERT_EQ(SetPair(kRUVJustificationTag, justification, kRUVLineDirectionTag, direction), noErr);
                } else {
                    ASSERT_EQ(SetOne(kRUVJustificationTag, justification), noErr);
                    ASSERT_EQ(SetOne(kRUVLineDirectionTag, direction), noErr);
                }
                EXPECT_EQ(GetOne(kRUVJustificationTag), justification)
                    << "justification " << justification << ", direction " << direction
                    << (oneCall ? ", one call" : "");
                // The last line of a fully justified paragraph goes to its direction's side; the others stay.
                if (justification != kRUVFullJust) {
                    EXPECT_EQ(caretAtStart(), placed) << "justification " << justification << ", direction "
                                                      << direction << (oneCall ? ", one call" : "");
                }
            }
        }
    }
}

TEST_F(ControlsFixture, AClearAllAloneAsksForNoRightsWhileEachPairBesideItAsksForTheClients)
{
    // Set while the client still has its rights, since the same call would be refused after the
    // next line.
    ASSERT_EQ(SetOne(kRUVSingleLevelUndoTag, 1), noErr);
    ASSERT_EQ(SetOne(kRUVIOPrivilegesTag, kRUVReadOnly), noErr);
    const RUVControlTag refCon = kRUVRefConTag;
    const RUVControlData none {};
    // The pair needs rights that are missing, and the clear-all in the same call is dropped with
    // it: the undo option checked next is still 1.
    EXPECT_EQ(RUVSetRUVObjectControls(fMade.object, true, 1, &refCon, &none), kRUVErrReadOnlyText);
    EXPECT_EQ(GetOne(kRUVSingleLevelUndoTag), 1);
    EXPECT_EQ(RUVSetRUVObjectControls(fMade.object, true, 0, nullptr, nullptr), noErr);
    EXPECT_EQ(GetOne(kRUVSingleLevelUndoTag), 0);
    // The rights are not among the options reset.
    EXPECT_EQ(GetOne(kRUVIOPrivilegesTag), 1);
}

TEST_F(ControlsFixture, ANullObjectReadsDefaultsAndTheLayoutTagsPassThrough)
{
    // These three options are on for an object that does not exist, while the word wrap below
    // reads 0. A cleared entry is therefore not a substitute for asking.
    for (const RUVControlTag on : { kRUVSelectionStateTag, kRUVVisibilityTag, kRUVDrawSelectionWhenInactiveTag })
        EXPECT_EQ(GetOne(on, nullptr), 1) << on;
    EXPECT_EQ(GetOne(kRUVWordWrapStateTag, nullptr), 0);
    {
        // The tab and the margins are read through their own routines, which report the missing object and leave
        // the entry and the record as they were.
        const ReportLog reports;
        const RUVControlTag tags[] = { kRUVTabSettingsTag, kRUVMarginsTag };
        RUVMargins margins { 1, 2, 3, 4 };
        RUVControlData entries[2] {};
        entries[0].tabValue = RUVTab { 7, kRUVCenterTab, 0 };
        entries[1].marginsPtr = &margins;
        EXPECT_EQ(RUVGetRUVObjectControls(nullptr, 2, tags, entries), noErr);
        EXPECT_EQ(entries[0].tabValue.value, 7);
        EXPECT_EQ(entries[0].tabValue.tabType, kRUVCenterTab);
        EXPECT_EQ(margins.topMargin, 1);
        EXPECT_EQ(margins.rightMargin, 4);
        EXPECT_TRUE(reports.HasLabel("getTab_paramErr"));
        EXPECT_TRUE(reports.HasLabel("getObjectMargins_paramErr"));
    }
    // A null object has no default for a layout tag: the read fails instead of giving a value. The
    // tag that is only a placeholder can be set, but it cannot be read even from a real object.
    const RUVControlTag layout = kRUVLayoutFlushFactorTag;
    RUVControlData data {};
    EXPECT_EQ(RUVGetRUVObjectControls(nullptr, 1, &layout, &data), paramErr);
    const RUVControlTag dontCare = kRUVDontCareTag;
    EXPECT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &dontCare, &data), paramErr);

    // Half of the smallest value accepted below, and refused: the flush factor is not taken as it
    // comes. The value 0x40000000 shows through the justification tag as flush right, so both tags
    // work on the same paragraph setting.
    EXPECT_EQ(SetOne(kRUVLayoutFlushFactorTag, 0x10000000), paramErr);
    ASSERT_EQ(SetOne(kRUVLayoutFlushFactorTag, 0x40000000), noErr);
    EXPECT_EQ(GetOne(kRUVJustificationTag), kRUVFlushRight);
    EXPECT_EQ(GetOne(kRUVLayoutJustFactorTag), 0x40000000);
    ASSERT_EQ(SetOne(kRUVLayoutFlushFactorTag, 0x20000000), noErr);
    EXPECT_EQ(GetOne(kRUVLayoutFlushFactorTag), 0x20000000);
}

TEST_F(ControlsFixture, AJustificationIsOneChangeThatUndoRestores)
{
    const char16_t text[] = u"one\ntwo";
    // The size leaves out the terminating zero: the array holds 8 units, 16 bytes, and 14 are
    // passed.
    ASSERT_EQ(RUVSetData(fMade.object, 'utxt', text, sizeof(text) - sizeof(char16_t), 0, kRUVEndOffset), noErr);
    const SInt32 before = GetOne(kRUVJustificationTag);
    ASSERT_EQ(SetOne(kRUVJustificationTag, kRUVCenter), noErr);
    EXPECT_EQ(GetOne(kRUVJustificationTag), kRUVCenter);
    UInt32 key = 0;
    // The key says which action would be undone, and it names the centring and not the text that
    // went in before it.
    ASSERT_TRUE(RUVCanUndo(fMade.object, &key));
    EXPECT_EQ(key, UInt32 { kRUVAlignCenterActionKey });
    // One undo brings both paragraphs back, since the text has two and the change was made in a
    // single call.
    RUVUndo(fMade.object);
    EXPECT_EQ(GetOne(kRUVJustificationTag), before);
    // If the object had been centred from the start, the checks above would pass without any
    // change or undo.
    EXPECT_NE(before, kRUVCenter);
}

TEST_F(ControlsFixture, AJustificationThatRunsOutOfMemoryMovesTheRulerAndTheLinesTogetherOrNeither)
{
    constexpr std::size_t kMostAllocations = 2000;
    const char16_t text[] = u"one\ntwo";
    // Places the first character of each paragraph: offset 0, and offset 4 after the three letters
    // and the line break of the first. Both are needed to catch a change that reached only one
    // line.
    const auto lineStarts = [&]() {
        Point first {}, second {};
        EXPECT_EQ(RUVOffsetToPoint(fMade.object, 0, &first), noErr);
        EXPECT_EQ(RUVOffsetToPoint(fMade.object, 4, &second), noErr);
        return std::pair { first.h, second.h };
    };
    // Puts the object back into one known state, with the text replaced, flush left and no undo
    // left over, so that no run inherits anything from the failed one before it.
    const auto reset = [&]() {
        ASSERT_EQ(RUVSetData(fMade.object, 'utxt', text, sizeof(text) - sizeof(char16_t), 0, kRUVEndOffset), noErr);
        ASSERT_EQ(SetOne(kRUVJustificationTag, kRUVFlushLeft), noErr);
        RUVClearUndo(fMade.object);
    };
    reset();
    const auto flushLeft = lineStarts();
    ASSERT_EQ(SetOne(kRUVJustificationTag, kRUVCenter), noErr);
    const auto centred = lineStarts();
    // The two layouts must lie well apart, or a line left in its old place could pass for a
    // centred one.
    ASSERT_GT(centred.first, flushLeft.first + 100);
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a justification", kMostAllocations,
            [&](FailingRun& inRun) {
                const std::size_t allowed = inRun.Allowed();
                reset();
                // Checks that the object recovered from the run before. A reset that only seemed
                // to work would make the comparisons below meaningless.
                ASSERT_EQ(lineStarts(), flushLeft);
                const OSStatus status = inRun.During([&] { return SetOne(kRUVJustificationTag, kRUVCenter); });
                // The status alone does not say how far a failed change got, so the ruler is read
                // as well. Three outcomes are allowed: success with ruler and lines both centred,
                // failure after the ruler took the change, and failure with both as they were.
                const SInt32 just = GetOne(kRUVJustificationTag);
                if (status == noErr) {
                    EXPECT_EQ(just, kRUVCenter) << "after " << allowed;
                    EXPECT_EQ(lineStarts(), centred) << "after " << allowed;
                } else if (just == kRUVCenter) {
                    // The ruler took the change and its lines could not all be laid out: the next change lays out
                    // all.
                    EXPECT_EQ(status, memFullErr) << "after " << allowed;
                    // The lines may be in a mixed state at this point. Only a change that lays out
                    // both of them again brings them to the flush-left positions measured at the
                    // start.
                    ASSERT_EQ(SetOne(kRUVJustificationTag, kRUVFlushLeft), noErr);
                    EXPECT_EQ(lineStarts(), flushLeft) << "after " << allowed;
                } else {
                    EXPECT_EQ(status, memFullErr) << "after " << allowed;
                    EXPECT_EQ(just, kRUVFlushLeft) << "after " << allowed;
                    EXPECT_EQ(lineStarts(), flushLeft) << "after " << allowed;
                }
            },
            failures);
    }
}

TEST_F(ControlsFixture, PointerTagsKeepTheirWholeWidthAndClearAllResets)
{
    int client = 0;
    const RUVControlTag tag = kRUVRefConTag;
    RUVControlData data {};
    // The address of a local variable needs the full width of a pointer, so a tag that kept only
    // 32 bits of it could fail the comparison on a 64-bit system. The engine is not expected to
    // look at what it points to.
    data.pointerValue = &client;
    ASSERT_EQ(RUVSetRUVObjectControls(fMade.object, false, 1, &tag, &data), noErr);
    RUVControlData read {};
    ASSERT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &tag, &read), noErr);
    EXPECT_EQ(read.pointerValue, &client);

    RUVMargins margins { 1, 2, 3, 4 };
    const RUVControlTag marginTag = kRUVMarginsTag;
    RUVControlData marginData {};
    marginData.marginsPtr = &margins;
    ASSERT_EQ(RUVSetRUVObjectControls(fMade.object, false, 1, &marginTag, &marginData), noErr);
    RUVMargins back {};
    // A read of the margins fills the record that the entry points to. Without a record of its own
    // the call would write into `margins`, and the check would compare the test's own values with
    // themselves.
    marginData.marginsPtr = &back;
    ASSERT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &marginTag, &marginData), noErr);
    EXPECT_EQ(back.leftMargin, 2);
    EXPECT_EQ(back.rightMargin, 4);

    ASSERT_EQ(SetOne(kRUVSingleLevelUndoTag, 1), noErr);
    // Clear-all with no pairs: the reference constant goes back to null, the undo option to 0 and
    // the margins to zero.
    ASSERT_EQ(RUVSetRUVObjectControls(fMade.object, true, 0, nullptr, nullptr), noErr);
    ASSERT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &tag, &read), noErr);
    EXPECT_EQ(read.pointerValue, nullptr);
    EXPECT_EQ(GetOne(kRUVSingleLevelUndoTag), 0);
    marginData.marginsPtr = &back;
    ASSERT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &marginTag, &marginData), noErr);
    EXPECT_EQ(back.leftMargin, 0);
}

TEST_F(ControlsFixture, NoMarginsRecordIsRefusedAndLeavesTheMarginsAsTheyWere)
{
    const RUVControlTag tag = kRUVMarginsTag;
    RUVMargins margins { 5, 6, 7, 8 };
    RUVControlData data {};
    data.marginsPtr = &margins;
    // Four different margins, none of them zero, so that margins reset or mixed up by the refused
    // call would both be noticed at the end.
    ASSERT_EQ(RUVSetRUVObjectControls(fMade.object, false, 1, &tag, &data), noErr);
    {
        // Only -1 stands for zero margins; the refusal is reported, and the margins' status is not the call's.
        const ReportLog reports;
        data.marginsPtr = nullptr;
        // The missing record is answered with a report and not with the status: the call returns
        // `noErr`, so a client that looks only at the status does not learn that its margins were
        // not set.
        EXPECT_EQ(RUVSetRUVObjectControls(fMade.object, false, 1, &tag, &data), noErr);
        ASSERT_EQ(reports.Reports().size(), 1u);
        EXPECT_EQ(reports.Reports()[0].text, "Plexa: iMargins != NULL");
        EXPECT_EQ(reports.Reports()[0].label, "setObjectMargins_paramErr");
        EXPECT_EQ(reports.Reports()[0].status, paramErr);
    }
    RUVMargins back {};
    data.marginsPtr = &back;
    ASSERT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &tag, &data), noErr);
    EXPECT_EQ(back.topMargin, 5);
    EXPECT_EQ(back.leftMargin, 6);
    EXPECT_EQ(back.bottomMargin, 7);
    EXPECT_EQ(back.rightMargin, 8);
}

TEST_F(ControlsFixture, ThirtyTwoBitMinusOneIsTheDefaultOfEveryTagThatTakesAnAddress)
{
    // Written into `sValue` of a cleared value, -1 is 0x00000000FFFFFFFF and not the all-ones pointer.
    const auto address = [&](RUVControlTag inTag, const void* inAddress) {
        // Writes the whole pointer, unlike `SetOne`. The field is not const, so the cast is needed
        // to pass a const record.
        RUVControlData data {};
        data.pointerValue = const_cast<void*>(inAddress);
        return RUVSetRUVObjectControls(fMade.object, false, 1, &inTag, &data);
    };
    // Serves two kinds of tag. For one that fills a record, `inInto` names the record to fill; for
    // one that hands back a reference, it stays null and the result is the return value.
    const auto read = [&](RUVControlTag inTag, void* inInto = nullptr) {
        RUVControlData data {};
        data.pointerValue = inInto;
        EXPECT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &inTag, &data), noErr) << inTag;
        return data.pointerValue;
    };
    const RUVMargins margins { 1, 2, 3, 4 };
    Fixed baselines[kRunaBaselineCount] {};
    baselines[3] = 7 << 16;
    const Rect clip { 1, 2, 30, 40 };
    // The test owns the references made here, and `Adopted` gives them back when the test ends.
    // The retain count checked further down rests on this: one reference belongs to the test.
    const auto space = Adopted(DwColorSpaceCreateDeviceRGB());
    const float components[] = { 0.5F, 0.25F, 1, 1 };
    const auto colour = Adopted(DwColorCreate(space, components));
    RunaFontFallbacks fallbacks = nullptr;
    ASSERT_EQ(RunaCreateFontFallbacks(&fallbacks), noErr);
    const struct {
        RUVControlTag tag;
        const void* value;
    } given[] = {
        { kRUVMarginsTag, &margins },
        { kRUVLayoutBaselineValuesTag, baselines },
        { kRUVClipBoundTag, &clip },
        { kRUVLayoutHighlightColorTag, colour.Get() },
        { kRUVFontFallbacksTag, fallbacks },
    };
    // Gives these tags a real value first, so that reading the default later shows a change and
    // not the state of a new object.
    for (const auto& g : given)
        ASSERT_EQ(address(g.tag, g.value), noErr) << g.tag;
    const RUVControlTag defaulted[] = { kRUVMarginsTag, kRUVLayoutBaselineValuesTag, kRUVClipBoundTag,
        kRUVLayoutHighlightColorTag, kRUVFontFallbacksTag, kRUVLayoutDrawingContextTag };
    for (const RUVControlTag tag : defaulted)
        EXPECT_EQ(SetOne(tag, -1), noErr) << tag;

    // Filled with nines, as the baseline array below gets a 1, so that the zeros read must come
    // from the call.
    RUVMargins marginsBack { 9, 9, 9, 9 };
    read(kRUVMarginsTag, &marginsBack);
    EXPECT_EQ(marginsBack.leftMargin, 0);
    EXPECT_EQ(marginsBack.rightMargin, 0);
    Fixed baselinesBack[kRunaBaselineCount] {};
    baselinesBack[3] = 1;
    read(kRUVLayoutBaselineValuesTag, baselinesBack);
    EXPECT_TRUE(std::ranges::all_of(baselinesBack, [](Fixed inValue) { return inValue == 0; }));
    // With no clip bound the record is left as it was.
    Rect clipBack { 5, 5, 5, 5 };
    read(kRUVClipBoundTag, &clipBack);
    EXPECT_EQ(clipBack.bottom, 5);
    EXPECT_EQ(read(kRUVLayoutHighlightColorTag), nullptr);
    EXPECT_EQ(read(kRUVFontFallbacksTag), nullptr);
    EXPECT_EQ(read(kRUVLayoutDrawingContextTag), nullptr);
    // Only the test's own reference is left. A count of 2 would mean that the object still held a
    // colour it no longer uses.
    EXPECT_EQ(KyGetRetainCount(colour), 1) << "the engine gave the colour back";

    // The event information has no default: either form of -1 is no record. The reference constant is the
    // client's own number and keeps it.
    EXPECT_EQ(SetOne(kRUVTalvinEventHandlersTag, -1), paramErr);
    ASSERT_EQ(SetOne(kRUVRefConTag, -1), noErr);
    // The upper half of the pointer is zero: the value comes back exactly as `SetOne` wrote it and
    // was not turned into null as for the tags above.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(read(kRUVRefConTag)), UINT32_MAX);
    // Disposed of only here, after the object went back to its default and no longer refers to it.
    RunaDisposeFontFallbacks(fallbacks);
}

TEST_F(ControlsFixture, EchoModeNeedsAVisibleObjectAndTurnsDragsOff)
{
    // Taken before echo mode is touched. Echo mode blocks drags at the drag object and must leave
    // the option that the client set as it was, both when it goes on and when it goes off.
    const SInt32 option = GetOne(kRUVDisableDragAndDropTag);
    for (const bool echo : { true, false }) {
        ASSERT_EQ(RUVEchoMode(fMade.object, u'*', 0, echo), noErr);
        EXPECT_EQ(fMade.object->GetDragObject()->CanDrag(), !echo) << "echo " << echo;
        EXPECT_EQ(GetOne(kRUVDisableDragAndDropTag), option) << "the client's option stays, echo " << echo;
    }
    ASSERT_EQ(SetOne(kRUVVisibilityTag, 0), noErr);
    // An object that is not visible is refused even when echo mode is being turned off.
    EXPECT_EQ(RUVEchoMode(fMade.object, u'*', 0, false), paramErr);
    EXPECT_EQ(RUVEchoMode(nullptr, u'*', 0, false), paramErr);
}

TEST_F(ControlsFixture, TheHighlightColourComesFromThePreferenceInTheDisplaysSpaceOrIsNone)
{
    const auto read = [&] {
        const RUVControlTag tag = kRUVLayoutHighlightColorTag;
        RUVControlData data {};
        EXPECT_EQ(RUVGetRUVObjectControls(fMade.object, 1, &tag, &data), noErr);
        return static_cast<DwColorRef>(data.pointerValue);
    };
    // Without the preference there is no colour, and the tag gives null instead of some built-in
    // one.
    EXPECT_EQ(read(), nullptr);
    const auto setPreference = [](KyPropertyListRef inValue) {
        KyPreferencesSetAppValue(KYSTR("OrvelHighlightColor"), inValue, kKyPreferencesCurrentApplication);
    };
    setPreference(KYSTR("0.5 0.25 1"));
    // Read while the preference is set and kept for the comparison. The preference is removed
    // before the first `ASSERT` that could end the test and leave it behind for others.
    const DwColorRef colour = read();
    setPreference(nullptr);
    const float components[] = { 0.5F, 0.25F, 1, 1 };
    const auto display = Adopted(DwColorSpaceCreateDisplayRGB());
    // The preference names three components, and the fourth, a 1, is expected to be added. The
    // colour space is that of the display: the comparison is by value and would fail for the same
    // numbers in another space.
    const auto expected = Adopted(DwColorCreate(display, components));
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(KyEqual(colour, expected));
}

TEST(TextObjectLayoutControls, AnObjectGivenBackTheContextItMadeKeepsItAndLetsItGoForAnother)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    const RUVControlTag tag = kRUVLayoutDrawingContextTag;
    const auto context = [&] {
        RUVControlData data {};
        EXPECT_EQ(RUVGetRUVObjectControls(object, 1, &tag, &data), noErr);
        return static_cast<DwContextRef>(data.pointerValue);
    };
    const auto give = [&](DwContextRef inContext) {
        RUVControlData data {};
        data.pointerValue = inContext;
        EXPECT_EQ(RUVSetRUVObjectControls(object, false, 1, &tag, &data), noErr);
    };
    // The test holds the object's context as well, so that a release too many shows in the count and harms nothing.
    const auto own = Retained(context());
    ASSERT_NE(own.Get(), nullptr);
    // The count with the object's reference and the test's own in it. The checks compare against
    // it and not against a fixed number, since others may hold the context as well.
    const KyIndex held = KyGetRetainCount(own);
    // Giving an object the context it already has must not change the count. Releasing the old one
    // without holding the new one would drop the context that is still in use.
    give(own);
    EXPECT_EQ(context(), own.Get());
    EXPECT_EQ(KyGetRetainCount(own), held) << "the object still holds the context it draws into";
    DwContextRef other = nullptr;
    ASSERT_EQ(CreateDwContextForPort(GetWindowPort(window), &other), noErr);
    // The test created this context and owns it. It stays alive until after the object, which
    // draws into it from here on, has been deleted.
    const auto otherHeld = Adopted(other);
    give(other);
    EXPECT_EQ(context(), other);
    EXPECT_EQ(KyGetRetainCount(own), held - 1) << "the object let its own context go";
    RUVDeleteObject(object);
    DisposeWindow(window);
}

TEST(TextObjectLineHeight, ASingleLineMonostyledObjectKeepsAtLeastTheSystemFontsHeightAtItsSize)
{
    constexpr Fixed kSize = 24 << 16;
    RunaFontID system = 0;
    ASSERT_EQ(RunaFindFontFromName("Orvel Sans", std::strlen("Orvel Sans"), kFontFullName, kFontNoPlatformCode,
                  kFontNoScriptCode, kFontNoLanguageCode, &system),
        noErr);
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    const RunaAttributeTag tags[] = { kRunaFontTag, kRunaSizeTag };
    const ByteCount sizes[] = { sizeof(system), sizeof(kSize) };
    const ConstRunaAttributeValuePtr values[] = { &system, &kSize };
    // Sets font and size together on a style outside the engine, so that ascent and descent can be
    // measured independently and compared with what the engine keeps.
    ASSERT_EQ(RunaSetAttributes(style, 2, tags, sizes, values), noErr);
    Fixed ascent = 0, descent = 0;
    RunaGetAttribute(style, kRunaAscentTag, sizeof(ascent), &ascent, nullptr);
    RunaGetAttribute(style, kRunaDescentTag, sizeof(descent), &descent, nullptr);
    RunaDisposeStyle(style);
    // The object of several lines is expected to report 0, so a measured ascent of 0 would make
    // the two cases look alike.
    ASSERT_GT(ascent, 0);
    for (const bool singleLine : { false, true }) {
        SCOPED_TRACE(singleLine);
        Made made;
        // Both objects are monostyled and differ only in the single-line option, so a difference
        // in the minimal height comes from that option alone.
        ASSERT_EQ(Create(kRUVDoCompositingMask | kRUVMonostyledTextMask
                          | (singleLine ? RUVFrameOptions { kRUVSingleLineOnlyMask } : 0),
                      &made),
            noErr);
        RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
        size.data.dataValue = kSize;
        ASSERT_EQ(RUVSetTypeAttributes(made.object, 1, &size, 0, kRUVEndOffset), noErr);
        // The minimal line height belongs to the Unicode engine, while the object holds its engine
        // through a more general type, hence the checked cast.
        const auto* engine = dynamic_cast<const CUnicodeDozazirudu*>(made.object->fDozazirudu);
        ASSERT_NE(engine, nullptr);
        // Set to -1, so that the 0 expected for several lines has to be written by the call.
        Fixed minimalAscent = -1, minimalDescent = -1;
        engine->GetCurrentMinimalLineHeightInfo(&minimalAscent, &minimalDescent);
        EXPECT_EQ(minimalAscent, singleLine ? ascent : 0);
        EXPECT_EQ(minimalDescent, singleLine ? descent : 0);
    }
}

namespace {

/// The line-direction preference, set for one test and removed after it.
struct ScopedDirectionPreference {
    explicit ScopedDirectionPreference(KyPropertyListRef inValue) { Set(inValue); }
    ~ScopedDirectionPreference() { Set(nullptr); }
    // A copy would remove the preference when it is destroyed, while the original still counts on
    // it.
    ScopedDirectionPreference(const ScopedDirectionPreference&) = delete;
    ScopedDirectionPreference& operator=(const ScopedDirectionPreference&) = delete;
    // A null value removes the preference, which is how the destructor undoes what the constructor
    // set.
    static void Set(KyPropertyListRef inValue)
    {
        KyPreferencesSetAppValue(KYSTR("OrvelTextDirection"), inValue, kKyPreferencesCurrentApplication);
    }
};

}

TEST(TextObjectStart, ARightToLeftPreferenceMakesObjectsThatRunRightToLeft)
{
    // The preference is read once per process, so the test needs a process of its own.
    if (RanInFreshProcess())
        return;
    // Has to come before anything asks for the default direction, since a value read once holds
    // for the rest of the process.
    KyPreferencesSetAppValue(KYSTR("OrvelTextDirection"), kKyBooleanTrue, kKyPreferencesCurrentApplication);
    ASSERT_EQ(GetDefaultLineDirection(), -1);
    Made made;
    ASSERT_EQ(Create(kRUVDoCompositingMask, &made), noErr);
    EXPECT_EQ(made.object->fDozazirudu->GetDirection(), kDirectionRightToLeft);
    const RUVControlTag tag = kRUVLineDirectionTag;
    RUVControlData data {};
    ASSERT_EQ(RUVGetRUVObjectControls(made.object, 1, &tag, &data), noErr);
    // The same direction has different numbers in different places: the default line direction is
    // -1, while the tag reads 1.
    EXPECT_EQ(data.sValue, 1);

    // The line's start is on the right: a Hebrew paragraph's end caret lies left of its start caret.
    const std::u16string_view hebrew = u"\u05E9\u05DC\u05D5\u05DD.";
    ASSERT_EQ(RUVSetData(made.object, 'utxt', hebrew.data(), hebrew.size() * sizeof(char16_t), 0, 0), noErr);
    Point start {};
    Point end {};
    ASSERT_EQ(RUVOffsetToPoint(made.object, 0, &start), noErr);
    // The text has five units, four letters and a full stop, so offset 5 is the end of the
    // paragraph. The full stop has no direction of its own and follows that of the paragraph.
    ASSERT_EQ(RUVOffsetToPoint(made.object, static_cast<RUVOffset>(hebrew.size()), &end), noErr);
    EXPECT_LT(end.h, start.h);
    KyPreferencesSetAppValue(KYSTR("OrvelTextDirection"), nullptr, kKyPreferencesCurrentApplication);
}

TEST(TextObjectStart, APreferenceWrittenAsAWordIsReadAsABoolean)
{
    if (RanInFreshProcess())
        return;
    // A string and not a boolean, which the engine must still take as yes. It is set before the
    // first object, as the preference is read only once.
    const ScopedDirectionPreference preference(KYSTR("YES"));
    Made made;
    ASSERT_EQ(Create(kRUVDoCompositingMask, &made), noErr);
    EXPECT_EQ(made.object->fDozazirudu->GetDirection(), kDirectionRightToLeft);
}

TEST(TextObjectStart, ARightToLeftPreferenceMakesNewObjectsFlushRightThroughWholeReplaces)
{
    if (RanInFreshProcess())
        return;
    const ScopedDirectionPreference preference(kKyBooleanTrue);
    Made made;
    ASSERT_EQ(Create(kRUVDoCompositingMask, &made), noErr);
    const RUVControlTag tag = kRUVJustificationTag;
    RUVControlData data {};
    ASSERT_EQ(RUVGetRUVObjectControls(made.object, 1, &tag, &data), noErr);
    EXPECT_EQ(data.sValue, kRUVFlushRight);

    // Each text replaces the whole of the last, which brings the object's default paragraph back: a line of
    // either script starts on the right.
    for (const std::u16string_view text : { std::u16string_view(u"abc def"),
             std::u16string_view(u"\u05E9\u05DC\u05D5\u05DD"), std::u16string_view(u"xyz") }) {
        SCOPED_TRACE(text.size());
        ASSERT_EQ(
            RUVSetData(made.object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        Point first {};
        Point last {};
        ASSERT_EQ(RUVOffsetToPoint(made.object, 0, &first), noErr);
        ASSERT_EQ(RUVOffsetToPoint(made.object, static_cast<RUVOffset>(text.size()), &last), noErr);
        // Takes the smaller of the two carets, because the start of the line is its left end in
        // Latin text and its right end in Hebrew. Even the left end must lie beyond 200, half of
        // the frame's 400.
        EXPECT_GT(std::min(first.h, last.h), kWidth / 2);
    }
}
