// A dead key typed into a document without an input method is shown inline until the next key completes it.

#include "TextServicesMgr/Fixtures.h"

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "InputSources/LayoutFiles.h"
#include "Keyboards/TestLayouts.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Plexa/Private/StandardEventsPrivate.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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

/// A key pressed as the window server reports it, before its translation.
Ref<EventRef> RawKeyDown(UInt16 inKeyCode, UInt32 inModifiers)
{
    Ref<EventRef> event;
    EXPECT_EQ(CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, 0, event.Out()), noErr);
    SetParam(event, kEventParamKeyCode, typeUInt32, UInt32 { inKeyCode });
    SetParam(event, kEventParamKeyModifiers, typeUInt32, inModifiers);
    return event;
}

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

TEST(DeadKeyLegacyDocumentTest, ADeadKeyWithoutALegacyCodeIsShownAsASpace)
{
    // The layout folders, the input-source table and the key script's layout are the process's own.
    if (RanInFreshProcess())
        return;
    // A layout of Unicode data alone, whose pending accent stands for a character that no legacy code holds.
    constexpr ResID kLayoutID = 5001;
    std::string xml(KeyboardTests::kAccentLayout);
    const auto replace = [&xml](std::string_view inFrom, std::string_view inTo) {
        xml.replace(xml.find(inFrom), inFrom.size(), inTo);
    };
    replace(R"(id="5000")", R"(id="5001")");
    replace(R"(<when state="acuted" output="&#xB4;"/>
  </terminators>)",
        R"(<when state="acuted" output="&#x20AA;"/>
  </terminators>)");
    replace(R"(<key code="49" output=" "/>)", R"(<key code="49" output=" "/><key code="36" output="&#x000D;"/>)");
    std::ofstream(UserLayoutsFolder() / "Sheqel.keylayout") << xml;
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kLayoutID));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(TSMEnableInputSource(source), noErr);
    ASSERT_EQ(TSMSelectInputSource(source), noErr);

    Desk desk;
    std::vector<std::string> shown;
    EventHandlerRef handler = nullptr;
    const auto record = [](EventHandlerCallRef, EventRef inEvent, void* inShown) -> OSStatus {
        char text[8] {};
        UInt32 size = 0;
        GetEventParameter(inEvent, kEventParamTextInputSendText, typeChar, nullptr, sizeof(text), &size, text);
        static_cast<std::vector<std::string>*>(inShown)->emplace_back(text, size);
        return noErr;
    };
    const EventTypeSpec update { kEventClassTextInput, kEventTextInputUpdateActiveInputArea };
    InstallEventHandler(GetEventDispatcherTarget(), record, 1, &update, &shown, &handler);
    TSMDocumentID legacy = nullptr;
    OSType types[] = { kTextServiceDocumentInterfaceType };
    ASSERT_EQ(NewTSMDocument(1, types, &legacy, 0), noErr);
    desk.Wait(0.5).Then([&] { EXPECT_EQ(ActivateTSMDocument(legacy), noErr); }).Key(kKeyE, kDwSFlagOption).Run();
    RemoveEventHandler(handler);
    DeleteTSMDocument(legacy);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), " ");
}

TEST_F(TextServicesTest, AChainOfDeadKeysKeepsTheSessionOpenAndShowsEachStepInPlaceOfTheLast)
{
    // The layout folders, the input-source table and the key script's layout are the process's own.
    if (RanInFreshProcess())
        return;
    // Option-U after the pending acute accent leads to a state of both accents, which E then completes. Both accents
    // and the Return after them are three characters, which the layout must allow for them to be shown.
    constexpr ResID kLayoutID = 5002;
    std::string xml(KeyboardTests::kAccentLayout);
    const auto replace = [&xml](std::string_view inFrom, std::string_view inTo) {
        xml.replace(xml.find(inFrom), inFrom.size(), inTo);
    };
    replace(R"(id="5000" name="Accent Keys" maxout="2")", R"(id="5002" name="Accent Keys" maxout="3")");
    replace(R"(<key code="14" action="acute"/>)", R"(<key code="14" action="acute"/><key code="32" action="diaer"/>)");
    replace(R"(<when state="acuted" output="&#xE9;"/>)",
        R"(<when state="acuted" output="&#xE9;"/><when state="both" output="&#x1E17;"/>)");
    replace(R"(</actions>)",
        R"(<action id="diaer"><when state="none" next="diaer"/><when state="acuted" next="both"/></action></actions>)");
    replace(R"(<when state="acuted" output="&#xB4;"/>
  </terminators>)",
        R"(<when state="acuted" output="&#xB4;"/><when state="diaer" output="&#xA8;"/>)"
        R"(<when state="both" output="&#xB4;&#xA8;"/></terminators>)");
    replace(R"(<key code="49" output=" "/>)", R"(<key code="49" output=" "/><key code="36" output="&#x000D;"/>)");
    std::ofstream(UserLayoutsFolder() / "Chain.keylayout") << xml;
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kLayoutID));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(TSMEnableInputSource(source), noErr);
    ASSERT_EQ(TSMSelectInputSource(source), noErr);

    std::vector<Update> updates;
    RecordUpdates(updates);
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    Desk desk;
    desk.Wait(0.5)
        .Then([&] { EXPECT_EQ(ActivateTSMDocument(document), noErr); })
        .Key(kKeyE, kDwSFlagOption)
        .Key(kKeyU, kDwSFlagOption)
        .Key(kKeyE)
        .Run();
    EXPECT_EQ(updates,
        (std::vector<Update> {
            { u"\u00B4", 0, kShownStyles }, { u"\u00B4\u00A8", 0, kShownStyles }, { u"\u1E17", 2, {} } }));
}

// The key buffers as a layout leaves them whose two kinds of data disagree on a dead key: its Unicode data type the
// accent and then the space, while its legacy table completes them with no code at all, fewer than the space's own
// code. No code precedes their tail, so none is confirmed with the accent, where the count to confirm wrapped below
// zero.
TEST_F(DeadKeySessionTest, AccentCodesShorterThanTheKeysOwnConfirmNoCodes)
{
    constexpr UInt16 kKeySpace = 49;
    constexpr UInt32 kPendingAccent = 1;
    constexpr UniChar kAccentAndSpace[] = { 0x00B4, ' ' };
    Ref<EventRef> key;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, ' ', kKeySpace, 0, key.Out()), noErr);
    std::copy(std::begin(kAccentAndSpace), std::end(kAccentAndSpace), gUnicodeBuf);
    gUnicodeByteCount = sizeof(kAccentAndSpace);
    gCharCodeCount = 0;
    Boolean codesReady = true;
    Boolean trailing = false;
    EXPECT_EQ(
        ProcessDeadKeyInlineSession(false, true, kPendingAccent, true, fDocument, key, &codesReady, &trailing), noErr);
    EXPECT_EQ(fUpdates, (std::vector<Update> { { u"\u00B4", 2, {} } }));
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const char16_t*>(gUnicodeBuf), gUnicodeByteCount / sizeof(UniChar)), u" ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gCharCodeBuf), gCharCodeCount), " ");
}

TEST_F(DeadKeySessionTest, AStepThatMemoryRunsShortForClosesTheSession)
{
    // The vowel's key buffers as the key road leaves them for the session: the composed character, no dead key left.
    const Ref<EventRef> vowel = RawKeyDown(kKeyE, 0);
    const auto complete = [&] {
        gUnicodeBuf[0] = u'\u00E9';
        gUnicodeByteCount = sizeof(UniChar);
        gCharCodeCount = 0;
        Boolean hasUnicode = false;
        Boolean hasBytes = false;
        CheckExistsUCHRKCHR(utGetCurrentScript(), &hasUnicode, &hasBytes);
        Boolean ready = false;
        Boolean trailing = false;
        return ProcessDeadKeyInlineSession(hasUnicode, hasBytes, 0, true, fDocument, vowel, &ready, &trailing);
    };
    const std::pair<const char*, std::function<OSStatus()>> steps[] = {
        { "a completion", complete },
        { "a clearing", [&] { return ClearDeadKeyInlineSession(fDocument); } },
    };
    constexpr std::size_t kMostAllocations = 200;
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        SweepFailingAllocations(what, kMostAllocations, [&](FailingRun& inRun) {
            EXPECT_EQ(TSMProcessRawKeyEvent(RawKeyDown(kKeyE, optionKey)), noErr);
            EXPECT_TRUE(IsDeadKeySessionActive());
            const OSStatus status = inRun.During(step);
            EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
            EXPECT_FALSE(IsDeadKeySessionActive()) << "after " << inRun.Allowed();
            SaveDeadKeyState(0);
            return !inRun.Refused();
        });
        // And a session opened after the shortages is cleared as ever.
        EXPECT_EQ(TSMProcessRawKeyEvent(RawKeyDown(kKeyE, optionKey)), noErr);
        EXPECT_EQ(ClearDeadKeyInlineSession(fDocument), noErr);
        EXPECT_FALSE(IsDeadKeySessionActive());
    }
}

TEST_F(DeadKeySessionTest, AVowelThatMemoryRunsShortForLeavesTheAccentPendingForTheNextKey)
{
    constexpr std::size_t kMostAllocations = 400;
    bool keyFailed = false;
    SweepFailingAllocations("a vowel", kMostAllocations, [&](FailingRun& inRun) {
        fUpdates.clear();
        fTexts.clear();
        EXPECT_EQ(TSMProcessRawKeyEvent(RawKeyDown(kKeyE, optionKey)), noErr);
        const OSStatus status = inRun.During([&] { return TSMProcessRawKeyEvent(RawKeyDown(kKeyE, 0)); });
        EXPECT_EQ(TSMProcessRawKeyEvent(RawKeyDown(kKeyX, 0)), noErr);
        if (status == memFullErr) {
            // The vowel was not typed; the accent that is still shown is confirmed alone, and the key after it types.
            keyFailed = true;
            EXPECT_EQ(fUpdates, (std::vector<Update> { { u"\u00B4", 0, kShownStyles }, { u"\u00B4", 2, {} } }))
                << "after " << inRun.Allowed();
            EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"x" })) << "after " << inRun.Allowed();
        }
        ClearDeadKeyInlineSession(fDocument);
        SaveDeadKeyState(0);
        return !inRun.Refused();
    });
    EXPECT_TRUE(keyFailed);
}
