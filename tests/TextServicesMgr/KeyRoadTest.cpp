// The road of a typed key: the active document's input methods are offered it, and what they leave becomes text
// for the application, which may filter it.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"
#include "InputServices/InputServicesPasteboard.h"
#include "Support/FreshProcess.h"
#include "TextServicesMgr/Sources/Diagnostics.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

// These are virtual key codes: each names a place on the keyboard, and the layout in use decides
// the character. The dead-key tests need a layout where Option with code 14 is the acute accent.
constexpr UInt16 kKeyE = 14;
constexpr UInt16 kKeyA = 0;
constexpr UInt16 kKeyX = 7;
constexpr UInt16 kKeyN = 45;
/// Where a recorded key script keeps its layout.
constexpr int kLayoutShift = 16;

// A test installs its handlers first, then queues keys on fDesk and calls Run; the vectors are
// read after Run returns.
class KeyRoadTest : public TextServicesTest {
protected:
    /// Records the text that reaches the application, and answers the filter with the function when there is one.
    void WatchText(std::function<std::optional<std::u16string>(std::u16string)> inFilter = {})
    {
        // Answering noErr ends the handling of the event. A handler that a test installs later on
        // the same target is called before this one, and must answer eventNotHandledErr for the
        // text to be recorded here.
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
            [this](EventRef inEvent) {
                fTexts.push_back(SentText(inEvent));
                return OSStatus { noErr };
            });
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputFilterText },
            [this, inFilter](EventRef inEvent) {
                // Recorded before the filter answers, so fFiltered holds the text as it was typed,
                // even when fTexts gets something else.
                fFiltered.push_back(SentText(inEvent));
                const auto answer = inFilter ? inFilter(SentText(inEvent)) : std::nullopt;
                // No answer and an empty answer differ. nullopt leaves the event unhandled, so the
                // text goes on as it was; an empty string is sent as a reply of zero bytes, which
                // takes the text away.
                if (!answer)
                    return OSStatus { eventNotHandledErr };
                // The size is in bytes: the reply u"b" is one UniChar, so 2.
                SetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText,
                    static_cast<UInt32>(answer->size() * sizeof(UniChar)), answer->data());
                return OSStatus { noErr };
            });
    }

    Desk fDesk;
    std::vector<std::u16string> fTexts;
    std::vector<std::u16string> fFiltered;
};

}

TEST_F(KeyRoadTest, ATypedKeyReachesTheApplicationAsTextAfterItsFilter)
{
    WatchText();
    fDesk.Type("ab").Run();
    EXPECT_EQ(fFiltered, (std::vector<std::u16string> { u"a", u"b" }));
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"a", u"b" }));
}

TEST_F(KeyRoadTest, TheFilterMayChangeTheTextOrTakeItAway)
{
    // The three keys take one path each: "a" is replaced by "b", "x" is answered with nothing, and
    // "n" is left unanswered.
    WatchText([](std::u16string inText) -> std::optional<std::u16string> {
        if (inText == u"a")
            return u"b";
        if (inText == u"x")
            return u"";
        return std::nullopt;
    });
    std::vector<std::string> keyTexts;
    // Installed after WatchText's handler for the same event, so it sees the text first and has to
    // pass it on. It looks at the key event carried inside the text event, to check that the
    // filter's answer reached the key's character codes too.
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent }, [&](EventRef inEvent) {
            EventRef key = nullptr;
            GetEventParameter(
                inEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof(key), nullptr, &key);
            char code = 0;
            GetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, nullptr, 1, nullptr, &code);
            keyTexts.emplace_back(1, code);
            return OSStatus { eventNotHandledErr };
        });
    fDesk.Type("axn").Run();
    // Three keys give two events: a text that is filtered to nothing sends no event at all, rather
    // than one with an empty text.
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"b", u"n" }));
    EXPECT_EQ(keyTexts, (std::vector<std::string> { "b", "n" }));
}

TEST_F(KeyRoadTest, ADeadKeyComposesWithTheNextKey)
{
    WatchText();
    // Two pairs of keys. Option-E then E composes into the single character U+00E9; Option-E then
    // X does not compose, and gives the accent and the x together in one event of two characters.
    fDesk.Key(kKeyE, kDwSFlagOption).Key(kKeyE).Key(kKeyE, kDwSFlagOption).Key(kKeyX).Run();
    // A dead key followed by a key that does not compose gives the accent, then the key.
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"\u00E9", u"\u00B4x" }));
}

TEST_F(KeyRoadTest, AShortcutPressedWhileADeadKeyIsPendingGivesItsOwnCharacterAndDropsTheDeadKey)
{
    WatchText();
    std::vector<ByteCount> shortcutCodes;
    // Sees each raw key on its way and answers eventNotHandledErr, so that the key still goes on
    // to become text. Only keys with Command held are measured.
    InstallHandler(GetEventDispatcherTarget(), { kEventClassKeyboard, kEventRawKeyDown }, [&](EventRef inEvent) {
        UInt32 modifiers = 0;
        GetEventParameter(
            inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
        if ((modifiers & cmdKey) != 0) {
            ByteCount size = 0;
            // With no buffer and a size of 0, the call only reports how many bytes the parameter
            // has.
            GetEventParameter(inEvent, kEventParamKeyKivCharCodes, typeChar, nullptr, 0, &size, nullptr);
            shortcutCodes.push_back(size);
        }
        return OSStatus { eventNotHandledErr };
    });
    fDesk.Key(kKeyE, kDwSFlagOption).Key(kKeyX, kDwSFlagCommand).Key(kKeyE).Run();
    // One character, as a menu's key equivalent must be; the accent is not typed, and does not go with the next key.
    EXPECT_EQ(shortcutCodes, std::vector<ByteCount> { 1 });
    // fTexts.back() below needs at least one element, so an empty vector has to stop the test
    // here.
    ASSERT_FALSE(fTexts.empty());
    EXPECT_EQ(fTexts.back(), u"e");
    // The test does not say whether the shortcut itself arrives as text. It fixes only that the
    // last text is a plain e and that no text contains the accent.
    for (const std::u16string& text : fTexts)
        EXPECT_EQ(text.find(u'\u00B4'), std::u16string::npos);
}

TEST_F(KeyRoadTest, TranslatingAKeyLeavesTheProcesssDeadKeyAlone)
{
    WatchText();
    KyStringRef text = nullptr;
    // Without a place for the text there is nothing to answer, and the call is refused with
    // paramErr.
    EXPECT_EQ(TSMKeyTranslate(nullptr, kKeyA, kUCKeyActionDown, 0, 0, nullptr, nullptr), paramErr);
    // The process has its own acute accent pending while the step below translates other keys with
    // a separate state. The E typed afterwards must still compose, which shows that neither state
    // touched the other.
    fDesk.Key(kKeyE, kDwSFlagOption)
        .Then([&] {
            // A zeroed record means that no dead key is pending. The caller carries it from one
            // call to the next: Option-E makes it nonzero, and the A that uses it up sets it back
            // to 0.
            TSMKeyTranslateDeadStateRec state {};
            ASSERT_EQ(TSMKeyTranslate(nullptr, kKeyE, kUCKeyActionDown, optionKey, 0, &state, &text), noErr);
            // A dead key gives an empty string, not a null one, so it has to be released like any
            // other.
            EXPECT_EQ(KyStringGetLength(text), 0);
            EXPECT_NE(state.kchrDeadKeyState, 0u);
            KyRelease(text);
            ASSERT_EQ(TSMKeyTranslate(nullptr, kKeyA, kUCKeyActionDown, 0, 0, &state, &text), noErr);
            EXPECT_EQ(KyStringGetCharacterAtIndex(text, 0), u'\u00E1');
            EXPECT_EQ(state.kchrDeadKeyState, 0u);
            KyRelease(text);
        })
        .Key(kKeyE)
        .Run();
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"\u00E9" }));
}

TEST_F(KeyRoadTest, ATranslationThatMemoryRunsOutForAnswersItsFailureAndKeepsTheCallersDeadKeyState)
{
    constexpr std::size_t kMostAllocations = 200;
    const TSMKeyTranslateDeadStateRec before {};
    // The layout is loaded on its first use, before memory runs short.
    KyStringRef first = nullptr;
    // This translation has a state of its own, so the accent it leaves pending does not leak into
    // the runs of the sweep.
    TSMKeyTranslateDeadStateRec firstState = before;
    ASSERT_EQ(TSMKeyTranslate(nullptr, kKeyE, kUCKeyActionDown, optionKey, 0, &firstState, &first), noErr);
    KyRelease(first);
    SweepFailingAllocations("a translation", kMostAllocations, [&](FailingRun& inRun) {
        TSMKeyTranslateDeadStateRec state = before;
        KyStringRef text = nullptr;
        // Only the translation runs inside During; the state and the checks stay outside it.
        const OSStatus status = inRun.During(
            [&] { return TSMKeyTranslate(nullptr, kKeyE, kUCKeyActionDown, optionKey, 0, &state, &text); });
        // On failure the caller must find everything as it was: no string to release, and both
        // dead key states unchanged, so that the same key can be translated again.
        if (status != noErr) {
            EXPECT_EQ(text, nullptr) << "after " << inRun.Allowed();
            EXPECT_EQ(state.kchrDeadKeyState, before.kchrDeadKeyState) << "after " << inRun.Allowed();
            EXPECT_EQ(state.uchrDeadKeyState, before.uchrDeadKeyState) << "after " << inRun.Allowed();
            return false;
        }
        EXPECT_NE(text, nullptr) << "after " << inRun.Allowed();
        if (text != nullptr)
            KyRelease(text);
        // True only for a run that succeeded with no allocation refused. A run that succeeds in
        // spite of a refusal is checked too, but does not count as the end.
        return !inRun.Refused();
    });
}

TEST_F(KeyRoadTest, AnInputMethodOfTheScriptIsOfferedTheKeysFirst)
{
    // The key script and its script variable are changed for the whole process, so the body runs
    // only where this answers false.
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese });
    method.Enable();
    UseKeyScript(smJapanese);
    SetScriptVariable(smJapanese, smScriptKeys, 0);
    WatchText();
    // A nonzero result means that the method has taken the event. It takes the A key, down and up,
    // and leaves the others to become text.
    method.fOnEvent = [](EventRef inEvent) -> ComponentResult {
        UInt32 code = 0;
        GetEventParameter(inEvent, kEventParamKeyCode, typeUInt32, nullptr, sizeof(code), nullptr, &code);
        return code == kKeyA;
    };
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    // Making a document opens an instance of the method at once, but the instance is not activated
    // until the document is.
    ASSERT_EQ(method.fOpen.size(), 1u);
    EXPECT_EQ(std::ranges::count(method.fRequests, kCMActivateTextService), 0);
    // The application's activation makes the default document active, with an instance of its own.
    fDesk.Wait(0.5)
        .Then([&] {
            EXPECT_EQ(method.fOpen.size(), 2u);
            EXPECT_EQ(std::ranges::count(method.fRequests, kCMActivateTextService), 1);
            // One document is active at a time: the default document's instance is deactivated,
            // then this document's is activated, which brings the activations to 2.
            EXPECT_EQ(ActivateTSMDocument(document), noErr);
            EXPECT_EQ(std::ranges::count(method.fRequests, kCMDeactivateTextService), 1);
            EXPECT_EQ(std::ranges::count(method.fRequests, kCMActivateTextService), 2);
        })
        .Type("ab")
        .Run();
    // Two keys, each with a down and an up, make 4 offers. The method is offered B as well, but
    // leaves it, so only "b" becomes text.
    EXPECT_EQ(std::ranges::count(method.fRequests, kCMTextServiceEvent), 4);
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"b" }));

    EXPECT_EQ(FixTSMDocument(document), noErr);
    EXPECT_EQ(std::ranges::count(method.fRequests, kCMFixTextService), 1);
    // Deleting the active document closes its instance, leaving 1 open, and makes the default
    // document active again, which is the third activation.
    ASSERT_EQ(DeleteTSMDocument(document), noErr);
    // The document is already deleted, so the fixture's list must not keep it.
    fDocuments.clear();
    EXPECT_EQ(method.fOpen.size(), 1u);
    EXPECT_EQ(std::ranges::count(method.fRequests, kCMActivateTextService), 3);
}

TEST_F(KeyRoadTest, OnlyClicksDragsAndCursorChangesAreOfferedToTheInputMethods)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese });
    method.Enable();
    UseKeyScript(smJapanese);
    SetScriptVariable(smJapanese, smScriptKeys, 0);
    // The method takes whatever it is offered, so the result of each case depends only on whether
    // the event was offered.
    method.fOnEvent = [](EventRef) -> ComponentResult { return 1; };
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const struct {
        OSType eventClass;
        UInt32 kind;
        OSStatus result;
    } cases[] = {
        { kEventClassMouse, kEventMouseDown, noErr },
        { kEventClassMouse, kEventMouseUp, noErr },
        { kEventClassMouse, kEventMouseDragged, noErr },
        { kEventClassWindow, kEventWindowCursorChange, noErr },
        { kEventClassMouse, kEventMouseMoved, eventNotHandledErr },
        { kEventClassMouse, kEventMouseWheelMoved, eventNotHandledErr },
    };
    // The application's activation lets the document's input method take events.
    fDesk.Wait(0.5)
        .Then([&] {
            ASSERT_EQ(ActivateTSMDocument(document), noErr);
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "kind " << c.kind);
                EventRef event = nullptr;
                ASSERT_EQ(CreateEvent(nullptr, c.eventClass, c.kind, 0, kEventAttributeNone, &event), noErr);
                // The requests add up over the cases, so each case compares the count with the one
                // taken just before its own event.
                const auto offered = std::ranges::count(method.fRequests, kCMTextServiceEvent);
                EXPECT_EQ(TSMProcessMouseEvent(event), c.result);
                EXPECT_EQ(
                    std::ranges::count(method.fRequests, kCMTextServiceEvent) - offered, c.result == noErr ? 1 : 0);
                ReleaseEvent(event);
            }
        })
        .Run();
}

TEST_F(KeyRoadTest, TheKanaKeyReachesTheInputMethodWithAllItsModifiers)
{
    if (RanInFreshProcess())
        return;
    // A Unicode input method, which is offered keys that bring no text.
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese, smUnicodeScript });
    method.Enable();
    UseKeyScript(smJapanese);
    SetScriptVariable(smJapanese, smScriptKeys, 0);
    std::vector<UInt32> seen;
    method.fOnEvent = [&](EventRef inEvent) -> ComponentResult {
        UInt32 code = 0, modifiers = 0;
        GetEventParameter(inEvent, kEventParamKeyCode, typeUInt32, nullptr, sizeof(code), nullptr, &code);
        GetEventParameter(
            inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
        // Other keys are declined and not recorded, so seen holds the Kana key alone.
        if (code != kVirtualKeyKana)
            return 0;
        seen.push_back(modifiers);
        return 1;
    };
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    // Caps lock is no switching modifier, but the input method reads it from the key all the same.
    constexpr UInt32 kHeld = alphaLock | shiftKey;
    // Starts as a failure, so the test cannot pass if the step that sets it does not run.
    OSStatus status = eventNotHandledErr;
    fDesk.Wait(0.5)
        .Then([&] {
            EXPECT_EQ(ActivateTSMDocument(document), noErr);
            ASSERT_EQ(SetKeyScriptState(smJapanese, true), noErr);
            // The key is handed over directly, without the desk, so its modifiers are exactly
            // kHeld, and the same value must turn up in seen.
            status = ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyDown, kHeld, kVirtualKeyKana);
        })
        .Run();
    EXPECT_EQ(status, noErr);
    EXPECT_EQ(seen, (std::vector<UInt32> { kHeld }));
}

TEST_F(KeyRoadTest, TheDiagnosticKeyStreamTypesTheVowelThatItsDeadKeyComposes)
{
    WatchText();
    // The stream is sent from inside the running desk, and the wait gives its events time to be
    // handled before Run ends.
    fDesk.Then([] { SendKeyEventStream(); }).Wait(0.5).Run();
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"\u00E9" }));
}

TEST_F(KeyRoadTest, WithTracingOnTheKeyRoadPrintsItsSteps)
{
    if (RanInFreshProcess())
        return;
    // The variable is set before this process first asks whether tracing is on, which the next
    // line does.
    setenv("TSMEventTracing", "1", 1);
    ASSERT_TRUE(TSMTracingEvents());
    WatchText();
    testing::internal::CaptureStdout();
    fDesk.Type("a").Run();
    const std::string trace = testing::internal::GetCapturedStdout();
    // Each line is looked for on its own, letter for letter, so a change to a trace message has to
    // be made here too. The order of the lines is not checked.
    for (const char* line : { "Posted observer: kEventRawKeyDown\n", "Posted observer: Event at head of queue...\n",
             "TSMProcessRawKeyEvent: Processing kEventRawKeyDown\n",
             "TSMProcessRawKeyEvent: Commiting general event Dead state: 0\n",
             "TSMProcessRawKeyEvent: Processing kEventRawKeyUp\n", "Dequeue observer: kEventRawKeyDown\n" })
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"a" }));
}

TEST_F(KeyRoadTest, AServiceCallIntoADocumentThatAllowsAccessIsBracketedByLockEventsThatReachTheApplication)
{
    TestTextService service('tsv1', smRoman);
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const Boolean allows = true;
    ASSERT_EQ(
        TSMSetDocumentProperty(document, kTSMDocumentSupportDocumentAccessPropertyTag, sizeof(allows), &allows), noErr);
    struct Seen {
        UInt32 kind;
        EventAttributes attributes;
    };
    std::vector<Seen> seen;
    // One handler serves both kinds, so seen keeps locks and unlocks in the order in which they
    // arrived.
    for (const UInt32 kind : { kEventTSMDocumentAccessLockDocument, kEventTSMDocumentAccessUnlockDocument })
        InstallHandler(GetApplicationEventTarget(), { kEventClassTSMDocumentAccess, kind }, [&seen](EventRef inEvent) {
            seen.push_back({ GetEventKind(inEvent), GetEventAttributes(inEvent) });
            const UInt32 count = 1;
            SetEventParameter(inEvent, kEventParamTSMDocAccessLockCount, typeKyIndex, sizeof(count), &count);
            return OSStatus { noErr };
        });
    ComponentInstance instance = nullptr;
    fDesk.Wait(0.5)
        .Then([&] {
            ASSERT_EQ(ActivateTSMDocument(document), noErr);
            ASSERT_EQ(OpenTextService(document, service.GetComponent(), &instance), noErr);
        })
        .Type("a")
        .Run();
    const auto calls = std::ranges::count(service.fRequests, kCMTextServiceEvent);
    ASSERT_GE(calls, 1);
    // Each call into the service has one lock and one unlock: 2 calls, for example, make 4 events.
    ASSERT_EQ(seen.size(), static_cast<size_t>(2 * calls));
    for (size_t index = 0; index < seen.size(); ++index) {
        // Even places are locks and odd ones unlocks, so a lock is released before the next is
        // taken and they do not nest.
        EXPECT_EQ(seen[index].kind,
            index % 2 == 0 ? kEventTSMDocumentAccessLockDocument : kEventTSMDocumentAccessUnlockDocument);
        // The mask includes the monitored attribute but the expected value does not, so that
        // attribute has to be clear while the other two are set.
        EXPECT_EQ(
            seen[index].attributes & (kEventAttributeUserEvent | kEventAttributeFocusEvent | kEventAttributeMonitored),
            kEventAttributeUserEvent | kEventAttributeFocusEvent);
    }
    CloseTextService(document, instance);
}

TEST_F(KeyRoadTest, AKeyboardLayoutOverrideTranslatesTheKeysWhileItIsSet)
{
    if (RanInFreshProcess())
        return;
    // A copy of the built-in layout whose plain A key types a q.
    const KeyboardLayoutRef swapped = InstallSwappedLayout(302, kKeyA, 'q');
    ASSERT_NE(swapped, nullptr);

    WatchText();
    // The same key is typed three times. The override is set and cleared between them, so only the
    // middle one goes through the swapped layout.
    fDesk.Type("a")
        .Then([&] { ASSERT_EQ(TSMSetKeyboardLayoutOverride(swapped), noErr); })
        .Type("a")
        .Then([&] { ASSERT_EQ(TSMSetKeyboardLayoutOverride(nullptr), noErr); })
        .Type("a")
        .Run();
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"a", u"q", u"a" }));

    // TSMKeyTranslate, given no layout, has to follow the override as well. The null case comes
    // last and leaves no override set.
    for (const auto& [layout, expected] : { std::pair { swapped, u'q' }, std::pair { KeyboardLayoutRef {}, u'a' } }) {
        ASSERT_EQ(TSMSetKeyboardLayoutOverride(layout), noErr);
        KyStringRef text = nullptr;
        ASSERT_EQ(TSMKeyTranslate(nullptr, kKeyA, kUCKeyActionDown, 0, 0, nullptr, &text), noErr);
        EXPECT_EQ(KyStringGetCharacterAtIndex(text, 0), expected);
        KyRelease(text);
    }
}

TEST_F(KeyRoadTest, ALayoutOfCodesAloneGivesAnAccentThatDoesNotCombineBeforeTheKeysCode)
{
    if (RanInFreshProcess())
        return;
    const KeyboardLayoutRef codesOnly = InstallSwappedLayout(304, kKeyX, 'x');
    ASSERT_NE(codesOnly, nullptr);
    // Translates one key as if inState were the dead key state pending in context 0, and clears
    // that state afterwards so that the next call starts from its own. The storage is returned by
    // value and outlives the event.
    const auto translate = [&](UInt16 inKeyCode, UInt8 inCharacter, UInt32 inModifiers, UInt32 inState) {
        EventRef typed = nullptr;
        EXPECT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, inCharacter, inKeyCode, inModifiers, &typed), noErr);
        TSMTempDeadKeyStorageRecord storage {};
        NoteLayoutData(codesOnly, storage);
        SaveMultiDeadKeyState(0, inState);
        EXPECT_EQ(TSMKeyTranslateEvent(typed, codesOnly, &storage, 0, CodesMode::Required), noErr);
        ReleaseEvent(typed);
        SaveMultiDeadKeyState(0, 0);
        return storage;
    };
    // The dead key alone gives no character codes, only a nonzero state, which each of the cases
    // below starts from.
    const TSMTempDeadKeyStorageRecord dead = translate(kKeyE, 0, optionKey, 0);
    ASSERT_FALSE(dead.existsUchr);
    EXPECT_EQ(dead.charCodeCount, 0U);
    ASSERT_NE(dead.kchrDeadKeyState, 0U);

    // The two codes are the layout's own bytes for the characters in the cases: 0xAB becomes
    // U+00B4 and 0x8E becomes U+00E9.
    constexpr UInt8 kAcuteCode = 0xAB;
    constexpr UInt8 kComposedCode = 0x8E;
    const struct {
        UInt16 keyCode;
        UInt8 character;
        std::vector<UInt8> codes;
        std::u16string text;
    } cases[] = {
        { kKeyX, 'x', { kAcuteCode, 'x' }, u"\u00B4x" },
        { kKeyE, 'e', { kComposedCode }, u"\u00E9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        const TSMTempDeadKeyStorageRecord after = translate(c.keyCode, c.character, 0, dead.kchrDeadKeyState);
        EXPECT_EQ(std::vector<UInt8>(after.charCodeBuf, after.charCodeBuf + after.charCodeCount), c.codes);
        const auto* unicode = after.unicodeBuf;
        // unicodeByteCount is in bytes: the accent and the x take 4, which is 2 characters.
        EXPECT_EQ(std::u16string(unicode, unicode + after.unicodeByteCount / sizeof(UniChar)), c.text);
    }
}

TEST_F(KeyRoadTest, ACodeThatTheLayoutsScriptCannotTurnIntoUnicodeFailsTheTranslation)
{
    if (RanInFreshProcess())
        return;
    // A layout of codes alone in the Japanese script's range, whose X key gives a lead byte with nothing after it.
    constexpr ResID kJapaneseLayoutID = 16384;
    // In the Japanese encoding 0x81 is the first byte of a two-byte character, so alone it stands
    // for no character.
    constexpr UInt8 kLoneLeadByte = 0x81;
    const KeyboardLayoutRef japanese = InstallSwappedLayout(kJapaneseLayoutID, kKeyX, kLoneLeadByte);
    ASSERT_NE(japanese, nullptr);

    KyStringRef text = nullptr;
    // The A key shows that the layout itself loads and translates, so the failure below comes from
    // the X key's code.
    ASSERT_EQ(TSMKeyTranslate(japanese, kKeyA, kUCKeyActionDown, 0, 0, nullptr, &text), noErr);
    EXPECT_EQ(KyStringGetCharacterAtIndex(text, 0), u'a');
    KyRelease(text);
    // Cleared after the release, so that the check for null below tests what the failed call left
    // and not the old pointer.
    text = nullptr;
    EXPECT_NE(TSMKeyTranslate(japanese, kKeyX, kUCKeyActionDown, 0, 0, nullptr, &text), noErr);
    EXPECT_EQ(text, nullptr);
}

TEST_F(KeyRoadTest, AKeyWithMoreTextThanTheKeyBuffersHoldGivesOnlyWhatFits)
{
    std::vector<std::u16string> texts;
    InstallHandler(GetApplicationEventTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
        [&](EventRef inEvent) {
            texts.push_back(SentText(inEvent));
            return OSStatus { noErr };
        });
    const std::u16string fits(kKeyUnicodeCapacity, u'q');
    // Every length has to fill the buffers. The expected text is the same for all three, so
    // kKeyUnicodeCapacity must not be above 20, the shortest.
    for (const UInt32 units : { UInt32 { 20 }, UInt32 { 30 }, UInt32 { 60 } }) {
        SCOPED_TRACE(units);
        EventRef event = nullptr;
        // The event is built by hand, with its texts, key code, modifiers and dead key state set
        // directly, so that the text can be as long as the case needs.
        ASSERT_EQ(CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, 0, &event), noErr);
        const std::u16string unicodes(units, u'q');
        const std::string codes(units * sizeof(UniChar), 'q');
        SetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText,
            static_cast<UInt32>(unicodes.size() * sizeof(UniChar)), unicodes.data());
        SetEventParameter(event, kEventParamKeyKivCharCodes, typeChar, static_cast<UInt32>(codes.size()), codes.data());
        const UInt32 zero = 0;
        SetEventParameter(event, kEventParamKeyCode, typeUInt32, sizeof zero, &zero);
        SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof zero, &zero);
        SetEventParameter(event, kEventParamDeadKeyState, typeUInt32, sizeof zero, &zero);
        texts.clear();
        TSMProcessRawKeyEvent(event);
        ReleaseEvent(event);
        EXPECT_EQ(texts, std::vector<std::u16string> { fits });
        // Both counts are in bytes and stop exactly at the size of their buffers, however long the
        // key's text was.
        EXPECT_EQ(gUnicodeByteCount, sizeof gUnicodeBuf);
        EXPECT_EQ(gCharCodeCount, sizeof gCharCodeBuf);
    }
}

// Other processes record the key script with its layout, which this process may lack: without a display there is no
// host keyboard, whose layout a process on a display records. The keys are still read, by a layout that is here.
TEST_F(KeyRoadTest, AKeyScriptRecordedWithALayoutThatIsNotHereStillTypes)
{
    // The key script is read once for the process.
    if (RanInFreshProcess())
        return;
    SetPasteboardDefaultInputMethodOfClass(smRoman, kKeyboardInputMethodClass, 0);
    // The shift binds before the or, so the script is in the low 16 bits and the layout above
    // them: layout 5 with script 0 would be 0x50000. This has to be recorded before the first key
    // is typed.
    ASSERT_TRUE(SetPasteboardKeyScript(smRoman | kDwSHostKeyboardLayoutID << kLayoutShift));
    WatchText();
    fDesk.Type("ab").Run();
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"a", u"b" }));
}

// A plain TEST without the fixture, since no document may have been made before the key arrives.
TEST(RawKeyEventTest, ADefaultContextThatCannotBeMadeIsReportedAsSuchAndLeavesTheKeyToTheApplication)
{
    // The default document is the process's own, made for the first key that finds no document active.
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(gActiveDocID, nullptr);
    ASSERT_EQ(gDefaultDocID, nullptr);
    EventRef key = nullptr;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 'e', kKeyE, 0, &key), noErr);
    // Done while memory can still be had, before allocations start to fail.
    FailingAllocations::LoadTheUnwinder();
    OSStatus status = noErr;
    bool reported = false;
    {
        // Lives only in the inner block, so the checks after it run with memory available. Its
        // report has to be read before the block ends.
        FailingAllocations failing;
        failing.Watch("TSMProcessRawKeyEvent_DefaultDocBail");
        status = TSMProcessRawKeyEvent(key);
        reported = failing.WatchedWasReported();
    }
    // The key's sender is told that the key was not handled, not that memory ran out, so the key
    // can still go to the application.
    EXPECT_EQ(status, eventNotHandledErr);
    EXPECT_TRUE(reported);
    // A document that could not be completed is not kept as the default.
    EXPECT_EQ(gDefaultDocID, nullptr);
    ReleaseEvent(key);
}
