// The holes of inline input: what one update of the active input area leaves of the text, the caret and the hilite
// ranges that go on to the application, the holes of two input-method instances kept apart, and the holes that go
// with their document.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"

#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <cstring>

namespace {

/// A hilite array of the ranges, as an input method sends it.
std::vector<UInt8> HiliteArray(std::vector<TextRange> inRanges)
{
    // The buffer is sized from the offset of fRange plus one TextRange for each range, so that it
    // ends exactly with the last one. Two ranges take offsetof + 2 * sizeof(TextRange) bytes.
    std::vector<UInt8> bytes(offsetof(TextRangeArray, fRange) + inRanges.size() * sizeof(TextRange));
    auto* array = reinterpret_cast<TextRangeArray*>(bytes.data());
    array->fNumOfRanges = static_cast<SInt16>(inRanges.size());
    std::memcpy(array->fRange, inRanges.data(), inRanges.size() * sizeof(TextRange));
    return bytes;
}

// Reads a range back from the same bytes that went into the update, so it shows what the update
// wrote in place. The index is not checked and has to stay below the number of ranges given to
// HiliteArray.
TextRange RangeAt(const std::vector<UInt8>& inArray, size_t inIndex)
{
    return reinterpret_cast<const TextRangeArray*>(inArray.data())->fRange[inIndex];
}

class InlineHolesTest : public InputMethodTest {
protected:
    // Sends one update of the keyboard side of the owner's hole. The hilite array may be null for
    // an update without ranges; otherwise it is rewritten in place. Pass false for inFirstTime
    // when the owner's hole is already open from an earlier update.
    OSStatus Update(ComponentInstance inOwner, std::string_view inText, SInt32 inFixLength,
        std::vector<UInt8>* ioHilite, bool inFirstTime = true)
    {
        UpdateRanges ranges {};
        ranges.hilite = ioHilite;
        return DoTSMUpdateActiveInputArea({ reinterpret_cast<const UInt8*>(inText.data()), inText.size() }, true,
            kInputMethodSide, inFixLength, ranges, 0, inOwner, kNoTextEncoding, kNoTextEncoding, inFirstTime);
    }

    // The result of the lookup is dereferenced unchecked, so call this only after an update that
    // succeeded. The reference is into the hole itself and must not be used once the hole is
    // removed.
    const InlineHoleInfoRec& Side(ComponentInstance inOwner) const
    {
        return FindInlineHoleByOwner(inOwner, 0)->fInlineHoleRec[kInputMethodSide];
    }

    static std::string TextOf(const InlineHoleInfoRec& inSide)
    {
        const auto text = CurrentText(inSide);
        return { text.begin(), text.end() };
    }
};

}

TEST_F(InlineHolesTest, AnUpdateKeepsTheUnconfirmedTextAndTheCaretItGives)
{
    // A caret of style -1 gives its status; every negative style goes on positive.
    auto hilite = HiliteArray({ { 3, 10, -kTSMHiliteRawText }, { 6, 6, -kTSMHiliteCaretPosition } });
    // Of ten bytes the first three are confirmed, so "defghij" with 10 - 3 = 7 bytes is left. The
    // caret is expected at 6 just as it was sent: the three confirmed bytes are not taken off it.
    ASSERT_EQ(Update(fInstance, "abcdefghij", 3, &hilite), noErr);
    const InlineHoleInfoRec& side = Side(fInstance);
    EXPECT_EQ(TextOf(side), "defghij");
    EXPECT_EQ(side.fTextLen, 7U);
    EXPECT_EQ(side.fCaretStatus, -kTSMHiliteCaretPosition);
    EXPECT_EQ(side.fCaretPosition, 6U);
    EXPECT_EQ(RangeAt(hilite, 0).fHiliteStyle, kTSMHiliteRawText);
    EXPECT_EQ(RangeAt(hilite, 1).fHiliteStyle, kTSMHiliteCaretPosition);

    // Without a caret range the caret goes to the end of the text.
    auto noCaret = HiliteArray({ { 0, 4, kTSMHiliteConvertedText } });
    // The hole is still open from the first update, hence the false. The new text replaces the old
    // one, and the caret status of that update must not survive in it.
    ASSERT_EQ(Update(fInstance, "wxyz", 0, &noCaret, false), noErr);
    EXPECT_EQ(Side(fInstance).fCaretStatus, 0);
    EXPECT_EQ(Side(fInstance).fCaretPosition, 4U);
}

TEST_F(InlineHolesTest, ATotalConfirmationEmptiesTheCaretRangesAndLeavesTheStylesAsSent)
{
    // 5 is the whole length of "hello" and -1 confirms everything without a count; both have to
    // leave the same empty hole.
    for (const SInt32 fixLength : { 5, -1 }) {
        SCOPED_TRACE(fixLength);
        auto hilite = HiliteArray({ { 0, 5, -kTSMHiliteConvertedText }, { 2, 2, kTSMHiliteCaretPosition } });
        ASSERT_EQ(Update(fInstance, "hello", fixLength, &hilite), noErr);
        const InlineHoleInfoRec& side = Side(fInstance);
        EXPECT_EQ(side.fTextLen, 0U);
        EXPECT_EQ(TextOf(side), "");
        EXPECT_EQ(side.fCaretStatus, 0);
        EXPECT_EQ(side.fCaretPosition, 0U) << "the caret is at the end of the text that is left";
        // The caret was sent as { 2, 2 } and comes back as { 0, 0 }, because no text is left for
        // it to stand in.
        const TextRange caret = RangeAt(hilite, 1);
        EXPECT_EQ(std::tuple(caret.fStart, caret.fEnd, caret.fHiliteStyle),
            std::tuple(SInt32(0), SInt32(0), SInt16(kTSMHiliteCaretPosition)));
        // In a partial confirmation this negative style would have come back positive; here it
        // keeps its sign.
        EXPECT_EQ(RangeAt(hilite, 0).fHiliteStyle, -kTSMHiliteConvertedText);
        // The next pass calls Update as a first time again, so the hole of this pass has to be
        // gone by then.
        RemoveInlineHole(FindInlineHoleByOwner(fInstance, 0));
    }
    // A fix length beyond the text is refused before a hole is made.
    EXPECT_EQ(Update(fInstance, "ab", 3, nullptr), paramErr);
    // The last pass of the loop removed its hole, so one found here could only come from the
    // refused update.
    EXPECT_EQ(FindInlineHoleByOwner(fInstance, 0), nullptr);
}

TEST_F(InlineHolesTest, TwoInstancesKeepTheirOwnHolesAndLoseOnlyTheirOwn)
{
    // Both instances are of one component and share one document, so only the owner can tell their
    // holes apart.
    const ComponentInstance second = OpenComponent(fService.GetComponent());
    ASSERT_NE(second, nullptr);
    const ScriptLanguageRecord roman { smRoman, langEnglish };
    // An instance opened by hand has to be registered with the document before it sends updates.
    // RemoveComponentInstanceElem takes the entry out again before the instance is closed.
    ASSERT_EQ(SetComponentInstanceElemInfo(second, fService.GetComponent(), roman, TextServiceTextType::UnicodePrimary,
                  fDocument, kKeyboardInputMethodClass),
        noErr);
    ASSERT_EQ(Update(fInstance, "first", 0, nullptr), noErr);
    ASSERT_EQ(Update(second, "second", 0, nullptr), noErr);
    EXPECT_EQ(TextOf(Side(fInstance)), "first");
    EXPECT_EQ(TextOf(Side(second)), "second");

    RemoveAllCompInlineHoles(second);
    EXPECT_EQ(FindInlineHoleByOwner(second, 0), nullptr);
    // This has to stop the test on null, since Side would dereference it on the next line.
    ASSERT_NE(FindInlineHoleByOwner(fInstance, 0), nullptr);
    EXPECT_EQ(TextOf(Side(fInstance)), "first");
    RemoveComponentInstanceElem(second);
    CloseComponent(second);
}

TEST_F(TextServicesTest, AHoleLeftOpenByAServiceGoesWithItsDocument)
{
    // The leak check below compares counts of allocated blocks, which mean something only while
    // the C allocator is the one being counted.
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    TestTextService service(kInkInputMethodClass, smRoman);
    // A service that the application opened holds unconfirmed text when its document is deleted.
    const auto documentWithHole = [&] {
        TSMDocumentID document = nullptr;
        OSType types[] = { kTextServiceDocumentInterfaceType };
        ASSERT_EQ(NewTSMDocument(std::size(types), types, &document, 0), noErr);
        ComponentInstance instance = nullptr;
        ASSERT_EQ(OpenTextService(document, service.GetComponent(), &instance), noErr);
        constexpr std::string_view kText = "unconfirmed";
        ASSERT_EQ(DoTSMUpdateActiveInputArea({ reinterpret_cast<const UInt8*>(kText.data()), kText.size() }, true,
                      kInputMethodSide, 0, {}, 0, instance, kNoTextEncoding, kNoTextEncoding, true),
            noErr);
        ASSERT_NE(FindInlineHoleByOwner(instance, 0), nullptr);
        // The document is deleted with the service still open and its text unconfirmed; nothing
        // here closes or confirms either of them.
        EXPECT_EQ(DeleteTSMDocument(document), noErr);
    };
    // The first run takes the memory that is allocated once and then kept. With the count taken
    // after it, the second run has to give back every block it takes.
    documentWithHole();
    const std::ptrdiff_t before = footprint_detail::BlocksInUse();
    documentWithHole();
    EXPECT_EQ(footprint_detail::BlocksInUse(), before);
}
