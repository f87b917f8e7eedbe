// The text services' calls that an application reaches through the public headers alone: raw events, dead-key
// state, the inline region, input-source selection and the preferences.

#include "TextServicesMgr/Fixtures.h"

#include "Support/FreshProcess.h"
#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr UInt32 kKeyA = 0;
/// The class of character palettes.
constexpr OSType kPaletteClass = 'cplt';

class PublicCallsTest : public TextServicesTest { };

EventRef NewRawKey(UInt32 inKind, UInt32 inKeyCode)
{
    EventRef event = nullptr;
    EXPECT_EQ(CreateEvent(nullptr, kEventClassKeyboard, inKind, 0, kEventAttributeNone, &event), noErr);
    SetEventParameter(event, kEventParamKeyCode, typeUInt32, sizeof(inKeyCode), &inKeyCode);
    const UInt32 modifiers = 0;
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
    return event;
}

EventRef NewMouseDown()
{
    EventRef event = nullptr;
    EXPECT_EQ(CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, kEventAttributeNone, &event), noErr);
    return event;
}

}

TEST_F(PublicCallsTest, ARawKeyIsTranslatedAndAnEventOfAnotherClassIsNot)
{
    EventRef key = NewRawKey(kEventRawKeyDown, kKeyA);
    ASSERT_EQ(TSMProcessRawKeyCode(key), noErr);
    UniChar typed = 0;
    EXPECT_EQ(GetEventParameter(key, kEventParamKeyUnicodes, typeUnicodeText, nullptr, sizeof(typed), nullptr, &typed),
        noErr);
    EXPECT_EQ(typed, u'a');
    ReleaseEvent(key);

    EventRef mouse = NewMouseDown();
    EXPECT_EQ(TSMProcessRawKeyCode(mouse), eventNotHandledErr);
    ReleaseEvent(mouse);
}

TEST_F(PublicCallsTest, ADeadKeyStateIsKeptUntilItIsReset)
{
    TSMSetDeadKeyState(7);
    EXPECT_EQ(TSMGetDeadKeyState(), 7U);
    EventRef key = NewRawKey(kEventRawKeyDown, kKeyA);
    EXPECT_EQ(TSMResetDeadKeyStateFromEvent(key), noErr);
    EXPECT_EQ(TSMGetDeadKeyState(), 0U);
    ReleaseEvent(key);
}

TEST_F(PublicCallsTest, HandwritingWithTheMouseIsOffUntilItIsTurnedOn)
{
    EXPECT_FALSE(TSMIsScrivaWithMouseEnabled());
    TSMSetScrivaWithMouseEnabled(true);
    EXPECT_TRUE(TSMIsScrivaWithMouseEnabled());
    TSMSetScrivaWithMouseEnabled(false);
    EXPECT_FALSE(TSMIsScrivaWithMouseEnabled());
}

TEST_F(PublicCallsTest, EventsThatNoInputMethodTakesAreLeftToTheApplication)
{
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EventRef mouse = NewMouseDown();
    EXPECT_EQ(TSMProcessMouseEvent(mouse), eventNotHandledErr);
    EXPECT_EQ(TSMProcessTabletEvent(mouse), eventNotHandledErr);
    EXPECT_EQ(TSMProcessScrivaEvent(mouse), eventNotHandledErr);
    ReleaseEvent(mouse);
    // A plain letter is no key of the switching sequence.
    EXPECT_EQ(ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyDown, 0, kKeyA), eventNotHandledErr);
    TSMUpdateHotKeySettings();
    EXPECT_EQ(ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyDown, 0, kKeyA), eventNotHandledErr);
}

TEST_F(PublicCallsTest, TheActiveDocumentSaysWhetherItTakesUnicodeAndHasNoInlineInputOfItsOwn)
{
    const TSMDocumentID unicode = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const TSMDocumentID classic = NewDocument({ kTextServiceDocumentInterfaceType });
    ASSERT_EQ(ActivateTSMDocument(unicode), noErr);
    EXPECT_TRUE(IsCurrentTSMDocumentUnicode());
    ASSERT_EQ(ActivateTSMDocument(classic), noErr);
    EXPECT_FALSE(IsCurrentTSMDocumentUnicode());

    InlineHolePrefsCleanupContext* context = nullptr;
    EXPECT_FALSE(TSMIsInlineHoleOpen(&context));
    EXPECT_EQ(context, nullptr);
    EXPECT_FALSE(TSMIsInlineHoleOpen(nullptr));

    EventRef mouse = NewMouseDown();
    Boolean inside = true;
    EXPECT_EQ(TSMIsEventInsideWindowInlineRegion(mouse, nullptr, &inside), noErr);
    EXPECT_FALSE(inside);
    ReleaseEvent(mouse);
}

TEST_F(PublicCallsTest, AClickIsInTheInlineRegionThatTheApplicationSetOrElseInTheWindowsContent)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese, { smJapanese });
    method.Enable();
    UseKeyScript(smJapanese);
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(document, smJapanese, true), noErr);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    const DefaultIMInstanceElem* opened = FindDefIMInstanceElem(document, smJapanese, kKeyboardInputMethodClass);
    ASSERT_TRUE(opened != nullptr && opened->openedDefIMCInstance != nullptr);
    const Rect content { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window), noErr);
    const auto inside = [](WindowRef inWindow, float inH, float inV) {
        EventRef mouse = NewMouseDown();
        const PxPoint where { inH, inV };
        SetEventParameter(mouse, kEventParamMouseLocation, typePxPoint, sizeof(where), &where);
        Boolean answer = true;
        EXPECT_EQ(TSMIsEventInsideWindowInlineRegion(mouse, inWindow, &answer), noErr);
        ReleaseEvent(mouse);
        return static_cast<bool>(answer);
    };
    ASSERT_EQ(TSMSetInlineInputRegion(document, window, nullptr), noErr);
    // Without inline input there is no region to click in.
    EXPECT_FALSE(inside(window, 150, 150));
    InlineHoleRec* hole = nullptr;
    ASSERT_EQ(NewInlineHole(opened->openedDefIMCInstance, 1, HoleKind::InputArea, &hole), noErr);
    // The application set no region: the window's content decides, in screen coordinates.
    EXPECT_TRUE(inside(window, 150, 150));
    EXPECT_FALSE(inside(window, 50, 150));
    EXPECT_FALSE(inside(nullptr, 150, 150));
    // The application's region is in the window's own coordinates.
    RgnHandle region = NewRgn();
    SetRectRgn(region, 0, 0, 20, 20);
    ASSERT_EQ(TSMSetInlineInputRegion(document, window, region), noErr);
    EXPECT_TRUE(inside(window, 110, 110));
    EXPECT_FALSE(inside(window, 150, 150));
    RemoveInlineHole(hole);
    EXPECT_FALSE(inside(window, 110, 110));
    ASSERT_EQ(TSMSetInlineInputRegion(document, nullptr, nullptr), noErr);
    DisposeRgn(region);
    DisposeWindow(window);
}

TEST_F(PublicCallsTest, WithNoActiveDocumentTheInlineRegionQueryIsRefused)
{
    if (RanInFreshProcess())
        return;
    EventRef mouse = NewMouseDown();
    Boolean inside = true;
    EXPECT_EQ(TSMIsEventInsideWindowInlineRegion(mouse, nullptr, &inside), tsmInvalidDocIDErr);
    EXPECT_FALSE(inside);
    ReleaseEvent(mouse);
}

TEST_F(PublicCallsTest, APaletteIsSelectedAndDeselectedAsATextService)
{
    // What is selected here is an input source: the service is in use.
    EXPECT_TRUE(TSMUseInputSourceManager());
    if (RanInFreshProcess())
        return;
    KyStringRef bundle = KyStringCreateWithCString(nullptr, "orvel.CharacterPaletteIM", kKyStringEncodingUTF8);
    const Component palette = TSMGetComponentForBundle(bundle);
    KyRelease(bundle);
    ASSERT_NE(palette, nullptr);
    // As when the application comes to the front, so that the process's own table answers.
    SetTSMContextActiveState(true);
    EXPECT_FALSE(TSMIsTextServiceSelected(palette, kPaletteClass));
    EXPECT_EQ(TSMSetTextServiceSelected(palette, kPaletteClass, true), noErr);
    EXPECT_TRUE(TSMIsTextServiceSelected(palette, kPaletteClass));
    EXPECT_EQ(TSMSetTextServiceSelected(palette, kPaletteClass, false), noErr);
    EXPECT_FALSE(TSMIsTextServiceSelected(palette, kPaletteClass));
    SetTSMContextActiveState(false);

    EXPECT_EQ(TSMSelectInputMode(nullptr, nullptr), paramErr);
    KyStringRef mode = KyStringCreateWithCString(nullptr, "orvel.inputmethod.Roman", kKyStringEncodingUTF8);
    // A method without that mode: nothing is selected.
    EXPECT_EQ(TSMSelectInputMode(palette, mode), noErr);
    KyRelease(mode);
    SynchronizeAppTSMContextWithPrefs();
}

TEST_F(PublicCallsTest, AKeyPostedWithItsCharacterComesBackAsPosted)
{
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // The key code of the J key with an a: the character given is kept, not the one the layout has for the key.
    for (const UInt32 message : { 0x2661U, 0x0062U, 0x0061U }) {
        ASSERT_EQ(PostEvent(keyDown, message), noErr);
        EventRecord record {};
        ASSERT_TRUE(GetNextEvent(keyDownMask, &record));
        EXPECT_EQ(record.message, message);
    }
}

namespace {

/// The words of the last request that the recording service was sent, first word first.
std::vector<intptr_t> gWords;

ComponentResult RecordWords(ComponentParameters* inParams, Handle)
{
    const size_t count = inParams->paramSize / sizeof(intptr_t);
    gWords.assign(inParams->params, inParams->params + count);
    return noErr;
}

}

TEST_F(PublicCallsTest, ARequestHandsItsArgumentsToTheServiceLastFirst)
{
    const ComponentDescription description { kTextServiceComponentType, 'tsv4', 'test', 0, 0 };
    const Component component = RegisterComponent(&description, RecordWords, 0, nullptr, nullptr, nullptr);
    const ComponentInstance instance = OpenComponent(component);
    ASSERT_NE(instance, nullptr);
    KyArrayRef items = nullptr;
    intptr_t value = 0;
    const intptr_t itemsWord = reinterpret_cast<intptr_t>(&items);
    const intptr_t valueWord = reinterpret_cast<intptr_t>(&value);
    const struct {
        SInt16 selector;
        std::function<ComponentResult()> call;
        std::vector<intptr_t> words;
    } cases[] = {
        { kCMGetInputModePaletteMenu, [&] { return GetInputModePaletteMenu(instance, 'item', &items); },
            { itemsWord, 'item' } },
        { kCMInputModePaletteItemHit, [&] { return InputModePaletteItemHit(instance, 'item', 1); }, { 1, 'item' } },
        { kCMGetTextServiceProperty, [&] { return GetTextServiceProperty(instance, 'imim', &value); },
            { valueWord, 'imim' } },
        { kCMSetTextServiceProperty, [&] { return SetTextServiceProperty(instance, 'imim', 7); }, { 7, 'imim' } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(c.call(), noErr);
        ASSERT_GE(gWords.size(), c.words.size());
        EXPECT_EQ(std::vector<intptr_t>(gWords.begin(), gWords.begin() + c.words.size()), c.words);
    }
    CloseComponent(instance);
    UnregisterComponent(component);
}

TEST_F(PublicCallsTest, ReReadingThePreferencesSeesWhatAnotherProcessStored)
{
    const KyStringRef domain = PlexkitGetBundleIDName();
    const KyStringRef key = KYSTR("TestValueOfAnotherProcess");
    const auto store = [&](KyStringRef inValue) {
        KyPreferencesSetValue(key, inValue, domain, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
        return KyPreferencesSynchronize(domain, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    };
    const auto storedHere = [&] {
        const KyTypeRef value = KyPreferencesCopyValue(key, domain, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
        const bool isStored = value != nullptr && KyEqual(value, KYSTR("stored"));
        if (value != nullptr)
            KyRelease(value);
        return isStored;
    };
    ASSERT_FALSE(storedHere());
    const pid_t writer = fork();
    ASSERT_NE(writer, -1);
    if (writer == 0)
        _exit(store(KYSTR("stored")) ? EXIT_SUCCESS : EXIT_FAILURE);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS);
    ASSERT_FALSE(storedHere());

    SynchronizeAppTSMContextWithPrefs();
    EXPECT_TRUE(storedHere());
    EXPECT_TRUE(store(nullptr));
}

// The document queries and the synchronisation with options are calls of the library's C interface, found by their
// names as an application or a sibling library finds them.
TEST_F(PublicCallsTest, TheDocumentQueriesAndTheSynchronisationWithOptionsAreCallsOfTheInterface)
{
    for (const char* name : { "GetAppActiveTSMDocument", "_IsCurrentTSMDocumentUnicodePriv",
             "_IsTSMDocumentUsingAsciiInput", "SynchronizeAppTSMContextWithPrefsWithOptions" })
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EXPECT_EQ(GetAppActiveTSMDocument(), document);
    ASSERT_EQ(DeactivateTSMDocument(document), noErr);
    EXPECT_EQ(GetAppActiveTSMDocument(), nullptr);
}
