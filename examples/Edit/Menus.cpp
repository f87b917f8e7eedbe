// The menu bar: the application's menu with the about box, File and Edit, the Font, Size and Style of the
// selection, View, and the library's Window menu. The text object answers the Edit menu and Show Fonts itself; the
// editor answers the rest, and checks the font, size and styles that the whole selection has.

#include "Editor.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

constexpr MenuID kApplicationMenuID = 199;
constexpr MenuID kFileMenuID = 200;
constexpr MenuID kEditMenuID = 201;
constexpr MenuID kFontMenuID = 202;
constexpr MenuID kSizeMenuID = 203;
constexpr MenuID kStyleMenuID = 204;
constexpr MenuID kViewMenuID = 205;
constexpr MenuID kFindMenuID = 206;
constexpr MenuID kSpellingMenuID = 207;
constexpr MenuID kEncodingMenuID = 208;
/// The text object's spelling commands, which it answers and enables by itself.
constexpr UInt32 kCheckSpellingCommand = 'cksp';
constexpr UInt32 kCheckAsYouTypeCommand = 'aspc';
constexpr MenuID kFirstFontSubmenuID = 1000;
/// What the size attribute takes to make the text one size larger or smaller.
constexpr UInt32 kOneSizeLarger = 1;
constexpr UInt32 kOneSizeSmaller = 0x80000000;
/// The sizes offered, the size of a new document's text among them.
constexpr UInt8 kSizes[] = { 9, 10, 11, 12, 13, 14, 18, 24, 36, 48 };

/// The Text Encoding menu's items and the encodings that they choose.
struct EncodingItem {
    UInt32 command;
    KyStringEncoding encoding;
};
constexpr EncodingItem kEncodingItems[] = { { kUTF8Command, kKyStringEncodingUTF8 },
    { kWesternCommand, kFallbackEncoding }, { kUTF16BigEndianCommand, kKyStringEncodingUTF16BE },
    { kUTF16LittleEndianCommand, kKyStringEncodingUTF16LE } };

struct Item {
    KyStringRef title = nullptr; ///< none: a separator
    UInt32 command = 0;
    char key = 0;
    UInt8 modifiers = 0;
};

MenuRef MakeMenu(MenuID inID, KyStringRef inTitle, std::initializer_list<Item> inItems)
{
    MenuRef menu = nullptr;
    CreateNewMenu(inID, 0, &menu);
    SetMenuTitleWithKyString(menu, inTitle);
    for (const Item& item : inItems) {
        const MenuItemAttributes attributes = item.title == nullptr ? MenuItemAttributes(kMenuItemAttrSeparator) : 0;
        MenuItemIndex index = 0;
        AppendMenuItemTextWithKyString(
            menu, item.title != nullptr ? item.title : KYSTR(""), attributes, item.command, &index);
        if (item.key != 0)
            SetMenuItemCommandKey(menu, index, false, UInt16(item.key));
        SetMenuItemModifiers(menu, index, item.modifiers);
    }
    return menu;
}

void AddToMenuBar(MenuRef inMenu)
{
    InsertMenu(inMenu, 0);
    ReleaseMenu(inMenu);
}

MenuRef MakeSizeMenu()
{
    MenuRef menu = MakeMenu(kSizeMenuID, KYSTR("Size"), {});
    for (const UInt8 size : kSizes)
        AppendMenuItemTextWithKyString(
            menu, Text(std::to_string(size) + " Point").Get(), 0, kSizeCommand | size, nullptr);
    AppendMenuItemTextWithKyString(menu, KYSTR(""), kMenuItemAttrSeparator, 0, nullptr);
    MenuItemIndex index = 0;
    AppendMenuItemTextWithKyString(menu, KYSTR("Bigger"), 0, kBiggerCommand, &index);
    SetMenuItemCommandKey(menu, index, false, '=');
    AppendMenuItemTextWithKyString(menu, KYSTR("Smaller"), 0, kSmallerCommand, &index);
    SetMenuItemCommandKey(menu, index, false, '-');
    return menu;
}

/// The item of the encoding menu that has the command, if any.
const EncodingItem* EncodingItemOf(UInt32 inCommand)
{
    const auto* item = std::ranges::find(kEncodingItems, inCommand, &EncodingItem::command);
    return item != std::end(kEncodingItems) ? item : nullptr;
}

/// Whether the document may be given the item's encoding. UTF-16 is offered only in the byte order of the
/// document's file, or of the encoding it has, so that a file read in it can go back to it: the menu turns no other
/// file into UTF-16.
bool Offers(const Document& inDocument, const EncodingItem& inItem)
{
    return !IsUTF16Encoding(inItem.encoding) || inDocument.Encoding() == inItem.encoding
        || inDocument.SavedEncoding() == inItem.encoding;
}

/// Shows the encoding menu's item where the front document is offered its encoding, and hides it elsewhere: whether
/// the item is checked, being the document's encoding.
bool MarkEncoding(MenuRef inMenu, MenuItemIndex inItem, const EncodingItem& inChoice, const Document* inDocument)
{
    const bool shown = inDocument != nullptr ? Offers(*inDocument, inChoice) : !IsUTF16Encoding(inChoice.encoding);
    const MenuItemAttributes hidden = kMenuItemAttrHidden;
    ChangeMenuItemAttributes(inMenu, inItem, shown ? 0 : hidden, shown ? hidden : 0);
    return inDocument != nullptr && inDocument->Encoding() == inChoice.encoding;
}

/// UTF-16 is hidden until a document's file is in it.
MenuRef MakeEncodingMenu()
{
    MenuRef menu = MakeMenu(kEncodingMenuID, KYSTR("Text Encoding"), {});
    for (const EncodingItem& item : kEncodingItems)
        AppendMenuItemTextWithKyString(menu, Text(EncodingName(item.encoding)).Get(),
            IsUTF16Encoding(item.encoding) ? MenuItemAttributes(kMenuItemAttrHidden) : 0, item.command, nullptr);
    return menu;
}

OSStatus Apply(RUVObject inObject, const RUVTypeAttributes& inAttribute)
{
    return RUVSetTypeAttributes(inObject, 1, &inAttribute, kRUVUseCurrentSelection, kRUVUseCurrentSelection);
}

/// The font of a Font menu item (or of one of its submenus' items) for the selection.
/// Whether the menu is the Font menu or one of the submenus of its families' faces: the items of other menus, a
/// dialog's pop-up menus among them, name no fonts.
bool IsFontMenu(MenuRef inMenu)
{
    const MenuID id = GetMenuID(inMenu);
    return id == kFontMenuID || id >= kFirstFontSubmenuID;
}

bool ApplyFont(RUVObject inObject, const PxCommand& inCommand)
{
    if ((inCommand.attributes & kPxCommandFromMenu) == 0 || inCommand.menu.menuRef == nullptr
        || !IsFontMenu(inCommand.menu.menuRef))
        return false;
    FMFontFamily family = 0;
    FMFontStyle style = 0;
    if (GetFontFamilyFromMenuSelection(inCommand.menu.menuRef, inCommand.menu.menuItemIndex, &family, &style) != noErr)
        return false;
    const RUVTypeAttributes attributes[] = { Attribute(kRUVFontAttribute, UInt16(family)) };
    RUVSetTypeAttributes(inObject, 1, attributes, kRUVUseCurrentSelection, kRUVUseCurrentSelection);
    return true;
}

/// The selection's font, size and style, where the whole selection shares them.
struct Shared {
    bool hasFont = false, hasSize = false, hasStyle = false;
    UInt32 font = 0, points = 0, style = 0;
};

Shared SharedAttributes(RUVObject inObject)
{
    RUVTypeAttributes attributes[] = { Attribute(kRUVFontAttribute, 0), Attribute(kRUVSizeAttribute, 0),
        Attribute(kRUVStyleAttribute, 0) };
    RUVContinuousFlags flags = 0;
    Shared shared;
    if (RUVGetContinuousTypeAttributes(inObject, &flags, 3, attributes) != noErr)
        return shared;
    shared.hasFont = (flags & kRUVFontContinuousMask) != 0;
    shared.hasSize = (flags & kRUVSizeContinuousMask) != 0;
    shared.hasStyle = (flags & kRUVStyleContinuousMask) != 0;
    shared.font = attributes[0].data.dataValue & 0xFFFF;
    shared.points = attributes[1].data.dataValue >> kFixedShift;
    shared.style = attributes[2].data.dataValue;
    return shared;
}

/// The toolbar's item says what it will do to the front window's toolbar.
void NameToolbarItem(MenuRef inMenu, MenuItemIndex inItem, const Document* inDocument)
{
    const bool shown = inDocument == nullptr || IsWindowToolbarVisible(inDocument->Window());
    SetMenuItemTextWithKyString(inMenu, inItem, shown ? KYSTR("Hide Toolbar") : KYSTR("Show Toolbar"));
    SetMenuItemCommandID(inMenu, inItem, shown ? kPxCommandHideToolbar : kPxCommandShowToolbar);
}

/// Marks the items of the selection's font, size and styles as a menu opens.
OSStatus MarkMenu(EventHandlerCallRef, EventRef inEvent, void*)
{
    MenuRef menu = nullptr;
    GetEventParameter(inEvent, kEventParamDirectObject, typeMenuRef, nullptr, sizeof(menu), nullptr, &menu);
    const Document* document = Document::Front();
    const Shared shared = document != nullptr ? SharedAttributes(document->Object()) : Shared {};
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
        MenuCommand command = 0;
        GetMenuItemCommandID(menu, item, &command);
        bool checked = false;
        if (command == kPxCommandShowHideFontPanel)
            SetMenuItemTextWithKyString(menu, item, FPIsFontPanelVisible() ? KYSTR("Hide Fonts") : KYSTR("Show Fonts"));
        else if (GetMenuID(menu) == kFontMenuID) {
            FMFontFamily family = 0;
            FMFontStyle style = 0;
            checked = shared.hasFont && GetFontFamilyFromMenuSelection(menu, item, &family, &style) == noErr
                && UInt16(family) == shared.font;
        } else if ((command & kCommandKindMask) == kSizeCommand)
            checked = shared.hasSize && (command & kCommandValueMask) == shared.points;
        else if ((command & kCommandKindMask) == kStyleCommand)
            checked = shared.hasStyle && (shared.style & (command & kCommandValueMask)) != 0;
        else if (command == kPlainCommand)
            checked = shared.hasStyle && shared.style == 0;
        else if (const EncodingItem* choice = EncodingItemOf(command); choice != nullptr)
            checked = MarkEncoding(menu, item, *choice, document);
        else if (command == kPxCommandShowToolbar || command == kPxCommandHideToolbar)
            NameToolbarItem(menu, item, document);
        CheckMenuItem(menu, item, checked);
        const bool needsDocument = (GetMenuID(menu) != kFileMenuID && command != kPxCommandShowHideFontPanel)
            || command == kSaveCommand || command == kSaveAsCommand || command == kPxCommandClose
            || command == kPageSetupCommand || command == kPxCommandPrint || command == kRevertCommand;
        const bool enabled = document == nullptr ? !needsDocument : command != kRevertCommand || document->CanRevert();
        if (enabled)
            EnableMenuItem(menu, item);
        else
            DisableMenuItem(menu, item);
    }
    return eventNotHandledErr;
}

/// The Undo and Redo items name no action until the text object, which enables them, names the one they would take.
OSStatus ForgetActions(EventHandlerCallRef, EventRef inEvent, void*)
{
    MenuRef menu = nullptr;
    GetEventParameter(inEvent, kEventParamDirectObject, typeMenuRef, nullptr, sizeof(menu), nullptr, &menu);
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
        MenuCommand command = 0;
        GetMenuItemCommandID(menu, item, &command);
        if (command == kUndoCommand || command == kRedoCommand)
            SetMenuItemTextWithKyString(menu, item, command == kUndoCommand ? KYSTR("Undo") : KYSTR("Redo"));
    }
    return eventNotHandledErr;
}

/// The Text Encoding menu's commands, of the encodings that it offers the document.
bool DoEncodingCommand(UInt32 inCommand, Document* inDocument)
{
    const EncodingItem* choice = EncodingItemOf(inCommand);
    if (choice == nullptr || inDocument == nullptr || !Offers(*inDocument, *choice))
        return false;
    inDocument->SetEncoding(choice->encoding);
    return true;
}

/// The File menu's commands.
bool DoFileCommand(UInt32 inCommand, Document* inDocument)
{
    switch (inCommand) {
    case kNewCommand: Document::New(); return true;
    case kOpenCommand:
        AskForPath(inDocument != nullptr ? inDocument->Window() : nullptr, "Open the file:", "",
            [](const std::string& inPath) { Document::Open(inPath); });
        return true;
    case kSaveCommand:
        if (inDocument != nullptr)
            inDocument->Save();
        return inDocument != nullptr;
    case kSaveAsCommand:
        if (inDocument != nullptr)
            inDocument->SaveAs();
        return inDocument != nullptr;
    case kRevertCommand:
        if (inDocument != nullptr)
            inDocument->Revert();
        return inDocument != nullptr;
    case kPxCommandClose:
        if (inDocument != nullptr)
            inDocument->CloseAndQuitIfLast();
        return inDocument != nullptr;
    case kPageSetupCommand:
        if (inDocument != nullptr)
            inDocument->PageSetup();
        return inDocument != nullptr;
    case kPxCommandPrint:
        if (inDocument != nullptr)
            inDocument->Print();
        return inDocument != nullptr;
    default: return DoEncodingCommand(inCommand, inDocument);
    }
}

/// The Size and Style menus' commands, and the Font menu's items.
bool DoStyleCommand(const PxCommand& inCommand, RUVObject inObject)
{
    const UInt32 command = inCommand.commandID;
    const UInt32 value = command & kCommandValueMask;
    if ((command & kCommandKindMask) == kSizeCommand)
        return Apply(inObject, Attribute(kRUVSizeAttribute, value << kFixedShift)) == noErr;
    if ((command & kCommandKindMask) == kStyleCommand)
        return Apply(inObject, Attribute(kRUVStyleAttribute, value)) == noErr;
    switch (command) {
    case kBiggerCommand: return Apply(inObject, Attribute(kRUVSizeAttribute, kOneSizeLarger)) == noErr;
    case kSmallerCommand: return Apply(inObject, Attribute(kRUVSizeAttribute, kOneSizeSmaller)) == noErr;
    case kPlainCommand: MakePlain(inObject); return true;
    default: return ApplyFont(inObject, inCommand);
    }
}

void ShowAboutBox()
{
    const void* keys[] = { KYSTR("PxAboutBoxName"), KYSTR("PxAboutBoxVersion"), KYSTR("PxAboutBoxDescription") };
    const void* values[] = { KYSTR("Plexa Edit"), KYSTR("1.0"),
        KYSTR("A small editor of styled Unicode text, in as many windows as you like.") };
    KyDictionaryRef options =
        KyDictionaryCreate(nullptr, keys, values, 3, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    PxAboutBox(options);
    KyRelease(options);
}

OSStatus DoCommand(EventHandlerCallRef, EventRef inEvent, void*)
{
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    if (command.commandID == kPxCommandAbout) {
        ShowAboutBox();
        return noErr;
    }
    Document* document = Document::Front();
    if (DoFileCommand(command.commandID, document) || DoFindCommand(command.commandID, document))
        return noErr;
    if (document == nullptr || !DoStyleCommand(command, document->Object()))
        return eventNotHandledErr;
    SetWindowModified(document->Window(), document->HasChanges());
    return noErr;
}

}

KyStringRef NameUndoItem(KyStringRef inActionKey, UInt32 inCommand, void*)
{
    struct Action {
        KyStringRef key, undo, redo;
    };
    static const Action kActions[] = {
        { KYSTR("kRUVTypingAction"), KYSTR("Undo Typing"), KYSTR("Redo Typing") },
        { KYSTR("kRUVCutAction"), KYSTR("Undo Cut"), KYSTR("Redo Cut") },
        { KYSTR("kRUVPasteAction"), KYSTR("Undo Paste"), KYSTR("Redo Paste") },
        { KYSTR("kRUVClearAction"), KYSTR("Undo Clear"), KYSTR("Redo Clear") },
        { KYSTR("kRUVChangeFontAction"), KYSTR("Undo Font"), KYSTR("Redo Font") },
        { KYSTR("kRUVChangeFontColorAction"), KYSTR("Undo Colour"), KYSTR("Redo Colour") },
        { KYSTR("kRUVChangeFontSizeAction"), KYSTR("Undo Size"), KYSTR("Redo Size") },
        { KYSTR("kRUVChangeStyleAction"), KYSTR("Undo Style"), KYSTR("Redo Style") },
        { KYSTR("kRUVDropAction"), KYSTR("Undo Drop"), KYSTR("Redo Drop") },
        { KYSTR("kRUVMoveAction"), KYSTR("Undo Move"), KYSTR("Redo Move") },
    };
    const bool undo = inCommand == kUndoCommand;
    for (const Action& action : kActions)
        if (KyStringCompare(inActionKey, action.key, 0) == kKyCompareEqualTo)
            return undo ? action.undo : action.redo;
    return undo ? KYSTR("Undo") : KYSTR("Redo");
}

RUVTypeAttributes Attribute(RUVTypeRunAttributes inTag, UInt32 inValue)
{
    RUVTypeAttributes attribute {};
    attribute.tag = inTag;
    attribute.size = sizeof(UInt32);
    attribute.data.dataValue = inValue;
    return attribute;
}

void MakePlain(RUVObject inObject)
{
    RUVBeginActionGroup(inObject, kRUVActionChangeStyle);
    RemoveStyles(inObject, ~UInt32(0));
    RUVEndActionGroup(inObject);
}

void RemoveStyles(RUVObject inObject, UInt32 inStyles)
{
    RUVOffset start = 0, end = 0;
    RUVGetSelection(inObject, &start, &end);
    ItemCount count = 0;
    RUVCountRunsInRange(inObject, start, end, &count);
    struct Run {
        RUVOffset start, end;
        UInt32 style;
    };
    std::vector<Run> runs;
    for (ItemCount index = 0; index < count; ++index) {
        Run run {};
        RUVDataType type = 0;
        RUVTypeAttributes face = Attribute(kRUVStyleAttribute, 0);
        if (RUVGetIndexedRunInfoFromRange(inObject, index, start, end, &run.start, &run.end, &type, 1, &face) == noErr
            && SInt32(face.data.dataValue) != kRUVTagNotForRunValue && (face.data.dataValue & inStyles) != 0) {
            run.style = face.data.dataValue & inStyles;
            runs.push_back(run);
        }
    }
    // A style that a run has over its whole range toggles off there.
    for (const Run& run : runs) {
        const RUVTypeAttributes toggle = Attribute(kRUVStyleAttribute, run.style);
        RUVSetTypeAttributes(inObject, 1, &toggle, std::max(run.start, start), std::min(run.end, end));
    }
    RUVSetSelection(inObject, start, end);
}

void InstallMenus()
{
    // A menu whose title is this one character is the application's own: the bar shows the program's name for it,
    // and the standard items follow its own.
    AddToMenuBar(MakeMenu(kApplicationMenuID, KYSTR("\x14"), { { KYSTR("About Plexa Edit"), kPxCommandAbout }, {} }));
    MenuRef file = MakeMenu(kFileMenuID, KYSTR("File"),
        { { KYSTR("New"), kNewCommand, 'N' }, { KYSTR("Open…"), kOpenCommand, 'O' }, {},
            { KYSTR("Close"), kPxCommandClose, 'W' }, { KYSTR("Save"), kSaveCommand, 'S' },
            { KYSTR("Save As…"), kSaveAsCommand, 'S', kMenuShiftModifier },
            { KYSTR("Revert to Saved"), kRevertCommand }, { KYSTR("Text Encoding") }, {},
            { KYSTR("Page Setup…"), kPageSetupCommand, 'P', kMenuShiftModifier },
            { KYSTR("Print…"), kPxCommandPrint, 'P' } });
    // The encoding that a plain-text file is saved in.
    MenuRef encodings = MakeEncodingMenu();
    MenuItemIndex encodingItem = 0;
    GetIndMenuItemWithCommandID(file, kRevertCommand, 1, nullptr, &encodingItem);
    SetMenuItemHierarchicalMenu(file, encodingItem + 1, encodings);
    static const EventTypeSpec kEncodingOpening[] = { { kEventClassMenu, kEventMenuOpening } };
    InstallEventHandler(GetMenuEventTarget(encodings), MarkMenu, 1, kEncodingOpening, nullptr, nullptr);
    ReleaseMenu(encodings);
    AddToMenuBar(file);
    MenuRef edit = MakeMenu(kEditMenuID, KYSTR("Edit"),
        { { KYSTR("Undo"), kUndoCommand, 'Z' }, { KYSTR("Redo"), kRedoCommand, 'Z', kMenuShiftModifier }, {},
            { KYSTR("Cut"), kPxCommandCut, 'X' }, { KYSTR("Copy"), kPxCommandCopy, 'C' },
            { KYSTR("Paste"), kPxCommandPaste, 'V' }, { KYSTR("Clear"), kPxCommandClear },
            { KYSTR("Select All"), kSelectAllCommand, 'A' }, {}, { KYSTR("Find") }, { KYSTR("Spelling") } });
    MenuRef find = MakeMenu(kFindMenuID, KYSTR("Find"),
        { { KYSTR("Find…"), kFindCommand, 'F' }, { KYSTR("Find Next"), kFindNextCommand, 'G' },
            { KYSTR("Find Previous"), kFindPreviousCommand, 'G', kMenuShiftModifier },
            { KYSTR("Use Selection for Find"), kUseSelectionForFindCommand, 'E' } });
    MenuRef spelling = MakeMenu(kSpellingMenuID, KYSTR("Spelling"),
        { { KYSTR("Check Spelling"), kCheckSpellingCommand, ';' },
            { KYSTR("Check Spelling While Typing"), kCheckAsYouTypeCommand } });
    SetMenuItemHierarchicalMenu(edit, CountMenuItems(edit) - 1, find);
    SetMenuItemHierarchicalMenu(edit, CountMenuItems(edit), spelling);
    ReleaseMenu(find);
    ReleaseMenu(spelling);
    AddToMenuBar(edit);
    MenuRef fonts = MakeMenu(kFontMenuID, KYSTR("Font"), { { KYSTR("Show Fonts"), kPxCommandShowHideFontPanel }, {} });
    CreateStandardFontMenu(fonts, CountMenuItems(fonts), kFirstFontSubmenuID, 0, nullptr);
    AddToMenuBar(fonts);
    AddToMenuBar(MakeSizeMenu());
    AddToMenuBar(MakeMenu(kStyleMenuID, KYSTR("Style"),
        { { KYSTR("Plain Text"), kPlainCommand, 'T' }, {}, { KYSTR("Bold"), kStyleCommand | kFaceBold, 'B' },
            { KYSTR("Italic"), kStyleCommand | kFaceItalic, 'I' },
            { KYSTR("Underline"), kStyleCommand | kFaceUnderline, 'U' },
            { KYSTR("Outline"), kStyleCommand | kFaceOutline }, { KYSTR("Shadow"), kStyleCommand | kFaceShadow } }));
    AddToMenuBar(MakeMenu(kViewMenuID, KYSTR("View"),
        { { KYSTR("Hide Toolbar"), kPxCommandHideToolbar },
            { KYSTR("Customize Toolbar…"), kPxCommandCustomizeToolbar } }));
    if (MenuRef windows = nullptr; CreateStandardWindowMenu(0, &windows) == noErr)
        AddToMenuBar(windows);

    static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
    InstallEventHandler(GetApplicationEventTarget(), DoCommand, 1, kCommands, nullptr, nullptr);
    static const EventTypeSpec kOpening[] = { { kEventClassMenu, kEventMenuOpening } };
    for (const MenuID menu : { kFileMenuID, kFontMenuID, kSizeMenuID, kStyleMenuID, kViewMenuID })
        InstallEventHandler(GetMenuEventTarget(GetMenuHandle(menu)), MarkMenu, 1, kOpening, nullptr, nullptr);
    InstallEventHandler(GetMenuEventTarget(GetMenuHandle(kEditMenuID)), ForgetActions, 1, kOpening, nullptr, nullptr);
}
