// A dead key typed into a document without an input method is shown inline until the next key completes it.

#include "TextServicesMgr/Fixtures.h"

namespace {

constexpr UInt16 kKeyE = 14;
constexpr UInt16 kKeyX = 7;
constexpr UInt16 kKeyU = 32;

class DeadKeySessionTest : public TextServicesTest {
protected:
    DeadKeySessionTest()
    {
        RecordUpdates(fUpdates);
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
            [this](EventRef inEvent) {
                fTexts.push_back(SentText(inEvent));
                return OSStatus { noErr };
            });
        fDocument = NewDocument({ kTSMDocumentUnicodePropertyTag });
        fDesk.Wait(0.5).Then([this] { EXPECT_EQ(ActivateTSMDocument(fDocument), noErr); }).Run();
    }

    Desk fDesk;
    TSMDocumentID fDocument = nullptr;
    std::vector<Update> fUpdates;
    std::vector<std::u16string> fTexts;
};

const std::vector<SInt16> kShownStyles { kTSMHiliteSelectedRawText, kTSMHiliteCaretPosition };

}

TEST_F(DeadKeySessionTest, TheAccentIsShownAndThenReplacedByTheComposedVowel)
{
    fDesk.Key(kKeyE, kDwSFlagOption).Key(kKeyE).Run();
    EXPECT_EQ(fUpdates, (std::vector<Update> { { u"\u00B4", 0, kShownStyles }, { u"\u00E9", 2, {} } }));
    EXPECT_TRUE(fTexts.empty());
}

TEST_F(DeadKeySessionTest, AKeyThatDoesNotComposeConfirmsTheAccentAloneAndThenTypesItself)
{
    fDesk.Key(kKeyE, kDwSFlagOption).Key(kKeyX).Run();
    EXPECT_EQ(fUpdates, (std::vector<Update> { { u"\u00B4", 0, kShownStyles }, { u"\u00B4", 2, {} } }));
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"x" }));
}

TEST_F(DeadKeySessionTest, ASecondDeadKeyConfirmsTheFirstAndIsShownInItsPlace)
{
    fDesk.Key(kKeyE, kDwSFlagOption).Key(kKeyU, kDwSFlagOption).Run();
    ASSERT_EQ(fUpdates.size(), 3u);
    EXPECT_EQ(fUpdates[1], (Update { u"\u00B4", 2, {} }));
    EXPECT_EQ(fUpdates[2], (Update { u"\u00A8", 0, kShownStyles }));
}

TEST_F(DeadKeySessionTest, DeactivatingTheDocumentRemovesTheAccentAndDropsTheDeadKey)
{
    fDesk.Key(kKeyE, kDwSFlagOption).Then([this] { EXPECT_EQ(DeactivateTSMDocument(fDocument), noErr); }).Run();
    EXPECT_EQ(fUpdates, (std::vector<Update> { { u"\u00B4", 0, kShownStyles }, { u"", 0, {} } }));
    fDesk.Then([this] { ActivateTSMDocument(fDocument); }).Key(kKeyE).Run();
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"e" }));
}

TEST_F(DeadKeySessionTest, AFilterThatRemovesTheConfirmedTextLeavesNothingConfirmed)
{
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputFilterText }, [](EventRef inEvent) {
            SetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText, 0, "");
            return OSStatus { noErr };
        });
    fDesk.Key(kKeyE, kDwSFlagOption).Key(kKeyE).Run();
    EXPECT_EQ(fUpdates, (std::vector<Update> { { u"\u00B4", 0, kShownStyles }, { u"", 0, {} } }));
}
