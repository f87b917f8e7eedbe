// Spell checking of a text object through the spelling plug-in: words marked as the user types, marks that follow
// the text, the spelling commands, the contextual menu's guesses, and a checker that is gone.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Document/SpellChecker.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/Growth.h"
#include "Support/LeakChecker.h"
#include "Support/ReportLog.h"
#include "Support/Timing.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <Platform/KyBundle.h>
#include <Platform/KyString.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/Lists.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/TextControls.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// The privileges value with which only the client may modify the text.
constexpr UInt32 kClientOnly = 2;

constexpr RUVCommandEventSupportOptions kSpelling =
    kRUVSupportEditCommandProcessing | kRUVSupportSpellingCommandProcessing | kRUVSupportSpellingCommandUpdating;

struct SpellingFixture : ::testing::Test {
    void SetUp() override
    {
        // Learned words go to a folder of the test's own.
        fConfig = std::filesystem::temp_directory_path() / ("spelling-" + std::to_string(::getpid()));
        setenv("XDG_CONFIG_HOME", fConfig.c_str(), 1);
        const Rect bounds { 100, 100, 300, 500 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        RUVFocus(fObject, true);
        ASSERT_EQ(RUVSetCommandEventSupport(fObject, kSpelling), noErr);
        fChecker = fObject->fDozazirudu->GetSpellChecker();
        ASSERT_NE(fChecker, nullptr);
        ASSERT_TRUE(fChecker->CanCallPlugIn());
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
        std::filesystem::remove_all(fConfig);
    }
    void Set(std::u16string_view inText)
    {
        ASSERT_EQ(
            RUVSetData(fObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    }
    void Type(std::u16string_view inText)
    {
        for (const char16_t character : inText) {
            UniChar key = character;
            RUVPsuedoUnicodeKeyDown(fObject, nullptr, &key, sizeof key);
        }
    }
    void Select(RUVOffset inStart, RUVOffset inEnd) { ASSERT_EQ(RUVSetSelection(fObject, inStart, inEnd), noErr); }
    /// Work that puts in the text with no marks, then selects all of it and leaves the selection, which checks
    /// every word of it.
    auto LeavingASelectionOf(std::u16string inText)
    {
        return [this, inText] {
            fChecker->EmptyMarks();
            Set(inText);
            Select(0, kRUVEndOffset);
            Select(0, 0);
        };
    }
    std::vector<std::pair<KyIndex, KyIndex>> Marks() const
    {
        std::vector<std::pair<KyIndex, KyIndex>> marks;
        for (const KyRange& mark : fChecker->Marks())
            marks.emplace_back(mark.location, mark.length);
        return marks;
    }
    /// The marks once the words that wait are checked, a turn at a time while the loop is idle, in at most as many
    /// turns.
    std::vector<std::pair<KyIndex, KyIndex>> CheckTheRest(int inTurns) const
    {
        constexpr EventTimeout kATurn = 0.001;
        for (int turn = 0; turn < inTurns && fChecker->HasWordsToCheck(); ++turn)
            RunCurrentEventLoop(kATurn);
        return Marks();
    }
    /// The marks of a check of every word of a text.
    std::vector<std::pair<KyIndex, KyIndex>> MarksOfAll(const std::u16string& inText, int inTurns)
    {
        LeavingASelectionOf(inText)();
        return CheckTheRest(inTurns);
    }
    std::pair<RUVOffset, RUVOffset> Selection() const
    {
        RUVOffset start = 0, end = 0;
        RUVGetSelection(fObject, &start, &end);
        return { start, end };
    }
    OSStatus Command(UInt32 inKind, UInt32 inCommand, MenuRef inMenu = nullptr, MenuItemIndex inItem = 0)
    {
        PxCommand command {};
        command.commandID = inCommand;
        if (inMenu != nullptr) {
            command.attributes = kPxCommandFromMenu;
            command.menu = { inMenu, inItem };
        }
        return NewEvent(kEventClassCommand, inKind)
            .With(kEventParamDirectObject, command)
            .Send(GetWindowEventTarget(fWindow));
    }
    static std::vector<std::string> Titles(MenuRef inMenu)
    {
        std::vector<std::string> titles;
        for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
            KyStringRef text = nullptr;
            CopyMenuItemTextAsKyString(inMenu, item, &text);
            char bytes[256] = {};
            if (text != nullptr)
                KyStringGetCString(text, bytes, sizeof(bytes), kKyStringEncodingUTF8);
            titles.emplace_back(bytes);
            if (text != nullptr)
                KyRelease(text);
        }
        return titles;
    }

    std::filesystem::path fConfig;
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
    CSpellChecker* fChecker = nullptr;
};

}

TEST_F(SpellingFixture, TypedWordsAreMarkedAndTheMarksFollowTheText)
{
    Type(u"the quik fox ");
    EXPECT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 4, 4 } }));
    EXPECT_FALSE(fChecker->SelectionNeedsMark());

    // Deleting two characters before the mark moves it left by two.
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"", 0, 0, 2), noErr);
    EXPECT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 2, 4 } }));

    // Typing into the marked word takes its mark away; "quick" is right.
    Select(5, 5);
    Type(u"c");
    EXPECT_TRUE(Marks().empty());
}

TEST_F(SpellingFixture, TheUnderlineOfAWordLiesUnderItsGlyphsAtTheFootOfItsLine)
{
    const struct {
        std::u16string_view text;
        KyIndex word;
        UInt32 justification;
    } cases[] = {
        { u"hello wrold more", 6, kRUVFlushDefault },
        { u"hello there this is a longer text that will surely wrap onto a second line somewhere wrold here", 85,
            kRUVFlushDefault },
        { u"centred wrold", 8, kRUVCenter },
    };
    constexpr KyIndex kLength = 5;
    auto* engine = dynamic_cast<CUnicodeDozazirudu*>(fObject->fDozazirudu);
    ASSERT_NE(engine, nullptr);
    Rect port {};
    GetPortBounds(GetWindowPort(fWindow), &port);
    Fixed lineWidth = 0, lineHeight = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const RUVControlTag tag = kRUVJustificationTag;
        RUVControlData data {};
        data.uValue = c.justification;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        Set(c.text);
        Point start {}, end {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(c.word), &start), noErr);
        ASSERT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(c.word + kLength), &end), noErr);
        ASSERT_EQ(start.v, end.v) << "the word lies on one line";
        ASSERT_EQ(RUVGetLineMetrics(fObject, 0, &lineWidth, &lineHeight), noErr);
        DwRect rect {};
        DwContextRef context = nullptr;
        ASSERT_TRUE(engine->GetUnderlineRectUnderWord(KyRange { c.word, kLength }, &rect, &context));
        EXPECT_NE(context, nullptr);
        // Half a pixel in from the word's left, and a pixel and a half short of its right.
        EXPECT_NEAR(rect.origin.x, start.h + 0.5, 1.0);
        EXPECT_NEAR(rect.size.width, end.h - start.h - 1.5, 1.0);
        // The drawing context runs upwards from the port's bottom: the line's foot is that far up.
        EXPECT_EQ(rect.origin.y, (port.bottom - port.top) - (start.v + (lineHeight >> 16)));
        EXPECT_EQ(rect.size.height, 3.0);
    }
}

TEST_F(SpellingFixture, MarksMoveOverAReplaceOfManyPlacesByWhatThePlacesBeforeThemGrew)
{
    Type(u"an quik an blorf an glorp ");
    ASSERT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 3, 4 }, { 11, 5 }, { 20, 5 } }));
    const KyRange places[] = { { 0, 2 }, { 8, 2 }, { 17, 2 } };
    const UniChar longer[] = { 't', 'h', 'e' };
    ASSERT_EQ(RUVSetDataInRanges(fObject, longer, std::size(longer), places, std::size(places)), noErr);
    ASSERT_NE(dynamic_cast<CReplaceRangesCommand*>(fObject->GetTheLastCommand()), nullptr);
    EXPECT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 4, 4 }, { 13, 5 }, { 23, 5 } }));
}

TEST_F(SpellingFixture, LeavingALargeSelectionChecksItsWordsInTimeLinearInTheirNumber)
{
    // Lines of ten words that no dictionary holds, each word then marked.
    constexpr size_t kWordsPerLine = 10;
    const auto misspelt = [](size_t inWords) {
        std::u16string text;
        for (size_t word = 0; word < inWords; ++word) {
            for (size_t letters = word + 1; letters > 0; letters /= 20)
                text += static_cast<char16_t>(u'q' + letters % 10);
            text += word % kWordsPerLine == kWordsPerLine - 1 ? u'\r' : u' ';
        }
        return text;
    };
    constexpr size_t kWords = 1000;
    const std::u16string small = misspelt(kWords), large = misspelt(kWords * kTenTimes);
    LeavingASelectionOf(small)();
    ASSERT_GT(Marks().size(), kWords / 2) << "the words are not misspelt";
    ExpectLinearGrowth(
        GrowthOf<1>(LeavingASelectionOf(small), LeavingASelectionOf(large)), "checking a selection left");
}

TEST_F(SpellingFixture, MarkingTheWordsOfALongTextCostsLittleMoreThanCheckingThem)
{
    // Only the marks of lines in view are drawn at once: those of the others wait until their lines are shown.
    constexpr int kLines = 1000;
    const auto lines = [](std::u16string_view inLine) {
        std::u16string text;
        for (int line = 0; line < kLines; ++line)
            text.append(inLine).push_back(u'\r');
        return text;
    };
    const std::u16string right = lines(u"the cat sat on a mat and saw the dog"),
                         wrong = lines(u"tehq ctaq staq noq aaq mtaq adnq swaq hteq dgoq");
    LeavingASelectionOf(wrong)();
    ASSERT_EQ(Marks().size(), size_t(kLines) * 10) << "the words are not all misspelt";
    LeavingASelectionOf(right)();
    ASSERT_TRUE(Marks().empty());
    const auto [checked, marked] = QuickestInTurns(LeavingASelectionOf(right), LeavingASelectionOf(wrong));
    EXPECT_LT(marked / checked, 3.0) << "marking takes that many times the time of checking alone";
    RecordProperty("marking time ratio", std::to_string(marked / checked));
}

// A text too long to check at once without holding up the user: its words in view are checked at once, as they
// would be drawn with their marks, and the others while the loop is idle, with the marks that a check at once gives.
TEST_F(SpellingFixture, LeavingALongTextChecksTheWordsInViewAtOnceAndTheOthersWhileIdle)
{
    constexpr size_t kLines = 8000;
    constexpr size_t kWordsALine = 10;
    constexpr EventTimeout kATurn = 0.001;
    // More than the lines of the window hold, far fewer than the text's.
    constexpr size_t kWordsInView = 100 * kWordsALine;
    std::u16string wrong;
    std::vector<std::pair<KyIndex, KyIndex>> words;
    for (size_t line = 0; line < kLines; ++line) {
        // Words each used once, which no dictionary holds: every one of them costs a look-up.
        for (size_t word = 0; word < kWordsALine; ++word) {
            const auto start = KyIndex(wrong.size());
            wrong += u"qz";
            for (size_t letters = line * kWordsALine + word + 1; letters > 0; letters /= 9)
                wrong += static_cast<char16_t>(u'q' + letters % 9);
            words.emplace_back(start, KyIndex(wrong.size()) - start);
            wrong += word + 1 < kWordsALine ? u' ' : u'\r';
        }
    }
    const auto checkTheRest = [&] {
        for (size_t turn = 0; turn < kLines && fChecker->HasWordsToCheck(); ++turn)
            RunCurrentEventLoop(kATurn);
    };
    // The caret's blinking takes the mark of the word that it stands in, as it does after a check at once.
    const auto marksAwayFromTheCaret = [&] {
        auto marks = Marks();
        const KyIndex caret = Selection().first;
        std::erase_if(
            marks, [&](const auto& inMark) { return inMark.first <= caret && caret <= inMark.first + inMark.second; });
        return marks;
    };
    const auto leave = [&] {
        fChecker->EmptyMarks();
        Select(0, kRUVEndOffset);
        Select(0, 0);
    };
    // Every word of the text is misspelt, so the marks that the leaving makes count the words that it checks at once.
    Set(wrong);
    leave();
    const auto inView = Marks();
    EXPECT_LE(inView.size(), kWordsInView) << "words checked at once";
    ASSERT_TRUE(fChecker->HasWordsToCheck());
    ASSERT_FALSE(inView.empty()) << "the words in view are not marked";
    EXPECT_TRUE(std::ranges::includes(words, inView));
    checkTheRest();
    EXPECT_EQ(marksAwayFromTheCaret(), std::vector(words.begin() + 1, words.end()));

    // The words that wait move with the text, and a typed key meets no wait.
    leave();
    Type(u"qz ");
    ASSERT_TRUE(fChecker->HasWordsToCheck());
    checkTheRest();
    std::vector<std::pair<KyIndex, KyIndex>> typed { { 0, 2 } };
    for (auto word = words.begin() + 1; word != words.end(); ++word)
        typed.emplace_back(word->first + 3, word->second);
    EXPECT_EQ(marksAwayFromTheCaret(), typed);

    // Taking the marks away takes the words that wait with them.
    leave();
    fChecker->EmptyMarks();
    EXPECT_FALSE(fChecker->HasWordsToCheck());
}

// Leaving the whole text again draws the selection as the first check does, and checks next to nothing.
constexpr double kCheckingAgainAtLeastFaster = 10;

// The whole text, once checked, is not checked word by word again while nothing changes it: only the words whose
// marks went since, and they are marked again as a check of every word would mark them.
TEST_F(SpellingFixture, LeavingTheWholeTextAgainChecksOnlyTheWordsWhoseMarksWent)
{
    constexpr int kLines = 2000;
    std::u16string text;
    for (int line = 0; line < kLines; ++line)
        text += u"the qzx sat on a mat and saw qzy dog\r";
    const RUVOffset qzx = 4, secondQzx = RUVOffset(text.find(u"qzx", 10));
    const auto leaveAll = [&] {
        Select(0, kRUVEndOffset);
        Select(0, 0);
    };
    const auto leaveAfresh = [&] {
        fChecker->EmptyMarks();
        leaveAll();
    };
    Set(text);
    leaveAfresh();
    const auto marks = Marks();
    ASSERT_EQ(marks.size(), size_t(2 * kLines));

    // A caret in a marked word takes its mark away until it leaves; the word keeps no mark while it is selected.
    const struct {
        RUVOffset start, end;
    } selections[] = { { qzx + 1, qzx + 1 }, { secondQzx, secondQzx + 3 }, { qzx, qzx } };
    for (const auto& selection : selections) {
        SCOPED_TRACE(testing::Message() << "selected " << selection.start << " to " << selection.end);
        Select(selection.start, selection.end);
        Select(0, kRUVEndOffset);
        Select(0, 0);
        EXPECT_EQ(Marks(), marks);
    }
    const auto [again, afresh] = QuickestInTurns(leaveAll, leaveAfresh);
    EXPECT_EQ(Marks(), marks);
    EXPECT_LT(again * kCheckingAgainAtLeastFaster, afresh)
        << "leaving the whole text again took " << again << " s, against " << afresh;

    // A change of the text checks it word by word again.
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"qzw ", 4 * sizeof(char16_t), 0, 0), noErr);
    leaveAll();
    ASSERT_EQ(Marks().size(), marks.size() + 1);
    EXPECT_EQ(Marks().front(), std::make_pair(KyIndex(0), KyIndex(3)));
}

// Replace All with the whole text selected, as a user does it after Select All, leaves the old selection: its words
// are marked as a check of the whole text marks them, and so are they after Undo and Redo. Once the whole text is
// checked, the changes made since are known: leaving it then checks only the words around the places, and Undo puts
// back the marks of the paragraphs that it gives back as they were. The text is too long for a check at once.
TEST_F(SpellingFixture, ReplacingEveryPlaceOfAWordInTheWholeSelectionAndUndoingItMarkAsACheckOfAll)
{
    constexpr int kLines = 4000;
    constexpr std::u16string_view kSought = u"mat", kPut = u"qzmz";
    // A place may stand alone, inside a word or against a misspelt one; most paragraphs hold none.
    constexpr std::u16string_view kLines4[] = { u"the qzx sat on a mat and saw qzy dog\r",
        u"the cat sat on mats qzwmat saw qzy dog\r", u"no place here at all qzv but this\r",
        u"nor here, qzu qzt and the dog\r", u"a third line without one qzs\r" };
    std::u16string text, replaced;
    std::vector<KyRange> places;
    for (int line = 0; line < kLines; ++line) {
        const std::u16string_view kind = kLines4[line % 5];
        for (size_t at = kind.find(kSought); at != kind.npos; at = kind.find(kSought, at + 1))
            places.push_back({ KyIndex(text.size() + at), KyIndex(kSought.size()) });
        text += kind;
        std::u16string changed(kind);
        for (size_t at = changed.find(kSought); at != changed.npos; at = changed.find(kSought, at + kPut.size()))
            changed.replace(at, kSought.size(), kPut);
        replaced += changed;
    }
    const auto checkTheRest = [&] { return CheckTheRest(kLines); };
    const auto marksOfAll = [&](const std::u16string& inText) { return MarksOfAll(inText, kLines); };
    const auto wholeMarks = marksOfAll(text), replacedMarks = marksOfAll(replaced);
    ASSERT_GT(replacedMarks.size(), wholeMarks.size()) << "the new words are not misspelt";

    for (const bool checkedBefore : { false, true }) {
        SCOPED_TRACE(checkedBefore ? "the whole text checked before" : "a text not checked");
        // The whole text is checked while the loop is idle, and a caret takes the mark of a word for a while.
        if (checkedBefore) {
            ASSERT_EQ(marksOfAll(text), wholeMarks);
            Select(5, 5);
        } else {
            fChecker->EmptyMarks();
            Set(text);
        }
        Select(0, kRUVEndOffset);
        ASSERT_EQ(RUVSetDataInRanges(fObject, reinterpret_cast<const UniChar*>(kPut.data()), kPut.size(), places.data(),
                      places.size()),
            noErr);
        EXPECT_TRUE(!checkedBefore || !fChecker->HasWordsToCheck())
            << "more than the words around the places wait for their check";
        // The editor selects the whole text again; then the user clicks in it.
        Select(0, kRUVEndOffset);
        Select(0, 0);
        EXPECT_EQ(checkTheRest(), replacedMarks);
        for (const auto& [undo, marks] : { std::pair(true, wholeMarks), std::pair(false, replacedMarks) }) {
            Select(0, kRUVEndOffset);
            undo ? RUVUndo(fObject) : RUVRedo(fObject);
            EXPECT_TRUE(!checkedBefore || !fChecker->HasWordsToCheck()) << (undo ? "after Undo" : "after Redo");
            Select(0, kRUVEndOffset);
            Select(0, 0);
            EXPECT_EQ(checkTheRest(), marks) << (undo ? "after Undo" : "after Redo");
        }
    }

    // A word ignored while Undo's stretch is selected, the marks of its paragraphs put by, is not marked in the
    // stretch when the selection leaves it.
    Select(0, 0);
    RUVUndo(fObject);
    const auto word = Adopted(KyStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(u"qzv"), 3));
    ASSERT_EQ(fChecker->IgnoreSpelling(word, nullptr), noErr);
    Select(0, kRUVEndOffset);
    Select(0, 0);
    std::vector<std::pair<KyIndex, KyIndex>> ignored = wholeMarks;
    std::erase_if(ignored, [&](const auto& inMark) {
        return inMark.first < places.back().location && text.substr(size_t(inMark.first), 3) == u"qzv";
    });
    EXPECT_EQ(checkTheRest(), ignored);
}

// The words around many places of a checked text, too many to check at once, wait in many short ranges: a turn of the
// idle check takes as many of them as its share of characters holds, not one each.
TEST_F(SpellingFixture, ManyShortRangesThatWaitAreCheckedInTurnsOfManyOfThem)
{
    constexpr int kLines = 20000;
    constexpr std::u16string_view kLine = u"the mat sat\r", kSought = u"mat", kPut = u"qzmz";
    std::u16string text, replaced;
    std::vector<KyRange> places;
    for (int line = 0; line < kLines; ++line) {
        places.push_back({ KyIndex(text.size() + kLine.find(kSought)), KyIndex(kSought.size()) });
        text += kLine;
        replaced += std::u16string(kLine).replace(kLine.find(kSought), kSought.size(), kPut);
    }
    const auto replacedMarks = MarksOfAll(replaced, kLines);
    ASSERT_EQ(replacedMarks.size(), size_t(kLines)) << "the new word is not misspelt";
    ASSERT_TRUE(MarksOfAll(text, kLines).empty());
    Select(0, kRUVEndOffset);
    ASSERT_EQ(RUVSetDataInRanges(
                  fObject, reinterpret_cast<const UniChar*>(kPut.data()), kPut.size(), places.data(), places.size()),
        noErr);
    Select(0, 0);
    ASSERT_TRUE(fChecker->HasWordsToCheck()) << "the words around the places were checked at once";
    // Turns of some thousands of characters each, for the places and the words beside them.
    constexpr int kFewTurns = 100;
    CheckTheRest(kFewTurns);
    EXPECT_FALSE(fChecker->HasWordsToCheck()) << "words still wait after " << kFewTurns << " turns";
    // The editor selects the whole text again; then the user clicks in it.
    Select(0, kRUVEndOffset);
    Select(0, 0);
    EXPECT_EQ(CheckTheRest(kLines), replacedMarks);
}

TEST_F(SpellingFixture, LeavingASelectionMarksEveryMisspeltWordWhateverStandsBetweenTheWords)
{
    const std::u16string text =
        u"qzx  qzy\tqzz, (qza) qzb.\rqzc\r\rqzd-qze qzf's  \u00e9qzg\u00e0 qzh\u2014qzi 12 qzj\u00a0qzk ";
    LeavingASelectionOf(text)();
    std::vector<std::u16string> marked;
    for (const auto& [location, length] : Marks())
        marked.push_back(text.substr(size_t(location), size_t(length)));
    const std::vector<std::u16string> expected { u"qzx", u"qzy", u"qzz", u"qza", u"qzb", u"qzc", u"qzd", u"qze",
        u"qzf's", u"\u00e9qzg\u00e0", u"qzh", u"qzi", u"qzj", u"qzk" };
    EXPECT_EQ(marked, expected);
}

TEST_F(SpellingFixture, AShorterTextThatReplacesAllBehindTheCaretTakesTheOldMarksWithoutAReport)
{
    ReportLog reports;
    Type(u"the quik fox jumps");
    ASSERT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 4, 4 } }));
    const std::u16string_view shorter = u"a quik";
    Set(shorter);
    // The old mark's text went; whatever marks there are lie in the new text.
    for (const auto& [location, length] : Marks())
        EXPECT_TRUE(location >= 0 && location + length <= KyIndex(shorter.size())) << location;
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().label;
}

TEST_F(SpellingFixture, IgnoringAWordTakesEveryMarkOfItInAnyCase)
{
    Type(u"Blorf and blorf and glorp ");
    ASSERT_EQ(Marks().size(), 3u);
    // Selecting a word while checking as the user types takes its own mark away.
    Select(10, 15);
    EXPECT_EQ(Marks().size(), 2u);
    EXPECT_EQ(Command(kEventCommandProcess, 'igsp'), noErr);
    EXPECT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 20, 5 } }));

    // The ignored word stays unmarked in this document.
    Select(26, 26);
    Type(u"BLORF ");
    EXPECT_EQ(Marks().size(), 1u);
}

TEST_F(SpellingFixture, AnIgnoredWordThatCannotBeReadIsReportedAndNothingIsIgnored)
{
    Type(u"blorf and ");
    Select(0, 5);
    PxCommand command {};
    command.commandID = 'igsp';
    const OSStatus status = NewEvent(kEventClassCommand, kEventCommandProcess)
                                .With(kEventParamDirectObject, command)
                                .With('igwd', typeSInt32, SInt32 { 7 })
                                .Send(GetWindowEventTarget(fWindow));
    EXPECT_NE(status, noErr);
    EXPECT_NE(status, eventNotHandledErr);
    // The selected word was not the one named: it is still marked wherever it stands.
    Select(10, 10);
    Type(u"blorf ");
    EXPECT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 0, 5 }, { 10, 5 } }));
}

TEST_F(SpellingFixture, CheckSpellingSelectsTheNextMisspeltWordAndWraps)
{
    RUVSetSpellCheckAsYouType(fObject, false);
    EXPECT_FALSE(RUVGetSpellCheckAsYouType(fObject));
    Set(u"wrod one and anothr two");
    Select(6, 6);
    EXPECT_EQ(Command(kEventCommandProcess, 'cksp'), noErr);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 13 }, RUVOffset { 19 }));
    EXPECT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 13, 6 } }));

    // From the end it wraps to the first word.
    EXPECT_EQ(Command(kEventCommandProcess, 'cksp'), noErr);
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 0 }, RUVOffset { 4 }));

    // Not checking while typing, a selection that moves away takes the marks with it.
    Select(8, 8);
    EXPECT_TRUE(Marks().empty());
}

TEST_F(SpellingFixture, CommandStatusFollowsTheMarkedSelection)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(300, 0, &menu), noErr);
    for (const UInt32 command : { 'cksp', 'aspc', 'igsp' })
        AppendMenuItemTextWithKyString(menu, KYSTR("item"), 0, command, nullptr);
    RUVSetSpellCheckAsYouType(fObject, false);
    Set(u"zzxq ");
    Select(5, 5);
    EXPECT_EQ(Command(kEventCommandUpdateStatus, 'igsp', menu, 3), noErr);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    EXPECT_EQ(Command(kEventCommandProcess, 'cksp'), noErr);
    EXPECT_EQ(Command(kEventCommandUpdateStatus, 'igsp', menu, 3), noErr);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 3));
    EXPECT_EQ(Command(kEventCommandUpdateStatus, 'aspc', menu, 2), noErr);
    SInt16 mark = 0;
    GetItemMark(menu, 2, &mark);
    EXPECT_EQ(mark, 0);
    // Choosing it turns checking while typing on.
    EXPECT_EQ(Command(kEventCommandProcess, 'aspc', menu, 2), noErr);
    EXPECT_TRUE(RUVGetSpellCheckAsYouType(fObject));
    EXPECT_EQ(Command(kEventCommandUpdateStatus, 'aspc', menu, 2), noErr);
    GetItemMark(menu, 2, &mark);
    EXPECT_EQ(mark, 18);
    EXPECT_EQ(Command(kEventCommandProcess, 'aspc', menu, 2), noErr);
    EXPECT_FALSE(RUVGetSpellCheckAsYouType(fObject));
    ReleaseMenu(menu);
}

TEST_F(SpellingFixture, WithoutThePlugInNoSpellingItemIsEnabled)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(302, 0, &menu), noErr);
    const UInt32 commands[] = { 'cksp', 'shsp', 'aspc' };
    for (const UInt32 command : commands)
        AppendMenuItemTextWithKyString(menu, KYSTR("item"), 0, command, nullptr);
    CSpellChecker alone(fObject->fDozazirudu, nullptr);
    alone.Activate();
    for (MenuItemIndex item = 1; item <= 3; ++item) {
        SCOPED_TRACE(item);
        DisableMenuItem(menu, item);
        PxCommand command {};
        command.commandID = commands[item - 1];
        command.attributes = kPxCommandFromMenu;
        command.menu = { menu, item };
        const auto update =
            NewEvent(kEventClassCommand, kEventCommandUpdateStatus).With(kEventParamDirectObject, command);
        EXPECT_EQ(alone.HandleCommandUpdates(update), eventNotHandledErr);
        EXPECT_FALSE(IsMenuItemEnabled(menu, item));
        // The checker with its plug-in enables the same item.
        EXPECT_EQ(fChecker->HandleCommandUpdates(update), noErr);
        EXPECT_TRUE(IsMenuItemEnabled(menu, item));
    }
    ReleaseMenu(menu);
}

TEST_F(SpellingFixture, TheContextualMenuOffersGuessesForAMisspeltWordOnly)
{
    Set(u"a speling word and xqzvkjw");
    const auto prepared = [&](RUVOffset inStart, RUVOffset inEnd) {
        MenuRef menu = GetContextualMenuFromBrev();
        fChecker->PrepareContextualMenuForSelection(TCharOffsetRange(inStart, inEnd, false, true), menu);
        std::vector<std::string> titles = Titles(menu);
        ReleaseMenu(menu);
        return titles;
    };
    const std::vector<std::string> misspelt = prepared(2, 9);
    ASSERT_GT(misspelt.size(), 9u);
    // The guesses come first, above the edit items.
    const auto guess = std::find(misspelt.begin(), misspelt.end(), "spelling");
    EXPECT_LT(guess, std::find(misspelt.begin(), misspelt.end(), "Cut"));
    EXPECT_NE(std::find(misspelt.begin(), misspelt.end(), "Learn Spelling"), misspelt.end());
    EXPECT_NE(std::find(misspelt.begin(), misspelt.end(), "Ignore Spelling"), misspelt.end());

    const std::vector<std::string> correct = prepared(11, 15);
    EXPECT_EQ(std::find(correct.begin(), correct.end(), "Learn Spelling"), correct.end());
    EXPECT_EQ(correct.size(), 5u);

    const std::vector<std::string> hopeless = prepared(19, 26);
    ASSERT_GT(hopeless.size(), 2u);
    EXPECT_EQ(hopeless[0], "No Guesses Found");
    EXPECT_EQ(hopeless[1], "-") << "a separator under it, as under guesses";
}

TEST_F(SpellingFixture, ANoGuessesTextThatMemoryCutShortIsLookedUpAgainForTheNextMenu)
{
    // The no-guesses text is loaded once for the process: here nothing has asked for it yet.
    if (RanInFreshProcess())
        return;
    Set(u"a xqzvkjw");
    // The plug-in has checked and guessed once.
    KyArrayRef guesses = nullptr;
    Boolean found = false;
    const TCharOffsetRange word(2, 9, false, true);
    ASSERT_EQ(fChecker->CheckSpelling(&word, &guesses, &found), noErr);
    ASSERT_TRUE(found);
    KyRelease(guesses);
    // The library's table of menu texts is read too, so that the shortage meets only what the menu keeps itself.
    KyRelease(KyBundleCopyLocalizedString(PlexkitGetBundle(), KYSTR("Cut"), nullptr, KYSTR("ContextualMenu")));
    const auto prepared = [&]() -> MenuRef {
        MenuRef menu = GetContextualMenuFromBrev();
        if (menu == nullptr)
            return nullptr;
        try {
            fChecker->PrepareContextualMenuForSelection(word, menu);
        } catch (const std::bad_alloc&) {
        }
        return menu;
    };
    constexpr std::size_t kMostAllocations = 4000;
    // Only the C++ allocator fails: the dictionary library cannot stand a shortage of its C allocations. Its C++
    // allocations fail with ours, and it leaks what it held when one of them does: those blocks are passed over.
    const LeaksPassedOver dictionaryLeftovers;
    SweepFailingAllocations(
        "a contextual menu", kMostAllocations,
        [&](FailingRun& inRun) {
            if (MenuRef menu = inRun.During(prepared))
                ReleaseMenu(menu);
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    MenuRef menu = prepared();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Titles(menu).front(), "No Guesses Found");
    ReleaseMenu(menu);
}

// The design file is loaded once for the process: here nothing has asked for it yet.
TEST(ContextualMenuTest, ADesignFileThatMemoryKeptFromLoadingIsLoadedForTheNextMenu)
{
    if (RanInFreshProcess())
        return;
    constexpr std::size_t kMostAllocations = 4000;
    const auto loaded = []() -> MenuRef {
        try {
            return GetContextualMenuFromBrev();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    };
    SweepFailingAllocations(
        "the contextual menu", kMostAllocations,
        [&](FailingRun& inRun) {
            if (MenuRef menu = inRun.During(loaded))
                ReleaseMenu(menu);
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    MenuRef menu = GetContextualMenuFromBrev();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(CountMenuItems(menu), 0);
    ReleaseMenu(menu);
}

TEST_F(SpellingFixture, WordBreaksThatMemoryCutShortAreMadeAgainForTheNextCheck)
{
    // The plug-in makes its word breaks once for the process: here nothing has checked a word yet.
    if (RanInFreshProcess())
        return;
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the word breaks are made with the C allocator, which cannot be made to fail here";
    FailingAllocations::LoadTheUnwinder();
    Set(u"12 34 a xqzvkjw");
    // The Unicode library keeps for the process a failure to load its rules of word breaks: they are loaded first,
    // so that the shortage meets only the word breaks that the plug-in makes of them.
    UErrorCode status = U_ZERO_ERROR;
    Kybase::Unicode::ubrk_close(Kybase::Unicode::ubrk_open(UBRK_WORD, "", nullptr, 0, &status));
    ASSERT_TRUE(U_SUCCESS(status));
    // Text without letters sends no word to the dictionary, whose library cannot stand a shortage of its own.
    const TCharOffsetRange numbers(0, 5, false, true);
    constexpr std::size_t kMostAllocations = 4000;
    SweepFailingAllocations("a check of numbers", kMostAllocations, [&](FailingRun& inRun) {
        Boolean found = false;
        try {
            inRun.During([&] { return fChecker->CheckSpelling(&numbers, nullptr, &found); });
        } catch (const std::bad_alloc&) {
        }
    });
    const TCharOffsetRange word(8, 15, false, true);
    Boolean found = false;
    ASSERT_EQ(fChecker->CheckSpelling(&word, nullptr, &found), noErr);
    EXPECT_TRUE(found);
}

TEST(ContextualMenuTargetTest, ACompositedObjectTakesTheWordUnderTheClientsPoint)
{
    static constexpr SInt16 kClientShift = 60;
    RUVObject object = nullptr;
    const PxRect frame { { 0, 0 }, { 400, 100 } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &object), noErr);
    // The client's view lies to the right of the screen's origin.
    RUVRegisterMouseLocationProc(
        object,
        [](Boolean inGlobalToLocal, Point inPoint, PxRefCon inObject) {
            inPoint.h = static_cast<SInt16>(inPoint.h + (inGlobalToLocal ? -kClientShift : kClientShift));
            RUVSetMouseLocation(reinterpret_cast<RUVObject>(inObject), inPoint);
        },
        reinterpret_cast<PxRefCon>(object));
    const std::u16string_view text = u"alpha beta gamma delta";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    Point local {};
    ASSERT_EQ(RUVOffsetToPoint(object, 7, &local), noErr);
    const Point global { static_cast<SInt16>(local.v + 2), static_cast<SInt16>(local.h + 1 + kClientShift) };
    const TCharOffsetRange word =
        object->fDozazirudu->ContextualMenuTarget(global, TCharOffsetRange(0, 0, false, true));
    EXPECT_EQ(std::make_pair(word.Start(), word.End()), std::make_pair(SInt32 { 6 }, SInt32 { 10 }));
    RUVDeleteObject(object);
}

TEST(ContextualMenuTargetTest, AWordThatTheSelectionOnlyTouchesIsTakenAndOneThatItOverlapsKeepsIt)
{
    RUVObject object = nullptr;
    const PxRect frame { { 0, 0 }, { 400, 100 } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &object), noErr);
    // The client's view stands at the screen's origin.
    RUVRegisterMouseLocationProc(
        object,
        [](Boolean, Point inPoint, PxRefCon inObject) {
            RUVSetMouseLocation(reinterpret_cast<RUVObject>(inObject), inPoint);
        },
        reinterpret_cast<PxRefCon>(object));
    const std::u16string_view text = u"alpha beta gamma delta";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    Point local {};
    ASSERT_EQ(RUVOffsetToPoint(object, 7, &local), noErr);
    const Point onBeta { static_cast<SInt16>(local.v + 2), static_cast<SInt16>(local.h + 1) };
    const struct {
        SInt32 start, end, targetStart, targetEnd;
    } cases[] = {
        // A caret at either end of the word, or a selection that ends where it begins or begins where it ends,
        // holds none of its characters.
        { 10, 10, 6, 10 },
        { 6, 6, 6, 10 },
        { 0, 6, 6, 10 },
        { 10, 16, 6, 10 },
        { 8, 14, 8, 14 },
        { 2, 8, 2, 8 },
        { 6, 10, 6, 10 },
    };
    for (const auto& test : cases) {
        const TCharOffsetRange target =
            object->fDozazirudu->ContextualMenuTarget(onBeta, TCharOffsetRange(test.start, test.end, false, true));
        EXPECT_EQ(std::make_pair(target.Start(), target.End()), std::make_pair(test.targetStart, test.targetEnd))
            << test.start << "-" << test.end;
    }
    RUVDeleteObject(object);
}

TEST_F(SpellingFixture, ChangeAndLearnReplaceOrKeepTheWord)
{
    Type(u"teh end ");
    Select(0, 3);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(301, 0, &menu), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("the"), 0, 'chsp', nullptr);
    EXPECT_EQ(Command(kEventCommandProcess, 'chsp', menu, 1), noErr);
    ReleaseMenu(menu);
    RUVUndo(fObject);
    RUVRedo(fObject);
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(fObject, 0, 3, &data), noErr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), 3), u"the");
    DisposeHandle(data);

    Set(u"plexatron ");
    Select(0, 9);
    fChecker->MarkSpellingsRange(KyRange { 0, 9 }, true);
    EXPECT_EQ(Command(kEventCommandProcess, 'lrwd'), noErr);
    EXPECT_TRUE(Marks().empty());
    EXPECT_TRUE(std::filesystem::exists(fConfig / "Plexa/LearnedWords"));
}

namespace {

/// A should-change callback that cancels every change.
const UniChar* CancelEveryChange(
    SInt32, SInt32, const UniChar* inText, SInt32 inCount, const void*, SInt32* outCount, Boolean* outCancel)
{
    *outCount = inCount;
    *outCancel = true;
    return inText;
}

/// A should-change callback that puts "an" in place of whatever comes; the object takes the buffer over.
const UniChar* ChangeToAn(SInt32, SInt32, const UniChar*, SInt32, const void*, SInt32* outCount, Boolean* outCancel)
{
    constexpr UniChar kAn[] = { u'a', u'n' };
    auto* units = static_cast<UniChar*>(std::malloc(sizeof kAn));
    std::copy(std::begin(kAn), std::end(kAn), units);
    *outCount = std::size(kAn);
    *outCancel = false;
    return units;
}

}

TEST_F(SpellingFixture, AChangedWordIsSelectedAsItWentInAndAChangeRefusedLeavesTextAndSelection)
{
    const struct {
        const char* name;
        RUVShouldChangeInRangeProcPtr shouldChange;
        UInt32 privileges;
        OSStatus status;
        std::u16string text;
        std::pair<RUVOffset, RUVOffset> selection;
    } cases[] = {
        { "writable", nullptr, kRUVReadWrite, noErr, u"thereupon end", { 0, 9 } },
        { "cancelled by the callback", CancelEveryChange, kRUVReadWrite, noErr, u"teh end", { 0, 3 } },
        { "other text from the callback", ChangeToAn, kRUVReadWrite, noErr, u"an end", { 0, 2 } },
        { "nobody may modify", nullptr, kRUVReadOnly, kRUVErrReadOnlyText, u"teh end", { 0, 3 } },
        { "only the client may modify", nullptr, kClientOnly, kRUVErrReadOnlyText, u"teh end", { 0, 3 } },
    };
    const auto word = Adopted(KyStringCreateWithCString(nullptr, "thereupon", kKyStringEncodingUTF8));
    for (const auto& c : cases) {
        const RUVControlTag tag = kRUVIOPrivilegesTag;
        RUVControlData privileges {};
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &privileges), noErr);
        Set(u"teh end");
        Select(0, 3);
        privileges.uValue = c.privileges;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &privileges), noErr);
        ASSERT_EQ(_RUVSetShouldChangeInRangeProc(fObject, c.shouldChange, nullptr), noErr);
        PxCommand command {};
        command.commandID = 'chsp';
        const OSStatus status = NewEvent(kEventClassCommand, kEventCommandProcess)
                                    .With(kEventParamDirectObject, command)
                                    .With('nwrd', word.Get())
                                    .Send(GetWindowEventTarget(fWindow));
        EXPECT_EQ(status, c.status) << c.name;
        Handle data = nullptr;
        ASSERT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &data), noErr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / 2), c.text) << c.name;
        DisposeHandle(data);
        EXPECT_EQ(Selection(), c.selection) << c.name;
        _RUVSetShouldChangeInRangeProc(fObject, nullptr, nullptr);
    }
}

TEST_F(SpellingFixture, AWordLearnedOrIgnoredAfterItWasCheckedIsRightTheNextTime)
{
    // A word learned stays in the checker's dictionary for the rest of the process.
    if (RanInFreshProcess())
        return;
    const struct {
        std::u16string_view word;
        UInt32 command;
    } cases[] = { { u"zorblatix", 'lrwd' }, { u"kwizzlemop", 'igsp' } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Set(u"");
        // Checked twice, so that its answer is surely one remembered.
        for (int time = 0; time < 2; ++time) {
            Type(c.word);
            Type(u" ");
        }
        ASSERT_EQ(Marks().size(), 2u);
        Select(0, static_cast<RUVOffset>(c.word.size()));
        EXPECT_EQ(Command(kEventCommandProcess, c.command), noErr);
        Select(kRUVEndOffset, kRUVEndOffset);
        Type(c.word);
        Type(u" ");
        EXPECT_TRUE(Marks().empty());
    }
}

TEST(SpellCheckerTest, AMissingPlugInIsLookedForOnceAndToldOnce)
{
    // The plug-in is looked for once in the life of a process.
    if (RanInFreshProcess())
        return;
    SetSpellingPlugInPath("/nonexistent/Spelling.plugin");
    testing::internal::CaptureStderr();
    const Rect bounds { 100, 100, 200, 300 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    for (int made = 0; made < 2; ++made) {
        const CSpellChecker checker(object->fDozazirudu);
        EXPECT_FALSE(checker.CanCallPlugIn());
    }
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string message = "Could not create KyPluginRef.\n";
    size_t count = 0;
    for (size_t at = told.find(message); at != std::string::npos; at = told.find(message, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << told;
    RUVDeleteObject(object);
    DisposeWindow(window);
    SetSpellingPlugInPath(nullptr);
}

namespace {

/// What a plug-in was given to check.
struct CheckedText {
    const UniChar* characters = nullptr;
    KyIndex length = -1;
} gChecked;

SInt32 FirstTag(void*)
{
    return 1;
}

KyRange RecordCheckedText(void*, KyStringRef inString, SInt32, KyStringRef, Boolean, SInt32, SInt32*)
{
    gChecked = { KyStringGetCharactersPtr(inString), KyStringGetLength(inString) };
    return KyRange { 0, 0 };
}

}

TEST(SpellCheckerTest, WordsAreCheckedWhereTheTextKeepsThem)
{
    CSCSpellCheckerStruct table {};
    table.CSCUniqueSpellDocumentTag = FirstTag;
    table.CSCCheckSpellingOfStringInDocument = RecordCheckedText;
    CSCSpellCheckerStruct* plugIn = &table;
    RUVObject object = nullptr;
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    const std::u16string_view text = u"some words here";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    CSpellChecker checker(object->fDozazirudu, &plugIn);
    const TCharOffsetRange words(5, 10);
    Boolean found = true;
    EXPECT_EQ(checker.CheckSpelling(&words, nullptr, &found), noErr);
    EXPECT_FALSE(found);
    const UniChar* stored = object->fDozazirudu->LockChars(false);
    object->fDozazirudu->UnlockChars();
    EXPECT_EQ(gChecked.characters, stored + 5);
    EXPECT_EQ(gChecked.length, 5);
    RUVDeleteObject(object);
}

namespace {

/// The rectangles that a plug-in was asked to underline.
std::vector<DwRect> gUnderlined;

void RecordUnderline(void*, DwContextRef, DwRect inRect)
{
    gUnderlined.push_back(inRect);
}

}

TEST(SpellCheckerTest, AMarkOfAnObjectWithoutAContextIsLeftUnderItsWordForTheNextDraw)
{
    CSCSpellCheckerStruct table {};
    table.CSCUniqueSpellDocumentTag = FirstTag;
    table.CSCCheckSpellingOfStringInDocument = RecordCheckedText;
    table.CSCMarkText = RecordUnderline;
    CSCSpellCheckerStruct* plugIn = &table;
    // A composited object has a drawing context only while its view draws it.
    RUVObject object = nullptr;
    const PxRect frame { { 0, 0 }, { 400, 100 } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &object), noErr);
    const std::u16string_view text = u"hello wrold";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetSelection(object, 0, 0), noErr);
    ASSERT_EQ(object->fDozazirudu->GetDwContextRef(), nullptr);
    CSpellChecker checker(object->fDozazirudu, &plugIn);
    const KyRange word { 6, 5 };
    checker.MarkSpellingsRange(word, true);
    CDozaziruduDisplay& display = *object->fDozazirudu->GetDisplayHandler();
    display.ClearInvalidatedArea();
    gUnderlined.clear();
    checker.DrawMarks(KyRange { 0, static_cast<KyIndex>(text.size()) }, false);
    EXPECT_TRUE(gUnderlined.empty());
    Point start {}, end {};
    ASSERT_EQ(RUVOffsetToPoint(object, static_cast<RUVOffset>(word.location), &start), noErr);
    ASSERT_EQ(RUVOffsetToPoint(object, static_cast<RUVOffset>(word.location + word.length), &end), noErr);
    Fixed width = 0, height = 0;
    ASSERT_EQ(RUVGetLineMetrics(object, 0, &width, &height), noErr);
    const Rect area = display.GetInvalidatedArea();
    EXPECT_LE(area.left, start.h);
    EXPECT_GE(area.right, end.h);
    EXPECT_LT(area.top, height >> 16);
    EXPECT_GE(area.bottom, height >> 16);
    RUVDeleteObject(object);
}

TEST(SpellCheckerTest, AGoneCheckerIsNoLongerCalledBack)
{
    EXPECT_EQ(RUVSetSpellCheckAsYouType(nullptr, true), paramErr);
    EXPECT_FALSE(RUVGetSpellCheckAsYouType(nullptr));
    const Rect bounds { 100, 100, 200, 300 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    EXPECT_FALSE(RUVGetSpellCheckAsYouType(object));
    RUVFocus(object, true);
    ASSERT_EQ(RUVSetCommandEventSupport(object, kSpelling), noErr);
    const void* checker = object->fDozazirudu->GetSpellChecker();
    EXPECT_EQ(CSpellChecker::CallBacks().userData, checker);
    RUVDeleteObject(object);
    EXPECT_EQ(CSpellChecker::CallBacks().userData, nullptr);
    CSpellChecker::CallBacks().check(CSpellChecker::CallBacks().userData);
    DisposeWindow(window);
}

namespace {

std::string Utf8(KyStringRef inText)
{
    char bytes[256] = {};
    if (inText != nullptr)
        KyStringGetCString(inText, bytes, sizeof(bytes), kKyStringEncodingUTF8);
    return bytes;
}

/// The spelling panel as the user sees it: its window, the word in its field, its guesses and its buttons.
struct PanelView {
    PanelView()
    {
        window = GetFrontWindowOfClass(kUtilityWindowClass, true);
        ControlRef root = nullptr;
        UInt16 count = 0;
        if (window == nullptr || GetRootControl(window, &root) != noErr || CountSubControls(root, &count) != noErr)
            return;
        for (UInt16 index = 1; index <= count; ++index) {
            ControlRef control = nullptr;
            GetIndexedSubControl(root, index, &control);
            KyStringRef text = nullptr;
            if (ListHandle found = nullptr;
                GetControlData(control, kControlNoPart, kControlListBoxListHandleTag, sizeof(found), &found, nullptr)
                == noErr) {
                list = found;
            } else if (GetControlData(
                           control, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(text), &text, nullptr)
                == noErr) {
                field = control;
                KyRelease(text);
            } else if (CopyControlTitleAsKyString(control, &text) == noErr) {
                buttons.emplace_back(Utf8(text), control);
                KyRelease(text);
            }
        }
    }
    std::string Word() const
    {
        KyStringRef text = nullptr;
        GetControlData(field, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(text), &text, nullptr);
        const std::string word = Utf8(text);
        if (text != nullptr)
            KyRelease(text);
        return word;
    }
    std::vector<std::string> Guesses() const
    {
        std::vector<std::string> guesses;
        for (SInt16 row = 0; list != nullptr && row < (**list).dataBounds.bottom; ++row) {
            char bytes[256] = {};
            SInt16 length = sizeof(bytes) - 1;
            LGetCell(bytes, &length, Cell { row, 0 }, list);
            guesses.emplace_back(bytes, static_cast<size_t>(length));
        }
        return guesses;
    }
    Point Global(Rect inLocal) const
    {
        Rect content {};
        GetWindowBounds(window, kWindowContentRgn, &content);
        return { static_cast<SInt16>(content.top + (inLocal.top + inLocal.bottom) / 2),
            static_cast<SInt16>(content.left + (inLocal.left + inLocal.right) / 2) };
    }
    Point Button(std::string_view inTitle) const
    {
        Rect bounds {};
        for (const auto& [title, control] : buttons)
            if (title == inTitle)
                GetControlBounds(control, &bounds);
        return Global(bounds);
    }
    Point Guess(SInt16 inRow) const
    {
        Rect cell {};
        LRect(&cell, Cell { inRow, 0 }, list);
        return Global(cell);
    }

    WindowRef window = nullptr;
    ControlRef field = nullptr;
    ListHandle list = nullptr;
    std::vector<std::pair<std::string, ControlRef>> buttons;
};

}

TEST_F(SpellingFixture, ThePanelsButtonsChangeFindIgnoreAndLearnInTheDocument)
{
    // A word learned stays in the checker's dictionary for the rest of the process.
    if (RanInFreshProcess())
        return;
    Desk desk;
    ShowWindow(fWindow);
    RUVSetSpellCheckAsYouType(fObject, false);
    Set(u"teh cat and quik dog plexatronic ");
    Select(0, 0);
    ASSERT_EQ(Command(kEventCommandProcess, 'shsp'), noErr);
    ASSERT_EQ(Command(kEventCommandProcess, 'cksp'), noErr);
    const PanelView panel;
    ASSERT_NE(panel.window, nullptr);
    ASSERT_EQ(panel.buttons.size(), 4u);
    EXPECT_EQ(panel.Word(), "teh");
    const std::vector<std::string> guesses = panel.Guesses();
    const auto the = std::find(guesses.begin(), guesses.end(), "the");
    ASSERT_NE(the, guesses.end());

    // Choosing a guess puts it in the field, and Change puts it in the document.
    desk.Click(panel.Guess(static_cast<SInt16>(the - guesses.begin()))).Click(panel.Button("Change")).Run();
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(fObject, 0, 4, &data), noErr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), 4), u"the ");
    DisposeHandle(data);

    desk.Click(panel.Button("Find Next")).Run();
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 12 }, RUVOffset { 16 }));
    EXPECT_EQ(panel.Word(), "quik");
    desk.Click(panel.Button("Ignore")).Click(panel.Button("Find Next")).Run();
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 21 }, RUVOffset { 32 }));
    EXPECT_EQ(Marks(), (std::vector<std::pair<KyIndex, KyIndex>> { { 21, 11 } }));

    desk.Click(panel.Button("Learn")).Run();
    EXPECT_TRUE(Marks().empty());
    std::ifstream learned(fConfig / "Plexa/LearnedWords");
    const std::string words((std::istreambuf_iterator<char>(learned)), std::istreambuf_iterator<char>());
    EXPECT_NE(words.find("plexatronic"), std::string::npos);
    // Nothing is left to find: the selection stays.
    desk.Click(panel.Button("Find Next")).Run();
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset { 21 }, RUVOffset { 32 }));

    // Closing the panel only hides it, and so does turning spell checking off.
    EXPECT_EQ(NewEvent(kEventClassWindow, kEventWindowClose)
                  .With(kEventParamDirectObject, panel.window)
                  .Send(GetWindowEventTarget(panel.window)),
        noErr);
    EXPECT_FALSE(IsWindowVisible(panel.window));
    ASSERT_EQ(Command(kEventCommandProcess, 'shsp'), noErr);
    EXPECT_TRUE(IsWindowVisible(panel.window));
    ASSERT_EQ(RUVSetCommandEventSupport(fObject, kRUVSupportEditCommandProcessing), noErr);
    EXPECT_FALSE(IsWindowVisible(panel.window));
}

TEST(SpellCheckerTest, AMarkDescribesItsLocationAndLength)
{
    const KyRange mark { 12, 5 };
    EXPECT_EQ(DescribeMark(&mark), "< 12, 5 >");
    EXPECT_EQ(DescribeMark(nullptr), "<NULL>");
}

TEST_F(SpellingFixture, MarksThatCannotBeWorkedOutForLackOfMemoryLeaveTheDrawingAsItWas)
{
    Type(u"the quik fox ");
    ASSERT_FALSE(Marks().empty());
    // The object draws while another window's port is the current one; a draw gives that port back.
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &other), noErr);
    constexpr std::size_t kMostAllocations = 2000;
    SweepFailingAllocations(
        "a draw", kMostAllocations,
        [&](FailingRun& inRun) {
            SetPortWindowPort(other);
            inRun.During([&] { RUVDraw(fObject, nullptr); });
            GrafPtr port = nullptr;
            GetPort(&port);
            ASSERT_EQ(port, GetWindowPort(other)) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    DisposeWindow(other);
}
