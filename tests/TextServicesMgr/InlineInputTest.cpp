// Inline input: the system's own input method composes in the document, and what it sends is rewritten into the
// document's terms on the way.

#include "TextServicesMgr/Fixtures.h"

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "InputServices/FakeInputMethods.h"
#include "InputServices/InputServices.h"
#include "InputServices/TextServicesLinks.h"
#include "Support/FreshProcess.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/InputMethodMenus.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/LauncherBar.h>

namespace {

// Plays keys at a desk and records where they end up: updates of the active input area go to
// fUpdates, and text that is typed without an input method goes to fTexts. A test that expects
// composition can so check that fTexts stays empty.
class InlineInputTest : public TextServicesTest {
protected:
    void SetUp() override
    {
        // Both values are read before a test can change them, because TearDown puts them back.
        fKeyScript = GetScriptManagerVariable(smKeyScript);
        fJapaneseKeys = GetScriptVariable(smJapanese, smScriptKeys);
        RecordUpdates(fUpdates);
        // The handler answers noErr, which ends the event here once its text is noted.
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
            [this](EventRef inEvent) {
                fTexts.push_back(SentText(inEvent));
                return OSStatus { noErr };
            });
    }

    // The tests run in processes of their own, but this one set up for them too: it gives the scripts back.
    void TearDown() override
    {
        SetScriptVariable(smJapanese, smScriptKeys, fJapaneseKeys);
        UseKeyScript(static_cast<ScriptCode>(fKeyScript));
    }

    /// Japanese becomes the key script, and its default the enabled input method, else the system's own.
    void ActivateNewDocument(std::vector<OSType> inTypes)
    {
        // The script and its default are set before the document is activated, since activation is
        // what opens the input method for them. When this returns, the desk has run and fDocument
        // is active.
        UseKeyScript(smJapanese);
        SetScriptVariable(smJapanese, smScriptKeys, 0);
        fDocument = NewDocument(inTypes);
        fDesk.Wait(0.5).Then([this] { EXPECT_EQ(ActivateTSMDocument(fDocument), noErr); }).Run();
    }

    /// Enables the input method and answers its instance in a new active document of Unicode text.
    ComponentInstance OpenedInNewDocument(TestTextService& ioMethod)
    {
        // The method has to be enabled first: otherwise activation would find no enabled method
        // and take the system's own. The answer is null when the document has no element for
        // Japanese, so callers assert on it.
        ioMethod.Enable();
        ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
        const DefaultIMInstanceElem* element = FindDefIMInstanceElem(fDocument, smJapanese, kKeyboardInputMethodClass);
        return element != nullptr ? element->openedDefIMCInstance : nullptr;
    }

    Desk fDesk;
    intptr_t fKeyScript = smRoman;
    intptr_t fJapaneseKeys = 0;
    TSMDocumentID fDocument = nullptr;
    std::vector<Update> fUpdates;
    std::vector<std::u16string> fTexts;
};

// Short names, in the width of a range's style, for the expected lists of styles below.
constexpr SInt16 kRaw = kTSMHiliteRawText;
constexpr SInt16 kCaret = kTSMHiliteCaretPosition;
constexpr SInt16 kConverted = kTSMHiliteConvertedText;
constexpr SInt16 kSelected = kTSMHiliteSelectedConvertedText;

}

TEST_F(InlineInputTest, TheInputMethodComposesClausesAndConfirmsThem)
{
    // When this is true the test has already run in a process of its own and nothing is left to do
    // here. The body changes the key script and the active document, which belong to the whole
    // process.
    if (RanInFreshProcess())
        return;
    ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
    // Five keys give five updates. "a" and "b" extend the raw text, the first space turns it into
    // two clauses with the first one selected, the second space moves the selection to the second
    // clause, and Return confirms everything with a fix length of -1 and no ranges.
    fDesk.Type("ab").Key(kVirtualKeySpace).Key(kVirtualKeySpace).Key(kVirtualKeyReturn).Run();
    const std::vector<Update> expected {
        { u"\uFF41", 0, { kRaw, kCaret } },
        { u"\uFF41\uFF42", 0, { kRaw, kCaret } },
        { u"\uFF41\uFF42", 0, { kSelected, kConverted, kCaret } },
        { u"\uFF41\uFF42", 0, { kConverted, kSelected, kCaret } },
        { u"\uFF41\uFF42", -1, {} },
    };
    EXPECT_EQ(fUpdates, expected);
    // No key may reach the application as plain text as well, or its letter would be entered
    // twice.
    EXPECT_TRUE(fTexts.empty());
}

TEST_F(InlineInputTest, ADocumentOfLegacyTextReceivesTheInputInItsScriptsEncoding)
{
    if (RanInFreshProcess())
        return;
    // The document is made with the legacy interface type instead of the Unicode tag used
    // elsewhere, and this is what makes the text arrive as typeChar.
    ActivateNewDocument({ kTextServiceDocumentInterfaceType });
    std::vector<std::string> texts;
    InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUpdateActiveInputArea },
        [&](EventRef inEvent) {
            UInt32 size = 0;
            // The first call has no buffer and only asks for the size; the second one fills a
            // string of exactly that size.
            GetEventParameter(inEvent, kEventParamTextInputSendText, typeChar, nullptr, 0, &size, nullptr);
            std::string text(size, '\0');
            GetEventParameter(inEvent, kEventParamTextInputSendText, typeChar, nullptr, size, nullptr, text.data());
            SInt32 fix = 0;
            GetEventParameter(
                inEvent, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof(fix), nullptr, &fix);
            // Text and fix length are joined into one string, so that a single comparison covers
            // both. The unconfirmed letter gives "/0" and its confirmation "/-1".
            texts.push_back(text + "/" + std::to_string(fix));
            return OSStatus { noErr };
        });
    fDesk.Type("a").Key(kVirtualKeyReturn).Run();
    // Each full-width letter is two bytes in the script's encoding.
    EXPECT_EQ(texts, (std::vector<std::string> { "\x82\x81/0", "\x82\x81/-1" }));
}

TEST_F(InlineInputTest, TheApplicationsFilterSeesTheConfirmedText)
{
    if (RanInFreshProcess())
        return;
    ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
    std::vector<std::u16string> filtered;
    // The filter answers by adding a reply text to the event that it was sent. Its replacement is
    // longer than the one letter it stands for, so the result also shows that the length is taken
    // from the reply.
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputFilterText }, [&](EventRef inEvent) {
            filtered.push_back(SentText(inEvent));
            const std::u16string replacement = u"xyz";
            SetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText,
                static_cast<UInt32>(replacement.size() * sizeof(UniChar)), replacement.data());
            return OSStatus { noErr };
        });
    fDesk.Type("a").Key(kVirtualKeyReturn).Run();
    // Two updates are sent, one for the key and one for Return, but the filter is asked once:
    // unconfirmed text does not pass through it.
    EXPECT_EQ(filtered, (std::vector<std::u16string> { u"\uFF41" }));
    ASSERT_EQ(fUpdates.size(), 2u);
    // The update that confirms carries the filter's text in place of the letter, still with the
    // fix length -1.
    EXPECT_EQ(fUpdates[1], (Update { u"xyz", -1, {} }));
}

TEST_F(InlineInputTest, RangesAndFixLengthsThatDoNotFitTheirDataAreRefusedBeforeAnythingChanges)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese, smUnicodeScript });
    method.Enable();
    std::vector<OSStatus> results;
    // The updates are sent from inside the handling of a key, as an input method would send them.
    // Answering 1 takes the key, and doing so for other events too keeps them from being handled
    // further.
    method.fOnEvent = [&](EventRef inKey) -> ComponentResult {
        if (GetEventKind(inKey) != kEventRawKeyDown)
            return 1;
        const ComponentInstance instance = method.fOpen.back();
        const std::u16string text = u"ab";
        // Offsets and lengths count bytes, and the text "ab" has 2 * 2 = 4 of them. The first case
        // fits exactly; each of the others breaks one limit: too many ranges, a fix length of 6
        // beyond the text, one of -2 below the -1 that confirms all, and a range that ends at 8.
        const struct {
            SInt16 count;
            SInt32 fixLength;
            SInt32 rangeEnd;
        } cases[] = { { 1, 0, 4 }, { 3, 0, 4 }, { 1, 6, 4 }, { 1, -2, 4 }, { 1, 0, 8 } };
        for (const auto& test : cases) {
            EventRef event = nullptr;
            CreateTextInputEvent(kEventTextInputUpdateActiveInputArea, 0, &event);
            SetEventParameter(
                event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
            SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, 4, text.data());
            SetEventParameter(
                event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(test.fixLength), &test.fixLength);
            // The buffer has room for two ranges in every case. A count of 1 states 2 ranges,
            // which fit, while a count of 3 states 6, which would be read past the end of the
            // data.
            std::vector<UInt8> ranges(offsetof(TextRangeArray, fRange) + 2 * sizeof(TextRange));
            auto* array = reinterpret_cast<TextRangeArray*>(ranges.data());
            array->fNumOfRanges = static_cast<SInt16>(2 * test.count);
            array->fRange[0] = { 0, 0, 0 };
            array->fRange[1] = { 0, test.rangeEnd, 0 };
            SetEventParameter(event, kEventParamTextInputSendUpdateRng, typeTextRangeArray,
                static_cast<UInt32>(ranges.size()), ranges.data());
            results.push_back(SendTextInputEvent(event));
            ReleaseEvent(event);
        }
        return 1;
    };
    ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
    fDesk.Type("a").Run();
    EXPECT_EQ(results, (std::vector<OSStatus> { noErr, paramErr, paramErr, paramErr, paramErr }));
    // Only the first case reaches the document; the four refused ones must not leave even a
    // partial update behind.
    EXPECT_EQ(fUpdates.size(), 1u);
}

TEST_F(InlineInputTest, BeforeItsLastDocumentClosesAnInputMethodIsOpenedInTheDefaultDocument)
{
    if (RanInFreshProcess())
        return;
    ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
    const DefaultIMInstanceElem* own = FindDefIMInstanceElem(fDocument, smJapanese, kKeyboardInputMethodClass);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->openedDefIMCInstance, nullptr);
    // The default document and its element are looked up on each call, because the call under test
    // may create them. Null stands for no document, no element or no open instance alike.
    const auto defaultInstance = [] {
        const DefaultIMInstanceElem* element = gDefaultDocID != nullptr
            ? FindDefIMInstanceElem(gDefaultDocID, smJapanese, kKeyboardInputMethodClass)
            : nullptr;
        return element != nullptr ? element->openedDefIMCInstance : nullptr;
    };
    // The default document opened one when it was made: only this document keeps the input method now.
    if (gDefaultDocID != nullptr)
        utCloseIM4Document(gDefaultDocID, smJapanese, kKeyboardInputMethodClass, false);
    // This has to hold before the call, or an instance found afterwards might be the old one.
    ASSERT_EQ(defaultInstance(), nullptr);
    utPreventInputMethodZeroCount(smJapanese, fDocument);
    EXPECT_NE(defaultInstance(), nullptr);
    // The instance in the default document is opened but not activated: it is there to keep the
    // input method in use, not to receive keys.
    EXPECT_FALSE(FindDefIMInstanceElem(gDefaultDocID, smJapanese, kKeyboardInputMethodClass)->openedDefIMActiveP);
    // Once another document has it open, nothing more is opened.
    const ComponentInstance kept = defaultInstance();
    // The instance in the default document now counts as another user of the input method, so the
    // second call has to leave it as it is instead of opening a new one.
    utPreventInputMethodZeroCount(smJapanese, fDocument);
    EXPECT_EQ(defaultInstance(), kept);
}

// Both menus go through the same system menu ID in turn, so a lookup of that ID tells which of
// them is in the menu bar.
TEST(InputMethodMenusTest, OnlyOneSystemCopyOfAnInputMethodsMenuIsInTheMenuBar)
{
    MenuRef first = nullptr;
    MenuRef second = nullptr;
    ASSERT_EQ(CreateNewMenu(300, 0, &first), noErr);
    ASSERT_EQ(CreateNewMenu(301, 0, &second), noErr);
    EXPECT_TRUE(utCreateSystemVersionOfMenu(first));
    // The menu was made with ID 300 and is now found under the system's ID. The lookup gives the
    // same reference that was passed in, so it is this menu itself that is inserted and not a
    // duplicate.
    EXPECT_EQ(GetMenuHandle(kSystemInputMethodMenuID), first);
    EXPECT_TRUE(utCreateSystemVersionOfMenu(second));
    // The second menu takes the place of the first under the same ID, without a call to delete the
    // first one in between.
    EXPECT_EQ(GetMenuHandle(kSystemInputMethodMenuID), second);
    MenuAttributes attributes = 0;
    GetMenuAttributes(second, &attributes);
    // The system's menu is in the menu bar but marked hidden.
    EXPECT_NE(attributes & kMenuAttrHidden, 0u);
    utDeleteSysMenu(kSystemInputMethodMenuID);
    EXPECT_EQ(GetMenuHandle(kSystemInputMethodMenuID), nullptr);
    // Taking a menu out of the menu bar does not end the test's own hold on it, so both are
    // disposed of here.
    DisposeMenu(first);
    DisposeMenu(second);
}

namespace {

/// What the document was asked about its text: the kind, and the offset and edge when given.
struct Asked {
    UInt32 kind;
    SInt32 offset;
    Boolean leadingEdge;
    bool operator==(const Asked&) const = default;
};

}

TEST_F(InlineInputTest, TheActiveDocumentIsAskedAboutItsTextAroundTheInsertionPointAndSelection)
{
    if (RanInFreshProcess())
        return;
    // The active document is set aside to see a request made without one: it has to fail with
    // memFullErr and leave the event null. The checks in between do not end the test, so the
    // document is put back in any case.
    const TSMDocumentID active = gActiveDocID;
    gActiveDocID = nullptr;
    EventRef none = nullptr;
    EXPECT_EQ(CreateTextRegionEvent(&none, kEventTextInputGetWordAttributes), memFullErr);
    EXPECT_EQ(none, nullptr);
    gActiveDocID = active;

    ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
    const DefaultIMInstanceElem* own = FindDefIMInstanceElem(fDocument, smJapanese, kKeyboardInputMethodClass);
    ASSERT_NE(own, nullptr);
    std::vector<Asked> asked;
    std::vector<ComponentInstance> senders;
    // The handler captures these two by reference, so each case can change the answers without
    // installing handlers again.
    bool knowsInsertion = true;
    TextRange word { 2, 5, 0 };
    // One handler serves all four kinds of request. It notes the sender and the question before it
    // answers, so a request that it then declines is still in the list.
    const auto answer = [&](EventRef inEvent) {
        const UInt32 kind = GetEventKind(inEvent);
        senders.push_back(
            GetParam<ComponentInstance>(inEvent, kEventParamTextInputSendComponentInstance, typeComponentInstance)
                .value_or(nullptr));
        // A missing offset or edge is noted as zero, so requests that carry neither appear as {
        // kind, 0, false }.
        asked.push_back({ kind, GetParamOrZero<SInt32>(inEvent, kEventParamTextInputSendTextOffset),
            GetParamOrZero<Boolean>(inEvent, kEventParamTextInputSendLeadingEdge) });
        const SInt32 insertion = 5;
        const TextRange total { 0, 12, 0 };
        const TextRange selection { 5, 7, 0 };
        const TextRange character { 4, 5, 0 };
        static constexpr UniChar kText[] = { 'a', 'b' };
        switch (kind) {
        case kEventTextInputGetInsertionAttributes:
            if (!knowsInsertion)
                return OSStatus { eventNotHandledErr };
            SetEventParameter(inEvent, kEventParamTextInputReplyTextOffset, typeLongInteger, 4, &insertion);
            SetEventParameter(inEvent, 'trtt', typeTextRange, sizeof(total), &total);
            break;
        case kEventTextInputGetSelectionAttributes:
            SetEventParameter(
                inEvent, kEventParamTextInputReplyTextRegionRange, typeTextRange, sizeof(selection), &selection);
            break;
        // Word and character requests are answered through the same parameter and differ only in
        // the range.
        default:
            SetEventParameter(inEvent, kEventParamTextInputReplyTextRegionRange, typeTextRange, sizeof(TextRange),
                kind == kEventTextInputGetWordAttributes ? &word : &character);
        }
        SetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText, sizeof(kText), kText);
        return OSStatus { noErr };
    };
    for (const UInt32 kind : { kEventTextInputGetSelectionAttributes, kEventTextInputGetInsertionAttributes,
             kEventTextInputGetCharacterAttributes, kEventTextInputGetWordAttributes })
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kind }, answer);

    constexpr UInt32 kInsertion = kEventTextInputGetInsertionAttributes;
    constexpr UInt32 kSelection = kEventTextInputGetSelectionAttributes;
    constexpr UInt32 kCharacter = kEventTextInputGetCharacterAttributes;
    constexpr UInt32 kWord = kEventTextInputGetWordAttributes;
    // The insertion point is 5 and the selection { 5, 7 }. The character before is asked for at 5
    // with the trailing edge, the character after at the selection's end 7 with the leading edge,
    // and the word at 5 with the trailing edge.
    const std::vector<Asked> untilWord { { kInsertion, 0, false }, { kSelection, 0, false }, { kCharacter, 5, false },
        { kCharacter, 7, true }, { kWord, 5, false } };
    std::vector<Asked> withWordAfter = untilWord;
    // The word { 2, 5 } ends exactly at the insertion point 5, so one more request goes out for
    // the same offset with the leading edge. The word { 2, 6 } reaches past 5 and causes none.
    withWordAfter.push_back({ kWord, 5, true });
    const struct {
        bool knowsInsertion;
        TextRange word;
        std::vector<Asked> asked;
    } cases[] = {
        // A word that ends at the insertion point: the word after it is asked for too.
        { true, { 2, 5, 0 }, withWordAfter },
        // A word that holds the insertion point has no word after it to ask about.
        { true, { 2, 6, 0 }, untilWord },
        // Without an insertion point the test stops.
        { false, { 2, 5, 0 }, { { kInsertion, 0, false }, { kSelection, 0, false } } },
    };
    for (const auto& test : cases) {
        asked.clear();
        senders.clear();
        knowsInsertion = test.knowsInsertion;
        word = test.word;
        // The suite answers noErr even when the document does not know its insertion point; the
        // shorter list of requests is the only sign of it.
        EXPECT_EQ(SendGetTextRegionEventSuite(), noErr);
        EXPECT_EQ(asked, test.asked);
        // Every request has to name the instance that is open in the active document as its
        // sender, so the expected list repeats that instance once for each request.
        EXPECT_EQ(senders, std::vector<ComponentInstance>(test.asked.size(), own->openedDefIMCInstance));
    }
}

TEST_F(InlineInputTest, TheActiveDocumentsSelectedTextIsAskedForInAnyType)
{
    if (RanInFreshProcess())
        return;
    ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
    std::optional<ScriptLanguageRecord> script;
    bool answers = true;
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputGetSelectedText }, [&](EventRef inEvent) {
            // The optional tells a request without a script record from one whose record happens
            // to be zero.
            script = GetParam<ScriptLanguageRecord>(inEvent, kEventParamTextInputSendSLRec, typeIntlWritingCode);
            // The answer is in typeChar although the document is a Unicode one: the sender has to
            // accept the type that it is given.
            if (answers)
                SetEventParameter(inEvent, kEventParamTextInputReplyText, typeChar, 3, "xyz");
            return OSStatus { noErr };
        });
    EXPECT_EQ(SendGetTextEvent(), noErr);
    EXPECT_TRUE(script.has_value());
    answers = false;
    // The handler still returns noErr but adds no text, so success has to depend on the reply and
    // not just on the event being handled.
    EXPECT_NE(SendGetTextEvent(), noErr);
}

TEST_F(InlineInputTest, UnconfirmedInputKeepsTheWindowOverviewKeysOffWhileItsDocumentIsActive)
{
    if (RanInFreshProcess())
        return;
    // An input method that leaves what it is sent unconfirmed until it is told to confirm it.
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese, smUnicodeScript });
    method.Enable();
    // Sends "a" in the name of the instance that is open in fDocument, whichever document is
    // active. A fix length of 0 leaves the letter unconfirmed and -1 confirms it. The instance is
    // looked up on each call, since none is open before the document is first activated.
    const auto update = [this](SInt32 inFixLength) {
        const DefaultIMInstanceElem* element = FindDefIMInstanceElem(fDocument, smJapanese, kKeyboardInputMethodClass);
        ASSERT_NE(element, nullptr);
        const ComponentInstance instance = element->openedDefIMCInstance;
        EventRef event = nullptr;
        CreateTextInputEvent(kEventTextInputUpdateActiveInputArea, 0, &event);
        SetEventParameter(
            event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
        const std::u16string text = u"a";
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, sizeof(UniChar), text.data());
        SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(inFixLength), &inFixLength);
        EXPECT_EQ(SendTextInputEvent(event), noErr);
        ReleaseEvent(event);
    };
    // A key press makes the method send unconfirmed text, so typing one letter is enough to open a
    // hole.
    method.fOnEvent = [&](EventRef inKey) -> ComponentResult {
        if (GetEventKind(inKey) == kEventRawKeyDown)
            update(0);
        return 1;
    };
    ActivateNewDocument({ kTSMDocumentUnicodePropertyTag });
    TSMDocumentID other = nullptr;
    std::vector<Boolean> disabled;
    // Takes down the state at one moment of the desk's run; the steps below place it between the
    // actions.
    const auto note = [&] { disabled.push_back(CoreQuayloAreVistraKeysDisabled()); };
    fDesk.Then(note)
        .Type("a")
        .Then(note)
        .Then([&] {
            other = NewDocument({ kTSMDocumentUnicodePropertyTag });
            EXPECT_EQ(ActivateTSMDocument(other), noErr);
        })
        .Then(note)
        .Then([&] { EXPECT_EQ(ActivateTSMDocument(fDocument), noErr); })
        .Then(note)
        .Then([&] { update(-1); })
        .Then(note)
        .Run();
    // The keys are on before any input, off once "a" is unconfirmed, on while the other document
    // is active, off again on the return to the first, and on after the confirmation. The hole
    // stays open through the switch, so the state must follow the active document and not just the
    // hole.
    EXPECT_EQ(disabled, (std::vector<Boolean> { false, true, false, true, false }));
    // The documents go before their input method does.
    for (const TSMDocumentID document : std::exchange(fDocuments, {}))
        DeleteTSMDocument(document);
}

TEST_F(InlineInputTest,
    AnInputMethodsUnicodeTextIsOfferedToTheKeyboardInputMethodAndElseTypedAndOtherClassesReachTheApplication)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese, smUnicodeScript });
    const ComponentInstance instance = OpenedInNewDocument(method);
    ASSERT_NE(instance, nullptr);
    // Class and kind are parameters, so the same sender and text can be sent both as text input
    // and as an event of another class.
    const auto send = [instance](UInt32 inClass, UInt32 inKind) {
        EventRef event = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, inClass, inKind, 0, kEventAttributeUserEvent, &event), noErr);
        SetEventParameter(
            event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
        const std::u16string text = u"ok";
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText,
            static_cast<UInt32>(text.size() * sizeof(char16_t)), text.data());
        const OSStatus status = SendTextInputEvent(event);
        ReleaseEvent(event);
        return status;
    };
    int offered = 0;
    bool takes = true;
    // Events other than the Unicode text are declined without being counted, so offered rises only
    // for what the test sends.
    method.fOnEvent = [&](EventRef inEvent) -> ComponentResult {
        if (GetEventClass(inEvent) != kEventClassTextInput || GetEventKind(inEvent) != kEventTextInputUnicodeText)
            return 0;
        ++offered;
        return takes ? 1 : 0;
    };
    EXPECT_EQ(send(kEventClassTextInput, kEventTextInputUnicodeText), noErr);
    EXPECT_EQ(offered, 1);
    // The method took the text, so it must not also arrive as typed text.
    EXPECT_TRUE(fTexts.empty());
    takes = false;
    EXPECT_EQ(send(kEventClassTextInput, kEventTextInputUnicodeText), noErr);
    EXPECT_EQ(offered, 2);
    // The method was asked a second time and declined; the text then reaches the application once,
    // through the handler that fills fTexts.
    EXPECT_EQ(fTexts, (std::vector<std::u16string> { u"ok" }));

    // An event of another class reaches the application, with the document's reference value.
    constexpr UInt32 kAccessKind = 1;
    // Empty until the handler runs and finds the parameter, so an event that never arrived cannot
    // pass for a reference value of zero.
    std::optional<PxRefCon> refCon;
    InstallHandler(GetEventDispatcherTarget(), { kEventClassTSMDocumentAccess, kAccessKind }, [&](EventRef inEvent) {
        refCon = GetParam<PxRefCon>(inEvent, kEventParamTextInputSendRefCon, typeLongInteger);
        return OSStatus { noErr };
    });
    EXPECT_EQ(send(kEventClassTSMDocumentAccess, kAccessKind), noErr);
    EXPECT_EQ(refCon, GetTSMDocumentRefCon(fDocument));
    for (const TSMDocumentID document : std::exchange(fDocuments, {}))
        DeleteTSMDocument(document);
}

// Asks about the same three points in each state: before the focus, with the focus but no hole,
// with a hole, and with a hole and a region. Each step changes one thing, so a different answer
// has one cause.
TEST_F(InlineInputTest, AClickIsInsideTheApplicationsInlineRegionElseTheContentWhileTheInputMethodComposes)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese });
    const ComponentInstance instance = OpenedInNewDocument(method);
    ASSERT_NE(instance, nullptr);
    // A Rect is top, left, bottom, right and a Point is vertical, horizontal. The content runs
    // from 100 to 300 down and from 100 to 400 across.
    constexpr Rect kContent { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kContent, &window), noErr);
    // The guards run in reverse order, so the hole made further down is removed before the window
    // is disposed of.
    const ScopeExit dispose([&] { DisposeWindow(window); });
    const auto isInside = [&](Point inWhere) {
        Ref<EventRef> click;
        EXPECT_EQ(
            CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, kEventAttributeUserEvent, click.Out()), noErr);
        const PxPoint where { Float32(inWhere.h), Float32(inWhere.v) };
        SetEventParameter(click, kEventParamMouseLocation, typePxPoint, sizeof where, &where);
        // Starts as true, so that a false answer must have been written by the call.
        Boolean inside = true;
        EXPECT_EQ(TSMIsEventInsideWindowInlineRegion(click, window, &inside), noErr);
        return inside;
    };
    // { 250, 350 } lies within the content but far from the region set later, and { 50, 150 } lies
    // above the content's top of 100.
    constexpr Point kInRegion { 130, 130 }, kInContentOnly { 250, 350 }, kOutside { 50, 150 };

    // Until the window has the input focus and the input method a hole, nothing is inside.
    EXPECT_FALSE(isInside(kInRegion));
    ASSERT_EQ(TSMSetInlineInputRegion(fDocument, window, nullptr), noErr);
    // The window now has the focus, but the input method has no hole yet, and both are needed.
    EXPECT_FALSE(isInside(kInRegion));
    InlineHoleRec* hole = nullptr;
    ASSERT_EQ(NewInlineHole(instance, 0, HoleKind::InputArea, &hole), noErr);
    const ScopeExit removeHole([&] { RemoveAllCompInlineHoles(instance); });

    EXPECT_TRUE(isInside(kInRegion));
    // With a null region the whole content counts as the inline region.
    EXPECT_TRUE(isInside(kInContentOnly));
    EXPECT_FALSE(isInside(kOutside));
    // The region is in the window's own coordinates: with the content at 100, 100 it covers 110 to
    // 160 on the screen both ways. That holds { 130, 130 } and leaves out { 250, 350 }.
    const OwnedRegion region(Rect { 10, 10, 60, 60 });
    ASSERT_EQ(TSMSetInlineInputRegion(fDocument, window, region), noErr);
    EXPECT_TRUE(isInside(kInRegion));
    EXPECT_FALSE(isInside(kInContentOnly));
    EXPECT_FALSE(isInside(kOutside));
    TSMSetInlineInputRegion(fDocument, window, nullptr);
}

TEST_F(TextServicesTest, ThePalettesOfAnInputMethodGoOnlyWhenAnotherInputMethodIsTyped)
{
    // The input-mode table, the enabled sources and the key script are the process's own.
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese, smUnicodeScript });
    const auto folder = MakeFakeBundle("orvel.test.palettes", { { "hiragana" }, { "katakana" } });
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(folder.c_str()), KyIndex(folder.string().size()), true));
    ASSERT_EQ(SetComponentBundleURL(method.GetComponent(), url), noErr);
    GetTextServiceClasses();
    const auto id = static_cast<SInt32>(GetComponentID(method.GetComponent()));
    // Makes the input source of one mode of the component. A null mode gives the source of the
    // input method itself.
    const auto modeSource = [id](KyStringRef inMode) {
        return Adopted(_CreateInputSourceRefForParams(id, kKeyboardInputMethodClass, inMode));
    };
    const auto hiragana = modeSource(KYSTR("hiragana"));
    const auto katakana = modeSource(KYSTR("katakana"));
    const auto own = modeSource(nullptr);
    const auto layout = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    ASSERT_TRUE(hiragana != nullptr && katakana != nullptr && own != nullptr && layout != nullptr);
    // The expectations below rest on hiragana being known as a mode of the method, so the test
    // stops here if the bundle's modes were not picked up.
    ASSERT_TRUE(KyEqual(
        TSMGetInputSourceProperty(hiragana, kTSMInputSourcePropertyKind), kTSMInputSourceKindKeyboardInputMode));

    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(
        utOpenIM4Document(document, method.GetComponent(), smJapanese, kKeyboardInputMethodClass, false, false), noErr);
    // Counts the requests to hide palettes that the method has received so far. The two helpers
    // below compare the count before and after a call, so requests from earlier steps do not
    // matter.
    const auto hidden = [&method] { return std::ranges::count(method.fRequests, SInt16 { kCMHidePaletteWindows }); };
    const auto hides = [&](TSMInputSourceRef inPrevious) {
        const auto before = hidden();
        utBeSurePalettesAreHidden(inPrevious, document);
        return hidden() != before;
    };
    const auto hidesForComponent = [&] {
        const auto before = hidden();
        utHidePaletteAndMenu(smJapanese, kKeyboardInputMethodClass, document, method.GetComponent());
        return hidden() != before;
    };
    // While a keyboard layout of another script is typed, the input method's palettes go, whatever came before
    // but a layout.
    EXPECT_FALSE(hides(layout));
    EXPECT_TRUE(hides(hiragana));
    EXPECT_TRUE(hides(own));
    EXPECT_TRUE(hidesForComponent());

    // While one of its own modes is typed, they stay.
    ASSERT_EQ(TSMEnableInputSource(own), noErr);
    ASSERT_EQ(TSMEnableInputSource(katakana), noErr);
    ASSERT_EQ(TSMSelectInputSource(katakana), noErr);
    // Without this check a selection that did not take effect would show up below only as palettes
    // that were hidden unexpectedly.
    ASSERT_TRUE(KyEqual(Adopted(TSMCurrentKeyboardInputSourceRefCreate()), katakana));
    // The same three calls hid the palettes above. What differs now is the current source:
    // katakana belongs to the method itself, so a change from hiragana is one within the same
    // input method.
    EXPECT_FALSE(hides(hiragana));
    EXPECT_FALSE(hides(own));
    EXPECT_FALSE(hidesForComponent());
    // The document's instances are closed while the method that serves them still exists.
    utCloseAllIMForDoc(document);
}

TEST_F(InlineInputTest, ARequestWhoseSenderCannotBeReadForLackOfMemoryAnswersThat)
{
    if (RanInFreshProcess())
        return;
    // Done ahead of the sweep, so that loading it is not among the allocations that are made to
    // fail.
    FailingAllocations::LoadTheUnwinder();
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese, smUnicodeScript });
    const ComponentInstance instance = OpenedInNewDocument(method);
    ASSERT_NE(instance, nullptr);
    // With its document inactive, the update reaches it only through the sender that it names.
    ASSERT_EQ(DeactivateTSMDocument(fDocument), noErr);
    constexpr std::size_t kMostAllowed = 400;
    bool failed = false;
    // The update is repeated with a different number of allocations allowed to succeed, so the
    // failure moves through the call. Each run makes its own event, because an event from a failed
    // run may be partly changed.
    SweepFailingAllocations("an update from an input method", kMostAllowed, [&](FailingRun& ioRun) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateTextInputEvent(kEventTextInputUpdateActiveInputArea, 0, &event), noErr);
        SetEventParameter(
            event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
        const std::u16string text = u"a";
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, sizeof(UniChar), text.data());
        constexpr SInt32 kUnconfirmed = 0;
        SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(kUnconfirmed), &kUnconfirmed);
        // Allocations fail only while the event is being sent. Creating and filling it lies
        // outside, so a failure there cannot be taken for one of the request.
        const OSStatus status = ioRun.During([&] { return SendTextInputEvent(event); });
        ReleaseEvent(event);
        failed = failed || status != noErr;
        // Any other status would mean that running out of memory was taken for something else,
        // such as a sender that is missing.
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << ioRun.Allowed();
    });
    // At least one run must have failed; if every run had succeeded, the loop would have passed
    // without testing the shortage.
    EXPECT_TRUE(failed);
}
