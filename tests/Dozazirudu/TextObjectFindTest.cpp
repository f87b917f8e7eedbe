// Finding in a text object: text with and without case and whole words, converted patterns, empty and refused
// ranges, a client's search, and the entries that bind an object to the port they name.

#include "SampleImage.h"
#include "SampleSound.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/Controls.h>
#include <Plexa/Windows.h>

#include <cstring>
#include <string>

namespace {

// Searches a text object through RUVFind and checks the status and the pair of offsets that come
// back. The Find helpers build a match record, run it against the fixture's object and leave the
// result in fStart and fEnd, which Match() reads as a pair. Those two members are shared by the
// finds of a test, so each expectation on them has to follow the find it is about. The later tests
// do without the fixture: they make a window and an object of their own, pass different ports to
// the RUVLL entries, and check the binding, scroll position or visibility that results.
struct FindFixture : TextObjectFixtureBase {
    /// Finds with the built-in search; the match or the status.
    OSStatus Find(const void* inBytes, UInt32 inLength, TextEncoding inEncoding, RUVMatchOptions inOptions,
        RUVOffset inStart = 0, RUVOffset inEnd = kRUVEndOffset, RUVFindUPP inProc = nullptr)
    {
        // The record points at the caller's bytes and copies nothing, so it holds good for the
        // length of this call. The length counts bytes, not characters.
        const RUVMatchTextRecord match { inBytes, inLength, inEncoding };
        return RUVFind(fObject, &match, 'utxt', inOptions, inStart, inEnd, inProc, 0, &fStart, &fEnd);
    }
    // Searches the whole text with the built-in search, since the range and the callback keep
    // their defaults. The length is turned into bytes: u"cat" has 3 characters and is passed as 6.
    OSStatus Find(std::u16string_view inText, RUVMatchOptions inOptions)
    {
        return Find(inText.data(), static_cast<UInt32>(inText.size() * sizeof(char16_t)), kTextEncodingUnicodeDefault,
            inOptions);
    }
    // The start is inclusive and the end exclusive, counted in UTF-16 units. In "Concatenate" the
    // match "cat" covers units 3, 4 and 5 and reads as 3 and 6.
    std::pair<RUVOffset, RUVOffset> Match() const { return { fStart, fEnd }; }

    // Neither Find clears these first, so after a call they hold whatever RUVFind wrote, or else
    // the values of the find before it.
    RUVOffset fStart = 0;
    RUVOffset fEnd = 0;
};

}

TEST_F(FindFixture, TextIsFoundWithOrWithoutCaseAndAsWholeWordsOnly)
{
    ASSERT_EQ(Set(u"Concatenate"), noErr);
    EXPECT_EQ(Find(u"cat", kRUVIgnoreCaseMask), noErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 3 }, RUVOffset { 6 }));
    // Not a word of its own: the last candidate stays.
    EXPECT_EQ(Find(u"cat", kRUVIgnoreCaseMask | kRUVEntireWordMask), kRUVNoMatchFoundErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 3 }, RUVOffset { 6 }));
    // With no options the case has to agree, and the text holds these letters in lower case alone.
    EXPECT_EQ(Find(u"CAT", 0), kRUVNoMatchFoundErr);

    ASSERT_EQ(Set(u"a cathedral, a cat."), noErr);
    // The "cat" that begins "cathedral" at 2 runs on into more letters and is passed over. The one
    // at 15 stands between a space and a full stop, so punctuation ends a word as well.
    EXPECT_EQ(Find(u"cat", kRUVEntireWordMask), noErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 15 }, RUVOffset { 18 }));

    // A pattern in a one-byte encoding is converted first.
    const char* roman = "cathedral";
    // One byte per character makes strlen the right length here. The offsets of the match still
    // count units of the object's text: 9 characters from 2 end at 11.
    EXPECT_EQ(Find(roman, static_cast<UInt32>(std::strlen(roman)), kTextEncodingKivRoman, 0), noErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 2 }, RUVOffset { 11 }));
}

TEST_F(FindFixture, RangesAndCallbacks)
{
    ASSERT_EQ(Set(u"one two three"), noErr);
    const RUVMatchTextRecord match { u"two", 6, kTextEncodingUnicodeDefault };
    // The selection is refused as a start when the end is a plain offset. As an end with a plain
    // start it is accepted, as the find from 2 further down shows.
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, kRUVUseCurrentSelection, 5, nullptr, 0, &fStart, &fEnd), paramErr);
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 6, 4, nullptr, 0, &fStart, &fEnd), paramErr);
    // A search for text needs a match record. The searches for pictures and sounds pass null here
    // and succeed.
    EXPECT_EQ(RUVFind(fObject, nullptr, 'utxt', 0, 0, 4, nullptr, 0, &fStart, &fEnd), paramErr);
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 0, 4, nullptr, 0, nullptr, &fEnd), paramErr);
    EXPECT_EQ(RUVFind(fObject, &match, 'JPEG', 0, 0, 4, nullptr, 0, &fStart, &fEnd), kRUVUnsupportedDataTypeErr);
    // Both offsets began at 0, so the calls above have overwritten them although each was refused.
    // 0xFFFFFFFF in both is the mark for no match.
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 0xFFFFFFFF }, RUVOffset { 0xFFFFFFFF }));
    // The end of the selection as the end, and an end beyond the text.
    RUVSetSelection(fObject, 3, 3);
    // The selection is the caret at 3, so the range is 2 to 3. One character cannot hold "two",
    // which starts at 4.
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 2, kRUVUseCurrentSelection, nullptr, 0, &fStart, &fEnd),
        kRUVNoMatchFoundErr);
    // The text has 13 characters, so the end of 3000 is brought back to the text's own end instead
    // of being refused.
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 3, 3000, nullptr, 0, &fStart, &fEnd), noErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 4 }, RUVOffset { 7 }));
    // No picture in the range: nothing, and no error.
    EXPECT_EQ(RUVFind(fObject, nullptr, 'PICT', 0, 0, kRUVEndOffset, nullptr, 0, &fStart, &fEnd), noErr);
    // A search by type reports an absent object through the offsets while the status stays noErr.
    // A caller has to look at the start offset to tell the two outcomes apart.
    EXPECT_EQ(fStart, 0xFFFFFFFFu);

    // A client's search sees the text from the start and answers for itself.
    static RUVOffset sSeenStart = 0;
    // The finder has to convert to a plain function pointer, which a lambda with captures cannot
    // do. Static variables let it report what it saw without capturing.
    static UniCharCount sSeenLength = 0;
    // The reference constant picks the answer: 0 reports nothing found, 1 reports a match of one
    // character, and 2 reports a match but returns an error. A match also needs inText[0] to be
    // the 't' at offset 4, which shows that the pointer is to the start of the range and not of
    // the whole text.
    const auto finder = [](const RUVMatchTextRecord*, RUVDataType, RUVMatchOptions, const UniChar* inText,
                            TextEncoding inEncoding, RUVOffset inStart, UniCharCount inLength, RUVOffset* oStart,
                            RUVOffset* oEnd, Boolean* oFound, PxRefCon inRefCon) -> OSStatus {
        sSeenStart = inStart;
        sSeenLength = inLength;
        *oFound = inRefCon != 0 && inText[0] == u't' && inEncoding == kTextEncodingUnicodeDefault;
        *oStart = inStart;
        *oEnd = inStart + 1;
        // For 2 the found flag is set as well, so the expectation of -1 below proves that the
        // callback's error outranks its match.
        return inRefCon == 2 ? OSStatus { -1 } : OSStatus { noErr };
    };
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 4, 10, finder, 1, &fStart, &fEnd), noErr);
    // The callback gets a start and a length where the caller gave a start and an end: 4 to 10
    // arrives as 4 and 6.
    EXPECT_EQ(std::make_pair(sSeenStart, sSeenLength), std::make_pair(RUVOffset { 4 }, UniCharCount { 6 }));
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 4, 10, finder, 0, &fStart, &fEnd), kRUVNoMatchFoundErr);
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 4, 10, finder, 2, &fStart, &fEnd), -1);
}

// A sound set into the text is one object that a find of sounds reaches, and a find of pictures passes over.
TEST_F(FindFixture, ASoundInTheTextIsFoundAsASound)
{
    // The fixture registers the image prototypes alone, so the sound ones are added before any
    // sound data goes into the text.
    RegisterEmbeddedRunPrototypes(kUsageSound);
    auto sound = kSoundResource;
    ASSERT_EQ(Set(u"abcd"), noErr);
    // The empty range at 2 replaces nothing. The sound takes up one offset, which leaves a, b, the
    // sound, c and d at 0 to 4.
    ASSERT_EQ(RUVSetData(fObject, 'snd ', sound.data(), sound.size(), 2, 2), noErr);
    EXPECT_EQ(RUVFind(fObject, nullptr, 'snd ', 0, 0, kRUVEndOffset, nullptr, 0, &fStart, &fEnd), noErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 2 }, RUVOffset { 3 }));
    EXPECT_EQ(RUVFind(fObject, nullptr, 'PICT', 0, 0, kRUVEndOffset, nullptr, 0, &fStart, &fEnd), noErr);
    // The find before this left 2 and 3 in the members, so the mark for no match must have been
    // written by this one.
    EXPECT_EQ(fStart, 0xFFFFFFFFu);
    // A range after the sound holds none.
    EXPECT_EQ(RUVFind(fObject, nullptr, 'snd ', 0, 3, kRUVEndOffset, nullptr, 0, &fStart, &fEnd), noErr);
    EXPECT_EQ(fStart, 0xFFFFFFFFu);
}

// A picture is found as a picture; a range that holds only the picture holds no text, whatever text follows it.
TEST_F(FindFixture, APictureIsFoundAsAPictureAndHidesNoText)
{
    ASSERT_EQ(Set(u"abcd"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    // The data went in as 'PNGf' and is asked for as 'PICT': the type names the kind of object
    // wanted, not the format it was set with.
    EXPECT_EQ(RUVFind(fObject, nullptr, 'PICT', 0, 0, kRUVEndOffset, nullptr, 0, &fStart, &fEnd), noErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 2 }, RUVOffset { 3 }));
    const RUVMatchTextRecord match { u"cd", 4, kTextEncodingUnicodeDefault };
    // The range covers the picture and no character. That gives noErr with empty offsets, unlike a
    // range of text without the pattern, which gives kRUVNoMatchFoundErr.
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 2, 3, nullptr, 0, &fStart, &fEnd), noErr);
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 0xFFFFFFFF }, RUVOffset { 0xFFFFFFFF }));
    EXPECT_EQ(RUVFind(fObject, &match, 'utxt', 0, 2, kRUVEndOffset, nullptr, 0, &fStart, &fEnd), noErr);
    // The picture occupies offset 2, so "cd" has moved from 2 to 3 and ends at 5.
    EXPECT_EQ(Match(), std::make_pair(RUVOffset { 3 }, RUVOffset { 5 }));
}

// The steps build on each other: the object starts on its window, moves to an offscreen port,
// returns through the window's port, is drawn into a printing port and is detached at last. Moving
// a step changes the binding that the next one expects to find.
TEST(LowLevelEntriesTest, EachEntryBindsTheObjectToThePortItNames)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    Boolean attached = false;
    EXPECT_EQ(RUVIsObjectAttachedToSpecificWindow(object, window, &attached), noErr);
    EXPECT_TRUE(attached);

    // An offscreen port binds the object as a plain port.
    GWorldPtr world = nullptr;
    const Rect worldBounds { 0, 0, 100, 200 };
    ASSERT_EQ(NewGWorld(&world, 32, &worldBounds, nullptr, nullptr, 0), noErr);
    EXPECT_EQ(RUVLLSetData(object, world, 'utxt', u"hello", 10, 0, kRUVEndOffset), noErr);
    EXPECT_EQ(RUVDataSize(object), 10u);
    EXPECT_EQ(RUVIsObjectAttachedToSpecificWindow(object, window, &attached), noErr);
    EXPECT_FALSE(attached);
    WindowRef bound = window;
    EXPECT_FALSE(RUVLLGetAttachedWindow(object, &bound));
    // The object is shown again after the change, even one that fails.
    EXPECT_NE(RUVLLSetData(object, world, 'utxt', u"x", 2, 9, 3), noErr);
    RUVControlTag tag = kRUVVisibilityTag;
    RUVControlData data {};
    // The change just above was refused because its range runs from 9 back to 3. Visibility is
    // read afterwards to show that the failing path restores it too.
    ASSERT_EQ(RUVGetRUVObjectControls(object, 1, &tag, &data), noErr);
    EXPECT_EQ(data.uValue, 1u);

    // A window's port binds it to the window again.
    EXPECT_EQ(RUVLLSetSelection(object, GetWindowPort(window), 1, 3), noErr);
    EXPECT_TRUE(RUVLLGetAttachedWindow(object, &bound));
    EXPECT_EQ(bound, window);
    RUVOffset start = 0, end = 0;
    RUVLLGetSelection(object, GetWindowPort(window), &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset { 1 }, RUVOffset { 3 }));

    // A printing port is drawn into without binding.
    static CQDProcs sProcs {};
    // The procs are static so that they outlive the port that is given their address. Selector 2
    // is answered with true and other selectors with false.
    sProcs.printerStatusProc = [](SInt16 inSelector, CGrafPtr, void* ioStatus) -> OSStatus {
        *static_cast<Boolean*>(ioStatus) = inSelector == 2;
        return noErr;
    };
    SetPortGrafProcs(world, &sProcs);
    // Setting data through this same world took the object away from its window earlier. Drawing
    // into it now leaves the object attached.
    RUVLLDraw(object, world);
    EXPECT_EQ(RUVIsObjectAttachedToSpecificWindow(object, window, &attached), noErr);
    EXPECT_TRUE(attached);

    GrafPtr detached = nullptr;
    EXPECT_EQ(RUVLLDetachRUVObject(object, &detached), noErr);
    // Detaching hands back the port that the object was bound to, here the window's own.
    EXPECT_EQ(detached, GetWindowPort(window));
    EXPECT_EQ(RUVIsObjectAttachedToSpecificWindow(object, window, &attached), noErr);
    EXPECT_FALSE(attached);
    EXPECT_EQ(RUVLLScroll(object, nullptr, 1, 0), paramErr);
    EXPECT_EQ(RUVLLCut(nullptr, world), paramErr);
    // Asking about a null object is no error, unlike cutting from one: the answer is noErr and
    // false.
    EXPECT_EQ(RUVIsObjectAttachedToSpecificWindow(nullptr, window, &attached), noErr);
    EXPECT_FALSE(attached);

    // The object goes first, as it has been bound to the port of each of the other two.
    RUVDeleteObject(object);
    DisposeGWorld(world);
    DisposeWindow(window);
}

TEST(LowLevelEntriesTest, ScrollingThroughAPortKeepsTheBarOnTheScrolledPosition)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(
        RUVNewObject(nullptr, window, nullptr, kRUVWantVScrollBarMask, 0, 0, 0, &object, nullptr, nullptr), noErr);
    // Eighty lines are far more than the window can show, so there is room to scroll down by 40
    // pixels.
    std::u16string text;
    for (int line = 0; line < 80; ++line)
        text += u"a line of text\r";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // With the caret shown at the top the scroll position starts at 0, so the positions expected
    // below are plain sums: 0 + 40 = 40, then 40 - 30 = 10.
    ASSERT_EQ(RUVSetSelection(object, 0, 0), noErr);
    RUVShowSelection(object, false);

    // A negative amount moves the text up, towards its end.
    EXPECT_EQ(RUVLLScroll(object, GetWindowPort(window), -40, 0), noErr);
    EXPECT_EQ(object->fDozazirudu->GetFrames()->GetVScrolledPix(), 40);
    // The frames and the scroll bar each keep a position, and a scroll through the port has to
    // move both.
    EXPECT_EQ(GetControl32BitValue(object->fVScroll), 40);
    EXPECT_EQ(RUVLLScroll(object, GetWindowPort(window), 30, 0), noErr);
    EXPECT_EQ(GetControl32BitValue(object->fVScroll), 10);

    RUVDeleteObject(object);
    DisposeWindow(window);
}

TEST(LowLevelEntriesTest, AChangeThroughAPortLeavesTheObjectAsVisibleAsItWas)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    const RUVControlTag tag = kRUVVisibilityTag;
    const auto visibility = [&] {
        RUVControlData data {};
        EXPECT_EQ(RUVGetRUVObjectControls(object, 1, &tag, &data), noErr);
        return data.uValue;
    };
    // The zeroed record carries the value 0, which hides the object. The entries called below must
    // not end by showing it regardless.
    RUVControlData hidden {};
    ASSERT_EQ(RUVSetRUVObjectControls(object, false, 1, &tag, &hidden), noErr);

    EXPECT_EQ(RUVLLSetData(object, GetWindowPort(window), 'utxt', u"hello", 10, 0, kRUVEndOffset), noErr);
    EXPECT_EQ(visibility(), 0u);
    RUVTypeAttributes size {};
    size.tag = kRUVSizeAttribute;
    size.size = sizeof(Fixed);
    // The size is a 16.16 fixed-point number, so 18 points are stored as 18 * 65536 = 1179648.
    size.data.dataValue = 18 << 16;
    EXPECT_EQ(RUVLLSetTypeAttributes(object, GetWindowPort(window), 1, &size, 0, 2), noErr);
    EXPECT_EQ(visibility(), 0u);
    // Five characters are 10 bytes: the text did go in while the object was hidden.
    EXPECT_EQ(RUVDataSize(object), 10u);

    RUVDeleteObject(object);
    DisposeWindow(window);
}
