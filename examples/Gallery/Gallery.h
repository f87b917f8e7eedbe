// The gallery: the kinds of window, menu and control, on the public interface alone.
#pragma once

#include <Plexa/Plexa.h>

#include <string>
#include <vector>

enum GalleryCommand : UInt32 {
    kShowPalette = 'pale',
    kShowSheet = 'shee',
    kToggleDrawer = 'draw',
    kShowModal = 'moda',
    kShowTextured = 'meta',
    kShowPortWindow = 'port',
    kDismiss = 'done',
    kUseBlue = 'blue',
    kUseGraphite = 'grap',
    kShowForm = 'form',
    kShowPage = 'pag0', ///< Plus the page's number, from 1.
    kShowStopAlert = 'stop',
    kShowNoteAlert = 'note',
    kShowCautionAlert = 'caut',
    kShowPlainAlert = 'plai',
    kShowStandardSheet = 'ssht',
    kShowModalDialog = 'mdlg',
    kShowTemplateAlert = 'talr',
    kShowTextWindows = 'txtw',
    /// Answered by the text that has the focus.
    kUndoCommand = 'undo',
    kRedoCommand = 'redo',
};

/// The views that are wired to each other.
enum GalleryView : SInt32 {
    kPageChooserView = 1,
    kPaletteButtonView,
    kQuitButtonView,
    kSliderView,
    kProgressView,
    kBusyBarView,
    kChasingArrowsView,
    kCopiesArrowsView,
    kListScrollBarView,
    kScrolledListView,
    kLiveClockView,
    kClassicFieldView,
    kClassicListView,
    kListManagerView,
    kDataBrowserView,
    kColumnBrowserView,
    kAnswerView,
    kStaticTextView,
    kSegmentedView,
    kSplitView,
    kScrollView,
    kPlainFieldView,
    kSearchFieldView,
    kTextView,
    kCopiesNumberView,
    kSwitchedGroupView,
    kUnitsGroupView,
    kUnitsWidthView,
    kDetailsView,
    kComboBoxView,
};

/// The data browser's columns, and its rows.
enum GalleryColumn : DataBrowserPropertyID {
    kMarkColumn = 'mark', ///< A check box that the person sets.
    kNameColumn = 'name', ///< An icon and a name that the person edits.
    kSizeColumn = 'size',
    kKindColumn = 'kind',
    kDateColumn = 'date', ///< When the row was last changed, which some rows do not say.
};
constexpr UInt32 kBrowserRows = 100000;

/// A window whose content is one text object, out of which and into which text is dragged.
struct TextWindow {
    WindowRef window = nullptr;
    RUVObject text = nullptr;
};
constexpr int kTextWindowCount = 2;

constexpr OSType kGallerySignature = 'glry';
constexpr int kPageCount = 9;
constexpr int kIndicatorsPage = 3, kClockPage = 4, kContainersPage = 5, kClassicTextPage = 6, kTextPage = 7,
              kListsPage = 8, kDialogsPage = 9;

class Gallery {
public:
    Gallery();
    Gallery(const Gallery&) = delete;
    ~Gallery();

    WindowRef MainWindow() const { return fMain; }
    PxViewRef View(GalleryView inView) const;
    /// Empty until the text windows are first shown.
    const TextWindow& TextWindowAt(int inIndex) const { return fTextWindows[inIndex]; }

    /// False for a command that is not the gallery's.
    bool Perform(UInt32 inCommand);

private:
    /// Hands the menu over to the menu bar, and notes it for the destructor to take out.
    void AddToMenuBar(MenuRef inMenu);
    void InstallMenus();
    void MakeMainWindow();
    void ShowPage(int inPage);
    /// Only what the page shows may move, so that an idle gallery keeps still.
    void Animate(int inPage);
    void UseVariant(UInt32 inCommand);
    void ShowSheet();
    void ToggleTheDrawer();
    void Dismiss();
    void ShowTextWindows();

    WindowRef fMain = nullptr;
    WindowRef fPalette = nullptr;
    WindowRef fSheet = nullptr;
    WindowRef fDrawer = nullptr;
    WindowRef fModal = nullptr;
    WindowRef fTextured = nullptr;
    WindowRef fPortWindow = nullptr;
    TextWindow fTextWindows[kTextWindowCount];
    PxViewRef fPages[kPageCount] {};
    MenuRef fContextualMenu = nullptr;
    std::vector<MenuID> fMenuBar; ///< The menus that it put in the menu bar.
    EventHandlerRef fCommandHandler = nullptr;
};

void FillButtonsPage(PxViewRef inPage);
void FillPicturesPage(PxViewRef inPage);
void FillIndicatorsPage(PxViewRef inPage);
void FillClockPage(PxViewRef inPage);
void FillContainersPage(PxViewRef inPage);
void FillClassicTextPage(PxViewRef inPage);
void FillUnicodeTextPage(PxViewRef inPage);
void FillListsPage(PxViewRef inPage);
void FillDialogsPage(PxViewRef inPage);
/// Runs a modal dialog made from its resources, whose edit items are edit fields, until OK or Cancel, and tells
/// what it was given.
std::string ShowForm();
/// Runs the dialog or alert of the command, or shows the sheet, and says what was chosen on the page; false for
/// another command.
bool ShowDialog(UInt32 inCommand, WindowRef inParent, PxViewRef inAnswer);

/// The palette is built from the gallery's design file.
WindowRef MakePalette();
WindowRef MakeSheet();
WindowRef MakeDrawer(WindowRef inParent);
WindowRef MakeModal();
WindowRef MakeTexturedWindow();
WindowRef MakePortWindow();
/// The text windows stand one beside the other, by their index.
TextWindow MakeTextWindow(int inIndex);
