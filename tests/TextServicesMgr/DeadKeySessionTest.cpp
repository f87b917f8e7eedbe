// A dead key typed into a document without an input method is shown inline until the next key completes it.

#include "TextServicesMgr/Fixtures.h"

namespace {

constexpr UInt16 kKeyE = 14;
constexpr UInt16 kKeyX = 7;
constexpr UInt16 kKeyU = 32;

/// What one update of the active input area asked for.
struct Update {
    std::u16string text;
    SInt32 fixLength;
    std::vector<SInt16> hiliteStyles;

    bool operator==(const Update&) const = default;
};

std::ostream& operator<<(std::ostream& ioStream, const Update& inUpdate)
{
    ioStream << "{";
    for (const char16_t unit : inUpdate.text)
        ioStream << std::hex << "U+" << static_cast<int>(unit) << std::dec << " ";
    return ioStream << "fix " << inUpdate.fixLength << ", " << inUpdate.hiliteStyles.size() << " hilites}";
}

class DeadKeySessionTest : public TextServicesTest {
protected:
    DeadKeySessionTest()
    {
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUpdateActiveInputArea },
            [this](EventRef inEvent) {
                Update update { SentText(inEvent), 0, {} };
                GetEventParameter(inEvent, kEventParamTextInputSendFixLen, typeLongInteger, nullptr,
                    sizeof(update.fixLength), nullptr, &update.fixLength);
                UInt32 size = 0;
                if (GetEventParameter(
                        inEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, nullptr, 0, &size, nullptr)
                    == noErr) {
                    std::vector<UInt8> bytes(size);
                    GetEventParameter(inEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, nullptr, size,
                        nullptr, bytes.data());
                    const auto* ranges = reinterpret_cast<const TextRangeArray*>(bytes.data());
                    for (SInt16 index = 0; index < ranges->fNumOfRanges; ++index)
                        update.hiliteStyles.push_back(ranges->fRange[index].fHiliteStyle);
                }
                fUpdates.push_back(update);
                return OSStatus { noErr };
            });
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
