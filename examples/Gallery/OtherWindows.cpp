// The windows that the main window's commands open.

#include "Parts.h"

#include <string_view>

namespace {

constexpr int kMargin = 20;

/// A heading, a few words and a default button that dismisses the window.
WindowRef MakeNotice(WindowClass inClass, KyStringRef inHeading, KyStringRef inText)
{
    constexpr int kWidth = 380, kHeight = 140, kButtonWidth = 84;
    const WindowRef window = MakeWindow(inClass, 0, Box(310, 250, kWidth, kHeight), inHeading);
    const PxViewRef content = ContentOf(window);
    AddLabel(content, Box(kMargin, kMargin, kWidth - 2 * kMargin, 18), inHeading, kThemeEmphasizedSystemFont);
    AddLabel(content, Box(kMargin, 46, kWidth - 2 * kMargin, 40), inText);
    // Its box starts at 380 - 20 - 84 = 276, which leaves the same margin on the right as the
    // heading has on the left.
    const PxViewRef done = AddButton(
        content, Box(kWidth - kMargin - kButtonWidth, kHeight - 40, kButtonWidth, 20), KYSTR("Done"), kDismiss);
    // One button is both default and cancel, so Return and Escape each dismiss the notice.
    SetWindowDefaultButton(window, done);
    SetWindowCancelButton(window, done);
    return window;
}

void AddAccentButtons(PxViewRef inParent, int inTop)
{
    AddButton(inParent, Box(kMargin, inTop, 130, 20), KYSTR("Blue"), kUseBlue);
    AddButton(inParent, Box(kMargin, inTop + 32, 130, 20), KYSTR("Graphite"), kUseGraphite);
}

/// Where each text window stands, and what it holds at first.
struct TextWindowStart {
    Rect bounds;
    const char* title;
    // The view points at a literal, which lives as long as the program, and carries the length
    // that MakeTextWindow hands on.
    std::u16string_view text;
};
// The position here is the index that MakeTextWindow takes.
constexpr TextWindowStart kTextWindowStarts[kTextWindowCount] = {
    { Box(900, 60, 340, 110), "Draft",
        u"Choose a word with a double click, and drag it to the other window: it is copied there, and stays "
        u"here." },
    { Box(900, 196, 340, 110), "Notes", u"Words dropped in this window are copies. Drag one back, or type." },
};
constexpr RUVDataType kUnicodeText = 'utxt';
/// The white space between the text and the window's edges.
constexpr RUVMargins kTextMargins { 4, 8, 4, 8 };
/// The object fills the window, wraps at its edge and scrolls with its own bar.
constexpr RUVFrameOptions kTextWindowOptions =
    kRUVAlwaysWrapAtViewEdgeMask | kRUVDoFontSubstitutionMask | kRUVWantVScrollBarMask;

bool DrawInPort(EventRef, void*)
{
    constexpr Rect kCaption = Box(kMargin, kMargin, 260, 36);
    // The theme text box draws in the port's text colour, so this has to come first.
    SetThemeTextColor(kThemeTextColorDialogActive, 32, true);
    DrawThemeTextBox(KYSTR("This window draws through its port, as older applications do."), kThemeSystemFont,
        kThemeStateActive, true, &kCaption, kThemeTextFlushDefault, nullptr);
    // The ovals stand 52 apart and are 44 wide, so 8 stays free between them: they start at 20,
    // 72, 124, 176 and 228, and the last ends at 272, inside the window's 300.
    for (int i = 0; i < 5; ++i) {
        const Rect oval = Box(kMargin + 52 * i, 68, 44, 44);
        SetThemePen(i % 2 == 0 ? kThemeBrushFocusHighlight : kThemeBrushSecondaryHighlightColor, 32, true);
        PaintOval(&oval);
    }
    // Leaves the port with a black pen, so that later drawing doesn't take on the last oval's
    // colour.
    SetThemePen(kThemeBrushBlack, 32, true);
    return false;
}

}

// Returns null when the file can't be opened or holds no such window. The status of
// CreateWindowFromBrev isn't looked at: the window starts as null, and the test after the call
// tells whether one was made.
WindowRef MakePalette()
{
    FwBrevRef file = nullptr;
    if (CreateBrevReference(KYSTR("Gallery"), &file) != noErr)
        return nullptr;
    WindowRef window = nullptr;
    CreateWindowFromBrev(file, KYSTR("Palette"), &window);
    // The reference is needed only while the window is built, and is let go here whether or not
    // that worked.
    DisposeBrevReference(file);
    if (window != nullptr)
        HideWhenClosed(window);
    return window;
}

// Only builds the sheet; attaching it to a window and showing it are left to the caller.
WindowRef MakeSheet()
{
    return MakeNotice(
        kSheetWindowClass, KYSTR("A sheet"), KYSTR("It blocks only its own window, and follows it about."));
}

WindowRef MakeModal()
{
    return MakeNotice(kMovableModalWindowClass, KYSTR("A modal window"),
        KYSTR("Every other window waits until this one is dismissed."));
}

WindowRef MakeDrawer(WindowRef inParent)
{
    const WindowRef drawer =
        MakeWindow(kDrawerWindowClass, kWindowResizableAttribute, Box(0, 0, 170, 300), KYSTR("Drawer"));
    SetDrawerParent(drawer, inParent);
    SetDrawerPreferredEdge(drawer, kWindowEdgeRight);
    // On a right-hand drawer the offsets run along the parent's side: it starts 180 below the top
    // and stops 30 above the bottom, so its height follows the parent's.
    SetDrawerOffsets(drawer, 180, 30);
    AddLabel(ContentOf(drawer), Box(kMargin, 14, 130, 16), KYSTR("A drawer"), kThemeEmphasizedSystemFont);
    AddAccentButtons(ContentOf(drawer), 44);
    return drawer;
}

WindowRef MakeTexturedWindow()
{
    // The metal attribute is what lets the window be dragged by its bare background.
    constexpr WindowAttributes kAttributes =
        kWindowStandardDocumentAttributes | kWindowLiveResizeAttribute | kWindowMetalAttribute;
    const WindowRef window = MakeWindow(kDocumentWindowClass, kAttributes, Box(900, 330, 300, 140), KYSTR("Textured"));
    AddLabel(ContentOf(window), Box(kMargin, 14, 260, 18), KYSTR("Drag this window by any bare spot."));
    AddAccentButtons(ContentOf(window), 52);
    return window;
}

WindowRef MakePortWindow()
{
    constexpr WindowAttributes kAttributes = kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute;
    const WindowRef window =
        MakeWindow(kDocumentWindowClass, kAttributes, Box(900, 530, 300, 170), KYSTR("Port-Based"), false);
    // The handler takes no reference of its own, hence the null.
    Listen<void*, DrawInPort>(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowDrawContent }, nullptr);
    // The controls begin at 130, below the ovals, which end at 68 + 44 = 112, so views and port
    // drawing don't overlap. The box starts checked, and its last argument makes it toggle itself
    // on a click.
    Add(ContentOf(window), Box(kMargin, 131, 130, 18), CreateCheckBoxControl, KYSTR("Still works"), 1, true);
    AddButton(ContentOf(window), Box(184, 130, 96, 20), KYSTR("Close"), kPxCommandClose);
    return window;
}

// The index must lie from 0 to kTextWindowCount - 1, as it goes straight into the table. On
// failure both members of the result are empty.
TextWindow MakeTextWindow(int inIndex)
{
    const TextWindowStart& start = kTextWindowStarts[inIndex];
    constexpr WindowAttributes kAttributes = kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute;
    const WindowRef window =
        MakeWindow(kDocumentWindowClass, kAttributes, start.bounds, Text(start.title).Get(), false);
    RUVObject text = nullptr;
    if (RUVNewObject(
            nullptr, window, nullptr, kTextWindowOptions, 0, 0, kRUVTextEncodingUnicode, &text, nullptr, nullptr)
        != noErr) {
        // A window without its text object is of no use, so the caller gets either both or
        // neither.
        DisposeWindow(window);
        return {};
    }
    // The size is in bytes, two for each UTF-16 unit: 10 units are passed as 20. The range from 0
    // to the end replaces whatever the object holds.
    RUVSetData(text, kUnicodeText, start.text.data(), start.text.size() * sizeof(char16_t), 0, kRUVEndOffset);
    // The control data takes a pointer to margins that aren't const, so this is a writable copy;
    // being static, it stays valid after the function returns.
    static RUVMargins sMargins = kTextMargins;
    const RUVControlTag tags[] = { kRUVMarginsTag };
    // Each tag finds its value at the same index, so a tag added above needs its data set here
    // too.
    RUVControlData data[std::size(tags)] {};
    data[0].marginsPtr = &sMargins;
    // False changes only the tags given and leaves the object's other settings as they are.
    RUVSetRUVObjectControls(text, false, std::size(tags), tags, data);
    // What the window opens with is not a change to undo.
    RUVClearUndo(text);
    // The object itself then carries out the standard editing commands, such as Cut and Paste, and
    // keeps their menu items enabled or dimmed.
    RUVSetCommandEventSupport(text, kRUVSupportEditCommandProcessing | kRUVSupportEditCommandUpdating);
    return { window, text };
}
