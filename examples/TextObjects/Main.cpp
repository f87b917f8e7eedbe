// plexa-textobjects [--screenshot FILE]: a document window that one text object fills, bound to the window and drawn
// through its port, holding paragraphs in three scripts, one of them right to left, and characters that only a
// fallback font has. Typing goes into the object through its key entry, clicks place the caret and select words and
// lines; Command-Z undoes and Command-Shift-Z redoes.
//
// With --screenshot the program shows the object's work step by step and takes a picture after each: a word
// selected, a line selected, text typed as one action group, the group undone and redone. FILE names the last; the
// others take the step's name before its extension (shot-word.png, shot-line.png and so on).

#include <Plexa/Plexa.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr SInt16 kWidth = 640;
constexpr SInt16 kHeight = 220;
constexpr EventTimerInterval kSettlingTime = 0.6;
constexpr UniChar kUndoKey = 'z';

constexpr std::u16string_view kParagraphs = u"Plexa lays out styled Unicode text, wrapped at the edge of its view.\n"
                                            u"Ελληνικά: η γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\n"
                                            u"עברית: השועל החום המהיר קופץ מעל הכלב העצלן.\n"
                                            u"Only a fallback font has this one: ∮ ☃.";
constexpr std::u16string_view kTyped = u" Typed, then undone and redone.";

RUVObject gText = nullptr;

OSStatus DrawContent(EventHandlerCallRef, EventRef, void*)
{
    RUVDraw(gText, nullptr);
    return noErr;
}

/// A typed character goes to the object's key entry: it replaces the selection, deletes or moves the caret.
void TypeCharacter(UniChar inCharacter)
{
    RUVPsuedoUnicodeKeyDown(gText, nullptr, &inCharacter, sizeof(inCharacter));
}

/// A click in the window's content: the object places the caret, or selects a word or a line as clicks follow.
OSStatus ClickContent(EventHandlerCallRef, EventRef inEvent, void*)
{
    EventRecord click {};
    click.what = mouseDown;
    click.when = TickCount();
    click.modifiers = static_cast<EventModifiers>(GetCurrentEventKeyModifiers());
    if (GetEventParameter(
            inEvent, kEventParamMouseLocation, typeSkPoint, nullptr, sizeof(click.where), nullptr, &click.where)
        != noErr)
        return eventNotHandledErr;
    RUVClick(gText, &click);
    RUVForceUpdate(gText);
    return noErr;
}

OSStatus KeyDown(EventHandlerCallRef, EventRef inEvent, void*)
{
    UniChar character = 0;
    UInt32 modifiers = 0;
    GetEventParameter(
        inEvent, kEventParamKeyUnicodes, typeUnicodeText, nullptr, sizeof(character), nullptr, &character);
    GetEventParameter(inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
    if ((modifiers & cmdKey) != 0) {
        if (character != kUndoKey && character != 'Z')
            return eventNotHandledErr;
        if ((modifiers & shiftKey) != 0)
            RUVRedo(gText);
        else
            RUVUndo(gText);
    } else if (character != 0) {
        TypeCharacter(character);
    }
    RUVForceUpdate(gText);
    return noErr;
}

void RunFor(EventTimerInterval inSeconds)
{
    EventLoopTimerRef timer = nullptr;
    const auto quit = [](EventLoopTimerRef, void*) { QuitApplicationEventLoop(); };
    InstallEventLoopTimer(GetMainEventLoop(), inSeconds, 0, quit, nullptr, &timer);
    RunApplicationEventLoop();
    RemoveEventLoopTimer(timer);
}

/// The element of the kind and index, selected.
void SelectElement(RUVElementType inType, SInt32 inIndex)
{
    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVFindElementByIndex(gText, 0, kRUVEndOffset, inType, inIndex, &start, &end);
    RUVSetSelection(gText, start, end);
}

std::string StepFile(const std::string& inLast, const char* inStep)
{
    const size_t dot = inLast.rfind('.');
    const std::string stem = dot == std::string::npos ? inLast : inLast.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : inLast.substr(dot);
    return stem + "-" + inStep + extension;
}

bool Picture(const std::string& inFile)
{
    RUVForceUpdate(gText);
    RunFor(kSettlingTime);
    if (DwSWriteScreenToPNG(inFile.c_str()) == kDwSErrorSuccess)
        return true;
    std::fprintf(stderr, "plexa-textobjects: cannot write %s\n", inFile.c_str());
    return false;
}

/// The steps of the pictures: select a word, then a line, type at the end, undo the typing and redo it.
bool ShowTheSteps(const std::string& inLast)
{
    constexpr SInt32 kThirdWord = 2;
    constexpr SInt32 kSecondLine = 1;
    SelectElement(kRUVWordElement, kThirdWord);
    bool pictured = Picture(StepFile(inLast, "word"));
    SelectElement(kRUVLineElement, kSecondLine);
    pictured = Picture(StepFile(inLast, "line")) && pictured;
    // The characters typed are one action group, which undoes and redoes as one.
    RUVSetSelection(gText, kRUVEndOffset, kRUVEndOffset);
    RUVBeginActionGroup(gText, KYSTR("typing"));
    for (const char16_t character : kTyped)
        TypeCharacter(character);
    RUVEndActionGroup(gText);
    pictured = Picture(StepFile(inLast, "typed")) && pictured;
    RUVUndo(gText);
    pictured = Picture(StepFile(inLast, "undone")) && pictured;
    RUVRedo(gText);
    return Picture(inLast) && pictured;
}

}

int main(int argc, char** argv)
{
    const bool takesPictures = argc > 2 && std::string_view(argv[1]) == "--screenshot";
    const Rect bounds { 80, 80, static_cast<SInt16>(80 + kHeight), static_cast<SInt16>(80 + kWidth) };
    WindowRef window = nullptr;
    if (CreateNewWindow(
            kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute, &bounds, &window)
        != noErr)
        return EXIT_FAILURE;
    SetWindowTitleWithKyString(window, KYSTR("Text objects"));

    // The object fills the window's port and draws into it.
    if (RUVNewObject(nullptr, window, nullptr, kRUVAlwaysWrapAtViewEdgeMask | kRUVDoFontSubstitutionMask, 0, 0,
            kRUVTextEncodingUnicode, &gText, nullptr, nullptr)
        != noErr)
        return EXIT_FAILURE;
    RUVSetData(gText, 'utxt', kParagraphs.data(), kParagraphs.size() * sizeof(char16_t), 0, kRUVEndOffset);
    RUVClearUndo(gText);
    const EventTypeSpec drawContent { kEventClassWindow, kEventWindowDrawContent };
    InstallEventHandler(GetWindowEventTarget(window), DrawContent, 1, &drawContent, nullptr, nullptr);
    const EventTypeSpec keyDown { kEventClassKeyboard, kEventRawKeyDown };
    InstallEventHandler(GetWindowEventTarget(window), KeyDown, 1, &keyDown, nullptr, nullptr);
    const EventTypeSpec click { kEventClassWindow, kEventWindowClickContentRgn };
    InstallEventHandler(GetWindowEventTarget(window), ClickContent, 1, &click, nullptr, nullptr);
    ShowWindow(window);
    RUVFocus(gText, true);

    int result = EXIT_SUCCESS;
    if (takesPictures)
        result = ShowTheSteps(argv[2]) ? EXIT_SUCCESS : EXIT_FAILURE;
    else
        RunApplicationEventLoop();
    RUVDeleteObject(gText);
    DisposeWindow(window);
    return result;
}
