// plexa-textobjects [--open FILE] [--screenshot FILE] [--print FILE]: a document window that one text object fills,
// with its own
// scroll bar and grow box, bound to the window and drawn through its port, holding paragraphs in three scripts, one
// of them right to left, and characters that only a fallback font has. The object's own event handlers take the keys,
// clicks and the wheel and answer the Edit menu: typing, selecting words and lines, cut, copy, paste, select all,
// Control-Z to undo and Shift-Control-Z to redo. The Style menu makes the selection bold, italic, larger, smaller or
// red. With --open the window shows that file (plain text, UTF-16, rich text or the engine's own format, by its
// name and content), and Control-S saves it back in the same form. Misspelt words are underlined as they are typed;
// a contextual click on one offers guesses. The Font menu lists every font, by family and style, and sets the one
// chosen on the selection. Control-P prints the text; with --print it goes into that PDF file and the program ends.
//
// With --screenshot the program shows the object's work step by step and takes a picture after each: a word
// selected, a line selected, text typed as one action group, the group undone and redone, a word styled, misspelt
// words typed and underlined, the contextual menu of one with its guesses, the Font menu open, the spelling panel
// with the first misspelt word, the text scrolled.
// FILE names the last; the others take the step's name before its extension (shot-word.png and so on).

#include <Plexa/Plexa.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr SInt16 kWidth = 640;
constexpr SInt16 kHeight = 220;
constexpr EventTimerInterval kSettlingTime = 0.6;

constexpr std::u16string_view kParagraphs = u"Plexa lays out styled Unicode text, wrapped at the edge of its view.\n"
                                            u"Ελληνικά: η γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\n"
                                            u"עברית: השועל החום המהיר קופץ מעל הכלב העצלן.\n"
                                            u"Only a fallback font has this one: ∮ ☃.";
constexpr std::u16string_view kTyped = u" Typed, then undone and redone.";
constexpr std::u16string_view kMisspelt = u" Teh quik brwn fox ";

RUVObject gText = nullptr;
RUVFontMenuObject gFontMenu = nullptr;
/// The file the window shows, if any.
KyURLRef gFile = nullptr;

/// One item of the Edit menu: its title, command and key equivalent.
struct EditItem {
    KyStringRef title;
    MenuCommand command;
    char key;
    UInt8 modifiers;
};

/// The Edit menu, whose commands the text object answers by itself, enabling each item for what it can do.
void InstallEditMenu()
{
    constexpr MenuID kEditMenuID = 2;
    const EditItem items[] = {
        { KYSTR("Undo"), 'undo', 'Z', 0 },
        { KYSTR("Redo"), 'redo', 'Z', kMenuShiftModifier },
        { KYSTR("Cut"), 'cut ', 'X', 0 },
        { KYSTR("Copy"), 'copy', 'C', 0 },
        { KYSTR("Paste"), 'past', 'V', 0 },
        { KYSTR("Clear"), 'clea', 0, 0 },
        { KYSTR("Select All"), 'sall', 'A', 0 },
        { KYSTR("Check Spelling"), 'cksp', ';', 0 },
        { KYSTR("Check Spelling as You Type"), 'aspc', 0, 0 },
    };
    MenuRef menu = nullptr;
    if (CreateNewMenu(kEditMenuID, 0, &menu) != noErr)
        return;
    SetMenuTitleWithKyString(menu, KYSTR("Edit"));
    for (const EditItem& item : items) {
        MenuItemIndex index = 0;
        AppendMenuItemTextWithKyString(menu, item.title, 0, item.command, &index);
        if (item.key != 0)
            SetItemCmd(menu, index, item.key);
        SetMenuItemModifiers(menu, index, item.modifiers);
    }
    InsertMenu(menu, 0);
    ReleaseMenu(menu);
}

/// One item of the Style menu and the attribute it applies to the selection.
struct StyleItem {
    KyStringRef title;
    MenuCommand command;
    RUVTypeAttributes attribute;
};

RGBColor gRed { 0xD000, 0x1000, 0x1000 };

RUVTypeAttributes Attribute(RUVTypeRunAttributes inTag, UInt32 inValue)
{
    RUVTypeAttributes attribute {};
    attribute.tag = inTag;
    attribute.size = sizeof(UInt32);
    attribute.data.dataValue = inValue;
    return attribute;
}

const StyleItem* StyleItems(size_t* outCount)
{
    static const StyleItem items[] = {
        { KYSTR("Bold"), 'bold', Attribute(kRUVStyleAttribute, kFaceBold) },
        { KYSTR("Italic"), 'ital', Attribute(kRUVStyleAttribute, kFaceItalic) },
        { KYSTR("Larger"), 'bigr', Attribute(kRUVSizeAttribute, 1) },
        { KYSTR("Smaller"), 'smlr', Attribute(kRUVSizeAttribute, 0x80000000) },
        { KYSTR("Red"), 'red ', RUVTypeAttributes { kRUVColorAttribute, sizeof(RGBColor), { &gRed } } },
    };
    *outCount = sizeof(items) / sizeof(items[0]);
    return items;
}

/// The type a file is saved as, from its name: the same form it was read in.
RUVDataType TypeOfName(std::string_view inPath)
{
    const auto endsWith = [inPath](std::string_view inEnd) {
        return inPath.size() >= inEnd.size() && inPath.substr(inPath.size() - inEnd.size()) == inEnd;
    };
    if (endsWith(".txt"))
        return 'TEXT';
    if (endsWith(".utxt"))
        return 'utxt';
    if (endsWith(".rtf"))
        return 'RTF ';
    return 'rozo';
}

/// The Style menu's commands and Save; the object's handlers have answered every other command.
OSStatus AppCommand(EventHandlerCallRef, EventRef inEvent, void*)
{
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    if (command.commandID == 'ruvf' && (command.attributes & kPxCommandFromMenu) != 0)
        return RUVDoFontMenuSelection(gText, gFontMenu, static_cast<SInt16>(GetMenuID(command.menu.menuRef)),
            static_cast<SInt16>(command.menu.menuItemIndex));
    if (command.commandID == 'prnt')
        return RUVPrint(gText);
    if (command.commandID == 'save' && gFile != nullptr) {
        UInt8 path[1024] = {};
        KyURLGetFileSystemRepresentation(gFile, true, path, sizeof(path));
        return RUVSaveObjectToKyURLRef(gText, TypeOfName(reinterpret_cast<const char*>(path)), gFile);
    }
    size_t count = 0;
    const StyleItem* items = StyleItems(&count);
    for (size_t index = 0; index < count; ++index)
        if (items[index].command == command.commandID)
            return RUVSetTypeAttributes(
                gText, 1, &items[index].attribute, kRUVUseCurrentSelection, kRUVUseCurrentSelection);
    return eventNotHandledErr;
}

void InstallStyleMenu()
{
    constexpr MenuID kStyleMenuID = 3;
    MenuRef menu = nullptr;
    if (CreateNewMenu(kStyleMenuID, 0, &menu) != noErr)
        return;
    SetMenuTitleWithKyString(menu, KYSTR("Style"));
    size_t count = 0;
    const StyleItem* items = StyleItems(&count);
    for (size_t index = 0; index < count; ++index)
        AppendMenuItemTextWithKyString(menu, items[index].title, 0, items[index].command, nullptr);
    MenuItemIndex save = 0;
    AppendMenuItemTextWithKyString(menu, KYSTR("Save"), 0, 'save', &save);
    SetItemCmd(menu, save, 'S');
    MenuItemIndex print = 0;
    AppendMenuItemTextWithKyString(menu, KYSTR("Print"), 0, 'prnt', &print);
    SetItemCmd(menu, print, 'P');
    InsertMenu(menu, 0);
    ReleaseMenu(menu);
    static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
    InstallEventHandler(GetApplicationEventTarget(), NewEventHandlerUPP(AppCommand), 1, kCommands, nullptr, nullptr);
}

/// The Font menu, which the font menu object fills; its check follows the selection when the menu opens.
void InstallFontMenu()
{
    constexpr MenuID kFontMenuID = 4;
    constexpr SInt16 kFirstSubmenuID = 200;
    MenuRef menu = nullptr;
    if (CreateNewMenu(kFontMenuID, 0, &menu) != noErr)
        return;
    SetMenuTitleWithKyString(menu, KYSTR("Font"));
    if (RUVNewFontMenuObject(menu, kFontMenuID, kFirstSubmenuID, &gFontMenu) != noErr)
        return;
    InsertMenu(menu, 0);
    ReleaseMenu(menu);
    static const EventTypeSpec kOpening[] = { { kEventClassMenu, kEventMenuEnableItems } };
    const auto prepare = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
        RUVPrepareFontMenu(gText, gFontMenu);
        return eventNotHandledErr;
    };
    InstallEventHandler(GetMenuEventTarget(menu), NewEventHandlerUPP(prepare), 1, kOpening, nullptr, nullptr);
}

/// A character typed as the keyboard types it: the object's handler takes the text-input event.
void TypeCharacter(UniChar inCharacter)
{
    EventRef input = nullptr;
    CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(),
        kEventAttributeUserEvent, &input);
    SetEventParameter(input, kEventParamTextInputSendText, typeUnicodeText, sizeof(inCharacter), &inCharacter);
    SendEventToEventTarget(input, GetUserFocusEventTarget());
    ReleaseEvent(input);
}

/// A command as a menu item sends it.
void Command(MenuCommand inCommand)
{
    PxCommand command {};
    command.commandID = inCommand;
    ProcessPxCommand(&command);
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

/// The menu that is open for a picture.
MenuRef gTrackedMenu = nullptr;

/// A picture taken while a menu is open, which then closes; the menu tracks in its own loop meanwhile.
struct OpenMenuPicture {
    std::string file;
    bool taken = false;
};

void TakePictureOfOpenMenu(OpenMenuPicture* ioPicture)
{
    EventLoopTimerRef timer = nullptr;
    const auto shoot = [](EventLoopTimerRef, void* inPicture) {
        auto* picture = static_cast<OpenMenuPicture*>(inPicture);
        picture->taken = DwSWriteScreenToPNG(picture->file.c_str()) == kDwSErrorSuccess;
        CancelMenuTracking(gTrackedMenu, true, 0);
    };
    InstallEventLoopTimerInMode(GetMainEventLoop(), kKyRunLoopCommonModes, kSettlingTime, 0, shoot, ioPicture, &timer);
}

/// A secondary click at a character of the text, as the mouse makes it.
void ContextualClickAt(WindowRef inWindow, RUVOffset inOffset)
{
    Point where {};
    RUVOffsetToPoint(gText, inOffset, &where);
    where.v = static_cast<SInt16>(where.v + 4);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(inWindow);
    LocalToGlobal(&where);
    SetPort(saved);
    EventRef click = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowClickContentRgn, GetCurrentEventTime(), 0, &click);
    SetEventParameter(click, kEventParamDirectObject, typeWindowRef, sizeof(inWindow), &inWindow);
    SetEventParameter(click, kEventParamMouseLocation, typeSkPoint, sizeof(where), &where);
    const EventMouseButton button = kEventMouseButtonSecondary;
    SetEventParameter(click, kEventParamMouseButton, typeMouseButton, sizeof(button), &button);
    SendEventToEventTarget(click, GetWindowEventTarget(inWindow));
    ReleaseEvent(click);
}

/// Misspelt words typed and underlined, then the guesses for one of them and the Font menu, each open.
bool ShowSpellingAndFonts(const std::string& inLast, WindowRef inWindow)
{
    RUVSetSelection(gText, kRUVEndOffset, kRUVEndOffset);
    RUVOffset end = 0;
    RUVGetSelection(gText, &end, &end);
    for (const char16_t character : kMisspelt)
        TypeCharacter(character);
    bool pictured = Picture(StepFile(inLast, "spelled"));
    OpenMenuPicture guesses { StepFile(inLast, "guesses") };
    TakePictureOfOpenMenu(&guesses);
    RUVSetContextualMenuSetup(
        gText, [](MenuRef inMenu, RUVObject, void*) { gTrackedMenu = inMenu; }, nullptr);
    ContextualClickAt(inWindow, end + 2);
    OpenMenuPicture fonts { StepFile(inLast, "fonts") };
    TakePictureOfOpenMenu(&fonts);
    RUVSetSelection(gText, 0, 5);
    MenuRef fontMenu = nullptr;
    RUVGetFontMenuHandle(gFontMenu, &fontMenu);
    RUVPrepareFontMenu(gText, gFontMenu);
    gTrackedMenu = fontMenu;
    PopUpMenuSelect(fontMenu, 120, 120, 0);
    return pictured && guesses.taken && fonts.taken;
}

/// The spelling panel with the first misspelt word, found from the start of the text, and its guesses.
bool ShowSpellingPanel(const std::string& inLast)
{
    RUVSetSelection(gText, 0, 0);
    Command('shsp');
    Command('cksp');
    const bool pictured = Picture(StepFile(inLast, "panel"));
    if (WindowRef panel = GetFrontWindowOfClass(kUtilityWindowClass, true); panel != nullptr)
        HideWindow(panel);
    return pictured;
}

/// The steps of the pictures: select a word, then a line, type at the end, undo the typing and redo it.
bool ShowTheSteps(const std::string& inLast, WindowRef inWindow)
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
    Command('undo');
    pictured = Picture(StepFile(inLast, "undone")) && pictured;
    Command('redo');
    pictured = Picture(StepFile(inLast, "redone")) && pictured;
    // A word made bold, larger and red through the Style menu's commands.
    SelectElement(kRUVWordElement, 0);
    for (const MenuCommand style :
        { MenuCommand { 'bold' }, MenuCommand { 'bigr' }, MenuCommand { 'bigr' }, MenuCommand { 'red ' } })
        Command(style);
    pictured = Picture(StepFile(inLast, "styled")) && pictured;
    pictured = ShowSpellingAndFonts(inLast, inWindow) && pictured;
    pictured = ShowSpellingPanel(inLast) && pictured;
    // The text scrolled by two lines, its scroll bar following.
    SInt32 lines = 2;
    RUVScroll(gText, kRUVScrollByLines, kRUVScrollByPixels, &lines, nullptr);
    return Picture(inLast) && pictured;
}

/// The standard handler zooms the window, and the text object follows a resize only by itself: bound to the window
/// again, it takes the window's new size and draws on its new pixels.
OSStatus FollowZoom(EventHandlerCallRef, EventRef, void* inWindow)
{
    RUVBindObjectToWindowRef(gText, static_cast<WindowRef>(inWindow));
    return eventNotHandledErr;
}

}

int main(int argc, char** argv)
{
    const char* open = nullptr;
    const char* pictures = nullptr;
    const char* printed = nullptr;
    for (int index = 1; index + 1 < argc; index += 2) {
        if (std::string_view(argv[index]) == "--open")
            open = argv[index + 1];
        else if (std::string_view(argv[index]) == "--screenshot")
            pictures = argv[index + 1];
        else if (std::string_view(argv[index]) == "--print")
            printed = argv[index + 1];
    }
    const Rect bounds { 80, 80, static_cast<SInt16>(80 + kHeight), static_cast<SInt16>(80 + kWidth) };
    WindowRef window = nullptr;
    if (CreateNewWindow(
            kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute, &bounds, &window)
        != noErr)
        return EXIT_FAILURE;
    SetWindowTitleWithKyString(window, KYSTR("Text objects"));

    // The object fills the window's port and draws into it.
    constexpr RUVFrameOptions kOptions =
        kRUVAlwaysWrapAtViewEdgeMask | kRUVDoFontSubstitutionMask | kRUVWantVScrollBarMask | kRUVDrawGrowIconMask;
    if (RUVNewObject(nullptr, window, nullptr, kOptions, 0, 0, kRUVTextEncodingUnicode, &gText, nullptr, nullptr)
        != noErr)
        return EXIT_FAILURE;
    if (open != nullptr) {
        gFile = KyURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(open), static_cast<KyIndex>(std::strlen(open)), false);
        if (gFile == nullptr || RUVSetDataFromKyURLRef(gText, gFile, 0, 0) != noErr) {
            std::fprintf(stderr, "plexa-textobjects: cannot read %s\n", open);
            return EXIT_FAILURE;
        }
    } else {
        RUVSetData(gText, 'utxt', kParagraphs.data(), kParagraphs.size() * sizeof(char16_t), 0, kRUVEndOffset);
    }
    RUVClearUndo(gText);
    static const EventTypeSpec kZoomed[] = { { kEventClassWindow, kEventWindowZoomed } };
    InstallEventHandler(GetWindowEventTarget(window), NewEventHandlerUPP(FollowZoom), 1, kZoomed, window, nullptr);
    // The object's own handlers draw it, take its keys, clicks and wheel, and answer the Edit menu and the spelling
    // commands.
    RUVSetCommandEventSupport(gText,
        kRUVSupportEditCommandProcessing | kRUVSupportEditCommandUpdating | kRUVSupportSpellingCommandProcessing
            | kRUVSupportSpellingCommandUpdating);
    InstallEditMenu();
    InstallStyleMenu();
    InstallFontMenu();
    ShowWindow(window);
    RUVFocus(gText, true);

    int result = EXIT_SUCCESS;
    if (printed != nullptr) {
        // The printing library writes the file that this names.
        setenv("PLEXA_PRINT_FILE", printed, 1);
        result = RUVPrint(gText) == noErr ? EXIT_SUCCESS : EXIT_FAILURE;
    } else if (pictures != nullptr)
        result = ShowTheSteps(pictures, window) ? EXIT_SUCCESS : EXIT_FAILURE;
    else
        RunApplicationEventLoop();
    RUVDeleteObject(gText);
    if (gFontMenu != nullptr)
        RUVDisposeFontMenuObject(gFontMenu);
    DisposeWindow(window);
    if (gFile != nullptr)
        KyRelease(gFile);
    return result;
}
