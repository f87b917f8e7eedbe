// The main window, the menus, and what their commands do.

#include "Parts.h"

#include <memory>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 520;
constexpr int kMargin = 20;

/// The pages, in the order of their tabs and of the View menu.
struct Page {
    const char* title;
    void (*fill)(PxViewRef);
};
// The table's order is also the page numbering: the one-based page constants such as
// kIndicatorsPage = 3 and kClockPage = 4 must match it, or Animate moves the wrong page's
// controls. An array shorter than kPageCount would leave a null fill that MakeMainWindow calls.
constexpr Page kPages[kPageCount] = { { "Buttons", FillButtonsPage }, { "Pictures", FillPicturesPage },
    { "Indicators", FillIndicatorsPage }, { "Clocks", FillClockPage }, { "Containers", FillContainersPage },
    { "Classic Text", FillClassicTextPage }, { "Text", FillUnicodeTextPage }, { "Lists", FillListsPage },
    { "Dialogs", FillDialogsPage } };

bool HandleCommand(EventRef inEvent, Gallery* inGallery)
{
    // Zeroed first, because the status of the read is not looked at: a command that stays 0 falls
    // below kShowPage, and Perform answers false.
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    return inGallery->Perform(command.commandID);
}

bool TurnPage(EventRef, Gallery* inGallery)
{
    // The tabs count from 1, as the page commands do, so tab 3 becomes kShowPage + 3. Choosing a
    // page from the menu comes through here too, since ShowPage sets the tabs' value; the nested
    // call then sets the value they already have.
    inGallery->Perform(kShowPage + GetControl32BitValue(inGallery->View(kPageChooserView)));
    return false;
}

bool Quit(EventRef, void*)
{
    // The window is not disposed of here: fMain stays valid until the destructor.
    QuitApplicationEventLoop();
    return true;
}

bool OfferMenu(EventRef, MenuRef inMenu)
{
    Point mouse {};
    GetGlobalMouse(&mouse);
    UInt32 selection = 0;
    MenuID menu = 0;
    MenuItemIndex item = 0;
    // What was picked is thrown away. The items carry the same command IDs as those in the menu
    // bar, and Perform is where they are acted on.
    ContextualMenuSelect(inMenu, mouse, false, kCMHelpItemRemoveHelp, nullptr, nullptr, &selection, &menu, &item);
    return true;
}

// Builds a new menu at each call, so that the View menu and the contextual menu each have a
// submenu of their own.
MenuRef MakeAccentMenu()
{
    return MakeMenu(KYSTR("Accent"), { { KYSTR("Blue"), kUseBlue, 'B' }, { KYSTR("Graphite"), kUseGraphite, 'G' } });
}

// Makes the window on first use and stores it through the reference, so the gallery's own field is
// filled and later calls bring the same window back. If the maker gives null the field stays null,
// and the next command tries again.
void Raise(WindowRef& ioWindow, WindowRef (*inMake)())
{
    if (ioWindow == nullptr)
        ioWindow = inMake();
    if (ioWindow == nullptr)
        return;
    ShowWindow(ioWindow);
    SelectWindow(ioWindow);
}

/// Whether a sheet is shown on a window: a sheet that is not has no parent.
bool IsAttached(WindowRef inSheet)
{
    // Starts as null so that a call that finds no parent reads as not attached.
    WindowRef parent = nullptr;
    GetSheetWindowParent(inSheet, &parent);
    return parent != nullptr;
}

void Mark(UInt32 inCommand, bool inIsChosen)
{
    // A null menu means a search from the menu bar, so an item must be installed there before it
    // can be marked. A mark of 0 takes the check away.
    SetMenuCommandMark(nullptr, inCommand, inIsChosen ? UniChar(kCheckCharCode) : 0);
}

}

// The order matters: MakeMainWindow hands fContextualMenu to a listener and so needs InstallMenus
// first, marks need the menus, and ShowPage needs the window's views. The window is shown last,
// when one page of the stack is visible and the others are hidden.
Gallery::Gallery()
{
    InstallMenus();
    MakeMainWindow();
    fCommandHandler = Listen<Gallery*, HandleCommand>(
        GetApplicationEventTarget(), { kEventClassCommand, kEventCommandProcess }, this);
    ShowPage(1);
    Mark(kUseBlue, true);
    ShowWindow(fMain);
}

Gallery::~Gallery()
{
    // The handler sits on the application's target and holds this gallery's pointer, so it goes
    // before anything that Perform would use.
    RemoveEventHandler(fCommandHandler);
    for (const TextWindow& window : fTextWindows) {
        if (window.window != nullptr) {
            RUVDeleteObject(window.text);
            DisposeWindow(window.window);
        }
    }
    // The main window goes last, because the sheet and the drawer are attached to it.
    for (const WindowRef window : { fSheet, fDrawer, fModal, fPalette, fTextured, fPortWindow, fMain }) {
        if (window != nullptr)
            DisposeWindow(window);
    }
    // This menu was never put in the menu bar, so its reference is still the gallery's to release.
    // The menus below were released in AddToMenuBar and are known only by ID.
    ReleaseMenu(fContextualMenu);
    for (const MenuID menu : fMenuBar)
        DeleteMenu(menu);
}

PxViewRef Gallery::View(GalleryView inView) const
{
    // Stays null when no view has the ID. The search covers the main window alone, hidden pages
    // included, and needs fMain to be made.
    PxViewRef view = nullptr;
    PxViewFindByID(PxViewGetRoot(fMain), { kGallerySignature, inView }, &view);
    return view;
}

void Gallery::AddToMenuBar(MenuRef inMenu)
{
    // Inserting before ID 0 puts the menu at the end, so the order of the calls is the order in
    // the bar. The bar holds the menu from here on; the caller's reference is released last, after
    // the ID has been read.
    InsertMenu(inMenu, 0);
    fMenuBar.push_back(GetMenuID(inMenu));
    ReleaseMenu(inMenu);
}

void Gallery::InstallMenus()
{
    AddToMenuBar(MakeMenu(KYSTR("Show"),
        {
            { KYSTR("Palette"), kShowPalette, 'P' },
            { KYSTR("Sheet"), kShowSheet, 'S' },
            { KYSTR("Drawer"), kToggleDrawer, 'D' },
            { KYSTR("Modal Window"), kShowModal, 'L' },
            {},
            { KYSTR("Textured Window"), kShowTextured, 'T' },
            { KYSTR("Port-Based Window"), kShowPortWindow, 'O' },
            { KYSTR("Text Windows"), kShowTextWindows, 'E' },
            {},
            { KYSTR("Close"), kPxCommandClose, 'W' },
        }));
    // Cut, copy and paste are the text fields' own keys.
    AddToMenuBar(MakeMenu(KYSTR("Edit"),
        {
            { KYSTR("Undo"), kUndoCommand, 'Z' },
            { .title = KYSTR("Redo"), .command = kRedoCommand, .key = 'Z', .modifiers = kMenuShiftModifier },
        }));
    const MenuRef view = MakeMenu(KYSTR("View"), {});
    for (int page = 1; page <= kPageCount; ++page) {
        const Page& entry = kPages[page - 1];
        // The key is the page's digit: page 1 gives '1' and page 9 gives '9'. A tenth page would
        // give ':', the character after '9'. The temporary Text lives until the call returns.
        AppendItem(view, { Text(entry.title).Get(), kShowPage + page, static_cast<char>('0' + page) });
    }
    AppendItem(view, {});
    AppendItem(view, { .title = KYSTR("Accent"), .submenu = MakeAccentMenu() });
    AddToMenuBar(view);

    constexpr MenuID kFirstFontSubmenuID = 1000;
    const MenuRef fonts = MakeMenu(KYSTR("Font"), {});
    ItemCount submenus = 0;
    CreateStandardFontMenu(fonts, 0, kFirstFontSubmenuID, 0, &submenus);
    AddToMenuBar(fonts);

    // Without a standard window menu the bar simply goes without one.
    if (MenuRef windows = nullptr; CreateStandardWindowMenu(0, &windows) == noErr)
        AddToMenuBar(windows);

    fContextualMenu = MakeMenu(KYSTR("Gallery"),
        {
            { KYSTR("Show the Palette"), kShowPalette },
            { KYSTR("Open or Close the Drawer"), kToggleDrawer },
            {},
            { .title = KYSTR("Accent"), .submenu = MakeAccentMenu() },
        });
}

void Gallery::MakeMainWindow()
{
    constexpr WindowAttributes kAttributes = kWindowStandardDocumentAttributes | kWindowLiveResizeAttribute;
    constexpr PxSize kLeastSize { kWidth, kHeight };
    fMain = MakeWindow(kDocumentWindowClass, kAttributes, Box(120, 110, kWidth, kHeight), KYSTR("Plexa Gallery"));
    // The least size is also the opening size, so the window can only grow from the layout below;
    // the null leaves the largest size open.
    SetWindowResizeLimits(fMain, &kLeastSize, nullptr);
    Listen<void*, Quit>(GetWindowEventTarget(fMain), { kEventClassWindow, kEventWindowClose }, nullptr);
    // The menu is passed by value, so it has to exist by now.
    Listen<MenuRef, OfferMenu>(GetControlEventTarget(ContentOf(fMain)),
        { kEventClassControl, kEventControlContextualMenuClick }, fContextualMenu);

    // The pages lie over the pane of the tabs that choose them.
    constexpr int kTabsTop = 16, kPagesTop = 54;
    const PxViewRef content = ContentOf(fMain);
    // The tab entries hold only string references, and these objects own the strings. They must
    // live until the tabs are created, and the pointers keep each Text in place while the vector
    // grows.
    std::vector<std::unique_ptr<Text>> titles;
    ControlTabEntry tabs[kPageCount] {};
    for (int page = 0; page < kPageCount; ++page)
        tabs[page] = { nullptr, titles.emplace_back(std::make_unique<Text>(kPages[page].title))->Get(), true };
    // The pane starts at 16 and is kPageHeight + 58 high, so it ends 20 below the pages, which
    // start at 54.
    const PxViewRef chooser = Named(
        Bound(Add(content, Box(kMargin, kTabsTop, kWidth - 2 * kMargin, kPageHeight + kPagesTop - kTabsTop + kMargin),
                  CreateTabsControl, kControlTabSizeLarge, kControlTabDirectionNorth, UInt16 { kPageCount }, tabs),
            kAllEdges),
        kPageChooserView);
    Listen<Gallery*, TurnPage>(
        GetControlEventTarget(chooser), { kEventClassControl, kEventControlValueFieldChanged }, this);

    // All the pages are filled now, in the same place, rather than when first shown: View and
    // Animate look for controls on pages that are hidden.
    for (int page = 0; page < kPageCount; ++page) {
        const Rect bounds = Box(2 * kMargin, kPagesTop, kPageWidth, kPageHeight);
        fPages[page] = Bound(Add(content, bounds, CreateUserPaneControl, kControlSupportsEmbedding), kAllEdges);
        kPages[page].fill(fPages[page]);
    }

    constexpr int kButtonWidth = 96, kButtonStep = 108, kButtonTop = kHeight - 40;
    int left = kMargin;
    // Steps first and places the button one step back, so the four stand at 20, 128, 236 and 344,
    // with 12 between them.
    const auto addButton = [&](KyStringRef inTitle, UInt32 inCommand) {
        left += kButtonStep;
        return Bound(
            AddButton(content, Box(left - kButtonStep, kButtonTop, kButtonWidth, 20), inTitle, inCommand), kBottom);
    };
    Named(addButton(KYSTR("Palette"), kShowPalette), kPaletteButtonView);
    addButton(KYSTR("Sheet…"), kShowSheet);
    addButton(KYSTR("Drawer"), kToggleDrawer);
    addButton(KYSTR("Modal…"), kShowModal);
    const Rect quitBounds = Box(kWidth - kMargin - kButtonWidth, kButtonTop, kButtonWidth, 20);
    Named(Bound(AddButton(content, quitBounds, KYSTR("Quit"), kPxCommandQuit), kBottom | kRight), kQuitButtonView);
}

// Takes a page from 1 to kPageCount; fPages counts from 0. Tabs, menu marks and animation are all
// set here, so they agree whichever way the page was chosen.
void Gallery::ShowPage(int inPage)
{
    for (int page = 1; page <= kPageCount; ++page) {
        PxViewSetVisible(fPages[page - 1], page == inPage);
        Mark(kShowPage + page, page == inPage);
    }
    SetControl32BitValue(View(kPageChooserView), inPage);
    Animate(inPage);
}

void Gallery::Animate(int inPage)
{
    // On page 3 the bar and the arrows run and the clock stands still; on page 4 it is the
    // reverse; on the others all three stop.
    constexpr struct {
        GalleryView view;
        OSType tag;
        int page;
    } kAnimated[] = { { kBusyBarView, kControlProgressBarAnimatingTag, kIndicatorsPage },
        { kChasingArrowsView, kControlChasingArrowsAnimatingTag, kIndicatorsPage },
        { kLiveClockView, kControlClockAnimatingTag, kClockPage } };
    for (const auto& [view, tag, page] : kAnimated) {
        const Boolean moves = page == inPage;
        SetControlData(View(view), kControlNoPart, tag, sizeof(moves), &moves);
    }
}

void Gallery::UseVariant(UInt32 inCommand)
{
    constexpr ThemeVariantIndex kBlue = 0, kGraphite = 2;
    // Anything but kUseBlue gives graphite, so the caller must pass one of the two commands, as
    // Perform does.
    SetThemeCurrentVariant(inCommand == kUseBlue ? kBlue : kGraphite);
    for (const UInt32 command : { kUseBlue, kUseGraphite })
        Mark(command, command == inCommand);
    // Windows not yet made are null and are skipped. These are redrawn through their content
    // views, the next group by invalidating the whole port.
    for (const WindowRef window : { fSheet, fDrawer, fModal, fPalette, fTextured, fMain }) {
        if (window != nullptr)
            PxViewSetNeedsDisplay(ContentOf(window), true);
    }
    for (const WindowRef window : { fPortWindow, fTextWindows[0].window, fTextWindows[1].window }) {
        if (Rect bounds {}; window != nullptr)
            InvalWindowRect(window, GetWindowPortBounds(window, &bounds));
    }
    InvalMenuBar();
}

void Gallery::ShowTextWindows()
{
    for (int index = 0; index < kTextWindowCount; ++index) {
        TextWindow& window = fTextWindows[index];
        // A window that could not be made leaves its slot null, to be tried again at the next
        // command.
        if (window.window == nullptr)
            window = MakeTextWindow(index);
        if (window.window != nullptr)
            ShowWindow(window.window);
    }
    if (const WindowRef first = fTextWindows[0].window) {
        SelectWindow(first);
        RUVFocus(fTextWindows[0].text, true);
    }
}

void Gallery::ShowSheet()
{
    if (fSheet == nullptr)
        fSheet = MakeSheet();
    // A sheet hides while its window is collapsed, and stays attached: the window comes back with it.
    if (IsWindowCollapsed(fMain))
        CollapseWindow(fMain, false);
    // A window takes one sheet at a time: while the standard sheet is up, this one waits for it to be answered.
    if (!IsAttached(fSheet) && !PxWindowIsDocumentModalTarget(fMain, nullptr))
        ShowSheetWindow(fSheet, fMain);
}

void Gallery::ToggleTheDrawer()
{
    if (fDrawer == nullptr)
        fDrawer = MakeDrawer(fMain);
    // A drawer opens only on a window in sight; one that was open comes back with its window.
    if (IsWindowCollapsed(fMain)) {
        CollapseWindow(fMain, false);
        // Toggling now would close a drawer that was open before the collapse. A closed one goes
        // on to be toggled, so the command opens it.
        if (GetDrawerState(fDrawer) == kWindowDrawerOpen)
            return;
    }
    ToggleDrawer(fDrawer);
}

void Gallery::Dismiss()
{
    // The modal window is asked first, as it can be up over a sheet. Both are hidden and not
    // disposed of, so the next command shows them again.
    if (fModal != nullptr && IsWindowVisible(fModal)) {
        EndAppModalStateForWindow(fModal);
        HideWindow(fModal);
    } else if (fSheet != nullptr && IsAttached(fSheet)) {
        HideSheetWindow(fSheet);
    }
}

bool Gallery::Perform(UInt32 inCommand)
{
    switch (inCommand) {
    case kShowPalette: Raise(fPalette, MakePalette); return true;
    case kShowTextured: Raise(fTextured, MakeTexturedWindow); return true;
    case kShowPortWindow: Raise(fPortWindow, MakePortWindow); return true;
    case kShowTextWindows: ShowTextWindows(); return true;
    case kShowSheet: ShowSheet(); return true;
    case kToggleDrawer: ToggleTheDrawer(); return true;
    case kShowModal:
        // The modal state begins only when the window is not yet visible, so that one Begin is
        // matched by the one End in Dismiss.
        if (fModal == nullptr || !IsWindowVisible(fModal)) {
            Raise(fModal, MakeModal);
            BeginAppModalStateForWindow(fModal);
        }
        return true;
    case kDismiss: Dismiss(); return true;
    case kShowStopAlert:
    case kShowNoteAlert:
    case kShowCautionAlert:
    case kShowPlainAlert:
    case kShowStandardSheet:
    case kShowModalDialog:
    case kShowForm:
    case kShowTemplateAlert: return ShowDialog(inCommand, fMain, View(kAnswerView));
    case kUseBlue:
    case kUseGraphite: UseVariant(inCommand); return true;
    }
    // Page numbers 1 to 9 pass; kShowPage itself would be page 0 and is refused. Undo, redo and
    // other commands not listed above also end here with false.
    if (inCommand <= kShowPage || inCommand > kShowPage + kPageCount)
        return false;
    ShowPage(static_cast<int>(inCommand - kShowPage));
    return true;
}
